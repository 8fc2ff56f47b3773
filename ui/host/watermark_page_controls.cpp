// The watermark part of the Watermark/Form page: the list, its buttons and
// the page's defaults.
#include "ui/host/watermark_page_controls.h"

#include "framework/constraints/cst_message.h"
#include "framework/constraints/cst_message_kinds.h"
#include "ui/dialogs/watermark_menu.h"
#include "ui/docevent/watermark_list.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/msg_info.h"
#include "ui/host/system_ui_info.h"
#include "ui/host/tool_tip.h"

namespace Qvpf {
namespace {

// Ties the watermark page's controls to the settings in CDataMgr and to the watermark list of its
// device model manager. New and Edit record in a setting which kind of edit starts before the base
// button handles the click, while Delete changes the list itself and posts a refresh. The list box
// settles a conflict with emphasis printing before the base control updates. The edge-erase page
// keeps a flag setting in step with its activation, and one function at the end registers the
// classes by name.
constexpr char kPageWatermarkName[] = "wmName";
constexpr char kEmphasisFeature[] = "UniversalEmphasisPrint";

CWaterMarkList& PageWatermarkList(CDataMgr& dataMgr) {
  return CWaterMarkList::GetInstance(*dataMgr.GetDeviceModelMgr());
}

std::u16string PageStringModule(CDataMgr& dataMgr) {
  std::u16string module;
  dataMgr.GetDefaultResourceDllName("String", module);
  return module;
}

// Anything but S_OK yields an empty name, so text left in the buffer by a failed read never
// reaches the callers.
std::u16string PageWatermarkNameOf(CDataMgr& dataMgr) {
  std::u16string name;
  if (dataMgr.GetCurrentOptionW(kPageWatermarkName, name) != S_OK) name.clear();
  return name;
}

// The dialog item of a layout entry, 0 when the layout has none.
UINT ItemOfEntry(CDataMgr& dataMgr, const std::string& name) {
  std::u16string module;
  UINT id = 0;
  // An entry unknown to the layout may be reported by false or by an exception; both become 0,
  // which callers must test before using the id.
  try {
    if (!dataMgr.GetResource(name, "Resource", module, id)) return 0;
  } catch (const std::invalid_argument&) {
    return 0;
  }
  return id;
}

DWORD PageSheetKind(const CSystemUIInfo* info) { return info != nullptr ? info->GetSheetKind() : kSheetDocument; }

template <class Control>
std::unique_ptr<CCtrlBase> MakePageButton(const CCtrlArgs& args) {
  return std::make_unique<Control>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

}  // namespace

// ------------------------------------------------------------------ buttons

std::unique_ptr<CCtrlBase> CButton_NewWM::Make(const CCtrlArgs& args) { return MakePageButton<CButton_NewWM>(args); }

// The whole list is compared with MaxCount, but the message quotes MaxUserCount. With a MaxCount
// of 10, a list of 9 goes on to the editor and a list of 10 gets the message.
LRESULT CButton_NewWM::OnCommand(CMsgInfo* message) {
  CDataMgr& data = *GetDataMgr();
  CWaterMarkList& list = PageWatermarkList(data);
  IDeviceModelMgr& manager = *data.GetDeviceModelMgr();
  if (list.Count() < list.MaxCount(manager)) {
    // Must come before the base call, which acts on the click, so that the setting is already in
    // place by then.
    data.SetCurrentOptionA("IsNewWatermark", "True");
    return CButton::OnCommand(message);
  }
  CCstMessage_29(&data, PageStringModule(data), GetDlgHwnd(), "Watermark",
                 static_cast<LONG>(list.MaxUserCount(manager)))
      .Show();
  return 1;
}

std::unique_ptr<CCtrlBase> CButton_EditWM::Make(const CCtrlArgs& args) { return MakePageButton<CButton_EditWM>(args); }

LRESULT CButton_EditWM::OnCommand(CMsgInfo* message) {
  // Overwrites the "True" that an earlier click on New may have left.
  GetDataMgr()->SetCurrentOptionA("IsNewWatermark", "False");
  return CButton::OnCommand(message);
}

std::unique_ptr<CCtrlBase> CButton_DelWM::Make(const CCtrlArgs& args) { return MakePageButton<CButton_DelWM>(args); }

void CButton_DelWM::SetState(DWORD state, HWND window) {
  // Hidden and disabled pass through untouched: turning hidden into disabled would make the button
  // appear. Other states are lowered to disabled when the chosen name is predefined.
  if (state != kDspStateHidden && state != kDspStateDisabled &&
      PageWatermarkList(*GetDataMgr()).IsPredefined(PageWatermarkNameOf(*GetDataMgr())))
    state = kDspStateDisabled;
  CButton::SetState(state, window);
}

// Returns 1 when the user declines; after a confirmed deletion it returns 1 or 0 by whether the
// deletion succeeded. The refresh is posted in either case.
LRESULT CButton_DelWM::OnCommand(CMsgInfo* message) {
  CDataMgr& data = *GetDataMgr();
  LRESULT result = 1;
  if (CCstMessage_36(&data, PageStringModule(data), GetDlgHwnd(), kPageWatermarkName).Show() == IDOK) {
    result =
        SUCCEEDED(PageWatermarkList(data).DeleteUserDefinition(*data.GetDeviceModelMgr(), PageWatermarkNameOf(data)));
    // Focus leaves this button because the refresh may disable it, and a disabled window takes no
    // keyboard input.
    if (const UINT list = ItemOfEntry(data, "LST_T014_Watermark"))
      SetFocus(GetDlgItem(GetDlgHwnd(), static_cast<int>(list)));
  }
  if (message != nullptr) message->PostRefreshOnce();
  return result;
}

std::unique_ptr<CCtrlBase> CButton_DefaultT014::Make(const CCtrlArgs& args) {
  return MakePageButton<CButton_DefaultT014>(args);
}

// Resets the page through the base first, then the editor dialog's settings through a command of
// its own. The caller gets the base's result only.
LRESULT CButton_DefaultT014::ApplyDefaults() {
  const LRESULT result = CButton::ApplyDefaults();
  CUICmd_Default_T014(GetDataMgr(), PageSheetKind(GetUIInfo()), "DLG_D026_EditWatermark").Execute();
  return result;
}

void CUICmd_Default_T014::BuildDialogMap(const std::string& name, FeatureList& names) {
  // Replaces whatever the list held; the entry itself comes first, then those below it. If the
  // layout enumeration throws, the entry alone remains.
  names.assign(1, name);
  LayoutNames below;
  try {
    GetDataMgr()->EnumAllLayout(name, below, false);
  } catch (const std::invalid_argument&) {
    return;
  }
  names.insert(names.end(), below.begin(), below.end());
}

// ------------------------------------------------------- CListBox_WaterMark

std::unique_ptr<CCtrlBase> CListBox_WaterMark::Make(const CCtrlArgs& args) {
  return std::make_unique<CListBox_WaterMark>(args.info, args.dataMgr, args.dialog, args.name);
}

// The display info doubles as the "already initialised" mark, so a second call returns true at
// once, even if the first returned false for an unavailable control.
bool CListBox_WaterMark::Init(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  SetDspInfo(std::make_unique<CDspInfo_WaterMarkList>(GetDataMgr()));
  if (toolTip != nullptr && GetHwnd() != nullptr) toolTip->AddTool(GetHwnd());
  if (IsAvailable()) return true;
  RefreshState();
  return false;
}

LRESULT CListBox_WaterMark::OnCommand(CMsgInfo* message) {
  // A double click skips the base handler and the preview reset; all other messages go through
  // both, the base first.
  if (message != nullptr && message->GetMessage() == WM_COMMAND && HIWORD(message->GetWParam()) == LBN_DBLCLK)
    return OnDoubleClick();
  const LRESULT result = CListBox::OnCommand(message);
  ResetWatermarkPreviewDefaults(*GetDataMgr());
  return result;
}

// Returns 0 only when the layout has no Edit button; a disabled or absent button window still
// gives 1, with nothing posted.
LRESULT CListBox_WaterMark::OnDoubleClick() {
  const UINT edit = ItemOfEntry(*GetDataMgr(), "BTN_T014_EditWatermark");
  if (edit == 0) return 0;
  if (IsWindowEnabled(GetDlgItem(GetDlgHwnd(), static_cast<int>(edit))))
    PostMessageW(GetDlgHwnd(), WM_COMMAND, MAKEWPARAM(edit, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(GetDlgHwnd(), static_cast<int>(edit))));
  return 1;
}

bool CListBox_WaterMark::CheckEmphasisConflict() {
  CDataMgr& data = *GetDataMgr();
  const CDspInfo* info = GetDspInfo();
  std::u16string none;
  std::string emphasis;
  // The selection is compared by display name, so the text for "None" must be fetched first. The
  // null check leads because later terms use info.
  if (info == nullptr || !data.GetOptionDisplayNameW("Watermark", "None", none) ||
      info->GetOptionDisplayName(info->GetSelectedIndex()) == none ||
      data.GetCurrentOptionA(kEmphasisFeature, emphasis) != S_OK || emphasis == "None")
    return false;
  CCstMessage_08_WithCheck question(&data, PageStringModule(data), GetDlgHwnd());
  const CstEntries conflicts = {{kPageWatermarkName, "dummy", 3}, {kEmphasisFeature, emphasis, 0}};
  const CstEntries solution = {{kEmphasisFeature, "None", 0}};
  if (question.ShowWithValues(kPageWatermarkName, "dummy", conflicts, solution)) {
    // The user gave up emphasis, so the watermark stands and the list's value is unchanged, hence
    // false.
    data.SetCurrentOptionA(kEmphasisFeature, "None");
    return false;
  }
  // The watermark gives way: its name is emptied, and the posted refresh runs after the current
  // update instead of nesting inside it.
  data.SetCurrentOptionW(kPageWatermarkName, {});
  PostMessageW(GetDlgHwnd(), kMsgRefreshControls, 0, 0);
  return true;
}

void CListBox_WaterMark::Update(BYTE flags, bool valueChanged) {
  // True means the stored name was just cleared, so the value is read again before the base draws.
  // The display info cannot be null here, since the check returns true only when it exists.
  if (CheckEmphasisConflict()) valueChanged = GetDspInfo()->ReadValue();
  CListBox::Update(flags, valueChanged);
}

// ------------------------------------------------------- CPropPageEdgeErase

LRESULT CPropPageEdgeErase::OnSetActive(CMsgInfo& message) {
  // Set before the base activates the page, so code run from there already sees the flag.
  GetDataMgr()->SetCurrentOptionA("IsOpenEdgeErasePropPage", "True");
  return CDspPropPage::OnSetActive(message);
}

LRESULT CPropPageEdgeErase::OnKillActive(CMsgInfo& message) {
  const LRESULT result = CDspPropPage::OnKillActive(message);
  // A non-zero result keeps the page active, so the flag is cleared only when the page really
  // gives way.
  if (result == 0) GetDataMgr()->SetCurrentOptionA("IsOpenEdgeErasePropPage", "False");
  return result;
}

// -------------------------------------------------------------- registration

void RegisterWatermarkPageControls() {
  // Controls are found by these strings, so a new control class on this page needs a row here.
  const struct {
    const char* name;
    CCtrCreator::ControlMaker maker;
  } controls[] = {
      {"CButton_NewWM", &CButton_NewWM::Make},           {"CButton_EditWM", &CButton_EditWM::Make},
      {"CButton_DelWM", &CButton_DelWM::Make},           {"CButton_DefaultT014", &CButton_DefaultT014::Make},
      {"CListBox_WaterMark", &CListBox_WaterMark::Make},
  };
  for (const auto& control : controls) CCtrCreator::RegisterControlClass(control.name, control.maker);
  CDspCreator::RegisterSubPage("CTAB_C004_EdgeErase", &CDspCreator::Make<CDspTab, CPropPageEdgeErase>);
}

}  // namespace Qvpf
