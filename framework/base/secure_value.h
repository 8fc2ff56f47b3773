// The protected form in which the settings stores keep values marked for
// protection: the bytes scrambled with the key of secure_value_key.h, then
// Base64. This hides a value from a casual look; it is not encryption. A
// decoded value is never logged or shown.
#pragma once

#include <string>

#include <win/windows.h>

#include "framework/base/encodings.h"

namespace Qvpf {

// Output byte i is input byte i XOR key[i mod 4], so the same call undoes
// it. Status as the Base64 functions (kCodecOk, kCodecNullPointer,
// kCodecBadCount, kCodecNoRoom); on kCodecNoRoom the out-count holds the
// bytes written before the buffer ran out.
int ScrambleBytes(const BYTE* bytes, int count, BYTE* out, int* written, int capacity);
// The empty string for the empty text and for any failing step.
std::string EncodeSecureValue(const std::string& text);
// The decoded text up to its first NUL; the empty string for the empty text,
// for text that is not Base64 and for a value that decodes to nothing.
std::string DecodeSecureValue(const std::string& encoded);

}  // namespace Qvpf
