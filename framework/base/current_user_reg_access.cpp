// Typed access to one key of the user's registry (HKEY_CURRENT_USER).
#include "framework/base/current_user_reg_access.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/base/scoped_reg_key.h"

namespace Qvpf {

namespace {

// Stores, reads, lists and deletes the values of one key under HKEY_CURRENT_USER. No handle is
// kept between calls: each operation opens the key at m_sKeyPath for itself, and only storing
// creates it. The typed setters turn their argument into bytes and pass through SetValue, which
// skips the write when the registry holds the same value already. The typed getters fetch bytes
// through QueryValue, mostly by asking for the size first and the data second, and then decode
// them.
constexpr DWORD kKeyNameChars = 255;      // sub-key names, NUL included
constexpr DWORD kValueNameChars = 260;    // value names, NUL included
// EnumValues starts with a buffer of this size and enlarges it when a value needs more.
constexpr DWORD kValueDataBytes = 33160;  // the largest value EnumValues reads

// The UTF-16 text of `size` bytes of data, up to its first NUL or its end.
std::u16string TextFromData(const BYTE* data, DWORD size) {
  // The division drops an odd last byte, so 7 bytes give 3 units. The bytes are copied because a
  // BYTE buffer need not be aligned for char16_t.
  std::u16string text(size / sizeof(char16_t), u'\0');
  if (!text.empty()) std::memcpy(text.data(), data, text.size() * sizeof(char16_t));
  // Data with and without a terminator gives the same text, which matters because SetString stores
  // none.
  const size_t end = text.find(u'\0');
  if (end != std::u16string::npos) text.resize(end);
  return text;
}

// Whether the key holds the value with that type and those bytes already.
bool HoldsValue(HKEY key, const std::u16string& name, DWORD type, const BYTE* data, DWORD count) {
  // Values up to 256 bytes are compared on the stack; larger ones take a heap buffer of exactly
  // count bytes.
  BYTE common[256];
  std::vector<BYTE> large;
  BYTE* stored = common;
  if (count > sizeof common) {
    large.resize(count);
    stored = large.data();
  }
  DWORD storedType = REG_NONE;
  // Offering only count bytes makes the query fail for a longer stored value, which then counts as
  // different. A shorter one is caught by size == count. With count 0, data may be null, so memcmp
  // is skipped.
  DWORD size = count;
  return RegQueryValueExW(key, name.c_str(), nullptr, &storedType, stored, &size) == ERROR_SUCCESS &&
         storedType == type && size == count && (count == 0 || std::memcmp(stored, data, count) == 0);
}

}  // namespace

bool CCurrentUserRegAccess::SetValue(const std::u16string& name, DWORD type, const BYTE* data, DWORD count) {
  ScopedRegKey key;
  if (!key.Create(HKEY_CURRENT_USER, m_sKeyPath, KEY_ALL_ACCESS)) return false;
  // A sheet's OK stores every value of its stores, most of them unchanged;
  // writing one again would only make every reader of the registry start
  // its view over.
  if (HoldsValue(key.get(), name, type, data, count)) return true;
  return RegSetValueExW(key.get(), name.c_str(), 0, type, count ? data : nullptr, count) == ERROR_SUCCESS;
}

// size is the capacity in bytes on entry and the value's size on return. With null data only type
// and size are fetched, which the getters use for their first call.
bool CCurrentUserRegAccess::QueryValue(const std::u16string& name, DWORD& type, BYTE* data, DWORD& size) {
  ScopedRegKey key;
  if (!key.Open(HKEY_CURRENT_USER, m_sKeyPath, KEY_READ)) return false;
  return RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, data, &size) == ERROR_SUCCESS;
}

// Each text is followed by a NUL and one more NUL closes the list: {"ab", "c"} becomes 6 units, 12
// bytes. An empty list is a single NUL. Texts must not be empty, because GetMultiString stops at
// the first empty one.
bool CCurrentUserRegAccess::SetMultiString(const std::u16string& name, const std::vector<std::u16string>& list) {
  std::u16string data;
  for (const std::u16string& text : list) {
    data += text;
    data += u'\0';
  }
  data += u'\0';
  return SetValue(name, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                  static_cast<DWORD>(data.size() * sizeof(char16_t)));
}

bool CCurrentUserRegAccess::SetDword(const std::u16string& name, DWORD value) {
  BYTE data[sizeof(DWORD)];
  // Writes the low byte first whatever the machine's byte order: 0x00000102 is stored as 02 01 00
  // 00, the order GetDword expects.
  for (size_t i = 0; i < sizeof data; ++i) data[i] = static_cast<BYTE>(value >> (8 * i));
  return SetValue(name, REG_DWORD, data, sizeof data);
}

bool CCurrentUserRegAccess::SetBinary(const std::u16string& name, const BYTE* data, DWORD count) {
  // Null data is accepted only for an empty value.
  if (!data && count) return false;
  return SetValue(name, REG_BINARY, data, count);
}

bool CCurrentUserRegAccess::SetString(const std::u16string& name, const std::u16string& text) {
  return SetValue(name, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                  static_cast<DWORD>(text.size() * sizeof(char16_t)));
}

bool CCurrentUserRegAccess::GetMultiString(const std::u16string& name, std::vector<std::u16string>& list) {
  list.clear();
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (!QueryValue(name, type, nullptr, size) || type != REG_MULTI_SZ || size == 0) return false;
  std::vector<BYTE> data(size);
  // The value can change between the two calls, so the type is checked again and the size now
  // returned is the one decoded.
  if (!QueryValue(name, type, data.data(), size) || type != REG_MULTI_SZ) return false;
  std::u16string units(size / sizeof(char16_t), u'\0');
  if (!units.empty()) std::memcpy(units.data(), data.data(), units.size() * sizeof(char16_t));
  for (size_t at = 0; at < units.size();) {
    // min() turns "no NUL found" into the end of the data, so an unterminated last text is still
    // taken. For a b 0 c 0 0, the ends are 2 and 4; at 5 the empty text stops the loop.
    const size_t end = std::min(units.find(u'\0', at), units.size());
    if (end == at) break;
    list.push_back(units.substr(at, end - at));
    at = end + 1;
  }
  return true;
}

// A value of more than four bytes makes the query fail, and value is then left unchanged. The two
// bytes 34 12 read as 0x1234.
bool CCurrentUserRegAccess::GetDword(const std::u16string& name, DWORD& value) {
  BYTE data[sizeof(DWORD)] = {};
  DWORD type = REG_NONE;
  DWORD size = sizeof data;
  if (!QueryValue(name, type, data, size)) return false;
  // A shorter value is taken as its little-endian bytes, the missing high bytes 0.
  value = 0;
  for (DWORD i = 0; i < size; ++i) value |= static_cast<DWORD>(data[i]) << (8 * i);
  return true;
}

bool CCurrentUserRegAccess::GetBinary(const std::u16string& name, BYTE* buffer, DWORD& count) {
  // The caller's count is the buffer's capacity; a value that has grown past
  // it since the caller asked for its size is refused rather than overrun.
  const DWORD capacity = count;
  // Failures before the size is known report a count of 0.
  count = 0;
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (!QueryValue(name, type, nullptr, size) || type != REG_BINARY) return false;
  // A call with a null buffer ends with the needed size in count. A buffer that is too small
  // returns false, also with the needed size there.
  count = size;
  if (!buffer || size == 0) return true;
  if (size > capacity) return false;
  // Offering the whole capacity lets a value that grew since the size query still be read if it
  // fits.
  DWORD read = capacity;
  if (!QueryValue(name, type, buffer, read) || type != REG_BINARY) return false;
  count = read;
  return true;
}

bool CCurrentUserRegAccess::GetString(const std::u16string& name, std::u16string& text) {
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (!QueryValue(name, type, nullptr, size) || type != REG_SZ) return false;
  std::vector<BYTE> data(size);
  // An empty value needs no second read and gives an empty text. On failure, text keeps its old
  // content.
  if (size != 0 && (!QueryValue(name, type, data.data(), size) || type != REG_SZ)) return false;
  text = TextFromData(data.data(), size);
  return true;
}

bool CCurrentUserRegAccess::DeleteKey(const std::u16string& subKey) {
  ScopedRegKey key;
  if (!key.Open(HKEY_CURRENT_USER, m_sKeyPath, KEY_ALL_ACCESS)) return false;
  // RegDeleteKeyW refuses a key that still has sub-keys, so nested keys must be deleted from the
  // bottom up.
  return RegDeleteKeyW(key.get(), subKey.c_str()) == ERROR_SUCCESS;
}

bool CCurrentUserRegAccess::DeleteValue(const std::u16string& name) {
  ScopedRegKey key;
  if (!key.Open(HKEY_CURRENT_USER, m_sKeyPath, KEY_ALL_ACCESS)) return false;
  // Deleting a value that does not exist gives false as well.
  return RegDeleteValueW(key.get(), name.c_str()) == ERROR_SUCCESS;
}

bool CCurrentUserRegAccess::EnumKeys(std::vector<std::u16string>& names) {
  names.clear();
  ScopedRegKey key;
  if (!key.Open(HKEY_CURRENT_USER, m_sKeyPath, KEY_READ)) return false;
  WCHAR name[kKeyNameChars];
  for (DWORD index = 0;; ++index) {
    // The call overwrites length with the name's length without its NUL, so the capacity has to be
    // set again for each key.
    DWORD length = kKeyNameChars;
    if (RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return true;
}

// All data goes through TextFromData whatever its type, so a multi-string contributes only its
// first text.
bool CCurrentUserRegAccess::EnumValues(std::map<std::u16string, std::u16string>& values) {
  values.clear();
  ScopedRegKey key;
  if (!key.Open(HKEY_CURRENT_USER, m_sKeyPath, KEY_READ)) return false;
  WCHAR name[kValueNameChars];
  std::vector<BYTE> data(kValueDataBytes);
  for (DWORD index = 0;; ++index) {
    DWORD length = kValueNameChars;
    DWORD type = REG_NONE;
    DWORD size = static_cast<DWORD>(data.size());
    LSTATUS rc = RegEnumValueW(key.get(), index, name, &length, nullptr, &type, data.data(), &size);
    // A value larger than the buffer is read again into one that fits, so
    // that the values after it are not lost.
    if (rc == ERROR_MORE_DATA && size > data.size()) {
      data.resize(size);
      // The failed call may have changed length, so it is reset before the same index is read
      // again. The enlarged buffer serves the remaining values too.
      length = kValueNameChars;
      rc = RegEnumValueW(key.get(), index, name, &length, nullptr, &type, data.data(), &size);
    }
    if (rc != ERROR_SUCCESS) break;
    // Leaves out the key's unnamed default value.
    if (length == 0) continue;
    values[std::u16string(name, length)] = TextFromData(data.data(), size);
  }
  return true;
}

// Asks for no data, so value sizes play no part. Unlike EnumValues, it lists a default value that
// is set, as an empty name.
bool CCurrentUserRegAccess::EnumValueNames(std::vector<std::u16string>& names) {
  names.clear();
  ScopedRegKey key;
  if (!key.Open(HKEY_CURRENT_USER, m_sKeyPath, KEY_READ)) return false;
  WCHAR name[kValueNameChars];
  for (DWORD index = 0;; ++index) {
    DWORD length = kValueNameChars;
    if (RegEnumValueW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return true;
}

// Tests whether the key can be opened for reading, so a key that denies this also gives false.
bool CCurrentUserRegAccess::KeyExists() {
  ScopedRegKey key;
  return key.Open(HKEY_CURRENT_USER, m_sKeyPath, KEY_READ);
}

// Creates the key when it is missing, as SetValue does.
bool WriteRegDword(const std::u16string& keyPath, const std::u16string& name, DWORD value) {
  return CCurrentUserRegAccess(keyPath).SetDword(name, value);
}

// On false, value is unchanged, so a caller can load its default into it beforehand.
bool ReadRegDword(const std::u16string& keyPath, const std::u16string& name, DWORD& value) {
  return CCurrentUserRegAccess(keyPath).GetDword(name, value);
}

}  // namespace Qvpf
