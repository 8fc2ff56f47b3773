// Reading a section of an INI-style file whole and picking entries out of it by
// their key prefix, for the driver's dependent ".cfg" files.
#include "framework/base/ini_section.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <win/fileapi.h>
#include <win/profileapi.h>

#include "framework/base/handles.h"

namespace Qvpf {

namespace {

WCHAR LowerAscii(WCHAR c) { return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c - u'A' + u'a') : c; }

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  return true;
}

// A zeroed block of `chars` characters; null when it cannot be had.
GlobalText AllocateText(size_t chars) {
  return GlobalText(static_cast<WCHAR*>(GlobalAlloc(GPTR, chars * sizeof(WCHAR))));
}

// The name is among those of the NUL-separated list, up to its first empty
// one.
bool ListHasNameNoCase(std::u16string_view list, std::u16string_view name) {
  while (!list.empty()) {
    const std::u16string_view item = list.substr(0, list.find(u'\0'));
    if (item.empty()) return false;
    if (item.size() == name.size() && StartsWithNoCase(item, name)) return true;
    list.remove_prefix(std::min(list.size(), item.size() + 1));
  }
  return false;
}

}  // namespace

DWORD GetFileSizeOf(LPCWSTR fileName) {
  if (!fileName) return 0;
  HANDLE file = CreateFileW(fileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  const UniqueHandle closer(file);
  const DWORD size = GetFileSize(file, nullptr);
  return size == INVALID_FILE_SIZE ? 0 : size;
}

GlobalText ReadIniSection(LPCWSTR fileName, LPCWSTR section) {
  if (!fileName || !section) return nullptr;
  const DWORD fileSize = GetFileSizeOf(fileName);
  if (fileSize == 0) return nullptr;
  // A file's text never takes more characters than it has bytes; two more
  // close the list.
  const DWORD capacity = fileSize + 2;
  GlobalText names = AllocateText(capacity);
  if (!names) return nullptr;
  const DWORD namesLength = GetPrivateProfileSectionNamesW(names.get(), capacity, fileName);
  if (!ListHasNameNoCase(std::u16string_view(names.get(), namesLength), section)) return nullptr;
  GlobalText text = AllocateText(capacity);
  if (text) GetPrivateProfileSectionW(section, text.get(), capacity, fileName);
  return text;
}

int SplitDmeList(int startIndex, BOOL all, LPCWSTR sectionText, LPCWSTR keyPrefix, GlobalText& value) {
  value.reset();
  if (!sectionText || !keyPrefix) return 0;
  const std::u16string_view prefix(keyPrefix);
  int found = 0;
  std::u16string_view foundEntry;
  int number = 1;
  for (const WCHAR* entry = sectionText; *entry; entry += std::char_traits<WCHAR>::length(entry) + 1, ++number) {
    if (number < startIndex || !StartsWithNoCase(entry, prefix)) continue;
    found = number;
    foundEntry = entry;
    if (!all) break;
  }
  if (found == 0) return 0;
  const std::u16string_view rest = foundEntry.substr(prefix.size());
  value = AllocateText(rest.size() + 1);
  if (!value) return 0;
  std::char_traits<WCHAR>::copy(value.get(), rest.data(), rest.size());
  return found;
}

}  // namespace Qvpf
