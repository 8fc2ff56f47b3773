// The export file of one saved entry: an INI file another machine or user
// of the same printer model imports. "Header" holds the driver name
// ("Model Name"), "DRVVersion", "Lang", a customized driver's "CustomizeID"
// and the entry's name ("Sel Name"); "Sel Comment" holds one "String<n>"
// per comment line; every saved setting is a section of its keyword with
// its value under "Keyword". Files of other versions read the same way, so
// this layout is the format.
//
// Files are written in UTF-16 (with its mark) so that names and comments in
// any script survive; ANSI, UTF-8 and UTF-16 files are read. An export
// goes to a temporary file beside the target that replaces it only when
// complete, so a failed export leaves the old file as it was. An import
// keeps only the saved-settings features the store may hold, never a
// secret, and bounds what it takes. Errors are bool answers; nothing here
// shows a message.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

class CDataMgr;
struct FavoriteCacheEntry;

using ProfilePairs = std::vector<std::pair<std::string, std::u16string>>;

// The NUL-separated "key=value" lines of a section as pairs (keys UTF-8);
// stops at the first line without "=".
void ParseProfileSection(const std::u16string& lines, ProfilePairs& pairs);

// The longest value an import takes, in characters.
inline constexpr size_t kMaxFavoriteValueLength = 1024;

// What an import keeps of a file: names cut to `maxName` characters and
// then bytes of `codePage`, comments to `maxComment` characters.
struct FavoriteFileLimits {
  unsigned maxName;
  UINT codePage;
  unsigned maxComment;
};

// The registry value names of an entry that are no setting.
bool IsReservedFavoriteValueName(const std::string& keyword);

// The reader without the printer: the file's name, comment and the
// settings whose keyword `importable` accepts (reserved names never).
bool ReadFavoriteFileContents(const std::u16string& path, const FavoriteFileLimits& limits,
                              const std::function<bool(const std::string&)>& importable, FavoriteCacheEntry& entry);

class CFavoriteINIFileInfo {
 public:
  CFavoriteINIFileInfo(const std::u16string& path, CDataMgr* dataMgr) : m_path(path), m_pDataMgr(dataMgr) {}
  virtual ~CFavoriteINIFileInfo() = default;
  CFavoriteINIFileInfo(const CFavoriteINIFileInfo&) = delete;
  CFavoriteINIFileInfo& operator=(const CFavoriteINIFileInfo&) = delete;

  // The entry's current name, comment and settings; secrets stay out.
  bool WriteFavoriteFile(const FavoriteCacheEntry& entry);
  // A fresh entry from the file; false, with the entry not to be used, for
  // a file without a name, without sections or with a broken section.
  bool ReadFavoriteFile(FavoriteCacheEntry& entry);
  // The file was written for this driver: the same customization identity
  // (or none on both sides) and the same driver name, compared whole.
  bool IsSameModel();
  // False for a driver that is not customized.
  bool GetCustomizeID(std::u16string& id);

 private:
  bool WriteContents(const FavoriteCacheEntry& entry, const std::u16string& file);
  bool WriteFavoriteComment(const std::u16string& comment, const std::u16string& file);
  // The printer's driver name and its default DEVMODE's version (0
  // without one); false when there is no name.
  bool ReadDriver(std::u16string& name, int& version);

  const std::u16string& m_path;
  CDataMgr* m_pDataMgr;
};

}  // namespace Qvpf
