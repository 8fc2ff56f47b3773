// The sample printer's key in the user's registry: made on the first write
// with the printer's attributes, purged with the keys of printers that are
// gone, kept apart for each user.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

#include "framework/base/current_user_reg_access.h"
#include "framework/base/printer_data.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "support/sample_printer.h"

namespace {

using Qvpf::CCurrentUserRegAccess;

// Printer keys lie directly below this root, named by the printer id, next to trees such as
// WaterMark and CustomForms that belong to no printer.
constexpr char16_t kRoot[] = u"Software\\QV\\Print Driver Data";
// Holds values named after the printer id, not sub keys, so a reset has to pick out single values
// and leave the rest of the key alone.
constexpr char16_t kDontShowKey[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DontShowMeThisDialogAgain";

// Lowest byte first, the order in which a DWORD lies in memory, so 0x12345678 gives 78 56 34 12.
std::vector<BYTE> DwordBytes(DWORD value) {
  return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
          static_cast<BYTE>(value >> 24)};
}

// A key of the user's registry whose default value records printer attributes.
void MakeRecordedKey(const std::u16string& path, DWORD attributes) {
  const std::vector<BYTE> bytes = DwordBytes(attributes);
  // The empty name addresses the key's default value. A failed ASSERT here ends this helper and
  // not the calling test, which goes on without the key.
  ASSERT_TRUE(CCurrentUserRegAccess(path).SetBinary(u"", bytes.data(), 4));
}

// The path is resolved for the user set at the time of the call, so the same path can exist for
// alice and not for bob.
bool KeyExists(const std::u16string& path) { return CCurrentUserRegAccess(path).KeyExists(); }

class PrinterUserRegistry : public testing::Test {
 protected:
  // The user is set before the id is made and before any test touches the registry. Making the id
  // creates no key for the printer; ReadsMakeNoKey relies on that.
  PrinterUserRegistry() {
    qvtest::SetUserName(u"alice");
    EXPECT_TRUE(Qvpf::GetOrCreatePrinterId(printer(), &id_));
  }

  HANDLE printer() const { return machine_.printer(); }
  std::u16string key() const { return std::u16string(kRoot) + u"\\" + id_; }

  DWORD Attributes() const {
    DWORD needed = 0;
    // The first call passes no buffer and serves to learn the size; the second fills a buffer of
    // that size. The attributes are returned by value, so nothing points into the buffer once it
    // is gone.
    GetPrinterW(printer(), 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(GetPrinterW(printer(), 2, buffer.data(), needed, &needed));
    return reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->Attributes;
  }

  // A second printer of the sample driver with an identity of its own.
  HANDLE AddSecondPrinter(std::u16string& id) {
    // PRINTER_INFO_2W takes pointers to writable strings, hence local strings that live until
    // AddPrinterW returns. The sample driver bears the same name as the sample printer, so
    // printer_name() serves as the driver's name here.
    std::u16string name = u"Second Printer", port = u"FILE:", driver = machine_.printer_name(), processor = u"winprint";
    PRINTER_INFO_2W info{};
    info.pPrinterName = name.data();
    info.pPortName = port.data();
    info.pDriverName = driver.data();
    info.pPrintProcessor = processor.data();
    HANDLE second = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    EXPECT_NE(second, nullptr) << "error " << GetLastError();
    // The id is stored with the second printer, which gives it a key name that differs from the
    // first printer's. The handle passes to the caller.
    EXPECT_TRUE(Qvpf::GetOrCreatePrinterId(second, &id));
    return second;
  }

  qvtest::SamplePrinterMachine machine_;
  std::u16string id_;
};

TEST_F(PrinterUserRegistry, KeyPathIsTheRootAndThePrinterId) {
  std::u16string path;
  ASSERT_TRUE(Qvpf::GetPrinterUserKeyPath(printer(), path));
  EXPECT_EQ(path, key());
  // rfind with start position 0 can match at the beginning alone, so this is a prefix test.
  EXPECT_EQ(id_.rfind(machine_.printer_name() + u":", 0), 0u) << "the id is the driver's name, \":\" and a UUID";
}

// The printer has its id but no key yet. Every getter, and the delete as well, must fail without
// creating the key on the way; the last check would catch one that opens it for writing.
TEST_F(PrinterUserRegistry, ReadsMakeNoKey) {
  std::u16string text;
  DWORD value = 0;
  std::vector<BYTE> bytes;
  std::vector<std::u16string> list;
  EXPECT_FALSE(Qvpf::GetPrinterUserString(printer(), u"Store", u"A", text));
  EXPECT_FALSE(Qvpf::GetPrinterUserDword(printer(), u"Store", u"A", value));
  EXPECT_FALSE(Qvpf::GetPrinterUserBinary(printer(), u"Store", u"A", bytes));
  EXPECT_FALSE(Qvpf::GetPrinterUserMultiString(printer(), u"Store", u"A", list));
  DWORD count = 0;
  EXPECT_EQ(Qvpf::GetPrinterUserBinaryBuffer(printer(), u"Store", u"A", count), nullptr);
  EXPECT_FALSE(Qvpf::DeletePrinterUserValue(printer(), u"Store", u"A"));
  EXPECT_FALSE(KeyExists(key()));
}

TEST_F(PrinterUserRegistry, TypedValuesUnderSubKeys) {
  const std::u16string sub = u"Stores\\Document";
  ASSERT_TRUE(Qvpf::SetPrinterUserString(printer(), sub, u"Text", u"value"));
  ASSERT_TRUE(Qvpf::SetPrinterUserDword(printer(), sub, u"Number", 77));
  ASSERT_TRUE(Qvpf::SetPrinterUserMultiString(printer(), sub, u"List", {u"a", u"b"}));
  ASSERT_TRUE(Qvpf::SetPrinterUserBinary(printer(), sub, u"Bytes", {1, 2, 3}));
  // A null pointer with count 0 is a valid write: it stores a value of size 0, which the reads
  // below tell apart from a missing value.
  ASSERT_TRUE(Qvpf::SetPrinterUserBinaryBuffer(printer(), sub, u"Empty", nullptr, 0));
  EXPECT_TRUE(KeyExists(key() + u"\\Stores\\Document"));

  std::u16string text;
  EXPECT_TRUE(Qvpf::GetPrinterUserString(printer(), sub, u"Text", text));
  EXPECT_EQ(text, u"value");
  DWORD number = 0;
  EXPECT_TRUE(Qvpf::GetPrinterUserDword(printer(), sub, u"Number", number));
  EXPECT_EQ(number, 77u);
  std::vector<std::u16string> list;
  EXPECT_TRUE(Qvpf::GetPrinterUserMultiString(printer(), sub, u"List", list));
  EXPECT_EQ(list, (std::vector<std::u16string>{u"a", u"b"}));

  // The bytes go in front of what the list holds.
  std::vector<BYTE> bytes = {9};
  EXPECT_TRUE(Qvpf::GetPrinterUserBinary(printer(), sub, u"Bytes", bytes));
  EXPECT_EQ(bytes, (std::vector<BYTE>{1, 2, 3, 9}));
  DWORD count = 0;
  const auto buffer = Qvpf::GetPrinterUserBinaryBuffer(printer(), sub, u"Bytes", count);
  ASSERT_NE(buffer, nullptr);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(buffer[2], 3);

  // A value of size 0: no bytes for the list, an empty buffer for the caller.
  bytes.clear();
  EXPECT_FALSE(Qvpf::GetPrinterUserBinary(printer(), sub, u"Empty", bytes));
  // Preset to 5 so that the 0 below is seen to be written by the call and not left over.
  count = 5;
  EXPECT_NE(Qvpf::GetPrinterUserBinaryBuffer(printer(), sub, u"Empty", count), nullptr);
  EXPECT_EQ(count, 0u);
  // Not binary.
  EXPECT_FALSE(Qvpf::GetPrinterUserBinary(printer(), sub, u"Number", bytes));

  EXPECT_TRUE(Qvpf::DeletePrinterUserValue(printer(), sub, u"Text"));
  EXPECT_FALSE(Qvpf::GetPrinterUserString(printer(), sub, u"Text", text));
}

TEST_F(PrinterUserRegistry, FirstWriteRecordsAttributesAndPurgesOnlyStaleLocalKeys) {
  std::u16string secondId;
  // The second printer has to stay installed until the purge has run, or its key would count as
  // stale. The call also fills secondId, which the table below uses.
  qvtest::ScopedPrinter second(AddSecondPrinter(secondId));
  const std::u16string root = kRoot;
  const std::u16string otherRoot = u"Software\\Other Maker\\Print Driver Data";
  // The key of a printer that is gone, recorded as local: purged.
  MakeRecordedKey(root + u"\\QV Color MFP 5500:stale", PRINTER_ATTRIBUTE_LOCAL);
  // Gives the stale key a sub key, so the purge must remove a whole tree and not just an empty
  // key.
  ASSERT_TRUE(CCurrentUserRegAccess(root + u"\\QV Color MFP 5500:gone\\Sub").SetDword(u"V", 1));
  // A further bit beside the local one must not save the key: the purge tests for the bit and does
  // not compare the whole value.
  MakeRecordedKey(root + u"\\QV Color MFP 5500:gone", PRINTER_ATTRIBUTE_LOCAL | 0x8);
  struct Kept {
    std::u16string path;
    DWORD attributes;  // 0: no default value
  } kept[] = {
      {root + u"\\" + secondId, PRINTER_ATTRIBUTE_LOCAL},       // an installed printer
      {root + u"\\QV Color MFP 5500:server", 0x8},              // added from a print server
      {root + u"\\WaterMark", 0},                               // not a printer key
      {root + u"\\CustomForms", 0},                             // not a printer key
      {otherRoot + u"\\Other:stale", PRINTER_ATTRIBUTE_LOCAL},  // another driver's root
  };
  // Entries with attributes 0 get an ordinary named value, so the key exists but has no default
  // value that could mark it as a printer's.
  for (const Kept& k : kept) {
    if (k.attributes)
      MakeRecordedKey(k.path, k.attributes);
    else
      ASSERT_TRUE(CCurrentUserRegAccess(k.path).SetString(u"Entry", u"x"));
  }

  // The first write for this printer: it makes the key, records the attributes in the default
  // value and purges the stale keys. All the checks below look at the effects of this one call.
  ASSERT_TRUE(Qvpf::SetPrinterUserString(printer(), u"Store", u"Text", u"first"));

  DWORD recorded = 0;
  CCurrentUserRegAccess printerKey(key());
  DWORD size = 0;
  // A null buffer asks for the size alone. The record is four bytes that can be read as binary
  // and, below, as a DWORD.
  ASSERT_TRUE(printerKey.GetBinary(u"", nullptr, size));
  EXPECT_EQ(size, 4u);
  ASSERT_TRUE(printerKey.GetDword(u"", recorded));
  EXPECT_EQ(recorded, Attributes());
  // Without the local bit in its own record, this printer's key would outlive the printer, since a
  // purge passes over such keys.
  EXPECT_TRUE(recorded & PRINTER_ATTRIBUTE_LOCAL);

  EXPECT_FALSE(KeyExists(root + u"\\QV Color MFP 5500:stale"));
  EXPECT_FALSE(KeyExists(root + u"\\QV Color MFP 5500:gone"));
  for (const Kept& k : kept) EXPECT_TRUE(KeyExists(k.path)) << testing::PrintToString(k.attributes);

  // The purge runs only when the key is made.
  MakeRecordedKey(root + u"\\QV Color MFP 5500:later", PRINTER_ATTRIBUTE_LOCAL);
  // A second write finds the key in place. The "later" key is as stale as those purged above and
  // still survives.
  ASSERT_TRUE(Qvpf::SetPrinterUserDword(printer(), u"Store", u"Number", 1));
  EXPECT_TRUE(KeyExists(root + u"\\QV Color MFP 5500:later"));
}

TEST_F(PrinterUserRegistry, DeleteLocalPrinterUserKeysReportsKeysOfPrintServers) {
  const std::u16string root = kRoot;
  MakeRecordedKey(root + u"\\local", PRINTER_ATTRIBUTE_LOCAL);
  // Attributes 0 are recorded here, unlike in the table of the purge test: the default value
  // exists but lacks the local bit, which marks the key as one to keep.
  MakeRecordedKey(root + u"\\server", 0);
  // A name without a key is no failure; the result turns false when a key has to be kept, as for
  // "server" below.
  EXPECT_TRUE(Qvpf::DeleteLocalPrinterUserKeys(printer(), {u"local", u"absent"}));
  EXPECT_FALSE(KeyExists(root + u"\\local"));
  EXPECT_FALSE(Qvpf::DeleteLocalPrinterUserKeys(printer(), {u"server"}));
  EXPECT_TRUE(KeyExists(root + u"\\server"));
  // An empty name never stands for the root, even one that looks recorded.
  MakeRecordedKey(root, PRINTER_ATTRIBUTE_LOCAL);
  EXPECT_TRUE(Qvpf::DeleteLocalPrinterUserKeys(printer(), {u""}));
  EXPECT_TRUE(KeyExists(root + u"\\server"));

  // The list starts with an entry to show that the enumeration replaces what it holds. "server"
  // alone is left: "local" was deleted, and the fixture's printer has no key because nothing was
  // written for it.
  std::vector<std::u16string> names = {u"stale"};
  Qvpf::EnumPrinterUserKeys(printer(), names);
  EXPECT_EQ(names, std::vector<std::u16string>{u"server"});
}

TEST_F(PrinterUserRegistry, EachUserHasHisOwnPrinterKey) {
  ASSERT_TRUE(Qvpf::SetPrinterUserString(printer(), u"Store", u"Owner", u"alice"));
  // Printer and id stay the same, so key() yields the same path; what changes is the user's
  // registry behind it.
  qvtest::SetUserName(u"bob");
  std::u16string text;
  EXPECT_FALSE(KeyExists(key()));
  EXPECT_FALSE(Qvpf::GetPrinterUserString(printer(), u"Store", u"Owner", text));
  ASSERT_TRUE(Qvpf::SetPrinterUserString(printer(), u"Store", u"Owner", u"bob"));
  EXPECT_TRUE(KeyExists(key()));
  qvtest::SetUserName(u"alice");
  EXPECT_TRUE(Qvpf::GetPrinterUserString(printer(), u"Store", u"Owner", text));
  EXPECT_EQ(text, u"alice");
}

TEST_F(PrinterUserRegistry, ResetDontShowAgain) {
  struct Case {
    const char* what;
    DWORD recorded;
    bool deleted;
  } cases[] = {
      {"local printer", PRINTER_ATTRIBUTE_LOCAL, true},
      {"printer from a print server", 0x8, false},
  };
  CCurrentUserRegAccess answers(kDontShowKey);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set up anew in each round, because the round for the local printer deletes the key and its
    // answers.
    MakeRecordedKey(key(), c.recorded);
    ASSERT_TRUE(CCurrentUserRegAccess(key() + u"\\Store").SetString(u"Text", u"x"));
    ASSERT_TRUE(answers.SetString(id_, u"yes"));
    ASSERT_TRUE(answers.SetString(id_ + u"IsInitialized", u"1"));
    ASSERT_TRUE(answers.SetString(u"Other Printer", u"yes"));

    // Succeeds for the print server's printer too, although nothing is deleted there: keeping the
    // key and its answers is a regular outcome.
    EXPECT_TRUE(Qvpf::ResetDontShowAgainForPrinter(printer()));
    std::u16string text;
    EXPECT_EQ(KeyExists(key()), !c.deleted);
    EXPECT_EQ(answers.GetString(id_, text), !c.deleted);
    EXPECT_EQ(answers.GetString(id_ + u"IsInitialized", text), !c.deleted);
    EXPECT_TRUE(answers.GetString(u"Other Printer", text));
  }

  // An answer of another type is not the driver's and stays.
  ASSERT_TRUE(CCurrentUserRegAccess(key()).DeleteKey(u"Store"));
  ASSERT_TRUE(CCurrentUserRegAccess(kRoot).DeleteKey(id_));
  // Replaces the string answer that the last round left under the same name with a DWORD.
  ASSERT_TRUE(answers.SetDword(id_, 1));
  EXPECT_TRUE(Qvpf::ResetDontShowAgainForPrinter(printer()));
  DWORD value = 0;
  EXPECT_TRUE(answers.GetDword(id_, value));

  // Without an identity there is nothing to reset, and none is made.
  ASSERT_TRUE(Qvpf::DeletePrinterDataValue(printer(), u"", u"PRNID"));
  // With PRNID gone there is no name to look up. The read below proves that the reset looked for
  // an id without making one.
  EXPECT_FALSE(Qvpf::ResetDontShowAgainForPrinter(printer()));
  std::u16string id;
  EXPECT_FALSE(Qvpf::GetPrinterDataString(printer(), u"", u"PRNID", id));
}

TEST_F(PrinterUserRegistry, WatermarksAndCustomFormsGoWithTheirWholeTree) {
  const std::u16string root = kRoot;
  struct Case {
    const char16_t* key;
    bool (*remove)(HANDLE);
  } cases[] = {{u"WaterMark", Qvpf::DeleteUserWatermarks}, {u"CustomForms", Qvpf::DeleteUserCustomForms}};
  for (const Case& c : cases) {
    EXPECT_FALSE(c.remove(printer())) << "nothing to delete";
    ASSERT_TRUE(CCurrentUserRegAccess(root + u"\\" + c.key + u"\\One\\Deeper").SetString(u"Name", u"x"));
    ASSERT_TRUE(CCurrentUserRegAccess(root + u"\\" + c.key).SetString(u"Count", u"1"));
    // A plain DeleteKey fails while sub keys exist, which shows that the remove function has to
    // walk the tree down to "Deeper" itself.
    EXPECT_FALSE(CCurrentUserRegAccess(root).DeleteKey(c.key));
    EXPECT_TRUE(c.remove(printer()));
    EXPECT_FALSE(KeyExists(root + u"\\" + c.key));
    // The root holds the printers' keys as well, so it must outlast the removal of either tree.
    EXPECT_TRUE(KeyExists(root));
  }
}

}  // namespace
