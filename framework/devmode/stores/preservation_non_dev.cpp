// The store of the settings that stay out of the DEVMODE ("OEMDM").
#include "framework/devmode/stores/preservation_non_dev.h"

#include <vector>

#include "framework/base/current_user_reg_access.h"
#include "framework/base/encodings.h"
#include "framework/base/printer_data.h"
#include "framework/base/text_convert.h"
#include "framework/description/device_description_plugin.h"
#include "framework/description/feature_data_cache_value.h"
#include "framework/devmode/stores/preservation_devmode.h"
#include "framework/devmode/stores/printer_user_registry.h"

namespace Qvpf {

namespace {

constexpr char16_t kNonDev[] = u"NonDev";
constexpr char kSummary[] = "SpecialPagesSummary";
constexpr char16_t kSummaryText[] = u"SpecialPagesSummary";
constexpr char16_t kSummaryBinary[] = u"SpecialPagesSummary_Ex";

}  // namespace

bool CPreservation_NonDev::BuildFeatureList(CDeviceDescription_PlugIn* description, HANDLE printer, LPCSTR storageClass,
                                            LPCSTR firstQualifier, LPCSTR secondQualifier, bool writeCache) {
  // The old summary is converted only while the printer's cached identity differs from the
  // description's, not on every build.
  if (description && !IsFeatureDataCacheIdCurrent(printer, description->GetIdentity())) {
    // The data source must be set first: WritePrinterDataString takes no printer argument and
    // writes the binary summary to GetDataSource().
    SetDataSource(printer);
    ConvertLegacySummary(printer);
  }
  return CPreservation::BuildFeatureList(description, printer, storageClass, firstQualifier, secondQualifier,
                                         writeCache);
}

void CPreservation_NonDev::ConvertLegacySummary(HANDLE printer) {
  std::vector<BYTE> binary;
  std::u16string text;
  // An existing binary value wins, and the text is then not even read. Otherwise the text goes
  // through this class's own WritePrinterDataString, which decodes its hex digits and stores the
  // bytes.
  if (!GetPrinterDataBinary(printer, kNonDev, kSummaryBinary, binary) &&
      GetPrinterDataString(printer, kNonDev, kSummaryText, text))
    WritePrinterDataString(kNonDev, kSummary, text);
  DeletePrinterDataValue(printer, kNonDev, kSummaryText);
}

bool CPreservation_NonDev::Load(HANDLE printer, DWORD route, DWORD kind) {
  // The user's values are cached from the first lookup on. Clearing them here makes the next
  // ReadUserString enumerate the key again instead of answering from the previous load.
  m_UserValues.clear();
  if (kind == 6) {
    ResetAllValues();
    SetLoadStatus(3);
  }
  return CPreservation::Load(printer, route, kind);
}

bool CPreservation_NonDev::SaveValue(DWORD route, const std::string& keyword, const std::u16string& text) {
  std::u16string key;
  switch (route) {
    // This reaches the override below, so "SpecialPagesSummary" ends up as binary while the other
    // keywords are written by the base class.
    case StoreRoute::kPrinterData: return WritePrinterDataString(kNonDev, keyword, text);
    case StoreRoute::kUser: return WriteUserString(kNonDev, keyword, text);
    // Without a "SettingName" property the first operand is false and nothing is written.
    case StoreRoute::kSavedSetting: return SavedSettingKey(*this, key) && WriteUserString(key, keyword, text);
    case StoreRoute::kDocPropFile: return SaveDocPropFile(kNonDev, keyword, text);
    default: return false;
  }
}

bool CPreservation_NonDev::LoadValue(DWORD route, const std::string& keyword, std::u16string& text) {
  std::u16string key;
  switch (route) {
    case StoreRoute::kPrinterData: return ReadPrinterDataString(kNonDev, keyword, text);
    case StoreRoute::kUser: return ReadUserString(kNonDev, keyword, text);
    case StoreRoute::kSavedSetting: return SavedSettingKey(*this, key) && ReadUserStringOrDefault(key, keyword, text);
    case StoreRoute::kDocPropFile: return LoadDocPropFile(kNonDev, keyword, text);
    // The description's default can only be read; SaveValue has no case for this route and answers
    // false.
    case StoreRoute::kDefault: return ReadDefaultString(keyword, text);
    default: return false;
  }
}

bool CPreservation_NonDev::ReadUserString(const std::u16string& location, const std::string& keyword,
                                          std::u16string& text) {
  std::u16string preference;
  // The comparison is exact, so "true" or "1" does not select the user's values and the printer
  // data is read instead.
  if (GetProperty(kPrinterPreferenceProperty, preference) && preference == u"True") {
    // An empty map stands for "not read yet". A user key without any values is therefore
    // enumerated again at each lookup.
    if (m_UserValues.empty()) LoadUserValues();
    const auto found = m_UserValues.find(Utf8ToWide(keyword));
    if (found != m_UserValues.end()) {
      text = found->second;
      return true;
    }
  }
  // A keyword the user's key lacks falls back to the printer-wide value one by one, so user and
  // printer values can be mixed within one load.
  return ReadPrinterDataString(location, keyword, text);
}

bool CPreservation_NonDev::LoadUserValues() {
  std::u16string path;
  // On failure the map stays empty, and ReadUserString then falls through to printer data.
  if (!GetPrinterUserKeyPath(GetDataSource(), path)) return false;
  CCurrentUserRegAccess(path + u"\\" + kNonDev).EnumValues(m_UserValues);
  return true;
}

bool CPreservation_NonDev::ReadPrinterDataString(const std::u16string& location, const std::string& keyword,
                                                 std::u16string& text) {
  std::vector<BYTE> binary;
  // The stored bytes are turned back into hex text, the form WritePrinterDataString accepts: the
  // bytes 0x12 0x34 become "1234". If there is no binary value, the base class looks for the text
  // value.
  if (keyword == kSummary && GetPrinterDataBinary(GetDataSource(), kNonDev, kSummaryBinary, binary)) {
    text = Utf8ToWide(HexEncodeBytes(binary.data(), binary.size()));
    return true;
  }
  return CPreservation::ReadPrinterDataString(location, keyword, text);
}

bool CPreservation_NonDev::WritePrinterDataString(const std::u16string& location, const std::string& keyword,
                                                  const std::u16string& text) {
  if (keyword != kSummary) return CPreservation::WritePrinterDataString(location, keyword, text);
  const std::string hex = WideToUtf8(text);
  // Two digits a byte, a last single digit a byte of its own.
  DWORD count = static_cast<DWORD>((hex.size() + 1) / 2);
  // The count is rounded up: "1234" gives (4 + 1) / 2 = 2 bytes, and "12345" gives (5 + 1) / 2 =
  // 3.
  std::vector<BYTE> bytes(count);
  // Empty text gives a count of 0 and is refused, as is text that does not decode. In both cases
  // the stored summary stays as it is.
  if (count == 0 || FAILED(HexDecodeBytes(hex, bytes.data(), count))) return false;
  return SetPrinterDataBinary(GetDataSource(), kNonDev, kSummaryBinary, bytes);
}

}  // namespace Qvpf
