// An open registry key that closes itself, with typed reads and writes, for
// the parts of the layer that keep their state in the registry (the spooler).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <win/winreg.h>

namespace qvplat {

struct RegNamedValue {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> bytes;
};

class RegKey {
 public:
  RegKey() = default;
  ~RegKey();
  RegKey(RegKey&& other) noexcept;
  RegKey& operator=(RegKey&& other) noexcept;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;

  LONG Open(HKEY parent, const std::u16string& path, REGSAM access);
  // `created` tells whether the key is new.
  LONG Create(HKEY parent, const std::u16string& path, REGSAM access, bool* created = nullptr);
  void Close();

  HKEY get() const { return key_; }

  // Any type, as stored.
  LONG Read(const std::u16string& name, DWORD& type, std::vector<BYTE>& bytes) const;
  // REG_SZ or REG_EXPAND_SZ, up to its first NUL.
  LONG ReadString(const std::u16string& name, std::u16string& text) const;
  // REG_DWORD of 4 bytes.
  LONG ReadDword(const std::u16string& name, DWORD& number) const;
  // REG_MULTI_SZ, its strings up to the first empty one.
  LONG ReadMultiSz(const std::u16string& name, std::vector<std::u16string>& list) const;

  LONG Write(const std::u16string& name, DWORD type, const void* data, std::size_t size) const;
  // Writes a record the key does not hold yet, in one registry transaction:
  // ERROR_FILE_EXISTS when a value of that name, type and size is there
  // (another writer was first); a value of another type or size is replaced.
  LONG Add(const std::u16string& name, DWORD type, const void* data, std::size_t size) const;
  // With its NUL.
  LONG WriteString(const std::u16string& name, const std::u16string& text) const;
  LONG WriteDword(const std::u16string& name, DWORD number) const;
  // Every string with its NUL, then one more; an empty list is one NUL.
  LONG WriteMultiSz(const std::u16string& name, const std::vector<std::u16string>& list) const;

  // The sub-keys' names and the values, each in the registry's order.
  LONG SubKeyNames(std::vector<std::u16string>& names) const;
  LONG Values(std::vector<RegNamedValue>& values) const;

 private:
  HKEY key_ = nullptr;
};

// The strings of a multi-string of `units`, up to its first empty string or
// the end of the units.
std::vector<std::u16string> SplitMultiSz(std::u16string_view units);
std::u16string JoinMultiSz(const std::vector<std::u16string>& list);

}  // namespace qvplat
