// Which files make up a printer's device description, in merge order, and
// where the compiled description is cached.
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

class CDxdFileInfo {
 public:
  // Takes the driver's dependent files ending in ".dxdb" or ".dxd", then
  // ".dxdt", then ".dxds", each group in the driver's order; no file (or no
  // driver information) leaves the list empty. Any failure while collecting
  // is thrown as std::invalid_argument("CDxdFileInfo").
  explicit CDxdFileInfo(HANDLE printer);
  virtual ~CDxdFileInfo() = default;

  virtual DWORD GetFileCount() const;
  // The n-th file; empty when n is out of range.
  virtual std::u16string GetFile(DWORD n) const;
  // The dependent files ending in ".dxdi", in the driver's order: the files
  // the description files include, which a cache must stand for as well.
  const std::vector<std::u16string>& GetIncludedFiles() const { return m_IncludedFiles; }
  virtual DWORD GetCacheLocationCount() const;
  // Location 0 is the description folder, location 1 the user's private
  // temporary folder. Empty when the location has no folder or is out of
  // range: a cache is never written to a relative path or a shared folder.
  virtual std::u16string GetCacheFilePath(DWORD location) const;

  // The name part of the first ".dxdc" dependent file with a folder, else the
  // driver name and ".dxdc"; never a path of its own. Any failure is thrown
  // as std::invalid_argument("getCacheFileName").
  std::u16string getCacheFileName() const;

  // The first file's folder with its trailing "\", empty without one.
  const std::u16string& GetFolder() const { return m_sFolder; }

 private:
  std::vector<std::u16string> m_Files;
  std::vector<std::u16string> m_IncludedFiles;
  std::u16string m_sFolder;
  HANDLE m_hPrinter = nullptr;
};

}  // namespace Qvpf
