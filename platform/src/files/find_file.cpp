// Searches of a folder by a DOS wildcard.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include <win/fileapi.h>

#include "base/case_fold.h"
#include "base/fail.h"
#include "base/handle_table.h"
#include "base/time_convert.h"
#include "files/file_status.h"
#include "files/path_map.h"
#include "text/utf.h"

namespace {

struct FoundName {
  std::u16string name;
  qvplat::FileStatus status;
};

// A search's names, taken when it starts, handed out one by one.
class FindSearch : public qvplat::KernelObject {
 public:
  explicit FindSearch(std::vector<FoundName> names) : names_(std::move(names)) {}
  const FoundName* Next() { return next_ < names_.size() ? &names_[next_++] : nullptr; }

 private:
  std::vector<FoundName> names_;
  size_t next_ = 0;
};

// The wildcards of the file system's DOS matching, into which the find
// functions turn a pattern's "?", "*" before a dot, and a dot before a
// wildcard or at the end.
constexpr char16_t kDosStar = u'<';  // any run that does not take the name's last dot
constexpr char16_t kDosQm = u'>';    // one character, or none at a dot or the end of the name
constexpr char16_t kDosDot = u'"';   // a dot, or nothing at the end of the name

std::u16string DosPattern(std::u16string_view pattern) {
  if (pattern == u"*.*") return u"*";
  std::u16string dos(pattern);
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char16_t next = i + 1 < pattern.size() ? pattern[i + 1] : u'\0';
    if (pattern[i] == u'?')
      dos[i] = kDosQm;
    else if (pattern[i] == u'*' && next == u'.')
      dos[i] = kDosStar;
    else if (pattern[i] == u'.' && (next == u'?' || next == u'*' || next == u'\0'))
      dos[i] = kDosDot;
  }
  return dos;
}

// Whether the name matches the DOS pattern, letters without regard to
// case: matches[p][n] tells whether pattern[p..] matches name[n..], filled
// from the ends, so no pattern takes more than pattern x name steps.
bool MatchesWildcard(std::u16string_view pattern, std::u16string_view name) {
  const size_t np = pattern.size(), nn = name.size(), last_dot = name.rfind(u'.');
  std::vector<std::vector<char>> matches(np + 1, std::vector<char>(nn + 1, 0));
  matches[np][nn] = 1;
  for (size_t p = np; p-- > 0;) {
    for (size_t n = nn + 1; n-- > 0;) {
      const bool more = n < nn;
      const char16_t c = pattern[p];
      bool m = false;
      if (c == u'*')
        m = matches[p + 1][n] || (more && matches[p][n + 1]);
      else if (c == kDosStar)
        m = matches[p + 1][n] || (more && n != last_dot && matches[p][n + 1]);
      else if (c == kDosQm)
        m = more && name[n] != u'.' ? matches[p + 1][n + 1] : matches[p + 1][n];
      else if (c == kDosDot)
        m = more ? name[n] == u'.' && matches[p + 1][n + 1] : matches[p + 1][n];
      else
        m = more && qvplat::UpcaseChar(c) == qvplat::UpcaseChar(name[n]) && matches[p + 1][n + 1];
      matches[p][n] = m;
    }
  }
  return matches[0][0];
}

// Names that are looked up among a folder's entries rather than mapped:
// wildcards, and "." and ".." that name entries of their own.
bool IsFolderSearch(std::u16string_view name) {
  return name.find_first_of(u"*?") != std::u16string_view::npos || name == u"." || name == u"..";
}

void Fill(const FoundName& found, LPWIN32_FIND_DATAW data) {
  *data = WIN32_FIND_DATAW{};
  data->dwFileAttributes = found.status.attributes;
  data->ftCreationTime = qvplat::TicksToFiletime(found.status.creation);
  data->ftLastAccessTime = qvplat::TicksToFiletime(found.status.last_access);
  data->ftLastWriteTime = qvplat::TicksToFiletime(found.status.last_write);
  data->nFileSizeHigh = static_cast<DWORD>(found.status.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(found.status.size);
  std::copy(found.name.begin(), found.name.end(), data->cFileName);
}

bool FitsFindData(const std::u16string& name) { return name.size() < MAX_PATH; }

// The status of what the name points to, marked as a reparse point when the
// name itself is a symbolic link, so that a caller can refuse to go through it.
std::optional<qvplat::FileStatus> FoundStatus(const std::string& posix_path) {
  auto status = qvplat::StatusOfPath(posix_path);
  struct stat own;
  if (status && lstat(posix_path.c_str(), &own) == 0 && S_ISLNK(own.st_mode))
    status->attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  return status;
}

// The entries of a folder that match the pattern, "." and ".." first, then
// in the order of their upper-cased names.
std::vector<FoundName> MatchFolder(const std::string& folder, std::u16string_view pattern, bool is_drive_root) {
  std::vector<FoundName> found;
  DIR* d = opendir(folder.c_str());
  if (!d) return found;
  const std::u16string dos = DosPattern(pattern);
  while (const dirent* e = readdir(d)) {
    const std::string entry = e->d_name;
    const bool dots = entry == "." || entry == "..";
    if (dots && is_drive_root) continue;
    std::u16string name = qvplat::Utf8ToUtf16(entry);
    if (!FitsFindData(name) || !MatchesWildcard(dos, name)) continue;
    if (auto status = FoundStatus(folder + "/" + entry)) found.push_back({std::move(name), *status});
  }
  closedir(d);
  std::sort(found.begin(), found.end(), [](const FoundName& a, const FoundName& b) {
    const bool a_dots = a.name == u"." || a.name == u"..", b_dots = b.name == u"." || b.name == u"..";
    if (a_dots != b_dots) return a_dots;
    return qvplat::CompareNoCase(a.name, b.name) < 0;
  });
  return found;
}

HANDLE FailFind(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR file_name, LPWIN32_FIND_DATAW find_data) {
  if (!file_name || !find_data) return FailFind(ERROR_INVALID_PARAMETER);
  const std::u16string_view path(file_name);
  if (qvplat::ExceedsMaxPath(path)) return FailFind(ERROR_FILENAME_EXCED_RANGE);
  size_t split = path.size();
  while (split > 0 && !qvplat::IsPathSeparator(path[split - 1])) --split;
  const std::u16string_view folder_part = path.substr(0, split), name = path.substr(split);
  if (name.empty()) return FailFind(ERROR_FILE_NOT_FOUND);
  std::vector<FoundName> found;
  if (IsFolderSearch(name)) {
    const auto folder = qvplat::MapPathOrSetError(std::u16string(folder_part).c_str());
    if (!folder) return INVALID_HANDLE_VALUE;
    const auto folder_status = qvplat::StatusOfPath(*folder);
    if (!folder_status || !folder_status->is_directory()) return FailFind(ERROR_PATH_NOT_FOUND);
    const auto drive_root = qvplat::ToPosixPath(folder_part.substr(0, 2));
    found = MatchFolder(*folder, name, drive_root && *drive_root == *folder);
  } else {
    const auto target = qvplat::MapPathOrSetError(file_name);
    if (!target) return INVALID_HANDLE_VALUE;
    const auto status = FoundStatus(*target);
    if (!status) return FailFind(qvplat::ErrorFromErrno(errno, *target));
    std::u16string on_disk = qvplat::Utf8ToUtf16(target->substr(target->find_last_of('/') + 1));
    if (FitsFindData(on_disk)) found.push_back({std::move(on_disk), *status});
  }
  if (found.empty()) return FailFind(ERROR_FILE_NOT_FOUND);
  auto search = std::make_shared<FindSearch>(std::move(found));
  Fill(*search->Next(), find_data);
  return qvplat::AddHandle(std::move(search));
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW find_data) {
  auto search = qvplat::FindHandleOf<FindSearch>(find);
  if (!search) return qvplat::FailWith(ERROR_INVALID_HANDLE);
  if (!find_data) return qvplat::FailWith(ERROR_INVALID_PARAMETER);
  const FoundName* next = search->Next();
  if (!next) return qvplat::FailWith(ERROR_NO_MORE_FILES);
  Fill(*next, find_data);
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  if (!qvplat::FindHandleOf<FindSearch>(find)) return qvplat::FailWith(ERROR_INVALID_HANDLE);
  qvplat::RemoveHandle(find);
  return TRUE;
}
