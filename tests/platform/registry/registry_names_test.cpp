// Key and value names: the lengths Windows allows, and the folded names of a
// database written before the full case table, rebuilt when it is opened.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include <win/windows.h>

#include "support/machine_root.h"

namespace {

class RegistryNames : public ::testing::Test {
 protected:
  qvtest::TempMachineRoot root_;
};

TEST_F(RegistryNames, NamesLongerThanWindowsAllowsAreRefused) {
  HKEY parent = nullptr;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\QV", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &parent, nullptr),
      ERROR_SUCCESS);
  // Serves key paths and value names alike; in the second table the member key holds a value name.
  struct Case {
    std::u16string key;
    LONG expected;
  };
  // The limit is 255 units for one name, not for the path: the last case fails because of its
  // second part, though "short" is fine.
  const Case keys[] = {
      {std::u16string(255, u'k'), ERROR_SUCCESS},
      {std::u16string(256, u'k'), ERROR_INVALID_PARAMETER},
      {u"short\\" + std::u16string(256, u'k'), ERROR_INVALID_PARAMETER},  // each name of a path counts
  };
  // Create, open and delete must agree on each case. A name that is too long is an invalid
  // parameter to open and delete as well, not a key that was not found.
  for (const Case& c : keys) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(parent, c.key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              c.expected);
    // A refused create leaves key null, and there is nothing to close.
    if (key) RegCloseKey(key);
    EXPECT_EQ(RegOpenKeyExW(parent, c.key.c_str(), 0, KEY_READ, &key), c.expected);
    if (key) RegCloseKey(key);
    // Deletes what the create above made, so an accepted name ends with a successful delete.
    EXPECT_EQ(RegDeleteKeyW(parent, c.key.c_str()), c.expected);
  }

  const DWORD data = 1;
  const auto* bytes = reinterpret_cast<const BYTE*>(&data);
  // Value names have a far higher limit than key names, 16383 units. One more unit is refused by
  // set, query and delete with the same error, before the question of whether such a value exists.
  const Case values[] = {
      {std::u16string(16383, u'v'), ERROR_SUCCESS},
      {std::u16string(16384, u'v'), ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : values) {
    EXPECT_EQ(RegSetValueExW(parent, c.key.c_str(), 0, REG_DWORD, bytes, sizeof data), c.expected);
    DWORD size = sizeof data, read = 0;
    EXPECT_EQ(RegQueryValueExW(parent, c.key.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size),
              c.expected);
    EXPECT_EQ(RegDeleteValueW(parent, c.key.c_str()), c.expected);
  }
  RegCloseKey(parent);
}

// A database as the earlier layout wrote it: no schema version, and names
// folded by a table of a few blocks only (Greek with tonos, Latin
// Extended-B and Armenian left as they were).
class OldDatabase {
 public:
  // Creates the file, so the directory must exist already. The unique indexes over the folded
  // names matter to the test: two names that fold alike under one parent cannot both be stored
  // with the same folded form.
  explicit OldDatabase(const std::string& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    Execute(
        "CREATE TABLE reg_key(id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER NOT NULL, name BLOB NOT NULL,"
        " folded BLOB NOT NULL, last_write INTEGER NOT NULL);"
        "CREATE UNIQUE INDEX reg_key_by_parent ON reg_key(parent, folded);"
        "CREATE TABLE reg_value(id INTEGER PRIMARY KEY AUTOINCREMENT, key INTEGER NOT NULL, name BLOB NOT NULL,"
        " folded BLOB NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL);"
        "CREATE UNIQUE INDEX reg_value_by_key ON reg_value(key, folded);");
  }
  // The test ends the object's scope before its first registry call, so the file is complete and
  // closed when the registry opens it.
  ~OldDatabase() { sqlite3_close(db_); }

  // The caller chooses the ids so that later rows can name their parent; the hives have parent 0.
  // The folded name is stored as given, which lets a test write what the earlier table would have
  // produced.
  void Key(int id, int parent, const std::u16string& name, const std::u16string& old_folded) {
    Insert("INSERT INTO reg_key(id, parent, name, folded, last_write) VALUES (?1, ?2, ?3, ?4, 0)", id, parent, name,
           old_folded);
  }
  // The data is 42 as a little-endian DWORD (0x2A). The 0 tells Insert that the row brings no id,
  // and SQLite assigns one.
  void Value(int key, const std::u16string& name, const std::u16string& old_folded) {
    Insert("INSERT INTO reg_value(key, name, folded, type, data) VALUES (?2, ?3, ?4, 4, x'2A000000')", 0, key, name,
           old_folded);
  }

 private:
  // ASSERT leaves this helper only, not the test that called it.
  void Execute(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK); }

  // Names are UTF-16 blobs; folded names big-endian, so their byte order is
  // the order of the units.
  static std::vector<unsigned char> BigEndian(const std::u16string& text) {
    // SQLite compares blobs byte by byte. U+0041 is stored as 00 41 and U+0100 as 01 00, which
    // sorts them correctly; little-endian, they would be 41 00 and 00 01 and swap places.
    std::vector<unsigned char> bytes;
    for (char16_t c : text) {
      bytes.push_back(static_cast<unsigned char>(c >> 8));
      bytes.push_back(static_cast<unsigned char>(c & 0xff));
    }
    return bytes;
  }

  void Insert(const char* sql, int first, int second, const std::u16string& name, const std::u16string& folded) {
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr), SQLITE_OK);
    const std::vector<unsigned char> key = BigEndian(folded);
    // The statement for values has no ?1, so a zero is skipped and not bound as an id.
    if (first) sqlite3_bind_int(stmt, 1, first);
    sqlite3_bind_int(stmt, 2, second);
    // Two bytes for each unit, in the machine's own order, unlike the folded name.
    // SQLITE_TRANSIENT makes SQLite take its own copy.
    sqlite3_bind_blob(stmt, 3, name.data(), static_cast<int>(name.size() * 2), SQLITE_TRANSIENT);
    sqlite3_bind_blob(stmt, 4, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
  }

  sqlite3* db_ = nullptr;
};

// Reads the version with SQLite directly, past the registry. A database that never set it answers
// 0, as OldDatabase leaves it; -1 means that the query gave no row.
int SchemaVersion(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
  const int version = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return version;
}

// Stops at the first error of whatever kind, so a failure shows up as a list that is too short;
// the caller checks the count.
std::vector<std::u16string> SubKeys(HKEY key) {
  std::vector<std::u16string> names;
  WCHAR name[64];
  for (DWORD index = 0;; ++index) {
    DWORD length = 64;
    if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return names;
    names.emplace_back(name, length);
  }
}

TEST_F(RegistryNames, ADatabaseOfTheEarlierFoldingIsRefoldedOnceAndLosesNothing) {
  {
    OldDatabase old(root_.path() + "/registry.db");
    old.Key(1, 0, u"HKEY_LOCAL_MACHINE", u"HKEY_LOCAL_MACHINE");
    old.Key(2, 0, u"HKEY_USERS", u"HKEY_USERS");
    old.Key(3, 1, u"Software", u"SOFTWARE");
    // The last letter, U+03AC, stands unfolded in the old folded name. The full table turns it
    // into U+0386, the spelling used to open the key below, so that open can succeed only after
    // refolding.
    old.Key(4, 3, u"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac",
            u"\u0395\u039b\u039b\u0397\u039d\u0399\u039a\u03ac");
    // Two names the earlier table told apart and the full one does not.
    old.Key(5, 3, u"\u0561\u0562", u"\u0561\u0562");
    old.Key(6, 3, u"\u0531\u0532", u"\u0531\u0532");
    // The same for a value name: U+01C6 was left alone and now folds to U+01C4, as the query
    // spells it.
    old.Value(4, u"\u01c6-value", u"\u01c6-VALUE");
  }

  HKEY greek = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\\u0395\u039b\u039b\u0397\u039d\u0399\u039a\u0386", 0,
                          KEY_READ, &greek),
            ERROR_SUCCESS);
  DWORD data = 0, size = sizeof data;
  EXPECT_EQ(RegQueryValueExW(greek, u"\u01c4-VALUE", nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(data, 42u);
  RegCloseKey(greek);

  HKEY software = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_READ, &software), ERROR_SUCCESS);
  const std::vector<std::u16string> names = SubKeys(software);
  // The Greek key and the two Armenian ones, which now fold to the same name and would clash in
  // the unique index if simply refolded.
  EXPECT_EQ(names.size(), 3u) << "both Armenian keys are kept";
  HKEY armenian = nullptr;
  // Small first letter, capital second: this matches neither of the old folded names, so it is
  // found through a rebuilt one.
  EXPECT_EQ(RegOpenKeyExW(software, u"\u0561\u0532", 0, KEY_READ, &armenian), ERROR_SUCCESS);
  RegCloseKey(armenian);
  RegCloseKey(software);

  EXPECT_EQ(SchemaVersion(root_.path() + "/registry.db"), 1);
}

}  // namespace
