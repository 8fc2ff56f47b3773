#include "files/path_map.h"

#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include <win/winerror.h>

#include "base/case_fold.h"
#include "base/machine_settings.h"
#include "text/utf.h"

namespace qvplat {

namespace {

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool IsValidComponent(std::u16string_view name) {
  for (char16_t c : name)
    if (c < 0x20 || std::u16string_view(u"<>:\"|?*").find(c) != std::u16string_view::npos) return false;
  return true;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` that is `name` without regard to case; the first in
// byte order when several are. Empty when there is none.
std::string FindIgnoringCase(const std::string& dir, std::u16string_view name) {
  std::string found;
  DIR* d = opendir(dir.c_str());
  if (!d) return found;
  while (const dirent* e = readdir(d)) {
    const std::string entry = e->d_name;
    if (EqualsNoCase(Utf8ToUtf16(entry), name) && (found.empty() || entry < found)) found = entry;
  }
  closedir(d);
  return found;
}

// Splits the part after "X:" into its components with "." and ".." applied;
// ".." at the drive root stays there, as on Windows.
std::optional<std::vector<std::u16string_view>> Components(std::u16string_view rest) {
  std::vector<std::u16string_view> parts;
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsPathSeparator(rest[i])) ++i;
    size_t end = i;
    while (end < rest.size() && !IsPathSeparator(rest[end])) ++end;
    const std::u16string_view part = rest.substr(i, end - i);
    i = end;
    if (part.empty() || part == u".") continue;
    if (part == u"..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    if (!IsValidComponent(part)) return std::nullopt;
    parts.push_back(part);
  }
  return parts;
}

std::string DriveFolder(char16_t letter) {
  const char drive = static_cast<char>(letter | 0x20);
  if (drive == 'z') return std::string();
  const std::string root = MachineRoot();
  return root.empty() ? std::string() : root + "/" + drive;
}

}  // namespace

std::optional<std::string> ToPosixPath(std::u16string_view windows_path, DWORD* error) {
  auto fail = [error](DWORD code) -> std::optional<std::string> {
    if (error) *error = code;
    return std::nullopt;
  };
  if (windows_path.size() < 2 || !IsDriveLetter(windows_path[0]) || windows_path[1] != u':' ||
      (windows_path.size() > 2 && !IsPathSeparator(windows_path[2])))
    return fail(ERROR_PATH_NOT_FOUND);
  std::string out = DriveFolder(windows_path[0]);
  if (out.empty() && (windows_path[0] | 0x20) != u'z') return fail(ERROR_PATH_NOT_FOUND);
  const auto parts = Components(windows_path.substr(2));
  if (!parts) return fail(ERROR_INVALID_NAME);
  bool matching = true;  // every component so far exists, so the next one may be matched
  for (const auto& part : *parts) {
    bool invalid = false;
    std::string name = Utf16ToUtf8(part, &invalid);
    if (invalid) return fail(ERROR_INVALID_NAME);
    if (matching && !Exists(out + "/" + name)) {
      std::string found = FindIgnoringCase(out.empty() ? "/" : out, part);
      matching = !found.empty();
      if (matching) name = std::move(found);
    }
    out += "/" + name;
  }
  return out.empty() ? std::string("/") : out;
}

std::optional<std::string> ToPosixPath(std::u16string_view windows_path) { return ToPosixPath(windows_path, nullptr); }

std::u16string ToWindowsPath(std::string_view posix_path) {
  std::error_code ignored;
  const std::string path = std::filesystem::absolute(std::filesystem::path(posix_path), ignored).lexically_normal();
  std::u16string out = u"Z:";
  std::string_view rest = path;
  const std::string root = MachineRoot();
  const size_t n = root.size();
  const bool under_root = !root.empty() && path.size() >= n + 2 && path.compare(0, n, root) == 0 && path[n] == '/' &&
                          path[n + 1] >= 'a' && path[n + 1] <= 'z' && (path.size() == n + 2 || path[n + 2] == '/');
  if (under_root) {
    out[0] = static_cast<char16_t>(path[n + 1] - 'a' + 'A');
    rest.remove_prefix(n + 2);
  }
  while (rest.size() > 1 && rest.back() == '/') rest.remove_suffix(1);
  out += rest.empty() ? u"/" : Utf8ToUtf16(rest);
  for (auto& c : out)
    if (c == u'/') c = u'\\';
  return out;
}

}  // namespace qvplat
