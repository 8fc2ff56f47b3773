// An open registry key that closes itself, with typed reads and writes, for the
// parts of the layer that keep their state in the registry (the spooler).
#include "registry/reg_key.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "registry/key_handles.h"

namespace qvplat {

// Relies on Close accepting a null key, so a default-made or moved-from object ends without a
// registry call.
RegKey::~RegKey() { Close(); }

// Takes the handle and empties the source, because each open handle must have one owner: with two,
// the second destructor would close a handle already gone.
RegKey::RegKey(RegKey&& other) noexcept : key_(other.key_) { other.key_ = nullptr; }

RegKey& RegKey::operator=(RegKey&& other) noexcept {
  // Without this test a self-move would close the key and leave the object empty.
  if (this != &other) {
    Close();
    key_ = other.key_;
    other.key_ = nullptr;
  }
  return *this;
}

// The old key is closed before the parent is used, so the parent must not be this object's own
// handle. After a failure the object is empty, since RegOpenKeyExW nulls the result before it
// looks anything up. An empty path gives a second, separate handle to the parent key.
LONG RegKey::Open(HKEY parent, const std::u16string& path, REGSAM access) {
  Close();
  return RegOpenKeyExW(parent, path.c_str(), 0, access, &key_);
}

LONG RegKey::Create(HKEY parent, const std::u16string& path, REGSAM access, bool* created) {
  Close();
  // Zero is neither of the two dispositions, so a failed call cannot read as a new key.
  DWORD disposition = 0;
  const LONG rc =
      RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key_, &disposition);
  if (created) *created = rc == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY;
  return rc;
}

// Nulling the handle makes a second call do nothing, which Open, Create, move assignment and the
// destructor count on.
void RegKey::Close() {
  if (key_) RegCloseKey(key_);
  key_ = nullptr;
}

LONG RegKey::Read(const std::u16string& name, DWORD& type, std::vector<BYTE>& bytes) const {
  // One registry read, not a size query and a read that another process's
  // write could fall between.
  RegValueData value;
  // ReadValueAt reports how far it walked a sub-key path; with no path given here, the number is
  // not used.
  std::size_t resolved = 0;
  if (LONG rc = ReadValueAt(key_, nullptr, name.c_str(), value, resolved); rc != ERROR_SUCCESS) return rc;
  // The outputs are set only after success, so a failed read leaves the caller's type and bytes as
  // they were.
  type = value.type;
  bytes = std::move(value.bytes);
  return ERROR_SUCCESS;
}

LONG RegKey::ReadString(const std::u16string& name, std::u16string& text) const {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
  if (LONG rc = Read(name, type, bytes); rc != ERROR_SUCCESS) return rc;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
  // The byte count comes from whoever wrote the value and may be odd: 5 bytes give 2 units and the
  // last byte is dropped. Copying into a string also avoids reading 16-bit units from a byte
  // buffer through a cast pointer.
  std::u16string units(bytes.size() / sizeof(char16_t), u'\0');
  if (!units.empty()) std::memcpy(units.data(), bytes.data(), units.size() * sizeof(char16_t));
  // Without a NUL, find gives npos and substr keeps the whole text, so a value stored unterminated
  // still reads in full.
  text = units.substr(0, units.find(u'\0'));
  return ERROR_SUCCESS;
}

LONG RegKey::ReadDword(const std::u16string& name, DWORD& number) const {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
  if (LONG rc = Read(name, type, bytes); rc != ERROR_SUCCESS) return rc;
  // The size is checked as well as the type, because the type is only a label on the stored bytes
  // and the copy below takes exactly four.
  if (type != REG_DWORD || bytes.size() != sizeof(DWORD)) return ERROR_INVALID_DATA;
  std::memcpy(&number, bytes.data(), sizeof(DWORD));
  return ERROR_SUCCESS;
}

LONG RegKey::ReadMultiSz(const std::u16string& name, std::vector<std::u16string>& list) const {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
  if (LONG rc = Read(name, type, bytes); rc != ERROR_SUCCESS) return rc;
  if (type != REG_MULTI_SZ) return ERROR_INVALID_DATA;
  std::u16string units(bytes.size() / sizeof(char16_t), u'\0');
  if (!units.empty()) std::memcpy(units.data(), bytes.data(), units.size() * sizeof(char16_t));
  list = SplitMultiSz(units);
  return ERROR_SUCCESS;
}

LONG RegKey::Write(const std::u16string& name, DWORD type, const void* data, std::size_t size) const {
  // The registry call counts bytes in a DWORD; a size of 4294967296 would be cut to 0 by the cast
  // and store an empty value.
  if (size > std::numeric_limits<DWORD>::max()) return ERROR_INVALID_PARAMETER;
  return RegSetValueExW(key_, name.c_str(), 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size));
}

LONG RegKey::Add(const std::u16string& name, DWORD type, const void* data, std::size_t size) const {
  if (size > std::numeric_limits<DWORD>::max()) return ERROR_INVALID_PARAMETER;
  // Goes to the same WriteValue that RegSetValueExW calls for Write; the last argument, true here
  // and false there, is what asks for an add.
  return WriteValue(key_, name.c_str(), type, static_cast<const BYTE*>(data), static_cast<DWORD>(size), true);
}

LONG RegKey::WriteString(const std::u16string& name, const std::u16string& text) const {
  // Sizes are in bytes and count the NUL that c_str() guarantees: "ab" is stored as (2 + 1) * 2 =
  // 6 bytes.
  return Write(name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(char16_t));
}

LONG RegKey::WriteDword(const std::u16string& name, DWORD number) const {
  return Write(name, REG_DWORD, &number, sizeof(number));
}

LONG RegKey::WriteMultiSz(const std::u16string& name, const std::vector<std::u16string>& list) const {
  const std::u16string units = JoinMultiSz(list);
  return Write(name, REG_MULTI_SZ, units.data(), units.size() * sizeof(char16_t));
}

// The key needs both KEY_QUERY_VALUE, for the longest name, and KEY_ENUMERATE_SUB_KEYS, for the
// listing. After an error, the list may hold the names read so far.
LONG RegKey::SubKeyNames(std::vector<std::u16string>& names) const {
  names.clear();
  DWORD longest = 0;
  if (LONG rc = RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, nullptr, &longest, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr);
      rc != ERROR_SUCCESS)
    return rc;
  // The longest name is counted without its NUL, hence one unit more.
  std::u16string buffer(longest + 1, u'\0');
  for (DWORD index = 0;;) {
    // Set again on each round, because the call takes the capacity in it and gives back the length
    // of the name.
    DWORD length = static_cast<DWORD>(buffer.size());
    const LONG rc = RegEnumKeyExW(key_, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
    if (rc == ERROR_MORE_DATA) {
      // A longer name was added meanwhile.
      buffer.resize(buffer.size() * 2);
      // The index stays, so the same sub-key is asked for again with the larger buffer.
      continue;
    }
    if (rc != ERROR_SUCCESS) return rc;
    names.emplace_back(buffer.data(), length);
    ++index;
  }
}

LONG RegKey::Values(std::vector<RegNamedValue>& values) const {
  values.clear();
  DWORD longest_name = 0, longest_data = 0;
  if (LONG rc = RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest_name,
                                 &longest_data, nullptr, nullptr);
      rc != ERROR_SUCCESS)
    return rc;
  std::u16string name(longest_name + 1, u'\0');
  std::vector<BYTE> data(longest_data);
  for (DWORD index = 0;;) {
    DWORD length = static_cast<DWORD>(name.size());
    DWORD size = static_cast<DWORD>(data.size());
    DWORD type = REG_NONE;
    const LONG rc = RegEnumValueW(key_, index, name.data(), &length, nullptr, &type, data.data(), &size);
    if (rc == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
    if (rc == ERROR_MORE_DATA) {
      // A longer value was written meanwhile.
      name.resize(name.size() * 2);
      // The error does not tell which buffer was short, so both grow. If it was the data, size
      // holds the bytes needed: with 4 bytes of room and a value of 100, the new size is max(100,
      // 8) = 100. If it was the name, size is still the old capacity and doubling decides.
      data.resize(std::max<std::size_t>(size, data.size() * 2));
      continue;
    }
    if (rc != ERROR_SUCCESS) return rc;
    values.push_back({std::u16string(name.data(), length), type, std::vector<BYTE>(data.begin(), data.begin() + size)});
    ++index;
  }
}

// The units a, NUL, b, c, NUL, NUL give "a" and "bc": each round takes one string and its NUL, and
// the last NUL, now in front, ends the loop.
std::vector<std::u16string> SplitMultiSz(std::u16string_view units) {
  std::vector<std::u16string> list;
  while (!units.empty() && units.front() != u'\0') {
    const std::size_t end = units.find(u'\0');
    list.emplace_back(units.substr(0, end));
    // The last string had no NUL. Going on would never end, since npos + 1 wraps to 0 and removes
    // nothing.
    if (end == std::u16string_view::npos) break;
    units.remove_prefix(end + 1);
  }
  return list;
}

// {"a", "bc"} becomes 2 + 3 + 1 = 6 units. An empty entry would read back as the end of the list,
// so {"a", "", "b"} comes back from SplitMultiSz as {"a"}.
std::u16string JoinMultiSz(const std::vector<std::u16string>& list) {
  std::u16string units;
  for (const std::u16string& entry : list) {
    units += entry;
    units += u'\0';
  }
  units += u'\0';
  return units;
}

}  // namespace qvplat
