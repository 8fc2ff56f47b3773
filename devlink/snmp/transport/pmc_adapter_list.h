// The adapter lists of the IP Helper as the host network helper reads them,
// each in the two-call way (a first call for the size, a second to fill).
#pragma once

#include <win/iphlpapi.h>

#include <memory>
#include <string>
#include <vector>

namespace devlink {

// IPv4 adapters from GetAdaptersInfo; loopback adapters are skipped.
class PmcAdapterInfoList {
 public:
  // 0; kErrLibraryMissing without the function; kErrNoData when the first
  // answer is not ERROR_BUFFER_OVERFLOW or the second call fails;
  // kErrNoMemory. first_answer receives the first call's answer.
  int read(ULONG* first_answer = nullptr);
  const std::vector<const IP_ADAPTER_INFO*>& adapters() const { return adapters_; }

 private:
  std::unique_ptr<BYTE[]> block_;
  std::vector<const IP_ADAPTER_INFO*> adapters_;
};

// Adapters from GetAdaptersAddresses with flags 0x1E (no anycast,
// multicast or DNS-server entries, prefixes included).
class PmcAdapterAddressList {
 public:
  // counted_only keeps the counted IPv6 adapters: those with a unicast
  // address that are neither loopback (24) nor tunnel (131). 0,
  // kErrLibraryMissing, kErrNoData or kErrNoMemory.
  int read(ULONG family, bool counted_only);
  const std::vector<const IP_ADAPTER_ADDRESSES*>& adapters() const { return adapters_; }

 private:
  std::unique_ptr<BYTE[]> block_;
  std::vector<const IP_ADAPTER_ADDRESSES*> adapters_;
};

inline constexpr ULONG kAdapterAddressFlags = 0x1E;

// "%02X-%02X-%02X-%02X-%02X-%02X" of the first six hardware address bytes.
std::string mac_text(const BYTE* address);

}  // namespace devlink
