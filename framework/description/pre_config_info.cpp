// The administrator's pre-configuration.
#include "framework/description/pre_config_info.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "framework/base/driver_info.h"
#include "framework/base/file_query.h"
#include "framework/base/qv_file.h"
#include "framework/base/text_convert.h"
#include "framework/description/data_mgr.h"
#include "framework/description/private_temp_folder.h"

namespace Qvpf {

namespace {

// Turns the administrator's settings for one printer driver into description text. The constructor
// loads a section of the ".cfg" file, group entries are expanded into plain settings, and
// ReadSetting translates each entry through the constant tables below into three maps: display,
// default and enforced. The const methods then only read those maps, either to answer lookups or
// to write the text into a new temporary file. Entries are handled in order and the first one for
// a feature and kind stays, so the order in which groups and file entries are fed in decides
// conflicts.
constexpr const char16_t* kDefaultSection = u"DEFAULT";
// Names tried for a new pre-configuration file before giving up.
constexpr UINT kPreConfigTempNameAttempts = 64;

// A file this process makes: never an existing name, nor a link planted there.
class CNewFile : public CQvFile {
 public:
  // Leaves the last error of CreateFileW for the caller, which tells a taken name from other
  // failures by it.
  bool Create(const std::u16string& path) {
    Close();
    // CREATE_NEW makes the call fail when the name exists, so an existing file is neither opened
    // nor truncated.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    m_hFile = file;
    return true;
  }
};

// One translation step. Values pass through two tables: words become numbers in kGeneralValues,
// then the setting's own table turns the number into an option keyword. For example "FinisherA"
// becomes "10" and then "AFinisher". The first table is shared by all settings, so a word has one
// number everywhere: "none" is "2", and a setting whose empty choice is "0" needs its own word,
// such as "none_duplex" or "hole_none".
struct ValueRename {
  std::string_view from;
  std::string_view to;
};

// Every setting's value is first translated through this table.
constexpr ValueRename kGeneralValues[] = {
    {"on", "1"},
    {"true", "1"},
    {"off", "0"},
    {"false", "0"},
    {"auto_color", "0"},
    {"gray", "1"},
    {"color", "2"},
    {"hide", "0"},
    {"dimout", "1"},
    {"show", "2"},
    {"normal_print", "0"},
    {"secure_print", "1"},
    {"sample_print", "2"},
    {"box_print", "3"},
    {"delay_print", "4"},
    {"dfax_print", "5"},
    {"use_setting", "0"},
    {"start_page", "1"},
    {"none", "2"},
    {"none_duplex", "0"},
    {"duplex_long", "1"},
    {"duplex_short", "2"},
    {"ab13in_series", "0"},
    {"ab_series", "1"},
    {"ab8k16k_series", "2"},
    {"ab13in14in_series", "3"},
    {"inch_series", "4"},
    {"trad", "0"},
    {"simp", "1"},
    {"LightFinisher", "1"},
    {"FinisherA", "10"},
    {"FinisherB", "2"},
    {"FinisherC", "3"},
    {"FinisherD", "4"},
    {"FinisherC_Booklet", "5"},
    {"FinisherD_CZFold", "6"},
    {"FinisherSB", "7"},
    {"option0", "0"},
    {"option1", "1"},
    {"option2", "2"},
    {"option3", "3"},
    {"option4", "4"},
    {"option5", "5"},
    {"option6", "6"},
    {"option7", "7"},
    {"option8", "8"},
    {"option9", "9"},
    {"hole_none", "0"},
    {"hole2", "1"},
    {"hole2or4", "2"},
    {"hole3", "3"},
    {"hole2or3", "4"},
    {"tray1", "0"},
    {"tray2", "1"},
    {"tray3", "2"},
    {"tray4", "3"},
    {"tray4hc", "4"},
    {"hcf_none", "0"},
    {"hcf1", "1"},
    {"hcf2", "2"},
    {"hcf1a3", "3"},
    {"hcf2a3", "4"},
};

// The kind "display" after the general table.
constexpr ValueRename kDisplayValues[] = {{"0", "HIDE"}, {"1", "DIMOUT"}, {"2", "SHOW"}};

// The same 0 and 1 have two spellings in the description, so each row of kSettings must pick the
// table whose keywords its feature uses.
constexpr ValueRename kFalseTrue[] = {{"0", "False"}, {"1", "True"}};
constexpr ValueRename kOffOn[] = {{"0", "Off"}, {"1", "On"}};
constexpr ValueRename kJobTypes[] = {{"0", "NormalPrint"},   {"1", "SecurePrint"},  {"2", "SamplePrint"},
                                     {"3", "SaveToMailBox"}, {"4", "DelayedPrint"}, {"5", "Fax"}};
constexpr ValueRename kBannerSheets[] = {{"0", "Printer"}, {"1", "StartPage"}, {"2", "None"}};
// A number without a row, such as "3" here, yields no option and the entry is dropped.
constexpr ValueRename kColorModeOptions[] = {{"0", "Auto"}, {"1", "Gray"}, {"2", "Color"}};
constexpr ValueRename kDuplexOptions[] = {{"0", "None"}, {"1", "DuplexLongEdge"}, {"2", "DuplexShortEdge"}};
constexpr ValueRename kCoverTypes[] = {{"0", "Off"}, {"1", "PrintedCovers"}, {"2", "BlankCovers"}};
constexpr ValueRename kFontSubstitutions[] = {
    {"0", "UseTrueTypeFontReplacePrinterFont"}, {"1", "UseTrueTypeFont"}, {"2", "UsePrinterFont"}};
constexpr ValueRename kAccountModes[] = {{"0", "Administrator"}, {"1", "User"}};
constexpr ValueRename kHighCapacityTrays[] = {
    {"0", "None"}, {"1", "HCF1"}, {"2", "HCF2"}, {"3", "HCF1A3"}, {"4", "HCF2A3"}};
constexpr ValueRename kHolePunches[] = {
    {"0", "None"}, {"1", "2_Holes"}, {"2", "2_4_Holes"}, {"3", "3_Holes"}, {"4", "2_3_Holes"}};
constexpr ValueRename kPaperSettings[] = {{"0", "Legal13"}, {"1", "Mm"}, {"2", "Kai"}, {"3", "Legal"}, {"4", "Inch"}};
constexpr ValueRename kPaperSwitches[] = {{"0", "Taiwan"}, {"1", "GCO"}};
constexpr ValueRename kTrayCompositions[] = {
    {"0", "1Tray"}, {"1", "2Tray"}, {"2", "3Tray"}, {"3", "4Tray"}, {"4", "4TrayHC"}};
// Keys are compared as whole strings, so "10" and "1" do not clash and the rows need no numeric
// order.
constexpr ValueRename kFinishers[] = {
    {"0", "None"},      {"1", "Light"},     {"10", "AFinisher"},       {"2", "BFinisher"},
    {"3", "CFinisher"}, {"4", "DFinisher"}, {"5", "CFinisherBooklet"}, {"6", "DFinisherFold"},
    {"7", "SBFinisher"}};

// `name` is the spelling in the ".cfg" file, matched without case; `feature` is the description's
// keyword and becomes the map key exactly as written here.
struct Setting {
  std::string_view name;
  std::string_view feature;
  // Empty: any value, with "MB" appended.
  std::span<const ValueRename> options;
};

// The spans point at the static tables above. Option_MemorySelect is the one row without a table:
// "Option_MemorySelect.default=512" gives InstalledMemory the option "512MB".
constexpr Setting kSettings[] = {
    {"JobType", "JobType", kJobTypes},
    {"Option_HardDisk", "HardDisk", kFalseTrue},
    {"BannerSheet", "BannerSheet", kBannerSheets},
    {"ColorMode", "OutputColor", kColorModeOptions},
    {"Option_Duplex", "DuplexOption", kFalseTrue},
    {"Duplex", "Duplex", kDuplexOptions},
    {"Banner", "CoverType", kCoverTypes},
    {"Fonttype", "UseTrueTypeFontReplaceBitmapFont", kOffOn},
    {"Font_subst", "TrueTypeFont", kFontSubstitutions},
    {"AccountMode", "AccountMode", kAccountModes},
    {"Popup_admin", "AccountPopup_Admin", kOffOn},
    {"Popup_user", "AccountPopup_User", kOffOn},
    {"Option_HiCapacityTray", "HCFTray", kHighCapacityTrays},
    {"Option_SideTray", "SideOutputTray", kFalseTrue},
    {"Option_FoldedPaperTray", "TriFoldOutputTray", kFalseTrue},
    {"Option_BookletTray", "BookletTray", kFalseTrue},
    {"Option_Interposer", "SeparatorsCoversTray", kFalseTrue},
    {"Punch_Hole", "HolePunchingSettings", kHolePunches},
    {"Option_OCT", "OffsetCatchTray", kFalseTrue},
    {"Option_MemorySelect", "InstalledMemory", {}},
    {"Option_MailBox", "MailboxTray", kFalseTrue},
    {"Option_FaxKit", "FaxKit2", kFalseTrue},
    {"Paper_Setting", "RegionalPaperSetting", kPaperSettings},
    {"Paper_Switch_8K16K", "SwitchPaperSize", kPaperSwitches},
    {"Option_Glossy", "SpeedModeSetting", kFalseTrue},
    {"Option_Exit2", "InnerOutputTray", kFalseTrue},
    {"Option_PBExp", "PhonebookExpansion", kFalseTrue},
    {"Option_Intray", "TrayComposition", kTrayCompositions},
    {"Option_Finisher", "Finisher", kFinishers},
    {"Option_HCS", "Stacker", kFalseTrue},
    {"Option_CoilPuncher", "CoilPunch", kFalseTrue},
    {"Option_TrimmerSquareFold", "TrimmerSquareFold", kFalseTrue},
    {"Option_EnvelopeTray", "EnvelopeTraySetting", kFalseTrue},
    {"IndependentScaling", "IndependentScaling", kOffOn},
    {"ImageableAreaSetting", "ImageableAreaSetting", kOffOn},
};

// A shorthand for several settings. Its entries are written just like lines of the file, since
// ReadSetting parses them the same way.
struct Group {
  std::string_view name;
  std::span<const std::string_view> entries;
};

// Ends up as JobType "SecurePrint" and HardDisk "True" in the enforced map, both with the display
// "DIMOUT".
constexpr std::string_view kSecurePrint[] = {"JobType.display=dimout", "JobType.enforced=secure_print",
                                             "Option_HardDisk.display=dimout", "Option_HardDisk.enforced=on"};
constexpr std::string_view kMonocolorPrint[] = {"ColorMode.display=dimout", "ColorMode.enforced=gray"};
constexpr std::string_view kBannerPrint[] = {"BannerSheet.display=dimout", "BannerSheet.enforced=1"};
// The bare "1" has no row in the general table, so it passes unchanged and selects
// "DuplexLongEdge"; the "2" of the short variant selects "DuplexShortEdge". With both groups
// switched on, the one listed first in the file wins.
constexpr std::string_view kDuplexPrintLong[] = {"Duplex.display=dimout", "Duplex.enforced=1",
                                                 "Option_Duplex.display=dimout", "Option_Duplex.enforced=on"};
constexpr std::string_view kDuplexPrintShort[] = {"Duplex.display=dimout", "Duplex.enforced=2",
                                                  "Option_Duplex.display=dimout", "Option_Duplex.enforced=on"};

constexpr Group kGroups[] = {
    {"SECURE_PRINT", kSecurePrint},          {"MONOCOLOR_PRINT", kMonocolorPrint},      {"BANNER_PRINT", kBannerPrint},
    {"DUPLEX_PRINT_LONG", kDuplexPrintLong}, {"DUPLEX_PRINT_SHORT", kDuplexPrintShort},
};

// Folds A to Z alone, so matching does not depend on the locale and the bytes of multi-byte UTF-8
// characters stay as they are.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) { return std::ranges::equal(a, b, {}, FoldAscii, FoldAscii); }

// The table's right-hand side for a value on its left, compared without case.
const ValueRename* FindRename(std::span<const ValueRename> table, std::string_view value) {
  // The first matching row wins. The result points into the table passed in, so it stays valid as
  // long as that table does.
  const auto found = std::ranges::find_if(table, [&](const ValueRename& r) { return EqualsNoCase(r.from, value); });
  return found == table.end() ? nullptr : &*found;
}

// Callers name Row explicitly, because it cannot be deduced when an array is converted to a span.
template <typename Row>
const Row* FindByName(std::span<const Row> table, std::string_view name) {
  const auto found = std::ranges::find_if(table, [&](const Row& row) { return EqualsNoCase(row.name, name); });
  return found == table.end() ? nullptr : &*found;
}

// The section is named after the driver with blanks, "/" and "-" made "_".
std::u16string SectionName(HANDLE printer) {
  // A driver called "Printer X-10/PS" is looked up as "Printer_X_10_PS".
  std::u16string name = GetPrinterDriverName(printer);
  std::ranges::replace_if(
      name, [](WCHAR c) { return c == u' ' || c == u'/' || c == u'-'; }, u'_');
  return name;
}

// The entries of a section, as UTF-8. The wide reader takes the path as it
// is, whatever characters its folders hold. The entries are shorter than
// the file, so a buffer of as many characters as the file has bytes holds them.
std::vector<std::string> ReadSection(const std::u16string& section, const std::u16string& file, DWORD size) {
  // The two extra characters leave room for the closing nulls that the section reader adds after
  // the last entry.
  std::vector<WCHAR> buffer(size + 2);
  const DWORD length =
      GetPrivateProfileSectionW(section.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
  std::vector<std::string> entries;
  const std::u16string_view all(buffer.data(), std::min<size_t>(length, buffer.size()));
  // The section arrives as strings separated by nulls. For "A=1", null, "B=2", null the walk takes
  // 0 to 3, then 4 to 7, and stops at 8. A last string without a null ends at the end of the data,
  // and empty strings are skipped.
  for (size_t start = 0; start < all.size();) {
    const size_t end = std::min(all.find(u'\0', start), all.size());
    if (end > start) entries.push_back(WideToUtf8(std::u16string(all.substr(start, end - start))));
    start = end + 1;
  }
  return entries;
}

// Switched-on groups stand for their settings, ahead of the file's own
// entries; every group entry itself is dropped.
std::vector<std::string> ExpandGroups(const std::vector<std::string>& entries) {
  // Two lists keep group settings in front wherever the group stands in the file. With
  // "Duplex.enforced=0" listed before "DUPLEX_PRINT_LONG=on", the group still wins and the option
  // is "DuplexLongEdge".
  std::vector<std::string> expanded;
  std::vector<std::string> remaining;
  for (const std::string& entry : entries) {
    const size_t equals = entry.find('=');
    // An entry without "=" is passed on as an ordinary one, and ReadSetting drops it later.
    const Group* group =
        equals == std::string::npos ? nullptr : FindByName<Group>(kGroups, std::string_view(entry).substr(0, equals));
    if (!group) {
      remaining.push_back(entry);
      continue;
    }
    const std::string_view value = std::string_view(entry).substr(equals + 1);
    // The general table is not applied here, so "true" does not switch a group on.
    if (EqualsNoCase(value, "on") || value == "1")
      expanded.insert(expanded.end(), group->entries.begin(), group->entries.end());
  }
  expanded.insert(expanded.end(), remaining.begin(), remaining.end());
  return expanded;
}

// A free value goes into the generated text as a word of its own: blanks,
// quotes, braces and the like would change the statements written around it.
bool IsPlainWord(std::string_view value) {
  return !value.empty() && std::ranges::all_of(value, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
}

// Ends every line with a newline, the last one too, so successive calls can be appended directly.
void AppendLines(std::string& text, std::initializer_list<std::string> lines) {
  for (const std::string& line : lines) text += line + '\n';
}

}  // namespace

// m_hPrinter must be set before Load runs, because the section name is taken from it. Only a null
// path selects the driver's own file; an empty string is used as given.
CPreConfigInfo::CPreConfigInfo(HANDLE printer, LPCWSTR cfgPath) : m_hPrinter(printer) {
  Load(cfgPath ? std::u16string(cfgPath) : FindDriverDependentFile(printer, u".cfg"));
}

void CPreConfigInfo::Load(const std::u16string& cfgPath) {
  const DWORD size = GetFileSizeByName(cfgPath);
  if (size == 0) return;
  std::vector<std::string> entries = ReadSection(SectionName(m_hPrinter), cfgPath, size);
  // DEFAULT replaces the driver's section only when that yields no entries at all; the two are
  // never merged. A single useless line in the driver's section is enough to keep DEFAULT out.
  if (entries.empty()) entries = ReadSection(kDefaultSection, cfgPath, size);
  for (const std::string& entry : ExpandGroups(entries)) ReadSetting(entry);
}

// Parses "name.kind=value". In "ColorMode.enforced=gray" the dot is at 9 and the equals sign at
// 18, so the kind is the 8 characters from 10. "gray" becomes "1", then "Gray", stored for
// OutputColor in m_Enforced.
void CPreConfigInfo::ReadSetting(const std::string& entry) {
  const size_t dot = entry.find('.');
  const size_t equals = entry.find('=');
  // An equals sign ahead of the first dot means the dot belongs to the value, as in "Name=1.5", so
  // there is no kind to read.
  if (dot == std::string::npos || equals == std::string::npos || equals < dot) return;
  const std::string_view text(entry);
  const Setting* setting = FindByName<Setting>(kSettings, text.substr(0, dot));
  if (!setting) return;
  const std::string_view kind = text.substr(dot + 1, equals - dot - 1);
  std::string_view value = text.substr(equals + 1);
  // A value without a row is kept, which lets the file give the number directly. The view refers
  // either to `entry` or to the static table, and both outlive its use.
  if (const ValueRename* general = FindRename(kGeneralValues, value)) value = general->to;

  // An unknown kind leaves `table` null and an unknown value leaves `result` empty; either one
  // drops the entry silently.
  Table* table = nullptr;
  std::string result;
  if (EqualsNoCase(kind, "enforced") || EqualsNoCase(kind, "default")) {
    table = EqualsNoCase(kind, "enforced") ? &m_Enforced : &m_Default;
    if (setting->options.empty()) {
      if (IsPlainWord(value)) result = std::string(value) + "MB";
    } else if (const ValueRename* option = FindRename(setting->options, value)) {
      result = option->to;
    }
  } else if (EqualsNoCase(kind, "display")) {
    table = &m_Display;
    if (const ValueRename* display = FindRename(kDisplayValues, value)) result = display->to;
  }
  // The first entry for a feature and kind wins.
  if (table && !result.empty()) table->try_emplace(std::string(setting->feature), std::move(result));
}

// Writes display, default and enforced blocks in that order, each map by key, so equal maps give
// equal text. A feature with both a default and an enforced option gets two *Feature blocks, the
// enforced one later.
std::string CPreConfigInfo::GenerateDescriptionText() const {
  std::string text;
  for (const auto& [feature, display] : m_Display)
    AppendLines(text, {"*ForcedConstraintsArray: PreConfig_" + feature + "_display_" + display, "{",
                       "*Constraint: LIST(" + feature + ", " + display + ", NONE)", "}"});
  for (const auto& [feature, option] : m_Default)
    AppendLines(text, {"*Feature: " + feature, "{", "*DefaultOption: " + option, "}"});
  for (const auto& [feature, option] : m_Enforced) {
    // For OutputColor and Gray these are "OutputColor.Gray" and "OutputColor.!Gray".
    const std::string chosen = feature + "." + option;
    const std::string other = feature + ".!" + option;
    AppendLines(text, {"*Feature: " + feature, "{", "*DefaultOption: " + option, "}"});
    // The three constraints share the chosen option as their last part and differ in the first:
    // another option of the feature, AllProp:OPEN and Printing:START.
    AppendLines(text, {"*ForcedConstraintsArray: PreConfig_" + feature + "_enforced_" + option, "{",
                       "*Constraint: LIST(" + other + ", SILENTCHANGE, " + chosen + ")",
                       "*Constraint: LIST(AllProp:OPEN, SILENTCHANGE, " + chosen + ")",
                       "*Constraint: LIST(Printing:START, SILENTCHANGE, " + chosen + ")", "}"});
    AppendLines(text, {"*ConstraintsArray: PreConfig_" + feature + "_dimout_" + option, "{",
                       "*Constraint: LIST(" + other + ", DIMOUT, NONE)", "}"});
  }
  return text;
}

bool CPreConfigInfo::GenerateDescriptionFile(std::u16string& path) const {
  // Checked before anything touches the disk, so an empty configuration creates no folder or file.
  const std::string text = GenerateDescriptionText();
  if (text.empty()) return false;
  // The text goes into a folder of the user's own, so that nobody can change
  // it between its writing and its merge into the description.
  std::u16string folder;
  if (!GetPrivateTempFolder(folder)) return false;
  // The file is made new and written through the handle that made it, so no
  // name planted in between is ever written through.
  const UINT start = GetTickCount() & 0xFFFF;
  for (UINT attempt = 0; attempt < kPreConfigTempNameAttempts; ++attempt) {
    std::array<WCHAR, MAX_PATH> name{};
    // A nonzero number makes GetTempFileNameW only compose a name, without creating a file. The
    // remainder plus one stays within 1 to 0xFFFF: from a start of 0xFFFE the attempts use 0xFFFF,
    // then 1, never 0.
    if (GetTempFileNameW(folder.c_str(), u"DXD", (start + attempt) % 0xFFFF + 1, name.data()) == 0) return false;
    CNewFile file;
    if (!file.Create(name.data())) {
      // Only a taken name is worth another attempt; other errors end the search.
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return false;
    }
    // A short write counts as failure, so a cut-off description is not handed out.
    const bool written = file.Write(text.data(), static_cast<DWORD>(text.size())) == text.size();
    // The handle was opened without delete sharing, so it must be closed before DeleteFileW can
    // succeed.
    file.Close();
    if (!written) {
      DeleteFileW(name.data());
      return false;
    }
    // Set on success alone; on every false return the caller's path is unchanged.
    path = name.data();
    return true;
  }
  return false;
}

// `option` is left untouched when the feature has no enforced entry.
bool CPreConfigInfo::GetEnforcedOption(const std::string& feature, std::string& option) const {
  const auto found = m_Enforced.find(feature);
  if (found == m_Enforced.end()) return false;
  option = found->second;
  return true;
}

bool CPreConfigInfo::GetDefaultOption(const std::string& feature, std::string& option) const {
  const auto found = m_Default.find(feature);
  if (found == m_Default.end()) return false;
  option = found->second;
  return true;
}

// A feature without a display entry gives false, just like one set to "HIDE" or "DIMOUT".
bool CPreConfigInfo::IsDisplayed(const std::string& feature) const {
  const auto found = m_Display.find(feature);
  return found != m_Display.end() && found->second == "SHOW";
}

namespace {

// The member pointer selects the default or the enforced map. A null data manager or a nonzero
// result from GetCurrentOptionA gives false. Comparison is exact: with "Gray" configured and asked
// for but "Color" current, the answer is false.
bool IsInEffect(bool (CPreConfigInfo::*lookup)(const std::string&, std::string&) const, const CPreConfigInfo& preConfig,
                const std::string& feature, const std::string& option, IDataMgr* dataMgr) {
  std::string current;
  std::string configured;
  return dataMgr && dataMgr->GetCurrentOptionA(feature, current) == 0 && (preConfig.*lookup)(feature, configured) &&
         option == configured && option == current;
}

}  // namespace

// Looks at the default map alone; an option that is only enforced does not count here.
bool IsPreConfigDefaultInEffect(const CPreConfigInfo& preConfig, const std::string& feature, const std::string& option,
                                IDataMgr* dataMgr) {
  return IsInEffect(&CPreConfigInfo::GetDefaultOption, preConfig, feature, option, dataMgr);
}

bool IsPreConfigEnforcedInEffect(const CPreConfigInfo& preConfig, const std::string& feature, const std::string& option,
                                 IDataMgr* dataMgr) {
  return IsInEffect(&CPreConfigInfo::GetEnforcedOption, preConfig, feature, option, dataMgr);
}

}  // namespace Qvpf
