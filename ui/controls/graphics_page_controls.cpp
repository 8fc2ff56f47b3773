// The graphics page's own controls: print position, zoom and toner save.
#include "ui/controls/graphics_page_controls.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "framework/base/text_cleanup.h"
#include "framework/base/text_convert.h"
#include "ui/host/data_mgr.h"
#include "ui/host/page_predicates.h"
#include "ui/host/system_ui_info.h"
#include "ui/host/ui_command.h"

namespace Qvpf {
namespace {

// Shows graphics-page settings and keeps neighbouring windows in step with them. The position
// summary reads the stored position and shifts on each Refresh, converts them with
// ShiftInHundredthsOfInch when inches are shown, and has FormatShiftValue place the decimal point.
// The slider and the toner-save controls pass their own state to label windows in RefreshState
// before applying it to themselves. The defaults buttons choose between two commands by the
// "PDLKind" option.
constexpr char kGraphicsPage[] = "TAB_T005_Graphics";
constexpr int kZoomScaleLabels[] = {10533, 10534, 10535, 10536, 10537};

// Reads the default option of "Units", not a current choice; a failed lookup or another value
// counts as millimetres.
bool ShowsInches(CDataMgr* dataMgr) {
  std::string units;
  return GetFirstAttribute(*dataMgr, "Units", "DefaultOption", units) && units == "Inches";
}

// The caption bound to `keyword` takes the control's state; a layout
// without the caption has none to change.
void ApplyStateToTonerSaveCaption(CCtrlBase& control, const char* keyword, DWORD state) {
  std::string feature;
  std::u16string module;
  UINT id = 0;
  try {
    // The check box and the combo box ask with different keywords, so only the one the caption is
    // bound to changes it. The other returns here and leaves the caption alone.
    if (!control.GetDataMgr()->GetFeature("TXT_T005_TonerSave", feature) || feature != keyword ||
        !control.GetDataMgr()->GetResource("TXT_T005_TonerSave", "Resource", module, id))
      return;
  } catch (const std::invalid_argument&) {
    // An exception from either lookup is treated like a layout without the caption.
    return;
  }
  // The resource id doubles as the caption's control id in the dialog; `module` is filled by the
  // lookup but not needed.
  if (HWND caption = GetDlgItem(control.GetDlgHwnd(), static_cast<int>(id))) control.SetState(state, caption);
}

}  // namespace

int ShiftInHundredthsOfInch(int tenthsOfMillimetre) {
  // An inch is 254 tenths of a millimetre, so the division gives thousandths of an inch, and
  // adding 5 before dividing by 10 rounds to hundredths. For 14: 14000 / 254 = 55, then 60 / 10 =
  // 6, or 0.06 inch. The sign is put back afterwards, so -14 gives -6.
  const int magnitude = (std::abs(tenthsOfMillimetre) * 1000 / 254 + 5) / 10;
  return tenthsOfMillimetre < 0 ? -magnitude : magnitude;
}

void CEditBox_ImageShiftSummary::FormatShiftValue(int value, bool inches, std::u16string& text) const {
  // Inches get one place more than millimetres: with the usual single place, 105 is shown as
  // "1.05" in inches and as "10.5" in millimetres.
  const int places = inches ? m_decimalPlaces + 1 : m_decimalPlaces;
  const int divisor = places == 2 ? 100 : 10;
  char buffer[256];
  // The sign is printed separately because integer division loses it for small values: -5 / 10 is
  // 0, yet the text must be "-0.5". The "%02d" keeps the zero in "1.05".
  std::snprintf(buffer, sizeof(buffer), places == 2 ? "%s%d.%02d" : "%s%d.%1d", value < 0 ? "-" : "",
                std::abs(value) / divisor, std::abs(value) % divisor);
  text = Utf8ToWide(buffer);
}

LRESULT CEditBox_ImageShiftSummary::Refresh(CMsgInfo* /*message*/) {
  UpdateDisplay(GetUpdateFlags(), false);
  CDataMgr* dataMgr = GetDataMgr();
  std::u16string text;
  // The position stored for the job, whatever a working choice says.
  const std::string position = ReadOptionText(*dataMgr, "PrintPosition");
  if (!position.empty()) {
    std::u16string title, option;
    dataMgr->GetFeatureDisplayNameW("PrintPositionTitle", title);
    dataMgr->GetOptionDisplayNameW("PrintPosition", position, option);
    text += StripAccessKeys(title) + u": " + option + u"\r\n";
  }
  // The shifts are listed only for "Adjust"; any other position shows the title line alone, and an
  // empty one clears the box.
  if (position == "Adjust") {
    const bool inches = ShowsInches(dataMgr);
    const std::u16string unit = inches ? u"\"" : u"mm";
    int x = 0, y = 0;
    dataMgr->GetCurrentOptionInt("LeftRightShift", x);
    dataMgr->GetCurrentOptionInt("UpDownShift", y);
    std::u16string adjust, shownX, shownY;
    dataMgr->GetFeatureDisplayNameW("AdjustPrintPosition", adjust);
    // Shifts are stored in tenths of a millimetre, which one decimal place shows directly: 123
    // becomes "12.3mm". In inches it is first converted to 48 and becomes 0.48.
    FormatShiftValue(inches ? ShiftInHundredthsOfInch(x) : x, inches, shownX);
    FormatShiftValue(inches ? ShiftInHundredthsOfInch(y) : y, inches, shownY);
    text += adjust + u": X:" + shownX + unit + u", Y:" + shownY + unit;
  }
  SetWindowTextW(GetHwnd(), text.c_str());
  RefreshState();
  return 1;
}

std::unique_ptr<CCtrlBase> CEditBox_ImageShiftSummary::Make(const CCtrlArgs& args) {
  auto box = std::make_unique<CEditBox_ImageShiftSummary>(args.info, args.dataMgr, args.dialog, args.name);
  box->SetDecimalPlaces(1);
  return box;
}

bool CEditBox_AppZoomValue::Validate() {
  // A substring search, so "CurrentDisplay" may hold more than the page's name.
  if (ReadOptionText(*GetDataMgr(), "CurrentDisplay").find(kGraphicsPage) == std::string::npos) return true;
  return CEditBox_Value::Validate();
}

std::unique_ptr<CCtrlBase> CEditBox_AppZoomValue::Make(const CCtrlArgs& args) {
  return MakeEditBox<CEditBox_AppZoomValue>(args);
}

void CSliderCtrl_AppZoomValue::RefreshState() {
  const DWORD state = GetState(nullptr);
  // The labels are separate dialog items that do not follow the slider by themselves; an id the
  // dialog lacks is skipped.
  for (int id : kZoomScaleLabels)
    if (HWND label = GetDlgItem(GetDlgHwnd(), id)) SetState(state, label);
  ApplyState(nullptr);
}

std::unique_ptr<CCtrlBase> CSliderCtrl_AppZoomValue::Make(const CCtrlArgs& args) {
  return std::make_unique<CSliderCtrl_AppZoomValue>(args.info, args.dataMgr, args.dialog, args.name, args.textId);
}

void CCheckBox_TonerSave::RefreshState() {
  ApplyStateToTonerSaveCaption(*this, "TonerSaveTitle", GetState(nullptr));
  ApplyState(nullptr);
}

std::unique_ptr<CCtrlBase> CCheckBox_TonerSave::Make(const CCtrlArgs& args) {
  return std::make_unique<CCheckBox_TonerSave>(args.info, args.dataMgr, args.dialog, args.name);
}

void CComboBox_TonerSave::RefreshState() {
  ApplyStateToTonerSaveCaption(*this, "TonerSaveTitleComboBox", GetState(nullptr));
  ApplyState(nullptr);
}

std::unique_ptr<CCtrlBase> CComboBox_TonerSave::Make(const CCtrlArgs& args) {
  return std::make_unique<CComboBox_TonerSave>(args.info, args.dataMgr, args.dialog, args.name);
}

LRESULT CButton_DefaultGraphics::ApplyDefaults() {
  const std::string pdl = ReadOptionText(*GetDataMgr(), "PDLKind");
  // Without UI information the command treats the sheet as a document sheet.
  const DWORD kind = GetUIInfo() != nullptr ? GetUIInfo()->GetSheetKind() : kSheetDocument;
  // Only exactly "PS" or "PCL" selects this command; any other value, including an empty one,
  // falls through to CUICmd_Default with the same arguments.
  if (pdl == "PS" || pdl == "PCL")
    return static_cast<LRESULT>(CUICmd_Default_FuncID1646(GetDataMgr(), kind, GetPageName()).Execute());
  return static_cast<LRESULT>(CUICmd_Default(GetDataMgr(), kind, GetPageName()).Execute());
}

std::unique_ptr<CCtrlBase> CButton_DefaultGraphics::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_DefaultGraphics>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

// Differs from the graphics button only in the class created; ApplyDefaults is inherited and takes
// the page from GetPageName.
std::unique_ptr<CCtrlBase> CButton_DefaultLayoutWatermark::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_DefaultLayoutWatermark>(args.info, args.dataMgr, args.dialog, args.name,
                                                          args.windowName);
}

}  // namespace Qvpf
