// The tree pages: property pages built as the sheet's own tree view from
// the layout's "*Tree:".
#include "ui/host/tree_tab.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include <win/htmlhelp.h>

#include "framework/base/plugin_class_factory.h"
#include "framework/base/system_queries.h"
#include "framework/base/text_cleanup.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/cst_handler.h"
#include "framework/constraints/cst_infos.h"
#include "framework/constraints/option_rules.h"
#include "framework/model/customize_info.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/display_text.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/system_ui_info.h"
#include "ui/host/ui_command.h"

namespace Qvpf {
namespace {

// Layout entry types of the tree.
constexpr int kLayoutTree = 27;
constexpr int kLayoutNode = 28;
constexpr int kLayoutSubNode = 29;

// The common property sheet's standard icons and strings.
constexpr ULONG_PTR kIconTreePage = 64062;
constexpr ULONG_PTR kIconOption = 64072;
constexpr LONG kIconHeading = 64077;
constexpr ULONG_PTR kIconNotAllowed = 64002;
constexpr ULONG_PTR kStringSeparator = 64710;

// Constraint kinds of a feature or option.
constexpr DWORD kStateDisabled = 8;
constexpr DWORD kStateHidden = 9;

constexpr UINT kModelStringEllipsis = 4;

bool IsOneOf(const std::string& text, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* word) { return text == word; });
}

std::vector<std::string> AttributeWords(CDataMgr& dataMgr, const std::string& feature, const char* attribute) {
  std::vector<std::string> words;
  // A failed read gives an empty list, so callers need only one test for an attribute that is
  // absent or unreadable.
  if (dataMgr.GetTextEntryAttributes(feature, attribute, words) != S_OK) words.clear();
  return words;
}

// The dialog a feature's "*Action:" opens; empty for any other action.
std::string DialogOfAction(const std::vector<std::string>& action) {
  // Both words must be there: "OpenDialog" followed by "DLG_D075_EnterURL" gives the second word,
  // while "OpenDialog" alone gives an empty name.
  return action.size() > 1 && action[0] == "OpenDialog" ? action[1] : std::string();
}

// The option named like one of `names`; where several are, the last in
// option order.
std::string LastOptionNamed(const std::vector<std::string>& options, std::initializer_list<const char*> names) {
  std::string found;
  for (const std::string& option : options)
    if (IsOneOf(option, names)) found = option;
  return found;
}

bool IsOnValue(const std::string& value) { return value == "On" || value == "True"; }

void SetFlag(DWORD& flags, DWORD flag, bool on) { flags = on ? flags | flag : flags & ~flag; }

// A setting the user chooses: named, and kept with the document or the
// printer (the driver's own working values are not).
bool IsUserSetting(CDataMgr& dataMgr, const std::string& feature) {
  const std::vector<std::string> kind = AttributeWords(dataMgr, feature, "*OEMDataType:");
  if (AttributeWords(dataMgr, feature, "*Name:").empty() || kind.empty()) return false;
  return kind.front() != "NODATA" && kind.front() != "TEMPORARY";
}

}  // namespace

HWND FindChildOfClass(HWND parent, const char16_t* className) {
  // Only direct children are searched, and the first match in Z order is returned, or null when
  // there is none.
  return FindWindowExW(parent, nullptr, className, nullptr);
}

// ---- window subclasses

void CTreeViewSubClass::SetMenu(std::unique_ptr<CContextMenu> menu, std::u16string helpPath) {
  // Taking the new menu deletes the one held before. The page calls this on each activation, so
  // the menu and help path follow the latest state.
  m_pMenu = std::move(menu);
  m_helpPath = std::move(helpPath);
}

LRESULT CTreeViewSubClass::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY: m_pMenu.reset(); return 0;
    // The press is swallowed so that the tree view does not start its own right-click handling.
    // The menu comes through WM_CONTEXTMENU instead.
    case WM_RBUTTONDOWN: return 0;
    case WM_HELP:
      // The path already includes the topic when there is one, in the form "file::topic", so no
      // separate topic argument is passed.
      if (!m_helpPath.empty()) HtmlHelpW(GetDesktopWindow(), m_helpPath.c_str(), HH_DISPLAY_TOPIC, 0);
      return 0;
    case WM_CONTEXTMENU:
      // The coordinates are signed. On a monitor left of the primary one, a low word of 0xFF9C
      // must become -100; without the SHORT cast it would be 65436 and the menu would open far
      // off.
      if (m_pMenu != nullptr)
        m_pMenu->TrackPopup(POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
      return 0;
    default: return CSubClassBase::WindowProc(window, message, wParam, lParam);
  }
}

LRESULT CButtonSubClass::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      // Whatever text is being set, the stored caption goes in its place. With no caption stored,
      // the text passes through unchanged.
      if (!m_caption.empty()) lParam = reinterpret_cast<LPARAM>(m_caption.c_str());
      break;
    case WM_WINDOWPOSCHANGING: {
      auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
      RECT text{};
      HDC dc = GetDC(window);
      // A fresh device context has the system font selected, so the button's own font is put in
      // before measuring. The old one is selected back before the context is released.
      HGDIOBJ font = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
      DrawTextW(dc, m_caption.c_str(), static_cast<int>(m_caption.size()), &text, DT_CALCRECT | DT_SINGLELINE);
      SelectObject(dc, font);
      ReleaseDC(window, dc);
      RECT current{};
      GetWindowRect(window, &current);
      // A button about to be shown is widened when its caption does not fit, and never narrowed.
      // With a window 75 wide and a caption measuring 90, `cx` becomes 90; with a caption of 60
      // nothing changes.
      if ((position->flags & SWP_SHOWWINDOW) && current.right - current.left < text.right - text.left) {
        position->cx = text.right - text.left;
        position->cy = current.bottom - current.top;
        // With SWP_NOSIZE still set, Windows would ignore the new `cx` and `cy`.
        position->flags = (position->flags & ~SWP_NOSIZE) | SWP_FRAMECHANGED;
      }
      break;
    }
    case WM_DESTROY: m_caption.clear(); break;
    default: break;
  }
  // The cases above only adjust the message and then break, so the replaced procedure still
  // receives it, with the substituted text or size.
  return CSubClassBase::WindowProc(window, message, wParam, lParam);
}

// Only an invalid_argument from the constructor is turned into a null menu; any other exception
// goes on to the caller. Callers must therefore test the result before they use it.
std::unique_ptr<CContextMenu> MakeAdvancedContextMenu(CSystemUIInfo* info, CDataMgr* dataMgr, HWND window,
                                                      const std::string& topic) {
  std::unique_ptr<CContextMenu> menu;
  try {
    menu = std::make_unique<CContextMenu>(info, dataMgr, window, "MN_AdvancedContextMenu", topic);
  } catch (const std::invalid_argument&) {
    return nullptr;  // a description without the menu shows none
  }
  menu->Prepare();
  return menu;
}

LRESULT CTreeTabSubClass::ShowPageContextMenu(HWND window, LPARAM point) {
  std::string topic;
  m_pDataMgr->GetLayoutAttrID(topic, "*HelpTopic:", m_pageName);
  // A new menu is made for each request and lives until TrackPopup has returned.
  if (const auto menu = MakeAdvancedContextMenu(m_pUIInfo, m_pDataMgr, window, topic))
    menu->TrackPopup(POINT{static_cast<SHORT>(LOWORD(point)), static_cast<SHORT>(HIWORD(point))});
  return 1;
}

// ---- the page

CDspTreeTab::CDspTreeTab(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name)
    : CDspBase(info, dataMgr, editable, std::move(name)), m_pCstHandler(dataMgr->GetCstHandler()) {}

CDspTreeTab::~CDspTreeTab() {
  m_pPageSubClass.reset();
  // The items hold their option types, extensions and TreeItemInfo as raw pointers, so destroying
  // the vector alone would free none of them.
  for (OPTITEM& item : m_items) DeleteItem(item);
}

void CDspTreeTab::DeleteItem(OPTITEM& item) {
  if (item.pOptType != nullptr) {
    // The parameters were allocated as an array by NewOptType and must go before the option type
    // that points to them.
    delete[] item.pOptType->pOptParam;
    delete item.pOptType;
  }
  // Both extensions are allocated as the kind the flags name.
  if (item.Flags & OPTIF_EXT_IS_EXTPUSH)
    delete item.pExtPush;
  else
    delete item.pExtChkBox;
  delete InfoOf(item);
  // Clearing the item drops `pName`, which pointed into the deleted info, and nulls the owned
  // pointers, so deleting the same item again would free nothing twice.
  item = OPTITEM{};
}

// Hands the page to the common property sheet. The structure carries pointers to the member
// strings and to the items, so Initialize must have run before, and an item added afterwards could
// move the array away from under the sheet.
LONG CDspTreeTab::Create() {
  m_dlgPage.cbSize = sizeof m_dlgPage;
  m_dlgPage.pTabName = m_tabTitle.data();
  m_dlgPage.DlgTemplateID = DP_STD_TREEVIEWPAGE;
  m_ui.cbSize = sizeof m_ui;
  // The update permission is given for the whole page; on a sheet that may not be edited,
  // UpdateItemConstraintState locks the items one by one.
  m_ui.Flags = CPSUIF_UPDATE_PERMISSION | CPSUIF_ABOUT_CALLBACK;
  m_ui.hInstCaller = FindOwnModule();
  m_ui.pCallerName = m_callerName.data();
  // PageCallback is static and finds the page again through this value.
  m_ui.UserData = reinterpret_cast<ULONG_PTR>(this);
  m_ui.pfnCallBack = &CDspTreeTab::PageCallback;
  m_ui.pOptItem = m_items.data();
  m_ui.cOptItem = static_cast<WORD>(m_items.size());
  m_ui.pDlgPage = &m_dlgPage;
  m_ui.cDlgPage = 1;
  m_ui.IconID = kIconTreePage;
  m_ui.pOptItemName = m_topItemName.data();
  m_ui.CallerVersion = 0x0100;
  m_ui.OptItemVersion = 0x0100;
  CSystemUIInfo* info = GetUIInfo();
  LONG_PTR handle = 0;
  // Without the core driver's function no page can be added, and `handle` stays 0.
  if (info != nullptr && info->GetComPropSheetFunction() != nullptr) {
    LONG result = 0;
    handle = info->GetComPropSheetFunction()(info->GetComPropSheet(), CPSFUNC_ADD_PCOMPROPSHEETUIW,
                                             reinterpret_cast<LPARAM>(&m_ui), reinterpret_cast<LPARAM>(&result));
  }
  // Zero and negative results both count as failure: the page handle becomes null and the method
  // returns 0.
  SetPageHandle(reinterpret_cast<HPROPSHEETPAGE>(handle > 0 ? handle : 0));
  return static_cast<LONG>(handle > 0 ? handle : 0);
}

LONG CALLBACK CDspTreeTab::PageCallback(PCPSUICBPARAM param) {
  auto* page = param ? reinterpret_cast<CDspTreeTab*>(param->UserData) : nullptr;
  return page ? page->OnCallback(*param) : CPSUICB_ACTION_NONE;
}

LONG CDspTreeTab::OnCallback(CPSUICBPARAM& param) {
  switch (param.Reason) {
    case CPSUICB_REASON_SEL_CHANGED: return OnSelChanged(param);
    case CPSUICB_REASON_PUSHBUTTON: return OnPushButton(param);
    case CPSUICB_REASON_ECB_CHANGED: return OnExtCheckBoxChanged(param);
    case CPSUICB_REASON_EXTPUSH: return OnExtPush(param);
    case CPSUICB_REASON_APPLYNOW: return OnApplyNow(param);
    case CPSUICB_REASON_OPTITEM_SETFOCUS: return OnItemSetFocus(param);
    case CPSUICB_REASON_SETACTIVE:
      InitDocumentUi(true, FindChildOfClass(param.hDlg, WC_TREEVIEWW));
      return OnSetActive(param);
    default: return CPSUICB_ACTION_NONE;
  }
}

// ---- building the items

std::u16string CDspTreeTab::LoadEntryName(const std::string& name) {
  std::u16string module;
  UINT id = 0;
  std::u16string text;
  // An entry without a name resource gives an empty string.
  if (GetDataMgr()->GetResource(name, "Name", module, id)) GetDataMgr()->LoadResourceString(module, id, text);
  return text;
}

std::string CDspTreeTab::GetHelpTopic() {
  std::string topic;
  GetDataMgr()->GetLayoutAttrID(topic, "*HelpTopic:", GetName());
  return topic;
}

void CDspTreeTab::Initialize() {
  // The order matters. The root must be known before its name and children can be read, and the
  // settings must be loaded before BuildItems, which ends by reading the current values into the
  // items.
  FindTreeRoot();
  m_tabTitle = LoadEntryName(GetName());
  m_callerName.clear();
  m_topItemName = LoadEntryName(m_treeRootName);
  GetDataMgr()->LoadSettings(GetDataMgr()->GetPrinter(), 0, false, false);
  BuildItems();
}

void CDspTreeTab::FindTreeRoot() {
  LayoutNames children;
  GetDataMgr()->EnumLayout(GetName(), children, true);
  const auto tree = std::find_if(children.begin(), children.end(), [&](const std::string& child) {
    return GetDataMgr()->GetLayoutTypeID(child) == kLayoutTree;
  });
  // The first child of the tree type is taken. Without one the name stays empty, and BuildItems
  // then adds no items.
  m_treeRootName = tree == children.end() ? std::string() : *tree;
}

void CDspTreeTab::BuildItems() {
  LayoutNames children;
  if (!m_treeRootName.empty()) GetDataMgr()->EnumLayout(m_treeRootName, children, true);
  for (const std::string& child : children) AddTreeItem(child, false);
  RefreshItems();
}

// Collects what an item needs to know of its layout entry: the feature, its options and an
// optional sub-node. The item keeps only pointers into this record, so the caller owns it and must
// keep it as long as the item.
TreeItemInfo* CDspTreeTab::BuildTreeItem(const std::string& name) {
  auto info = std::make_unique<TreeItemInfo>();
  CDataMgr& dataMgr = *GetDataMgr();
  if (!dataMgr.GetFeature(name, info->keyword)) {
    // An empty keyword is the mark of a heading for all later methods, so it is cleared in case
    // the failed call wrote to it.
    info->keyword.clear();
    info->displayName = LoadEntryName(name);
    return info.release();
  }
  std::u16string display;
  dataMgr.GetFeatureDisplayNameW(info->keyword, display);
  info->displayName = SelectDelimitedTextPart(StripAccessKeys(display), name);
  // The position of a keyword in this list is the item's `Sel` value. The combo box entries are
  // built from the same feature's list, and the two must stay in the same order.
  dataMgr.GetOptionKeywords(info->keyword, info->options);
  LayoutNames children;
  dataMgr.EnumLayout(name, children, true);
  // Only the first child is looked at, so a sub-node placed after another child does not become an
  // extension of this item.
  if (!children.empty() && dataMgr.GetLayoutTypeID(children.front()) == kLayoutSubNode &&
      dataMgr.GetFeature(children.front(), info->subNodeKeyword))
    dataMgr.GetFeatureDisplayNameW(info->subNodeKeyword, info->subNodeName);
  else
    info->subNodeKeyword.clear();
  return info.release();
}

// Adds the entry and then, by recursion, its children. With `anyType` false, entries other than
// nodes are refused; true lets a sub-node in as an item of its own.
bool CDspTreeTab::AddTreeItem(const std::string& name, bool anyType) {
  CDataMgr& dataMgr = *GetDataMgr();
  if (!anyType && dataMgr.GetLayoutTypeID(name) != kLayoutNode) return false;
  OPTITEM item{};
  item.cbSize = sizeof item;
  // The layout counts the tree's direct children as level 2, while the sheet's items start at 0:
  // layout level 3 becomes item level 1.
  item.Level = static_cast<BYTE>(dataMgr.GetLayoutLevel(name) - 2);
  item.Flags = OPTIF_CALLBACK;
  TreeItemInfo* info = BuildTreeItem(name);
  item.UserData = reinterpret_cast<ULONG_PTR>(info);
  // The record is on the heap, so this pointer stays good when the item itself is copied into the
  // vector.
  item.pName = info->displayName.data();
  bool childrenAnyType = anyType;
  if (!info->keyword.empty()) {
    IDeviceModelMgr& manager = *dataMgr.GetDeviceModelMgr();
    // A model that lists no features filters nothing. Otherwise a feature missing from the list
    // ends the call before its children are enumerated, which is why the whole branch goes.
    if (!FeatureKeywordsOf(manager).empty() && !ListsFeature(manager, info->keyword)) {
      delete info;  // left out with its branch
      return true;
    }
    item.pOptType = CreateOptType(info->keyword);
    if (!info->subNodeKeyword.empty()) {
      const bool hasAction = !AttributeWords(dataMgr, info->subNodeKeyword, "*Action:").empty();
      // A sub-node takes one of three forms: a check box when it has no action, a separate item
      // when it has one and the feature is locked, and otherwise a push button beside the value.
      if (!hasAction) {
        item.pExtChkBox = CreateExtCheckBox(*info);
      } else if (CCustomizeInfo(dataMgr.GetDeviceModelMgr()).IsLocked(info->keyword)) {
        childrenAnyType = true;  // the sub-node becomes an item of its own
        // With the keyword cleared, the later methods no longer treat the sub-node as this item's
        // extension.
        info->subNodeKeyword.clear();
      } else {
        // The two extension pointers share one union, so this flag must be set together with
        // `pExtPush`. DeleteItem goes by it when it chooses the type to delete.
        item.Flags |= OPTIF_EXT_IS_EXTPUSH;
        item.pExtPush = CreateExtPush(*info);
      }
    }
  } else {
    // An item without an option type has no value, and the sheet reads `Sel` as its icon instead.
    item.Sel = kIconHeading;
  }
  // The sheet builds the hierarchy from the order and level of the items, so a parent must be
  // added before its children.
  AddItem(item);
  LayoutNames children;
  dataMgr.EnumLayout(name, children, true);
  for (const std::string& child : children) AddTreeItem(child, childrenAnyType);
  return true;
}

PEXTCHKBOX CDspTreeTab::CreateExtCheckBox(const TreeItemInfo& info) {
  auto* box = new EXTCHKBOX{};
  box->cbSize = sizeof *box;
  // The titles point into the info record, which the item keeps through `UserData`. The separator
  // is a string resource number carried in the pointer field, not an address.
  box->pTitle = const_cast<LPWSTR>(info.subNodeName.c_str());
  box->pSeparator = reinterpret_cast<LPWSTR>(kStringSeparator);
  box->pCheckedName = const_cast<LPWSTR>(info.subNodeName.c_str());
  return box;
}

PEXTPUSH CDspTreeTab::CreateExtPush(const TreeItemInfo& info) {
  auto* push = new EXTPUSH{};
  push->cbSize = sizeof *push;
  push->pTitle = const_cast<LPWSTR>(info.subNodeName.c_str());
  return push;
}

POPTTYPE CDspTreeTab::CreateOptType(const std::string& keyword) {
  // Any other input type gives null. Such an item shows a name without a value, and ReadItemValue
  // passes it over.
  switch (GetDataMgr()->GetInputTypeA(keyword)) {
    case TVOT_UDARROW: return CreateUpDownOptType(keyword);
    case TVOT_COMBOBOX: return CreateComboOptType(keyword);
    case TVOT_PUSHBUTTON: return CreatePushButtonOptType(keyword);
    default: return nullptr;
  }
}

namespace {

int DecimalAttribute(CDataMgr& dataMgr, const std::string& feature, const char* attribute) {
  const std::vector<std::string> words = AttributeWords(dataMgr, feature, attribute);
  // Only the first word counts; a missing attribute, or text that does not start with a number,
  // gives 0.
  return words.empty() ? 0 : std::atoi(words.front().c_str());
}

}  // namespace

POPTTYPE CDspTreeTab::NewOptType(BYTE type, WORD count) {
  auto* optType = new OPTTYPE{};
  optType->cbSize = sizeof *optType;
  optType->Type = type;
  optType->Count = count;
  // The array is sized once, and each element must carry its own `cbSize` for the sheet to accept
  // it. DeleteItem frees both allocations.
  optType->pOptParam = new OPTPARAM[count]{};
  for (WORD i = 0; i < count; ++i) optType->pOptParam[i].cbSize = sizeof(OPTPARAM);
  return optType;
}

POPTTYPE CDspTreeTab::CreateComboOptType(const std::string& keyword) {
  std::vector<std::string> options;
  // A feature without options gets no combo box at all, since an empty one would have no valid
  // `Sel`.
  if (FAILED(GetDataMgr()->GetOptionKeywords(keyword, options)) || options.empty()) return nullptr;
  POPTTYPE optType = NewOptType(TVOT_COMBOBOX, static_cast<WORD>(options.size()));
  // The parameters hold only pointers, so the names are kept in a member for the life of the page.
  // The list is made at full size at once, and no string moves after its address has been taken.
  std::vector<std::u16string>& names = m_optionNames.emplace_back(options.size());
  for (size_t i = 0; i < options.size(); ++i) {
    GetDataMgr()->GetOptionDisplayNameW(keyword, options[i], names[i]);
    optType->pOptParam[i].pData = names[i].data();
  }
  return optType;
}

POPTTYPE CDspTreeTab::CreateUpDownOptType(const std::string& keyword) {
  POPTTYPE optType = NewOptType(TVOT_UDARROW, 2);
  // For an up-down control the second parameter carries the range, with the minimum in `IconID`
  // and the maximum in `lParam`. With "*MinValue:" 1 and "*MaxValue:" 999 they become 1 and 999.
  optType->pOptParam[1].IconID = static_cast<ULONG_PTR>(DecimalAttribute(*GetDataMgr(), keyword, "*MinValue:"));
  optType->pOptParam[1].lParam = DecimalAttribute(*GetDataMgr(), keyword, "*MaxValue:");
  return optType;
}

POPTTYPE CDspTreeTab::CreatePushButtonOptType(const std::string& /*keyword*/) {
  POPTTYPE optType = NewOptType(TVOT_PUSHBUTTON, 1);
  optType->pOptParam[0].Style = PUSHBUTTON_TYPE_CALLBACK;
  // With the callback style, `pData` is a function pointer. A press therefore comes back through
  // PageCallback and ends in OnPushButton.
  optType->pOptParam[0].pData = reinterpret_cast<LPWSTR>(&CDspTreeTab::PageCallback);
  return optType;
}

// ---- the features no page places

void CDspTreeTab::CollectLayoutFeatures(const std::string& name, std::vector<std::string>& features) {
  LayoutNames children;
  GetDataMgr()->EnumLayout(name, children, true);
  for (const std::string& child : children) {
    std::string feature;
    // An entry is descended into whether or not it has a feature, so features below headings and
    // in sub-nodes are collected too.
    if (GetDataMgr()->GetFeature(child, feature)) features.push_back(feature);
    CollectLayoutFeatures(child, features);
  }
}

void CDspTreeTab::CollectUnplacedFeatures(std::vector<std::string>& features) {
  CDataMgr& dataMgr = *GetDataMgr();
  const DWORD sheetKind = GetUIInfo() != nullptr ? GetUIInfo()->GetSheetKind() : 0;
  std::vector<std::string> placed;
  LayoutNames pages;
  dataMgr.EnumTabs(sheetKind == kSheetDevice ? "DEVPROP" : "DOCPROP", pages);
  for (const std::string& page : pages) CollectLayoutFeatures(page, placed);
  // binary_search below needs a sorted list; features placed on several pages may appear more than
  // once without harm.
  std::sort(placed.begin(), placed.end());
  std::vector<std::string> all;
  dataMgr.GetFeatureKeywords(all);
  features.clear();
  for (const std::string& feature : all) {
    if (std::binary_search(placed.begin(), placed.end(), feature)) continue;
    // Feature types are compared with the sheet kind directly: a document sheet keeps features of
    // type 1 and a device sheet those of type 2.
    if (dataMgr.GetFeatureTypeA(feature) != sheetKind || !IsUserSetting(dataMgr, feature)) continue;
    features.push_back(feature);
  }
}

void CDspTreeTab::AddDetailItems(const std::vector<std::string>& features) {
  // Items sit one step below the detail node itself, which AddTreeItem places at its layout level
  // minus 2. With the node at layout level 3, the node is at 1 and these items at 2.
  const BYTE level = static_cast<BYTE>(GetDataMgr()->GetLayoutLevel("ND_T007_Detail") - 1);
  for (const std::string& feature : features) {
    POPTTYPE optType = CreateOptType(feature);
    if (optType == nullptr) continue;  // a setting without a value control has nothing to show
    auto* info = new TreeItemInfo{};
    info->keyword = feature;
    std::u16string display;
    GetDataMgr()->GetFeatureDisplayNameW(feature, display);
    info->displayName = StripAccessKeys(display);
    GetDataMgr()->GetOptionKeywords(feature, info->options);
    OPTITEM item{};
    item.cbSize = sizeof item;
    item.Level = level;
    item.Flags = OPTIF_CALLBACK;
    item.UserData = reinterpret_cast<ULONG_PTR>(info);
    item.pName = info->displayName.data();
    item.pOptType = optType;
    AddItem(item);
  }
}

// ---- reading the items

bool CDspTreeTab::ReadItemValue(OPTITEM& item) {
  const TreeItemInfo* info = InfoOf(item);
  if (info == nullptr || item.pOptType == nullptr) return false;
  // Starting from the shown value means that a failed read, or a current option that is not in the
  // list, leaves the item as it is.
  LONG sel = item.Sel;
  if (TypeOf(item) == TVOT_UDARROW) {
    int value = 0;
    if (SUCCEEDED(GetDataMgr()->GetCurrentOptionInt(info->keyword, value))) sel = value;
  } else if (TypeOf(item) == TVOT_COMBOBOX) {
    std::string current;
    GetDataMgr()->GetCurrentOptionA(info->keyword, current);
    const auto at = std::find(info->options.begin(), info->options.end(), current);
    // The position in the list becomes the selection: with the options "Off", "On" and "Auto", a
    // current value of "Auto" gives 2.
    if (at != info->options.end()) sel = static_cast<LONG>(at - info->options.begin());
  }
  if (sel == item.Sel) return false;
  item.Sel = sel;
  // The sheet redraws items that carry this flag, but only when the callback also returns
  // CPSUICB_ACTION_OPTIF_CHANGED. That is why the readers report whether they changed anything.
  item.Flags |= OPTIF_CHANGED;
  return true;
}

bool CDspTreeTab::ReadExtensionValue(OPTITEM& item) {
  const TreeItemInfo* info = InfoOf(item);
  if (info == nullptr || info->subNodeKeyword.empty() || item.pExtChkBox == nullptr) return false;
  std::string current;
  GetDataMgr()->GetCurrentOptionA(info->subNodeKeyword, current);
  const bool on = IsOnValue(current);
  if (on == ((item.Flags & OPTIF_ECB_CHECKED) != 0)) return false;
  SetFlag(item.Flags, OPTIF_ECB_CHECKED, on);
  item.Flags |= OPTIF_CHANGED;
  return true;
}

bool CDspTreeTab::RefreshItems() {
  // The constraints are worked out again first, because the levels read in the loop must belong to
  // the settings now in force.
  if (m_pCstHandler != nullptr) m_pCstHandler->RefreshConstrainedFeatures();
  bool changed = false;
  for (OPTITEM& item : m_items) {
    // The results are gathered with `|=`, which still runs every step; a short-circuiting `||`
    // would leave the remaining items stale after the first change.
    changed |= UpdateItemConstraintState(item);
    if (InfoOf(item) == nullptr) continue;
    changed |= ReadItemValue(item);
    if (item.pExtChkBox != nullptr) {
      changed |= ReadExtensionValue(item);
      changed |= UpdateExtensionConstraintState(item);
    }
  }
  return changed;
}

bool CDspTreeTab::UpdateItemConstraintState(OPTITEM& item) {
  bool changed = false;
  const TreeItemInfo* info = InfoOf(item);
  DWORD state = 0;
  if (info != nullptr && !info->keyword.empty() && m_pCstHandler != nullptr) {
    state = m_pCstHandler->GetFeatureConstraintLevel(info->keyword);
    const DWORD before = item.Flags;
    // Level 8 disables, 9 hides and 0 lifts both. Any other level leaves the flags alone, so an
    // earlier restriction lasts until the level returns to 0.
    if (state == kStateDisabled) item.Flags |= OPTIF_DISABLED;
    if (state == kStateHidden) item.Flags |= OPTIF_HIDE;
    if (state == 0) item.Flags &= ~(OPTIF_DISABLED | OPTIF_HIDE);
    if (item.Flags != before) {
      item.Flags |= OPTIF_CHANGED;
      changed = true;
    }
    if (TypeOf(item) == TVOT_COMBOBOX && MarkConstrainedOptions(item)) {
      item.Flags |= OPTIF_CHANGED;
      changed = true;
    }
  }
  CSystemUIInfo* owner = GetUIInfo();
  // The lock comes after the constraint flags, since level 0 above has just cleared OPTIF_DISABLED
  // and would undo a lock set earlier.
  if (owner != nullptr && !owner->IsEditable() && item.pOptType != nullptr)
    item.Flags |= GetLockFlags(info != nullptr ? info->keyword : std::string(), state, TypeOf(item));
  return changed;
}

DWORD CDspTreeTab::GetLockFlags(const std::string& keyword, DWORD state, BYTE type) {
  // Levels 8 and 9 need nothing more here, because the caller has already set their flag.
  if (state >= 7) return 0;
  if (keyword.empty() || type != TVOT_PUSHBUTTON) return OPTIF_DISABLED;
  // On a locked sheet the help button and buttons that open a dialog stay usable; other push
  // buttons and all value controls are disabled.
  if (keyword == "Help") return 0;
  const std::vector<std::string> action = AttributeWords(*GetDataMgr(), keyword, "*Action:");
  if (!action.empty() && action.front() == "OpenDialog") return 0;
  return OPTIF_DISABLED;
}

bool CDspTreeTab::UpdateExtensionConstraintState(OPTITEM& item) {
  const TreeItemInfo* info = InfoOf(item);
  if (info == nullptr || info->subNodeKeyword.empty() || m_pCstHandler == nullptr) return false;
  const DWORD state = m_pCstHandler->GetFeatureConstraintLevel(info->subNodeKeyword);
  if (state == kStateDisabled)
    item.Flags |= OPTIF_EXT_DISABLED;
  else if (state == kStateHidden)
    item.Flags |= OPTIF_EXT_HIDE;
  else if (state == 0)
    item.Flags &= ~(OPTIF_EXT_DISABLED | OPTIF_EXT_HIDE);
  else
    return false;
  item.Flags |= OPTIF_CHANGED;
  return true;
}

bool CDspTreeTab::MarkConstrainedOptions(OPTITEM& item) {
  const TreeItemInfo* info = InfoOf(item);
  // False means there were no options to mark. In all other cases the result is true, and the
  // caller flags the item for a redraw.
  if (info == nullptr || item.pOptType == nullptr || item.pOptType->Count == 0) return false;
  CCstOptionsInfo constrained;
  if (m_pCstHandler != nullptr) m_pCstHandler->CollectConstrainedOptionsFor(0, 0, info->keyword, constrained);
  const bool warnings = IsWarningDisplayEnabled(*GetDataMgr()->GetDeviceModelMgr());
  for (WORD i = 0; i < item.pOptType->Count; ++i) {
    OPTPARAM& param = item.pOptType->pOptParam[i];
    // Each pass starts from the normal icon, so a warning that no longer applies disappears.
    param.IconID = kIconOption;
    bool counted = false;
    for (const CstOptionLevel& entry : constrained.GetEntries()) {
      if (i >= info->options.size() || entry.option != info->options[i]) continue;
      // Levels 2 and 3 count only while warnings are enabled, whereas level 4 always shows the
      // warning icon. With warnings off, an option at level 3 looks unconstrained.
      const bool weakWarning = entry.level == 2 || entry.level == 3;
      if (weakWarning && !warnings) continue;
      param.Flags = 0;
      counted = true;
      if (entry.level == kStateHidden) param.Flags = OPTPF_HIDE;
      if (entry.level == kStateDisabled) param.Flags = OPTPF_DISABLED;
      if (entry.level == 5) param.IconID = kIconNotAllowed;
      if (entry.level == 4 || weakWarning) SetWarningIcon(param);
    }
    // The low four bits include the hide, disabled and icon-handle flags. The last must go once
    // `IconID` is a resource number again, or the sheet would take the number for a handle.
    if (!counted) param.Flags &= ~0x0F;
  }
  return true;
}

void CDspTreeTab::SetWarningIcon(OPTPARAM& param) {
  // The flag tells the sheet that `IconID` holds an icon handle and not a resource number.
  param.Flags |= OPTPF_ICONID_AS_HICON;
  std::u16string modules;
  GetDataMgr()->GetDefaultResourceDllName("Layout", modules);
  const UINT id = IsVistaOrLater() ? 7018 : 7019;
  // Type 14 is the resource type of icon groups, so the search finds a module that holds this
  // icon.
  HMODULE module = GetDataMgr()->FindResource(modules, id, MAKEINTRESOURCEW(14));
  // LR_SHARED leaves the icon to the system, so no one has to destroy it, and repeated refreshes
  // get the same handle. Without a module the icon is null.
  param.IconID = reinterpret_cast<ULONG_PTR>(
      module ? LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED) : nullptr);
}

bool CDspTreeTab::ResetToDefaults() {
  CDataMgr& dataMgr = *GetDataMgr();
  auto reset = [&](const std::string& feature) {
    // A feature without a default option keeps its current value.
    const std::vector<std::string> defaults = AttributeWords(dataMgr, feature, "*DefaultOption:");
    if (!defaults.empty()) dataMgr.SetCurrentOptionA(feature, defaults.front());
  };
  for (const OPTITEM& item : m_items) {
    const TreeItemInfo* info = InfoOf(item);
    if (info == nullptr || info->keyword.empty()) continue;
    reset(info->keyword);
    if (!info->subNodeKeyword.empty()) reset(info->subNodeKeyword);
  }
  // The refresh waits until every feature has been reset, so the constraints are judged on the
  // complete set of defaults.
  return RefreshItems();
}

// ---- the callbacks

LONG CDspTreeTab::OnSelChanged(CPSUICBPARAM& param) {
  OPTITEM* item = param.pCurItem;
  const TreeItemInfo* info = item ? InfoOf(*item) : nullptr;
  if (info == nullptr || info->keyword.empty()) return CPSUICB_ACTION_NONE;
  std::string value;
  // An arrow's selection is the number itself, so 5 becomes "5"; a combo box's is an index into
  // the option list. The index is checked for being negative before the cast, and one out of range
  // leaves the value empty.
  if (TypeOf(*item) == TVOT_UDARROW)
    value = std::to_string(item->Sel);
  else if (item->Sel >= 0 && static_cast<size_t>(item->Sel) < info->options.size())
    value = info->options[static_cast<size_t>(item->Sel)];
  if (GetDataMgr()->ChangeOptionWithDefaultCstMessage(info->keyword, value, m_pCstHandler, param.hDlg)) {
    std::vector<std::string> action;
    if (GetDataMgr()->GetOptionAttributeList(info->keyword, value, "*Action:", action) != S_OK) action.clear();
    // The dialog opens only after the new option has been accepted, and the refresh follows it, so
    // settings changed in the dialog show as well.
    if (const std::string dialog = DialogOfAction(action); !dialog.empty()) OpenDialog(dialog, param.hDlg);
    RefreshItems();
    return CPSUICB_ACTION_OPTIF_CHANGED;
  }
  // The change was refused, but the item already shows the user's choice. Reading the stored value
  // back undoes it: with 0 stored and 1 picked, `Sel` returns to 0 and the item is redrawn.
  return ReadItemValue(*item) ? CPSUICB_ACTION_OPTIF_CHANGED : CPSUICB_ACTION_NONE;
}

LONG CDspTreeTab::OnExtCheckBoxChanged(CPSUICBPARAM& param) {
  OPTITEM* item = param.pCurItem;
  const TreeItemInfo* info = item ? InfoOf(*item) : nullptr;
  if (info == nullptr) return CPSUICB_ACTION_NONE;
  std::vector<std::string> options;
  GetDataMgr()->GetOptionKeywords(info->subNodeKeyword, options);
  // The flag already holds the new state here. The option is looked up by name because a feature
  // may call its two states "On" and "Off" or "True" and "False".
  const std::string value = (item->Flags & OPTIF_ECB_CHECKED) ? LastOptionNamed(options, {"On", "True"})
                                                              : LastOptionNamed(options, {"Off", "False"});
  if (FAILED(GetDataMgr()->SetCurrentOptionA(info->subNodeKeyword, value))) return CPSUICB_ACTION_NONE;
  RefreshItems();
  return CPSUICB_ACTION_OPTIF_CHANGED;
}

LONG CDspTreeTab::OnExtPush(CPSUICBPARAM& param) {
  const TreeItemInfo* info = param.pCurItem ? InfoOf(*param.pCurItem) : nullptr;
  if (info == nullptr) return CPSUICB_ACTION_NONE;
  const std::string dialog = DialogOfAction(AttributeWords(*GetDataMgr(), info->subNodeKeyword, "*Action:"));
  // The sheet is the parent of the page's dialog; telling it of the change enables its Apply
  // button. A cancelled dialog leaves it untouched.
  if (!dialog.empty() && OpenDialog(dialog, param.hDlg) == IDOK) PropSheet_Changed(GetParent(param.hDlg), param.hDlg);
  return CPSUICB_ACTION_NONE;
}

LONG CDspTreeTab::OnPushButton(CPSUICBPARAM& param) {
  const TreeItemInfo* info = param.pCurItem ? InfoOf(*param.pCurItem) : nullptr;
  if (info == nullptr) return CPSUICB_ACTION_NONE;
  if (info->keyword == "Help") {
    std::u16string path;
    const std::string topic = GetHelpTopic();
    if (GetUIInfo() != nullptr && GetUIInfo()->GetHelpFile(path) && !topic.empty()) {
      // HTML Help takes a topic inside a file after two colons: "guide.chm" and "/a.htm" give
      // "guide.chm::/a.htm".
      path += u"::" + Utf8ToWide(topic);
      HtmlHelpW(GetDesktopWindow(), path.c_str(), HH_DISPLAY_TOPIC, 0);
    }
    return CPSUICB_ACTION_NONE;
  }
  if (info->keyword == "Defaults") return ResetToDefaults() ? CPSUICB_ACTION_OPTIF_CHANGED : CPSUICB_ACTION_NONE;
  const std::string dialog = DialogOfAction(AttributeWords(*GetDataMgr(), info->keyword, "*Action:"));
  // Buttons without a dialog, a dialog that could not be made and a cancelled one all end here,
  // with the page unchanged.
  if (dialog.empty() || OpenDialog(dialog, param.hDlg) != IDOK) return CPSUICB_ACTION_NONE;
  PropSheet_Changed(GetParent(param.hDlg), param.hDlg);
  return RefreshItems() ? CPSUICB_ACTION_OPTIF_CHANGED : CPSUICB_ACTION_NONE;
}

LONG CDspTreeTab::OnApplyNow(CPSUICBPARAM& /*param*/) {
  CSystemUIInfo* owner = GetUIInfo();
  // On a sheet that may not be edited there is nothing to apply, and no result is set.
  if (owner == nullptr || !owner->IsEditable()) return CPSUICB_ACTION_NONE;
  if (owner->GetComPropSheetFunction() != nullptr) {
    const LONG_PTR result = owner->GetComPropSheetFunction()(owner->GetComPropSheet(), CPSFUNC_SET_RESULT,
                                                             reinterpret_cast<LPARAM>(GetPageHandle()), CPSUI_OK);
    // When the result cannot be set, the sheet is told not to close.
    if (result == -1) return CPSUICB_ACTION_NO_APPLY_EXIT;
  }
  RefreshItems();
  return CPSUICB_ACTION_ITEMS_APPLIED;
}

void CDspTreeTab::StretchTree(HWND page, HWND tree, int bottomSpace) {
  RECT treeRect{};
  RECT pageRect{};
  RECT client{};
  GetWindowRect(tree, &treeRect);
  GetWindowRect(page, &pageRect);
  GetClientRect(page, &client);
  // The tree's offset from the page's top-left corner serves as the margin on all sides. With
  // offsets of 10 and 12 and a client area of 400 by 300, the tree becomes 380 by 276, or 236 high
  // with a bottom space of 40. The height never falls below 0.
  const int dx = treeRect.left - pageRect.left;
  const int dy = treeRect.top - pageRect.top;
  MoveWindow(tree, dx, dy, client.right - 2 * dx, std::max(0, static_cast<int>(client.bottom) - 2 * dy - bottomSpace),
             TRUE);
}

LONG CDspTreeTab::OnSetActive(CPSUICBPARAM& param) {
  // The page is subclassed on the first activation only, while the tree's menu, its size and the
  // item values are renewed on each one.
  if (m_pPageSubClass == nullptr) SubclassPage(param.hDlg);
  HWND tree = FindChildOfClass(param.hDlg, WC_TREEVIEWW);
  SetupTreeView(tree);
  StretchTree(param.hDlg, tree, 0);
  return RefreshItems() ? CPSUICB_ACTION_OPTIF_CHANGED : CPSUICB_ACTION_NONE;
}

void CDspTreeTab::SetupTreeView(HWND tree) {
  std::u16string path;
  if (GetUIInfo() != nullptr) GetUIInfo()->GetHelpFile(path);
  const std::string topic = GetHelpTopic();
  auto menu = MakeAdvancedContextMenu(GetUIInfo(), GetDataMgr(), tree, topic);
  if (!topic.empty()) path += u"::" + Utf8ToWide(topic);
  m_treeSubClass.SetMenu(std::move(menu), std::move(path));
  // Subclassing is needed once for each tree window. Release clears the stored handle when the
  // window is destroyed, so a newly created tree is taken over again.
  if (m_treeSubClass.GetHwnd() != tree) m_treeSubClass.SubclassWindow(tree);
}

void CDspTreeTab::RelabelButtons(HWND page) {
  for (HWND child = FindWindowExW(page, nullptr, u"Button", nullptr); child != nullptr;
       child = FindWindowExW(page, child, u"Button", nullptr)) {
    // Buttons that belong to the page's own subclass are left alone; only the sheet's are taken
    // over.
    if (m_pPageSubClass != nullptr && m_pPageSubClass->IsOwnButton(child)) continue;
    if (m_buttonSubClass.GetHwnd() != child) m_buttonSubClass.SubclassWindow(child);
  }
}

LONG CDspTreeTab::OnItemSetFocus(CPSUICBPARAM& param) {
  const OPTITEM* item = param.pCurItem;
  const TreeItemInfo* info = item ? InfoOf(*item) : nullptr;
  if (info == nullptr || TypeOf(*item) != TVOT_PUSHBUTTON || IsOneOf(info->keyword, {"OpenVersions", "Defaults"}))
    return CPSUICB_ACTION_NONE;
  std::u16string ellipsis;
  if (GetDataMgr()->GetModelResourceString(kModelStringEllipsis, ellipsis))
    m_buttonSubClass.SetCaption(m_buttonSubClass.GetCaption() + ellipsis);
  return CPSUICB_ACTION_NONE;
}

INT_PTR CDspTreeTab::OpenDialog(const std::string& name, HWND owner) {
  const std::unique_ptr<CDspDlg> made = CDspCreator().CreateOwnedDialog(GetUIInfo(), GetDataMgr(), name, owner);
  CDspDlg* dialog = made.get();
  // The 0 differs from IDOK, so callers treat a dialog that could not be made like a cancelled
  // one.
  if (dialog == nullptr) return 0;
  // These two dialogs run through commands of their own. `made` keeps ownership throughout, so the
  // dialog outlives the command that is given the raw pointer.
  if (name == "DLG_D027_EMailJobConfirmation")
    return static_cast<INT_PTR>(CUICmd_OpenDlg_EmailJobConfirmation(dialog, GetDataMgr()).Execute());
  if (name == "DLG_D075_EnterURL")
    return static_cast<INT_PTR>(CUICmd_OpenDlg_SpecifyURL(dialog, GetDataMgr()).Execute());
  return static_cast<INT_PTR>(CUICmd_OpenDlg(dialog, GetDataMgr()).Execute());
}

}  // namespace Qvpf
