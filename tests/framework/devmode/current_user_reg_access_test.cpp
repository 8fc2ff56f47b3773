// Typed values of one key of the user's registry, read back through the same
// class and checked against what the registry really holds.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

#include "framework/base/current_user_reg_access.h"
#include "support/machine_root.h"

namespace {

using Qvpf::CCurrentUserRegAccess;

// The path is relative to HKEY_CURRENT_USER. The fixture's access object and the raw helpers use
// the same key, so each sees what the other wrote.
constexpr char16_t kKey[] = u"Software\\QV Test\\Access";

struct RawValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
};

// What the registry holds for a value of kKey.
bool ReadRaw(const std::u16string& name, RawValue& raw) {
  HKEY key = nullptr;
  // The key is opened, not created, so a missing key answers false and the check itself leaves no
  // trace in the registry.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD size = 0;
  // The first query passes no buffer and only fetches type and size. The second runs only for a
  // size above 0, so an empty value still counts as found, with no bytes.
  LSTATUS rc = RegQueryValueExW(key, name.c_str(), nullptr, &raw.type, nullptr, &size);
  raw.bytes.resize(size);
  if (rc == ERROR_SUCCESS && size)
    rc = RegQueryValueExW(key, name.c_str(), nullptr, &raw.type, raw.bytes.data(), &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

// Stores the bytes exactly as given, adding no NUL and checking no fit with the type, so tests can
// plant data the typed setters would not produce. It returns void because ASSERT_EQ can only be
// used in such a function.
void WriteRaw(const std::u16string& keyPath, const std::u16string& name, DWORD type, const std::vector<BYTE>& bytes) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, name.c_str(), 0, type, bytes.empty() ? nullptr : bytes.data(),
                           static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// Gives the units in memory order without a terminator: u"ab" becomes the four bytes 61 00 62 00.
std::vector<BYTE> WideBytes(const std::u16string& text) {
  const auto* data = reinterpret_cast<const BYTE*>(text.data());
  return std::vector<BYTE>(data, data + text.size() * sizeof(char16_t));
}

// Members are built in order, so the temporary machine exists before the access object and
// outlives it. Tests such as ReadsCreateNoKey depend on starting without the key.
class CurrentUserRegAccess : public testing::Test {
 protected:
  qvtest::TempMachineRoot root_;
  CCurrentUserRegAccess access_{kKey};
};

TEST_F(CurrentUserRegAccess, StringsAreStoredWithoutNulAndReadBack) {
  // The last text is four UTF-16 units, since the emoji takes a surrogate pair, and so must be
  // stored as eight bytes.
  const std::u16string texts[] = {u"", u"x", u"Letter Plain", u"\u00e9\u4e2d\U0001F600"};
  for (const std::u16string& text : texts) {
    SCOPED_TRACE(testing::Message() << "length " << text.size());
    ASSERT_TRUE(access_.SetString(u"Name", text));
    RawValue raw;
    ASSERT_TRUE(ReadRaw(u"Name", raw));
    EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(raw.bytes, WideBytes(text));
    std::u16string read = u"(unchanged)";
    EXPECT_TRUE(access_.GetString(u"Name", read));
    EXPECT_EQ(read, text);
  }
}

// A write of what the key holds already may leave it as it is; any other
// type, size or byte is written.
TEST_F(CurrentUserRegAccess, RewritesStoreTheNewTypeAndBytes) {
  const std::vector<BYTE> large(300, 7);
  // Same type and size as the other large value, differing only in byte 299, so a comparison that
  // stopped early would wrongly skip the write.
  std::vector<BYTE> changed = large;
  changed.back() = 8;
  const auto binary = [](const std::vector<BYTE>& bytes) {
    // The bytes are captured by value because the vectors in the table rows are temporaries, gone
    // by the time the loop calls the function.
    return [bytes](CCurrentUserRegAccess& access) {
      return access.SetBinary(u"V", bytes.data(), static_cast<DWORD>(bytes.size()));
    };
  };
  // Laid out low byte first, this is 01 02 03 04, the bytes the binary row before it stored, so
  // only the type tells the two writes apart.
  const auto dword = [](CCurrentUserRegAccess& access) { return access.SetDword(u"V", 0x04030201); };
  const struct {
    const char* step;
    std::function<bool(CCurrentUserRegAccess&)> write;
    DWORD type;
    std::vector<BYTE> bytes;
  } writes[] = {
      {"binary", binary({1, 2, 3, 4}), REG_BINARY, {1, 2, 3, 4}},
      {"same bytes as a DWORD", dword, REG_DWORD, {1, 2, 3, 4}},
      {"same again", dword, REG_DWORD, {1, 2, 3, 4}},
      {"shorter", binary({1, 2, 3}), REG_BINARY, {1, 2, 3}},
      {"longer", binary({1, 2, 3, 0}), REG_BINARY, {1, 2, 3, 0}},
      {"empty", binary({}), REG_BINARY, {}},
      {"large", binary(large), REG_BINARY, large},
      {"large, same again", binary(large), REG_BINARY, large},
      {"large, last byte changed", binary(changed), REG_BINARY, changed},
      {"text", [](CCurrentUserRegAccess& access) { return access.SetString(u"V", u"ab"); }, REG_SZ, WideBytes(u"ab")},
  };
  // The rows run in order over the one value V, and each takes its meaning from what the previous
  // row left there, so they cannot be reordered freely.
  for (const auto& write : writes) {
    SCOPED_TRACE(write.step);
    ASSERT_TRUE(write.write(access_));
    RawValue raw;
    ASSERT_TRUE(ReadRaw(u"V", raw));
    EXPECT_EQ(raw.type, write.type);
    EXPECT_EQ(raw.bytes, write.bytes);
  }
}

TEST_F(CurrentUserRegAccess, StringReadsStopAtTheFirstNulOrTheEndOfTheData) {
  // The explicit length 5 in the first row is needed because a string built from the bare literal
  // would already end at the embedded NUL.
  struct Case {
    std::vector<BYTE> bytes;
    std::u16string text;
  } cases[] = {
      {WideBytes(std::u16string(u"ab\0cd", 5)), u"ab"},
      {WideBytes(u"abc"), u"abc"},
      {{'a', 0, 'b'}, u"a"},  // an odd last byte is no character
  };
  for (const Case& c : cases) {
    WriteRaw(kKey, u"Raw", REG_SZ, c.bytes);
    std::u16string read;
    EXPECT_TRUE(access_.GetString(u"Raw", read));
    EXPECT_EQ(read, c.text);
  }
}

TEST_F(CurrentUserRegAccess, MultiStrings) {
  struct Case {
    std::vector<std::u16string> written;
    // Size in bytes: each string with its NUL, then one closing NUL. For "one" and "two" that is
    // (4 + 4 + 1) * 2 = 18, and an empty list is the closing NUL alone, 2 bytes.
    DWORD size;
    std::vector<std::u16string> read;
  } cases[] = {
      {{}, 2, {}},
      {{u"a"}, 6, {u"a"}},
      {{u"one", u"two"}, 18, {u"one", u"two"}},
      {{u"a", u"", u"b"}, 12, {u"a"}},  // the empty string ends the list
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(access_.SetMultiString(u"List", c.written));
    RawValue raw;
    ASSERT_TRUE(ReadRaw(u"List", raw));
    EXPECT_EQ(raw.type, static_cast<DWORD>(REG_MULTI_SZ));
    EXPECT_EQ(raw.bytes.size(), c.size);
    // The stale entry shows that a read replaces the list instead of adding to it.
    std::vector<std::u16string> read = {u"stale"};
    EXPECT_TRUE(access_.GetMultiString(u"List", read));
    EXPECT_EQ(read, c.read);
  }

  // A last string without its NUL still counts; a value of size 0 does not read.
  WriteRaw(kKey, u"List", REG_MULTI_SZ, WideBytes(std::u16string(u"a\0bc", 4)));
  std::vector<std::u16string> read;
  EXPECT_TRUE(access_.GetMultiString(u"List", read));
  EXPECT_EQ(read, (std::vector<std::u16string>{u"a", u"bc"}));
  WriteRaw(kKey, u"List", REG_MULTI_SZ, {});
  read = {u"stale"};
  EXPECT_FALSE(access_.GetMultiString(u"List", read));
  // A failed read empties the list here, whereas a refused GetString leaves its text as it was.
  EXPECT_TRUE(read.empty());
}

TEST_F(CurrentUserRegAccess, DwordsReadValuesOfUpToFourBytesOfAnyType) {
  ASSERT_TRUE(access_.SetDword(u"Number", 0x12345678));
  RawValue raw;
  ASSERT_TRUE(ReadRaw(u"Number", raw));
  EXPECT_EQ(raw.type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(raw.bytes, (std::vector<BYTE>{0x78, 0x56, 0x34, 0x12}));

  struct Case {
    DWORD type;
    std::vector<BYTE> bytes;
    bool ok;
    // Bytes are taken low byte first and missing ones count as 0, so AB CD gives 0xCDAB and no
    // bytes give 0. Text is not parsed: "78" is 37 00 38 00 and reads as 0x00380037. Five bytes
    // fail and leave the preset.
    DWORD value;
  } cases[] = {
      {REG_DWORD, {1, 2, 3, 4}, true, 0x04030201},
      {REG_BINARY, {0x40, 0, 0, 0}, true, 0x40},
      {REG_SZ, {'7', 0, '8', 0}, true, 0x00380037},
      {REG_BINARY, {0xAB, 0xCD}, true, 0xCDAB},
      {REG_BINARY, {}, true, 0},
      {REG_BINARY, {1, 2, 3, 4, 5}, false, 0xDEADBEEF},
  };
  for (const Case& c : cases) {
    WriteRaw(kKey, u"Any", c.type, c.bytes);
    // The preset has no zero byte, so a read that copied two bytes without clearing the rest would
    // give 0xDEADCDAB instead of 0xCDAB.
    DWORD value = 0xDEADBEEF;
    EXPECT_EQ(access_.GetDword(u"Any", value), c.ok) << c.type << " of " << c.bytes.size();
    EXPECT_EQ(value, c.value);
  }
  DWORD value = 7;
  EXPECT_FALSE(access_.GetDword(u"Missing", value));
  EXPECT_EQ(value, 7u);
}

TEST_F(CurrentUserRegAccess, TypedReadsRefuseOtherTypes) {
  ASSERT_TRUE(access_.SetDword(u"Number", 5));
  ASSERT_TRUE(access_.SetString(u"Text", u"abcd"));
  std::u16string text = u"(unchanged)";
  EXPECT_FALSE(access_.GetString(u"Number", text));
  EXPECT_EQ(text, u"(unchanged)");
  std::vector<std::u16string> list;
  EXPECT_FALSE(access_.GetMultiString(u"Text", list));
  // A refused binary read sets the count to 0, so the caller does not keep a size from earlier.
  DWORD count = 99;
  EXPECT_FALSE(access_.GetBinary(u"Number", nullptr, count));
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(access_.GetString(u"Missing", text));
}

TEST_F(CurrentUserRegAccess, BinaryIsReadInTwoCalls) {
  const BYTE data[] = {9, 8, 7, 6, 5};
  ASSERT_TRUE(access_.SetBinary(u"Blob", data, sizeof data));
  // Without a buffer the call only reports the size. With one, the count passed in is the buffer's
  // capacity, so it has to be set before each read.
  DWORD count = 0;
  ASSERT_TRUE(access_.GetBinary(u"Blob", nullptr, count));
  ASSERT_EQ(count, sizeof data);
  std::vector<BYTE> buffer(count);
  ASSERT_TRUE(access_.GetBinary(u"Blob", buffer.data(), count));
  EXPECT_EQ(buffer, std::vector<BYTE>(std::begin(data), std::end(data)));

  // A buffer smaller than the value is not overrun.
  BYTE small[2] = {};
  count = sizeof small;
  EXPECT_FALSE(access_.GetBinary(u"Blob", small, count));
  EXPECT_EQ(small[0], 0);

  // Size 0 succeeds without reading.
  ASSERT_TRUE(access_.SetBinary(u"Empty", nullptr, 0));
  // The 5 must be overwritten with the stored size, 0, even though there is nothing to copy.
  count = 5;
  EXPECT_TRUE(access_.GetBinary(u"Empty", small, count));
  EXPECT_EQ(count, 0u);
}

TEST_F(CurrentUserRegAccess, ReadsCreateNoKey) {
  std::u16string text;
  DWORD value = 0;
  std::vector<std::u16string> names;
  EXPECT_FALSE(access_.KeyExists());
  EXPECT_FALSE(access_.GetString(u"A", text));
  EXPECT_FALSE(access_.GetDword(u"A", value));
  EXPECT_FALSE(access_.EnumKeys(names));
  EXPECT_FALSE(access_.DeleteValue(u"A"));
  // Asked again after the failed reads and the failed delete, to show that none of them created
  // the key. The first write below does.
  EXPECT_FALSE(access_.KeyExists());
  ASSERT_TRUE(access_.SetDword(u"A", 1));
  EXPECT_TRUE(access_.KeyExists());
  EXPECT_TRUE(access_.DeleteValue(u"A"));
  EXPECT_FALSE(access_.GetDword(u"A", value));
}

TEST_F(CurrentUserRegAccess, DeleteKeyIsNotRecursive) {
  const std::u16string key = kKey;
  // Writing to Child also creates Parent on the way. Parent then has a subkey, which is why
  // deleting it is refused, while Leaf holds only a value and can go.
  ASSERT_TRUE(CCurrentUserRegAccess(key + u"\\Parent\\Child").SetDword(u"V", 1));
  ASSERT_TRUE(CCurrentUserRegAccess(key + u"\\Leaf").SetDword(u"V", 1));
  EXPECT_FALSE(access_.DeleteKey(u"Parent"));
  EXPECT_TRUE(CCurrentUserRegAccess(key + u"\\Parent\\Child").KeyExists());
  EXPECT_TRUE(access_.DeleteKey(u"Leaf"));
  EXPECT_FALSE(CCurrentUserRegAccess(key + u"\\Leaf").KeyExists());
  EXPECT_FALSE(access_.DeleteKey(u"Leaf"));
}

TEST_F(CurrentUserRegAccess, Enumerations) {
  const std::u16string key = kKey;
  for (const char16_t* sub : {u"Beta", u"alpha", u"Gamma"})
    ASSERT_TRUE(CCurrentUserRegAccess(key + u"\\" + sub).SetDword(u"V", 1));
  ASSERT_TRUE(access_.SetString(u"Text", u"hello"));
  // Its bytes are 62 00 63 00, which EnumValues returns as the text "bc": it takes the data as
  // UTF-16 units whatever the type.
  ASSERT_TRUE(access_.SetDword(u"Number", 0x00630062));
  // The unnamed default value is listed by EnumValueNames but left out by EnumValues, as the two
  // expectations below show.
  ASSERT_TRUE(access_.SetString(u"", u"default"));
  ASSERT_TRUE(access_.SetBinary(u"Empty", nullptr, 0));

  std::vector<std::u16string> keys = {u"stale"};
  ASSERT_TRUE(access_.EnumKeys(keys));
  // Subkeys come back sorted without regard to case, not in the order created. Value names, below,
  // keep the order in which they were written.
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"alpha", u"Beta", u"Gamma"}));

  std::vector<std::u16string> names = {u"stale"};
  ASSERT_TRUE(access_.EnumValueNames(names));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Text", u"Number", u"", u"Empty"}));

  std::map<std::u16string, std::u16string> values = {{u"stale", u"x"}};
  ASSERT_TRUE(access_.EnumValues(values));
  const std::map<std::u16string, std::u16string> expected = {{u"Text", u"hello"}, {u"Number", u"bc"}, {u"Empty", u""}};
  EXPECT_EQ(values, expected);

  // A value larger than the first buffer is read whole, and the values
  // after it are not lost.
  const std::vector<BYTE> large(40000, 'a');
  WriteRaw(kKey, u"Large", REG_BINARY, large);
  ASSERT_TRUE(access_.SetString(u"After", u"late"));
  ASSERT_TRUE(access_.EnumValues(values));
  EXPECT_EQ(values[u"Large"], std::u16string(20000, u'\u6161'));
  EXPECT_EQ(values[u"After"], u"late");
  // Large and After are the two additions. The exact count also shows that the default value is
  // still left out.
  EXPECT_EQ(values.size(), expected.size() + 2);
}

TEST_F(CurrentUserRegAccess, FreeDwordFunctions) {
  const std::u16string key = u"Software\\QV Test\\Forms";
  DWORD value = 3;
  // The key does not exist yet, so the read fails and keeps the caller's 3. The write then has to
  // create the key.
  EXPECT_FALSE(Qvpf::ReadRegDword(key, u"Count", value));
  EXPECT_EQ(value, 3u);
  ASSERT_TRUE(Qvpf::WriteRegDword(key, u"Count", 42));
  EXPECT_TRUE(Qvpf::ReadRegDword(key, u"Count", value));
  EXPECT_EQ(value, 42u);
}

TEST_F(CurrentUserRegAccess, EachUserHasHisOwnValues) {
  // The same access object serves both users, so it must find the key anew on each call. A handle
  // kept open from alice's write would let bob see her value.
  qvtest::SetUserName(u"alice");
  ASSERT_TRUE(access_.SetString(u"Owner", u"alice"));
  qvtest::SetUserName(u"bob");
  std::u16string text;
  EXPECT_FALSE(access_.KeyExists());
  EXPECT_FALSE(access_.GetString(u"Owner", text));
  ASSERT_TRUE(access_.SetString(u"Owner", u"bob"));
  qvtest::SetUserName(u"alice");
  EXPECT_TRUE(access_.GetString(u"Owner", text));
  EXPECT_EQ(text, u"alice");
}

}  // namespace
