// The file dialogs behind the browse buttons, the shell's item dialog or the
// classic one by version.
#include "ui/controls/comm_file_dlg.h"

#include <algorithm>
#include <array>
#include <memory>

#include <win/commdlg.h>
#include <win/fileapi.h>
#include <win/libloaderapi.h>
#include <win/objbase.h>
#include <win/shlwapi.h>
#include <win/shobjidl.h>
#include <win/wsplitpath.h>

#include "framework/base/activation_context.h"
#include "framework/base/com_ref.h"
#include "framework/base/system_queries.h"
#include "framework/model/resource_text.h"

namespace Qvpf {

namespace {

// Lets the user pick a file to open or save and hands back its folder and its name separately. Run
// takes the shell's item dialog from Vista on and the classic one before that; both paths first
// turn the wished start folder into one to open in, then load filters and title, show the dialog
// and split the chosen path. The open dialog creates missing start folders only when
// m_createFolders is set, the save dialog does so in every case. A false result means that the
// dialog was cancelled or could not be prepared or shown, or that its result could not be read.
struct ClassicToShell {
  DWORD classic;
  DWORD shell;
};

constexpr ClassicToShell kShellOptions[] = {
    {OFN_OVERWRITEPROMPT, FOS_OVERWRITEPROMPT}, {OFN_NOCHANGEDIR, FOS_NOCHANGEDIR},
    {OFN_PATHMUSTEXIST, FOS_PATHMUSTEXIST},     {OFN_FILEMUSTEXIST, FOS_FILEMUSTEXIST},
    {OFN_CREATEPROMPT, FOS_CREATEPROMPT},       {OFN_NOREADONLYRETURN, FOS_NOREADONLYRETURN},
};

// The names the system keeps for devices in every folder, with or without
// an extension.
constexpr std::array<std::u16string_view, 6> kDeviceNames = {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};

// Folds only a to z and leaves other characters unchanged, which is enough for the ASCII names
// compared here.
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return Upper(x) == Upper(y); });
}

bool IsDeviceName(std::u16string_view part) {
  // The name counts up to its first dot, so "con.txt" and "nul.tar.gz" are both device names.
  // Without a dot, find gives npos and substr takes the whole part.
  std::u16string_view base = part.substr(0, part.find(u'.'));
  for (std::u16string_view device : kDeviceNames) {
    if (EqualsIgnoringCase(base, device)) return true;
  }
  // COM1-COM9 and LPT1-LPT9.
  return base.size() == 4 &&
         (EqualsIgnoringCase(base.substr(0, 3), u"COM") || EqualsIgnoringCase(base.substr(0, 3), u"LPT")) &&
         base[3] >= u'1' && base[3] <= u'9';
}

bool IsPlainPart(std::u16string_view part) {
  if (part.empty() || part == u"." || part == u"..") return false;
  // The system drops a final dot or blank, so the path would name another folder.
  if (part.back() == u'.' || part.back() == u' ') return false;
  // The backslash is missing here because IsCreatableLocalFolder has already split the path at it.
  // A doubled backslash shows up as an empty part and is refused above.
  constexpr std::u16string_view kReserved = u"<>:\"/|?*";
  for (char16_t c : part) {
    if (c < 0x20 || kReserved.find(c) != std::u16string_view::npos) return false;
  }
  return !IsDeviceName(part);
}

std::u16string CurrentDirectory() {
  WCHAR buffer[MAX_PATH] = {};
  DWORD length = GetCurrentDirectoryW(MAX_PATH, buffer);
  // On success the length excludes the final NUL. If the buffer is too small, the call returns the
  // size it needs, which is at least MAX_PATH, so a longer directory comes back as an empty
  // string.
  return length > 0 && length < MAX_PATH ? std::u16string(buffer, length) : std::u16string();
}

bool IsFolder(const std::u16string& path) { return !path.empty() && PathIsDirectoryW(path.c_str()) != FALSE; }

// Every missing folder of `path`, outermost first; a path that may not be
// created or whose creation fails becomes the documents folder.
void CreateMissingFolders(std::u16string& path) {
  if (IsFolder(path)) return;
  if (!IsCreatableLocalFolder(path)) {
    path = GetKnownFolderPath();
    return;
  }
  // CreateDirectoryW makes one level at a time. The search starts at 3 to step over the drive
  // root: for "C:\a\b\" the prefixes are "C:\a" and "C:\a\b", and the loop ends at the final
  // backslash. Without that backslash, end becomes npos and the last prefix is the whole path.
  // Folders made before a failure remain.
  for (size_t end = path.find(u'\\', 3);; end = path.find(u'\\', end + 1)) {
    std::u16string prefix = path.substr(0, end);
    if (!IsFolder(prefix) && !CreateDirectoryW(prefix.c_str(), nullptr)) {
      path = GetKnownFolderPath();
      return;
    }
    if (end == std::u16string::npos || end + 1 == path.size()) return;
  }
}

bool CopyBounded(WCHAR (&buffer)[kFileDialogBuffer], const std::u16string& text) {
  // A text of exactly kFileDialogBuffer characters is refused too, since the final NUL needs a
  // place. On failure the buffer is untouched.
  if (text.size() >= kFileDialogBuffer) return false;
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return true;
}

// Description, NUL, pattern, NUL for every pair; the zeroed rest closes the list.
bool FillFilterList(WCHAR (&buffer)[kFileDialogBuffer], const std::vector<CFileFilter>& filters) {
  std::u16string list;
  for (const CFileFilter& filter : filters) {
    list += filter.description;
    list.push_back(0);
    list += filter.pattern;
    list.push_back(0);
  }
  // The list must be strictly shorter than the buffer, so that at least one zero follows its last
  // NUL. "Text" with "*.txt" takes 4 + 1 + 5 + 1 = 11 characters, and the zero after them ends the
  // list.
  if (list.size() >= kFileDialogBuffer) return false;
  std::fill(std::begin(buffer), std::end(buffer), 0);
  std::copy(list.begin(), list.end(), buffer);
  return true;
}

bool FillClassicRecord(CClassicDialogBlock& block, OPENFILENAMEW& record, HWND owner, const std::u16string& title,
                       const std::u16string& folder, const std::vector<CFileFilter>& filters, DWORD flags) {
  if (!CopyBounded(block.initialFolder, folder) || !CopyBounded(block.title, title) ||
      !FillFilterList(block.filters, filters)) {
    return false;
  }
  // The record points into the block, so the block must live until the dialog is closed and the
  // result read. The file buffer is not filled here; the save dialog puts its suggested name there
  // beforehand.
  record = {};
  record.lStructSize = sizeof(OPENFILENAMEW);
  record.hwndOwner = owner;
  record.lpstrFilter = block.filters;
  record.nFilterIndex = 1;
  record.lpstrFile = block.file;
  record.nMaxFile = kFileDialogBuffer;
  record.lpstrFileTitle = block.fileTitle;
  record.nMaxFileTitle = kFileDialogBuffer;
  record.lpstrInitialDir = block.initialFolder;
  record.lpstrTitle = block.title;
  record.Flags = flags;
  return true;
}

// Drive and folder with its final separator, and name with extension.
bool SplitChosenPath(const WCHAR* path, std::u16string& folder, std::u16string& fileName) {
  WCHAR drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
  // Fails when a part does not fit its buffer, and the outputs then keep their values.
  // "C:\docs\a.txt" gives "C:\docs\" and "a.txt".
  if (_wsplitpath_s(path, drive, _MAX_DRIVE, dir, _MAX_DIR, name, _MAX_FNAME, ext, _MAX_EXT) != 0) return false;
  folder = std::u16string(drive) + dir;
  fileName = std::u16string(name) + ext;
  return true;
}

template <class Interface>
ComRef<Interface> CreateDialogObject(REFCLSID clsid, REFIID iid) {
  Interface* dialog = nullptr;
  // COM must be initialized on the calling thread, or this fails and the caller gets null. The iid
  // has to be that of Interface, because the pointer is cast unchecked.
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<LPVOID*>(&dialog)))) {
    return nullptr;
  }
  return ComRef<Interface>(dialog);
}

using CreateItemProc = HRESULT (*)(LPCWSTR, void*, REFIID, void**);

// The shell item of the first folder of `candidates` the shell knows.
ComRef<IShellItem> CreateFolderItem(std::initializer_list<std::u16string> candidates) {
  HMODULE shell = LoadLibraryInModuleActCtx(u"Shell32.dll", LOAD_WITH_ALTERED_SEARCH_PATH);
  if (shell == nullptr) return nullptr;
  ComRef<IShellItem> found;
  // Looked up at run time because the function exists only from Vista on; a direct import would
  // keep the program from loading on older systems.
  if (auto create = reinterpret_cast<CreateItemProc>(GetProcAddress(shell, "SHCreateItemFromParsingName"))) {
    for (const std::u16string& folder : candidates) {
      IShellItem* item = nullptr;
      if (SUCCEEDED(create(folder.c_str(), nullptr, IID_IShellItem, reinterpret_cast<void**>(&item)))) {
        found.reset(item);
        break;
      }
    }
  }
  FreeLibrary(shell);
  return found;
}

void SetFileTypes(IFileDialog* dialog, const std::vector<CFileFilter>& filters) {
  if (filters.empty()) return;
  std::vector<COMDLG_FILTERSPEC> specs;
  for (const CFileFilter& filter : filters) specs.push_back({filter.description.c_str(), filter.pattern.c_str()});
  dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
}

// A path without a drive is taken from the current directory, with every
// run of separators made one "\"; the current directory when that is no
// folder.
std::u16string FromCurrentDirectory(std::u16string path) {
  const std::u16string current = CurrentDirectory();
  // PathCombineW takes a leading backslash as the root of the current drive, so "/" has to be
  // turned into one first.
  if (path == u"/") path = u"\\";
  WCHAR joined[MAX_PATH] = {};
  if (PathCombineW(joined, current.c_str(), path.c_str()) == nullptr) return current;
  std::u16string folder;
  for (const WCHAR* c = joined; *c != 0; ++c) {
    const bool separator = *c == u'/' || *c == u'\\';
    if (separator && !folder.empty() && folder.back() == u'\\') continue;
    folder.push_back(separator ? u'\\' : *c);
  }
  return IsFolder(folder) ? folder : current;
}

// Shows the dialog and splits the chosen file's path; false when cancelled.
bool ShowAndSplit(IFileDialog* dialog, HWND owner, std::u16string& folder, std::u16string& fileName,
                  bool makeFolderCurrent) {
  if (FAILED(dialog->Show(owner))) return false;
  IShellItem* chosen = nullptr;
  if (FAILED(dialog->GetResult(&chosen)) || chosen == nullptr) return false;
  // GetResult hands over a reference, which ComRef takes so that each return below releases it.
  ComRef<IShellItem> item(chosen);
  LPWSTR path = nullptr;
  // A choice outside the file system leaves the outputs as they were.
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || path == nullptr) return true;
  std::u16string chosenFolder, chosenName;
  const bool split = SplitChosenPath(path, chosenFolder, chosenName);
  // Freed before the split result is tested, so both ways out release the text. A failed split
  // still returns true with the outputs unchanged.
  CoTaskMemFree(path);
  if (!split) return true;
  folder = chosenFolder;
  fileName = chosenName;
  // The current directory belongs to the whole process, and later relative start paths are
  // resolved against it. The open dialog asks for this change, the save dialog does not.
  if (makeFolderCurrent && !folder.empty()) SetCurrentDirectoryW(folder.c_str());
  return true;
}

}  // namespace

DWORD ShellOptionsFromClassicFlags(DWORD flags) {
  DWORD options = 0;
  for (const ClassicToShell& bit : kShellOptions) {
    // Classic flags without an entry in the table are dropped.
    if ((flags & bit.classic) != 0) options |= bit.shell;
  }
  return options;
}

bool IsCreatableLocalFolder(const std::u16string& path) {
  if (path.size() < 3 || Upper(path[0]) < u'A' || Upper(path[0]) > u'Z' || path[1] != u':' || path[2] != u'\\') {
    return false;
  }
  std::u16string_view rest(path);
  rest.remove_prefix(3);
  // One final backslash is allowed; a second one leaves an empty part, which is refused. A bare
  // root such as "C:\" is refused below.
  if (!rest.empty() && rest.back() == u'\\') rest.remove_suffix(1);
  if (rest.empty()) return false;
  for (size_t start = 0;;) {
    const size_t end = rest.find(u'\\', start);
    // For the last part end is npos, and substr cuts the huge count to what is left. "C:\a\con"
    // passes "a" and fails at "con". Only the text is checked, not whether the drive exists.
    if (!IsPlainPart(rest.substr(start, end - start))) return false;
    if (end == std::u16string_view::npos) return true;
    start = end + 1;
  }
}

CCommOpenFileDlg::CCommOpenFileDlg(HWND owner, CDataMgr* dataMgr) : m_hOwner(owner), m_pDataMgr(dataMgr) {}

CCommOpenFileDlg::~CCommOpenFileDlg() = default;

void CCommOpenFileDlg::AddFilter(const std::u16string& description, const std::u16string& pattern) {
  m_filters.push_back({description, pattern});
}

bool CCommOpenFileDlg::Run(std::u16string& folder, std::u16string& fileName) {
  return IsVistaOrLater() ? RunShellDialog(folder, fileName) : RunClassic(folder, fileName);
}

bool CCommOpenFileDlg::ResolveInitialFolder(std::u16string& path) {
  // True means that the path was a folder as given. False covers both a replaced path and one
  // whose folders were just created; the callers here ignore the result and use the path.
  if (IsFolder(path)) return true;
  if (!m_createFolders) {
    path = CurrentDirectory();
    return false;
  }
  CreateMissingFolders(path);
  return false;
}

bool CCommOpenFileDlg::PrepareClassicDialog(CClassicDialogBlock& block, OPENFILENAMEW& record) {
  std::u16string folder = m_initialPath;
  ResolveInitialFolder(folder);
  return FillClassicRecord(block, record, m_hOwner, m_title, folder, m_filters, m_flags);
}

bool CCommOpenFileDlg::RunClassic(std::u16string& folder, std::u16string& fileName) {
  auto block = std::make_unique<CClassicDialogBlock>();
  OPENFILENAMEW record{};
  if (!PrepareClassicDialog(*block, record)) return false;
  CActCtxActivation activation(ModuleActCtx());
  if (!GetOpenFileNameW(&record)) return false;
  return SplitChosenPath(block->file, folder, fileName);
}

bool CCommOpenFileDlg::PrepareShellDialog(IFileDialog* dialog) {
  SetFileTypes(dialog, m_filters);
  // A path without a drive names a folder below the current directory.
  std::u16string start = m_initialPath;
  if (start.find(u':') == std::u16string::npos) start = FromCurrentDirectory(start);
  ResolveInitialFolder(start);
  // The current directory is the second choice if the shell does not accept the start folder; if
  // both fail, the dialog is not shown.
  ComRef<IShellItem> item = CreateFolderItem({start, CurrentDirectory()});
  if (!item || FAILED(dialog->SetFolder(item.get()))) return false;
  if (!m_title.empty()) dialog->SetTitle(m_title.c_str());
  dialog->SetOptions(ShellOptionsFromClassicFlags(m_flags));
  return true;
}

bool CCommOpenFileDlg::RunShellDialog(std::u16string& folder, std::u16string& fileName) {
  ComRef<IFileDialog> dialog = CreateDialogObject<IFileDialog>(CLSID_FileOpenDialog, IID_IFileDialog);
  if (!dialog || !PrepareShellDialog(dialog.get())) return false;
  return ShowAndSplit(dialog.get(), m_hOwner, folder, fileName, true);
}

CCommSaveFileDlg::CCommSaveFileDlg(HWND owner, CDataMgr* dataMgr) : m_hOwner(owner), m_pDataMgr(dataMgr) {}

CCommSaveFileDlg::~CCommSaveFileDlg() = default;

void CCommSaveFileDlg::AddFilter(const std::u16string& description, const std::u16string& pattern) {
  m_filters.push_back({description, pattern});
}

bool CCommSaveFileDlg::Run(std::u16string& folder, std::u16string& fileName) {
  return IsVistaOrLater() ? RunShellDialog(folder, fileName) : RunClassic(folder, fileName);
}

bool CCommSaveFileDlg::ResolveInitialFolder(std::u16string& path) {
  // Unlike the open dialog, this does not fall back to the current directory.
  CreateMissingFolders(path);
  return true;
}

bool CCommSaveFileDlg::RunClassic(std::u16string& folder, std::u16string& fileName) {
  auto block = std::make_unique<CClassicDialogBlock>();
  OPENFILENAMEW record{};
  std::u16string start = m_initialFolder;
  ResolveInitialFolder(start);
  // The suggested name must be in the file buffer before the dialog opens. The same buffer holds
  // the chosen path afterwards.
  if (!CopyBounded(block->file, m_initialFileName) ||
      !FillClassicRecord(*block, record, m_hOwner, m_title, start, m_filters, m_flags)) {
    return false;
  }
  if (!GetSaveFileNameW(&record)) {
    CommDlgExtendedError();
    return false;
  }
  return SplitChosenPath(block->file, folder, fileName);
}

bool CCommSaveFileDlg::RunShellDialog(std::u16string& folder, std::u16string& fileName) {
  ComRef<IFileSaveDialog> dialog = CreateDialogObject<IFileSaveDialog>(CLSID_FileSaveDialog, IID_IFileSaveDialog);
  if (!dialog) return false;
  SetFileTypes(dialog.get(), m_filters);
  std::u16string start = m_initialFolder;
  ResolveInitialFolder(start);
  ComRef<IShellItem> item = CreateFolderItem({start});
  // There is no second candidate here, so a start folder the shell does not accept ends the run
  // before the dialog is shown.
  if (!item || FAILED(dialog->SetFolder(item.get()))) return false;
  if (!m_title.empty()) dialog->SetTitle(m_title.c_str());
  if (!m_initialFileName.empty()) dialog->SetFileName(m_initialFileName.c_str());
  return ShowAndSplit(dialog.get(), m_hOwner, folder, fileName, false);
}

}  // namespace Qvpf
