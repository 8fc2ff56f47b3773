// The tray list with the paper each input bin holds, from the tray settings
// the device reports.
#include "ui/controls/input_bin_combo.h"

#include <algorithm>
#include <cmath>

#include <win/windows.h>

#include "framework/constraints/cst_infos.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/constraints/option_rules.h"
#include "ui/dialogs/paper_labels.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {
namespace {

// Shows the paper size, type and colour of the input bins as columns in the drop-down rows and as
// a padded line in the tool tip. RebuildValidTrays stores the trays that are not hidden in the
// "ValidTray" setting; a tray's place in that list leads to the number that completes setting
// names such as "PaperSize_Tray". Update has BuildTrayInfoList collect the texts in m_trayInfo and
// measure the column widths. Drawing, the dropped width and the tool tip use those results, so
// their columns stay empty until an Update with the right flags has run.
constexpr char kValidTray[] = "ValidTray";
constexpr char kTrayOrderMacro[] = "@CM_InputBin_ADCSequence";
// Ends a keyword instead of separating two, so the last tray carries one as well.
constexpr char kTrayEnd = '#';
constexpr char kBypass[] = "Bypass";
constexpr int kMaxTipWidth = 0x7FFFFFFF;
constexpr UINT kFeedShortEdgeIcon = 22720;
constexpr UINT kFeedLongEdgeIcon = 22721;
// Dialog-unit places of the columns without the extension.
constexpr int kSizeColumnUnits = 71;
constexpr int kTypeColumnUnits = 123;
constexpr int kColorColumnUnits = 164;
constexpr int kColumnPaddingUnits = 8;
constexpr UINT kColumnFormat = DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS;

// These options leave the choice of tray open, so they take no tray number in TrayNumberOfOption.
bool IsAutoBin(const std::string& option) { return option == "Auto" || option == "Auto_Type_Color"; }

void DrawColumn(HDC dc, const std::u16string& text, int left, int right, const RECT& row) {
  // Drawing nothing for a column without width matters when a row is narrower than its columns;
  // text that is merely too long ends in an ellipsis.
  if (text.empty() || right <= left) return;
  RECT place{left, row.top, right, row.bottom};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place, kColumnFormat);
}

}  // namespace

CComboBox_InputBinAndPaperInfo::CComboBox_InputBinAndPaperInfo(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog,
                                                               std::string name, BYTE autoInfo)
    : CComboBox(info, dataMgr, dialog, std::move(name)), m_autoInfo(autoInfo) {}

std::unique_ptr<CCtrlBase> CComboBox_InputBinAndPaperInfo::Make(const CCtrlArgs& args) {
  return std::make_unique<CComboBox_InputBinAndPaperInfo>(args.info, args.dataMgr, args.dialog, args.name,
                                                          args.autoDetail);
}

bool CComboBox_InputBinAndPaperInfo::Init(CToolTip* /*toolTip*/) {
  if (HasDspInfo()) return true;
  // The base gets this control's own tool tip in place of the caller's, because the text shown is
  // the box's padded line.
  const bool available = CComboBox::Init(&m_toolTip);
  RebuildValidTrays();
  return available;
}

void CComboBox_InputBinAndPaperInfo::SetToolTip(CToolTip* toolTip) {
  // The control's own tip window is created here, before the base receives it; another tip is
  // passed on unchanged.
  if (toolTip == &m_toolTip && GetHwnd() != nullptr) m_toolTip.Create(GetHwnd(), kMaxTipWidth);
  CComboBox::SetToolTip(toolTip);
}

void CComboBox_InputBinAndPaperInfo::RebuildValidTrays() {
  CDataMgr& data = *GetDataMgr();
  std::vector<std::string> trays;
  // The macro's result sets the order of the trays, and with it their numbers.
  data.EvaluateMacro(kTrayOrderMacro, "InputBin", trays);
  CCstOptionsInfo constrained;
  // Just the options at the hide level are removed; other constraint levels keep their place. With
  // trays A, B and C and B hidden, the setting becomes "A#C#".
  if (data.CollectConstrainedOptionsFor("InputBin", constrained))
    for (const CstOptionLevel& entry : constrained.GetEntries())
      if (entry.level == kCstHide) std::erase(trays, entry.option);
  std::string value;
  for (const std::string& tray : trays) value += tray + kTrayEnd;
  data.SetCurrentOptionA(kValidTray, value);
  // What the setting holds is read back: a last keyword without its "#" is
  // no tray.
  m_validTrays.clear();
  if (data.GetCurrentOptionA(kValidTray, value) == S_OK) m_validTrays = SplitValidTrays(value);
}

LRESULT CComboBox_InputBinAndPaperInfo::Refresh(CMsgInfo* message) {
  const LRESULT result = CComboBox::Refresh(message);
  // The columns show settings other than the box's own selection, so the whole box is repainted at
  // once even if the selection stayed the same.
  InvalidateRect(GetHwnd(), nullptr, TRUE);
  UpdateWindow(GetHwnd());
  return result;
}

int TrayNumberOfOption(const CDspInfo& bins, const std::vector<std::string>& validTrays, int index) {
  // The bypass holds the number after the trays shown before it; without
  // one every tray moves up by one.
  int bypass = -1;
  int trays = 0;
  for (int i = 0; i < bins.GetOptionCount(); ++i) {
    // Hidden options are left out of the count, as RebuildValidTrays leaves them out of the list.
    if (bins.GetOptionState(i) == kDspStateHidden) continue;
    const std::string& option = bins.GetOptionKeyword(i);
    if (option == kBypass) {
      bypass = trays + 1;
      break;
    }
    if (!IsAutoBin(option)) ++trays;
  }
  const auto found = std::find(validTrays.begin(), validTrays.end(), bins.GetOptionKeyword(index));
  // Options outside the list, such as the automatic ones, have no tray number.
  if (found == validTrays.end()) return -1;
  const int position = static_cast<int>(found - validTrays.begin()) + 1;
  // With the bins Auto, A, Bypass, B, C and the trays A, B, C, one tray stands before the bypass,
  // so it holds number 2. A stays 1, while B moves from 2 to 3 and C from 3 to 4.
  return position >= bypass ? position + 1 : position;
}

// Works on its own copy, cutting off one keyword after another. "A#B" gives just A, because text
// after the last mark is dropped; two marks in a row give an empty keyword.
std::vector<std::string> SplitValidTrays(std::string value) {
  std::vector<std::string> trays;
  for (size_t end = value.find(kTrayEnd); end != std::string::npos; end = value.find(kTrayEnd)) {
    trays.push_back(value.substr(0, end));
    value.erase(0, end + 1);
  }
  return trays;
}

int CComboBox_InputBinAndPaperInfo::TrayIndexOfListPosition(int position) const {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return -1;
  // Three steps lead from a row to the number in the setting names: list position to option,
  // option to tray number, tray number to mapped index.
  const int tray = TrayNumberOfOption(*info, m_validTrays, OptionOfPosition(position));
  // The test comes before the cast, as -1 would turn into a huge unsigned number.
  return tray < 0 ? -1 : MapTrayIndex(*GetDataMgr(), static_cast<unsigned>(tray));
}

const CTrayInfo* CComboBox_InputBinAndPaperInfo::FindTrayInfo(const std::string& option) const {
  const auto found = m_trayInfo.find(option);
  // Null means that BuildTrayInfoList has made no entry for the option; callers have to check for
  // it.
  return found == m_trayInfo.end() ? nullptr : found->second.get();
}

bool CComboBox_InputBinAndPaperInfo::IsOhpType(const std::string& value) {
  // The OHP wording applies to "MRQ" alone; with another "PDLKind" the value takes the usual label
  // path.
  return value == "OHP" && IsFeatureValue(*GetDataMgr(), "PDLKind", "MRQ");
}

std::u16string CComboBox_InputBinAndPaperInfo::CurrentOptionName(const std::string& keyword) {
  std::string option;
  std::u16string name;
  // If the setting cannot be read the name stays empty, and so does its column.
  if (GetDataMgr()->GetCurrentOptionA(keyword, option) == S_OK)
    GetDataMgr()->GetOptionDisplayNameW(keyword, option, name);
  return name;
}

std::u16string CComboBox_InputBinAndPaperInfo::PaperTypeName(const std::string& keyword) {
  std::u16string name;
  if (!IsOhpType(ReadOptionText(*GetDataMgr(), keyword))) return CurrentOptionName(keyword);
  GetDataMgr()->GetFeatureDisplayNameW("OHPPaperTypeDisplayName", name);
  return name;
}

std::u16string CComboBox_InputBinAndPaperInfo::TraySizeText(const std::string& tray) {
  std::u16string size;
  std::u16string direction;
  // Without a size the column stays blank, even if a feed direction is known.
  if (!FormatPaperSizeLabel("PaperSize_Tray" + tray, size, *GetDataMgr()) || size.empty()) return {};
  // The direction is an addition: if it cannot be formatted, the size stands alone.
  if (FormatFeedDirectionLabel("PaperDirection_Tray" + tray, direction, *GetDataMgr())) size += u" " + direction;
  return size;
}

std::u16string CComboBox_InputBinAndPaperInfo::TrayTypeText(const std::string& tray) {
  const std::string keyword = "PaperType_Tray" + tray;
  std::u16string text;
  if (IsOhpType(ReadOptionText(*GetDataMgr(), keyword)))
    GetDataMgr()->GetFeatureDisplayNameW("OHPPaperTypeDisplayName", text);
  else
    FormatPaperTypeLabel(keyword, text, *GetDataMgr());
  return text;
}

std::u16string CComboBox_InputBinAndPaperInfo::CurrentPaperTypeText() {
  const std::string type = ReadOptionText(*GetDataMgr(), "PaperType");
  std::u16string text;
  // An empty or "None" type gives no text, so the Auto row's type column stays blank.
  if (type.empty() || type == "None") return text;
  if (IsOhpType(type))
    GetDataMgr()->GetFeatureDisplayNameW("OHPPaperTypeDisplayName", text);
  else
    FormatPaperTypeLabel("PaperType", text, *GetDataMgr());
  return text;
}

std::u16string CComboBox_InputBinAndPaperInfo::BypassPaperTypeText() {
  CDataMgr& data = *GetDataMgr();
  std::string pdl;
  if (data.GetCurrentOptionA("PDLKind", pdl) != S_OK) return {};
  std::string keyword = "BypassPaperType";
  // This one control, under PostScript, reads another setting: "PaperType" while the bypass is the
  // chosen bin and "OHPPaperType" otherwise.
  if (GetName() == "CMB_D009_OHPPaperTray" && pdl == "PS") {
    std::string bin;
    if (data.GetCurrentOptionA("InputBin", bin) != S_OK) return {};
    keyword = bin == kBypass ? "PaperType" : "OHPPaperType";
  }
  std::u16string text = PaperTypeName(keyword);
  // Brackets are removed after the name is complete, so this covers both the OHP wording and an
  // ordinary option name.
  RemoveParenthesizedPart(text, kPaperTypeBracketsString, data);
  return text;
}

void CComboBox_InputBinAndPaperInfo::FillTrayTexts(const std::string& option, int position, CTrayInfo& tray) {
  if (option == "Auto") {
    // The record arrives empty, so returning early leaves the columns blank.
    if (!m_autoInfo) return;
    tray.paperType = CurrentPaperTypeText();
    tray.paperColor = CurrentOptionName("PaperColor");
    return;
  }
  if (option == kBypass) {
    // The bypass gets a type but no size or colour, which is why DrawItemText lets that text run
    // to the end of the row.
    tray.paperType = BypassPaperTypeText();
    return;
  }
  if (option == "Interposer") return;
  // The mapped index, not the row number, completes the setting names, so an index of 2 reads
  // "PaperSize_Tray2".
  const std::string number = std::to_string(TrayIndexOfListPosition(position));
  tray.paperSize = TraySizeText(number);
  tray.paperType = TrayTypeText(number);
  FormatPaperColorLabel("PaperColor_Tray" + number, tray.paperColor, *GetDataMgr());
}

void CComboBox_InputBinAndPaperInfo::BuildTrayInfoList() {
  const CDspInfo* info = GetDspInfo();
  int names = 0, sizes = 0, types = 0, colors = 0;
  int position = 0;
  for (int index = 0; index < info->GetOptionCount(); ++index) {
    // A hidden option has no row, so it must not advance the position either.
    if (info->GetOptionState(index) == kDspStateHidden) continue;
    const std::string& option = info->GetOptionKeyword(index);
    names = std::max(names, MeasureTextWidth(NormalizeText(info->GetOptionDisplayName(index))));
    // Advanced before the skip below, so that a tray without a number still uses up its row and
    // later rows keep their right positions.
    const int at = position++;
    const bool special = IsAutoBin(option) || option == kBypass || option == "Interposer";
    // Such a tray gets no texts, but its name has already been counted for the name column, since
    // the row is still shown.
    if (!special && TrayIndexOfListPosition(at) < 0) continue;
    CTrayInfo texts;
    FillTrayTexts(option, at, texts);
    // An existing record is overwritten in place, so a pointer from FindTrayInfo stays valid
    // across a rebuild.
    std::unique_ptr<CTrayInfo>& tray = m_trayInfo[option];
    if (!tray) tray = std::make_unique<CTrayInfo>();
    *tray = texts;
    sizes = std::max(sizes, MeasureTextWidth(tray->paperSize));
    types = std::max(types, MeasureTextWidth(tray->paperType));
    colors = std::max(colors, MeasureTextWidth(tray->paperColor));
  }
  const int padding = DialogUnitsX(kColumnPaddingUnits);
  m_nameWidth = names + padding;
  m_sizeWidth = sizes + padding;
  m_typeWidth = types + padding;
  m_colorWidth = colors + padding;
  HDC dc = GetDC(GetHwnd());
  // Has to match the extension layout in Edges. With a 16-pixel icon, 14 for the direction icon
  // and widths of 60, 50, 70 and 40, the total is 254; the size column then starts at 94, type at
  // 144 and colour at 214, ending at 254.
  m_totalWidth =
      GetSystemMetrics(SM_CXSMICON) + m_nameWidth + m_sizeWidth + m_typeWidth + m_colorWidth + IconColumnWidth(dc) + 4;
  ReleaseDC(GetHwnd(), dc);
}

void CComboBox_InputBinAndPaperInfo::Update(BYTE flags, bool valueChanged) {
  // BuildTrayInfoList uses the display info without a check, so the null test belongs here. It
  // runs before the base, so that measuring or drawing there finds the new texts and widths.
  if (GetDspInfo() != nullptr && (flags & (kUpdateKeyword | kUpdateOptionStates)) != 0) BuildTrayInfoList();
  CComboBox::Update(flags, valueChanged);
}

void CComboBox_InputBinAndPaperInfo::SetDroppedWidth(int /*widest*/) {
  // The whole row, less the state icon's place the base adds for it.
  const bool ownerDrawn = (GetWindowLongPtrW(GetHwnd(), GWL_STYLE) & CBS_OWNERDRAWFIXED) != 0;
  // With a total of 254 and a 16-pixel icon, an owner-drawn box passes 234 and another box passes
  // 254.
  CComboBox::SetDroppedWidth(m_totalWidth - (ownerDrawn ? GetSystemMetrics(SM_CXSMICON) + 4 : 0));
}

int CComboBox_InputBinAndPaperInfo::DialogUnitsX(int units) const {
  RECT rect{0, 0, units, 0};
  // The dialog's font decides the result, so the same units give different pixels in different
  // dialogs.
  MapDialogRect(GetDlgHwnd(), &rect);
  return rect.right;
}

int CComboBox_InputBinAndPaperInfo::IconColumnWidth(HDC dc) const {
  // 14 pixels at 96 dpi and 21 at 144; without a DC the 96 dpi width is used.
  return dc == nullptr ? 14 : 14 * GetDeviceCaps(dc, LOGPIXELSX) / 96;
}

CComboBox_InputBinAndPaperInfo::ColumnEdges CComboBox_InputBinAndPaperInfo::Edges(const DRAWITEMSTRUCT& item) {
  ColumnEdges edges{};
  // With the extension the columns follow the measured widths, so they change with each
  // BuildTrayInfoList; otherwise they stand at fixed dialog units. Left edges count from the start
  // of the row, and DrawItemText adds the row's own left.
  if (IsSettingOn("pfsst_UseComboBoxExtension")) {
    edges.sizeLeft = GetSystemMetrics(SM_CXSMICON) + m_nameWidth + IconColumnWidth(item.hDC) + 4;
    edges.sizeRight = edges.sizeLeft + m_sizeWidth;
    edges.typeLeft = edges.sizeRight;
    edges.typeRight = edges.typeLeft + m_typeWidth;
    edges.colorLeft = edges.typeRight;
    edges.colorRight = m_totalWidth;
    return edges;
  }
  edges.sizeLeft = DialogUnitsX(kSizeColumnUnits) + IconColumnWidth(item.hDC);
  edges.sizeRight = DialogUnitsX(kTypeColumnUnits);
  edges.typeLeft = edges.sizeRight;
  edges.typeRight = DialogUnitsX(kColorColumnUnits);
  edges.colorLeft = edges.typeRight;
  edges.colorRight = item.rcItem.right;
  return edges;
}

void CComboBox_InputBinAndPaperInfo::DrawItemImage(DRAWITEMSTRUCT* item) {
  CComboBox::DrawItemImage(item);
  const int tray = TrayIndexOfListPosition(static_cast<int>(item->itemID));
  // Rows without a tray number have no feed direction to show.
  if (tray < 0) return;
  const std::string direction = ReadOptionText(*GetDataMgr(), "PaperDirection_Tray" + std::to_string(tray));
  const bool frontBack = IsFeatureValue(*GetDataMgr(), "pfsst_FeedDirection", "FB");
  UINT id = 0;
  // The "FB" feed direction swaps the two icons, so "SEF" then shows the long-edge one. Another
  // direction leaves the id at 0.
  if (direction == "SEF") id = frontBack ? kFeedLongEdgeIcon : kFeedShortEdgeIcon;
  if (direction == "LEF") id = frontBack ? kFeedShortEdgeIcon : kFeedLongEdgeIcon;
  HICON icon = LoadLayoutIcon(id);
  if (icon == nullptr) return;
  // The icon fills the gap that Edges leaves in front of the size text: that text starts
  // IconColumnWidth further right in both layouts.
  const int x = IsSettingOn("pfsst_UseComboBoxExtension") ? GetSystemMetrics(SM_CXSMICON) + m_nameWidth + 4
                                                          : DialogUnitsX(kSizeColumnUnits);
  // The icon's own small size, not the large one DrawIcon stretches to.
  DrawIconEx(item->hDC, item->rcItem.left + x, item->rcItem.top, icon, GetSystemMetrics(SM_CXSMICON),
             GetSystemMetrics(SM_CYSMICON), 0, nullptr, DI_NORMAL);
  DestroyIcon(icon);
}

void CComboBox_InputBinAndPaperInfo::DrawItemText(DRAWITEMSTRUCT* item) {
  CComboBox::DrawItemText(item);
  const CDspInfo* info = GetDspInfo();
  const std::string& option = info->GetOptionKeyword(OptionOfPosition(static_cast<int>(item->itemID)));
  const CTrayInfo* tray = FindTrayInfo(option);
  // With no record, the row keeps the name drawn by the base and gets no columns.
  if (tray == nullptr) return;
  const ColumnEdges edges = Edges(*item);
  // The old background mode is put back at the end, because the DC belongs to the caller.
  const int mode = SetBkMode(item->hDC, TRANSPARENT);
  const RECT& row = item->rcItem;
  const int left = row.left;
  if (option == "Auto") {
    if (m_autoInfo) {
      DrawColumn(item->hDC, tray->paperType, left + edges.typeLeft, left + edges.typeRight, row);
      DrawColumn(item->hDC, tray->paperColor, left + edges.colorLeft, left + edges.colorRight, row);
    }
  } else if (option == kBypass) {
    DrawColumn(item->hDC, tray->paperType, left + edges.typeLeft, row.right, row);
  } else if (TrayIndexOfListPosition(static_cast<int>(item->itemID)) >= 0) {
    const bool extension = IsSettingOn("pfsst_UseComboBoxExtension");
    // In the fixed layout a type without a colour beside it may use the colour column's space too.
    // The extension needs no such room, as its columns are as wide as their longest text.
    const int typeRight = !extension && tray->paperColor.empty() ? row.right : left + edges.typeRight;
    DrawColumn(item->hDC, tray->paperSize, left + edges.sizeLeft, left + edges.sizeRight, row);
    DrawColumn(item->hDC, tray->paperType, left + edges.typeLeft, typeRight, row);
    DrawColumn(item->hDC, tray->paperColor, left + edges.colorLeft, left + edges.colorRight, row);
  }
  SetBkMode(item->hDC, mode);
}

std::u16string CComboBox_InputBinAndPaperInfo::GetToolTipText() {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return {};
  const int index = info->GetSelectedIndex();
  const CTrayInfo* tray = FindTrayInfo(info->GetOptionKeyword(index));
  // Stands in for a missing record, so the name is still padded and the line keeps its form.
  const CTrayInfo empty;
  if (tray == nullptr) tray = &empty;
  // At least 1, because the padding below divides by it.
  const int blank = std::max(MeasureTextWidth(u" "), 1);
  std::u16string text;
  const auto column = [&](const std::u16string& part, int width) {
    text += part;
    // Half a blank is added to round to the nearest count: a width of 50, a text of 31 and a blank
    // of 4 give (19 + 2) / 4 = 5.25, so 5 spaces and not 4.
    const double fill = (width - MeasureTextWidth(part) + blank * 0.5) / blank;
    // A text wider than its column would give a negative count, which becomes 0 before the cast to
    // an unsigned size.
    text.append(static_cast<size_t>(std::max(0, static_cast<int>(fill))), u' ');
  };
  // The name is normalized as it was for measuring; otherwise text and column width would not
  // agree.
  column(NormalizeText(info->GetOptionDisplayName(index)), m_nameWidth);
  column(tray->paperSize, m_sizeWidth);
  column(tray->paperType, m_typeWidth);
  column(tray->paperColor, m_colorWidth);
  return text;
}

}  // namespace Qvpf
