/*
 * Checks what the registry keeps of a value and hands back: its bytes, type, size, name and place
 * in the enumeration. Bytes and Wide turn C++ data into the byte vectors that the fixture's Set
 * writes to key_, a key of the current user opened before each test and closed after it. The tests
 * then read back through plain Reg calls. Their size and length arguments carry the room going in
 * and the actual length coming out, so a variable must be set again before it is reused with a
 * buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <win/windows.h>

#include "support/machine_root.h"

namespace {

// Copies the bytes as they lie in memory, so a number comes out in the machine's byte order.
std::vector<BYTE> Bytes(const void* data, std::size_t size) {
  const auto* begin = static_cast<const BYTE*>(data);
  return std::vector<BYTE>(begin, begin + size);
}

// Adds no NUL of its own: a terminator is part of the data only when the string passed in contains
// it.
std::vector<BYTE> Wide(const std::u16string& units) { return Bytes(units.data(), units.size() * 2); }

class RegistryValues : public ::testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body, so no test runs without its key.
  void SetUp() override {
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\QV\\Values", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                              nullptr),
              ERROR_SUCCESS);
  }
  // Runs before the fixture's members are destroyed, so the key is closed while the machine root
  // still exists.
  void TearDown() override { RegCloseKey(key_); }

  // The size is taken from the vector, so it is in bytes; an empty vector writes a value with no
  // data.
  LONG Set(const char16_t* name, DWORD type, const std::vector<BYTE>& data) {
    return RegSetValueExW(key_, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
  }

  qvtest::TempMachineRoot root_;
  HKEY key_ = nullptr;
};

TEST_F(RegistryValues, EveryTypeReadsBackAsWritten) {
  const DWORD dword = 0x12345678;
  const ULONGLONG qword = 0x0102030405060708ULL;
  const struct {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> data;
  } cases[] = {
      {u"Text", REG_SZ, Wide(std::u16string(u"caf\u00e9", 5))},
      {u"TextWithoutNul", REG_SZ, Wide(u"abc")},
      {u"Expand", REG_EXPAND_SZ, Wide(std::u16string(u"%TEMP%\\x", 9))},
      {u"List", REG_MULTI_SZ, Wide(std::u16string(u"a\0bc\0\0", 6))},
      {u"Number", REG_DWORD, Bytes(&dword, 4)},
      {u"Wide number", REG_QWORD, Bytes(&qword, 8)},
      {u"Blob", REG_BINARY, {0x00, 0xff, 0x00, 0x7f}},
      {u"Empty", REG_BINARY, {}},
      {u"", REG_SZ, Wide(std::u16string(u"default", 8))},
  };
  // Writes the whole table before reading, so a value that disturbed another one would show.
  for (const auto& c : cases) ASSERT_EQ(Set(c.name, c.type, c.data), ERROR_SUCCESS);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    DWORD type = 0, size = 0;
    ASSERT_EQ(RegQueryValueExW(key_, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    ASSERT_EQ(size, c.data.size());
    // Four bytes more than the value needs, filled with 0xcc, so that a write past the end changes
    // a byte that can be checked.
    std::vector<BYTE> read(size + 4, 0xcc);
    ASSERT_EQ(RegQueryValueExW(key_, c.name, nullptr, &type, read.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::vector<BYTE>(read.begin(), read.begin() + size), c.data);
    EXPECT_EQ(read[size], 0xcc) << "nothing written past the value";
  }
}

TEST_F(RegistryValues, SizeProtocol) {
  ASSERT_EQ(Set(u"Blob", REG_BINARY, {1, 2, 3, 4, 5, 6}), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  ASSERT_EQ(RegQueryValueExW(key_, u"Blob", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 6u);

  BYTE small[4] = {9, 9, 9, 9};
  size = sizeof small;
  // Cleared so that the type seen below must come from the call that failed: too small a buffer
  // still yields the type and the full size.
  type = 0;
  EXPECT_EQ(RegQueryValueExW(key_, u"Blob", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));

  BYTE exact[6] = {};
  size = sizeof exact;
  EXPECT_EQ(RegQueryValueExW(key_, u"Blob", nullptr, nullptr, exact, &size), ERROR_SUCCESS);
  EXPECT_EQ(exact[5], 6);

  // A buffer without a size is refused, as the call could not know how much fits.
  EXPECT_EQ(RegQueryValueExW(key_, u"Blob", nullptr, nullptr, exact, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExW(key_, u"Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryValues, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  const DWORD one = 1, two = 2;
  ASSERT_EQ(Set(u"Mixed\u00c9", REG_DWORD, Bytes(&one, 4)), ERROR_SUCCESS);
  // The same name in the opposite case, with a letter beyond ASCII. It must replace the first
  // value, not add a second.
  ASSERT_EQ(Set(u"mIXED\u00e9", REG_DWORD, Bytes(&two, 4)), ERROR_SUCCESS);

  DWORD read = 0, size = 4;
  ASSERT_EQ(RegQueryValueExW(key_, u"MIXED\u00c9", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(read, 2u);

  WCHAR name[32];
  DWORD length = 32;
  ASSERT_EQ(RegEnumValueW(key_, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // The data is the second write's, the spelling the first one's.
  EXPECT_EQ(std::u16string(name, length), u"Mixed\u00c9");
  length = 32;
  EXPECT_EQ(RegEnumValueW(key_, 1, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryValues, NamesAreKeptUnitForUnit) {
  // Cyrillic small de, an astral character and a lone surrogate: no
  // conversion on the way to the database may change them.
  const std::u16string name = std::u16string(u"\u0434\U0001F600") + char16_t(0xD800);
  const DWORD one = 1;
  ASSERT_EQ(Set(name.c_str(), REG_DWORD, Bytes(&one, 4)), ERROR_SUCCESS);
  DWORD size = 0;
  // Differs from the stored name only in the capital De, which folds to the same letter.
  const std::u16string upper = std::u16string(u"\u0414\U0001F600") + char16_t(0xD800);
  EXPECT_EQ(RegQueryValueExW(key_, upper.c_str(), nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  // Differs only in the lone surrogate. A conversion that put a replacement character in place of
  // such units would make the two names equal and find the value.
  const std::u16string other = std::u16string(u"\u0434\U0001F600") + char16_t(0xD801);
  EXPECT_EQ(RegQueryValueExW(key_, other.c_str(), nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  WCHAR read[8];
  DWORD length = 8;
  ASSERT_EQ(RegEnumValueW(key_, 0, read, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(read, length), name);
}

TEST_F(RegistryValues, EnumerateInCreationOrderAndOverwriteKeepsThePlace) {
  const DWORD zero = 0;
  for (const char16_t* name : {u"zeta", u"Alpha", u"mid"})
    ASSERT_EQ(Set(name, REG_DWORD, Bytes(&zero, 4)), ERROR_SUCCESS);
  // Changes type and data under another spelling, yet the value stays between zeta and mid and
  // keeps the name "Alpha".
  ASSERT_EQ(Set(u"ALPHA", REG_BINARY, {7}), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteValueW(key_, u"zeta"), ERROR_SUCCESS);
  // Deleted and set again, zeta is a new value and moves from the first place to the last.
  ASSERT_EQ(Set(u"zeta", REG_DWORD, Bytes(&zero, 4)), ERROR_SUCCESS);

  std::vector<std::u16string> names;
  std::vector<DWORD> types;
  for (DWORD index = 0;; ++index) {
    WCHAR name[16];
    DWORD length = 16, type = 0;
    const LONG rc = RegEnumValueW(key_, index, name, &length, nullptr, &type, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    names.emplace_back(name, length);
    types.push_back(type);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"mid", u"zeta"}));
  EXPECT_EQ(types, (std::vector<DWORD>{REG_BINARY, REG_DWORD, REG_DWORD}));
}

// Each index names the value at that place when it is asked, whatever was
// asked before it: in order, out of order, on another key or across a change.
TEST_F(RegistryValues, EnumIndexNamesThePlaceAtTheTimeOfAsking) {
  const DWORD zero = 0;
  for (const char16_t* name : {u"a", u"b", u"c", u"d"}) ASSERT_EQ(Set(name, REG_DWORD, Bytes(&zero, 4)), ERROR_SUCCESS);
  HKEY other = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\QV\\Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other,
                            nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(other, u"x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), 4), ERROR_SUCCESS);
  // Turns the end and other errors into marker strings, so that a step can expect them like a
  // name.
  const auto name_at = [](HKEY key, DWORD index) {
    WCHAR name[16];
    DWORD length = 16;
    const LONG rc = RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) return std::u16string(rc == ERROR_NO_MORE_ITEMS ? u"(end)" : u"(error)");
    return std::u16string(name, length);
  };
  // The steps build on each other and must run in this order. After "a" is deleted, b, c and d
  // remain: index 1, which named b before, now names c, and index 3 is past the end.
  const struct {
    const char* step;
    HKEY key;
    DWORD index;
    const char16_t* deleted_before;
    const char16_t* expected;
  } steps[] = {
      {"first", key_, 0, nullptr, u"a"},
      {"next", key_, 1, nullptr, u"b"},
      {"other key", other, 0, nullptr, u"x"},
      {"back", key_, 2, nullptr, u"c"},
      {"again", key_, 2, nullptr, u"c"},
      {"skip back", key_, 0, nullptr, u"a"},
      {"after a delete", key_, 1, u"a", u"c"},
      {"next", key_, 2, nullptr, u"d"},
      {"past the end", key_, 3, nullptr, u"(end)"},
  };
  for (const auto& step : steps) {
    // The delete goes to key_ itself, between two questions, so a position remembered from an
    // earlier call would give the wrong name.
    if (step.deleted_before) {
      ASSERT_EQ(RegDeleteValueW(key_, step.deleted_before), ERROR_SUCCESS);
    }
    EXPECT_EQ(name_at(step.key, step.index), step.expected) << step.step;
  }
  RegCloseKey(other);
}

TEST_F(RegistryValues, EnumValueSizeProtocol) {
  ASSERT_EQ(Set(u"LongerName", REG_BINARY, {1, 2, 3}), ERROR_SUCCESS);
  WCHAR name[16];
  DWORD length = 10;  // no room for the NUL
  EXPECT_EQ(RegEnumValueW(key_, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  // 10 units and the NUL fit exactly, so now just the data is too long, 3 bytes for a room of 2.
  // The name, the type and the needed size are delivered all the same.
  length = 11;
  BYTE data[2];
  DWORD size = sizeof data, type = 0;
  EXPECT_EQ(RegEnumValueW(key_, 0, name, &length, nullptr, &type, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(std::u16string(name, length), u"LongerName");
}

TEST_F(RegistryValues, DeleteValue) {
  ASSERT_EQ(Set(u"Gone", REG_BINARY, {1}), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key_, u"GONE"), ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key_, u"Gone", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // A second delete finds nothing, so the first one, under another case, removed this very value.
  EXPECT_EQ(RegDeleteValueW(key_, u"Gone"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryValues, SetWithoutDataIsRefused) {
  // A null pointer is an error when the size claims 4 bytes, but fine with size 0, which stores an
  // empty value.
  EXPECT_EQ(RegSetValueExW(key_, u"Bad", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueExW(key_, u"EmptyIsFine", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
}

}  // namespace
