// The Import and Export buttons that move a saved entry between the working
// copy and an export file.
#include "ui/favorites/favorite_file_buttons.h"

#include <win/commdlg.h>
#include <win/shlobj.h>
#include <win/windows.h>

#include <algorithm>
#include <array>
#include <utility>

#include "framework/base/text_convert.h"
#include "framework/constraints/cst_handler.h"
#include "framework/constraints/cst_message.h"
#include "framework/constraints/cst_message_kinds.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/constraints/option_rules.h"
#include "ui/controls/comm_file_dlg.h"
#include "ui/favorites/favorite_data_cache.h"
#include "ui/favorites/favorite_ini_file_info.h"
#include "ui/favorites/favorite_ui_info.h"
#include "ui/host/data_mgr.h"
#include "ui/host/msg_info.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {

namespace {

using CCstMessage_NotExported = CCstValueMessage<CstBoxSpec{4194, 4195, kCstStyleWarning, {kInsertValue}}>;

constexpr char16_t kFavoriteFileExtension[] = u".vqj";
// Besides the characters Windows refuses in file names, the comma and the semicolon are dropped as
// well.
constexpr char16_t kFileNameUnsafe[] = u"\\/:,;*?\"<>|";
// The parts of the export folder below the documents folder.
constexpr UINT kFavoriteFolderTexts[] = {20836, 26106};

std::u16string DisplayNameOf(CDataMgr& dataMgr, const char* feature) {
  std::u16string name;
  if (!dataMgr.GetFeatureDisplayNameW(feature, name)) name.clear();
  return name;
}

// The user's documents folder and the driver's folder below it.
std::u16string FavoriteFileFolder(CDataMgr& dataMgr) {
  std::array<char16_t, MAX_PATH> documents{};
  // The flag has Windows create the documents folder if it is absent. On failure the dialogs are
  // given an empty start folder.
  if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, documents.data()) != S_OK) return {};
  std::u16string folder = documents.data();
  const std::u16string module = FavoriteStringModule(dataMgr);
  for (const UINT id : kFavoriteFolderTexts) {
    std::u16string part;
    dataMgr.LoadResourceString(module, id, part);
    // A text that cannot be loaded drops its level instead of leaving a doubled backslash. The
    // result has no backslash at its end.
    if (!part.empty()) folder += u"\\" + part;
  }
  return folder;
}

// The one filter of both dialogs: "FavoriteFileType" with its "%s" made
// the pattern of "FavoriteFileFilter".
template <typename Dialog>
void AddFavoriteFilter(Dialog& dialog, CDataMgr& dataMgr) {
  const std::u16string pattern = DisplayNameOf(dataMgr, "FavoriteFileFilter");
  std::u16string description = DisplayNameOf(dataMgr, "FavoriteFileType");
  // The position is tested first because replace throws when it is handed npos. A description
  // "Settings (%s)" with the pattern "*.vqj" becomes "Settings (*.vqj)"; without "%s" it is used
  // as it stands.
  if (const size_t at = description.find(u"%s"); at != std::u16string::npos) description.replace(at, 2, pattern);
  dialog.AddFilter(description, pattern);
}

std::u16string JoinPath(const std::u16string& folder, const std::u16string& name) {
  // No separator is put between the two, so the folder must already end in one. If either part is
  // empty the path is empty, which the import treats like an unreadable file.
  return folder.empty() || name.empty() ? std::u16string() : folder + name;
}

void FocusNameBox(HWND dialog, CDataMgr& dataMgr) {
  std::u16string module;
  UINT id = 0;
  // The resource number of the edit box doubles as its control id in the dialog, which is how the
  // window is found.
  if (dataMgr.GetResource("EDT_D048_FavoriteNameEdit", "Resource", module, id))
    if (HWND box = GetDlgItem(dialog, static_cast<int>(id))) SetFocus(box);
}

// The entry's own value of a feature, or the feature's default.
std::u16string ImportedValue(CUICmd_Favorite& store, const FavoriteCacheEntry& entry, const std::string& keyword) {
  const auto own = entry.settings.find(keyword);
  return own != entry.settings.end() ? own->second : store.GetDefaultValue(keyword);
}

// The resolution's changes taken into the entry: a default value leaves
// it, "DocProp" is never one of its settings.
void ApplyImportSolutions(CUICmd_Favorite& store, FavoriteCacheEntry& entry, const CFinalSolutionsInfo& solutions) {
  for (const CstFeatureOption& solution : solutions.GetSolutions()) {
    const std::u16string value = Utf8ToWide(solution.option);
    const bool held = entry.settings.count(solution.feature) != 0;
    // Erasing a default loses nothing, as ImportedValue reads an absent keyword as the feature's
    // default.
    if (held && store.IsDefaultValue(solution.feature, value))
      entry.settings.erase(solution.feature);
    else if (held || solution.feature != "DocProp")
      entry.settings[solution.feature] = value;
  }
}

}  // namespace

// The imported entry as the constraint messages read it.
class CFavoriteFromFile : public IFavoriteInterfaceForCstMsg {
 public:
  // Keeps a reference, so the entry must outlive this object, and a removal through it changes the
  // imported entry itself.
  explicit CFavoriteFromFile(FavoriteCacheEntry& entry) : m_entry(entry) {}
  bool GetSavedValue(const std::string& keyword, std::u16string& value) override {
    const auto found = m_entry.settings.find(keyword);
    // The value is written even on a miss, so a caller does not go on with the text of an earlier
    // keyword.
    value = found == m_entry.settings.end() ? std::u16string() : found->second;
    return found != m_entry.settings.end();
  }
  void RemoveSavedValue(const std::string& keyword) override { m_entry.settings.erase(keyword); }

 private:
  FavoriteCacheEntry& m_entry;
};

// Trims outer spaces first and then removes the unwanted characters wherever they stand: "  My:
// A/B  " becomes "My: A/B" and then "My AB". The removal goes byte by byte over UTF-8, which works
// for ASCII characters because no byte of a longer sequence has an ASCII value.
void MakeFavoriteFileName(std::u16string& name, const std::u16string& removed) {
  std::string text = WideToUtf8(name);
  // For a text of spaces only the search gives npos, and npos + 1 wraps to 0, so everything is
  // erased. The next line limits npos to the size for the same reason.
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  const std::string unsafe = WideToUtf8(removed);
  std::erase_if(text, [&](char c) { return unsafe.find(c) != std::string::npos; });
  name = Utf8ToWide(text);
}

// Tries the entry out on the driver's live settings: its values are set, the constraints are
// resolved as if the dialog were opened, and the old values are put back. Only then are messages
// shown and the entry changed, so every path out of here comes after the restore.
void CheckFavoriteImport(CCtrlBase& button, FavoriteCacheEntry& entry) {
  CDataMgr& dataMgr = *button.GetDataMgr();
  CUICmd_Favorite store(&dataMgr);
  FeatureList keywords = store.GetFeatureList();
  store.FilterHeaderFooter(keywords);
  std::vector<std::pair<std::string, std::u16string>> changed;
  bool refused = false;
  for (const std::string& keyword : keywords) {
    const std::u16string value = ImportedValue(store, entry, keyword);
    // A refused value is never set, so it needs no restoring; the loop goes on to try the
    // remaining features.
    if (!IsChangeAllowedByCustomization(dataMgr, keyword, WideToUtf8(value))) {
      refused = true;
      continue;
    }
    std::u16string current;
    // Features that cannot be read or already have the value are left out, so the restore touches
    // only what this loop changed. The old value is recorded before the new one is set.
    if (dataMgr.GetCurrentOptionW(keyword, current) != S_OK || current == value) continue;
    changed.emplace_back(keyword, current);
    dataMgr.SetCurrentOptionW(keyword, value);
  }
  CFinalSolutionsInfo opening;
  // If the resolution fails its result is replaced by an empty one, so no partial solutions reach
  // the entry.
  if (ICstHandler* constraints = dataMgr.GetCstHandler())
    if (!constraints->ResolveChange(0, 0, "DocProp", "OPEN", opening)) opening = CFinalSolutionsInfo();
  CFavoriteFromFile saved(entry);
  std::vector<std::string> dropped;
  bool adjusted = false;
  store.ReconcileHeaderFooter(saved, opening, dropped, adjusted);
  // Undone in the reverse order of the changes, the last one first.
  for (auto restore = changed.rbegin(); restore != changed.rend(); ++restore)
    dataMgr.SetCurrentOptionW(restore->first, restore->second);
  // Solutions for features that are not part of a saved entry do not count by themselves as a
  // change worth a message.
  for (const CstFeatureOption& solution : opening.GetSolutions())
    adjusted = adjusted || IsFavoriteFeature(solution.feature);
  const std::u16string module = FavoriteStringModule(dataMgr);
  // A refusal is reported alone: the method ends here, without applying the dropped keywords or
  // the solutions.
  if (refused) {
    CCstMessage_112(&dataMgr, module, button.GetDlgHwnd()).Show();
    return;
  }
  if (!adjusted) return;
  CCstMessage_61(&dataMgr, module, button.GetDlgHwnd(), kFavoritesMessageFeature, entry.name)
      .ShowWithContext(opening.GetSolutions());
  // Dropped keywords leave before the solutions come in, so a solution for one of them is added as
  // a new value instead of being lost again.
  for (const std::string& keyword : dropped) saved.RemoveSavedValue(keyword);
  ApplyImportSolutions(store, entry, opening);
}

// ---- Import

std::unique_ptr<CCtrlBase> CButton_FavoriteFileRead::Make(const CCtrlArgs& args) {
  CFavoriteDataCache* cache = FavoriteCacheOf(args);
  return cache ? std::make_unique<CButton_FavoriteFileRead>(args, *cache) : nullptr;
}

LRESULT CButton_FavoriteFileRead::OnCommand(CMsgInfo* message) {
  if (message == nullptr || !message->IsButtonClick()) return 0;
  // When Browse returns false it has already posted the refresh and moved the focus to the name
  // box; setting the focus here would take it away from the user, who has a name to change. Cancel
  // counts as true.
  if (Browse(message)) {
    message->PostRefreshOnce();
    SetFocus(GetHwnd());
  }
  return 1;
}

bool CButton_FavoriteFileRead::Browse(CMsgInfo* message) {
  CDataMgr& dataMgr = *GetDataMgr();
  CCommOpenFileDlg dialog(GetDlgHwnd(), &dataMgr);
  dialog.SetFlags(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
  dialog.SetCreateFolders(true);
  AddFavoriteFilter(dialog, dataMgr);
  dialog.SetInitialPath(FavoriteFileFolder(dataMgr));
  dialog.SetTitle(DisplayNameOf(dataMgr, "FavoriteFileReadTitle"));
  // Runs until the user cancels or a file is accepted. A rejected file shows its message and opens
  // the same dialog object again, with its filter and title still set.
  for (;;) {
    std::u16string folder;
    std::u16string name;
    if (!dialog.Run(folder, name)) return true;
    const std::u16string path = JoinPath(folder, name);
    CFavoriteINIFileInfo file(path, &dataMgr);
    auto entry = std::make_unique<FavoriteCacheEntry>();
    // Another driver's file and a damaged one alike: nothing of it is taken.
    if (path.empty() || !file.IsSameModel() || !file.ReadFavoriteFile(*entry)) {
      CCstMessage_10(&dataMgr, FavoriteStringModule(dataMgr), GetDlgHwnd(), name).ShowWithValues(4093, 4094);
      continue;
    }
    if (!Cache().HasEntry(entry->name)) {
      // Has to come before AddEntry, which takes over the entry; after the move the pointer here
      // is null.
      CheckFavoriteImport(*this, *entry);
      Cache().AddEntry(std::move(entry));
      return true;
    }
    // The name is copied because the next line gives the entry away and the message still needs
    // it. AddEntry makes an entry of a taken name the current one, so the refreshed dialog shows
    // the entry whose name has to be changed.
    const std::u16string taken = entry->name;
    Cache().AddEntry(std::move(entry));
    message->PostRefreshOnce();
    CCstMessage_57(&dataMgr, FavoriteStringModule(dataMgr), GetDlgHwnd(), kFavoritesMessageFeature, taken).Show();
    FocusNameBox(GetDlgHwnd(), dataMgr);
    return false;
  }
}

// ---- Export

std::unique_ptr<CCtrlBase> CButton_OpenFavoriteFileSave::Make(const CCtrlArgs& args) {
  CFavoriteDataCache* cache = FavoriteCacheOf(args);
  return cache ? std::make_unique<CButton_OpenFavoriteFileSave>(args, *cache) : nullptr;
}

LRESULT CButton_OpenFavoriteFileSave::OnCommand(CMsgInfo* message) {
  if (message == nullptr || !message->IsButtonClick()) return 0;
  Browse();
  message->PostRefreshOnce();
  return 1;
}

void CButton_OpenFavoriteFileSave::Browse() {
  CDataMgr& dataMgr = *GetDataMgr();
  // A negative index counts as the first entry, and it is raised to 0 before the cast, which would
  // turn it into a huge number. An empty list gives null and no dialog opens.
  const FavoriteCacheEntry* current = Cache().GetEntry(static_cast<size_t>(std::max(Cache().GetCurrentIndex(), 0)));
  if (current == nullptr) return;
  CCommSaveFileDlg dialog(GetDlgHwnd(), &dataMgr);
  dialog.SetFlags(OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);
  AddFavoriteFilter(dialog, dataMgr);
  dialog.SetInitialFolder(FavoriteFileFolder(dataMgr));
  dialog.SetTitle(DisplayNameOf(dataMgr, "FavoriteFileSaveTitle"));
  std::u16string proposed = current->name;
  // Only the proposed file name is stripped; the file's header gets the entry's full name.
  MakeFavoriteFileName(proposed, kFileNameUnsafe);
  dialog.SetInitialFileName(proposed);
  std::u16string folder;
  std::u16string name;
  if (!dialog.Run(folder, name)) return;
  // "Draft" becomes "Draft.vqj", while a name that already contains the extension is left alone.
  if (name.find(kFavoriteFileExtension) == std::u16string::npos) name += kFavoriteFileExtension;
  FavoriteCacheEntry exported;
  exported.storedName = exported.name = current->name;
  exported.comment = current->comment;
  const std::u16string path = JoinPath(folder, name);
  // The settings are collected through the cache because a stored entry's own map is empty. If
  // they are incomplete, the write is not attempted and the same message appears.
  if (!Cache().GetCurrentSettings(exported.settings) ||
      !CFavoriteINIFileInfo(path, &dataMgr).WriteFavoriteFile(exported))
    CCstMessage_NotExported(&dataMgr, FavoriteStringModule(dataMgr), GetDlgHwnd()).ShowWithValues(name);
}

}  // namespace Qvpf
