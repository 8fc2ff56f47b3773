// The program's scrambled and Base64-encoded form of a short value, as the
// job carries it.
//
// Answers 0 on success, else the negative code its line names.
#pragma once

#include <win/windows.h>

namespace Qvpf {

// The program's scramble of 18 bytes, Base64-encoded (at most 25 characters
// with the terminator). 0 on success, -10 when no block can be had, else the
// scramble's or encoder's status.
int ScrambleAndEncode(const BYTE* bytes, char* text, int capacity);

}  // namespace Qvpf
