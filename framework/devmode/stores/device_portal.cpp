// The accounting and job-owner settings of the PostScript driver-settings
// store, exchanged with printer data in a compact form of their own.
#include "framework/devmode/stores/device_portal.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <vector>

#include "framework/base/number_text.h"
#include "framework/base/printer_data.h"
#include "framework/base/text_convert.h"

namespace Qvpf {

namespace {

// Holds the portal keywords as texts in one map and translates them to and from two printer-data
// values. Saving packs the five flag texts into one number and puts it, with the information
// texts, into a string list; loading takes the same tables the other way. Both directions go
// through kFlagRows and kInfoRows, so a row changed there changes what is written and also how
// data already saved is read. Loading merges into the map instead of clearing it first.
constexpr char16_t kAccountMode[] = u"AccountMode";
constexpr char16_t kUserMode[] = u"User";
constexpr char16_t kAdministratorMode[] = u"Administrator";
constexpr char16_t kModeValue[] = u"OEMJobAccountMode";
constexpr char16_t kInfoValue[] = u"OEMJobAccountInfo";
constexpr char16_t kFlagsName[] = u"Flags";

// One on/off keyword: its bit in the flag number and the text for either state. The bits must stay
// distinct, since FlagWord ORs them together.
struct FlagRow {
  const char16_t* keyword;
  DWORD bit;
  const char16_t* set;
  const char16_t* clear;
};
constexpr FlagRow kFlagRows[] = {
    {u"SpecifyJobOwnerName_Admin", 0x1, u"EnterName", u"LoginName"},
    {u"AccountPopup_Admin", 0x2, u"On", u"Off"},
    {u"DisplayPreviousAccountSettings_Admin", 0x4, u"True", u"False"},
    {u"HideJobOwnerName_Admin", 0x8, u"True", u"False"},
    {u"HideAccountID_Admin", 0x10, u"True", u"False"},
};

struct InfoRow {
  const char16_t* keyword;
  const char16_t* entry;
};
// Written in this order.
constexpr InfoRow kInfoRows[] = {
    {u"JobOwnerName_Admin", u"UserId"},
    {u"AccountID_Admin", u"AccountId"},
    {u"JobOwnerNamePassword_Admin", u"Password"},
    {u"BillingID_Admin", u"ChargeUserId"},
    {u"BillingIDPassword_Admin", u"ChargePassword"},
};

// Returns a pointer into the table itself, or null without a match; the first matching row wins.
template <typename Table, typename Match>
auto* FindRow(const Table& table, Match match) {
  const auto it = std::find_if(std::begin(table), std::end(table), match);
  return it == std::end(table) ? nullptr : &*it;
}

// The leading decimal digits, as the platform's text-to-number conversion
// reads them: 0 when the text starts with anything else.
DWORD LeadingDecimal(const std::u16string& text) {
  const std::string narrow = WideToUtf8(text);
  // from_chars leaves the value alone when it finds no digit or the number exceeds 32 bits, so the
  // 0 set here is the answer then; "12ab" gives 12.
  DWORD value = 0;
  std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
  return value;
}

}  // namespace

bool CDevicePortal::IsPortalKeyword(const std::u16string& keyword) {
  return keyword == kAccountMode || FindRow(kFlagRows, [&](const FlagRow& row) { return keyword == row.keyword; }) ||
         FindRow(kInfoRows, [&](const InfoRow& row) { return keyword == row.keyword; });
}

bool CDevicePortal::GetValue(const std::u16string& keyword, std::u16string& text) const {
  if (!IsPortalKeyword(keyword)) return false;
  const auto found = m_Values.find(keyword);
  if (found == m_Values.end()) return false;
  text = found->second;
  return true;
}

bool CDevicePortal::SetValue(const std::u16string& keyword, const std::u16string& text) {
  if (!IsPortalKeyword(keyword)) return false;
  m_Values[keyword] = text;
  return true;
}

DWORD CDevicePortal::FlagWord() const {
  DWORD flags = 0;
  for (const auto& row : kFlagRows) {
    const auto found = m_Values.find(row.keyword);
    // A keyword that is absent or holds some other text counts as clear. EnterName together with
    // HideJobOwnerName_Admin at True gives 0x1 | 0x8 = 9.
    if (found != m_Values.end() && found->second == row.set) flags |= row.bit;
  }
  return flags;
}

void CDevicePortal::SetFlags(DWORD flags) {
  // Sets all five keywords, so a clear bit overwrites a held text; 9 gives EnterName, Off, False,
  // True, False. Bits above 0x10 are ignored.
  for (const auto& row : kFlagRows) m_Values[row.keyword] = (flags & row.bit) ? row.set : row.clear;
}

bool CDevicePortal::SaveAccountInfo(HANDLE printer) const {
  const auto mode = m_Values.find(kAccountMode);
  // An absent mode is saved as 0, which LoadAccountMode turns into Administrator.
  const DWORD userMode = (mode != m_Values.end() && mode->second == kUserMode) ? 1 : 0;
  if (!SetPrinterDataDword(printer, u"", kModeValue, userMode)) return false;

  std::vector<std::u16string> list{std::u16string(kFlagsName) + u"=" +
                                   Utf8ToWide(IntToString(static_cast<LONG>(FlagWord())))};
  for (const auto& row : kInfoRows) {
    const auto found = m_Values.find(row.keyword);
    if (found != m_Values.end()) list.push_back(std::u16string(row.entry) + u"=" + found->second);
  }
  return SetPrinterDataMultiSz(printer, u"", kInfoValue, list);
}

bool CDevicePortal::LoadAccountInfo(HANDLE printer) {
  LoadAccountMode(printer);
  LoadInfoList(printer);
  return true;
}

void CDevicePortal::LoadAccountMode(HANDLE printer) {
  DWORD mode = 0;
  if (GetPrinterDataDword(printer, u"", kModeValue, mode))
    m_Values[kAccountMode] = mode == 1 ? kUserMode : kAdministratorMode;
}

void CDevicePortal::LoadInfoList(HANDLE printer) {
  std::vector<std::u16string> list;
  if (!GetPrinterDataMultiSz(printer, u"", kInfoValue, list)) return;
  bool sawFlags = false;
  DWORD flags = 0;
  for (const auto& entry : list) {
    const auto equals = entry.find(u'=');
    if (equals == std::u16string::npos) continue;
    // Split at the first equals sign, so the value may contain more of them: "UserId=a=b" carries
    // "a=b".
    const std::u16string name = entry.substr(0, equals), value = entry.substr(equals + 1);
    if (name == kFlagsName) {
      sawFlags = true;
      flags = LeadingDecimal(value);
      continue;
    }
    if (const auto* row = FindRow(kInfoRows, [&](const InfoRow& r) { return name == r.entry; }))
      m_Values[row->keyword] = value;
  }
  // Without a Flags entry the held flag texts stay; SetFlags(0) would reset them all.
  if (sawFlags) SetFlags(flags);
}

}  // namespace Qvpf
