// The base of the user interface's windows: property pages, sub-pages and
// dialogs made from the layout.
#include "ui/host/dsp_base.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include <win/commctrl.h>
#include <win/compstui.h>
#include <win/htmlhelp.h>

#include "framework/constraints/cst_handler.h"
#include "framework/constraints/cst_message.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/ctrl_base.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/job_type_check.h"
#include "ui/host/menu.h"
#include "ui/host/msg_info.h"
#include "ui/host/page_predicates.h"
#include "ui/host/system_ui_info.h"
#include "ui/host/tool_tip.h"

namespace Qvpf {
namespace {

// The layout type of "*StaticTextWithGroup:".
constexpr int kLayoutTypeGroup = 6;
constexpr DWORD kToolTipStyle = 0x100;
// The date-time picker's change notification (DTN_DATETIMECHANGE).
constexpr UINT kDateTimeChange = 0U - 759U;

// The resource number and module list of a layout attribute; false when
// the entry has none.
bool LayoutResource(CDataMgr& dataMgr, const std::string& name, const char* kind, std::u16string& modules, UINT& id) {
  // Cleared first because callers reuse one variable for several lookups, and an old number must
  // not pass for a new one. Callers also catch std::invalid_argument around this lookup.
  id = 0;
  return dataMgr.GetResource(name, kind, modules, id) && id != 0;
}

// The object a window procedure serves: at WM_INITDIALOG the one the
// message brings, which is bound to the window; later the window's own.
template <typename Window>
INT_PTR RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Window* (*fromInit)(LPARAM)) {
  // The window's slot holds a CDspBasic pointer, written by AttachWindow, so it must be read back
  // as that type and not as the derived one.
  CDspBasic* object = nullptr;
  if (message == WM_INITDIALOG) {
    object = fromInit(lParam);
    if (object == nullptr) return 0;
    object->AttachWindow(window);
  } else {
    object = reinterpret_cast<CDspBasic*>(GetWindowLongPtrW(window, DWLP_USER));
    // Messages such as WM_SETFONT reach a dialog before WM_INITDIALOG, when the slot is still 0;
    // the destructor sets it to 0 again. Both cases count as unhandled.
    if (object == nullptr) return 0;
  }
  CMsgInfo info(window, message, wParam, lParam);
  // Nothing may unwind into the window manager: a message whose handling
  // fails (a layout entry missing, memory exhausted) is left unhandled.
  try {
    return object->OnMessage(info);
  } catch (const std::exception&) {
    return 0;
  }
}

CDspTab* PageFromInit(LPARAM lParam) {
  // For a property page the lParam of WM_INITDIALOG is the page record, and the object is in that
  // record's own lParam, where MakePageRecord put it. A dialog gets its object directly, as
  // DialogFromInit shows.
  const auto* record = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
  return record == nullptr ? nullptr : reinterpret_cast<CDspTab*>(record->lParam);
}

CDspDlg* DialogFromInit(LPARAM lParam) { return reinterpret_cast<CDspDlg*>(lParam); }

// The item id a message names: WM_DRAWITEM's wParam, the notifying
// control's id, WM_COMMAND's low word; 0 for others.
int MessageItemId(const CMsgInfo& message) {
  switch (message.GetMessage()) {
    case WM_DRAWITEM: return static_cast<int>(message.GetWParam());
    case WM_NOTIFY: {
      const NMHDR* header = message.GetNotifyHeader();
      return header == nullptr ? 0 : static_cast<int>(header->idFrom);
    }
    case WM_COMMAND: return LOWORD(message.GetWParam());
    default: return 0;
  }
}

// A dialog procedure answers a notification through this slot; the procedure itself must return
// nonzero for the value to be taken.
void SetMessageResult(HWND window, LONG_PTR result) { SetWindowLongPtrW(window, DWLP_MSGRESULT, result); }

}  // namespace

// ---- CDspBase

CDspBase::CDspBase(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name)
    : m_info(info), m_dataMgr(dataMgr), m_name(std::move(name)), m_editable(editable) {}

CDspBase::~CDspBase() { ClearPendingMessages(); }

// ---- CDspBasic

CDspBasic::CDspBasic(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name)
    : CDspBase(info, dataMgr, editable, std::move(name)) {
  // A class may claim a name the layout does not hold: that window has no
  // template, help topic or title.
  if (dataMgr == nullptr || dataMgr->GetLayoutHandler() == nullptr) return;
  // The three lookups stand or fall together: if a later one throws, the resource number and help
  // topic already read are cleared. With the number at 0, FindTemplateModule finds nothing and
  // neither a page nor a dialog is opened.
  try {
    UINT id = 0;
    if (LayoutResource(*dataMgr, GetName(), "Resource", m_resourceModules, id)) m_resourceId = id;
    dataMgr->GetLayoutAttrID(m_helpTopic, "*HelpTopic:", GetName());
    std::u16string titleModules;
    if (dataMgr->GetResourceHandler() != nullptr && LayoutResource(*dataMgr, GetName(), "Name", titleModules, id))
      dataMgr->LoadResourceString(titleModules, id, m_title);
  } catch (const std::invalid_argument&) {
    m_resourceId = 0;
    m_helpTopic.clear();
  }
}

CDspBasic::~CDspBasic() {
  // A window that outlives its object must not reach it any more.
  if (m_hWnd != nullptr && IsWindow(m_hWnd) && GetWindowLongPtrW(m_hWnd, DWLP_USER) == reinterpret_cast<LONG_PTR>(this))
    SetWindowLongPtrW(m_hWnd, DWLP_USER, 0);
  // Controls were given a pointer to m_toolTip in AddControl, so they are destroyed here, while
  // that member still exists.
  m_controls.clear();
}

// The window takes ownership only of a control whose Init succeeds; one that fails is destroyed on
// return. A null control is ignored, so CreateControlsOf can pass on whatever the creator answers.
void CDspBasic::AddControl(std::unique_ptr<CCtrlBase> control) {
  if (control == nullptr) return;
  CToolTip* toolTip = control->UseToolTip() ? &m_toolTip : nullptr;
  if (control->Init(toolTip)) m_controls.push_back(std::move(control));
}

// From here on RouteMessage finds the object for this window, and CreateControls has the handle it
// passes to new controls.
void CDspBasic::AttachWindow(HWND window) {
  m_hWnd = window;
  SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
  m_toolTip.Create(window, kToolTipStyle);
}

// CDspTab and CDspDlg take their own messages first and leave the rest to this switch. WM_COMMAND
// and WM_HSCROLL answer 0 whatever the control says, while the answer to WM_CTLCOLORSTATIC is a
// brush handle and must be passed back unchanged.
LRESULT CDspBasic::OnMessage(CMsgInfo& message) {
  switch (message.GetMessage()) {
    case WM_DESTROY: return OnDestroy(message);
    case WM_DRAWITEM: return OnDrawItem(message);
    case WM_NOTIFY: return OnNotify(message);
    case WM_HELP: return OnHelp(message);
    case WM_CONTEXTMENU: return OnContextMenu(message);
    case WM_COMMAND: OnCommand(message); return 0;
    case WM_HSCROLL: OnHScroll(message); return 0;
    case WM_CTLCOLORSTATIC: return OnCtlColorStatic(message);
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
    case kMsgRefreshControls: return NotifyControls(message);
    case kMsgBuildHotKeyTable: BuildHotKeyTable(); return 0;
    default: return 0;
  }
}

LRESULT CDspBasic::NotifyControls(CMsgInfo& message) {
  // Must come before the loop, so that the controls refresh from option states that are up to
  // date.
  GetDataMgr()->RefreshConstrainedOptions();
  LRESULT answer = 0;
  // The answers are combined with OR, so each control is refreshed even after one has answered
  // nonzero: 0, 1 and 0 give 1.
  for (const auto& control : m_controls) answer |= control->Refresh(&message);
  return answer;
}

LRESULT CDspBasic::BuildHotKeyTable() {
  std::string table;
  for (const auto& control : m_controls) table += control->GetAccessKeys();
  // The keys of the controls are joined in the order of creation, and the table replaces whatever
  // another window stored there before.
  GetDataMgr()->SetCurrentOptionA("HotKeyTable", table);
  return 1;
}

LRESULT CDspBasic::OnInitDialog(CMsgInfo&) { return 0; }

LRESULT CDspBasic::OnNotify(CMsgInfo& message) {
  using Handler = LRESULT (CDspBasic::*)(CMsgInfo&);
  static constexpr struct {
    UINT code;
    Handler handler;
  } kHandlers[] = {
      {kDateTimeChange, &CDspBasic::OnDateTimeChange},
      {UDN_DELTAPOS, &CDspBasic::OnDeltaPos},
      {TTN_GETDISPINFOW, &CDspBasic::OnToolTipText},
      {LVN_KEYDOWN, &CDspBasic::OnListKeyDown},
      {LVN_ITEMCHANGED, &CDspBasic::OnListItemChanged},
      {NM_DBLCLK, &CDspBasic::OnListDoubleClick},
      {NM_CLICK, &CDspBasic::OnListClick},
  };
  const NMHDR* header = message.GetNotifyHeader();
  // There is a header only for a notification; codes absent from the table answer 0 and so stay
  // unhandled.
  if (header == nullptr) return 0;
  for (const auto& entry : kHandlers)
    if (entry.code == header->code) return (this->*entry.handler)(message);
  return 0;
}

template <typename Handler>
LRESULT CDspBasic::ForwardToControl(CMsgInfo& message, Handler handler) {
  // The shared path of the handlers below: a message that belongs to none of the window's controls
  // answers 0.
  CCtrlBase* control = FindControlByMessage(message);
  return control == nullptr ? 0 : handler(*control, message);
}

LRESULT CDspBasic::OnDrawItem(CMsgInfo& message) {
  return ForwardToControl(message, [](CCtrlBase& control, CMsgInfo& m) {
    return control.OnDrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(m.GetLParam()));
  });
}

LRESULT CDspBasic::OnCommand(CMsgInfo& message) {
  return ForwardToControl(message, [](CCtrlBase& control, CMsgInfo& m) { return control.OnCommand(&m); });
}

LRESULT CDspBasic::OnHScroll(CMsgInfo& message) {
  return ForwardToControl(message, [](CCtrlBase& control, CMsgInfo& m) { return control.OnScroll(&m); });
}

LRESULT CDspBasic::OnDateTimeChange(CMsgInfo& message) {
  return ForwardToControl(message, [](CCtrlBase& control, CMsgInfo& m) { return control.OnDateTimeNotify(&m); });
}

bool CDspBasic::IsDeltaPosActive() { return IsFeatureValue(*GetDataMgr(), "IsDeltaPosActive", "True"); }

LRESULT CDspBasic::OnDeltaPos(CMsgInfo& message) {
  // The first arrow notification of a window only arms the spin controls.
  if (!IsDeltaPosActive()) {
    // The flag is kept in the settings and not in the window, so other windows on the same data
    // manager see it too. The arming notification itself does not reach a control.
    GetDataMgr()->SetCurrentOptionA("IsDeltaPosActive", "True");
    return 0;
  }
  return ForwardToControl(message, [](CCtrlBase& control, CMsgInfo& m) { return control.OnSpin(&m); });
}

LRESULT CDspBasic::OnListClick(CMsgInfo& message) {
  return ForwardToControl(message, [](CCtrlBase& control, CMsgInfo& m) { return control.OnListClick(&m); });
}

LRESULT CDspBasic::OnListDoubleClick(CMsgInfo& message) {
  return ForwardToControl(message, [](CCtrlBase& control, CMsgInfo& m) { return control.OnListDoubleClick(&m); });
}

LRESULT CDspBasic::OnListItemChanged(CMsgInfo& message) {
  return ForwardToControl(message, [](CCtrlBase& control, CMsgInfo& m) { return control.OnListSelectionChanged(&m); });
}

LRESULT CDspBasic::OnListKeyDown(CMsgInfo& message) {
  return ForwardToControl(message, [](CCtrlBase& control, CMsgInfo& m) { return control.OnListKeyDown(&m); });
}

LRESULT CDspBasic::OnToolTipText(CMsgInfo& message) {
  return ForwardToControl(message, [](CCtrlBase& control, CMsgInfo& m) { return control.OnGetToolTipText(&m); });
}

LRESULT CDspBasic::OnCtlColorStatic(CMsgInfo& message) {
  // This message has no item id in MessageItemId, so the control is found by its window alone. An
  // answer of 0 leaves the default colours.
  return ForwardToControl(message, [](CCtrlBase& control, CMsgInfo& m) { return control.OnCtlColor(&m); });
}

LRESULT CDspBasic::InitControls(CMsgInfo& message) {
  // All values are in place before the focus moves. As an answer to WM_INITDIALOG, 1 lets the
  // system choose the focus and 0 says it was set here, hence the 1 on each path that does not
  // reach SetFocus.
  for (const auto& control : m_controls) control->RefreshFromSetting(&message);
  if (m_focusControl.empty()) return 1;
  std::u16string modules;
  UINT id = 0;
  try {
    if (!LayoutResource(*GetDataMgr(), m_focusControl, "Resource", modules, id)) return 1;
  } catch (const std::invalid_argument&) {
    // A focus control the layout does not hold leaves the default focus.
    return 1;
  }
  SetFocus(GetDlgItem(m_hWnd, static_cast<int>(id)));
  return 0;
}

LRESULT CDspBasic::OnDestroy(CMsgInfo&) {
  // The help viewer belongs to the window that opened it.
  std::u16string helpFile;
  CSystemUIInfo* info = GetUIInfo();
  if (info == nullptr || !info->GetHelpFile(helpFile)) return 0;
  static const char16_t kMainWindow[] = u"main";
  // HH_CLOSE_ALL closes every help window this process opened, so it is sent only when the help
  // file's "main" window exists.
  if (HtmlHelpW(GetDesktopWindow(), helpFile.c_str(), HH_GET_WIN_HANDLE, reinterpret_cast<DWORD_PTR>(kMainWindow)) !=
      nullptr)
    HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0);
  return 0;
}

LRESULT CDspBasic::OnContextMenu(CMsgInfo& message) {
  // The control's own windows are tried first, then its title, so a right click on a label opens
  // the menu of the control it names.
  CCtrlBase* control = FindControlByMessage(message);
  if (control == nullptr) control = FindControlByTitleWindow(message);
  if (control != nullptr) return control->ShowContextMenu(&message);
  // A right click on the window itself, away from its controls: the
  // context menu with the window's own help topic, and its version entry.
  if (reinterpret_cast<HWND>(message.GetWParam()) != GetHwnd()) return 0;
  // The macros keep the sign, which plain LOWORD would lose: on a monitor left of the main one, a
  // low word of FFF6 means -10, not 65526.
  const POINT at{GET_X_LPARAM(message.GetLParam()), GET_Y_LPARAM(message.GetLParam())};
  try {
    std::string topic;
    GetDataMgr()->GetLayoutAttrID(topic, "HelpTopic", GetName());
    CContextMenu menu(GetUIInfo(), GetDataMgr(), GetHwnd(), "MN_ContextMenu", topic);
    menu.BuildHelpItems();
    return menu.TrackPopup(at) ? 1 : 0;
  } catch (const std::invalid_argument&) {
    return 0;
  }
}

LRESULT CDspBasic::OnHelp(CMsgInfo& message) {
  CCtrlBase* control = FindControlByMessage(message);
  if (control == nullptr) control = FindControlByTitleWindow(message);
  return control == nullptr ? 0 : control->OnHelpKey(&message);
}

bool CDspBasic::AreControlsValid() {
  // Stops at the first control that fails, so those after it are not asked. A window without
  // controls is valid.
  return std::all_of(m_controls.begin(), m_controls.end(), [](const auto& control) { return control->Validate(); });
}

bool CDspBasic::Validate() { return AreControlsValid(); }

// Validates nothing itself: CDspTab::OnKillActive does so beforehand, while the cancel paths
// commit without it.
bool CDspBasic::CommitControls() {
  for (const auto& control : m_controls) control->Commit();
  return true;
}

CCtrlBase* CDspBasic::FindControlByMessage(const CMsgInfo& message) {
  const HWND target = message.GetMessageTargetWindow();
  const int id = MessageItemId(message);
  // Each control is tested by window and then by id before the next one is looked at, and the
  // first match wins. The id is skipped when it is 0, since MessageItemId gives 0 for messages
  // that name no item.
  for (const auto& control : m_controls) {
    if (target != nullptr && control->IsControlWindow(target)) return control.get();
    if (id != 0 && control->HasResourceId(id)) return control.get();
  }
  return nullptr;
}

// A separate search, used only for help and context menus, so that a title never receives commands
// or notifications meant for its control.
CCtrlBase* CDspBasic::FindControlByTitleWindow(const CMsgInfo& message) {
  const HWND target = message.GetMessageTargetWindow();
  if (target == nullptr) return nullptr;
  for (const auto& control : m_controls)
    if (control->IsTitleWindow(target)) return control.get();
  return nullptr;
}

void CDspBasic::CreateControls() { CreateControlsOf(GetName()); }

void CDspBasic::CreateControlsOf(const std::string& entry) {
  LayoutNames names;
  if (!GetDataMgr()->EnumLayout(entry, names, true)) return;
  CCtrCreator creator(GetUIInfo(), GetDataMgr());
  for (const std::string& name : names) {
    // Nested controls also get the window's own name, not the name of the group. Creation goes
    // depth first: a layout of A, group G with B and C, then D gives A, G, B, C, D. Refreshing,
    // validation, key collection and message lookup all follow that order.
    AddControl(creator.CreateControl(name, m_hWnd, GetName(), m_creationContext));
    // A group box's frame holds the controls a layout nests in it: they are
    // the window's controls as much as those beside it.
    if (GetDataMgr()->GetLayoutTypeID(name) == kLayoutTypeGroup) CreateControlsOf(name);
  }
}

HMODULE CDspBasic::FindTemplateModule() {
  if (GetDataMgr()->GetResourceHandler() == nullptr || m_resourceId == 0) return nullptr;
  return GetDataMgr()->FindResource(m_resourceModules, m_resourceId, RT_DIALOG);
}

// Writes only when both values can be read and differ, so a setting already at its default is not
// touched. Pages call it when they become active and before they commit, dialogs when they start.
void CDspBasic::ResetUnits() {
  CDataMgr& dataMgr = *GetDataMgr();
  std::string defaultUnits, current;
  if (GetFirstAttribute(dataMgr, "Units", "DefaultOption", defaultUnits) &&
      dataMgr.GetCurrentOptionA("Units", current) == S_OK && current != defaultUnits)
    dataMgr.SetCurrentOptionA("Units", defaultUnits);
}

// The setting names the window now in front; it is written again on each activation and on a tab's
// refresh.
void CDspBasic::MarkCurrentDisplay() { GetDataMgr()->SetCurrentOptionA("CurrentDisplay", GetName()); }

// ---- CDspTab

INT_PTR CALLBACK CDspTab::PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return RouteMessage(window, message, wParam, lParam, &PageFromInit);
}

PROPSHEETPAGEW CDspTab::MakePageRecord() {
  PROPSHEETPAGEW page{};
  // The size tells the library which fields the record has; this one includes hActCtx, which
  // Create fills in.
  page.dwSize = PROPSHEETPAGEW_V4_SIZE;
  page.dwFlags = PSP_USETITLE;
  page.hInstance = FindTemplateModule();
  page.pszTemplate = MAKEINTRESOURCEW(GetResourceId());
  page.pfnDlgProc = &CDspTab::PageDialogProc;
  // A raw pointer that PageFromInit turns back into a CDspTab, so the object must stay alive and
  // in place as long as the page exists.
  page.lParam = reinterpret_cast<LPARAM>(this);
  page.pszTitle = GetTitle().c_str();
  return page;
}

LONG CDspTab::Create() {
  CSystemUIInfo* info = GetUIInfo();
  if (info == nullptr || info->GetParams() == nullptr || info->GetComPropSheetFunction() == nullptr) return 0;
  // Without a template (a tree page no class claimed) there is nothing to show.
  if (GetResourceId() == 0) return 0;
  PROPSHEETPAGEW page = MakePageRecord();
  // Made once and kept in the object, because the page goes on using the context after this call.
  // The record's field counts only with the flag, so both are set together.
  if (!m_actCtx.IsValid()) m_actCtx = CActCtx(page.hInstance);
  if (m_actCtx.IsValid()) {
    page.dwFlags |= PSP_USEFUSIONCONTEXT;
    page.hActCtx = m_actCtx.Get();
  }
  const LONG_PTR handle = info->GetComPropSheetFunction()(info->GetComPropSheet(), CPSFUNC_ADD_PROPSHEETPAGEW,
                                                          reinterpret_cast<LPARAM>(&page), 0);
  // The function answers a positive handle or an error code that is zero or negative. A code such
  // as -1 must not be kept as a handle: it becomes null, and Create returns 0.
  SetPageHandle(reinterpret_cast<HPROPSHEETPAGE>(handle > 0 ? handle : 0));
  return static_cast<LONG>(reinterpret_cast<LONG_PTR>(GetPageHandle()));
}

LRESULT CDspTab::OnMessage(CMsgInfo& message) {
  switch (message.GetMessage()) {
    case WM_INITDIALOG: return OnInitDialog(message);
    // Caught here because the base class would only refresh the controls, without marking the
    // sheet as changed.
    case kMsgRefreshControls: return OnRefresh(message);
    case kMsgShowPendingMessages: return OnCustomize(message);
    default: break;
  }
  using Handler = LRESULT (CDspTab::*)(CMsgInfo&);
  static constexpr struct {
    UINT code;
    Handler handler;
  } kPageNotifications[] = {
      {PSN_SETACTIVE, &CDspTab::OnSetActive},
      {PSN_KILLACTIVE, &CDspTab::OnKillActive},
      {PSN_APPLY, &CDspTab::OnApply},
      {PSN_RESET, &CDspTab::OnReset},
      {PSN_QUERYCANCEL, &CDspTab::OnQueryCancel},
  };
  // Page notifications are looked up first; any other code goes on to CDspBasic::OnNotify through
  // the base class.
  if (const NMHDR* header = message.GetNotifyHeader()) {
    for (const auto& entry : kPageNotifications)
      if (entry.code == header->code) return (this->*entry.handler)(message);
  }
  return CDspBasic::OnMessage(message);
}

LRESULT CDspTab::OnInitDialog(CMsgInfo&) {
  // The settings must be ready before controls are made from them. The controls get their values
  // later, in OnSetActive, since the sheet sends PSN_SETACTIVE when it shows the page.
  InitDocumentUi(true, GetHwnd());
  CreateControls();
  return 1;
}

LRESULT CDspTab::OnSetActive(CMsgInfo& message) {
  MarkCurrentDisplay();
  ResetUnits();
  // The units are reset first and the controls filled last, so the controls read values and states
  // that are already settled.
  GetDataMgr()->RefreshConstrainedOptions();
  return InitControls(message);
}

LRESULT CDspTab::OnRefresh(CMsgInfo& message) {
  MarkCurrentDisplay();
  // Tells the sheet that this page has changes, which enables its Apply button. The version in
  // CDspPropPage leaves this out, as its sheet is opened without that button.
  PropSheet_Changed(GetParent(GetHwnd()), GetHwnd());
  return NotifyControls(message);
}

LRESULT CDspTab::OnApply(CMsgInfo&) {
  // The refusal is stored first and goes with the nonzero return when validation fails, which
  // keeps the sheet open.
  SetMessageResult(GetHwnd(), PSNRET_INVALID);
  if (!Validate()) return 2;
  CSystemUIInfo* info = GetUIInfo();
  // On success the host of the common property sheet is told that this page ended with OK. It
  // knows the page by the handle that Create stored.
  if (info != nullptr && info->GetParams() != nullptr && info->GetComPropSheetFunction() != nullptr)
    info->GetComPropSheetFunction()(info->GetComPropSheet(), CPSFUNC_SET_RESULT,
                                    reinterpret_cast<LPARAM>(GetPageHandle()), CPSUI_OK);
  return 0;
}

LRESULT CDspTab::OnKillActive(CMsgInfo&) {
  if (Validate()) {
    // The units return to their default before the controls are committed, and only after
    // validation has passed.
    ResetUnits();
    CommitControls();
    return 0;
  }
  // TRUE together with a nonzero return keeps the user on this page until the entries are valid.
  SetMessageResult(GetHwnd(), TRUE);
  return 1;
}

LRESULT CDspTab::OnReset(CMsgInfo&) { return 0; }

LRESULT CDspTab::OnQueryCancel(CMsgInfo&) {
  // Validation is left out, so a wrong entry cannot hold up the cancel; the 0 lets the sheet
  // close.
  CommitControls();
  return 0;
}

LRESULT CDspTab::OnCustomize(CMsgInfo& message) {
  // Answers the message OpenSettingsUi posted. The queue is shown in the order it was filled and
  // then emptied, so a second such message repeats nothing. The job type settings are looked at
  // afterwards, and a refresh is posted when that check answers false.
  for (const auto& pending : GetPendingMessages()) pending->Show();
  ClearPendingMessages();
  HWND window = GetHwnd();
  if (!CheckJobTypeSettings(*GetDataMgr(), GetUIInfo(), &window)) message.PostRefreshOnce();
  return 0;
}

// ---- CDspPropPage

LRESULT CDspPropPage::OnRefresh(CMsgInfo& message) { return NotifyControls(message); }

LRESULT CDspPropPage::OnApply(CMsgInfo&) {
  // A sub-page only validates; it was not added through the common property sheet's function, so
  // there is no result to report there.
  if (Validate()) return 0;
  SetMessageResult(GetHwnd(), PSNRET_INVALID);
  return 1;
}

void CDspPropPage::FillPageTemplate(PROPSHEETPAGEW& page) { page = MakePageRecord(); }

// ---- CDspDlg

INT_PTR CALLBACK CDspDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return RouteMessage(window, message, wParam, lParam, &DialogFromInit);
}

INT_PTR CDspDlg::Open() {
  const HMODULE module = FindTemplateModule();
  // A dialog without a template counts as cancelled, so callers need no separate error case.
  if (module == nullptr) return IDCANCEL;
  // Stays active until the function returns, which is after the modal dialog has closed, so
  // windows created meanwhile use the module's context too.
  CActCtxActivation activation(ModuleActCtx());
  return DialogBoxParamW(module, MAKEINTRESOURCEW(GetResourceId()), GetParentWindow(), &CDspDlg::DialogProc,
                         reinterpret_cast<LPARAM>(this));
}

LRESULT CDspDlg::OnMessage(CMsgInfo& message) {
  // The base class has no case for this message, so it must be caught here or the dialog would
  // stay without controls.
  if (message.GetMessage() == WM_INITDIALOG) return OnInitDialog(message);
  return CDspBasic::OnMessage(message);
}

LRESULT CDspDlg::OnInitDialog(CMsgInfo& message) {
  // A dialog gets no activation notification, so this does at once what a page spreads over
  // OnInitDialog and OnSetActive. The controls are created before the constraints are refreshed
  // and are filled last.
  MarkCurrentDisplay();
  ResetUnits();
  SetWindowTextW(GetHwnd(), GetTitle().c_str());
  CreateControls();
  GetDataMgr()->RefreshConstrainedOptions();
  return InitControls(message);
}

LRESULT CDspDlg::OnCommand(CMsgInfo& message) {
  // OK and Cancel are taken by id before any control is searched for. Escape and the close button
  // arrive as IDCANCEL too and so go through OnCancel.
  switch (LOWORD(message.GetWParam())) {
    case IDOK: OnOK(); return 0;
    case IDCANCEL: OnCancel(); return 0;
    default: return CDspBasic::OnCommand(message);
  }
}

void CDspDlg::OnOK() {
  // A failed validation leaves the dialog open; otherwise IDOK becomes the answer of Open.
  if (Validate()) EndDialog(GetHwnd(), IDOK);
}

void CDspDlg::OnCancel() {
  // As with a page, the controls are committed without validation, so the dialog can be left with
  // a wrong entry in it.
  CommitControls();
  EndDialog(GetHwnd(), IDCANCEL);
}

// ---- CDspPropSheet

CDspPropSheet::~CDspPropSheet() { m_subPages.clear(); }

// Gives an empty list when there is no layout. CreateSubPages and SelectStartPage both take the
// names from here and so see the same order.
LayoutNames CDspPropSheet::EntryNames() {
  LayoutNames names;
  if (GetDataMgr() != nullptr && GetDataMgr()->GetLayoutHandler() != nullptr)
    GetDataMgr()->EnumAllLayout(GetName(), names, false);
  return names;
}

void CDspPropSheet::CreateSubPages() {
  m_startPage = 0;
  const CDspCreator creator;
  // The flag in the shared information comes first, because ResolveDocumentOpening may have
  // cleared it after this object was made.
  const bool editable = GetUIInfo() != nullptr ? GetUIInfo()->IsEditable() : IsEditable();
  for (const auto& name : EntryNames()) {
    // A name for which the creator has no page is passed over.
    if (auto page = creator.CreateSubPage(GetUIInfo(), GetDataMgr(), editable, name))
      m_subPages.push_back(std::move(page));
  }
}

void CDspPropSheet::SelectStartPage(const std::string& name) {
  const LayoutNames names = EntryNames();
  // The index is the name's place in the layout: with A, B and C, "B" gives 1. Call this after
  // CreateSubPages, which sets the start page back to 0.
  m_startPage = static_cast<DWORD>(std::distance(names.begin(), std::find(names.begin(), names.end(), name)));
}

INT_PTR CDspPropSheet::Open() {
  std::vector<PROPSHEETPAGEW> pages;
  for (const auto& subPage : m_subPages) {
    auto* page = dynamic_cast<CDspPropPage*>(subPage.get());
    // A sub-page of another class has no record to offer and is left out of the sheet.
    if (page == nullptr) continue;
    pages.emplace_back();
    page->FillPageTemplate(pages.back());
  }
  PROPSHEETHEADERW header{};
  header.dwSize = PROPSHEETHEADERW_V2_SIZE;
  // The first flag says that ppsp is an array of records and not of page handles; the second
  // leaves out the Apply button.
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  header.hwndParent = GetParentWindow();
  header.hInstance = FindTemplateModule();
  header.pszCaption = GetTitle().c_str();
  header.nPages = static_cast<UINT>(pages.size());
  header.nStartPage = m_startPage;
  // Taken only after the loop, since adding a page may move the array. The records point to the
  // sub-pages, which must live until the sheet closes.
  header.ppsp = pages.data();
  CActCtxActivation activation(ModuleActCtx());
  // A modal sheet answers a positive number when changes were accepted, 0 on cancel and -1 on
  // failure; the last two both become IDCANCEL.
  return PropertySheetW(&header) > 0 ? IDOK : IDCANCEL;
}

}  // namespace Qvpf
