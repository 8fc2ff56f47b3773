// The menu entry of the papers the device reports loaded in its trays.
#include "ui/host/menu_items_paper_in_device.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include "framework/base/text_convert.h"
#include "framework/constraints/cst_infos.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/constraints/option_rules.h"
#include "ui/dialogs/paper_labels.h"
#include "ui/host/data_mgr.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {
namespace {

// Turns the size, colour and type settings of each tray into menu items and writes a chosen paper
// back to the target settings. Prepare names the three targets, BuildItems fills m_records from
// the trays, and Init adds one item per record in the same order. That order links the steps:
// OnCommand uses the id's distance from the first id as an index into m_records. A hidden option
// drops a paper, a dimmed one only greys its item.
constexpr char kSpecifySize[] = "SpecifySize";
constexpr char kCustomSizePrefix[] = "*Size:";
constexpr char kUndefined[] = "*Undefined";
constexpr int kMaxTrayNumber = 99;

// A whole positive decimal number; false for anything else.
bool ParsePositive(std::string_view text, int32_t& value) {
  // from_chars skips no blanks and fails on empty text; the end check refuses a tail as in "210x",
  // and the last test refuses "0" and "-5".
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value > 0;
}

// "*Size:W,L" in thousandths of a millimetre.
bool ParseCustomSize(const std::string& size, int32_t& width, int32_t& length) {
  const size_t colon = size.find(':');
  const size_t comma = size.find(',');
  if (colon == std::string::npos || comma == std::string::npos || comma < colon) return false;
  const std::string_view text(size);
  // In "*Size:210000,297000" the colon is at 5 and the comma at 12, so the width is the 6
  // characters from 6 and the length is all that follows the comma.
  return ParsePositive(text.substr(colon + 1, comma - colon - 1), width) &&
         ParsePositive(text.substr(comma + 1), length);
}

}  // namespace

// Width and length keep their values; they count only while paperSize is "SpecifySize".
void ClearTrayPaperInfo(TrayPaperRecord& record) {
  record.paperSize.clear();
  record.paperColor.clear();
  record.paperType.clear();
  record.displayText.clear();
}

void CMenuItems_PaperInDevice::Prepare() {
  if (!IsBidiCommunicationOn(*GetDataMgr())) return;
  InitNames();
  BuildItems();
  Init();
}

void CMenuItems_PaperInDevice::InitNames() { SetTargets("PaperSize", "PaperColor", "PaperType"); }

void CMenuItems_PaperInDevice::SetTargets(std::string size, std::string color, std::string type) {
  m_paperSize = std::move(size);
  m_paperColor = std::move(color);
  m_paperType = std::move(type);
}

void CMenuItems_PaperInDevice::CollectOptionsWithAction(const std::string& keyword, std::vector<std::string>& options,
                                                        DWORD action) {
  CCstOptionsInfo constrained;
  // Matches are appended to what the list already holds, and a failed query leaves it as it was.
  if (!GetDataMgr()->CollectConstrainedOptionsFor(keyword, constrained)) return;
  for (const CstOptionLevel& entry : constrained.GetEntries())
    if (entry.level == action) options.push_back(entry.option);
}

bool CMenuItems_PaperInDevice::ListContains(const std::vector<std::string>& list, const std::string& value) const {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool CMenuItems_PaperInDevice::IsTrayPaperListed(const std::u16string& text) const {
  return std::any_of(m_records.begin(), m_records.end(),
                     [&](const TrayPaperRecord& record) { return record.displayText == text; });
}

void CMenuItems_PaperInDevice::BuildItems() {
  std::vector<std::string> bins;
  if (GetDataMgr()->GetOptionKeywords("InputBin", bins) != S_OK) return;
  std::vector<std::string> hiddenBins;
  std::vector<std::string> hiddenSizes;
  std::vector<std::string> hiddenTypes;
  std::vector<std::string> hiddenColors;
  CollectOptionsWithAction("InputBin", hiddenBins, kCstHide);
  CollectOptionsWithAction(m_paperSize, hiddenSizes, kCstHide);
  CollectOptionsWithAction(m_paperType, hiddenTypes, kCstHide);
  CollectOptionsWithAction(m_paperColor, hiddenColors, kCstHide);
  // Trays are numbered by their place among the bins that are neither hidden nor automatic. Bypass
  // uses up a number but gives no item: with Auto, Tray1, Bypass, Tray2 the positions are 1, 2 and
  // 3 from Tray1 on. Counting after the Bypass test would move Tray2 to 2 and read another tray's
  // paper.
  unsigned counter = 1;
  for (const std::string& bin : bins) {
    if (ListContains(hiddenBins, bin) || bin == "Auto" || bin == "Auto_Type_Color") continue;
    const unsigned position = counter++;
    if (bin == "Bypass") continue;
    TrayPaperRecord record;
    if (!TrayPaperText(MapTrayIndex(*GetDataMgr(), position), record)) continue;
    // A custom size is already "SpecifySize" here, so hiding that option hides each custom paper.
    // Of two trays with the same text the first one stays.
    if (ListContains(hiddenSizes, record.paperSize) || ListContains(hiddenTypes, record.paperType) ||
        ListContains(hiddenColors, record.paperColor) || IsTrayPaperListed(record.displayText))
      continue;
    m_records.push_back(std::move(record));
  }
}

std::string CMenuItems_PaperInDevice::TraySettingName(const std::string& base, int tray) const {
  if (tray < 0 || tray > kMaxTrayNumber) return {};
  return base + std::to_string(tray);
}

bool CMenuItems_PaperInDevice::TrayPaperText(int tray, TrayPaperRecord& record) {
  // The table holds references into the record, so each value read lands there directly. After a
  // false return the record may be partly filled; BuildItems drops it.
  const struct {
    const char* base;
    std::string& value;
  } settings[] = {{"PaperSize_Tray", record.paperSize},
                  {"PaperColor_Tray", record.paperColor},
                  {"PaperType_Tray", record.paperType}};
  for (const auto& setting : settings) {
    const std::string name = TraySettingName(setting.base, tray);
    if (name.empty() || GetDataMgr()->GetCurrentOptionA(name, setting.value) != S_OK || setting.value.empty())
      return false;
  }
  if (record.paperSize.starts_with(kCustomSizePrefix)) {
    // The numbers must be read before the keyword replaces them; from here on a custom paper is
    // compared with the options as "SpecifySize".
    if (!ParseCustomSize(record.paperSize, record.width, record.length)) return false;
    record.paperSize = kSpecifySize;
  }
  std::u16string& text = record.displayText;
  text.clear();
  std::u16string part;
  if (PaperSizeText(record, part)) text = part;
  // Colour, then type, each put after ", " when there is text before it. A part without a name is
  // left out: "A4" and "Plain" without a colour give "A4, Plain". Calls through these pointers
  // still reach a derived class's override.
  for (bool (CMenuItems_PaperInDevice::*next)(const TrayPaperRecord&, std::u16string&) :
       {&CMenuItems_PaperInDevice::PaperColorText, &CMenuItems_PaperInDevice::PaperTypeText}) {
    part.clear();
    if (!(this->*next)(record, part)) continue;
    if (!text.empty()) text += u", ";
    text += part;
  }
  return IsDefined(record);
}

bool CMenuItems_PaperInDevice::PaperSizeText(const TrayPaperRecord& record, std::u16string& text) {
  if (record.paperSize != kSpecifySize) {
    if (!OptionText(m_paperSize, record.paperSize, false, text)) return false;
    RemoveParenthesizedPart(text, kPaperSizeBracketsString, *GetDataMgr());
    return true;
  }
  return FormatCustomSizeLabel(record.width, record.length, text, *GetDataMgr());
}

bool CMenuItems_PaperInDevice::PaperTypeText(const TrayPaperRecord& record, std::u16string& text) {
  if (!OptionText(m_paperType, record.paperType, true, text)) return false;
  RemoveParenthesizedPart(text, kPaperTypeBracketsString, *GetDataMgr());
  return true;
}

bool CMenuItems_PaperInDevice::PaperColorText(const TrayPaperRecord& record, std::u16string& text) {
  return OptionText(m_paperColor, record.paperColor, true, text);
}

bool CMenuItems_PaperInDevice::OptionText(const std::string& feature, const std::string& option, bool customName,
                                          std::u16string& text) {
  // When no user's name is found, the lookup goes on to the option's display name, so a "Custom"
  // option can still get a text.
  if (customName && option.starts_with("Custom") && GetCustomName(GetDataMgr(), option, text)) return true;
  if (option == "unknown" || !GetDataMgr()->GetOptionDisplayNameW(feature, option, text) || text == u"unknown")
    return false;
  return true;
}

bool CMenuItems_PaperInDevice::IsDefined(const TrayPaperRecord& record) const {
  return record.paperSize != kUndefined && record.paperColor != kUndefined && record.paperType != kUndefined;
}

void CMenuItems_PaperInDevice::Init() {
  std::vector<std::string> dimmedSizes;
  std::vector<std::string> dimmedTypes;
  std::vector<std::string> dimmedColors;
  CollectOptionsWithAction(m_paperSize, dimmedSizes, kCstDimout);
  CollectOptionsWithAction(m_paperType, dimmedTypes, kCstDimout);
  CollectOptionsWithAction(m_paperColor, dimmedColors, kCstDimout);
  for (const TrayPaperRecord& record : m_records) {
    UINT state = 0;
    if (ListContains(dimmedSizes, record.paperSize) || ListContains(dimmedTypes, record.paperType) ||
        ListContains(dimmedColors, record.paperColor))
      state |= MFS_GRAYED;
    // Grey and checked can go together: a dimmed paper that is in use shows both.
    if (SelectPaper(record)) state |= MFS_CHECKED;
    AddItem(kMenuItemMask, MFT_STRING, state, record.displayText);
  }
}

bool CMenuItems_PaperInDevice::SelectPaper(const TrayPaperRecord& record) {
  CDataMgr& data = *GetDataMgr();
  if (!IsFeatureValue(data, m_paperSize, record.paperSize) || !IsFeatureValue(data, m_paperType, record.paperType) ||
      !IsFeatureValue(data, m_paperColor, record.paperColor))
    return false;
  if (record.paperSize != kSpecifySize) return true;
  int width = 0;
  int length = 0;
  // The settings count in tenths of a millimetre, so 210000 is compared as 2100. The division
  // drops the remainder, and 210050 matches 2100 too.
  return data.GetCurrentOptionInt("CustomPageWidth", width) == S_OK && width == record.width / 100 &&
         data.GetCurrentOptionInt("CustomPageLength", length) == S_OK && length == record.length / 100;
}

bool CMenuItems_PaperInDevice::ChangeOption(const std::string& feature, const std::string& option) {
  return GetDataMgr()->ChangeOptionWithMessageCreator(feature, option, GetDataMgr()->GetCstHandler(), GetDlgHwnd());
}

bool CMenuItems_PaperInDevice::ApplyCustomSize(const TrayPaperRecord& record) {
  if (record.paperSize == kSpecifySize) {
    // Both measures are set before the size option changes, so they are in place when
    // "SpecifySize" is applied.
    GetDataMgr()->SetCurrentOptionInt("CustomPageWidth", record.width / 100);
    GetDataMgr()->SetCurrentOptionInt("CustomPageLength", record.length / 100);
  }
  // The first refusal ends the chain: after a refused size, type and colour are not tried. Nothing
  // here takes back what was set before it.
  return ChangeOption(m_paperSize, record.paperSize) && ChangeOption(m_paperType, record.paperType) &&
         ChangeOption(m_paperColor, record.paperColor);
}

bool CMenuItems_PaperInDevice::OnCommand(UINT id) {
  if (!OwnsId(id)) return false;
  const auto index = static_cast<size_t>(id - GetFirstId());
  // The outcome is dropped: true tells the caller that the id belongs to this entry, even if the
  // paper was refused.
  if (index < m_records.size()) ApplyCustomSize(m_records[index]);
  return true;
}

}  // namespace Qvpf
