// Document-property files: temporary INI files in the driver's private
// temporary folder that carry document properties from a property sheet to the
// document events of the same user. Each file is indexed in the user's
// registry (the driver's per-user root + "\TempFile", one REG_BINARY value
// per file, named by its full path) with the sheet window that made it, so
// that files of closed sheets can be removed later.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include <win/windows.h>

namespace Qvpf {

// The data of one index value: the sheet's top-level window and the module
// instance that owns it, as 64-bit values in machine byte order.
struct DocPropIndexEntry {
  ULONGLONG window;
  ULONGLONG instance;
};
static_assert(sizeof(DocPropIndexEntry) == 16);
static_assert(offsetof(DocPropIndexEntry, window) == 0);
static_assert(offsetof(DocPropIndexEntry, instance) == 8);

class CDocPropFile {
 public:
  // The index of the driver's per-user root for the printer.
  explicit CDocPropFile(HANDLE printer);

  // Makes an empty file with a unique name in the private temporary folder
  // and indexes it with the top-level window above `page`. The full path, or
  // empty when no file could be made and indexed (no file is left behind).
  virtual std::u16string Create(HWND page);
  // The same for the jobs of this process alone (no sheet keeps it): the
  // file and its index entry are removed when the process ends, once its
  // jobs are done, rather than days later by a purge.
  std::u16string CreateForThisProcess();
  // Removes, with their index entries, the files whose sheet is closed and
  // that were last written more than about five days ago; files of living
  // sheets are never touched.
  virtual void PurgeStaleEntries();

  // The readable entries by path; entries whose file is gone are dropped from
  // the index on the way. True when at least one entry was read.
  bool EnumIndexEntries(std::map<std::u16string, DocPropIndexEntry>& entries);
  // True when the path's entry was removed.
  bool DeleteIndexEntry(const std::u16string& path);
  // The path names a regular file (no link, no folder) directly in the
  // private temporary folder, and the index lists it. A path handed in from
  // outside (a DEVMODE's "DocPropFileName") is read or written only then.
  bool IsOwnFile(const std::u16string& path);

 private:
  bool Register(const std::u16string& path, HWND page);

  std::u16string m_sIndexKey;
};

}  // namespace Qvpf
