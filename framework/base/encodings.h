// Values encoded as text for storage: hexadecimal and Base64.
//
// The Base64 functions answer an int status:
//   kCodecOk (0)             success; the out-count holds what was written
//   kCodecNullPointer (-1)   a null input, output or out-count pointer
//   kCodecBadCount (-2)      an input count or capacity below 1
//   kCodecNoRoom (-3)        the output capacity is too small
//   kCodecNotBase64 (-4)     Base64Decode only: a character outside the
//                            alphabet, a "=" in the first or second place of a
//                            group, or a final group of one character
// No terminating NUL is written.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

constexpr int kCodecOk = 0;
constexpr int kCodecNullPointer = -1;
constexpr int kCodecBadCount = -2;
constexpr int kCodecNoRoom = -3;
constexpr int kCodecNotBase64 = -4;

// Four lower-case digits per UTF-16 unit.
std::u16string HexEncodeWide(const std::u16string& text);
// The reverse: empty when the length is not a multiple of 4; decoding ends
// at the first group that is not four hexadecimal digits; a unit 0 adds
// nothing.
std::u16string HexDecodeWide(const std::u16string& hex);
// Two lower-case digits per byte.
std::string HexEncodeBytes(const BYTE* bytes, size_t count);
// Reads the text two characters at a time (a last single character alone),
// each piece a signed hexadecimal number whose low 8 bits are the byte.
// E_FAIL when a piece holds no digit; E_OUTOFMEMORY with the needed size in
// `capacity` when the buffer is too small; E_POINTER for a null buffer with
// bytes to write. Nothing is written unless the answer is S_OK.
HRESULT HexDecodeBytes(const std::string& hex, BYTE* bytes, DWORD& capacity);

// Standard alphabet with "=" padding and no line breaks; the capacity must
// hold 4 x ceil(count / 3) characters.
int Base64Encode(const BYTE* bytes, int count, char* text, int* written, int capacity);
// The capacity must hold 3 x ceil(count / 4) bytes. White space is skipped;
// decoding ends at a NUL, at the end of the count or at padding. A final
// group without padding gives the bytes it holds (two characters one byte,
// three characters two).
int Base64Decode(const char* text, int count, BYTE* bytes, int* written, int capacity);

}  // namespace Qvpf
