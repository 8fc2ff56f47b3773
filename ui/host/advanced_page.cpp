// The Advanced page of the printing preferences and its tree of document
// settings.
#include "ui/host/advanced_page.h"

#include <algorithm>

#include "framework/base/plugin_class_factory.h"
#include "framework/jobcontrol/jobscope_client.h"
#include "framework/model/display_text.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/msg_info.h"
#include "ui/host/system_ui_info.h"

namespace Qvpf {
namespace {

// Builds the Advanced page in two parts: a settings tree filled from the model's layout, and a row
// of buttons below it that is made in code. Initialize puts the page's own constraint view in
// place before the base sets up the page. The first activation shrinks the tree, creates the
// buttons and then subclasses the page window, so that their commands arrive in
// CAdvancedTabSubClass::WindowProc. Tree events go to the CDspAdvanced handlers, which read and
// write options through the data manager and hand the remaining work to CDspTreeTab.
constexpr DWORD kAdvancedHidden = 9;
constexpr LONG kIconDocumentOption = 64066;
constexpr UINT kModelStringCopiesUnit = 8235;

// The row under the tree, in dialog units: margins, button size, the
// space it takes below the tree.
constexpr RECT kAdvancedButtonUnits = {7, 7, 50, 14};
// Top margin plus button height in dialog units. OnSetActive keeps this much free below the tree
// and CreateButtons places the row by it, so both must use the same value.
constexpr int kAdvancedRowHeight = 7 + 14;

struct AdvancedButton {
  const char* name;
  int left;  // from the left edge, or from the right edge when negative
  // Lets the button grow beyond 50 units to fit its text. Only the Versions caption is measured,
  // so the flag suits that row alone.
  bool fitsCaption;
};
constexpr AdvancedButton kAdvancedButtons[] = {
    {"BTN_T007_Versions", 7, true},
    {"BTN_T007_Defaults", -111, false},
    {"BTN_T007_Help", -57, false},
};

// The offset-stacking options that ask for their number in a dialog.
struct OffsetDialogRow {
  const char* option;
  const char* dialog;
};
constexpr OffsetDialogRow kOffsetDialogs[] = {{"OffsetPerPage", "DLG_D043_SpecifyPage"},
                                              {"OffsetPerCollate", "DLG_D044_SpecifyCollate"}};

// The client counts as present when it hands out a handle, which is given back at once. The page
// asks once, in Initialize, and keeps the answer.
bool IsJobscopeClientPresent() {
  JobscopeHandle handle = InitializeJobscope(0);
  if (handle == nullptr) return false;
  UninitializeJobscope(handle);
  return true;
}

// An option that cannot be read becomes an empty string. It then equals no option name, but it
// also passes a "not PS" test.
std::string CurrentOption(CDataMgr& dataMgr, const std::string& feature) {
  std::string option;
  if (FAILED(dataMgr.GetCurrentOptionA(feature, option))) option.clear();
  return option;
}

}  // namespace

// The hidden features are answered before the base class is asked, so whatever level it has for
// them does not count.
DWORD CCstHandler_Lumiva::GetFeatureConstraintLevel(const std::string& feature) {
  if (feature == "RESDLL" || feature == "PageRegion") return kAdvancedHidden;
  if (feature == "UseJobscope" && !m_monitorClientPresent) return kAdvancedHidden;
  return CCstHandler_Override::GetFeatureConstraintLevel(feature);
}

// ---- the button row

CAdvancedTabSubClass::~CAdvancedTabSubClass() {
  for (auto& [window, button] : m_buttons) {
    // The button object goes first, while the window handle it holds is still valid.
    button.reset();
    DestroyWindow(window);
  }
  m_buttons.clear();
}

CButton_Advanced* CAdvancedTabSubClass::FindButton(HWND window) const {
  const auto found = m_buttons.find(window);
  return found == m_buttons.end() ? nullptr : found->second.get();
}

// Works in dialog units and converts to pixels at the end, so the row follows the page's font and
// size. Must run before the page is subclassed, as SubclassPage does.
void CAdvancedTabSubClass::CreateButtons(HWND page) {
  RECT units = kAdvancedButtonUnits;
  MapDialogRect(page, &units);
  // Mapping 1000 units gives a scale fine enough to convert both ways. If 1000 units are 1500
  // pixels, a client width of 378 pixels becomes (378000 + 750) / 1500 = 252 units.
  RECT thousand = {0, 0, 1000, 1000};
  MapDialogRect(page, &thousand);
  RECT client{};
  GetClientRect(page, &client);
  const auto toUnits = [](LONG pixels, LONG per1000) {
    return per1000 == 0 ? 0 : static_cast<int>((pixels * 1000 + per1000 / 2) / per1000);
  };
  const int width = toUnits(client.right, thousand.right);
  const int height = toUnits(client.bottom, thousand.bottom);
  const auto toPixelsX = [&](int x) { return static_cast<int>(x * thousand.right / 1000); };
  const auto toPixelsY = [&](int y) { return static_cast<int>(y * thousand.bottom / 1000); };

  // The new buttons take the ids after the highest one in use on the page, so they cannot clash
  // with the template's controls.
  int highest = 0;
  for (HWND child = GetWindow(page, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    highest = std::max(highest, GetDlgCtrlID(child));

  std::u16string versions;
  GetDataMgr()->GetFeatureDisplayNameW("OpenVersions", versions);
  versions = SelectDelimitedTextPart(versions, "BTN_T007_Versions");
  RECT caption{};
  HDC dc = GetDC(page);
  // The text is measured in the page's font because the buttons are given that font below; the
  // DC's default font would give another width.
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(page, WM_GETFONT, 0, 0)));
  DrawTextW(dc, versions.c_str(), static_cast<int>(versions.size()), &caption, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, oldFont);
  ReleaseDC(page, dc);

  // Without UI info the page counts as editable.
  const bool editable = GetUIInfo() == nullptr || GetUIInfo()->IsEditable();
  int id = highest;
  for (const AdvancedButton& row : kAdvancedButtons) {
    ++id;
    // A negative offset counts from the right edge. On a page 252 units wide, Defaults starts at
    // 252 - 111 = 141 and Help at 252 - 57 = 195, which leaves 7 units to the right of its 50.
    const int left = row.left >= 0 ? row.left : width + row.left;
    const int pixelsWide = row.fitsCaption ? std::max<int>(units.right, caption.right - caption.left) : units.right;
    HWND window = CreateWindowExW(WS_EX_NOPARENTNOTIFY, u"Button", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                  toPixelsX(left), toPixelsY(height - kAdvancedRowHeight), pixelsWide, units.bottom,
                                  page, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), FindOwnModule(), nullptr);
    // A button that could not be created is skipped, but its id stays used, so the others keep
    // theirs.
    if (window == nullptr) continue;
    SendMessageW(window, WM_SETFONT, SendMessageW(page, WM_GETFONT, 0, 0), FALSE);
    m_buttons[window] =
        std::make_unique<CButton_Advanced>(GetUIInfo(), GetDataMgr(), page, row.name, GetPageName(), id, window);
    if (!editable && std::string(row.name) == "BTN_T007_Defaults") EnableWindow(window, FALSE);
  }
  // Buttons are initialized once the whole row exists. One whose Init fails stays in the map but
  // is not refreshed.
  for (auto& [window, button] : m_buttons) {
    CMsgInfo empty(page, 0, 0, 0);
    if (button->Init(nullptr)) button->Refresh(&empty);
  }
}

LRESULT CAdvancedTabSubClass::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CMsgInfo info(window, message, wParam, lParam);
  if (message == WM_CONTEXTMENU) {
    CButton_Advanced* button = FindButton(info.GetMessageTargetWindow());
    if (button == nullptr) return ShowPageContextMenu(window, lParam);
    button->ShowContextMenu(&info);
    // The base still sees the message after the button has shown its own menu.
    return CSubClassBase::WindowProc(window, message, wParam, lParam);
  }
  if (message == WM_COMMAND) {
    CButton_Advanced* button = FindButton(reinterpret_cast<HWND>(lParam));
    if (button == nullptr) return CSubClassBase::WindowProc(window, message, wParam, lParam);
    const LRESULT result = button->OnCommand(&info);
    // Defaults changes settings behind the tree's back, so a made-up activation notice follows it.
    // Versions and Help need none and return their own result.
    if (button->GetKeyword() != "Defaults") return result;
    // The common property sheet reads every item again on activation.
    NMHDR header{window, static_cast<UINT_PTR>(GetDlgCtrlID(window)), static_cast<UINT>(PSN_SETACTIVE)};
    return CSubClassBase::WindowProc(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
  }
  return CSubClassBase::WindowProc(window, message, wParam, lParam);
}

// ---- the page

CDspAdvanced::~CDspAdvanced() { SetCstHandler(nullptr); }

void CDspAdvanced::Initialize() {
  // The view wraps the data manager's handler and is used by this page, leaving the data manager's
  // own handler as it is.
  m_pConstraintView = std::make_unique<CCstHandler_Lumiva>(GetDataMgr()->GetCstHandler(), IsJobscopeClientPresent());
  SetCstHandler(m_pConstraintView.get());
  GetDataMgr()->GetModelResourceString(kModelStringCopiesUnit, m_copiesUnit);
  CDspTreeTab::Initialize();
}

// Handles two names itself: the detail branch also receives the features the layout placed
// nowhere, once the branch exists, and the document options become a heading with their children
// below.
bool CDspAdvanced::AddTreeItem(const std::string& name, bool anyType) {
  if (name != "ND_T007_DocumentOption") {
    const bool added = CDspTreeTab::AddTreeItem(name, anyType);
    if (added && name == "ND_T007_Detail") {
      std::vector<std::string> features;
      CollectUnplacedFeatures(features);
      AddDetailItems(features);
    }
    return added;
  }
  OPTITEM item{};
  item.cbSize = sizeof item;
  // Layout levels start two above tree levels: level 3 becomes 1. A name below layout level 2
  // would wrap in the BYTE.
  item.Level = static_cast<BYTE>(GetDataMgr()->GetLayoutLevel(name) - 2);
  item.Flags = OPTIF_CALLBACK;
  TreeItemInfo* info = BuildTreeItem(name);
  item.UserData = reinterpret_cast<ULONG_PTR>(info);
  // The item points into the text held by info, so info must outlive the item.
  item.pName = info->displayName.data();
  // The item has no option type, so Sel carries the heading's icon and not a selection.
  item.Sel = kIconDocumentOption;
  AddItem(item);
  LayoutNames children;
  GetDataMgr()->EnumLayout(name, children, true);
  for (const std::string& child : children) AddTreeItem(child, false);
  return true;
}

POPTTYPE CDspAdvanced::CreateUpDownOptType(const std::string& keyword) {
  POPTTYPE optType = CDspTreeTab::CreateUpDownOptType(keyword);
  // The type points into m_copiesUnit, so that string must not change while the tree is in use.
  if (optType != nullptr && keyword == "Copies") optType->pOptParam[0].pData = m_copiesUnit.data();
  return optType;
}

std::string CDspAdvanced::OffsetDialog() {
  const std::string option = CurrentOption(*GetDataMgr(), "OffsetStacking");
  for (const OffsetDialogRow& row : kOffsetDialogs)
    if (option == row.option) return row.dialog;
  return {};
}

LONG CDspAdvanced::OnSelChanged(CPSUICBPARAM& param) {
  // The base goes first, since OffsetDialog below looks at the current option and not at the
  // item's selection.
  CDspTreeTab::OnSelChanged(param);
  const TreeItemInfo* info = param.pCurItem ? InfoOf(*param.pCurItem) : nullptr;
  if (info == nullptr) return CPSUICB_ACTION_REINIT_ITEMS;
  CDataMgr& dataMgr = *GetDataMgr();
  if (info->keyword == "OffsetStacking") {
    const std::string dialog = OffsetDialog();
    // Cancelling the number dialog also takes back the choice that opened it: the option at OldSel
    // is set again and the items are reread. A negative OldSel turns into a huge index and fails
    // the range check.
    if (!dialog.empty() && OpenDialog(dialog, param.hDlg) == IDCANCEL) {
      const auto old = static_cast<size_t>(param.OldSel);
      if (old < info->options.size()) dataMgr.SetCurrentOptionA("OffsetStacking", info->options[old]);
      RefreshItems();
    }
  } else if (info->keyword == "PaperTraySelectionMethod" && CurrentOption(dataMgr, "PDLKind") != "PS") {
    CSystemUIInfo* owner = GetUIInfo();
    if (owner != nullptr) {
      // The window is set before the host kind is asked for.
      owner->SetInitWindow(param.hDlg);
      if (owner->GetUIHostKind(nullptr, nullptr) == kHostApplication &&
          CurrentOption(dataMgr, "DefaultSource") == "FormSource" &&
          CurrentOption(dataMgr, "PaperTraySelectionMethod") == "Application")
        dataMgr.SetCurrentOptionA("InputBin", "Auto");
    }
  }
  return CPSUICB_ACTION_REINIT_ITEMS;
}

LONG CDspAdvanced::OnExtPush(CPSUICBPARAM& param) {
  const TreeItemInfo* info = param.pCurItem ? InfoOf(*param.pCurItem) : nullptr;
  if (info != nullptr && info->keyword == "OffsetStacking") {
    const std::string dialog = OffsetDialog();
    // Pressing the button changes no selection, so after OK the sheet is told of the change here.
    // Cancel, or an option without a dialog, goes on to the base.
    if (!dialog.empty() && OpenDialog(dialog, param.hDlg) == IDOK) {
      PropSheet_Changed(GetParent(param.hDlg), param.hDlg);
      return CPSUICB_ACTION_NONE;
    }
  }
  return CDspTreeTab::OnExtPush(param);
}

LONG CDspAdvanced::OnSetActive(CPSUICBPARAM& param) {
  HWND tree = FindChildOfClass(param.hDlg, WC_TREEVIEWW);
  SetupTreeView(tree);
  RECT row = {0, 0, 0, kAdvancedRowHeight};
  MapDialogRect(param.hDlg, &row);
  StretchTree(param.hDlg, tree, row.bottom);
  // Activation happens repeatedly, but the buttons and the subclass are made just the first time.
  if (GetPageSubClass() == nullptr) SubclassPage(param.hDlg);
  return RefreshItems() ? CPSUICB_ACTION_OPTIF_CHANGED : CPSUICB_ACTION_NONE;
}

LONG CDspAdvanced::OnItemSetFocus(CPSUICBPARAM& param) {
  // Cleared first, so that an item without a button does not keep the caption of the one before
  // it.
  GetButtonSubClass().SetCaption({});
  const OPTITEM* item = param.pCurItem;
  const TreeItemInfo* info = item ? InfoOf(*item) : nullptr;
  if (info == nullptr || TypeOf(*item) != TVOT_PUSHBUTTON) return CDspTreeTab::OnItemSetFocus(param);
  static constexpr const char* kSetupButtons[] = {
      "OpenMargins",     "OpenMarginShift", "OpenSealwiseSettings", "OpenTabStockSetup", "OpenTabStockSetupMargin",
      "OpenSpecifyFont", "OpenOutputOption"};
  std::u16string caption = info->displayName;
  // These items open setup dialogs and share the "ActSetup" caption; other push buttons show their
  // own display name.
  if (std::find(std::begin(kSetupButtons), std::end(kSetupButtons), info->keyword) != std::end(kSetupButtons))
    GetDataMgr()->GetFeatureDisplayNameW("ActSetup", caption);
  GetButtonSubClass().SetCaption(caption);
  RelabelButtons(param.hDlg);
  if (info->keyword == "Help") return CPSUICB_ACTION_NONE;
  return CDspTreeTab::OnItemSetFocus(param);
}

void CDspAdvanced::SubclassPage(HWND window) {
  auto subClass = std::make_unique<CAdvancedTabSubClass>(GetUIInfo(), GetDataMgr(), GetName());
  subClass->CreateButtons(window);
  subClass->SubclassWindow(window);
  // The page takes ownership, which also makes the check in OnSetActive skip this step from then
  // on.
  SetPageSubClass(std::move(subClass));
}

namespace {

std::unique_ptr<CDspBase> MakeAdvancedPage(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable,
                                           const std::string& name) {
  auto page = std::make_unique<CDspAdvanced>(info, dataMgr, editable, name);
  // Called after construction because virtual calls made in a base constructor would not reach
  // CDspAdvanced's overrides.
  page->Initialize();
  return page;
}

}  // namespace

void RegisterAdvancedPages() { CDspCreator::RegisterTab("TAB_T007_Advanced", &MakeAdvancedPage); }

}  // namespace Qvpf
