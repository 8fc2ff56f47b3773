// The colour-profile sub-page and the points at which it checks a profile
// file.
#include "ui/dialogs/pro_file_settings.h"

#include <algorithm>

#include "framework/constraints/final_solutions_info.h"
#include "framework/jobcontrol/icc_profile_check.h"
#include "ui/controls/comm_file_dlg.h"
#include "ui/controls/option_choice.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/msg_info.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {
namespace {

// Holds the page, the constraint rules and the controls through which a profile file comes into
// use or is dropped. They share the settings named by the two ProFileRoute constants: a path, and
// the choice that says whether the path counts. The browse button writes both after a positive
// check; the page and the rules check again later, because a file on disk can change or vanish in
// between, and drop the path on a negative status. The combo box shows the file name of the stored
// path as a row of its list.
constexpr char kProFileSwitch[] = "ProFileSettings";
constexpr char kProFileSwitchOn[] = "ICCFile";
constexpr DWORD kProFileOpenFlags = 0x1804;  // path and file must exist, no read-only box

struct ProFileBrowseButton {
  const char* name;
  const ProFileRoute* route;
};
// The button's name alone decides which route it fills; OnClick does nothing for a name that is
// not listed here.
constexpr ProFileBrowseButton kProFileBrowseButtons[] = {{"BTN_C002_Pro_BrowseMonitor", &kMonitorProFile},
                                                         {"BTN_C002_InputImage", &kInputImageProFile}};

// A failed read counts as an empty path, so callers need only one test for "no file".
std::u16string ProFileWide(CDataMgr* dataMgr, const char* feature) {
  std::u16string value;
  return dataMgr->GetCurrentOptionW(feature, value) == S_OK ? value : std::u16string();
}

std::u16string ProFileString(CDataMgr* dataMgr, UINT id) {
  std::u16string text;
  return dataMgr->GetModelResourceString(id, text) ? text : std::u16string();
}

// A filter's description: `outer` with its first "%s" replaced by `inner`.
std::u16string ProFileFilterText(const std::u16string& outer, const std::u16string& inner) {
  std::u16string text = outer;
  // Only the first "%s" is replaced, and a text without one comes back unchanged: "Profiles (%s)"
  // with "*.icm" gives "Profiles (*.icm)".
  if (const size_t at = text.find(u"%s"); at != std::u16string::npos) text.replace(at, 2, inner);
  return text;
}

std::u16string ColorFolder() {
  WCHAR system[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  // On success the call returns the length without the terminating null; for a buffer that is too
  // small it returns the size needed. A result of MAX_PATH or more therefore means the buffer
  // holds no usable path.
  if (length == 0 || length >= MAX_PATH) return {};
  return std::u16string(system, length) + u"\\Spool\\Drivers\\Color";
}

// The choice of a control bound to a profile choice; the monitor's for any
// other feature.
const ProFileRoute& RouteOfChoice(const std::string& feature) {
  return feature == kInputImageProFile.choice ? kInputImageProFile : kMonitorProFile;
}

int ProFileOptionIndex(const CDspInfo& info, const std::string& keyword) {
  for (int index = 0; index < info.GetOptionCount(); ++index)
    if (info.GetOptionKeyword(index) == keyword) return index;
  return -1;
}

}  // namespace

LRESULT CDlgProFileSettings::OnSetActive(CMsgInfo& message) {
  CDataMgr* dataMgr = GetDataMgr();
  // With the switch at another value the stored profiles are left as they are, even if their files
  // are gone.
  if (ReadOptionText(*dataMgr, kProFileSwitch) == kProFileSwitchOn) {
    for (const ProFileRoute* route : {&kMonitorProFile, &kInputImageProFile}) {
      const LONG status = CheckStoredProFile(dataMgr, *route);
      // Zero means the profile is not in use, so only negative codes lead to a reset.
      if (status >= 0) continue;
      // The path is copied before it is cleared, because the message takes the file name from it.
      const std::u16string path = ProFileWide(dataMgr, route->path);
      dataMgr->SetCurrentOptionW(route->path, u"");
      dataMgr->SetCurrentOptionA(route->choice, route->fallback);
      ShowProfileError(dataMgr, GetHwnd(), path, status);
    }
  }
  // The base call comes last, so the page becomes active with the settings already reset.
  return CDspPropPage::OnSetActive(message);
}

std::unique_ptr<CDspTab> CDlgProFileSettings::Make(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable,
                                                   const std::string& name) {
  return std::make_unique<CDlgProFileSettings>(info, dataMgr, editable, name);
}

bool CCstHandler_ProFile::CheckChangeDefault(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                             const std::string& value, CWhyCstInfo& why) {
  // A false answer from the inner handler ends the check here, and no file is opened for it.
  if (!CCstHandler_Override::CheckChangeDefault(context1, context2, feature, value, why)) return false;
  for (const ProFileRoute* route : RoutesOf(feature, value)) {
    // The choice is still the old one here: the file counts as chosen.
    const std::u16string path = ProFileWide(m_pDataMgr, route->path);
    // CheckStoredProFile would not do here: it answers 0 as long as the choice is not yet
    // "FileName". An empty path is no failure, so the change then goes on without a condition from
    // this rule.
    if (!path.empty() && CheckProFilePath(m_pDataMgr, route->path, path) < 0) {
      why.SetLevel(kCstSilentChange);
      why.AddCondition(feature, value, kCstNormal);
      // One refused file is enough to mark the change; ResolveChange goes through all the routes
      // itself.
      break;
    }
  }
  return true;
}

// Checks the files again, since CheckChangeDefault passes on no record of which one failed. The
// path is cleared directly in the settings, while the choice goes into the solutions for the
// caller to apply.
bool CCstHandler_ProFile::ResolveChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                        const std::string& value, CFinalSolutionsInfo& solutions) {
  if (!CCstHandler_Override::ResolveChange(context1, context2, feature, value, solutions)) return false;
  for (const ProFileRoute* route : RoutesOf(feature, value)) {
    const std::u16string path = ProFileWide(m_pDataMgr, route->path);
    if (path.empty()) continue;
    const LONG status = CheckProFilePath(m_pDataMgr, route->path, path);
    if (status >= 0) continue;
    m_pDataMgr->SetCurrentOptionW(route->path, u"");
    ShowProfileError(m_pDataMgr, m_hDialog, path, status);
    // The value comes from the choice's "DefaultOption" attribute, not from the route's own
    // fallback, which serves the page. Without that attribute only the path is cleared.
    if (std::string fallback; GetFirstAttribute(*m_pDataMgr, route->choice, "DefaultOption", fallback))
      solutions.SetSolution(route->choice, fallback);
  }
  return true;
}

std::vector<const ProFileRoute*> CCstHandler_ProFile_RadioButtons::RoutesOf(const std::string& feature,
                                                                            const std::string& value) const {
  // The switch covers both profiles at once, so turning it to "ICCFile" puts both files to the
  // test.
  if (feature != kProFileSwitch || value != kProFileSwitchOn) return {};
  return {&kMonitorProFile, &kInputImageProFile};
}

std::vector<const ProFileRoute*> CCstHandler_ProFile_ComboBox::RoutesOf(const std::string& feature,
                                                                        const std::string& value) const {
  if (value != kProFileChoiceFile) return {};
  // The value "FileName" alone is not enough: the feature must also be the choice of one of the
  // two routes.
  for (const ProFileRoute* route : {&kMonitorProFile, &kInputImageProFile})
    if (feature == route->choice) return {route};
  return {};
}

bool CRadioButtons_ProFileSettings::Init(CToolTip* toolTip) {
  // The display information is built once; a repeated call must not replace the rule that it was
  // given a pointer to.
  if (HasDspInfo()) return true;
  std::string feature;
  if (GetDataMgr()->GetCstHandler() != nullptr && GetDataMgr()->GetFeature(GetName(), feature)) {
    // The rule wraps the data manager's handler and has to exist before CreateDspInfo, which takes
    // it as a raw pointer; m_rule keeps the ownership. Without a handler or a feature for this
    // control, the base class initialises it with no profile rule.
    m_rule =
        std::make_unique<CCstHandler_ProFile_RadioButtons>(GetDataMgr()->GetCstHandler(), GetDataMgr(), GetDlgHwnd());
    SetDspInfo(CreateDspInfo(GetDataMgr(), feature, m_rule.get()));
  }
  return CRadioButtons::Init(toolTip);
}

bool CComboBox_ProFile::Init(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  std::string feature;
  if (GetDataMgr()->GetCstHandler() == nullptr || !GetDataMgr()->GetFeature(GetName(), feature))
    return CComboBox::Init(toolTip);
  // From here on CComboBox::Init is not called, so the tool tip and the hidden state of an
  // unavailable control are set in this method.
  m_rule = std::make_unique<CCstHandler_ProFile_ComboBox>(GetDataMgr()->GetCstHandler(), GetDataMgr(), GetDlgHwnd());
  SetDspInfo(CreateDspInfo(GetDataMgr(), feature, m_rule.get()));
  SetToolTip(toolTip);
  if (IsAvailable()) return true;
  SetState(kDspStateHidden, nullptr);
  return false;
}

const ProFileRoute& CComboBox_ProFile::Route() const { return RouteOfChoice(GetKeyword()); }

// Empty when no path is stored, which Update takes as the sign to leave out the file row.
std::u16string CComboBox_ProFile::FileName() const { return ProFileName(ProFileWide(GetDataMgr(), Route().path)); }

void CComboBox_ProFile::GetSelectionText(std::u16string& text) {
  const std::string option = ReadOptionText(*GetDataMgr(), Route().choice);
  if (option == kProFileChoiceFile) {
    text = FileName();
    return;
  }
  if (!GetDataMgr()->GetOptionDisplayNameW(GetKeyword(), option, text)) text.clear();
}

// Brings the list in line with the settings in three steps: decide whether the rows are out of
// date, refill them together with m_rowOptions, then select the row of the current option.
// OnSelChange relies on m_rowOptions matching the list row for row.
void CComboBox_ProFile::Update(BYTE flags, bool valueChanged) {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  HWND box = GetHwnd();
  const std::u16string fileName = FileName();
  const bool fileChosen = ReadOptionText(*GetDataMgr(), Route().choice) == kProFileChoiceFile;
  // Browsing from A.icm to B.icm leaves the option at "FileName", so the caller's flags need not
  // report a change. Comparing the selected row's text with the stored file name finds this case
  // and forces a refill.
  if (fileChosen) {
    const auto position = static_cast<int>(SendMessageW(box, CB_GETCURSEL, 0, 0));
    // With nothing selected the position is -1 and the length query fails with a negative value;
    // the lower bound of 0 keeps that from becoming a huge string size.
    std::u16string shown(static_cast<size_t>(std::max<LRESULT>(0, SendMessageW(box, CB_GETLBTEXTLEN, position, 0))),
                         u'\0');
    if (position >= 0 && SendMessageW(box, CB_GETLBTEXT, position, reinterpret_cast<LPARAM>(shown.data())) >= 0 &&
        shown != fileName)
      flags |= kUpdateKeyword;
  }
  // The rows of the list: the shown options with a name, then the file.
  const bool refill = (flags & (kUpdateKeyword | kUpdateOptionStates)) != 0 || m_rowOptions.empty();
  if (refill) {
    SendMessageW(box, CB_RESETCONTENT, 0, 0);
    m_rowOptions.clear();
    for (int index = 0; index < info->GetOptionCount(); ++index) {
      const std::u16string text = NormalizeText(info->GetOptionDisplayName(index));
      // Skipped options make row numbers and option indexes differ: with option 1 of 0 to 3
      // hidden, m_rowOptions is {0, 2, 3} and row 1 stands for option 2.
      if (info->GetOptionState(index) == kDspStateHidden || text.empty()) continue;
      SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      m_rowOptions.push_back(index);
    }
    // The file row needs both a stored file name and a "FileName" option that it can stand for.
    if (const int file = ProFileOptionIndex(*info, kProFileChoiceFile); !fileName.empty() && file >= 0) {
      SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fileName.c_str()));
      m_rowOptions.push_back(file);
    }
  }
  const auto row = std::find(m_rowOptions.begin(), m_rowOptions.end(), info->GetSelectedIndex());
  // An option without a row gives -1, which makes CB_SETCURSEL clear the selection. With rows {0,
  // 2, 3}, option 3 gives row 2.
  const int selected = row == m_rowOptions.end() ? -1 : static_cast<int>(row - m_rowOptions.begin());
  if (!fileName.empty()) {
    std::string extension;
    if (GetDataMgr()->GetCurrentOptionA("pfsst_UseComboBoxExtension", extension) == S_OK && extension == "On")
      SetDroppedWidth(MeasureTextWidth(fileName));
  }
  if (flags != 0 || valueChanged) SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  // Calls CCtrlBase directly and passes over CComboBox, as the rows have been filled here.
  CCtrlBase::Update(flags, valueChanged);
  ApplyExtendedStyle();
}

LRESULT CComboBox_ProFile::OnSelChange(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  const auto row = static_cast<int>(SendMessageW(GetHwnd(), CB_GETCURSEL, 0, 0));
  // Without a selection CB_GETCURSEL gives -1, which must not be used as an index into
  // m_rowOptions.
  if (info != nullptr && row >= 0 && row < static_cast<int>(m_rowOptions.size())) {
    const int chosen = m_rowOptions[static_cast<size_t>(row)];
    const int before = info->GetSelectedIndex();
    // Picking the current option again still runs OnOptionSelected, even when ChooseVisibleOption
    // returns false for it.
    if (ChooseVisibleOption(*this, PositionOfOption(chosen)) || chosen == before) OnOptionSelected(chosen);
  }
  if (message != nullptr) message->PostRefreshOnce();
  ApplyExtendedStyle();
  return 1;
}

std::unique_ptr<CCtrlBase> CComboBox_ProFile::Make(const CCtrlArgs& args) {
  return std::make_unique<CComboBox_ProFile>(args.info, args.dataMgr, args.dialog, args.name);
}

LRESULT CButton_BrowseProFile::OnCommand(CMsgInfo* message) {
  OnClick();
  // The refresh is posted after the dialog has closed, and also when the user cancelled.
  if (message != nullptr) message->PostRefreshOnce();
  return 1;
}

void CButton_BrowseProFile::OnClick() {
  const auto* button = std::find_if(std::begin(kProFileBrowseButtons), std::end(kProFileBrowseButtons),
                                    [this](const ProFileBrowseButton& entry) { return GetName() == entry.name; });
  if (button == std::end(kProFileBrowseButtons)) return;
  CDataMgr* dataMgr = GetDataMgr();
  CCommOpenFileDlg dialog(GetHwnd(), dataMgr);
  dialog.AddFilter(ProFileFilterText(ProFileString(dataMgr, 20375), ProFileString(dataMgr, 20377)),
                   ProFileString(dataMgr, 20377));
  dialog.AddFilter(ProFileFilterText(ProFileString(dataMgr, 20376), ProFileString(dataMgr, 20378)),
                   ProFileString(dataMgr, 20378));
  dialog.SetInitialPath(ColorFolder());
  dialog.SetCreateFolders(false);
  std::u16string title;
  if (dataMgr->GetFeatureDisplayNameW("ProFileBrowseTitle", title)) dialog.SetTitle(title);
  dialog.SetFlags(kProFileOpenFlags);
  // The loop ends in two ways: a cancel, which leaves both settings as they were, or a file with a
  // positive status.
  for (;;) {
    std::u16string folder, fileName;
    if (!dialog.Run(folder, fileName)) return;
    // Folder and name are joined as they are, so the folder must bring its closing backslash;
    // ProFileName needs one to find the name. If either part is empty, the whole path is empty.
    const std::u16string path = folder.empty() || fileName.empty() ? std::u16string() : folder + fileName;
    const LONG status = CheckProFilePath(dataMgr, button->route->path, path);
    if (status > 0) {
      // The path is stored before the choice, so the new file is in place when the choice turns to
      // "FileName".
      dataMgr->SetCurrentOptionW(button->route->path, path);
      dataMgr->SetCurrentOptionA(button->route->choice, kProFileChoiceFile);
      return;
    }
    ShowProfileError(dataMgr, GetDlgHwnd(), path, status);
  }
}

std::unique_ptr<CCtrlBase> CButton_BrowseProFile::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_BrowseProFile>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

LRESULT CButton_DefaultProFile::ApplyDefaults() {
  // Only the two paths are written here; the profile choices are not touched before the base call.
  GetDataMgr()->SetCurrentOptionW(kMonitorProFile.path, u"");
  GetDataMgr()->SetCurrentOptionW(kInputImageProFile.path, u"");
  return CButton::ApplyDefaults();
}

std::unique_ptr<CCtrlBase> CButton_DefaultProFile::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_DefaultProFile>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

void RegisterProFileSettingsClasses() {
  CDspCreator::RegisterSubPage("CTAB_C002_ProFileSettings", &CDlgProFileSettings::Make);
  CCtrCreator::RegisterControlClass("CRadioButtons_ProFileSettings",
                                    &CRadioButtons::MakeAs<CRadioButtons_ProFileSettings>);
  CCtrCreator::RegisterControlClass("CComboBox_ProFile", &CComboBox_ProFile::Make);
  CCtrCreator::RegisterControlClass("CButton_BrowseProFile", &CButton_BrowseProFile::Make);
  CCtrCreator::RegisterControlClass("CButton_DefaultProFile", &CButton_DefaultProFile::Make);
  // A second key for the same factory function: controls of either class name become a
  // CButton_DefaultProFile.
  CCtrCreator::RegisterControlClass("CButton_DefaultColor", &CButton_DefaultProFile::Make);
}

}  // namespace Qvpf
