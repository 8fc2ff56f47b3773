/*
 * Reads the "DME,1" section of a configuration file into a table of emulated settings. The file
 * must exist and list the section before anything is parsed; otherwise the caller gets null. The
 * section's text is split into lines, and each setting starts from a fixed rule that gives its
 * defaults and the keys it accepts. Lines then override those defaults key by key, with the last
 * usable number winning. A section without usable lines still yields a configuration, made of
 * defaults alone.
 */
#include "framework/devmode/dme_config.h"

#include <string_view>
#include <vector>

#include <win/fileapi.h>
#include <win/profileapi.h>

#include "framework/model/customize_info.h"

namespace Qvpf {

namespace {

constexpr char16_t kSection[] = u"DME,1";
constexpr char16_t kFormDbModePrefix[] = u"formdb.mode=";

// The keys an entry may carry, in the order they are read.
enum DmeKey : unsigned { kMerge = 1, kMode = 2, kDefault = 4, kWindowsValue = 8 };

// The starting values of a setting, and the DmeKey bits that say which of its keys are looked up
// at all.
struct EntryRule {
  DmeEntry initial;
  unsigned keys;
};

// Row i fills entries[i], so the rows must keep the order documented for DmeConfig::entries.
// Within a row the numbers follow DmeEntry: id, merge, default, mode, WindowsValue, configured.
// The default comes before the mode, unlike in the DmeKey bits.
constexpr EntryRule kEntryRules[] = {
    {{u"fields", 6, -1, -1, -1, -1, 0}, 0},
    {{u"collate", 18, 1, 0, -1, -1, 0}, kMerge | kDefault},
    {{u"resolution", 14, 1, 0, 0, -1, 0}, kMerge | kMode | kDefault},
    {{u"bin", 13, 1, 0, -1, 0, 0}, kMerge | kDefault | kWindowsValue},
    {{u"media", 24, 0, 0, -1, 0, 0}, kMerge | kDefault | kWindowsValue},
    {{u"color", 15, -1, -1, 0, -1, 0}, kMode},
};

// Ties a key's bit and its spelling in the file to the DmeEntry member that takes its number, so
// that one loop can read all keys.
struct KeyField {
  DmeKey key;
  const char16_t* name;
  SHORT DmeEntry::*field;
};

constexpr KeyField kKeyFields[] = {
    {kMerge, u"merge", &DmeEntry::merge},
    {kMode, u"mode", &DmeEntry::mode},
    {kDefault, u"default", &DmeEntry::defaultValue},
    {kWindowsValue, u"WindowsValue", &DmeEntry::windowsValue},
};

// Folds A to Z only; other letters must match exactly, whatever the locale.
char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  return true;
}

// The strings of a double-NUL-terminated list.
std::vector<std::u16string> SplitList(const std::u16string& buffer, DWORD length) {
  // The view is limited to the returned length, so the buffer's unused tail is not scanned. For
  // "ab", NUL, "cd", NUL the result is "ab" and "cd"; an empty string ends the list early.
  std::vector<std::u16string> items;
  std::u16string_view rest(buffer.data(), length);
  while (!rest.empty()) {
    const size_t end = rest.find(u'\0');
    const std::u16string_view item = rest.substr(0, end);
    if (item.empty()) break;
    items.emplace_back(item);
    if (end == std::u16string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return items;
}

// Doubles as the existence test: false means that the path matched nothing.
bool FileSize(const std::u16string& path, DWORD& size) {
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW(path.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  size = data.nFileSizeLow;
  return true;
}

bool HasSection(const std::u16string& path, DWORD fileSize) {
  // The file's byte count, plus one, serves as the buffer's size in characters; LoadDmeConfig
  // sizes its section buffer the same way.
  std::u16string names(fileSize + 1, u'\0');
  const DWORD length = GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()), path.c_str());
  // The lengths must agree as well as the prefix: "dme,1" is accepted, "DME,10" is not.
  for (const std::u16string& name : SplitList(names, length))
    if (name.size() == std::char_traits<char16_t>::length(kSection) && StartsWithNoCase(name, kSection)) return true;
  return false;
}

// The number of the last line that starts with the prefix, is longer than it
// and carries a number.
bool LastNumber(const std::vector<std::u16string>& lines, const std::u16string& prefix, int& value) {
  // A later line without a number does not cancel an earlier good one: "bin.merge=2" followed by a
  // bare "bin.merge=" gives 2. When no line qualifies, value is left untouched.
  bool found = false;
  for (const std::u16string& line : lines) {
    if (line.size() <= prefix.size() || !StartsWithNoCase(line, prefix)) continue;
    int number = 0;
    if (!ParseWideNumber(line.substr(prefix.size()), &number)) continue;
    value = number;
    found = true;
  }
  return found;
}

void ReadEntry(const std::vector<std::u16string>& lines, const EntryRule& rule, DmeEntry& entry) {
  for (const KeyField& key : kKeyFields) {
    // A key outside the setting's rule is ignored even if the file has it, so its member keeps the
    // initial value.
    if (!(rule.keys & key.key)) continue;
    int value = 0;
    if (!LastNumber(lines, std::u16string(entry.name) + u"." + key.name + u"=", value)) continue;
    // Only 16 bits are kept, so 40000 in the file is stored as -25536.
    entry.*key.field = static_cast<SHORT>(value);
    entry.configured = 1;
  }
}

}  // namespace

std::unique_ptr<DmeConfig> LoadDmeConfig(const std::u16string& path) {
  DWORD fileSize = 0;
  if (path.empty() || !FileSize(path, fileSize) || !HasSection(path, fileSize)) return nullptr;
  std::u16string section(fileSize + 1, u'\0');
  const DWORD length =
      GetPrivateProfileSectionW(kSection, section.data(), static_cast<DWORD>(section.size()), path.c_str());
  const std::vector<std::u16string> lines = SplitList(section, length);

  // From here on the section is known to exist, so even an empty one counts as present.
  auto config = std::make_unique<DmeConfig>();
  config->present = 1;
  for (size_t i = 0; i < config->entries.size(); ++i) {
    config->entries[i] = kEntryRules[i].initial;
    ReadEntry(lines, kEntryRules[i], config->entries[i]);
  }
  int mode = 0;
  // Only the low byte counts: 257 is stored as 1.
  if (LastNumber(lines, kFormDbModePrefix, mode)) config->formDbMode = static_cast<BYTE>(mode & 0xFF);
  return config;
}

}  // namespace Qvpf
