// Printer-data values of the feature data cache, tied to the description's
// source identity: "FeatureDataCache_ID" holds the identity the cached blobs
// were written for, so a changed description invalidates all of them at once.
#pragma once

#include <cstddef>
#include <memory>

#include <win/windows.h>

namespace Qvpf {

// Written before every cached blob's payload.
struct FeatureDataCacheHeader {
  DWORD reserved = 0;
  WORD version = 1;
  BYTE headerSize = 8;
  BYTE reserved2 = 0;
};
static_assert(sizeof(FeatureDataCacheHeader) == 8);
static_assert(offsetof(FeatureDataCacheHeader, version) == 4 && offsetof(FeatureDataCacheHeader, headerSize) == 6);

// "FeatureDataCache_ID" begins with the identity, or is missing and the
// identity is 0.
bool IsFeatureDataCacheIdCurrent(HANDLE printer, DWORD identity);
// A copy of the named blob (header included) when the cache is current for
// the identity; null otherwise or for a null name.
std::unique_ptr<BYTE[]> ReadFeatureDataCacheValue(HANDLE printer, LPCWSTR value, DWORD& size, DWORD identity);
// "FeatureDataCache_ID" and "FeatureDataCache_ID_Check" begin with the same
// word, a missing value counting as 0.
bool IsFeatureDataCacheIdConfirmed(HANDLE printer);
// The header and the payload as one binary value directly under
// "PrinterDriverData"; false when the write fails.
bool WriteFeatureDataCacheValue(HANDLE printer, LPCWSTR value, const BYTE* payload, DWORD length);

}  // namespace Qvpf
