// The Basic page's own controls, kept apart from the shared ones because each
// checks something the page alone cares about: the poster, the job type, the
// copies of a sample print.
#include "ui/controls/basic_page_controls.h"

#include <stdexcept>
#include <vector>

#include "framework/base/text_convert.h"
#include "framework/constraints/cst_message.h"
#include "framework/constraints/cst_poster.h"
#include "framework/description/pre_config_info.h"
#include "framework/model/customize_info.h"
#include "ui/dialogs/custom_form_fields.h"
#include "ui/host/basic_page.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/dsp_base.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/msg_info.h"
#include "ui/host/system_ui_info.h"
#include "ui/host/ui_command.h"

namespace Qvpf {
namespace {

constexpr char kSamplePrint[] = "SamplePrint";

// The dialog item of a control name; null when the layout has none.
HWND ItemOf(const CCtrlBase& control, const std::string& name) {
  std::u16string module;
  UINT id = 0;
  try {
    // A name that is not described may be reported by a false answer or by an exception; both mean
    // that the layout has no such item.
    if (!control.GetDataMgr()->GetResource(name, "Resource", module, id)) return nullptr;
  } catch (const std::invalid_argument&) {
    return nullptr;
  }
  return GetDlgItem(control.GetDlgHwnd(), static_cast<int>(id));
}

// The page's refresh once the message in hand is done.
void PostPageRefresh(CMsgInfo* message, HWND page) {
  // Without a message there is nothing to carry the refresh, so a temporary one addressed to the
  // page posts it.
  if (message != nullptr)
    message->PostRefreshOnce();
  else
    CMsgInfo(page, 0, 0, 0).PostRefreshOnce();
}

// Serves the controls whose constructors take the four common arguments. CButton_JobType also
// needs the window name and is therefore built in its own Make.
template <class Control>
std::unique_ptr<CCtrlBase> MakeControl(const CCtrlArgs& args) {
  return std::make_unique<Control>(args.info, args.dataMgr, args.dialog, args.name);
}

}  // namespace

// ---------------------------------------------------- CCheckBox_ApplicationZoom

std::unique_ptr<CCtrlBase> CCheckBox_ApplicationZoom::Make(const CCtrlArgs& args) {
  return MakeControl<CCheckBox_ApplicationZoom>(args);
}

// The state is read after the base class has handled the click. Clearing the box ends here and
// leaves the zoom value as it is.
LRESULT CCheckBox_ApplicationZoom::OnCommand(CMsgInfo* message) {
  const LRESULT result = CCheckBox::OnCommand(message);
  if (IsDlgButtonChecked(GetDlgHwnd(), GetResourceId()) != BST_CHECKED) return result;
  // A layout without the zoom box only loses the focus change; the value is still set to 100.
  if (HWND zoom = ItemOf(*this, "EDT_T013_SpecifyZoomValue")) SetFocus(zoom);
  GetDataMgr()->SetCurrentOptionA("SpecifyZoomValue", "100");
  return result;
}

// ----------------------------------------------------- CEditBox_ApplicationZoom

std::unique_ptr<CCtrlBase> CEditBox_ApplicationZoom::Make(const CCtrlArgs& args) {
  return MakeControl<CEditBox_ApplicationZoom>(args);
}

// With ApplicationZoom off, the box is read-only when MultipleUp and PageLayout are both "None",
// or when the layout is "Poster" whatever MultipleUp says. Any other N-up or page layout makes it
// editable, as does switching ApplicationZoom on.
void CEditBox_ApplicationZoom::Update(BYTE flags, bool valueChanged) {
  const bool noLayout =
      IsControlFeatureValue(*this, "MultipleUp", "None") && IsControlFeatureValue(*this, "PageLayout", "None");
  const bool readOnly = IsControlFeatureValue(*this, "ApplicationZoom", "Off") &&
                        (noLayout || IsControlFeatureValue(*this, "PageLayout", "Poster"));
  SendMessageW(GetHwnd(), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
  UpdateDisplay(flags, valueChanged);
  UpdateEnableState();
}

// False means that the text may stand. With the zoom off the number is not checked at all, so a
// value the user did not ask for cannot raise a warning.
bool CEditBox_ApplicationZoom::FilterInput(std::u16string& text) {
  if (IsControlFeatureValue(*this, "ApplicationZoom", "Off")) return false;
  return CEditBox_Value::FilterInput(text);
}

// The base class goes first, and its answer of 0 ends the handling without a poster check. The
// value checked is the stored one, not the text in the box.
LRESULT CEditBox_ApplicationZoom::OnKillFocus(CMsgInfo* message) {
  const LRESULT result = CEditBox_Value::OnKillFocus(message);
  if (result == 0 || !NeedsCheckOnKillFocus(message)) return result;
  std::string zoom;
  GetDataMgr()->GetCurrentOptionA("SpecifyZoomValue", zoom);
  // Messages the check shows take the focus; the box must not check again
  // while they are up.
  m_checkingPoster = true;
  CCstPosterChecker checker(GetDataMgr(), GetDlgHwnd());
  if (checker.InitPosterConstraintWatch("SpecifyZoomValue", zoom))
    checker.CheckPosterConstraints("SpecifyZoomValue", zoom);
  // The mark must be cleared on every way out. There is only one path between setting and clearing
  // it, and an early return added there would leave the box marked as checking.
  m_checkingPoster = false;
  return result;
}

// ------------------------------------------------ poster-checked paper boxes

std::unique_ptr<CCtrlBase> CComboBox_PaperSizeMRQ::Make(const CCtrlArgs& args) {
  return MakeControl<CComboBox_PaperSizeMRQ>(args);
}

std::unique_ptr<CCtrlBase> CIconicComboBox_PosterMode::Make(const CCtrlArgs& args) {
  return MakeControl<CIconicComboBox_PosterMode>(args);
}

// ------------------------------------------------------------ CComboBox_JobType

std::unique_ptr<CCtrlBase> CComboBox_JobType::Make(const CCtrlArgs& args) {
  return MakeControl<CComboBox_JobType>(args);
}

// The list position is translated to an option index before the keyword is looked up, as the two
// need not be equal. A negative position means that nothing is selected and goes to the base
// class.
LRESULT CComboBox_JobType::OnSelChange(CMsgInfo* message) {
  const CDspInfo* info = GetDspInfo();
  const auto position = static_cast<int>(SendMessageW(GetHwnd(), CB_GETCURSEL, 0, 0));
  if (info == nullptr || position < 0) return CComboBox::OnSelChange(message);
  const int index = OptionOfPosition(position);
  // Only a sample print with exactly one copy is stopped. The base class is not called then, so
  // the new choice is never handed on.
  if (info->GetOptionKeyword(index) != kSamplePrint || !IsControlFeatureValue(*this, "Copies", "1"))
    return CComboBox::OnSelChange(message);
  CCstMessage_106(GetDataMgr(), StringModuleOf(*GetDataMgr()), GetDlgHwnd()).Show();
  // The refresh shows the stored job type again.
  PostPageRefresh(message, GetDlgHwnd());
  return 1;
}

// -------------------------------------------------------------- CButton_JobType

std::unique_ptr<CCtrlBase> CButton_JobType::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_JobType>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

// The dialog is owned here and lives until the function returns; the commands borrow it while they
// run. A button whose keyword has no "*Action:" entry opens nothing.
LRESULT CButton_JobType::RunUICommand(const std::string& name) {
  CDataMgr* data = GetDataMgr();
  const std::unique_ptr<CDspDlg> made = CDspCreator().CreateOwnedDialog(GetUIInfo(), data, name, GetDlgHwnd());
  CDspDlg* dialog = made.get();
  if (dialog == nullptr) return 0;
  std::vector<std::string> action;
  if (data->GetTextEntryAttributes(GetKeyword(), "*Action:", action) != S_OK) return 0;
  const CPreConfigInfo preConfig(data->GetPrinter(), nullptr);
  CCustomizeInfo customize(data->GetDeviceModelMgr());
  bool fixed = false;
  // A job type counts as fixed only if it is the current one and also the default, either by
  // customization or by a pre-configuration in effect. A sample print that the user merely picked
  // opens with the ordinary command.
  for (const char* jobType : {kSamplePrint, "SecurePrint"})
    fixed = fixed || (IsControlFeatureValue(*this, "JobType", jobType) &&
                      (customize.IsCurrentDefaultOption("JobType", jobType) ||
                       IsPreConfigDefaultInEffect(preConfig, "JobType", jobType, data)));
  if (fixed) return static_cast<LRESULT>(CUICmd_OpenDlg_JobType(dialog, data, name).Execute());
  return static_cast<LRESULT>(CUICmd_OpenDlg(dialog, data).Execute());
}

// --------------------------------------------------------- CSpinEditBox_Copies

std::unique_ptr<CCtrlBase> CSpinEditBox_Copies::Make(const CCtrlArgs& args) {
  return MakeControl<CSpinEditBox_Copies>(args);
}

// Looks at the text in the box and not at the stored copies, so it also catches a "1" that has
// been typed but not yet stored.
bool CSpinEditBox_Copies::IsSampleWithOneCopy() const {
  return IsControlFeatureValue(*this, "JobType", kSamplePrint) && GetText() == u"1";
}

void CSpinEditBox_Copies::ShowSampleConflict() {
  CCstMessage_07 box(GetDataMgr(), StringModuleOf(*GetDataMgr()), GetDlgHwnd());
  box.ShowWithConflicts("Copies", "1", {CstFeatureOption{"JobType", kSamplePrint}});
}

LRESULT CSpinEditBox_Copies::OnSpin(CMsgInfo* message) {
  const CDspInfo* info = GetDspInfo();
  const auto* notification = message != nullptr ? reinterpret_cast<const NMUPDOWN*>(message->GetLParam()) : nullptr;
  if (info == nullptr || notification == nullptr || !IsControlFeatureValue(*this, "JobType", kSamplePrint))
    return CSpinEditBox::OnSpin(message);
  int position = info->GetValue();
  // Typed text that passes the base filter replaces the stored value as the starting point. The
  // base filter is named explicitly because this class's own one rejects "1": with 5 stored and 1
  // typed, a step up would then count from 5 and not from 1.
  std::u16string text = GetText();
  if (!CSpinEditBox::FilterInput(text)) position = ToStored(std::stoi(WideToUtf8(text)));
  // The limit applies to the result of the step: from 3 one step down gives 2 and is taken, from 2
  // it would give 1 and is refused.
  if (position + notification->iDelta >= 2) return CSpinEditBox::OnSpin(message);
  // The step is not taken: the box goes on showing the stored copies.
  ShowValue(info->GetValue());
  ShowSampleConflict();
  PostPageRefresh(message, GetDlgHwnd());
  return 1;
}

// True reports text that must not be accepted. A single copy is thus rejected in a sample print
// even though the base class would find the number in range.
bool CSpinEditBox_Copies::FilterInput(std::u16string& text) {
  if (IsSampleWithOneCopy()) return true;
  return CSpinEditBox::FilterInput(text);
}

// Uses the same test as FilterInput, so the user sees the conflict with the job type and not a
// warning about the number's range.
void CSpinEditBox_Copies::ShowInputWarning() {
  if (IsSampleWithOneCopy()) return ShowSampleConflict();
  CSpinEditBox::ShowInputWarning();
}

}  // namespace Qvpf
