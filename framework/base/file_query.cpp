// Questions about files by name, without opening them.
#include "framework/base/file_query.h"

#include <algorithm>

namespace Qvpf {

namespace {

// Answers questions about a path from its directory entry or its text alone. The queries on size,
// existence and kind go through FindFirst, which closes the search handle at once and leaves just
// the find data to judge by. The extension test never touches the disk and compares with the ASCII
// folding here, so the result does not depend on the locale.
WCHAR FoldAsciiCase(WCHAR c) { return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c - u'A' + u'a') : c; }

bool FindFirst(const std::u16string& path, WIN32_FIND_DATAW& findData) {
  HANDLE find = FindFirstFileW(path.c_str(), &findData);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

}  // namespace

DWORD GetFileSizeByName(const std::u16string& path) {
  WIN32_FIND_DATAW findData{};
  if (!FindFirst(path, findData)) return 0;
  return findData.nFileSizeLow;
}

bool FileExists(const std::u16string& path, WIN32_FIND_DATAW& findData) { return FindFirst(path, findData); }

bool IsRealFolder(const std::u16string& path) {
  WIN32_FIND_DATAW findData{};
  if (!FindFirst(path, findData)) return false;
  const DWORD attributes = findData.dwFileAttributes;
  // A link to a folder carries both attributes, so the directory bit alone would accept it.
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool IsRegularFile(const std::u16string& path) {
  WIN32_FIND_DATAW findData{};
  if (!FileExists(path, findData)) return false;
  return !(findData.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

bool HasFileExtension(std::u16string_view path, std::u16string_view extension) {
  const auto dot = path.rfind(u'.');
  if (dot == std::u16string_view::npos) return false;
  const std::u16string_view tail = path.substr(dot);
  return std::ranges::equal(tail, extension, {}, FoldAsciiCase, FoldAsciiCase);
}

}  // namespace Qvpf
