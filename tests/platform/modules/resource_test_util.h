// Shared by the resource tests: the compiled resource modules of the build,
// copies of them in a machine root, and resource files made byte by byte.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <win/windows.h>

#include "support/machine_root.h"

namespace qvtest {

constexpr DWORD kDataOnly = DONT_RESOLVE_DLL_REFERENCES | LOAD_WITH_ALTERED_SEARCH_PATH;

inline std::string BuiltModule(const std::string& name) { return std::string(QV_RESOURCE_DIR) + "/" + name; }
inline std::string FixtureModule(const std::string& name) { return std::string(QV_RESOURCE_FIXTURE_DIR) + "/" + name; }

// A POSIX path as the product names it, on Z:.
inline std::u16string OnZ(const std::string& posix_path) {
  std::u16string out = u"Z:";
  for (char c : posix_path) out += c == '/' ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c));
  return out;
}

inline std::vector<BYTE> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Holds one reference on a module for the scope.
class ModuleRef {
 public:
  explicit ModuleRef(const std::u16string& path) : module_(LoadLibraryExW(path.c_str(), nullptr, kDataOnly)) {}
  ~ModuleRef() {
    if (module_) FreeLibrary(module_);
  }
  ModuleRef(const ModuleRef&) = delete;
  ModuleRef& operator=(const ModuleRef&) = delete;
  HMODULE get() const { return module_; }

 private:
  HMODULE module_;
};

// Files written into C:\res of a machine root of their own.
class ResourceFolder {
 public:
  ResourceFolder() { std::filesystem::create_directories(root_.c_drive("res")); }
  std::u16string Write(const std::string& name, const std::vector<BYTE>& bytes) const {
    std::ofstream(root_.c_drive("res/" + name), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return PathOf(name);
  }
  std::u16string PathOf(const std::string& name) const {
    return u"C:\\res\\" + std::u16string(name.begin(), name.end());
  }
  void Remove(const std::string& name) const { std::filesystem::remove(root_.c_drive("res/" + name)); }

 private:
  TempMachineRoot root_;
};

// Little-endian writing of the parts of a resource file.
inline void PutWord(std::vector<BYTE>& out, WORD value) {
  out.push_back(static_cast<BYTE>(value));
  out.push_back(static_cast<BYTE>(value >> 8));
}
inline void PutDword(std::vector<BYTE>& out, DWORD value) {
  PutWord(out, static_cast<WORD>(value));
  PutWord(out, static_cast<WORD>(value >> 16));
}
inline void PadToDword(std::vector<BYTE>& out) {
  while (out.size() % 4) out.push_back(0);
}

// A type or name as a file holds it.
inline std::vector<BYTE> OrdinalId(WORD id) { return {0xFF, 0xFF, static_cast<BYTE>(id), static_cast<BYTE>(id >> 8)}; }
inline std::vector<BYTE> TextId(const std::u16string& text) {
  std::vector<BYTE> out;
  for (char16_t c : text) PutWord(out, c);
  PutWord(out, 0);
  return out;
}

struct ResourceRecord {
  std::vector<BYTE> type;
  std::vector<BYTE> name;
  std::vector<BYTE> data;
  WORD language = 0x0409;
};

// A resource file: the empty leading entry, then the records.
inline std::vector<BYTE> ResourceFileBytes(const std::vector<ResourceRecord>& records) {
  std::vector<BYTE> out = {0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
  out.resize(32, 0);
  for (const ResourceRecord& record : records) {
    std::vector<BYTE> header;
    header.insert(header.end(), record.type.begin(), record.type.end());
    header.insert(header.end(), record.name.begin(), record.name.end());
    while ((header.size() + 8) % 4) header.push_back(0);
    PutDword(header, 0);               // DataVersion
    PutWord(header, 0x1030);           // MemoryFlags
    PutWord(header, record.language);  // LanguageId
    PutDword(header, 0);               // Version
    PutDword(header, 0);               // Characteristics
    PutDword(out, static_cast<DWORD>(record.data.size()));
    PutDword(out, static_cast<DWORD>(header.size() + 8));
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), record.data.begin(), record.data.end());
    PadToDword(out);
  }
  return out;
}

// A string table block: 16 counted strings.
inline std::vector<BYTE> StringBlock(const std::vector<std::u16string>& strings) {
  std::vector<BYTE> out;
  for (size_t i = 0; i < 16; ++i) {
    const std::u16string text = i < strings.size() ? strings[i] : std::u16string();
    PutWord(out, static_cast<WORD>(text.size()));
    for (char16_t c : text) PutWord(out, c);
  }
  return out;
}

}  // namespace qvtest
