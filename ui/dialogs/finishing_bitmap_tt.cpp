// The tool tips over the finishing illustration's icons, listing the
// settings each icon stands for.
#include "ui/dialogs/finishing_bitmap_tt.h"

#include <algorithm>
#include <vector>

#include "framework/base/text_cleanup.h"
#include "ui/dialogs/finishing_bitmap.h"
#include "ui/host/data_mgr.h"
#include "ui/host/page_predicates.h"
#include "ui/host/tool_tip.h"

namespace Qvpf {
namespace {

// Builds six short texts from the current settings and lays them as tool tips over the icon cells.
// RegisterTools has to run first, because it creates the text regions that the other steps fill.
// UpdateTools then has BuildTexts run one builder per cell and moves the tools. A builder gathers
// lines through StartLine and the append helpers; its `produced` flag tells whether the cell has
// text, its result whether the settings could be read.
constexpr UINT kTipNameSeparator = 26300;
constexpr UINT kTipLineSeparator = 26301;
constexpr UINT kTipOnText = 26302;
constexpr UINT kTipHeaderFooterName = 20510;
// The icon cells: 32 pixels square, two columns of four.
constexpr int kTipCell = 32;

}  // namespace

CFinishingBitmapTT::CFinishingBitmapTT(CToolTip* toolTip, CDataMgr* dataMgr, CFinishingBitmap* owner)
    : m_toolTip(toolTip), m_dataMgr(dataMgr), m_owner(owner) {}

CFinishingBitmapTT::~CFinishingBitmapTT() = default;

const FinishingTipRegion* CFinishingBitmapTT::GetRegion(int index) const {
  if (!m_regions || index < 0 || index >= kFinishingToolCount) return nullptr;
  return &(*m_regions)[index];
}

bool CFinishingBitmapTT::RegisterTools() {
  // The array is created once and kept on a repeated call, so the text addresses handed to the
  // tool tip stay the same.
  if (!m_regions) m_regions = std::make_unique<std::array<FinishingTipRegion, kFinishingToolCount>>();
  for (int i = 0; i < kFinishingToolCount; ++i)
    m_toolTip->AddToolRect(kFinishingFirstToolId + i, RECT{}, reinterpret_cast<LPWSTR>((*m_regions)[i].text));
  return true;
}

bool CFinishingBitmapTT::UpdateTools(HWND dialog, int itemId) {
  // BuildTexts is tested last and before any tool is touched, so a failure leaves the rectangles
  // as they were.
  if (dialog == nullptr || !m_regions || !BuildTexts()) return false;
  RECT item{};
  GetWindowRect(GetDlgItem(dialog, itemId), &item);
  POINT corner{item.left, item.top};
  ScreenToClient(dialog, &corner);
  for (int i = 0; i < kFinishingToolCount; ++i) {
    FinishingTipRegion& region = (*m_regions)[i];
    RECT cell{};
    if (region.hasText != 0) {
      // Cells run down the first column, then down the second. Cell 5 gives 5 / 4 = 1 and 5 % 4 =
      // 1, so it starts 36 pixels right of the corner and 32 below it. These offsets match the
      // icon places in FillIcons and must change with them.
      cell.left = corner.x + 34 * (i / 4) + 2;
      cell.top = corner.y + kTipCell * (i % 4);
      cell.right = cell.left + kTipCell;
      cell.bottom = cell.top + kTipCell;
    }
    m_toolTip->SetToolRect(kFinishingFirstToolId + i, cell);
    m_toolTip->UpdateToolTextById(kFinishingFirstToolId + i, reinterpret_cast<LPWSTR>(region.text));
  }
  return true;
}

bool CFinishingBitmapTT::BuildTexts() {
  // The order ties builder to cell: entry i fills region i and so tool kFinishingFirstToolId + i.
  static constexpr RegionBuilder kBuilders[kFinishingToolCount] = {
      &CFinishingBitmapTT::BuildOrientation, &CFinishingBitmapTT::BuildCollate,   &CFinishingBitmapTT::BuildInserts,
      &CFinishingBitmapTT::BuildOverlays,    &CFinishingBitmapTT::BuildFinishing, &CFinishingBitmapTT::BuildFolding};
  if (!m_regions) return false;
  for (int i = 0; i < kFinishingToolCount; ++i) {
    FinishingTipRegion& region = (*m_regions)[i];
    // Clearing the whole region drops the text of an earlier call and leaves zeros behind the new
    // one, which end the string.
    region = FinishingTipRegion{};
    std::u16string text;
    bool produced = false;
    if (!(this->*kBuilders[i])(text, produced)) return false;
    if (!produced) continue;
    // The copy has no bound of its own. It relies on the builders adding text only through
    // AppendBounded, which stops at 255 characters and leaves room for the terminator.
    std::copy(text.begin(), text.end(), region.text);
    region.hasText = 1;
  }
  return true;
}

void CFinishingBitmapTT::AppendTipText(const std::u16string& piece, std::u16string& text) {
  AppendBounded(StripAccessKeys(m_owner->NormalizeText(piece)), text);
}

// What is left of a region's room is cut off: the text stays whole up to
// there.
void CFinishingBitmapTT::AppendBounded(const std::u16string& piece, std::u16string& text) {
  // The inner minimum keeps the unsigned subtraction from wrapping. With 250 characters in the
  // text the room is 255 - 250 = 5, so a piece of 12 gives its first 5.
  const size_t room = kFinishingTipLength - 1 - std::min(text.size(), kFinishingTipLength - 1);
  text.append(piece, 0, std::min(room, piece.size()));
}

bool CFinishingBitmapTT::AppendResourceString(UINT id, std::u16string& text) {
  std::u16string piece;
  if (!m_dataMgr->GetModelResourceString(id, piece)) return false;
  AppendBounded(piece, text);
  return true;
}

bool CFinishingBitmapTT::AppendSettingLine(const std::string& feature, const std::string& option,
                                           std::u16string& text) {
  std::u16string name, value;
  if (!m_dataMgr->GetFeatureDisplayNameW(feature, name)) return false;
  AppendTipText(name, text);
  // A missing separator is tolerated and just joins name and value; a missing display name fails
  // the line.
  AppendResourceString(kTipNameSeparator, text);
  if (!m_dataMgr->GetOptionDisplayNameW(feature, option, value)) return false;
  AppendTipText(value, text);
  return true;
}

void CFinishingBitmapTT::StartLine(std::u16string& text, bool& produced) {
  if (produced) AppendResourceString(kTipLineSeparator, text);
  produced = true;
}

bool CFinishingBitmapTT::AddLine(const std::string& feature, std::u16string& text, bool& produced) {
  std::string option;
  if (m_dataMgr->GetCurrentOptionA(feature, option) != S_OK) return false;
  StartLine(text, produced);
  return AppendSettingLine(feature, option, text);
}

bool CFinishingBitmapTT::Is(const char* feature, const char* option) {
  return IsFeatureValue(*m_dataMgr, feature, option);
}

bool CFinishingBitmapTT::IsSetOtherThan(const char* feature, const char* option) {
  std::string current;
  // An unreadable setting answers false, so the builders skip its line instead of failing.
  return m_dataMgr->GetCurrentOptionA(feature, current) == S_OK && current != option;
}

bool CFinishingBitmapTT::BuildOrientation(std::u16string& text, bool& produced) {
  // The orientation line is required: if it cannot be read, BuildTexts fails for all six cells.
  if (!AddLine("Orientation", text, produced)) return false;
  return !IsSetOtherThan("ImageRotation", "Off") || AddLine("ImageRotation", text, produced);
}

bool CFinishingBitmapTT::BuildCollate(std::u16string& text, bool& produced) {
  return AddLine("Collate", text, produced);
}

bool CFinishingBitmapTT::BuildInserts(std::u16string& text, bool& produced) {
  for (const char* feature : {"OHPInsertEnabled", "AddFrontCover", "AddBackCover", "InsertSeparators"})
    if (Is(feature, "On") && !AddLine(feature, text, produced)) return false;
  return !Is("BannerSheet", "StartPage") || AddLine("BannerSheet", text, produced);
}

bool CFinishingBitmapTT::BuildOverlays(std::u16string& text, bool& produced) {
  std::u16string watermark;
  if (m_dataMgr->GetCurrentOptionW("wmName", watermark) == S_OK && !watermark.empty()) {
    std::u16string name;
    if (!m_dataMgr->GetFeatureDisplayNameW("Watermark", name)) return false;
    StartLine(text, produced);
    AppendTipText(name, text);
    AppendResourceString(kTipNameSeparator, text);
    AppendTipText(watermark, text);
  }
  std::vector<std::string> items;
  m_dataMgr->GetOptionKeywords("HFPrintedItems", items);
  for (const std::string& item : items) {
    // The keyword becomes part of a setting name, HF + item + ToPrint. The first one that is On
    // adds the header and footer line, and the break keeps further ones from repeating it.
    if (!Is(("HF" + item + "ToPrint").c_str(), "On")) continue;
    std::u16string name;
    if (!m_dataMgr->GetModelResourceString(kTipHeaderFooterName, name)) {
      produced = false;
      return false;
    }
    StartLine(text, produced);
    AppendTipText(name, text);
    AppendResourceString(kTipNameSeparator, text);
    AppendResourceString(kTipOnText, text);
    break;
  }
  return !Is("FormOverlay", "On") || AddLine("FormOverlay", text, produced);
}

bool CFinishingBitmapTT::BuildFinishing(std::u16string& text, bool& produced) {
  if (IsSetOtherThan("StapleInMenu", "Off") && !AddLine("StapleInMenu", text, produced)) return false;
  if (IsSetOtherThan("PunchHoleInMenu", "None") && !AddLine("PunchHoleInMenu", text, produced)) return false;
  // The tip shows only together with mixed-size printing.
  if (!Is("EnableMixSizePrint", "True")) {
    // Clearing the flag makes BuildTexts drop the staple and punch lines already gathered in the
    // text.
    produced = false;
    return true;
  }
  std::u16string name;
  if (!m_dataMgr->GetFeatureDisplayNameW("EnableMixSizePrint", name)) return false;
  StartLine(text, produced);
  AppendTipText(name, text);
  AppendResourceString(kTipNameSeparator, text);
  return AppendResourceString(kTipOnText, text);
}

bool CFinishingBitmapTT::BuildFolding(std::u16string& text, bool& produced) {
  // The half-sheet Z-fold is looked at only when FoldingType is Off or unreadable, so this cell
  // has at most one line.
  if (IsSetOtherThan("FoldingType", "Off")) return AddLine("FoldingType", text, produced);
  return !Is("ZFoldHalfSheet", "On") || AddLine("ZFoldHalfSheet", text, produced);
}

}  // namespace Qvpf
