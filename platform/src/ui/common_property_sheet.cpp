// The common property-sheet UI: the groups of a sheet (one per
// PFNPROPSHEETUI, holding the pages and further groups it added), the
// pfnComPropSheet functions that build them and route results, and the run
// of the whole as one property sheet.
#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <win/compstui.h>

#include "base/fail.h"
#include "base/string_out.h"
#include "ui/tree_view_page.h"

namespace qvplat::ui {
namespace {

struct Group {
  Group* parent = nullptr;
  std::vector<std::unique_ptr<Group>> children;
  PFNPROPSHEETUI function = nullptr;  // a group of a function
  PROPSHEETUI_INFO info{};
  HPROPSHEETPAGE page = nullptr;  // a page, or the page of a tree-view structure
  std::unique_ptr<TreeViewPage> tree;
};

std::mutex& GroupsLock() {
  static std::mutex lock;
  return lock;
}

// Every group handed out and not yet gone: handles from callers are
// checked against it.
std::set<HANDLE>& LiveGroups() {
  static auto* groups = new std::set<HANDLE>;
  return *groups;
}

HANDLE HandleOf(Group* group) { return reinterpret_cast<HANDLE>(group); }

Group* Live(HANDLE handle) {
  std::lock_guard guard(GroupsLock());
  return LiveGroups().count(handle) ? reinterpret_cast<Group*>(handle) : nullptr;
}

LONG_PTR CALLBACK ComPropSheet(HANDLE handle, UINT function, LPARAM lparam1, LPARAM lparam2);

Group* Adopt(Group& parent, std::unique_ptr<Group> child) {
  child->parent = &parent;
  Group* added = child.get();
  parent.children.push_back(std::move(child));
  std::lock_guard guard(GroupsLock());
  LiveGroups().insert(HandleOf(added));
  return added;
}

LONG Tell(Group& group, WORD reason, LPARAM lparam) {
  group.info.Reason = reason;
  return group.function(&group.info, lparam);
}

// Every function of the branch, in the order they were added.
void CollectFunctions(Group& group, std::vector<Group*>& out) {
  if (group.function) out.push_back(&group);
  for (auto& child : group.children) CollectFunctions(*child, out);
}

void CollectPages(Group& group, std::vector<HPROPSHEETPAGE>& out) {
  if (group.page) out.push_back(group.page);
  for (auto& child : group.children) CollectPages(*child, out);
}

// The branch ends: its functions hear it, the latest first, then its pages
// and groups go. A page the sheet already destroyed is refused harmlessly.
void Close(Group& group, bool ok) {
  std::vector<Group*> functions;
  CollectFunctions(group, functions);
  for (auto it = functions.rbegin(); it != functions.rend(); ++it) Tell(**it, PROPSHEETUI_REASON_DESTROY, ok);
  std::vector<HPROPSHEETPAGE> pages;
  CollectPages(group, pages);
  for (HPROPSHEETPAGE page : pages) DestroyPropertySheetPage(page);
  std::vector<Group*> all{&group};
  for (size_t i = 0; i < all.size(); ++i)
    for (auto& child : all[i]->children) all.push_back(child.get());
  std::lock_guard guard(GroupsLock());
  for (Group* g : all) LiveGroups().erase(HandleOf(g));
}

std::unique_ptr<Group> FunctionGroup(PFNPROPSHEETUI function, LPARAM init) {
  auto group = std::make_unique<Group>();
  group->function = function;
  group->info.cbSize = sizeof(PROPSHEETUI_INFO);
  group->info.Version = PROPSHEETUI_INFO_VERSION;
  group->info.Flags = PSUIINFO_UNICODE;
  group->info.pfnComPropSheet = ComPropSheet;
  group->info.lParamInit = init;
  return group;
}

// A function added below `parent` starts at once; one whose start fails
// (a negative answer) is taken out again with what it added.
HANDLE AddFunction(Group& parent, PFNPROPSHEETUI function, LPARAM init) {
  if (!function) return Fail(ERROR_INVALID_PARAMETER, HANDLE{nullptr});
  Group* group = Adopt(parent, FunctionGroup(function, init));
  group->info.hComPropSheet = HandleOf(group);
  if (Tell(*group, PROPSHEETUI_REASON_INIT, init) >= 0) return HandleOf(group);
  Close(*group, false);
  std::erase_if(parent.children, [&](const auto& child) { return child.get() == group; });
  return Fail(ERROR_INVALID_FUNCTION, HANDLE{nullptr});
}

HANDLE AddPage(Group& parent, HPROPSHEETPAGE page) {
  if (!page) return nullptr;
  auto group = std::make_unique<Group>();
  group->page = page;
  return HandleOf(Adopt(parent, std::move(group)));
}

// The result of a page or group goes to the function that holds it.
LONG_PTR SetResult(HANDLE target, LPARAM result) {
  Group* group = Live(target);
  if (!group) return Fail(ERROR_INVALID_HANDLE, LONG_PTR{-1});
  Group* holder = group->parent;
  while (holder && !holder->function) holder = holder->parent;
  if (!holder) return 1;  // the sheet's own function: its result is the sheet's
  SETRESULT_INFO info{sizeof(SETRESULT_INFO), 0, target, result};
  return Tell(*holder, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&info)) < 0 ? -1 : 1;
}

HANDLE AddTreeView(Group& parent, const COMPROPSHEETUI* ui, LONG* pages_added) {
  const LONG check = ui ? TreeViewPage::Check(*ui) : ERR_CPSUI_INVALID_PDATA;
  if (pages_added) *pages_added = check;
  if (check < 0) return Fail(ERROR_INVALID_PARAMETER, HANDLE{nullptr});
  auto group = std::make_unique<Group>();
  Group* raw = group.get();
  group->tree = std::make_unique<TreeViewPage>(*ui, [raw](LPARAM result) { return SetResult(HandleOf(raw), result); });
  group->page = group->tree->CreatePage();
  if (!group->page) {
    if (pages_added) *pages_added = ERR_CPSUI_CREATEPROPPAGE_FAILED;
    return nullptr;
  }
  return HandleOf(Adopt(parent, std::move(group)));
}

LONG_PTR CALLBACK ComPropSheet(HANDLE handle, UINT function, LPARAM lparam1, LPARAM lparam2) {
  if (function == CPSFUNC_SET_RESULT) return Live(handle) ? SetResult(reinterpret_cast<HANDLE>(lparam1), lparam2) : -1;
  Group* group = Live(handle);
  // Pages and structures are added to a function's group only.
  if (!group || !group->function) return reinterpret_cast<LONG_PTR>(Fail(ERROR_INVALID_HANDLE, HANDLE{nullptr}));
  HANDLE added = nullptr;
  switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE: added = AddPage(*group, reinterpret_cast<HPROPSHEETPAGE>(lparam1)); break;
    case CPSFUNC_ADD_PROPSHEETPAGEW:
      added = AddPage(*group, CreatePropertySheetPageW(reinterpret_cast<LPCPROPSHEETPAGEW>(lparam1)));
      break;
    case CPSFUNC_ADD_PCOMPROPSHEETUIW:
      added = AddTreeView(*group, reinterpret_cast<const COMPROPSHEETUI*>(lparam1), reinterpret_cast<LONG*>(lparam2));
      break;
    case CPSFUNC_ADD_PFNPROPSHEETUIW:
      added = AddFunction(*group, reinterpret_cast<PFNPROPSHEETUI>(lparam1), lparam2);
      break;
    default: return Fail(ERROR_NOT_SUPPORTED, LONG_PTR{0});
  }
  return reinterpret_cast<LONG_PTR>(added);
}

std::u16string Caption(const PROPSHEETUI_INFO_HEADER& header) {
  return header.pTitle ? std::u16string(WideArg(header.pTitle)) : std::u16string();
}

}  // namespace
}  // namespace qvplat::ui

using namespace qvplat;
using namespace qvplat::ui;

LONG CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI function, LPARAM lparam, LPDWORD result) {
  if (result) *result = CPSUI_CANCEL;
  if (!function) return Fail(ERROR_INVALID_PARAMETER, LONG{ERR_CPSUI_GETLASTERROR});
  Group holder;  // stands above the sheet's function, which has no result to hand on
  Group* root = Adopt(holder, FunctionGroup(function, lparam));
  root->info.hComPropSheet = HandleOf(root);
  if (Tell(*root, PROPSHEETUI_REASON_INIT, lparam) < 0) {
    Close(*root, false);
    return ERR_CPSUI_GETLASTERROR;
  }
  PROPSHEETUI_INFO_HEADER info_header{};
  info_header.cbSize = sizeof info_header;
  info_header.hWndParent = owner;
  Tell(*root, PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&info_header));
  const std::u16string caption = Caption(info_header);

  std::vector<HPROPSHEETPAGE> pages;
  CollectPages(*root, pages);
  if (pages.empty()) {
    Close(*root, false);
    return ERR_CPSUI_NO_PROPSHEETPAGE;
  }
  PROPSHEETHEADERW header{};
  header.dwSize = PROPSHEETHEADERW_V2_SIZE;
  header.dwFlags = ((info_header.Flags & PSUIHDRF_NOAPPLYNOW) ? PSH_NOAPPLYNOW : 0) |
                   ((info_header.Flags & PSUIHDRF_PROPTITLE) ? PSH_PROPTITLE : 0);
  header.hwndParent = owner;
  header.hInstance = info_header.hInst;
  header.pszCaption = caption.c_str();
  header.nPages = static_cast<UINT>(pages.size());
  header.phpage = pages.data();
  const INT_PTR answer = PropertySheetW(&header);
  // The sheet's answers are the same numbers: 1 applied, 2 restart, 3 reboot.
  const bool ok = answer > 0;
  Close(*root, ok);
  if (answer < 0) return ERR_CPSUI_CREATEPROPPAGE_FAILED;
  if (result) *result = ok ? static_cast<DWORD>(answer) : CPSUI_CANCEL;
  return 1;
}
