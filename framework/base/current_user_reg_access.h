// Typed access to one key of the user's registry (HKEY_CURRENT_USER). The
// object keeps only the key path: every operation opens the key, works and
// closes it, so objects are cheap values made for one path.
//
// Texts are UTF-16; REG_SZ values are written without a terminating NUL and
// every text read is bounded by the value's stored size.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

class CCurrentUserRegAccess {
 public:
  explicit CCurrentUserRegAccess(std::u16string keyPath) : m_sKeyPath(std::move(keyPath)) {}
  // Owners may hold a derived access through this class.
  virtual ~CCurrentUserRegAccess() = default;

  // Writers create the key, with any missing parents, before writing.
  // REG_MULTI_SZ: each string and its NUL, then one more NUL (an empty list
  // is one NUL).
  virtual bool SetMultiString(const std::u16string& name, const std::vector<std::u16string>& list);
  virtual bool SetDword(const std::u16string& name, DWORD value);
  virtual bool SetBinary(const std::u16string& name, const BYTE* data, DWORD count);
  virtual bool SetString(const std::u16string& name, const std::u16string& text);

  // Empties the list; only a REG_MULTI_SZ of non-zero size reads, up to its
  // first empty string.
  virtual bool GetMultiString(const std::u16string& name, std::vector<std::u16string>& list);
  // A value of at most 4 bytes of any type; `value` changes only on success.
  virtual bool GetDword(const std::u16string& name, DWORD& value);
  // Only REG_BINARY. `count` becomes the value's size; with a buffer (which
  // must hold that size) the data is read into it. Callers ask once without
  // a buffer, allocate and ask again.
  virtual bool GetBinary(const std::u16string& name, BYTE* buffer, DWORD& count);
  // Only REG_SZ: the data up to its first NUL or its end.
  virtual bool GetString(const std::u16string& name, std::u16string& text);

  // A direct sub-key that has no sub-keys of its own.
  virtual bool DeleteKey(const std::u16string& subKey);
  virtual bool DeleteValue(const std::u16string& name);

  // Enumerations empty their output, fail only when the key does not open,
  // and stop at the first entry the registry does not answer.
  virtual bool EnumKeys(std::vector<std::u16string>& names);
  // Named values with their data taken as text, whatever their type.
  virtual bool EnumValues(std::map<std::u16string, std::u16string>& values);
  // The default value is listed as an empty name when it is set.
  virtual bool EnumValueNames(std::vector<std::u16string>& names);
  virtual bool KeyExists();

 private:
  bool SetValue(const std::u16string& name, DWORD type, const BYTE* data, DWORD count);
  // Reads a value into `data` of `size` bytes (null asks for the size);
  // false when it is missing or larger.
  bool QueryValue(const std::u16string& name, DWORD& type, BYTE* data, DWORD& size);

  const std::u16string m_sKeyPath;
};

// The same as SetDword and GetDword on a full key path under HKEY_CURRENT_USER.
[[nodiscard]] bool WriteRegDword(const std::u16string& keyPath, const std::u16string& name, DWORD value);
bool ReadRegDword(const std::u16string& keyPath, const std::u16string& name, DWORD& value);

}  // namespace Qvpf
