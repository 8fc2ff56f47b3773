// NPmcIpHelpAPI: the IP Helper library ("iphlpapi.dll"), loaded at run time
// once and bound by name. A function the library lacks stays null.
#pragma once

#include <win/iphlpapi.h>
#include <win/windows.h>

namespace devlink {

namespace NPmcIpHelpAPI {

struct Functions {
  DWORD (*GetBestInterfaceEx)(sockaddr*, PDWORD) = nullptr;
  ULONG (*GetAdaptersInfo)(PIP_ADAPTER_INFO, ULONG*) = nullptr;
  ULONG (*GetAdaptersAddresses)(ULONG, ULONG, PVOID, PIP_ADAPTER_ADDRESSES, ULONG*) = nullptr;
};

// The bound functions; all null until a load succeeded.
const Functions& functions();
// Binds the three functions from the module, logging each missing one;
// always 0.
int set_api(HMODULE module);
// Loads and binds once: 0 or kErrLibraryMissing.
int load();

}  // namespace NPmcIpHelpAPI

}  // namespace devlink
