// The special settings of a model.
#include "render/context/special_settings.h"

#include <algorithm>
#include <iterator>

#include <win/wcsicmp.h>
#include <win/windows.h>

#include "framework/base/ini_section.h"

namespace Qvpf {
namespace {

struct NamedSetting {
  const char16_t* name;
  uint16_t id;
};
// "Option_Finisher" and "Option_Punch" both stand for 4359.
constexpr NamedSetting kSettingNames[] = {
    {u"Special1", 5153},
    {u"ColorMode", 270},
    {u"JobType", 334},
    {u"duplex", 16},
    {u"banner", 332},
    {u"BannerSheet", 458},
    {u"staple", 320},
    {u"punch", 341},
    {u"fonttype", 1335},
    {u"font_subst", 292},
    {u"AccountMode", 5163},
    {u"popup_admin", 5164},
    {u"popup_user", 5165},
    {u"Option_HiCapacityTray", 4362},
    {u"Option_SideTray", 4108},
    {u"Option_FoldedPaperTray", 4121},
    {u"Option_BookletTray", 4122},
    {u"Option_Interposer", 4110},
    {u"Punch_Hole", 4363},
    {u"Option_Duplex", 4103},
    {u"Option_OCT", 4098},
    {u"Option_HardDisk", 4099},
    {u"Option_MemorySelect", 4355},
    {u"Option_FaxKit", 4125},
    {u"Paper_Setting", 4356},
    {u"Paper_Switch_8K16K", 4358},
    {u"Option_Glossy", 4127},
    {u"Option_Exit2", 4126},
    {u"Option_PBExp", 4113},
    {u"Option_InTray", 4357},
    {u"Option_Finisher", 4359},
    {u"Option_HCS", 4368},
    {u"Option_FaxCardType", 4369},
    {u"Option_GBCPuncher", 4144},
    {u"Option_TrimmerSquareFold", 4143},
    {u"Option_SIPFax", 4142},
    {u"Option_Punch", 4359},
};

constexpr NamedSetting kSwitchNames[] = {
    {u"USE_SPECIAL1", kSwitchUseSpecial1},
    {u"MONOCOLOR_PRINT", kSwitchMonocolorPrint},
    {u"SECURE_PRINT", kSwitchSecurePrint},
    {u"BANNER_PRINT", kSwitchBannerPrint},
    {u"DUPLEX_PRINT_LONG", kSwitchDuplexPrintLong},
    {u"DUPLEX_PRINT_SHORT", kSwitchDuplexPrintShort},
    {u"LOG", kSwitchLog},
};

// One flat list serves all the settings, so a keyword is not checked against the setting it stands
// behind: "show" gives 2 after a staple line just as after a display line.
struct Keyword {
  const char16_t* name;
  uint32_t value;
};
constexpr Keyword kKeywords[] = {
    {u"on", 1},
    {u"off", 0},
    {u"true", 1},
    {u"false", 0},
    {u"auto_color", 0},
    {u"gray", 1},
    {u"color", 2},
    {u"hide", 0},
    {u"dimout", 1},
    {u"show", 2},
    {u"normal_print", 0},
    {u"secure_print", 1},
    {u"sample_print", 2},
    {u"box_print", 3},
    {u"delay_print", 4},
    {u"hole2", 0},
    {u"hole3", 1},
    {u"ab13in_series", 0},
    {u"ab_series", 1},
    {u"ab8k16k_series", 2},
    {u"ab13in14in_series", 3},
    {u"inch_series", 4},
    {u"trad", 0},
    {u"simp", 1},
    {u"option0", 0},
    {u"option1", 1},
    {u"option2", 2},
    {u"option3", 3},
    {u"option4", 4},
    {u"option5", 5},
    {u"option6", 6},
    {u"option7", 7},
    {u"option8", 8},
    {u"option9", 9},
    {u"LightFinisher", 1},
    {u"FinisherA", 10},
    {u"FinisherB", 2},
    {u"FinisherC", 3},
    {u"FinisherD", 4},
    {u"FinisherC_Booklet", 5},
    {u"FinisherD_CZFold", 6},
    {u"FinisherSB", 7},
    {u"None", 0},
    {u"FaxMini", 1},
    {u"PCC", 2},
};

// Display values give these marks in the order hide, dimout, show.
constexpr uint16_t kDisplayMarks[] = {kMarkHidden, kMarkDimmed, kMarkShown};

// Longer values are cut to their first 31 characters.
constexpr size_t kLongestValue = 32;
constexpr size_t kCutValue = 31;

std::u16string SectionNameOf(std::u16string model) {
  std::replace_if(
      model.begin(), model.end(), [](char16_t c) { return c == u' ' || c == u'/' || c == u'-'; }, u'_');
  return model;
}

// The value of the first line that starts with the key; false when there is
// none or its value is no value.
bool FindValue(const WCHAR* section, const std::u16string& key, uint32_t& value) {
  // When this answers false, value is left as it was, which lets ReadOverride go on from a failed
  // lookup with its 0 still in place.
  GlobalText text;
  if (SplitDmeList(1, FALSE, section, key.c_str(), text) == 0 || !text) return false;
  std::u16string found(text.get());
  if (found.size() > kLongestValue) found.resize(kCutValue);
  return ParseSpecialValue(found, value);
}

void ReadOverride(const WCHAR* section, const NamedSetting& row, std::vector<SpecialOverride>& out) {
  const std::u16string name = row.name;
  SpecialOverride entry{row.id, 0, 0};
  // An enforced line that parses wins and the default line is then not looked up; an enforced line
  // whose value does not parse counts as absent, so the default line gets its turn.
  if (FindValue(section, name + u".enforced=", entry.value))
    entry.marks = kMarkEnforced;
  else if (FindValue(section, name + u".default=", entry.value))
    entry.marks = kMarkDefault;
  uint32_t display = 0;
  // hide, dimout and show parse to 0, 1 and 2 and index the marks; a larger number is ignored.
  // "duplex.enforced=on" with "duplex.display=dimout" gives id 16, value 1 and marks 0x2 | 0x8 =
  // 0xA.
  if (FindValue(section, name + u".display=", display) && display < std::size(kDisplayMarks))
    entry.marks |= kDisplayMarks[display];
  // A row without a usable line adds nothing. A display line alone adds an entry whose value stays
  // 0 and does not count.
  if (entry.marks != 0) out.push_back(entry);
}

}  // namespace

bool ParseSpecialValue(const std::u16string& text, uint32_t& value) {
  auto keyword = std::find_if(std::begin(kKeywords), std::end(kKeywords),
                              [&](const Keyword& k) { return _wcsicmp(text.c_str(), k.name) == 0; });
  if (keyword != std::end(kKeywords)) {
    value = keyword->value;
    return true;
  }
  // A sign or a leading space is refused here; after the first digit, the first other character
  // just ends the number, so "12abc" reads 12.
  if (text.empty() || text[0] < u'0' || text[0] > u'9') return false;
  uint64_t number = 0;
  for (size_t i = 0; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    number = number * 10 + static_cast<uint64_t>(text[i] - u'0');
    // Checked after each digit, so number is at most 4294967295 before the next multiplication and
    // cannot overflow its 64 bits; 4294967296 is refused.
    if (number > UINT32_MAX) return false;
  }
  value = static_cast<uint32_t>(number);
  return true;
}

std::unique_ptr<SpecialSettings> ReadSpecialSettings(const std::u16string& modelName, const std::u16string& path) {
  GlobalText section = ReadIniSection(path.c_str(), SectionNameOf(modelName).c_str());
  // A null section falls back to "default"; a model section that is there but empty does not, and
  // ends in null below.
  if (!section) section = ReadIniSection(path.c_str(), u"default");
  if (!section || !*section) return nullptr;
  auto settings = std::make_unique<SpecialSettings>();
  for (const NamedSetting& row : kSettingNames) ReadOverride(section.get(), row, settings->overrides);
  for (const NamedSetting& row : kSwitchNames) {
    uint32_t value = 0;
    // A switch is kept even when its value is 0, so "LOG=off" gives {999, 0} and differs from no
    // line at all.
    if (FindValue(section.get(), std::u16string(row.name) + u"=", value)) settings->switches.push_back({row.id, value});
  }
  // The last table row comes first from here on: with both names in the file, the Option_Punch
  // entry for 4359 stands ahead of the Option_Finisher one.
  std::reverse(settings->overrides.begin(), settings->overrides.end());
  std::reverse(settings->switches.begin(), settings->switches.end());
  return settings;
}

}  // namespace Qvpf
