// The adapter lists of the IP Helper as the host network helper reads them,
// each in the two-call way (a first call for the size, a second to fill).
#include "devlink/snmp/transport/pmc_adapter_list.h"

#include <cstdio>
#include <new>
#include <string>

#include "devlink/snmp/base/status_codes.h"
#include "devlink/snmp/transport/npmc_ip_help_api.h"

namespace devlink {

namespace {

constexpr UINT kLoopbackType = 24;
constexpr IFTYPE kTunnelType = 131;

// The two calls of a list function: the size, then the list.
template <class Call>
int read_block(Call call, std::unique_ptr<BYTE[]>& block, ULONG* first_answer) {
  // A null buffer with size 0 makes the list function answer ERROR_BUFFER_OVERFLOW and write the
  // number of bytes it needs into size.
  ULONG size = 0;
  const ULONG first = call(nullptr, &size);
  // Stored before the check, so the caller sees the first answer even when this function fails;
  // the IPv4 transport test tells ERROR_NO_DATA from other failures by it.
  if (first_answer) *first_answer = first;
  if (first != ERROR_BUFFER_OVERFLOW || size == 0) return kErrNoData;
  block.reset(new (std::nothrow) BYTE[size]);
  if (!block) return kErrNoMemory;
  // If the list grew between the two calls, the second fails as well and the result is kErrNoData;
  // there is no retry.
  return call(block.get(), &size) == NO_ERROR ? kOk : kErrNoData;
}

}  // namespace

int PmcAdapterInfoList::read(ULONG* first_answer) {
  // The entries point into block_, which read_block replaces, so they go first. A failed read
  // therefore leaves an empty list, not stale pointers.
  adapters_.clear();
  if (NPmcIpHelpAPI::load() != kOk || !NPmcIpHelpAPI::functions().GetAdaptersInfo) return kErrLibraryMissing;
  auto call = [](BYTE* buffer, ULONG* size) {
    return NPmcIpHelpAPI::functions().GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buffer), size);
  };
  if (const int status = read_block(call, block_, first_answer)) return status;
  // The records are linked inside block_, so the collected pointers hold only until the next
  // read() or the end of this object.
  for (auto* adapter = reinterpret_cast<const IP_ADAPTER_INFO*>(block_.get()); adapter; adapter = adapter->Next)
    if (adapter->Type != kLoopbackType) adapters_.push_back(adapter);
  return kOk;
}

int PmcAdapterAddressList::read(ULONG family, bool counted_only) {
  adapters_.clear();
  if (NPmcIpHelpAPI::load() != kOk || !NPmcIpHelpAPI::functions().GetAdaptersAddresses) return kErrLibraryMissing;
  auto call = [family](BYTE* buffer, ULONG* size) {
    return NPmcIpHelpAPI::functions().GetAdaptersAddresses(family, kAdapterAddressFlags, nullptr,
                                                           reinterpret_cast<PIP_ADAPTER_ADDRESSES>(buffer), size);
  };
  if (const int status = read_block(call, block_, nullptr)) return status;
  for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(block_.get()); adapter; adapter = adapter->Next) {
    const bool counted =
        adapter->FirstUnicastAddress && adapter->IfType != kLoopbackType && adapter->IfType != kTunnelType;
    if (counted || !counted_only) adapters_.push_back(adapter);
  }
  return kOk;
}

std::string mac_text(const BYTE* address) {
  // Six pairs of digits, five dashes and the terminator: 12 + 5 + 1 = 18. The address must have at
  // least six readable bytes.
  char text[18];
  std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", address[0], address[1], address[2], address[3],
                address[4], address[5]);
  return text;
}

}  // namespace devlink
