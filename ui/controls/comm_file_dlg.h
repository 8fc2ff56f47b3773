// The system's file dialogs for the buttons that browse for a file: a title,
// a start folder, file types and option bits in, the chosen file out as its
// folder (with its final separator) and its name. From version 6 on the
// shell's item dialog runs, before that the classic common dialog. The
// start folder is made to exist, or a usable one takes its place.
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>

struct IFileDialog;
struct OPENFILENAMEW;

namespace Qvpf {

class CDataMgr;

// One entry of a dialog's file-type list.
struct CFileFilter {
  std::u16string description;
  std::u16string pattern;
};

// The classic dialogs' buffers: each holds 260 characters with its NUL, and
// the whole filter list (pairs with their NULs and the closing NUL) shares
// one. Text that does not fit is refused, never cut.
inline constexpr size_t kFileDialogBuffer = 260;
struct CClassicDialogBlock {
  WCHAR file[kFileDialogBuffer];
  WCHAR fileTitle[kFileDialogBuffer];
  WCHAR title[kFileDialogBuffer];
  WCHAR filters[kFileDialogBuffer];
  WCHAR initialFolder[kFileDialogBuffer];
};

// The classic dialog's option word as the shell dialog's options: each bit
// with a shell counterpart is carried over, the others (read-only check
// box, hook, explorer style) have none and are dropped.
DWORD ShellOptionsFromClassicFlags(DWORD flags);
// Whether `path` may have its missing folders created: an absolute,
// normalised local path ("X:\a\b") without "." or ".." parts, empty parts,
// device names or the UNC and device-namespace forms.
bool IsCreatableLocalFolder(const std::u16string& path);

class CCommOpenFileDlg {
 public:
  CCommOpenFileDlg(HWND owner, CDataMgr* dataMgr);
  virtual ~CCommOpenFileDlg();
  CCommOpenFileDlg(const CCommOpenFileDlg&) = delete;
  CCommOpenFileDlg& operator=(const CCommOpenFileDlg&) = delete;

  virtual void SetTitle(const std::u16string& title) { m_title = title; }
  virtual void SetInitialPath(const std::u16string& path) { m_initialPath = path; }
  virtual void SetFlags(DWORD flags) { m_flags = flags; }
  virtual void AddFilter(const std::u16string& description, const std::u16string& pattern);
  // True when the user chose a file; the outputs are unchanged otherwise.
  virtual bool Run(std::u16string& folder, std::u16string& fileName);
  // True when `path` already names a folder; otherwise it is replaced by the
  // current directory, or, when missing folders may be created, they are
  // and a path that may not or cannot be created becomes the documents
  // folder.
  virtual bool ResolveInitialFolder(std::u16string& path);
  virtual bool RunClassic(std::u16string& folder, std::u16string& fileName);
  virtual bool RunShellDialog(std::u16string& folder, std::u16string& fileName);
  // False when a text does not fit its buffer.
  virtual bool PrepareClassicDialog(CClassicDialogBlock& block, OPENFILENAMEW& record);
  virtual bool PrepareShellDialog(IFileDialog* dialog);

  // Whether a missing start folder is created.
  void SetCreateFolders(bool create) { m_createFolders = create; }

  CDataMgr* GetDataMgr() const { return m_pDataMgr; }

 private:
  HWND m_hOwner;
  CDataMgr* m_pDataMgr;
  std::u16string m_title;
  std::u16string m_initialPath;
  std::vector<CFileFilter> m_filters;
  DWORD m_flags = 0x1804;
  bool m_createFolders = false;
};

class CCommSaveFileDlg {
 public:
  CCommSaveFileDlg(HWND owner, CDataMgr* dataMgr);
  virtual ~CCommSaveFileDlg();
  CCommSaveFileDlg(const CCommSaveFileDlg&) = delete;
  CCommSaveFileDlg& operator=(const CCommSaveFileDlg&) = delete;

  virtual void SetTitle(const std::u16string& title) { m_title = title; }
  virtual void SetInitialFileName(const std::u16string& name) { m_initialFileName = name; }
  virtual void SetInitialFolder(const std::u16string& folder) { m_initialFolder = folder; }
  virtual void SetFlags(DWORD flags) { m_flags = flags; }
  virtual void AddFilter(const std::u16string& description, const std::u16string& pattern);
  virtual bool Run(std::u16string& folder, std::u16string& fileName);
  // Creates the missing folders of `path` (the documents folder when it may
  // not or cannot be created); always true.
  virtual bool ResolveInitialFolder(std::u16string& path);
  virtual bool RunClassic(std::u16string& folder, std::u16string& fileName);
  virtual bool RunShellDialog(std::u16string& folder, std::u16string& fileName);

  CDataMgr* GetDataMgr() const { return m_pDataMgr; }

 private:
  HWND m_hOwner;
  CDataMgr* m_pDataMgr;
  std::u16string m_title;
  std::u16string m_initialFileName;
  std::u16string m_initialFolder;
  std::vector<CFileFilter> m_filters;
  DWORD m_flags = 0x802;
};

}  // namespace Qvpf
