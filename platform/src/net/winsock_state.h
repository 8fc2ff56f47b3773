// The process's Winsock start-up count, shared by every Winsock call.
#pragma once

namespace qvplat {

void CountStartup();
// False when no start-up is left to match.
bool CountCleanup();
// False with WSANOTINITIALISED before WSAStartup.
bool WinsockStarted();

}  // namespace qvplat
