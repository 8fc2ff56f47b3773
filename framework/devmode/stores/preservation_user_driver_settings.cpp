// The per-user device-option stores ("EXTERNAL_PRINTERDATA").
#include "framework/devmode/stores/preservation_user_driver_settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "framework/base/printer_data.h"
#include "framework/base/text_convert.h"
#include "framework/description/device_description_plugin.h"
#include "framework/description/feature_data_cache_value.h"
#include "framework/devmode/stores/printer_user_registry.h"

namespace Qvpf {

namespace {

// Keeps a block of setting values as one package, in printer data and in the user's key, and
// settles which copy counts by their update times. Load compares the stamps and sets
// m_bUserCopyNewer, which ReadPackage and LoadValue then follow, so it has to run before values
// are read. SetValueText renews m_UpdateTime, and SaveAll writes it beside the package. When the
// description has changed, BuildFeatureList sets old values aside for Flush to pass on later.
constexpr char16_t kUpdateTime[] = u"UpdateTime";
constexpr char16_t kCacheId[] = u"FeatureDataCache_ID";
constexpr char16_t kFallbackSettingsKey[] = u"DriverSettings";

constexpr PackageNames kDeviceOptionNames = {
    u"DriverSettings\\DeviceOptions",         u"PackageData_DeviceOptions_Ex", u"DeviceOptionsFeatureKeywordCache_Ex",
    u"FeatureDataCache_UserDeviceOptions_Ex", u"PackageData_DeviceOptions",    u"DeviceOptionsFeatureKeywordCache",
    u"FeatureDataCache_UserDeviceOptions",
};
constexpr PackageNames kCommunicationNames = {
    u"DriverSettings\\DeviceCommunication",       u"PackageData_DeviceCommunication_Ex",
    u"DeviceCommunicationFeatureKeywordCache_Ex", u"FeatureDataCache_UserDeviceCommunication_Ex",
    u"PackageData_DeviceCommunication",           u"DeviceCommunicationFeatureKeywordCache",
    u"FeatureDataCache_UserDeviceCommunication",
};

constexpr std::string_view kTrayKeywords[] = {"PaperColor_Tray", "PaperDirection_Tray", "PaperLength_Tray",
                                              "PaperSize_Tray",  "PaperType_Tray",      "PaperWidth_Tray"};

bool IsMissing(const SYSTEMTIME& time) {
  static constexpr SYSTEMTIME kZero{};
  // SYSTEMTIME is eight WORDs without padding, so comparing bytes compares the fields. All zeros
  // cannot be a real time, as months count from 1.
  return std::memcmp(&time, &kZero, sizeof time) == 0;
}

// The printer copy wins ties: the user copy only when strictly later.
bool IsLater(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  FILETIME fa{}, fb{};
  // A stamp with fields out of range fails to convert; the answer false then leaves the printer
  // copy in charge.
  if (!SystemTimeToFileTime(&a, &fa) || !SystemTimeToFileTime(&b, &fb)) return false;
  const auto ticks = [](const FILETIME& t) { return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime; };
  return ticks(fa) > ticks(fb);
}

// The load kinds after which the shared printer copy is written too.
bool AllowsPrinterWrite(DWORD kind) { return kind == 0 || kind == 7 || kind == 8 || kind == 9; }

}  // namespace

CPreservation_UserDriverSettings::CPreservation_UserDriverSettings(bool deviceOptions)
    : CPreservation_Package(deviceOptions ? kDeviceOptionNames : kCommunicationNames) {}

bool CPreservation_UserDriverSettings::BuildFeatureList(CDeviceDescription_PlugIn* description, HANDLE printer,
                                                        LPCSTR storageClass, LPCSTR firstQualifier,
                                                        LPCSTR secondQualifier, bool writeCache) {
  if (description) {
    BindDescription(description);
    SetDataSource(printer);
    const DWORD identity = description->GetIdentity();
    // The old package is picked up here because BindStores records the new id once the stores are
    // built, and after that this branch is no longer entered. Loading needs a confirmed id, but
    // DeleteLegacyPackage runs in either case.
    if (!IsFeatureDataCacheIdCurrent(printer, identity)) {
      if (IsFeatureDataCacheIdConfirmed(printer))
        LoadStoredPackage(printer, StoreRoute::kPrinterData, m_PendingPrinter);
      DeleteLegacyPackage(printer, StoreRoute::kPrinterData);
    }
    if (IsUserCacheStale(printer, identity)) {
      LoadStoredPackage(printer, StoreRoute::kUser, m_PendingUser);
      DeleteLegacyPackage(printer, StoreRoute::kUser);
    }
  }
  return CPreservation::BuildFeatureList(description, printer, storageClass, firstQualifier, secondQualifier,
                                         writeCache);
}

bool CPreservation_UserDriverSettings::IsUserCacheStale(HANDLE printer, DWORD identity) {
  std::vector<BYTE> stored;
  // Without a complete id there is nothing to compare, and the copy counts as not stale.
  if (!GetPrinterUserBinary(printer, Names().settingsKey, kCacheId, stored) || stored.size() < sizeof(DWORD))
    return false;
  DWORD word = 0;
  std::memcpy(&word, stored.data(), sizeof word);
  return word != identity;
}

HRESULT CPreservation_UserDriverSettings::SetValueText(BYTE* buffer, LPCSTR keyword, LPCSTR text) {
  const HRESULT result = CPreservation_Package::SetValueText(buffer, keyword, text);
  // GetSystemTime gives UTC, so stamps set under different time zones still compare correctly. A
  // refused value leaves the stamp as it was.
  if (SUCCEEDED(result)) GetSystemTime(&m_UpdateTime);
  return result;
}

bool CPreservation_UserDriverSettings::ReadPackage() {
  if (GetRoute() == StoreRoute::kPrinterData) return ReadPrinterPackage();
  if (GetRoute() != StoreRoute::kUserDeviceOptions) return false;
  // A newer user package that cannot be read gives way to the printer's. The reverse does not
  // hold: a user copy that is not newer is not tried, even if the printer package fails.
  return (m_bUserCopyNewer && ReadUserPackage()) || ReadPrinterPackage();
}

bool CPreservation_UserDriverSettings::WritePackage(DWORD route) {
  switch (route) {
    case StoreRoute::kPrinterData: return WritePrinterPackage();
    case StoreRoute::kUser: break;
    case StoreRoute::kUserDeviceOptions:
      // One failed printer write switches these writes off on this route until SaveAll sees
      // another printer handle. It does not fail the save, whose result comes from the user
      // package.
      if (m_bPrinterWritesAllowed && AllowsPrinterWrite(GetKind()) && !WritePrinterPackage())
        m_bPrinterWritesAllowed = false;
      break;
    default: return false;
  }
  const bool written = WriteUserPackage();
  CopyLayoutToUser();
  return written;
}

void CPreservation_UserDriverSettings::CopyLayoutToUser() {
  const HANDLE printer = GetDataSource();
  const DWORD identity = GetDescription() ? GetDescription()->GetIdentity() : 0;
  std::vector<BYTE> userId;
  DWORD stored = 0;
  // A matching id means the layout was copied earlier, so repeated saves stop here. With a stored
  // id of 5 and an identity of 6, or with no stored id, the copy goes ahead.
  if (GetPrinterUserBinary(printer, Names().settingsKey, kCacheId, userId) && userId.size() >= sizeof stored) {
    std::memcpy(&stored, userId.data(), sizeof stored);
    if (stored == identity) return;
  }
  std::vector<BYTE> bytes;
  if (GetPrinterDataBinary(printer, u"", kCacheId, bytes))
    SetPrinterUserBinary(printer, Names().settingsKey, kCacheId, bytes);
  std::vector<std::u16string> keywords;
  if (GetPrinterDataMultiSz(printer, u"", Names().keywordList, keywords))
    SetPrinterUserMultiString(printer, Names().settingsKey, Names().keywordList, keywords);
  if (GetPrinterDataBinary(printer, u"", Names().layout, bytes))
    SetPrinterUserBinary(printer, Names().settingsKey, Names().layout, bytes);
}

bool CPreservation_UserDriverSettings::SaveAll(HANDLE printer, DWORD route) {
  if (printer != GetDataSource()) m_bPrinterWritesAllowed = true;
  CPreservation::SaveAll(printer, route);
  WritePackage(route);
  // An empty store has nothing to stamp, and on the remaining routes the stamps stay untouched.
  // The answer is true even when WritePackage failed.
  if (Values().empty() || (route != StoreRoute::kPrinterData && route != StoreRoute::kUserDeviceOptions)) return true;
  if (m_bPrinterWritesAllowed)
    SetPrinterDataBytes(printer, Names().settingsKey, kUpdateTime, &m_UpdateTime, sizeof m_UpdateTime);
  if (route == StoreRoute::kUserDeviceOptions)
    SetPrinterUserBinaryBuffer(printer, Names().settingsKey, kUpdateTime, reinterpret_cast<const BYTE*>(&m_UpdateTime),
                               sizeof m_UpdateTime);
  return true;
}

bool CPreservation_UserDriverSettings::Load(HANDLE printer, DWORD route, DWORD kind) {
  CPreservation::Load(printer, route, kind);
  SYSTEMTIME printerTime{}, userTime{};
  DWORD size = sizeof printerTime;
  if (!GetPrinterDataBytes(printer, Names().settingsKey, kUpdateTime, &printerTime, size) || size != sizeof printerTime)
    printerTime = {};
  DWORD count = 0;
  const std::unique_ptr<BYTE[]> user = GetPrinterUserBinaryBuffer(printer, Names().settingsKey, kUpdateTime, count);
  if (user && count == sizeof userTime) std::memcpy(&userTime, user.get(), sizeof userTime);
  // Without a user stamp the printer copy counts, even if it has no stamp either. A user stamp of
  // 10:05 wins over a printer stamp of 10:00 or none, and loses to one of 10:05.
  if (IsMissing(userTime))
    m_bUserCopyNewer = false;
  else
    m_bUserCopyNewer = IsMissing(printerTime) || IsLater(userTime, printerTime);
  // Taking over the winner's stamp lets a save without changes write back the old time instead of
  // making the copy look newer.
  m_UpdateTime = m_bUserCopyNewer ? userTime : printerTime;
  return true;
}

void CPreservation_UserDriverSettings::Flush() {
  // BindStores calls this once the current id is in place; the values were set aside by
  // BuildFeatureList.
  FlushPending(m_PendingPrinter, StoreRoute::kPrinterData);
  FlushPending(m_PendingUser, StoreRoute::kUser);
}

// ---------------------------------------------------------------------------
// Values read one by one

bool CPreservation_UserDriverSettings::LoadValue(DWORD route, const std::string& keyword, std::u16string& text) {
  if (route == StoreRoute::kDefault) return ReadDefaultString(keyword, text);
  if (route == StoreRoute::kPrinterData) return ReadPrinterValue(keyword, text);
  if (route != StoreRoute::kUserDeviceOptions) return false;
  std::u16string printerText;
  // ReadPrinterValue ends in the default, so fromPrinter is also true when only a default exists.
  // An older user value is therefore used just when printer data and the default both have
  // nothing.
  const bool fromPrinter = ReadPrinterValue(keyword, printerText);
  std::u16string userText;
  if (GetPrinterUserString(GetDataSource(), Names().settingsKey, Utf8ToWide(keyword), userText) &&
      (m_bUserCopyNewer || !fromPrinter)) {
    text = userText;
    return true;
  }
  text = printerText;
  return fromPrinter;
}

bool CPreservation_UserDriverSettings::ReadPrinterValue(const std::string& keyword, std::u16string& text) {
  const bool trayNumbered = std::any_of(std::begin(kTrayKeywords), std::end(kTrayKeywords),
                                        [&](std::string_view prefix) { return keyword.starts_with(prefix); }) &&
                            IsLegacyModelFamily();
  // The renumbered name is used only under the fallback key; the store's own key and the default
  // are asked with the keyword unchanged.
  return ReadPlain(keyword, trayNumbered ? RenumberTrayKeyword(keyword) : keyword, text);
}

bool CPreservation_UserDriverSettings::ReadPlain(const std::string& keyword, const std::string& fallbackKeyword,
                                                 std::u16string& text) {
  // An empty string counts as absent here and in the fallback key, so the search goes on.
  if (GetPrinterDataString(GetDataSource(), Names().settingsKey, Utf8ToWide(keyword), text) && !text.empty())
    return true;
  if (GetPrinterDataString(GetDataSource(), kFallbackSettingsKey, Utf8ToWide(fallbackKeyword), text) && !text.empty())
    return true;
  return ReadDefaultString(keyword, text);
}

// Older drivers numbered the trays of the larger compositions differently.
std::string CPreservation_UserDriverSettings::RenumberTrayKeyword(const std::string& keyword) {
  const size_t digit = keyword.find_first_of("0123456789");
  if (digit == std::string::npos) return keyword;
  unsigned long n = std::strtoul(keyword.c_str() + digit, nullptr, 10);
  LPCSTR composition = nullptr;
  // Asking for "TrayComposition" cannot lead back here, as it matches none of the tray prefixes.
  // Without an answer the keyword stays as it is.
  if (FAILED(GetValueText(nullptr, "TrayComposition", &composition)) || !composition) return keyword;
  const bool large = std::string_view(composition) == "4TrayHC";
  // Trays 1 and 2 keep their numbers. "PaperSize_Tray3" becomes "PaperSize_Tray5", but is
  // unchanged with "4TrayHC"; "PaperSize_Tray5" becomes "PaperSize_Tray6" in both cases.
  if (n == 0)
    n = 1;
  else if (n >= 5)
    ++n;
  else if (!large && n >= 3)
    n += 2;
  return keyword.substr(0, digit) + std::to_string(n);
}

}  // namespace Qvpf
