// The open and save file dialogs over the automation's answers: each answer
// is checked as the dialog checks what a person types (the file or folder
// must exist, an existing file is replaced only when the person says so),
// and a refused answer makes the dialog wait for the next one.
#include <algorithm>

#include <win/commdlg.h>
#include <win/fileapi.h>

#include "base/string_out.h"
#include "text/utf.h"
#include "ui/automation.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

thread_local DWORD last_error = 0;

BOOL FailWithDialogError(DWORD error) {
  last_error = error;
  return FALSE;
}

bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsAbsolute(const std::u16string& path) { return path.size() >= 3 && path[1] == u':' && path[2] == u'\\'; }

// An answer the dialog would refuse, with the box that says why; empty for
// an acceptable one.
std::u16string Refusal(const OPENFILENAMEW& dialog, const std::u16string& path, bool save) {
  const size_t slash = path.rfind(u'\\');
  const std::u16string folder = path.substr(0, slash == 2 ? 3 : slash);
  if ((dialog.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !Exists(folder))
    return path + u"\nPath does not exist.\nCheck the path and try again.";
  if (!save && (dialog.Flags & OFN_FILEMUSTEXIST) && !Exists(path))
    return path + u"\nFile not found.\nCheck the file name and try again.";
  return u"";
}

bool ConfirmReplace(const OPENFILENAMEW& dialog, const std::u16string& path, const std::u16string& title) {
  if (!(dialog.Flags & OFN_OVERWRITEPROMPT) || !Exists(path)) return true;
  const std::u16string question = path.substr(path.rfind(u'\\') + 1) + u" already exists.\nDo you want to replace it?";
  return MessageBoxW(dialog.hwndOwner, question.c_str(), title.c_str(),
                     MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

std::u16string WithDefaultExtension(const OPENFILENAMEW& dialog, std::u16string path) {
  const size_t name = path.rfind(u'\\') + 1;
  if (dialog.lpstrDefExt && *dialog.lpstrDefExt && path.find(u'.', name) == std::u16string::npos)
    path += u"." + std::u16string(WideArg(dialog.lpstrDefExt));
  return path;
}

BOOL Hand(OPENFILENAMEW& dialog, const std::u16string& path) {
  if (!dialog.lpstrFile || dialog.nMaxFile < path.size() + 1) {
    // The size the caller needs goes in the buffer's first word.
    if (dialog.lpstrFile && dialog.nMaxFile >= 1) dialog.lpstrFile[0] = static_cast<WCHAR>(path.size() + 1);
    return FailWithDialogError(FNERR_BUFFERTOOSMALL);
  }
  std::copy(path.begin(), path.end(), dialog.lpstrFile);
  dialog.lpstrFile[path.size()] = u'\0';
  const size_t name = path.rfind(u'\\') + 1;
  const size_t dot = path.rfind(u'.');
  dialog.nFileOffset = static_cast<WORD>(name);
  dialog.nFileExtension = static_cast<WORD>(dot != std::u16string::npos && dot >= name ? dot + 1 : 0);
  CopyCut(std::u16string_view(path).substr(name), dialog.lpstrFileTitle, dialog.nMaxFileTitle);
  last_error = 0;
  return TRUE;
}

BOOL RunFileDialog(LPOPENFILENAMEW dialog, bool save) {
  if (!dialog ||
      (dialog->lStructSize != sizeof(OPENFILENAMEW) && dialog->lStructSize != OPENFILENAME_SIZE_VERSION_400W))
    return FailWithDialogError(CDERR_STRUCTSIZE);
  const std::u16string title =
      dialog->lpstrTitle ? std::u16string(WideArg(dialog->lpstrTitle)) : std::u16string(save ? u"Save As" : u"Open");
  for (;;) {
    auto answer = TakeAnswer(AnswerKind::kFileDialog);
    if (!answer || answer->text.empty()) {
      if (!answer) LogDefaultAnswer("file dialog \"" + Utf16ToUtf8(title) + "\": no answer given, cancelled");
      return FailWithDialogError(0);
    }
    if (!IsAbsolute(answer->text)) return FailWithDialogError(FNERR_INVALIDFILENAME);
    const std::u16string path = save ? WithDefaultExtension(*dialog, answer->text) : answer->text;
    const std::u16string refusal = Refusal(*dialog, path, save);
    if (!refusal.empty()) {
      MessageBoxW(dialog->hwndOwner, refusal.c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
      continue;
    }
    if (save && !ConfirmReplace(*dialog, path, title)) continue;
    return Hand(*dialog, path);
  }
}

}  // namespace
}  // namespace qvplat::ui

BOOL GetOpenFileNameW(LPOPENFILENAMEW dialog) { return qvplat::ui::RunFileDialog(dialog, false); }
BOOL GetSaveFileNameW(LPOPENFILENAMEW dialog) { return qvplat::ui::RunFileDialog(dialog, true); }
DWORD CommDlgExtendedError() { return qvplat::ui::last_error; }
