// A Windows error as a user reads it, for the host's messages.
#pragma once

#include <string>

#include <win/windows.h>

namespace qvhost {

// The error in words, with its number: "the disk is full (error 112)"; an
// error without words of its own is "error N".
std::string ErrorWords(DWORD error);

}  // namespace qvhost
