/*
 * Checks the values a printer keeps in named keys: writing, reading, listing and deleting them
 * through the printer data calls, and finding them in the registry. These calls return their error
 * code directly, so the tests compare return values and don't ask GetLastError. Reading and
 * listing share one pattern, in which a call with no buffer answers ERROR_MORE_DATA and the size
 * in bytes, and a second call with that much room gets the data. Each test works on the sample
 * printer its fixture sets up and writes the values it needs first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <win/windows.h>

#include "support/sample_printer.h"

namespace {

// Two bytes for each UTF-16 unit. No terminator is added, so a text that should be stored with one
// must count it in its length, as in (u"value", 6), which gives 12 bytes.
std::vector<BYTE> Wide(const std::u16string& units) {
  const auto* begin = reinterpret_cast<const BYTE*>(units.data());
  return std::vector<BYTE>(begin, begin + units.size() * 2);
}

class PrinterData : public ::testing::Test {
 protected:
  // The data is taken by value because SetPrinterDataExW wants a pointer to bytes it could change,
  // and callers pass temporaries and const cases.
  DWORD Set(const char16_t* key, const char16_t* name, DWORD type, std::vector<BYTE> data) {
    return SetPrinterDataExW(machine_.printer(), key, name, type, data.data(), static_cast<DWORD>(data.size()));
  }

  qvtest::SamplePrinterMachine machine_;
};

TEST_F(PrinterData, TooSmallABufferAnswersMoreDataWithTheSizeThenTheValue) {
  // 17 units of printer name, a colon, 36 of id and the terminator make 55, so the value takes 110
  // bytes.
  const std::u16string text(u"QV Color MFP 5500:0f8fad5b-d9cb-469f-a165-70867728950e", 55);
  ASSERT_EQ(Set(u"PrinterDriverData", u"PRNID", REG_SZ, Wide(text)), ERROR_SUCCESS);

  DWORD type = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataExW(machine_.printer(), u"PrinterDriverData", u"PRNID", &type, nullptr, 0, &needed),
            ERROR_MORE_DATA);
  EXPECT_EQ(needed, 110u);
  // The type is filled in even though the data did not fit.
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));

  std::vector<BYTE> small(40);
  // Set back to 0 so that the 110 below must come from this call. The size reported is the whole
  // value's, not what is missing beyond the 40 bytes.
  needed = 0;
  EXPECT_EQ(GetPrinterDataExW(machine_.printer(), u"PrinterDriverData", u"PRNID", &type, small.data(), 40, &needed),
            ERROR_MORE_DATA);
  EXPECT_EQ(needed, 110u);

  std::vector<BYTE> data(needed);
  ASSERT_EQ(GetPrinterDataExW(machine_.printer(), u"PrinterDriverData", u"PRNID", &type, data.data(), needed, &needed),
            ERROR_SUCCESS);
  EXPECT_EQ(data, Wide(text));
}

TEST_F(PrinterData, TypesAndSubKeysReadBackAsWritten) {
  const DWORD number = 0xCAFE;
  // The lengths are spelled out because a string built from the pointer alone would stop at the
  // first zero: the list would be "a" and not its 5 units. The last row is a value with no data at
  // all.
  const struct {
    const char16_t* key;
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> data;
  } cases[] = {
      {u"PrinterDriverData", u"Text", REG_SZ, Wide(std::u16string(u"value", 6))},
      {u"PrinterDriverData", u"List", REG_MULTI_SZ, Wide(std::u16string(u"a\0b\0\0", 5))},
      {u"PrinterDriverData", u"Number", REG_DWORD,
       std::vector<BYTE>(reinterpret_cast<const BYTE*>(&number), reinterpret_cast<const BYTE*>(&number) + 4)},
      {u"PrinterDriverData\\SLWInfo", u"Blob", REG_BINARY, {0, 1, 2, 0xff}},
      {u"PrinterDriverData\\SLWInfo", u"Empty", REG_BINARY, {}},
  };
  // All values are written before the first is read, so one that overwrote another would show.
  for (const auto& c : cases) ASSERT_EQ(Set(c.key, c.name, c.type, c.data), ERROR_SUCCESS);
  for (const auto& c : cases) {
    DWORD type = 0, needed = 0;
    // 64 bytes hold the largest case, which is 12; the buffer is then cut to the size reported so
    // that it can be compared.
    std::vector<BYTE> data(64);
    ASSERT_EQ(GetPrinterDataExW(machine_.printer(), c.key, c.name, &type, data.data(), 64, &needed), ERROR_SUCCESS);
    data.resize(needed);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(data, c.data);
  }
  // The same value seen through a second handle of the printer.
  qvtest::ScopedPrinter other;
  HANDLE handle = nullptr;
  // Printer, key and value names are all given in another case here than the one they were made
  // with.
  ASSERT_TRUE(OpenPrinterW(u"qv color mfp 5500", &handle, nullptr));
  other.reset(handle);
  DWORD read = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataExW(other.get(), u"PRINTERDRIVERDATA", u"number", nullptr, reinterpret_cast<BYTE*>(&read), 4,
                              &needed),
            ERROR_SUCCESS);
  EXPECT_EQ(read, number);
}

TEST_F(PrinterData, KeptInTheRegistryUnderThePrinter) {
  ASSERT_EQ(Set(u"PrinterDriverData\\SLWInfo", u"Size", REG_BINARY, {4, 2}), ERROR_SUCCESS);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                          u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\QV Color MFP 5500\\"
                          u"PrinterDriverData\\SLWInfo",
                          0, KEY_READ, &key),
            ERROR_SUCCESS);
  BYTE data[4] = {};
  // Room on the way in, the value's size on the way out: 4 becomes 2.
  DWORD size = sizeof data;
  EXPECT_EQ(RegQueryValueExW(key, u"Size", nullptr, nullptr, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(data[0], 4);
  RegCloseKey(key);
}

TEST_F(PrinterData, MissingValuesAndKeys) {
  DWORD needed = 0;
  // A missing value and a missing key give the same error, so a caller cannot tell them apart by
  // it.
  EXPECT_EQ(GetPrinterDataExW(machine_.printer(), u"PrinterDriverData", u"Absent", nullptr, nullptr, 0, &needed),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetPrinterDataExW(machine_.printer(), u"PrinterDriverData\\None", u"X", nullptr, nullptr, 0, &needed),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DeletePrinterDataExW(machine_.printer(), u"PrinterDriverData", u"Absent"), ERROR_FILE_NOT_FOUND);
  // An empty key name and a missing size pointer are wrong arguments, not missing values.
  EXPECT_EQ(GetPrinterDataExW(machine_.printer(), u"", u"X", nullptr, nullptr, 0, &needed), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetPrinterDataExW(machine_.printer(), u"PrinterDriverData", u"X", nullptr, nullptr, 0, nullptr),
            ERROR_INVALID_PARAMETER);

  ASSERT_EQ(Set(u"PrinterDriverData", u"Gone", REG_BINARY, {1}), ERROR_SUCCESS);
  // Deleting finds the value by a name in another case, as reading does.
  EXPECT_EQ(DeletePrinterDataExW(machine_.printer(), u"PrinterDriverData", u"gone"), ERROR_SUCCESS);
  EXPECT_EQ(GetPrinterDataExW(machine_.printer(), u"PrinterDriverData", u"Gone", nullptr, nullptr, 0, &needed),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(PrinterData, ChangesNeedTheRightToAdminister) {
  qvtest::ScopedPrinter user;
  HANDLE handle = nullptr;
  // This handle asks only for the right to use the printer. The fixture's handle can make changes,
  // as the Set calls show.
  PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
  ASSERT_TRUE(OpenPrinterW(machine_.printer_name().c_str(), &handle, &use));
  user.reset(handle);
  BYTE one = 1;
  EXPECT_EQ(SetPrinterDataExW(user.get(), u"PrinterDriverData", u"V", REG_BINARY, &one, 1), ERROR_ACCESS_DENIED);
  // The value must exist before the deletes are tried, so that they are refused for want of the
  // right and not because nothing is there.
  ASSERT_EQ(Set(u"PrinterDriverData", u"V", REG_BINARY, {1}), ERROR_SUCCESS);
  EXPECT_EQ(DeletePrinterDataExW(user.get(), u"PrinterDriverData", u"V"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DeletePrinterKeyW(user.get(), u"PrinterDriverData"), ERROR_ACCESS_DENIED);
  DWORD needed = 0;
  // ERROR_MORE_DATA is the good answer here: the value was found and its size given, only no
  // buffer was passed.
  EXPECT_EQ(GetPrinterDataExW(user.get(), u"PrinterDriverData", u"V", nullptr, nullptr, 0, &needed), ERROR_MORE_DATA)
      << "reading needs no more than use";
}

TEST_F(PrinterData, EnumerateValuesInCreationOrder) {
  const DWORD number = 7;
  // Zeta is written before Alpha, so a list sorted by name would fail the checks below.
  ASSERT_EQ(Set(u"Settings", u"Zeta", REG_DWORD,
                std::vector<BYTE>(reinterpret_cast<const BYTE*>(&number), reinterpret_cast<const BYTE*>(&number) + 4)),
            ERROR_SUCCESS);
  ASSERT_EQ(Set(u"Settings", u"Alpha", REG_SZ, Wide(std::u16string(u"on", 3))), ERROR_SUCCESS);
  ASSERT_EQ(Set(u"Settings", u"Odd", REG_BINARY, {1, 2, 3}), ERROR_SUCCESS);

  // The count starts at 9 to show that the call without a buffer really sets it to 0.
  DWORD needed = 0, count = 9;
  ASSERT_EQ(EnumPrinterDataExW(machine_.printer(), u"Settings", nullptr, 0, &needed, &count), ERROR_MORE_DATA);
  EXPECT_EQ(count, 0u);
  std::vector<BYTE> buffer(needed);
  ASSERT_EQ(EnumPrinterDataExW(machine_.printer(), u"Settings", buffer.data(), needed, &needed, &count), ERROR_SUCCESS);
  ASSERT_EQ(count, 3u);
  const auto* values = reinterpret_cast<const PRINTER_ENUM_VALUESW*>(buffer.data());
  EXPECT_EQ(std::u16string(values[0].pValueName), u"Zeta");
  // The name's size is in bytes and includes the terminator: (4 + 1) * 2 = 10.
  EXPECT_EQ(values[0].cbValueName, 10u);
  EXPECT_EQ(values[0].dwType, static_cast<DWORD>(REG_DWORD));
  ASSERT_EQ(values[0].cbData, 4u);
  DWORD read = 0;
  // Copied out, because the data need not lie at an address aligned for a DWORD.
  std::memcpy(&read, values[0].pData, 4);
  EXPECT_EQ(read, 7u);
  EXPECT_EQ(std::u16string(values[1].pValueName), u"Alpha");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(values[1].pData)), u"on");
  EXPECT_EQ(std::u16string(values[2].pValueName), u"Odd");
  EXPECT_EQ(values[2].cbData, 3u);
  EXPECT_EQ(values[2].pData[2], 3);
  // Every value's data must lie inside the caller's buffer; it may end exactly at the buffer's
  // end.
  for (DWORD i = 0; i < count; ++i) {
    EXPECT_GE(values[i].pData, buffer.data());
    EXPECT_LE(values[i].pData + values[i].cbData, buffer.data() + buffer.size());
  }

  EXPECT_EQ(EnumPrinterDataExW(machine_.printer(), u"Nothing", nullptr, 0, &needed, &count), ERROR_FILE_NOT_FOUND);
}

TEST_F(PrinterData, KeysEnumerateAndDeleteWithEverythingBelow) {
  ASSERT_EQ(Set(u"PrinterDriverData\\SLWInfo", u"A", REG_BINARY, {1}), ERROR_SUCCESS);
  ASSERT_EQ(Set(u"PrinterDriverData\\DriverSettings\\Deep", u"B", REG_BINARY, {2}), ERROR_SUCCESS);

  DWORD needed = 0;
  ASSERT_EQ(EnumPrinterKeyW(machine_.printer(), u"PrinterDriverData", nullptr, 0, &needed), ERROR_MORE_DATA);
  // The size is in bytes, so half of it is the number of units. The '?' filling shows up in the
  // comparison if a unit is left unwritten.
  std::u16string names(needed / 2, u'?');
  ASSERT_EQ(EnumPrinterKeyW(machine_.printer(), u"PrinterDriverData", names.data(), needed, &needed), ERROR_SUCCESS);
  // 14 + 1 + 7 + 1 + 1 = 24 units: each name with its terminator, then one more to end the list.
  // Unlike values, the keys don't come in creation order, since SLWInfo was made first. Deep is
  // missing because only direct sub-keys are listed.
  EXPECT_EQ(names, std::u16string(u"DriverSettings\0SLWInfo\0\0", 24));

  ASSERT_EQ(EnumPrinterKeyW(machine_.printer(), u"", nullptr, 0, &needed), ERROR_MORE_DATA);
  names.assign(needed / 2, u'?');
  ASSERT_EQ(EnumPrinterKeyW(machine_.printer(), u"", names.data(), needed, &needed), ERROR_SUCCESS);
  EXPECT_EQ(names, std::u16string(u"PrinterDriverData\0\0", 19)) << "the printer's own keys";

  EXPECT_EQ(DeletePrinterKeyW(machine_.printer(), u"PrinterDriverData\\DriverSettings"), ERROR_SUCCESS);
  // Deep went together with the key above it, while the SLWInfo key beside it still has its value.
  EXPECT_EQ(GetPrinterDataExW(machine_.printer(), u"PrinterDriverData\\DriverSettings\\Deep", u"B", nullptr, nullptr, 0,
                              &needed),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetPrinterDataExW(machine_.printer(), u"PrinterDriverData\\SLWInfo", u"A", nullptr, nullptr, 0, &needed),
            ERROR_MORE_DATA);
  EXPECT_EQ(DeletePrinterKeyW(machine_.printer(), u"PrinterDriverData\\DriverSettings"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DeletePrinterKeyW(machine_.printer(), u""), ERROR_INVALID_PARAMETER) << "never the printer itself";

  ASSERT_EQ(EnumPrinterKeyW(machine_.printer(), u"PrinterDriverData\\SLWInfo", nullptr, 0, &needed), ERROR_MORE_DATA);
  // Two bytes are one unit, the terminator that ends the list. Even an empty list therefore needs
  // a buffer.
  EXPECT_EQ(needed, 2u) << "no sub-keys: an empty list";
}

}  // namespace
