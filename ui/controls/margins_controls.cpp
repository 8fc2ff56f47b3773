// The margins dialog's entry list, paper choice and margin boxes.
#include "ui/controls/margins_controls.h"

#include <cstdlib>
#include <vector>

#include "framework/constraints/cst_message.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/model/paper_info.h"
#include "ui/controls/decimal_text.h"
#include "ui/controls/margins.h"
#include "ui/dialogs/paper_labels.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"
#include "ui/host/page_predicates.h"
#include "ui/host/tool_tip.h"

namespace Qvpf {
namespace {

// Drives the margins dialog from settings held in the data manager, where the entry chosen in
// MarginsEntryList decides which paper the boxes are measured against. The list paints each row
// from that entry's paper setting, and the paper box writes margin defaults before the base class
// handles the new selection. Each margin box adds its shown value to the stored value of the
// opposite side. Focus loss, spinning and validation all judge that sum through
// IsMarginSumTooLarge, and a static flag mutes the focus checks while the sum message raised by
// OnKillFocus is open.
constexpr char kOtherSizes[] = "MarginsEntry_OtherSize";
constexpr UINT kOtherSizesName = 35407;
// "MarginsEntry3": the entry part of its settings' keywords.
constexpr size_t kEntryPrefixLength = 13;

constexpr char kLeftBox[] = "SPN_D071_MarginsEntry_Left";
constexpr char kRightBox[] = "SPN_D071_MarginsEntry_Right";
constexpr char kTopBox[] = "SPN_D071_MarginsEntry_Top";
constexpr char kBottomBox[] = "SPN_D071_MarginsEntry_Bottom";

// On a page that is not Portrait the left box takes its own value from the bottom box's feature
// and its opposite from the top box's.
constexpr CSpinEditBox_PrintMargins::Sides kLeftSides{kLeftBox, kBottomBox, kRightBox, kTopBox,
                                                      &CPaperInfo::leftMargin};
// The left table with own and opposite swapped, so both boxes add up the same pair of sides in
// either orientation.
constexpr CSpinEditBox_PrintMargins::Sides kRightSides{kRightBox, kTopBox, kLeftBox, kBottomBox,
                                                       &CPaperInfo::rightMargin};
// The reference here is Landscape, so the first and third items, used on a landscape page, name
// the left and right boxes. GetPaperExtent then measures that pair against the paper's width.
constexpr CSpinEditBox_PrintMargins::Sides kTopSides{kLeftBox, kTopBox, kRightBox, kBottomBox, &CPaperInfo::topMargin};
constexpr CSpinEditBox_PrintMargins::Sides kBottomSides{kRightBox, kBottomBox, kLeftBox, kTopBox,
                                                        &CPaperInfo::bottomMargin};

std::u16string StringModuleOfData(CDataMgr& dataMgr) {
  std::u16string module;
  dataMgr.GetDefaultResourceDllName("String", module);
  return module;
}

// The paper's base name as the description gives it, else its option name.
std::u16string PaperDisplayName(CDataMgr& dataMgr, const std::string& paper) {
  std::u16string name;
  if (GetOptionAttributeText(dataMgr, "PaperSize", paper, "DisplayNameBase", name)) return name;
  dataMgr.GetOptionDisplayNameW("PaperSize", paper, name);
  return name;
}

}  // namespace

// ------------------------------------------------------ CListBox_MarginsEntry

std::unique_ptr<CCtrlBase> CListBox_MarginsEntry::Make(const CCtrlArgs& args) {
  return std::make_unique<CListBox_MarginsEntry>(args.info, args.dataMgr, args.dialog, args.name);
}

void CListBox_MarginsEntry::DrawItemText(DRAWITEMSTRUCT* item) {
  CDataMgr& dataMgr = *GetDataMgr();
  // The item number counts visible rows, so it is turned into an option index before the keyword
  // is looked up.
  const std::string& entry =
      GetDspInfo()->GetOptionKeyword(GetDspInfo()->IndexFromVisiblePosition(static_cast<int>(item->itemID)));
  std::u16string text;
  if (entry == kOtherSizes) {
    dataMgr.LoadResourceString(StringModuleOfData(dataMgr), kOtherSizesName, text);
  } else if (const std::string paper = ReadOptionText(dataMgr, entry + "_PaperSize");
             !paper.empty() && paper != kMarginsNotDefined) {
    text = PaperDisplayName(dataMgr, paper);
  } else {
    dataMgr.GetOptionDisplayNameW(kOtherSizes, kMarginsNotDefined, text);
  }
  // The DC is lent by the list for this one item, so the background mode changed here is put back
  // after the text is drawn.
  const int mode = SetBkMode(item->hDC, TRANSPARENT);
  RECT place = item->rcItem;
  // The left edge is replaced, not shifted: the text starts one pixel past the width of a small
  // icon.
  place.left = GetSystemMetrics(SM_CXSMICON) + 1;
  DrawTextW(item->hDC, text.c_str(), static_cast<int>(text.size()), &place, DT_SINGLELINE | DT_VCENTER);
  SetBkMode(item->hDC, mode);
}

LRESULT CListBox_MarginsEntry::Refresh(CMsgInfo* message) {
  const LRESULT result = CListBox::Refresh(message);
  // A row's text comes from the entry's paper setting, which can change while the list's own
  // option stays the same, so the whole window is repainted.
  if (GetHwnd() != nullptr) InvalidateRect(GetHwnd(), nullptr, TRUE);
  return result;
}

// ------------------------------------------------- CComboBox_MarginsPaperSize

std::unique_ptr<CCtrlBase> CComboBox_MarginsPaperSize::Make(const CCtrlArgs& args) {
  return std::make_unique<CComboBox_MarginsPaperSize>(args.info, args.dataMgr, args.dialog, args.name);
}

bool CComboBox_MarginsPaperSize::Init(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  if (!CComboBox::Init(toolTip)) return false;
  CDataMgr& dataMgr = *GetDataMgr();
  // The info gets only a raw pointer to the handler, so the handler is made first and this control
  // keeps it.
  m_pHandler = std::make_unique<CCstHandler_PrintMarginsPaperSize>(dataMgr.GetCstHandler(), &dataMgr);
  std::string keyword;
  if (!dataMgr.GetFeature(GetName(), keyword)) keyword.clear();
  SetDspInfo(CreateDspInfo(&dataMgr, keyword, m_pHandler.get()));
  return true;
}

// Compares the option the info still holds with the row just picked in the window. With no row
// picked, the current option stands in for the choice, which counts as no change. The margin
// defaults are written first, and the base class then handles the selection itself.
LRESULT CComboBox_MarginsPaperSize::OnSelChange(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 0;
  const std::string keyword = GetKeyword();
  const std::string current = info->GetOptionKeyword(info->GetSelectedIndex());
  const auto position = static_cast<int>(SendMessageW(GetHwnd(), CB_GETCURSEL, 0, 0));
  const std::string chosen = position >= 0 ? info->GetOptionKeyword(OptionOfPosition(position)) : current;
  CFinalSolutionsInfo solutions;
  // A new paper for an entry that had one: its margins go back to their
  // defaults; a first paper keeps them.
  if (current != kMarginsNotDefined && chosen != current &&
      m_pHandler->ResolveChange(0, 0, keyword, chosen, solutions)) {
    // For "MarginsEntry3_PaperSize" this leaves "MarginsEntry3", so solutions for other entries
    // are passed over, and so is the paper setting itself. The fixed length of 13 holds only while
    // entry numbers have one digit.
    const std::string entry = keyword.substr(0, kEntryPrefixLength);
    for (const CstFeatureOption& solution : solutions.GetSolutions())
      if (solution.feature != keyword && solution.feature.starts_with(entry))
        GetDataMgr()->SetCurrentOptionA(solution.feature, solution.option);
  }
  return CComboBox::OnSelChange(message);
}

// -------------------------------------------------- CSpinEditBox_PrintMargins

bool CSpinEditBox_PrintMargins::s_marginsMessage = false;

// The table of sides is copied, but the box names in it remain bare pointers, so they must be
// strings that live as long as the control, as the constants above do.
CSpinEditBox_PrintMargins::CSpinEditBox_PrintMargins(const CCtrlArgs& args, std::string reference, const Sides& sides)
    : CSpinEditBox_Decimal(args.info, args.dataMgr, args.dialog, args.name, args.decimalPlaces,
                           static_cast<int>(args.scale), args.unitFlag),
      m_referenceOrientation(std::move(reference)),
      m_sides(sides) {}

// A second call returns at once because the info already exists. An unavailable box has its state
// applied here before false is returned.
bool CSpinEditBox_PrintMargins::Init(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  SetDspInfo(CreateDspInfo_Margins(GetDataMgr()));
  if (toolTip != nullptr && GetHwnd() != nullptr) toolTip->AddTool(GetHwnd());
  if (IsAvailable()) return true;
  RefreshState();
  return false;
}

bool CSpinEditBox_PrintMargins::ResetDspInfo() {
  std::string feature;
  if (!GetDataMgr()->GetFeature(GetName(), feature)) feature.clear();
  return GetDspInfo()->Update(feature);
}

// Anything but the word "Off" counts as on, an empty text included.
bool CSpinEditBox_PrintMargins::AreMarginsOn() { return ReadOptionText(*GetDataMgr(), "SpecifyMargins") != "Off"; }

bool CSpinEditBox_PrintMargins::IsSameOrientation() {
  return ReadOptionText(*GetDataMgr(), "Orientation") == m_referenceOrientation;
}

// Switching the user's margins off overrides the info's own state. The buddy window gets the same
// state as the box, so the two cannot disagree.
void CSpinEditBox_PrintMargins::RefreshState() {
  const DWORD state = AreMarginsOn() ? GetDspState() : kDspStateDisabled;
  SetState(state, nullptr);
  if (HWND buddy = Buddy()) SetState(state, buddy);
}

// With the user's margins off the passed value is ignored: the box shows 0 for "None" and the
// printer's margin otherwise. Only the text changes, not the stored margin.
void CSpinEditBox_PrintMargins::ShowValue(int shown) {
  if (!AreMarginsOn()) shown = ReadOptionText(*GetDataMgr(), "Margins") == "None" ? 0 : GetDeviceMargin();
  SetText(FormatValue(shown));
}

std::unique_ptr<CPaperInfo> CSpinEditBox_PrintMargins::GetEntryPaperInfo() {
  CDataMgr& dataMgr = *GetDataMgr();
  const std::string entry = ReadOptionText(dataMgr, "MarginsEntryList");
  if (entry.empty() || entry == kOtherSizes) return nullptr;
  const std::string paper = ReadOptionText(dataMgr, entry + "_PaperSize");
  if (paper.empty() || paper == kMarginsNotDefined) return nullptr;
  return CPaperInfo::Create(dataMgr.GetDeviceModelMgr(), paper);
}

// Goes from the control's name to the feature it is bound to and reads the stored value, so text
// still being typed in another box is not seen. A failed lookup or read gives 0.
int CSpinEditBox_PrintMargins::ValueOf(const char* control) {
  std::string feature;
  int value = 0;
  if (!GetDataMgr()->GetFeature(control, feature) || GetDataMgr()->GetCurrentOptionInt(feature, value) != S_OK)
    return 0;
  return value;
}

int CSpinEditBox_PrintMargins::GetSideValue() {
  return ValueOf(IsSameOrientation() ? m_sides.ownSame : m_sides.ownTurned);
}

// Mixes two sources on purpose: this box counts with what it shows now, saved or not, and the
// opposite side with what is stored. A shown 120.0 mm and a stored 900 give 1200 + 900 = 2100.
int CSpinEditBox_PrintMargins::GetMarginSum() {
  return ToStored(GetDisplayValue()) + ValueOf(IsSameOrientation() ? m_sides.oppositeSame : m_sides.oppositeTurned);
}

// Without a paper for the chosen entry the side's stored value stands in for the printer's margin.
int CSpinEditBox_PrintMargins::GetDeviceMargin() {
  const std::unique_ptr<CPaperInfo> paper = GetEntryPaperInfo();
  const int value = paper ? MicrometresToTenths((*paper).*m_sides.deviceMargin) : GetSideValue();
  if (GetUnitsSetting(*GetDataMgr()) != kUnitsInches) return value;
  // Converts tenths of a millimetre to hundredths of an inch by way of thousandths, so the last
  // digit can be rounded: 42 gives 42000 / 254 = 165, then 170 / 10 = 17. The magnitude is used
  // and the sign put back afterwards, so that negative values round the same way.
  const int hundredths = (std::abs(value) * 1000 / 254 + 5) / 10;
  return value < 0 ? -hundredths : hundredths;
}

// Left and right on a Portrait page, and top and bottom on a Landscape one, are measured against
// the width; in the other orientation each box is measured against the length.
int CSpinEditBox_PrintMargins::GetPaperExtent(const std::string& paper) {
  const std::unique_ptr<CPaperInfo> info = CPaperInfo::Create(GetDataMgr()->GetDeviceModelMgr(), paper);
  if (!info) return 0;
  return MicrometresToTenths(IsSameOrientation() ? info->width : info->length);
}

// Entries without a paper have no size to compare with, so they are never refused. For the rest a
// sum equal to the extent is already too large: on 2100 tenths, 1000 + 1100 is refused and 1000 +
// 1099 passes.
bool CSpinEditBox_PrintMargins::IsMarginSumTooLarge() {
  CDataMgr& dataMgr = *GetDataMgr();
  const std::string entry = ReadOptionText(dataMgr, "MarginsEntryList");
  if (entry.empty() || entry == kOtherSizes) return false;
  const std::string paper = ReadOptionText(dataMgr, entry + "_PaperSize");
  if (paper.empty() || paper == kMarginsNotDefined) return false;
  return GetMarginSum() >= GetPaperExtent(paper);
}

void CSpinEditBox_PrintMargins::ShowInputWarning() {
  if (!m_warnSum) {
    CSpinEditBox_Decimal::ShowInputWarning();
    return;
  }
  CDataMgr& dataMgr = *GetDataMgr();
  CCstMessage_50(&dataMgr, StringModuleOfData(dataMgr), GetDlgHwnd()).Show();
}

// ShowInputWarning picks its message by this flag, which is up only during the warning call. Left
// set, it would make later input warnings show the sum message.
void CSpinEditBox_PrintMargins::WarnSumTooLarge() {
  m_warnSum = true;
  WarnWhileValidating();
  m_warnSum = false;
}

LRESULT CSpinEditBox_PrintMargins::OnKillFocus(CMsgInfo* message) {
  if (s_marginsMessage) return 1;
  if (!AreMarginsOn()) return 0;
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  std::u16string text = GetText();
  const bool rejected = FilterInput(text);
  // Unreadable text is handled before the sum, because the sum is computed from the shown value
  // and means nothing until the text is accepted.
  if (rejected && NeedsCheckOnKillFocus(message)) {
    GetDataMgr()->SetCurrentOptionA("IsDeltaPosActive", "False");
    WarnWhileValidating();
    SetText(FormatValue(ToDisplay(info->GetValue())));
    KeepFocus();
  } else if (!rejected && IsMarginSumTooLarge() && NeedsCheckOnKillFocus(message)) {
    // Takes back the last edit first, which keeps an earlier valid entry that was not stored yet.
    // The result is tested again below, since the undone text may be no better.
    SendMessageW(GetHwnd(), EM_UNDO, 0, 0);
    std::u16string restored = GetText();
    // Without an edit to take back, the stored margin comes back instead.
    if (FilterInput(restored) || IsMarginSumTooLarge()) {
      SetText(FormatValue(ToDisplay(info->GetValue())));
      restored = GetText();
      FilterInput(restored);
    }
    // The message takes the focus and so causes further focus losses; the flag makes OnKillFocus
    // return early for them. It is shared by all four boxes and has to be cleared once the warning
    // returns, or none of them would be checked on focus loss again.
    s_marginsMessage = true;
    WarnSumTooLarge();
    s_marginsMessage = false;
    KeepFocus();
  }
  return CSpinEditBox_Decimal::OnKillFocus(message);
}

// The base class applies the step first, so the sum is judged on the new value. This only warns;
// putting a value back is left to OnKillFocus and Validate.
LRESULT CSpinEditBox_PrintMargins::OnSpin(CMsgInfo* message) {
  CSpinEditBox_Decimal::OnSpin(message);
  if (IsMarginSumTooLarge()) WarnSumTooLarge();
  return 1;
}

bool CSpinEditBox_PrintMargins::Validate() {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return true;
  // A box shown for entry in state 5 is checked like one in state 0.
  const DWORD state = info->GetState();
  if (state == kDspStateNormal || state == 5 || state == kDspStateDisabled || state == kDspStateHidden) {
    std::u16string text = GetText();
    const bool rejected = FilterInput(text);
    if (rejected || IsMarginSumTooLarge()) {
      // The stored value is back in the box before the message opens, so the refused text is gone
      // when the user returns to it.
      SetText(FormatValue(ToDisplay(info->GetValue())));
      KeepFocus();
      if (rejected) {
        WarnWhileValidating();
      } else {
        WarnSumTooLarge();
      }
      return false;
    }
  }
  // Converting to the shown unit can round: 4.2 mm shown as 0.17 inch would come back as 4.3 mm.
  // The text is therefore converted only when it no longer shows the stored value.
  if (!ShowsStoredValue()) info->SetValue(ToStored(GetDisplayValue()));
  // With the user's margins off the box shows the printer's margin or 0, which must not replace
  // the margin the user stored.
  if (AreMarginsOn()) info->StoreValue();
  return true;
}

// ------------------------------------------------------------ the four sides

CSpinEditBox_MarginLeft::CSpinEditBox_MarginLeft(const CCtrlArgs& args)
    : CSpinEditBox_PrintMargins(args, "Portrait", kLeftSides) {}
std::unique_ptr<CCtrlBase> CSpinEditBox_MarginLeft::Make(const CCtrlArgs& args) {
  return std::make_unique<CSpinEditBox_MarginLeft>(args);
}

CSpinEditBox_MarginRight::CSpinEditBox_MarginRight(const CCtrlArgs& args)
    : CSpinEditBox_PrintMargins(args, "Portrait", kRightSides) {}
std::unique_ptr<CCtrlBase> CSpinEditBox_MarginRight::Make(const CCtrlArgs& args) {
  return std::make_unique<CSpinEditBox_MarginRight>(args);
}

CSpinEditBox_MarginTop::CSpinEditBox_MarginTop(const CCtrlArgs& args)
    : CSpinEditBox_PrintMargins(args, "Landscape", kTopSides) {}
std::unique_ptr<CCtrlBase> CSpinEditBox_MarginTop::Make(const CCtrlArgs& args) {
  return std::make_unique<CSpinEditBox_MarginTop>(args);
}

// Bottom exchanges top's own and opposite sides: on a landscape page it reads the right box's
// feature and adds the left one's, on any other page it reads bottom and adds top.
CSpinEditBox_MarginBottom::CSpinEditBox_MarginBottom(const CCtrlArgs& args)
    : CSpinEditBox_PrintMargins(args, "Landscape", kBottomSides) {}
std::unique_ptr<CCtrlBase> CSpinEditBox_MarginBottom::Make(const CCtrlArgs& args) {
  return std::make_unique<CSpinEditBox_MarginBottom>(args);
}

}  // namespace Qvpf
