/*
 * Exercises the helpers that keep typed values in a printer's data, with the spooler's own calls
 * as the second witness. What a helper writes is read back raw to check type and byte count; odd
 * values that no helper would write are put in raw and then read through the helper. Values lie
 * directly under one root key or in a subkey of it. The last tests cover the printer identity,
 * which is stored as one such value, created on first demand and replaced if it is unusable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/base/driver_info.h"
#include "framework/base/printer_data.h"
#include "support/sample_printer.h"

namespace {

using namespace Qvpf;
using DataBytes = std::vector<BYTE>;
using TextList = std::vector<std::u16string>;

// The raw calls need the full key path, while the helpers take only the part below this root: an
// empty subkey means the root itself.
constexpr char16_t kRootKey[] = u"PrinterDriverData";
constexpr char16_t kSlwKey[] = u"PrinterDriverData\\SLWInfo";

// Trace and failure messages are narrow text, so anything outside ASCII is shown as a question
// mark.
std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// The 36-character form of UuidToStringW: lower-case groups 8-4-4-4-12.
bool IsUuidText(const std::u16string& text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // The four dash positions accept nothing but a dash, and every other position only a digit or
    // a to f; an upper-case letter fails.
    if (dash ? c != u'-' : !((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
  }
  return true;
}

// Printer data of the sample printer, read and written around the helpers
// with the spooler's own calls.
class PrinterDataTest : public ::testing::Test {
 protected:
  HANDLE printer() const { return machine_.printer(); }

  // The assertion needs a void function, and when it fails it leaves only this helper, so the
  // calling test carries on. The cast drops const merely because the spooler's parameter is not
  // const.
  void PutRaw(const std::u16string& key, const std::u16string& value, DWORD type, const void* data, DWORD size) const {
    ASSERT_EQ(SetPrinterDataExW(printer(), key.c_str(), value.c_str(), type,
                                static_cast<LPBYTE>(const_cast<void*>(data)), size),
              static_cast<DWORD>(ERROR_SUCCESS));
  }

  // Stores exactly the units given and adds no NUL, so a test can leave out terminators or put
  // them in odd places.
  void PutRawText(const std::u16string& key, const std::u16string& value, DWORD type,
                  const std::u16string& units) const {
    PutRaw(key, value, type, units.data(), static_cast<DWORD>(units.size() * sizeof(char16_t)));
  }

  // The status tells a missing value from an empty one, since both leave the bytes empty.
  struct Raw {
    DWORD status = ERROR_SUCCESS;
    DWORD type = REG_NONE;
    DataBytes bytes;
  };

  // Reads in two steps: the first call passes no buffer and learns the size, the second fetches
  // the bytes. ERROR_MORE_DATA is the normal answer to the first; ERROR_SUCCESS comes for a value
  // of zero bytes. Any other status, such as that of a missing value, is returned at once.
  Raw GetRaw(const std::u16string& key, const std::u16string& value) const {
    Raw raw;
    DWORD needed = 0;
    raw.status = GetPrinterDataExW(printer(), key.c_str(), value.c_str(), &raw.type, nullptr, 0, &needed);
    if (raw.status != ERROR_MORE_DATA && raw.status != ERROR_SUCCESS) return raw;
    raw.bytes.resize(needed);
    raw.status = GetPrinterDataExW(printer(), key.c_str(), value.c_str(), &raw.type, raw.bytes.data(), needed, &needed);
    return raw;
  }

  bool Exists(const std::u16string& key, const std::u16string& value) const {
    const DWORD status = GetRaw(key, value).status;
    return status == ERROR_SUCCESS;
  }

  // GoogleTest builds a new fixture object for each test, so each one gets a machine of its own.
  // It also supplies the printer handle the tests use.
  qvtest::SamplePrinterMachine machine_;
};

// Four characters and the NUL are five UTF-16 units, hence 10 bytes.
TEST_F(PrinterDataTest, StringRoundTripsWithItsNul) {
  ASSERT_TRUE(SetPrinterDataString(printer(), {}, u"Name", u"Caf\u00e9"));
  const Raw raw = GetRaw(kRootKey, u"Name");
  EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(raw.bytes.size(), 10u);
  std::u16string text;
  ASSERT_TRUE(GetPrinterDataString(printer(), {}, u"Name", text));
  EXPECT_EQ(text, u"Caf\u00e9");
}

// The text holds something else before the read, so the empty result proves that success
// overwrites it.
TEST_F(PrinterDataTest, EmptyStringIsStoredAsItsNul) {
  ASSERT_TRUE(SetPrinterDataString(printer(), {}, u"Empty", u""));
  EXPECT_EQ(GetRaw(kRootKey, u"Empty").bytes.size(), 2u);
  std::u16string text = u"before";
  ASSERT_TRUE(GetPrinterDataString(printer(), {}, u"Empty", text));
  EXPECT_EQ(text, u"");
}

// The size is given apart from the units so that a value can be cut short, even in the middle of a
// unit.
struct StoredText {
  const char* name;
  std::u16string units;
  DWORD size;  // bytes of units stored
  std::u16string read;
};

// The reader must not rely on a terminator in the stored data. In the odd case U+4263 lies in
// memory as 63 42; only the 63 is stored, and with a high byte of zero it reads as "c".
TEST_F(PrinterDataTest, StringIsReadUpToItsFirstNulWithinItsSize) {
  const StoredText cases[] = {
      {"without NUL", u"abc", 6, u"abc"},
      {"inner NUL", std::u16string(u"ab\0cd", 5), 10, u"ab"},
      {"cut inside the value", u"abcdef", 4, u"ab"},
      // Of a unit cut in half only its low byte was stored.
      {"odd size", u"ab\u4263", 5, u"abc"},
  };
  for (const StoredText& c : cases) {
    SCOPED_TRACE(c.name);
    PutRaw(kRootKey, u"Raw", REG_SZ, c.units.data(), c.size);
    std::u16string text;
    ASSERT_TRUE(GetPrinterDataString(printer(), {}, u"Raw", text));
    EXPECT_EQ(text, c.read);
  }
}

// The value takes 10002 bytes with its NUL, so a reader with a fixed small buffer would fail or
// cut it.
TEST_F(PrinterDataTest, LongStringIsReadWhole) {
  const std::u16string longText(5000, u'x');
  ASSERT_TRUE(SetPrinterDataString(printer(), {}, u"Long", longText));
  std::u16string text;
  ASSERT_TRUE(GetPrinterDataString(printer(), {}, u"Long", text));
  EXPECT_EQ(text, longText);
}

// Each typed reader refuses a value of another type or a missing one, and
// leaves its out argument as the rules say.
TEST_F(PrinterDataTest, ReadersRequireTheirType) {
  // One value of each type is stored; each loop below then offers a reader the types it does not
  // accept, and a missing name. The number reader is absent because it goes by size, not type.
  ASSERT_TRUE(SetPrinterDataDword(printer(), {}, u"Dword", 7));
  ASSERT_TRUE(SetPrinterDataString(printer(), {}, u"Text", u"text"));
  ASSERT_TRUE(SetPrinterDataBinary(printer(), {}, u"Binary", DataBytes{1, 2}));
  ASSERT_TRUE(SetPrinterDataMultiSz(printer(), {}, u"List", TextList{u"a"}));

  // The string reader leaves the caller's text alone on failure.
  for (const char16_t* value : {u"Dword", u"Binary", u"List", u"Missing"}) {
    SCOPED_TRACE(Narrow(value));
    std::u16string text = u"unchanged";
    EXPECT_FALSE(GetPrinterDataString(printer(), {}, value, text));
    EXPECT_EQ(text, u"unchanged");
  }
  // The list reader empties the caller's list on failure, so old entries cannot pass for a result.
  for (const char16_t* value : {u"Dword", u"Text", u"Binary", u"Missing"}) {
    SCOPED_TRACE(Narrow(value));
    TextList list{u"old"};
    EXPECT_FALSE(GetPrinterDataMultiSz(printer(), {}, value, list));
    EXPECT_TRUE(list.empty());
  }
  // The two binary readers differ on failure: the one filling a vector clears it, the one filling
  // a caller's buffer touches neither buffer nor capacity.
  for (const char16_t* value : {u"Dword", u"Text", u"List", u"Missing"}) {
    SCOPED_TRACE(Narrow(value));
    DataBytes bytes{9};
    EXPECT_FALSE(GetPrinterDataBinary(printer(), {}, value, bytes));
    EXPECT_TRUE(bytes.empty());
    BYTE buffer[16] = {0xaa};
    DWORD capacity = sizeof(buffer);
    EXPECT_FALSE(GetPrinterDataBytes(printer(), {}, value, buffer, capacity));
    EXPECT_EQ(capacity, sizeof(buffer));
    EXPECT_EQ(buffer[0], 0xaa);
  }
}

// Each string takes its length and a NUL, 2 + 3 + 2 units, and one more NUL closes the list: 8
// units or 16 bytes.
TEST_F(PrinterDataTest, MultiSzRoundTrips) {
  ASSERT_TRUE(SetPrinterDataMultiSz(printer(), {}, u"List", TextList{u"a", u"bc", u"\u00e9"}));
  const Raw raw = GetRaw(kRootKey, u"List");
  EXPECT_EQ(raw.type, static_cast<DWORD>(REG_MULTI_SZ));
  EXPECT_EQ(raw.bytes.size(), (2u + 3u + 2u + 1u) * 2u);
  TextList read{u"old"};
  ASSERT_TRUE(GetPrinterDataMultiSz(printer(), {}, u"List", read));
  EXPECT_EQ(read, (TextList{u"a", u"bc", u"\u00e9"}));
}

// Reading an empty list succeeds and clears the output, unlike an empty binary value, which counts
// as a failed read.
TEST_F(PrinterDataTest, EmptyMultiSzIsStoredAsOneNul) {
  ASSERT_TRUE(SetPrinterDataMultiSz(printer(), {}, u"List", TextList{}));
  const Raw raw = GetRaw(kRootKey, u"List");
  EXPECT_EQ(raw.type, static_cast<DWORD>(REG_MULTI_SZ));
  EXPECT_EQ(raw.bytes, (DataBytes{0, 0}));
  TextList read{u"old"};
  ASSERT_TRUE(GetPrinterDataMultiSz(printer(), {}, u"List", read));
  EXPECT_TRUE(read.empty());
}

// A raw list value and the strings the reader should make of it; the units include every NUL that
// is stored.
struct StoredList {
  const char* name;
  std::u16string units;
  TextList read;
};

TEST_F(PrinterDataTest, MultiSzEndsAtTheFirstEmptyStringOrItsSize) {
  using namespace std::string_literals;
  // The s suffix keeps the inner NULs, because the literal's full length is used. Built from a
  // plain pointer, the strings would end at their first NUL and the cases would lose their point.
  const StoredList cases[] = {
      {"stops at an empty string", u"a\0\0b\0\0"s, {u"a"}},
      {"no final NUL", u"a\0b\0"s, {u"a", u"b"}},
      {"no NUL at all", u"ab"s, {u"ab"}},
      {"leading empty string", u"\0a\0\0"s, {}},
  };
  for (const StoredList& c : cases) {
    SCOPED_TRACE(c.name);
    PutRawText(kRootKey, u"RawList", REG_MULTI_SZ, c.units);
    TextList read{u"old"};
    ASSERT_TRUE(GetPrinterDataMultiSz(printer(), {}, u"RawList", read));
    EXPECT_EQ(read, c.read);
  }
}

TEST_F(PrinterDataTest, DwordRoundTripsAndReadsAnyShortValue) {
  ASSERT_TRUE(SetPrinterDataDword(printer(), {}, u"Dword", 0xdeadbeef));
  const Raw raw = GetRaw(kRootKey, u"Dword");
  EXPECT_EQ(raw.type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(raw.bytes.size(), 4u);
  DWORD number = 0;
  ASSERT_TRUE(GetPrinterDataDword(printer(), {}, u"Dword", number));
  EXPECT_EQ(number, 0xdeadbeefu);

  // No type check: four binary bytes read as a number.
  ASSERT_TRUE(SetPrinterDataBinary(printer(), {}, u"Four", DataBytes{1, 0, 0, 0}));
  // The bytes 1, 0, 0, 0 are the number 1 in little-endian order.
  ASSERT_TRUE(GetPrinterDataDword(printer(), {}, u"Four", number));
  EXPECT_EQ(number, 1u);
}

// Only the size can refuse a value here: eight bytes are too many, and so are the six of "ab" with
// its NUL. The number keeps its 42 after each failure.
TEST_F(PrinterDataTest, DwordReadFailsForLongerOrMissingValues) {
  ASSERT_TRUE(SetPrinterDataBinary(printer(), {}, u"Eight", DataBytes(8, 1)));
  ASSERT_TRUE(SetPrinterDataString(printer(), {}, u"Text", u"ab"));
  for (const char16_t* value : {u"Eight", u"Text", u"Missing"}) {
    SCOPED_TRACE(Narrow(value));
    DWORD number = 42;
    EXPECT_FALSE(GetPrinterDataDword(printer(), {}, value, number));
    EXPECT_EQ(number, 42u);
  }
}

// The output starts with eight bytes and the value has five, so the reader must shrink the vector
// and not just overwrite its start.
TEST_F(PrinterDataTest, BinaryRoundTrips) {
  const DataBytes bytes{0, 1, 2, 0xff, 0};
  ASSERT_TRUE(SetPrinterDataBinary(printer(), {}, u"Binary", bytes));
  const Raw raw = GetRaw(kRootKey, u"Binary");
  EXPECT_EQ(raw.type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(raw.bytes, bytes);
  DataBytes read{7, 7, 7, 7, 7, 7, 7, 7};
  ASSERT_TRUE(GetPrinterDataBinary(printer(), {}, u"Binary", read));
  EXPECT_EQ(read, bytes);
}

// The raw read shows that the value exists with type REG_BINARY and zero bytes. The reader still
// answers false and clears its output, so a caller cannot tell this from a missing value.
TEST_F(PrinterDataTest, EmptyBinaryIsStoredButNotRead) {
  ASSERT_TRUE(SetPrinterDataBinary(printer(), {}, u"Empty", DataBytes{}));
  const Raw raw = GetRaw(kRootKey, u"Empty");
  EXPECT_EQ(raw.status, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(raw.type, static_cast<DWORD>(REG_BINARY));
  EXPECT_TRUE(raw.bytes.empty());
  DataBytes read{1};
  EXPECT_FALSE(GetPrinterDataBinary(printer(), {}, u"Empty", read));
  EXPECT_TRUE(read.empty());
}

// The capacity goes in as the room available and, when that is too small, comes back as the size
// needed, with nothing copied. A caller can therefore ask once, allocate and ask again.
TEST_F(PrinterDataTest, BytesReportTheSizeWhenTheCapacityIsTooSmall) {
  const DataBytes ten{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ASSERT_TRUE(SetPrinterDataBytes(printer(), {}, u"Ten", ten.data(), 10));

  BYTE buffer[16] = {};
  DWORD capacity = 4;
  EXPECT_FALSE(GetPrinterDataBytes(printer(), {}, u"Ten", buffer, capacity));
  EXPECT_EQ(capacity, 10u);
  EXPECT_EQ(buffer[0], 0);

  // A null buffer of capacity 0 asks for the size alone.
  capacity = 0;
  EXPECT_FALSE(GetPrinterDataBytes(printer(), {}, u"Ten", nullptr, capacity));
  EXPECT_EQ(capacity, 10u);

  // On success the capacity stays as passed, so with 16 bytes of room the caller does not learn
  // that only 10 were filled. The 0xee pattern shows that the byte after the value is not written.
  for (DWORD room : {DWORD{10}, DWORD{16}}) {
    SCOPED_TRACE(room);
    std::fill(std::begin(buffer), std::end(buffer), BYTE{0xee});
    capacity = room;
    ASSERT_TRUE(GetPrinterDataBytes(printer(), {}, u"Ten", buffer, capacity));
    EXPECT_EQ(capacity, room);
    EXPECT_EQ(DataBytes(buffer, buffer + 10), ten);
    EXPECT_EQ(buffer[10], 0xee);
  }
}

// Here the room would do but there is no buffer. The call fails and keeps the capacity at 8, so
// this failure does not report the needed size of 2.
TEST_F(PrinterDataTest, BytesWithoutABufferFail) {
  ASSERT_TRUE(SetPrinterDataBinary(printer(), {}, u"Two", DataBytes{1, 2}));
  DWORD capacity = 8;
  EXPECT_FALSE(GetPrinterDataBytes(printer(), {}, u"Two", nullptr, capacity));
  EXPECT_EQ(capacity, 8u);
}

// An input pair the byte writers must turn down: no data, or a count of zero.
struct RefusedWrite {
  const char* name;
  const void* data;
  DWORD count;
};

// Both writers must refuse before anything reaches the spooler, so the value must not exist
// afterwards, not even as an empty one.
TEST_F(PrinterDataTest, ByteWritersRefuseEmptyInputWithoutACall) {
  const BYTE byte = 1;
  const RefusedWrite cases[] = {
      {"null data", nullptr, 1},
      {"count 0", &byte, 0},
  };
  for (const RefusedWrite& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(SetPrinterDataBytes(printer(), {}, u"Refused", c.data, c.count));
    EXPECT_FALSE(WritePrinterDataBlob(printer(), u"Refused", c.data, c.count));
    EXPECT_FALSE(Exists(kRootKey, u"Refused"));
  }
  // With valid data, an empty value name is refused by one writer and a null name by the other.
  EXPECT_FALSE(SetPrinterDataBytes(printer(), {}, u"", &byte, 1));
  EXPECT_FALSE(Exists(kRootKey, u""));
  EXPECT_FALSE(WritePrinterDataBlob(printer(), nullptr, &byte, 1));
}

// The blob functions take no subkey, so the raw read looks for the value in the root key and
// expects REG_BINARY.
TEST_F(PrinterDataTest, BlobRoundTripsDirectlyUnderPrinterDriverData) {
  const BYTE blob[] = {9, 8, 7, 6, 5};
  ASSERT_TRUE(WritePrinterDataBlob(printer(), u"Blob", blob, sizeof(blob)));
  const Raw raw = GetRaw(kRootKey, u"Blob");
  EXPECT_EQ(raw.type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(raw.bytes, DataBytes(std::begin(blob), std::end(blob)));

  DWORD size = 0;
  const auto read = ReadPrinterDataBlob(printer(), u"Blob", size);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(size, sizeof(blob));
  EXPECT_EQ(DataBytes(read.get(), read.get() + size), DataBytes(std::begin(blob), std::end(blob)));
}

// Values around the room of the first read, and far past it, come back whole.
TEST_F(PrinterDataTest, ValuesOfEverySizeAreReadWhole) {
  // 2048 is tested with both its neighbours to catch errors of one byte at that limit, and 70000
  // no longer fits a 16-bit size.
  for (const std::size_t count : {1u, 2047u, 2048u, 2049u, 70000u}) {
    SCOPED_TRACE(count);
    DataBytes bytes(count);
    // Neighbouring bytes always differ in this pattern, so a piece that is lost, repeated or
    // shifted by a byte when a long value is read shows in the comparison.
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<BYTE>(i * 7 + 1);
    ASSERT_TRUE(SetPrinterDataBinary(printer(), {}, u"Sized", bytes));
    DataBytes read;
    ASSERT_TRUE(GetPrinterDataBinary(printer(), {}, u"Sized", read));
    EXPECT_EQ(read, bytes);
    DWORD size = 0;
    const auto blob = ReadPrinterDataBlob(printer(), u"Sized", size);
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(DataBytes(blob.get(), blob.get() + size), bytes);
  }
}

// The blob reader hands out the stored bytes as they are: two UTF-16 units, low byte first, and
// the terminating NUL, six bytes in all.
TEST_F(PrinterDataTest, BlobReadTakesAnyType) {
  ASSERT_TRUE(SetPrinterDataString(printer(), {}, u"Text", u"ab"));
  DWORD size = 0;
  const auto read = ReadPrinterDataBlob(printer(), u"Text", size);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(DataBytes(read.get(), read.get() + size), (DataBytes{'a', 0, 'b', 0, 0, 0}));
}

// Three kinds of failure give the same null answer: no such value, a value of zero bytes, and one
// that lies in a subkey, where the blob reader does not look. The size is written only on success,
// so it stays 77.
TEST_F(PrinterDataTest, BlobReadFailsLeavingTheSize) {
  ASSERT_TRUE(SetPrinterDataBinary(printer(), {}, u"Empty", DataBytes{}));
  ASSERT_TRUE(SetPrinterDataBinary(printer(), u"SLWInfo", u"Nested", DataBytes{1}));
  for (const char16_t* value : {u"Missing", u"Empty", u"Nested"}) {
    SCOPED_TRACE(Narrow(value));
    DWORD size = 77;
    EXPECT_EQ(ReadPrinterDataBlob(printer(), value, size), nullptr);
    EXPECT_EQ(size, 77u);
  }
  DWORD size = 77;
  EXPECT_EQ(ReadPrinterDataBlob(printer(), nullptr, size), nullptr);
  EXPECT_EQ(size, 77u);
}

// The same name is stored in both keys with texts of different length. The raw sizes, 14 bytes for
// "nested" and 10 for "root", show that neither write replaced the other.
TEST_F(PrinterDataTest, SubkeyNamesAKeyUnderPrinterDriverData) {
  ASSERT_TRUE(SetPrinterDataString(printer(), u"SLWInfo", u"Where", u"nested"));
  ASSERT_TRUE(SetPrinterDataString(printer(), {}, u"Where", u"root"));
  EXPECT_EQ(GetRaw(kSlwKey, u"Where").bytes.size(), 14u);
  EXPECT_EQ(GetRaw(kRootKey, u"Where").bytes.size(), 10u);

  std::u16string text;
  ASSERT_TRUE(GetPrinterDataString(printer(), u"SLWInfo", u"Where", text));
  EXPECT_EQ(text, u"nested");
  ASSERT_TRUE(GetPrinterDataString(printer(), {}, u"Where", text));
  EXPECT_EQ(text, u"root");

  ASSERT_TRUE(SetPrinterDataDword(printer(), u"SLWInfo", u"Number", 5));
  ASSERT_TRUE(SetPrinterDataMultiSz(printer(), u"SLWInfo", u"List", TextList{u"x"}));
  // The count of 2 leaves out the NUL that the literal carries.
  ASSERT_TRUE(SetPrinterDataBytes(printer(), u"SLWInfo", u"Bytes", "\x01\x02", 2));
  DWORD number = 0;
  EXPECT_TRUE(GetPrinterDataDword(printer(), u"SLWInfo", u"Number", number));
  EXPECT_EQ(number, 5u);
  TextList list;
  EXPECT_TRUE(GetPrinterDataMultiSz(printer(), u"SLWInfo", u"List", list));
  EXPECT_EQ(list, TextList{u"x"});
  DataBytes bytes;
  EXPECT_TRUE(GetPrinterDataBinary(printer(), u"SLWInfo", u"Bytes", bytes));
  EXPECT_EQ(bytes, (DataBytes{1, 2}));
  // Each value must be in the subkey and absent from the root. Checking only through the helpers
  // would miss a writer and a reader that both ignored the subkey.
  for (const char16_t* value : {u"Number", u"List", u"Bytes"}) {
    SCOPED_TRACE(Narrow(value));
    EXPECT_TRUE(Exists(kSlwKey, value));
    EXPECT_FALSE(Exists(kRootKey, value));
  }
}

// The value of the same name in the other key must survive the first deletion. Deleting a value
// that is already gone is an error, not a silent success, and so is an empty name.
TEST_F(PrinterDataTest, DeleteRemovesTheValueOfItsKeyOnly) {
  ASSERT_TRUE(SetPrinterDataDword(printer(), {}, u"Gone", 1));
  ASSERT_TRUE(SetPrinterDataDword(printer(), u"SLWInfo", u"Gone", 2));
  ASSERT_TRUE(DeletePrinterDataValue(printer(), u"SLWInfo", u"Gone"));
  EXPECT_FALSE(Exists(kSlwKey, u"Gone"));
  EXPECT_TRUE(Exists(kRootKey, u"Gone"));
  ASSERT_TRUE(DeletePrinterDataValue(printer(), {}, u"Gone"));
  EXPECT_FALSE(Exists(kRootKey, u"Gone"));
  EXPECT_FALSE(DeletePrinterDataValue(printer(), {}, u"Gone"));
  EXPECT_FALSE(DeletePrinterDataValue(printer(), {}, u""));
}

TEST_F(PrinterDataTest, PrinterIdIsCreatedOnceAsDriverNameAndUuid) {
  // Had an identity been there already, the call below would return it and the creation would go
  // untested.
  ASSERT_FALSE(Exists(kRootKey, u"PRNID"));
  std::u16string first;
  ASSERT_TRUE(GetOrCreatePrinterId(printer(), &first));

  const std::u16string driver = GetPrinterDriverName(printer());
  ASSERT_FALSE(driver.empty());
  // The identity is the driver name, a colon and a UUID in text form. The prefix is cut off by the
  // driver name's length, so a colon inside that name would do no harm.
  ASSERT_EQ(first.substr(0, driver.size() + 1), driver + u":");
  EXPECT_TRUE(IsUuidText(first.substr(driver.size() + 1))) << Narrow(first);

  const Raw raw = GetRaw(kRootKey, u"PRNID");
  EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(raw.bytes.size(), (first.size() + 1) * 2);

  // The second call must find the stored value, since a newly made UUID would differ. The output
  // pointer may be left out when the caller only wants the identity to exist.
  std::u16string second;
  ASSERT_TRUE(GetOrCreatePrinterId(printer(), &second));
  EXPECT_EQ(second, first);
  EXPECT_TRUE(GetOrCreatePrinterId(printer()));
  std::u16string third;
  ASSERT_TRUE(GetPrinterDataString(printer(), {}, u"PRNID", third));
  EXPECT_EQ(third, first);
}

// A stored identity need not have the form of driver name and UUID; any usable text is kept and
// returned unchanged.
TEST_F(PrinterDataTest, StoredPrinterIdIsAnsweredAsItIs) {
  ASSERT_TRUE(StorePrinterId(printer(), u"set by hand"));
  std::u16string id;
  ASSERT_TRUE(GetOrCreatePrinterId(printer(), &id));
  EXPECT_EQ(id, u"set by hand");
}

// The identity names a key of the user's registry: a stored one that would
// climb out of it or split into several keys is replaced by a new one, which
// is kept from then on.
TEST_F(PrinterDataTest, AStoredIdThatIsNoKeyNameIsReplaced) {
  // A backslash separates keys in a registry path, so the first text would name a path instead of
  // a single key. StorePrinterId accepts both texts without checking them; the check is made when
  // the identity is asked for.
  for (const std::u16string bad : {u"..\\..\\Other", u"a\nb"}) {
    ASSERT_TRUE(StorePrinterId(printer(), bad));
    std::u16string id;
    ASSERT_TRUE(GetOrCreatePrinterId(printer(), &id));
    EXPECT_NE(id, bad);
    EXPECT_TRUE(IsUsablePrinterId(id));
    std::u16string stored;
    ASSERT_TRUE(GetPrinterDataString(printer(), {}, u"PRNID", stored));
    // The replacement must also be stored, or each later call would make yet another identity.
    EXPECT_EQ(stored, id);
  }
}

// A sheet opens the printer to use it, not to change its data; the identity
// is made all the same.
TEST_F(PrinterDataTest, APrinterOpenedForUseStillGetsItsId) {
  // OpenPrinterW takes a pointer to non-const text, hence the local copy of the name.
  std::u16string name = machine_.printer_name();
  HANDLE user = nullptr;
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ACCESS_USE};
  ASSERT_TRUE(OpenPrinterW(name.data(), &user, &access));
  // Confirms first that this handle cannot write printer data. The identity made next therefore
  // has to reach the store by some way other than a plain write through it.
  EXPECT_FALSE(StorePrinterId(user, u"refused"));
  std::u16string id;
  EXPECT_TRUE(GetOrCreatePrinterId(user, &id));
  ClosePrinter(user);
  std::u16string stored;
  // Read back through the fixture's own handle, which shows that the identity was stored and not
  // just returned.
  ASSERT_TRUE(GetPrinterDataString(printer(), {}, u"PRNID", stored));
  EXPECT_EQ(stored, id);
}

// Deleting the stored identity makes the same printer stand in for a second one. The driver name
// is equal both times, so the difference must come from the UUID.
TEST_F(PrinterDataTest, EveryPrinterGetsItsOwnId) {
  std::u16string first;
  ASSERT_TRUE(GetOrCreatePrinterId(printer(), &first));
  ASSERT_TRUE(DeletePrinterDataValue(printer(), {}, u"PRNID"));
  std::u16string second;
  ASSERT_TRUE(GetOrCreatePrinterId(printer(), &second));
  EXPECT_NE(second, first);
}

// The caller's text is left alone on failure, so the return value has to be checked before the
// identity is used.
TEST_F(PrinterDataTest, PrinterIdFailsWithoutAPrinter) {
  std::u16string id = u"unchanged";
  EXPECT_FALSE(GetOrCreatePrinterId(nullptr, &id));
  EXPECT_EQ(id, u"unchanged");
}

}  // namespace
