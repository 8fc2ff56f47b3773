// Resource modules are files of the driver folder that anyone with access
// to it could replace: the reader must refuse any damaged file without
// reading outside its bytes, and every entry it accepts must lie inside it.
// An accepted file is then loaded as a module and its string blocks and
// version tree are read through the API, each answer checked to lie inside
// what the module or the version block holds.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

#include "modules/resource_file.h"

namespace {

constexpr WORD kStringTableType = 6;  // RT_STRING
constexpr UINT kStringsPerBlock = 16;

// A machine root of this run with the folder the inputs are written to.
const std::string& MachineRoot() {
  static const std::string root = [] {
    std::string folder = (std::filesystem::temp_directory_path() / "qvfuzz-res-XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    std::filesystem::create_directories(folder + "/c/res");
    qvtest::SetMachineRoot(folder);
    return folder;
  }();
  return root;
}

void Check(bool inside) {
  if (!inside) std::abort();
}

// The largest string block of that number, whichever language LoadStringW picks.
DWORD LargestBlock(const std::vector<qvplat::ResourceEntry>& entries, WORD block) {
  DWORD largest = 0;
  for (const qvplat::ResourceEntry& entry : entries) {
    const bool strings = entry.type.is_ordinal && entry.type.ordinal == kStringTableType;
    if (strings && entry.name.is_ordinal && entry.name.ordinal == block && entry.size > largest) largest = entry.size;
  }
  return largest;
}

void WalkStrings(HMODULE module, const std::vector<qvplat::ResourceEntry>& entries) {
  for (const qvplat::ResourceEntry& entry : entries) {
    if (!entry.type.is_ordinal || entry.type.ordinal != kStringTableType || !entry.name.is_ordinal) continue;
    // String ids are 16-bit: blocks past 4096 hold no id that reaches them.
    if (entry.name.ordinal == 0 || entry.name.ordinal > 4096) continue;
    const DWORD largest = LargestBlock(entries, entry.name.ordinal);
    const UINT first = (entry.name.ordinal - 1u) * kStringsPerBlock;
    for (UINT id = first; id < first + kStringsPerBlock; ++id) {
      WCHAR text[64];
      const int copied = LoadStringW(module, id, text, 64);
      Check(copied >= 0 && copied < 64);
      // A buffer size of 0 answers a pointer to the string inside the module.
      LPWSTR in_place = nullptr;
      const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&in_place), 0);
      Check(length >= 0 && (length == 0 || in_place));
      if (length > 0) Check(static_cast<size_t>(length) * 2 <= largest);
    }
  }
}

// The value at `path` lies inside the block; text values count characters.
void Query(const std::vector<BYTE>& block, const std::u16string& path, bool text) {
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), path.c_str(), &value, &length)) return;
  const auto* at = static_cast<const BYTE*>(value);
  const size_t bytes = text ? static_cast<size_t>(length) * 2 : length;
  Check(at >= block.data() && at <= block.data() + block.size() && bytes <= block.size() - (at - block.data()));
}

std::u16string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", value);
  return std::u16string(text, text + 8);
}

void WalkVersion(const std::u16string& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return;
  Query(block, u"\\", false);
  LPVOID translations = nullptr;
  UINT length = 0;
  Query(block, u"\\VarFileInfo\\Translation", false);
  if (!VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &translations, &length)) return;
  const auto* words = static_cast<const WORD*>(translations);
  for (UINT i = 0; i + 1 < length / 2 && i < 16; i += 2) {
    const std::u16string table = u"\\StringFileInfo\\" + Hex((unsigned{words[i]} << 16) | words[i + 1]) + u"\\";
    for (const char16_t* name : {u"CompanyName", u"FileDescription", u"FileVersion", u"ProductName", u"ProductVersion"})
      Query(block, table + name, true);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const BYTE> bytes(data, size);
  const auto entries = qvplat::ParseResourceFile(bytes);
  if (!entries) return 0;
  for (const qvplat::ResourceEntry& entry : *entries) {
    if (entry.offset > size || entry.size > size - entry.offset) std::abort();
  }
  // A new name and modification time per input: a loaded module is kept while
  // its file seems the same, and a removed input's inode is soon reused.
  static unsigned serial = 0;
  const std::string name = "m" + std::to_string(++serial) + ".res";
  const std::string file = MachineRoot() + "/c/res/" + name;
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const timespec written[2] = {{static_cast<time_t>(serial), 0}, {static_cast<time_t>(serial), 0}};
  utimensat(AT_FDCWD, file.c_str(), written, 0);
  const std::u16string path = u"C:\\res\\" + std::u16string(name.begin(), name.end());
  if (HMODULE module = LoadLibraryExW(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES)) {
    WalkStrings(module, *entries);
    FreeLibrary(module);
  }
  WalkVersion(path);
  std::remove(file.c_str());
  return 0;
}
