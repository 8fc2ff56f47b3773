// The shell's path utilities: pure text work, except PathIsDirectoryW.
#include <string>
#include <vector>

#include <win/fileapi.h>
#include <win/shlwapi.h>

#include "base/string_out.h"
#include "files/path_map.h"

namespace {

// The part that ".." never climbs above: "X:\", "\\server\share\" or "\".
size_t ShellRootLength(std::u16string_view path) {
  // Examples of the result: "C:\a" gives 3, "\\srv\share\x" 12, "C:a" 2, "\a" 1 and "a" 0.
  // Joined() relies on 2 or more meaning a drive or a server.
  if (qvplat::IsDriveAbsolutePath(path)) return 3;
  if (path.size() >= 2 && qvplat::IsPathSeparator(path[0]) && qvplat::IsPathSeparator(path[1])) {
    const size_t server_end = path.find_first_of(u"\\/", 2);
    if (server_end == std::u16string_view::npos) return path.size();
    const size_t share_end = path.find_first_of(u"\\/", server_end + 1);
    return share_end == std::u16string_view::npos ? path.size() : share_end + 1;
  }
  if (path.size() >= 2 && path[1] == u':') return 2;
  return !path.empty() && qvplat::IsPathSeparator(path[0]) ? 1 : 0;
}

std::u16string Canonical(std::u16string_view path) {
  const size_t root = ShellRootLength(path);
  // The parts are views into the caller's text, so that text has to outlive the loop below.
  const std::vector<std::u16string_view> parts = qvplat::ResolvedComponents(path.substr(root));
  std::u16string out(path.substr(0, root));
  for (char16_t& c : out)
    if (c == u'/') c = u'\\';
  for (size_t i = 0; i < parts.size(); ++i) {
    // A root such as "C:\" already ends in a backslash and a relative path starts without one, but
    // "C:" needs it: "C:a" becomes "C:\a".
    if (i > 0 || (!out.empty() && out.back() != u'\\')) out += u'\\';
    out += parts[i];
  }
  return out;
}

std::u16string Joined(std::u16string_view directory, std::u16string_view file) {
  if (file.empty()) return std::u16string(directory);
  // A file with its own drive or server replaces the directory altogether.
  if (directory.empty() || ShellRootLength(file) >= 2) return std::u16string(file);
  // A file that starts at the root keeps only the directory's drive: "C:\a" and "\x" give "C:\x".
  if (qvplat::IsPathSeparator(file[0]))
    return std::u16string(directory.substr(0, ShellRootLength(directory) >= 2 ? 2 : 0)) + std::u16string(file);
  std::u16string joined(directory);
  if (!qvplat::IsPathSeparator(joined.back())) joined += u'\\';
  return joined + std::u16string(file);
}

}  // namespace

BOOL PathIsDirectoryW(LPCWSTR path) {
  if (!path || !*path) return FALSE;
  const DWORD attributes = GetFileAttributesW(path);
  // Success is FILE_ATTRIBUTE_DIRECTORY (16), not TRUE, so callers must test for nonzero.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FILE_ATTRIBUTE_DIRECTORY
                                                                                          : FALSE;
}

LPWSTR PathCombineW(LPWSTR destination, LPCWSTR directory, LPCWSTR file) {
  if (!destination) return nullptr;
  destination[0] = u'\0';
  if (!directory && !file) return nullptr;
  std::u16string combined = Canonical(Joined(qvplat::WideArg(directory), qvplat::WideArg(file)));
  // Happens when ".." uses up a relative path: "a" with ".." leaves nothing and becomes "\".
  if (combined.empty()) combined = u"\\";
  if (!qvplat::CopyWithNul(combined, destination, MAX_PATH)) return nullptr;
  return destination;
}
