// The open and save file dialogs over the automation's answers: each answer
// is checked as the dialog checks what a person types (the file or folder
// must exist, an existing file is replaced only when the person says so),
// and a refused answer makes the dialog wait for the next one.
#include "ui/file_dialog.h"

#include <algorithm>
#include <new>

#include <win/commdlg.h>
#include <win/fileapi.h>
#include <win/shobjidl.h>

#include "base/string_out.h"
#include "modules/com_object.h"
#include "modules/shell_item.h"
#include "text/utf.h"
#include "ui/automation.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

// Answers the open and save dialogs from the automation, for both the GetOpenFileNameW and
// GetSaveFileNameW functions and the shell's COM object. Each front end copies its caller's
// settings into a Checks, records the request with RecordFileDialog, then calls PickFile, which
// takes answers until one passes or the dialog is cancelled. RunFileDialog gives the path back
// through the caller's buffer by way of Hand; ShellFileDialog keeps it for GetResult. The function
// pair reports its reason through a per-thread error code, the COM object through HRESULTs.
thread_local DWORD last_error = 0;

BOOL FailWithDialogError(DWORD error) {
  last_error = error;
  return FALSE;
}

bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Accepts drive paths only, such as C:\d. PickFile tests this first, which guarantees a backslash
// at index 2, so the later searches for the last backslash find one.
bool IsAbsolute(const std::u16string& path) { return path.size() >= 3 && path[1] == u':' && path[2] == u'\\'; }

using FileTypes = std::vector<std::pair<std::u16string, std::u16string>>;

// The (name, pattern) pairs of a double-NUL list.
FileTypes FilterPairs(LPCWSTR filter) {
  FileTypes pairs;
  // An empty name ends the list. A last name with no pattern leaves the pointer on the closing NUL
  // and yields an empty pattern, so the loop stops there rather than stepping past the end.
  while (filter && *filter) {
    const std::u16string name(filter);
    filter += name.size() + 1;
    const std::u16string pattern(filter);
    filter += *filter ? pattern.size() + 1 : 0;
    pairs.emplace_back(name, pattern);
  }
  return pairs;
}

// What the two kinds of dialog check an answer against.
struct Checks {
  HWND owner = nullptr;
  std::u16string title;
  bool save = false;
  bool path_must_exist = false;
  bool file_must_exist = false;
  bool overwrite_prompt = false;
  std::u16string default_extension;
};

// An answer the dialog would refuse, with the box that says why; empty for
// an acceptable one.
std::u16string Refusal(const Checks& checks, const std::u16string& path) {
  const size_t slash = path.rfind(u'\\');
  // The root keeps its backslash: C:\a.txt gives C:\, as C: alone would mean the drive's current
  // folder. C:\d\a.txt gives C:\d.
  const std::u16string folder = path.substr(0, slash == 2 ? 3 : slash);
  if ((checks.path_must_exist || checks.file_must_exist) && !Exists(folder))
    return path + u"\nPath does not exist.\nCheck the path and try again.";
  if (!checks.save && checks.file_must_exist && !Exists(path))
    return path + u"\nFile not found.\nCheck the file name and try again.";
  return u"";
}

bool ConfirmReplace(const Checks& checks, const std::u16string& path) {
  if (!checks.overwrite_prompt || !Exists(path)) return true;
  const std::u16string question = path.substr(path.rfind(u'\\') + 1) + u" already exists.\nDo you want to replace it?";
  return MessageBoxW(checks.owner, question.c_str(), checks.title.c_str(),
                     MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

std::u16string WithDefaultExtension(const Checks& checks, std::u16string path) {
  // Only the part after the last backslash is searched for a dot, so with the extension txt,
  // C:\a.b\notes becomes C:\a.b\notes.txt while C:\notes.md stays as it is.
  const size_t name = path.rfind(u'\\') + 1;
  if (!checks.default_extension.empty() && path.find(u'.', name) == std::u16string::npos)
    path += u"." + checks.default_extension;
  return path;
}

// The file the person picks: answers are taken until one passes the checks;
// empty when the dialog is cancelled, with `invalid` set for a path that is
// not absolute.
std::u16string PickFile(const Checks& checks, bool& invalid) {
  invalid = false;
  for (;;) {
    auto answer = TakeAnswer(AnswerKind::kFileDialog);
    // An empty answer cancels quietly; having no answer at all also cancels but is logged, so a
    // run that lacks one can be noticed.
    if (!answer || answer->text.empty()) {
      if (!answer) LogDefaultAnswer("file dialog \"" + Utf16ToUtf8(checks.title) + "\": no answer given, cancelled");
      return u"";
    }
    if (!IsAbsolute(answer->text)) {
      invalid = true;
      return u"";
    }
    // The extension goes on first, so the existence check and the replace question see the name
    // that will be returned.
    const std::u16string path = checks.save ? WithDefaultExtension(checks, answer->text) : answer->text;
    const std::u16string refusal = Refusal(checks, path);
    // A refused answer is used up and the loop goes back for another, so it ends at the latest
    // when the answers run out.
    if (!refusal.empty()) {
      MessageBoxW(checks.owner, refusal.c_str(), checks.title.c_str(), MB_OK | MB_ICONEXCLAMATION);
      continue;
    }
    if (checks.save && !ConfirmReplace(checks, path)) continue;
    return path;
  }
}

BOOL Hand(OPENFILENAMEW& dialog, const std::u16string& path) {
  // The terminator counts too: a path of 10 characters needs an nMaxFile of at least 11.
  if (!dialog.lpstrFile || dialog.nMaxFile < path.size() + 1) {
    // The size the caller needs goes in the buffer's first word.
    if (dialog.lpstrFile && dialog.nMaxFile >= 1) dialog.lpstrFile[0] = static_cast<WCHAR>(path.size() + 1);
    return FailWithDialogError(FNERR_BUFFERTOOSMALL);
  }
  std::copy(path.begin(), path.end(), dialog.lpstrFile);
  dialog.lpstrFile[path.size()] = u'\0';
  const size_t name = path.rfind(u'\\') + 1;
  const size_t dot = path.rfind(u'.');
  // Both are character indexes into the path: C:\d\a.txt gives offset 5 and extension 7. A dot in
  // a folder name lies before the file name and gives an extension of 0.
  dialog.nFileOffset = static_cast<WORD>(name);
  dialog.nFileExtension = static_cast<WORD>(dot != std::u16string::npos && dot >= name ? dot + 1 : 0);
  CopyCut(std::u16string_view(path).substr(name), dialog.lpstrFileTitle, dialog.nMaxFileTitle);
  last_error = 0;
  return TRUE;
}

// An explorer-style hook runs on a child of the dialog, as the system's own
// dialog runs it: its initialisation with the caller's block, then the
// notice that the dialog is ready. What it did to the OK button is what the
// dialog shows; empty when that stays the system's.
std::u16string RunExplorerHook(OPENFILENAMEW& dialog, bool save) {
  if (!(dialog.Flags & OFN_EXPLORER) || !(dialog.Flags & OFN_ENABLEHOOK) || !dialog.lpfnHook) return u"";
  const char16_t* standard = save ? u"Save" : u"Open";
  // The frame plays the dialog's part, so that a hook can reach it with GetParent and change the
  // button whose id is IDOK. It is created without WS_VISIBLE, so it does not appear by itself.
  HWND frame =
      CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 400, 300, dialog.hwndOwner, nullptr, nullptr, nullptr);
  if (!frame) return u"";
  CreateWindowExW(0, u"Button", standard, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 250, 260, 60, 20, frame,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), nullptr, nullptr);
  HWND hook = CreateWindowExW(0, u"#32770", u"", WS_CHILD, 0, 0, 400, 250, frame, nullptr, nullptr, nullptr);
  dialog.lpfnHook(hook, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&dialog));
  OFNOTIFYW ready{{hook, 0, CDN_INITDONE}, &dialog, dialog.lpstrFile};
  dialog.lpfnHook(hook, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&ready));
  WCHAR label[128] = {};
  GetWindowTextW(GetDlgItem(frame, IDOK), label, 128);
  DestroyWindow(frame);
  return std::u16string(label) == standard ? u"" : std::u16string(label);
}

BOOL RunFileDialog(LPOPENFILENAMEW dialog, bool save) {
  // The size is checked before other fields are read. Both sizes are accepted because the older,
  // shorter structure already holds the fields used here.
  if (!dialog ||
      (dialog->lStructSize != sizeof(OPENFILENAMEW) && dialog->lStructSize != OPENFILENAME_SIZE_VERSION_400W))
    return FailWithDialogError(CDERR_STRUCTSIZE);
  Checks checks;
  checks.owner = dialog->hwndOwner;
  checks.title =
      dialog->lpstrTitle ? std::u16string(WideArg(dialog->lpstrTitle)) : std::u16string(save ? u"Save As" : u"Open");
  checks.save = save;
  checks.path_must_exist = dialog->Flags & OFN_PATHMUSTEXIST;
  checks.file_must_exist = dialog->Flags & OFN_FILEMUSTEXIST;
  checks.overwrite_prompt = dialog->Flags & OFN_OVERWRITEPROMPT;
  checks.default_extension = WideArg(dialog->lpstrDefExt);
  // Runs before the recording, so the record gets the hook's button label and any change the hook
  // made to the fields read below.
  const std::u16string label = RunExplorerHook(*dialog, save);
  RecordFileDialog({false, save, checks.title, std::u16string(WideArg(dialog->lpstrInitialDir)),
                    std::u16string(dialog->lpstrFile ? WideArg(dialog->lpstrFile) : u""),
                    FilterPairs(dialog->lpstrFilter), dialog->Flags, 5, label});
  bool invalid = false;
  const std::u16string path = PickFile(checks, invalid);
  // A cancel and a failure both return FALSE; code 0 marks the cancel, FNERR_INVALIDFILENAME a
  // path that is not absolute.
  if (path.empty()) return FailWithDialogError(invalid ? FNERR_INVALIDFILENAME : 0);
  return Hand(*dialog, path);
}

// Starting options only: SetOptions replaces the whole set, so a caller that wants to add a flag
// reads them with GetOptions first.
constexpr DWORD kOpenOptions = FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST | FOS_NOCHANGEDIR;
constexpr DWORD kSaveOptions = FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST | FOS_NOREADONLYRETURN | FOS_NOCHANGEDIR;

std::u16string FolderOf(IShellItem* folder) {
  LPWSTR name = nullptr;
  if (!folder || FAILED(folder->GetDisplayName(SIGDN_FILESYSPATH, &name))) return u"";
  // GetDisplayName hands over a string from the COM task allocator, so it is copied here and then
  // freed.
  std::u16string path(name);
  CoTaskMemFree(name);
  return path;
}

// The shell's open and save dialogs: one object, `save` telling them apart.
class ShellFileDialog final : public ComObject<IFileSaveDialog> {
 public:
  // One class can serve both kinds since IFileSaveDialog extends IFileDialog; the list of IIDs
  // handed to the base leaves IID_IFileSaveDialog out for an open dialog.
  explicit ShellFileDialog(bool save)
      : ComObject(save ? std::vector<IID>{IID_IModalWindow, IID_IFileDialog, IID_IFileSaveDialog}
                       : std::vector<IID>{IID_IModalWindow, IID_IFileDialog}),
        save_(save),
        options_(save ? kSaveOptions : kOpenOptions) {}

  HRESULT STDMETHODCALLTYPE Show(HWND owner) override {
    Checks checks;
    checks.owner = owner;
    checks.title = !title_.empty() ? title_ : std::u16string(save_ ? u"Save As" : u"Open");
    checks.save = save_;
    checks.path_must_exist = options_ & FOS_PATHMUSTEXIST;
    checks.file_must_exist = options_ & FOS_FILEMUSTEXIST;
    checks.overwrite_prompt = options_ & FOS_OVERWRITEPROMPT;
    checks.default_extension = default_extension_;
    RecordFileDialog({true, save_, checks.title, folder_, file_name_, file_types_, options_, 5, ok_label_});
    bool invalid = false;
    const std::u16string path = PickFile(checks, invalid);
    // A cancel has to be a failure code here, since S_OK tells the caller that GetResult has a
    // path.
    if (path.empty()) return invalid ? E_INVALIDARG : HRESULT_FROM_WIN32(ERROR_CANCELLED);
    result_ = path;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE SetFileTypes(UINT count, const COMDLG_FILTERSPEC* types) override {
    if (!types || count == 0) return E_INVALIDARG;
    // The types can be set once; a second call is refused and leaves the first list in place.
    if (!file_types_.empty()) return E_UNEXPECTED;
    for (UINT i = 0; i < count; ++i) file_types_.emplace_back(WideArg(types[i].pszName), WideArg(types[i].pszSpec));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetFileTypeIndex(UINT index) override {
    type_index_ = index;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetFileTypeIndex(UINT* index) override {
    if (!index) return E_POINTER;
    *index = type_index_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetOptions(DWORD options) override {
    options_ = options;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetOptions(DWORD* options) override {
    if (!options) return E_POINTER;
    *options = options_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetFolder(IShellItem* folder) override {
    if (!folder) return E_INVALIDARG;
    folder_ = FolderOf(folder);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetFileName(LPCWSTR name) override {
    file_name_ = WideArg(name);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetTitle(LPCWSTR title) override {
    title_ = WideArg(title);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetOkButtonLabel(LPCWSTR text) override {
    if (!text) return E_INVALIDARG;
    ok_label_ = text;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetDefaultExtension(LPCWSTR extension) override {
    default_extension_ = WideArg(extension);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetResult(IShellItem** item) override {
    if (!item) return E_POINTER;
    *item = nullptr;
    // Empty until a Show has succeeded. The out pointer is cleared before this test, so a caller
    // that ignores the error finds null.
    if (result_.empty()) return E_UNEXPECTED;
    *item = NewShellItem(result_);
    return *item ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE SetSaveAsItem(IShellItem* item) override {
    const std::u16string path = FolderOf(item);
    if (path.empty()) return E_INVALIDARG;
    const size_t slash = path.rfind(u'\\');
    folder_ = path.substr(0, slash == 2 ? 3 : slash);
    file_name_ = path.substr(slash + 1);
    return S_OK;
  }

 private:
  const bool save_;
  DWORD options_;
  UINT type_index_ = 1;
  FileTypes file_types_;
  std::u16string folder_;
  std::u16string file_name_;
  std::u16string title_;
  std::u16string default_extension_;
  std::u16string ok_label_;
  std::u16string result_;
};

}  // namespace

HRESULT CreateFileDialogObject(REFCLSID clsid, REFIID iid, void** object) {
  if (clsid != CLSID_FileOpenDialog && clsid != CLSID_FileSaveDialog) return REGDB_E_CLASSNOTREG;
  auto* created = new (std::nothrow) ShellFileDialog(clsid == CLSID_FileSaveDialog);
  if (!created) return E_OUTOFMEMORY;
  // QueryInterface takes the caller's reference and Release gives up the one from creation, so a
  // refused interface destroys the object here.
  const HRESULT result = created->QueryInterface(iid, object);
  created->Release();
  return result;
}

}  // namespace qvplat::ui

BOOL GetOpenFileNameW(LPOPENFILENAMEW dialog) { return qvplat::ui::RunFileDialog(dialog, false); }
BOOL GetSaveFileNameW(LPOPENFILENAMEW dialog) { return qvplat::ui::RunFileDialog(dialog, true); }
DWORD CommDlgExtendedError() { return qvplat::ui::last_error; }
