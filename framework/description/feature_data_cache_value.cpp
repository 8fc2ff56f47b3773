// Printer-data values of the feature data cache, tied to the description's
// source identity.
#include "framework/description/feature_data_cache_value.h"

#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "framework/base/printer_data.h"

namespace Qvpf {

namespace {

constexpr const WCHAR* kIdValue = u"FeatureDataCache_ID";
constexpr const WCHAR* kIdCheckValue = u"FeatureDataCache_ID_Check";

// The value's first 32-bit word: nothing when the value is missing, and a
// value too short to hold one never equals any word.
std::optional<ULONGLONG> FirstWord(HANDLE printer, LPCWSTR value) {
  DWORD size = 0;
  const std::unique_ptr<BYTE[]> blob = ReadPrinterDataBlob(printer, value, size);
  if (!blob) return std::nullopt;
  if (size < sizeof(DWORD)) return std::numeric_limits<ULONGLONG>::max();
  DWORD word = 0;
  std::memcpy(&word, blob.get(), sizeof word);
  return word;
}

}  // namespace

bool IsFeatureDataCacheIdCurrent(HANDLE printer, DWORD identity) {
  return FirstWord(printer, kIdValue).value_or(0) == identity;
}

std::unique_ptr<BYTE[]> ReadFeatureDataCacheValue(HANDLE printer, LPCWSTR value, DWORD& size, DWORD identity) {
  if (!value || !IsFeatureDataCacheIdCurrent(printer, identity)) return nullptr;
  return ReadPrinterDataBlob(printer, value, size);
}

bool IsFeatureDataCacheIdConfirmed(HANDLE printer) {
  return FirstWord(printer, kIdValue).value_or(0) == FirstWord(printer, kIdCheckValue).value_or(0);
}

bool WriteFeatureDataCacheValue(HANDLE printer, LPCWSTR value, const BYTE* payload, DWORD length) {
  if ((!payload && length > 0) || length > std::numeric_limits<DWORD>::max() - sizeof(FeatureDataCacheHeader))
    return false;
  std::vector<BYTE> bytes(sizeof(FeatureDataCacheHeader) + length);
  const FeatureDataCacheHeader header;
  std::memcpy(bytes.data(), &header, sizeof header);
  if (length > 0) std::memcpy(bytes.data() + sizeof header, payload, length);
  return WritePrinterDataBlob(printer, value, bytes.data(), static_cast<DWORD>(bytes.size()));
}

}  // namespace Qvpf
