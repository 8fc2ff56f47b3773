// The header/footer dialog's item list and the header's font, style and
// colour.
#include "ui/controls/hf_controls.h"

#include <win/wingdiapi.h>

#include "framework/constraints/cst_message.h"
#include "ui/docevent/font_substitute.h"
#include "ui/docevent/header_footer.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"
#include "ui/host/system_ui_info.h"

namespace Qvpf {
namespace {

// The model strings that show the positions of an item.
struct HFPositionText {
  // Compared for an exact match with the item's stored "Position" value.
  const char* option;
  UINT text;
};
// A position missing from this table leaves the third column of the item's row empty.
constexpr HFPositionText kHFPositionTexts[] = {{"LeftTop", 20521},    {"Top", 20522},    {"RightTop", 20523},
                                               {"LeftBottom", 20524}, {"Bottom", 20525}, {"RightBottom", 20526}};

// Builds the keyword of one of an item's settings: item "Date" with part "ToPrint" would give
// "HFDateToPrint".
std::string ItemSetting(const std::string& item, const char* part) { return "HF" + item + part; }

// The model strings of the header's default face and of the face the
// bold and italic boxes show their captions in.
constexpr UINT kHFDefaultFontText = 20540;
constexpr UINT kHFCaptionFontText = 20555;

}  // namespace

std::unique_ptr<CCtrlBase> CListBox_HFPrintedItems::Make(const CCtrlArgs& args) {
  return std::make_unique<CListBox_HFPrintedItems>(args.info, args.dataMgr, args.dialog, args.name);
}

LRESULT CListBox_HFPrintedItems::OnCommand(CMsgInfo* message) {
  // A double click is handled here and does not reach CListBox::OnCommand; every other message
  // does.
  if (message != nullptr && message->GetMessage() == WM_COMMAND && HIWORD(message->GetWParam()) == LBN_DBLCLK)
    return OnItemActivate(message) ? 1 : 0;
  return CListBox::OnCommand(message);
}

bool CListBox_HFPrintedItems::OnItemActivate(CMsgInfo* message) {
  const CDspInfo* info = GetDspInfo();
  const auto position = static_cast<int>(SendMessageW(GetHwnd(), LB_GETCURSEL, 0, 0));
  // LB_GETCURSEL returns -1 when no row is selected. A sheet that is not editable blocks the
  // switch, while missing UI information does not.
  if (info == nullptr || position < 0 || (GetUIInfo() != nullptr && !GetUIInfo()->IsEditable())) return false;
  // A row number is not an option index, because rows count visible options only, so it is mapped
  // before the keyword is read.
  const std::string setting = ItemSetting(info->GetOptionKeyword(info->IndexFromVisiblePosition(position)), "ToPrint");
  // A temporary display info stands for the item's setting during this click. It is loaded with
  // option states and value before its state and next option are asked for.
  const std::unique_ptr<CDspInfo> toPrint = CreateDspInfo(GetDataMgr(), setting, nullptr);
  toPrint->Update(setting);
  toPrint->ReadOptionStates();
  toPrint->ReadValue();
  if (toPrint->GetState() == kDspStateDisabled) return false;
  std::u16string module;
  GetDataMgr()->GetDefaultResourceDllName("String", module);
  CCstMessageCreator creator(GetDataMgr(), module, GetDlgHwnd());
  // Select takes a visible position, whereas NextSelectableIndex yields an option index;
  // CountAvailable converts between them. A refused selection ends here without a refresh.
  if (!toPrint->Select(&creator, toPrint->CountAvailable(toPrint->NextSelectableIndex()))) return false;
  if (message != nullptr) message->PostRefreshOnce();
  // Rows read their texts from the settings while being drawn, so a repaint is enough to show the
  // new choice.
  InvalidateRect(GetHwnd(), nullptr, TRUE);
  return true;
}

void CListBox_HFPrintedItems::DrawItemText(DRAWITEMSTRUCT* item) {
  const CDspInfo* info = GetDspInfo();
  // For an empty list box Windows sends an itemID of -1 in an unsigned field; the cast makes it
  // negative again.
  if (item == nullptr || info == nullptr || static_cast<int>(item->itemID) < 0) return;
  CDataMgr& data = *GetDataMgr();
  const std::string option = info->GetOptionKeyword(info->IndexFromVisiblePosition(static_cast<int>(item->itemID)));
  std::u16string texts[3];
  data.GetOptionDisplayNameW(info->GetKeyword(), option, texts[0]);
  std::string printed;
  if (data.GetCurrentOptionA(ItemSetting(option, "ToPrint"), printed) == S_OK) {
    data.GetOptionDisplayNameW(ItemSetting(option, "ToPrint"), printed, texts[1]);
    std::string place;
    // The position is looked up only for an item that prints; with "Off" the third column stays
    // empty.
    if (printed != "Off" && data.GetCurrentOptionA(ItemSetting(option, "Position"), place) == S_OK)
      for (const HFPositionText& row : kHFPositionTexts)
        if (place == row.option && data.GetModelResourceString(row.text, texts[2])) texts[2] = NormalizeText(texts[2]);
  }
  const LONG width = item->rcItem.right;
  // The columns take a half, a sixth and a third of the row. For a width of 300 the edges are 1,
  // 151, 201 and 300, so the cells run 1-150, 151-200 and 201-300, each of the first two ending a
  // pixel before the next begins.
  const LONG edges[4] = {1, width / 2 + 1, width * 2 / 3 + 1, width};
  // The text is drawn over the existing row background instead of filling its own.
  SetBkMode(item->hDC, TRANSPARENT);
  for (int column = 0; column < 3; ++column) {
    RECT cell{edges[column], item->rcItem.top, column == 2 ? edges[3] : edges[column + 1] - 1, item->rcItem.bottom};
    DrawTextW(item->hDC, texts[column].c_str(), static_cast<int>(texts[column].size()), &cell,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  }
}

// ------------------------------------------------------------ the header's font

bool CDspInfo_HFFont::BuildOptionList(std::vector<DspOption>& options) {
  options.clear();
  const std::unique_ptr<CFontSubstitute> fonts = CreateFontSubstitute(GetDataMgr(), GetDataMgr()->GetPrinter());
  // Without a font source the list is empty, but building it still counts as successful.
  if (!fonts) return true;
  FontNames names;
  fonts->GetDeviceFonts(names);
  // The first device entry is the label of leaving a font alone.
  if (!names.empty()) names.erase(names.begin());
  FontNames trueType;
  fonts->GetTrueTypeFonts(trueType);
  // Inserted in front, so a face that exists as both TrueType and device font is found first as
  // TrueType.
  names.insert(names.begin(), trueType.begin(), trueType.end());
  // The options carry no keyword; ReadValue and Select work with the display name instead.
  for (std::u16string& name : names) options.push_back(DspOption{{}, std::move(name), kDspStateNormal});
  // Called for its side effect: an empty setting receives the default face. The returned name is
  // not needed here.
  CurrentFont();
  return true;
}

std::u16string CDspInfo_HFFont::CurrentFont() {
  std::u16string font;
  if (GetDataMgr()->GetCurrentOptionW(GetKeyword(), font) == S_OK && !font.empty()) return font;
  // Reading can therefore write: the default face is stored the first time the setting is found
  // empty or unreadable. If the model has no such string, nothing is stored.
  if (GetDataMgr()->GetModelResourceString(kHFDefaultFontText, font))
    GetDataMgr()->SetCurrentOptionW(GetKeyword(), font);
  return font;
}

bool CDspInfo_HFFont::ReadValue() {
  const std::u16string font = CurrentFont();
  // A stored face that is not in the list shows the first option, while the setting itself keeps
  // its value.
  int index = 0;
  for (int option = 0; option < GetOptionCount(); ++option)
    if (GetOptionDisplayName(option) == font) {
      index = option;
      break;
    }
  // True only when the selected row moved, not whenever a value was read.
  if (index == GetSelectedIndex()) return false;
  SetSelectedIndex(index);
  return true;
}

bool CDspInfo_HFFont::Select(CCstMessageCreator* /*creator*/, int position) {
  const int index = IndexFromVisiblePosition(position);
  // Choosing the selected row again, or a position past the end of the list, stores nothing and
  // reports no change.
  if (index == GetSelectedIndex() || index >= GetOptionCount()) return false;
  SetSelectedIndex(index);
  return GetDataMgr()->SetCurrentOptionW(GetKeyword(), GetOptionDisplayName(index)) == S_OK;
}

std::unique_ptr<CCtrlBase> CComboBox_HFFont::Make(const CCtrlArgs& args) {
  return std::make_unique<CComboBox_HFFont>(args.info, args.dataMgr, args.dialog, args.name);
}

bool CComboBox_HFFont::Init(CToolTip* toolTip) {
  // Supplies the factory for the display info, so the box works on CDspInfo_HFFont's list of
  // faces.
  return InitWith([this] { return std::make_unique<CDspInfo_HFFont>(GetDataMgr(), nullptr); }, toolTip);
}

std::u16string CComboBox_HFFont::GetToolTipText() {
  std::u16string font;
  const CDspInfo* info = GetDspInfo();
  // Reads the setting rather than the selected row, so a stored face missing from the list still
  // appears in the tip.
  if (info == nullptr || GetDataMgr()->GetCurrentOptionW(info->GetKeyword(), font) != S_OK) font.clear();
  return font;
}

// ------------------------------------------------- the bold and italic boxes

std::unique_ptr<CCtrlBase> CCheckBox_HFFontBoldItalic::Make(const CCtrlArgs& args) {
  return std::make_unique<CCheckBox_HFFontBoldItalic>(args.info, args.dataMgr, args.dialog, args.name);
}

CCheckBox_HFFontBoldItalic::~CCheckBox_HFFontBoldItalic() {
  // WM_SETFONT does not hand over ownership, so the control must delete the font it created.
  if (m_hCaptionFont != nullptr) DeleteObject(m_hCaptionFont);
}

void CCheckBox_HFFontBoldItalic::RefreshFromSetting(CMsgInfo* message) {
  // The font is made on the first refresh and reused afterwards; if creation failed, the next
  // refresh tries again.
  if (m_hCaptionFont == nullptr) {
    std::string keyword;
    if (!GetDataMgr()->GetFeature(GetName(), keyword)) keyword.clear();
    std::u16string face;
    if (!GetDataMgr()->GetModelResourceString(kHFCaptionFontText, face)) face.clear();
    HDC dc = GetDC(GetDlgHwnd());
    // Ten points in pixels: at 96 dots per inch, 96 * 10 / 72 rounds to 13. The negative sign asks
    // for character height rather than cell height.
    const int height = -MulDiv(GetDeviceCaps(dc, LOGPIXELSY), 10, 72);
    ReleaseDC(GetDlgHwnd(), dc);
    // Both boxes get the bold weight; only the one bound to "HFFontItalic" is also slanted.
    m_hCaptionFont = CreateFontW(height, 0, 0, 0, FW_BOLD, keyword == "HFFontItalic" ? TRUE : FALSE, FALSE, FALSE,
                                 ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    // FALSE asks for no immediate redraw; the Refresh below runs in either case.
    if (m_hCaptionFont != nullptr && GetHwnd() != nullptr)
      SendMessageW(GetHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(m_hCaptionFont), FALSE);
  }
  Refresh(message);
}

// ------------------------------------------------------- the header's colour

std::unique_ptr<CCtrlBase> CComboBox_HFFontColor::Make(const CCtrlArgs& args) {
  return std::make_unique<CComboBox_HFFontColor>(args.info, args.dataMgr, args.dialog, args.name);
}

void CComboBox_HFFontColor::DrawItemImage(DRAWITEMSTRUCT* item) {
  const CDspInfo* info = GetDspInfo();
  const COLORREF color = HfColorOfOption(info->GetOptionKeyword(OptionOfPosition(static_cast<int>(item->itemID))));
  TEXTMETRICW metrics{};
  GetTextMetricsW(item->hDC, &metrics);
  // The swatch is a square as high as the text and centred in the row: with a row of 20 and text
  // of 16 it starts 2 pixels down.
  const int side = metrics.tmHeight;
  const int left = item->rcItem.left;
  const int top = (item->rcItem.bottom - item->rcItem.top - side) / 2 + item->rcItem.top;
  HBRUSH brush = CreateSolidBrush(color);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldBrush = SelectObject(item->hDC, brush);
  HGDIOBJ oldPen = SelectObject(item->hDC, pen);
  Rectangle(item->hDC, left, top, left + side, top + side);
  // The previous pen and brush go back first, because a GDI object must not be deleted while it is
  // selected into a device context.
  SelectObject(item->hDC, oldPen);
  SelectObject(item->hDC, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

}  // namespace Qvpf
