/*
 * Checks the key side of the registry calls: create, open, enumerate, delete, access rights, write
 * times, counts and the per-user hive. The fixture puts a temporary machine root under each of its
 * tests, and the tests make their keys through Create, then look at the result with SubKeys or
 * with plain Reg calls. The clock and the user name are set through qvtest and not through a
 * handle, so their order against the Reg calls matters. The two RegistryDatabase tests at the end
 * do without the fixture, because they need a broken root or a missing one before the first
 * registry call.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

#include "support/machine_root.h"

namespace {

class RegistryKeys : public ::testing::Test {
 protected:
  // A failure is recorded with EXPECT, as ASSERT cannot be used in a function that returns a
  // value, so the test goes on with whatever handle the call left. The caller closes the handle.
  HKEY Create(HKEY parent, const char16_t* path, DWORD* disposition = nullptr, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(parent, path, 0, nullptr, 0, access, nullptr, &key, disposition), ERROR_SUCCESS);
    return key;
  }

  // Asks for index 0, 1, 2... until the call stops succeeding; an end other than
  // ERROR_NO_MORE_ITEMS fails the test but still returns the names found so far.
  std::vector<std::u16string> SubKeys(HKEY key) {
    std::vector<std::u16string> names;
    for (DWORD index = 0;; ++index) {
      WCHAR name[64];
      // Set afresh for each index, because the call replaces the room in the buffer with the
      // length of the name. With 64 units including the NUL, a test name may have 63 at most.
      DWORD length = 64;
      const LONG rc = RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
      if (rc != ERROR_SUCCESS) {
        EXPECT_EQ(rc, ERROR_NO_MORE_ITEMS);
        return names;
      }
      names.emplace_back(name, length);
    }
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(RegistryKeys, CreateTellsNewFromExistingAndOpenIgnoresCase) {
  DWORD disposition = 0;
  HKEY created = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\QV\\Deep\\Key", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  // The trailing backslash is accepted and adds no empty name, so this reaches the key made above.
  HKEY again = Create(HKEY_LOCAL_MACHINE, u"software\\qv\\DEEP\\key\\", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));

  const DWORD value = 5;
  // Written through the first handle as "V" and read through the third as "v", so the handles must
  // share one key and value names must ignore case as well.
  ASSERT_EQ(RegSetValueExW(created, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
  HKEY opened = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Qv\\deep\\KEY", 0, KEY_READ, &opened), ERROR_SUCCESS);
  DWORD read = 0, size = 4;
  EXPECT_EQ(RegQueryValueExW(opened, u"v", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
  EXPECT_EQ(read, 5u);
  for (HKEY key : {created, again, opened}) EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryKeys, OpenErrors) {
  // Starts as a non-null dummy, so the null check below proves that a failed open clears the
  // handle.
  HKEY key = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Missing\\Key", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  // An empty name at the front or in the middle of a path is a bad path, unlike the single
  // trailing backslash that the test above passes to create.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"\\SOFTWARE", 0, KEY_READ, &key), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"A\\\\B", 0, KEY_READ, &key), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegOpenKeyExW(reinterpret_cast<HKEY>(0x1234), u"A", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"A", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);

  HKEY closed = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Closed");
  ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(closed), ERROR_INVALID_HANDLE);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(closed, u"", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryKeys, SubKeysEnumerateSortedWithoutRegardToCase) {
  HKEY parent = Create(HKEY_CURRENT_USER, u"Software\\Sorted");
  // The underscore (U+005F) lies between the upper-case and the lower-case letters. Folding to
  // upper case puts "AB" before "A_X", since B is U+0042; folding to lower case would put "a_x"
  // before "ab". The keys are created out of order so that creation order cannot pass for sorting.
  for (const char16_t* name : {u"b", u"A_x", u"Ab", u"\u00e9t\u00e9", u"a", u"C", u"Z"})
    RegCloseKey(Create(parent, name));
  // Upper-case order: "A" < "AB" < "A_X" < "B" < "C" < "Z" < U+00C9...
  EXPECT_EQ(SubKeys(parent), (std::vector<std::u16string>{u"a", u"Ab", u"A_x", u"b", u"C", u"Z", u"\u00e9t\u00e9"}));
  RegCloseKey(parent);
}

TEST_F(RegistryKeys, DeleteKeyRefusesAKeyWithSubKeys) {
  HKEY parent = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tree");
  HKEY child = Create(parent, u"Child");
  RegCloseKey(Create(child, u"Grandchild"));

  EXPECT_EQ(RegDeleteKeyW(parent, u"Child"), ERROR_ACCESS_DENIED);
  // The tree is taken down from the bottom: once Grandchild is gone, Child has no sub-keys and can
  // be deleted too. The handle child stays open across this for the check further down.
  EXPECT_EQ(RegDeleteKeyW(parent, u"Child\\GRANDCHILD"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(parent, u"Child\\Grandchild"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(parent, u"child"), ERROR_SUCCESS);

  // A handle of a deleted key stays open but names nothing.
  const DWORD value = 1;
  EXPECT_EQ(RegSetValueExW(child, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_KEY_DELETED);
  EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
  // A new key of the same name is a different key.
  HKEY reborn = Create(parent, u"Child");
  DWORD size = 0;
  // Not found, and not ERROR_KEY_DELETED: the new key is alive and has taken over nothing from the
  // old one.
  EXPECT_EQ(RegQueryValueExW(reborn, u"V", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(reborn);
  // An empty path names the key of the handle itself, here the hive.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u""), ERROR_ACCESS_DENIED) << "a hive is not deleted";
  RegCloseKey(parent);
}

TEST_F(RegistryKeys, DeleteTreeRemovesEverythingBelow) {
  HKEY top = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Big");
  const DWORD value = 1;
  // Makes a with b, c and d below it, and e beside it; the keys in between come into being with
  // the path. Deleting the tree "a" must therefore take four keys and leave e.
  for (const char16_t* path : {u"a\\b\\c", u"a\\d", u"e"}) {
    HKEY key = Create(top, path);
    RegSetValueExW(key, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    RegCloseKey(key);
  }
  // A value on top itself, without which the count of zero at the end would prove nothing.
  RegSetValueExW(top, u"Own", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);

  EXPECT_EQ(RegDeleteTreeW(top, u"a"), ERROR_SUCCESS);
  EXPECT_EQ(SubKeys(top), (std::vector<std::u16string>{u"e"}));
  // With a null path the key is emptied of sub-keys and values but stays, so its handle still
  // answers the queries below.
  EXPECT_EQ(RegDeleteTreeW(top, nullptr), ERROR_SUCCESS);
  EXPECT_TRUE(SubKeys(top).empty());
  // Starts at 9 so that the zero has to come from the call.
  DWORD values = 9;
  ASSERT_EQ(RegQueryInfoKeyW(top, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 0u);
  RegCloseKey(top);
}

TEST_F(RegistryKeys, AccessRightsOfTheHandleAreHonoured) {
  // Creates Locked on the way to Existing. Closing the handle leaves both keys in place for the
  // opens that follow.
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Locked\\Existing"));
  HKEY reader = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Locked", 0, KEY_READ, &reader), ERROR_SUCCESS);
  const DWORD value = 1;
  EXPECT_EQ(RegSetValueExW(reader, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(reader, u"V"), ERROR_ACCESS_DENIED);
  HKEY child = nullptr;
  EXPECT_EQ(RegCreateKeyExW(reader, u"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
            ERROR_ACCESS_DENIED);
  // The same call succeeds with the same read-only handle when the key exists, since nothing has
  // to be created under it.
  EXPECT_EQ(RegCreateKeyExW(reader, u"Existing", 0, nullptr, 0, KEY_READ, nullptr, &child, nullptr), ERROR_SUCCESS);
  RegCloseKey(child);

  HKEY writer = nullptr;
  // KEY_SET_VALUE by itself allows writing but not reading: even asking for a size or for a
  // sub-key's name is refused.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Locked", 0, KEY_SET_VALUE, &writer), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(writer, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(writer, u"V", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  WCHAR name[8];
  DWORD length = 8;
  EXPECT_EQ(RegEnumKeyExW(writer, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_ACCESS_DENIED);
  RegCloseKey(writer);
  RegCloseKey(reader);
}

TEST_F(RegistryKeys, LastWriteTimeFollowsChanges) {
  // The fields are year, month, day of week, day, hour and so on, so the 5 is the day. The clock
  // must be set before the key is created, as creation stamps it.
  qvtest::SetClock(SYSTEMTIME{2024, 3, 0, 5, 10, 0, 0, 0});
  HKEY parent = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Clock");
  const auto last_write = [](HKEY key) {
    FILETIME time{};
    EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, &time),
              ERROR_SUCCESS);
    // The high half is widened before the shift, which would otherwise be done in 32 bits.
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  // 2024-03-05 10:00:00 UTC as FILETIME.
  const ULONGLONG created = 133541064000000000ULL;
  EXPECT_EQ(last_write(parent), created);

  qvtest::AdvanceClock(1000);
  const DWORD value = 1;
  RegSetValueExW(parent, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
  // FILETIME counts units of 100 ns, so 1000 ms are 10,000,000 units. The later steps add up from
  // the same start: 20,000,000, then 30,000,000.
  EXPECT_EQ(last_write(parent), created + 10000000);

  qvtest::AdvanceClock(1000);
  HKEY child = Create(parent, u"Child");
  EXPECT_EQ(last_write(parent), created + 20000000) << "a new sub-key changes its parent";
  FILETIME enumerated{};
  WCHAR name[8];
  DWORD length = 8;
  ASSERT_EQ(RegEnumKeyExW(parent, 0, name, &length, nullptr, nullptr, nullptr, &enumerated), ERROR_SUCCESS);
  // This is the time of the child, which was created at the same moment as its parent was last
  // changed.
  EXPECT_EQ(enumerated.dwLowDateTime, static_cast<DWORD>((created + 20000000) & 0xffffffff));

  qvtest::AdvanceClock(1000);
  RegDeleteValueW(parent, u"V");
  EXPECT_EQ(last_write(parent), created + 30000000);
  RegCloseKey(child);
  RegCloseKey(parent);
}

TEST_F(RegistryKeys, QueryInfoCountsAndLongestNames) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Info");
  RegCloseKey(Create(key, u"short"));
  RegCloseKey(Create(key, u"much longer"));
  const BYTE data[10] = {};
  // The two maxima come from different values: "v" has the longest data, 10 bytes, and "value
  // name" the longest name, 10 units. Name lengths leave out the NUL, so "much longer" counts 11.
  RegSetValueExW(key, u"v", 0, REG_BINARY, data, 10);
  RegSetValueExW(key, u"value name", 0, REG_BINARY, data, 3);

  DWORD sub_keys = 0, longest_key = 0, values = 0, longest_name = 0, longest_data = 0, class_length = 7;
  WCHAR class_text[4] = {u'x'};
  ASSERT_EQ(RegQueryInfoKeyW(key, class_text, &class_length, nullptr, &sub_keys, &longest_key, nullptr, &values,
                             &longest_name, &longest_data, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(sub_keys, 2u);
  EXPECT_EQ(longest_key, 11u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(longest_name, 10u);
  EXPECT_EQ(longest_data, 10u);
  EXPECT_EQ(class_length, 0u);
  EXPECT_EQ(class_text[0], u'\0');
  RegCloseKey(key);
}

TEST_F(RegistryKeys, CurrentUserIsPerUser) {
  const DWORD value = 42;
  qvtest::SetUserName(u"alice");
  HKEY alice = Create(HKEY_CURRENT_USER, u"Software\\QV");
  ASSERT_EQ(RegSetValueExW(alice, u"Owner", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);

  qvtest::SetUserName(u"bob");
  HKEY bob = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\QV", 0, KEY_READ, &bob), ERROR_FILE_NOT_FOUND);
  // The machine hive is asked too, to show that alice's key did not land in a place shared by
  // users.
  HKEY machine = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\QV", 0, KEY_READ, &machine), ERROR_FILE_NOT_FOUND);

  // User names ignore case as well: ALICE gets the hive that alice wrote to.
  qvtest::SetUserName(u"ALICE");
  HKEY again = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\QV", 0, KEY_READ, &again), ERROR_SUCCESS);
  DWORD read = 0, size = 4;
  EXPECT_EQ(RegQueryValueExW(again, u"Owner", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
  EXPECT_EQ(read, 42u);
  HKEY through_users = nullptr;
  // HKEY_USERS shows the same hive under the user's name, whoever is current.
  EXPECT_EQ(RegOpenKeyExW(HKEY_USERS, u"alice\\Software\\QV", 0, KEY_READ, &through_users), ERROR_SUCCESS);
  for (HKEY key : {alice, again, through_users}) RegCloseKey(key);
}

TEST(RegistryDatabase, ADamagedFileAnswersAnError) {
  qvtest::TempMachineRoot root;
  // Must be written before the first registry call of the test, so that the call finds the file
  // there. A run of x's lacks the header that a SQLite file starts with.
  std::ofstream(root.path() + "/registry.db") << std::string(4096, 'x');
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_BADDB);
  EXPECT_EQ(key, nullptr);
}

TEST(RegistryDatabase, NoMachineAnswersAnError) {
  qvtest::Reset();
  // Set by hand, with no TempMachineRoot to take it back. The check below is an EXPECT, so the
  // closing Reset is reached even when it fails.
  qvtest::SetMachineRoot("/nonexistent/qv-machine-root");
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_CANTOPEN);
  qvtest::Reset();
}

}  // namespace
