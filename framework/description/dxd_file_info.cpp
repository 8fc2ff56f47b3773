// Which files make up a printer's device description, in merge order, and where
// the compiled description is cached.
#include "framework/description/dxd_file_info.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "framework/base/driver_info.h"
#include "framework/base/file_query.h"
#include "framework/description/private_temp_folder.h"

namespace Qvpf {

namespace {

// Sorts the driver's dependent files into description files and included files by extension, and
// builds the paths where a cache may lie. The constructor reads the driver information once and
// keeps copies of the paths, with the description files ordered by merge group. GetCacheFilePath
// joins a folder with getCacheFileName, which reads the driver information again through the
// printer handle, so that handle must stay usable after construction.
constexpr DWORD kCacheLocationCount = 2;
constexpr std::u16string_view kCacheExtension = u".dxdc";
constexpr std::u16string_view kIncludedExtension = u".dxdi";

// The merge order: one pass per group over the dependent files.
constexpr std::u16string_view kMergeGroups[][2] = {
    {u".dxdb", u".dxd"},
    {u".dxdt", {}},
    {u".dxds", {}},
};

std::u16string_view FirstText(std::u16string_view units) { return units.substr(0, units.find(u'\0')); }

// The dependent files of the driver, in the driver's order.
std::vector<std::u16string_view> DependentFiles(const CDriverInfo3& info) {
  // The views point into the driver information's buffer, so they must not outlive `info`.
  std::vector<std::u16string_view> files;
  const DRIVER_INFO_3W* driver = info.GetBuffer();
  if (!driver) return files;
  std::u16string_view rest = info.UnitsFrom(driver->pDependentFiles);
  // The list is a run of null-terminated paths closed by an empty one. With "a.dxd" and "b.dxdt"
  // the first step removes 5 + 1 units, which leaves "b.dxdt" in front.
  for (std::u16string_view path = FirstText(rest); !path.empty(); path = FirstText(rest)) {
    files.push_back(path);
    // A last path that runs to the end of the buffer has no terminator to skip, and remove_prefix
    // must not be given more than the size.
    rest.remove_prefix(std::min(rest.size(), path.size() + 1));
  }
  return files;
}

bool InGroup(std::u16string_view path, const std::u16string_view (&group)[2]) {
  for (const std::u16string_view extension : group)
    if (!extension.empty() && HasFileExtension(path, extension)) return true;
  return false;
}

std::u16string FolderOf(std::u16string_view path) {
  const size_t slash = path.rfind(u'\\');
  return slash == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, slash + 1));
}

// A driver name may hold characters that would make the cache name a path.
std::u16string AsFileName(std::u16string name) {
  for (WCHAR& c : name)
    if (c == u'\\' || c == u'/' || c == u':') c = u'_';
  return name;
}

}  // namespace

CDxdFileInfo::CDxdFileInfo(HANDLE printer) : m_hPrinter(printer) {
  try {
    const CDriverInfo3 info(printer);
    const std::vector<std::u16string_view> dependents = DependentFiles(info);
    // The groups form the outer loop, so files listed as x.dxds, y.dxdt, z.dxd are stored as z, y,
    // x, while files of one group keep their order.
    for (const auto& group : kMergeGroups)
      for (const std::u16string_view path : dependents)
        if (InGroup(path, group)) m_Files.emplace_back(path);
    for (const std::u16string_view path : dependents)
      if (HasFileExtension(path, kIncludedExtension)) m_IncludedFiles.emplace_back(path);
    if (!m_Files.empty()) m_sFolder = FolderOf(m_Files.front());
  } catch (...) {
    throw std::invalid_argument("CDxdFileInfo");
  }
}

DWORD CDxdFileInfo::GetFileCount() const { return static_cast<DWORD>(m_Files.size()); }

std::u16string CDxdFileInfo::GetFile(DWORD n) const { return n < m_Files.size() ? m_Files[n] : std::u16string(); }

DWORD CDxdFileInfo::GetCacheLocationCount() const { return kCacheLocationCount; }

std::u16string CDxdFileInfo::GetCacheFilePath(DWORD location) const {
  std::u16string folder;
  if (location == 0) {
    folder = m_sFolder;
  } else if (location != 1 || !GetPrivateTempFolder(folder)) {
    return {};
  }
  if (folder.empty()) return {};
  return folder + getCacheFileName();
}

std::u16string CDxdFileInfo::getCacheFileName() const {
  try {
    const CDriverInfo3 info(m_hPrinter);
    for (const std::u16string_view path : DependentFiles(info)) {
      const size_t slash = path.rfind(u'\\');
      // A cache file listed without a folder is skipped and the search goes on; "C:\d\m.dxdc"
      // yields "m.dxdc".
      if (slash != std::u16string_view::npos && HasFileExtension(path, kCacheExtension))
        return std::u16string(path.substr(slash + 1));
    }
    return AsFileName(GetPrinterDriverName(m_hPrinter) + std::u16string(kCacheExtension));
  } catch (...) {
    throw std::invalid_argument("getCacheFileName");
  }
}

}  // namespace Qvpf
