// The process's Winsock state, shared by every Winsock call: the start-up
// count that WSAStartup and WSACleanup keep, and the last error, which is the
// thread's last error as on Windows.
#pragma once

#include <cstddef>

namespace qvplat {

void CountStartup();
// False when no start-up is left to match.
bool CountCleanup();
// False with WSANOTINITIALISED before WSAStartup.
bool WinsockStarted();
// Copies a text into a fixed field, cut to fit and always terminated.
void CopyWinsockText(const char* text, char* out, size_t size);

}  // namespace qvplat
