// The one place where a Windows path of the product becomes a path of this
// machine.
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

std::vector<std::u16string_view> ResolvedComponents(std::u16string_view path) {
  std::vector<std::u16string_view> parts;
  for (size_t i = 0; i < path.size();) {
    size_t end = i;
    while (end < path.size() && !IsPathSeparator(path[end])) ++end;
    const std::u16string_view part = path.substr(i, end - i);
    i = end + 1;
    if (part.empty() || part == u".") continue;
    if (part == u"..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  return parts;
}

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

constexpr std::u16string_view kLiteralPrefix = u"\\\\?\\";
constexpr size_t kLongestLiteralPath = 32767;

// Win32 drops the trailing dots and spaces of a path's last component, and
// one trailing dot of any other ("a.\b" is "a\b"); runs of three or more
// dots stay names of their own.
std::u16string_view TrimmedComponent(std::u16string_view part, bool last) {
  if (last) {
    while (!part.empty() && (part.back() == u'.' || part.back() == u' ')) part.remove_suffix(1);
    return part;
  }
  if (part.size() >= 2 && part.back() == u'.' && part[part.size() - 2] != u'.') part.remove_suffix(1);
  return part;
}

// The components after "X:". Outside the literal form "/" also separates,
// trailing dots and spaces go, and "." and ".." apply (".." at the drive
// root stays there, as on Windows); the literal form takes every name as it
// stands and refuses "." and "..".
std::optional<std::vector<std::u16string_view>> Components(std::u16string_view rest, bool literal) {
  auto separates = [literal](char16_t c) { return c == u'\\' || (!literal && c == u'/'); };
  std::vector<std::u16string_view> parts;
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && separates(rest[i])) ++i;
    size_t end = i;
    while (end < rest.size() && !separates(rest[end])) ++end;
    std::u16string_view part = rest.substr(i, end - i);
    i = end;
    if (literal && (part == u"." || part == u"..")) return std::nullopt;
    if (!literal) part = TrimmedComponent(part, end == rest.size());
    if (part.empty() || part == u".") continue;
    if (part == u"..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    if (!IsValidComponent(part) || (literal && part.find(u'/') != std::u16string_view::npos)) return std::nullopt;
    parts.push_back(part);
  }
  return parts;
}

bool IsDeviceDigit(char16_t c) {
  return (c >= u'1' && c <= u'9') || c == u'\u00B9' || c == u'\u00B2' || c == u'\u00B3';
}

// A device name as Win32 matches it in a last component: the part before
// the first dot, trailing spaces dropped, without regard to case.
bool IsDeviceName(std::u16string_view base) {
  static constexpr std::u16string_view kPlain[] = {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};
  for (auto name : kPlain)
    if (EqualsNoCase(base, name)) return true;
  if (base.size() != 4 || !IsDeviceDigit(base[3])) return false;
  return EqualsNoCase(base.substr(0, 3), u"COM") || EqualsNoCase(base.substr(0, 3), u"LPT");
}

std::string DriveFolder(char16_t letter) {
  const char drive = static_cast<char>(letter | 0x20);
  if (drive == 'z') return std::string();
  const std::string root = MachineRoot();
  return root.empty() ? std::string() : root + "/" + drive;
}

bool IsLiteralPath(std::u16string_view windows_path) {
  return windows_path.substr(0, kLiteralPrefix.size()) == kLiteralPrefix;
}

}  // namespace

bool ExceedsMaxPath(std::u16string_view windows_path) {
  return IsLiteralPath(windows_path) ? windows_path.size() - kLiteralPrefix.size() > kLongestLiteralPath
                                     : windows_path.size() >= MAX_PATH;
}

std::optional<std::u16string> DosDeviceName(std::u16string_view windows_path) {
  if (IsLiteralPath(windows_path)) return std::nullopt;
  size_t start = windows_path.size();
  while (start > 0 && !IsPathSeparator(windows_path[start - 1]) && windows_path[start - 1] != u':') --start;
  std::u16string_view base = TrimmedComponent(windows_path.substr(start), true);
  base = base.substr(0, base.find(u'.'));
  while (!base.empty() && base.back() == u' ') base.remove_suffix(1);
  if (!IsDeviceName(base)) return std::nullopt;
  std::u16string name;
  for (char16_t c : base) name.push_back(UpcaseChar(c));
  return name;
}

std::optional<std::string> ToPosixPath(std::u16string_view windows_path, DWORD* error) {
  auto fail = [error](DWORD code) -> std::optional<std::string> {
    if (error) *error = code;
    return std::nullopt;
  };
  if (ExceedsMaxPath(windows_path)) return fail(ERROR_FILENAME_EXCED_RANGE);
  const bool literal = IsLiteralPath(windows_path);
  if (literal) windows_path.remove_prefix(kLiteralPrefix.size());
  if (windows_path.size() < 2 || !IsDriveLetter(windows_path[0]) || windows_path[1] != u':' ||
      (windows_path.size() > 2 && !IsPathSeparator(windows_path[2])) || (literal && windows_path.size() < 3))
    return fail(ERROR_PATH_NOT_FOUND);
  if (!literal && DosDeviceName(windows_path)) return fail(ERROR_FILE_NOT_FOUND);
  std::string out = DriveFolder(windows_path[0]);
  if (out.empty() && (windows_path[0] | 0x20) != u'z') return fail(ERROR_PATH_NOT_FOUND);
  const auto parts = Components(windows_path.substr(2), literal);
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
