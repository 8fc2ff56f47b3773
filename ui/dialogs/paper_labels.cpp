// The short texts that name a tray's paper, shared by the summary, the tray
// menu and the input-bin list so all three say the same.
#include "ui/dialogs/paper_labels.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "framework/constraints/option_rules.h"
#include "ui/host/ctrl_base.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {
namespace {

// Turns a tray's stored settings into short display texts. The formatters read a setting through
// CDataMgr, look up or compute the text for its value, and answer false when the value gives none,
// so callers keep only the labels that were produced. A custom size is computed from the numbers
// inside the value; size and type names lose their bracketed part. TrayNumberAt supplies the
// number that callers append to setting names such as "PaperSize_Tray", and JoinLabels puts the
// finished texts together.
constexpr char kCustomSizeValuePrefix[] = "*Size:";
// Large enough for any label of two longs.
constexpr size_t kLabelBuffer = 64;
// Lengths beyond this many thousandths of a millimetre (a kilometre) are no
// paper; holding them there keeps the unit arithmetic in range.
constexpr long kLargestLength = 1'000'000'000;

// A number as strtol reads it: leading blanks and a sign, digits up to the
// first other character, 0 without digits.
long ReadLong(const std::string& text, size_t from) {
  // strtol stops at the comma, so "210000,297000" reads as 210000. On overflow it answers LONG_MAX
  // or LONG_MIN, which the clamp brings back into range.
  const long value = std::strtol(text.c_str() + from, nullptr, 10);
  return std::clamp(value, -kLargestLength, kLargestLength);
}

std::u16string FromAscii(const char* text) {
  std::u16string wide;
  // Widening char by char is right for ASCII only, which is all the size formats below produce.
  for (const char* c = text; *c != '\0'; ++c) wide += static_cast<char16_t>(*c);
  return wide;
}

bool ReadSetting(CDataMgr& dataMgr, const std::string& setting, std::string& value) {
  // An empty value counts as unreadable, so the formatters give no label for it.
  return dataMgr.GetCurrentOptionA(setting, value) == S_OK && !value.empty();
}

// The option's display name under `feature`; "unknown" is no name.
bool OptionDisplayName(CDataMgr& dataMgr, const std::string& feature, const std::string& value, std::u16string& name) {
  return dataMgr.GetOptionDisplayNameW(feature, value, name) && name != u"unknown";
}

}  // namespace

bool GetOptionAttributeText(CDataMgr& dataMgr, const std::string& feature, const std::string& option,
                            const char* attribute, std::u16string& text) {
  DWORD type = 0;
  DWORD size = 0;
  const void* data = nullptr;
  if (dataMgr.GetOptionAttribute(feature.c_str(), option.c_str(), attribute, &type, &data, &size) != S_OK ||
      data == nullptr || size < sizeof(char16_t))
    return false;
  // The attribute's size is in bytes and bounds the copy, so no terminator is needed; an odd last
  // byte falls away in the division. The next step cuts at the first NUL, dropping a terminator
  // and what follows it.
  std::u16string value(static_cast<const char16_t*>(data), size / sizeof(char16_t));
  value.erase(std::find(value.begin(), value.end(), u'\0'), value.end());
  if (value.empty()) return false;
  text = std::move(value);
  return true;
}

bool FormatCustomSizeLabel(int64_t width, int64_t length, std::u16string& label, CDataMgr& dataMgr) {
  // The description's own default unit, else the one the model answers
  // for the user's region.
  std::vector<std::string> units;
  std::string unit;
  // An empty list falls through to the second lookup just as a failed one does.
  if (dataMgr.GetFeatureAttributeList("Units", "*DefaultOption:", units) == S_OK && !units.empty())
    unit = units.front();
  else if (!GetFirstAttribute(dataMgr, "Units", "DefaultOption", unit))
    return false;
  char buffer[kLabelBuffer] = {};
  // Only "Inches" selects the inch form; another unit text is shown in millimetres.
  if (unit == "Inches") {
    // Thousandths of an inch, shown with one decimal cut off, not rounded.
    const int64_t w = width * 10 / 254;
    // An inch is 25400 thousandths of a millimetre, so times 10 over 254 gives thousandths of an
    // inch. 210000 x 297000 becomes 8267 and 11692, and the label reads 8.2x11.6 with the inch
    // mark.
    const int64_t l = length * 10 / 254;
    std::snprintf(buffer, sizeof(buffer), "%ld.%ldx%ld.%ld\"", static_cast<long>(w / 1000),
                  static_cast<long>(w % 1000 / 100), static_cast<long>(l / 1000), static_cast<long>(l % 1000 / 100));
  } else {
    // The division drops part millimetres: 215900 shows as 215.
    std::snprintf(buffer, sizeof(buffer), "%ldx%ldmm", static_cast<long>(width / 1000),
                  static_cast<long>(length / 1000));
  }
  label = FromAscii(buffer);
  return true;
}

bool FormatPaperSizeLabel(std::string setting, std::u16string& label, CDataMgr& dataMgr) {
  return FormatPaperSizeLabel(std::move(setting), label, dataMgr, PaperSizeName::kBaseName);
}

bool FormatPaperSizeLabel(std::string setting, std::u16string& label, CDataMgr& dataMgr, PaperSizeName which) {
  std::string value;
  if (!ReadSetting(dataMgr, setting, value)) return false;
  if (value.starts_with(kCustomSizeValuePrefix)) {
    // The matched prefix puts the colon at index 5, so it is a missing comma that rejects a value.
    // "*Size:210000,297000" gives 210000 and 297000, shown in millimetres as "210x297mm".
    const size_t colon = value.find(':');
    const size_t comma = value.find(',');
    if (colon == std::string::npos || comma == std::string::npos || comma < colon) return false;
    return FormatCustomSizeLabel(ReadLong(value, colon + 1), ReadLong(value, comma + 1), label, dataMgr);
  }
  // The name is built in a local so that `label` stays untouched when the lookup fails or answers
  // "unknown".
  std::u16string name;
  const bool named = which == PaperSizeName::kBaseName
                         ? GetOptionAttributeText(dataMgr, "PaperSize", value, "DisplayNameBase", name)
                         : dataMgr.GetOptionDisplayNameW("PaperSize", value, name);
  if (!named || name == u"unknown") return false;
  RemoveParenthesizedPart(name, kPaperSizeBracketsString, dataMgr);
  label = std::move(name);
  return true;
}

bool FormatFeedDirectionLabel(std::string setting, std::u16string& label, CDataMgr& dataMgr) {
  // Long-edge and short-edge feeding swap their names on a device that
  // feeds from the back.
  constexpr UINT kFirstName = 35089;
  constexpr UINT kSecondName = 35090;
  std::string feed;
  dataMgr.GetCurrentOptionA("pfsst_FeedDirection", feed);
  const bool fromBack = feed == "FB";
  std::string value;
  dataMgr.GetCurrentOptionA(setting, value);
  UINT id = 0;
  // With "FB", "LEF" takes 35090 and "SEF" 35089; otherwise the two are the other way round. A
  // value that is neither leaves the id at 0 and gives no label.
  if (value == "LEF") id = fromBack ? kSecondName : kFirstName;
  if (value == "SEF") id = fromBack ? kFirstName : kSecondName;
  if (id == 0) return false;
  std::u16string text;
  dataMgr.GetModelResourceString(id, text);
  label = std::move(text);
  return true;
}

bool FormatPaperTypeLabel(std::string setting, std::u16string& label, CDataMgr& dataMgr) {
  std::string value;
  if (!ReadSetting(dataMgr, setting, value)) return false;
  // When no custom name is found, the value goes on to the ordinary option name.
  if (value.starts_with("Custom") && GetCustomName(&dataMgr, value, label)) return true;
  std::u16string name;
  if (!OptionDisplayName(dataMgr, "PaperType", value, name)) return false;
  RemoveParenthesizedPart(name, kPaperTypeBracketsString, dataMgr);
  label = std::move(name);
  return true;
}

bool FormatPaperColorLabel(std::string setting, std::u16string& label, CDataMgr& dataMgr) {
  std::string value;
  if (!ReadSetting(dataMgr, setting, value)) return false;
  if (value.starts_with("Custom") && GetCustomName(&dataMgr, value, label)) return true;
  std::u16string name;
  if (!OptionDisplayName(dataMgr, "PaperColor", value, name)) return false;
  // Unlike size and type names, a colour name keeps its brackets.
  label = std::move(name);
  return true;
}

int TrayNumberAt(CDataMgr& dataMgr, const CDspInfo& inputBins, int index) {
  int shownBefore = 0;
  // Hidden options are not counted, and an index past the end stops at the option count.
  for (int i = 0; i < index && i < inputBins.GetOptionCount(); ++i)
    if (inputBins.GetOptionState(i) != kDspStateHidden) ++shownBefore;
  std::vector<std::string> bins;
  if (dataMgr.GetOptionKeywords("InputBin", bins) == S_OK &&
      std::find(bins.begin(), bins.end(), "Auto_Type_Color") != bins.end())
    --shownBefore;
  // With "Auto", "Auto_Type_Color" and two trays all shown, index 3 has three options before it,
  // less one, so 2 is mapped. Index 0 would give -1 here; the clamp keeps it from becoming a huge
  // unsigned number.
  return MapTrayIndex(dataMgr, static_cast<unsigned>(std::max(shownBefore, 0)));
}

std::u16string JoinLabels(const std::u16string* first, const std::u16string* last) {
  std::u16string joined;
  // `last` is one past the final label, so equal pointers give an empty text.
  for (const std::u16string* label = first; label != last; ++label) {
    if (!joined.empty()) joined += u", ";
    joined += *label;
  }
  return joined;
}

void RemoveParenthesizedPart(std::u16string& text, UINT stringId, CDataMgr& dataMgr) {
  std::u16string brackets;
  if (!dataMgr.GetModelResourceString(stringId, brackets) || brackets.size() < 2) return;
  const size_t open = text.rfind(brackets[0]);
  const size_t close = text.rfind(brackets[1]);
  if (open == std::u16string::npos || close == std::u16string::npos || open >= close) return;
  // With "()" as brackets, "A4 (210x297mm)" has them at 3 and 13; the blank at 2 goes too, leaving
  // "A4". Text after the closing bracket stays.
  const size_t from = open > 0 && text[open - 1] == u' ' ? open - 1 : open;
  text.erase(from, close + 1 - from);
}

}  // namespace Qvpf
