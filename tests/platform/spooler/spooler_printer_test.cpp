/*
 * Exercises the printer calls of the spooler API (add, open, query, enumerate, delete, job lookup)
 * against a temporary machine root. The fixture registers the test driver before each test body,
 * because printers are added under its name. Tests then create printers with AddTestPrinter and
 * read answers through ReadInfo, whose sizing, one-byte-short and exact calls put the buffer
 * protocol under test as well. Text and Inside confirm that returned pointers land in the answer
 * buffer. The handle test at the end builds its own roots, since it needs one to go away while a
 * handle is still open.
 */
#include <cstring>

#include "spooler_test_support.h"

namespace {

using spooler_test::AddTestPrinter;
using spooler_test::ReadInfo;
using spooler_test::Text;

class SpoolerPrinters : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs without its driver.
  void SetUp() override { ASSERT_TRUE(files_.Add()) << GetLastError(); }

  // An empty result means that no size was reported or the final call failed. Callers assert that
  // it is not empty before casting the bytes to the structure of the level.
  std::vector<BYTE> PrinterInfo(HANDLE printer, DWORD level) {
    return ReadInfo(
        [&](LPBYTE buffer, DWORD size, LPDWORD needed) { return GetPrinterW(printer, level, buffer, size, needed); });
  }

  // The root must stay declared before files_: DriverFiles creates its files under the root while
  // it is constructed, and it keeps a reference to it.
  qvtest::TempMachineRoot root_;
  spooler_test::DriverFiles files_{root_};
};

TEST_F(SpoolerPrinters, GetPrinterLevels) {
  DEVMODEW devmode{};
  // Six UTF-16 units and the NUL, 7 * 2 = 14 bytes.
  std::memcpy(devmode.dmDeviceName, u"Office", 14);
  devmode.dmSize = sizeof(DEVMODEW);
  devmode.dmDriverExtra = 0;
  devmode.dmCopies = 3;
  // The driver was registered as "Test Driver". The lower-case spelling must still find it, and
  // level 2 below answers the spelling given here.
  HANDLE printer = AddTestPrinter(u"Office", u"test driver", &devmode);
  ASSERT_NE(printer, nullptr) << GetLastError();

  const auto level2 = PrinterInfo(printer, 2);
  ASSERT_FALSE(level2.empty());
  const auto* info2 = reinterpret_cast<const PRINTER_INFO_2W*>(level2.data());
  EXPECT_EQ(info2->pServerName, nullptr);
  EXPECT_EQ(Text(level2, info2->pPrinterName), u"Office");
  EXPECT_EQ(Text(level2, info2->pPortName), u"FILE:");
  EXPECT_EQ(Text(level2, info2->pDriverName), u"test driver");
  EXPECT_EQ(Text(level2, info2->pComment), u"second floor");
  EXPECT_EQ(Text(level2, info2->pLocation), u"room 2");
  EXPECT_EQ(Text(level2, info2->pPrintProcessor), u"winprint");
  // Text gives an empty string for a null pointer too, so this accepts either form of "not
  // shared".
  EXPECT_EQ(Text(level2, info2->pShareName), u"");
  // AddTestPrinter asks for PRINTER_ATTRIBUTE_QUEUED alone; the local bit has to be added on the
  // way.
  EXPECT_EQ(info2->Attributes, static_cast<DWORD>(PRINTER_ATTRIBUTE_QUEUED | PRINTER_ATTRIBUTE_LOCAL));
  EXPECT_EQ(info2->Priority, 1u);
  EXPECT_EQ(info2->cJobs, 0u);
  ASSERT_TRUE(spooler_test::Inside(level2, info2->pDevMode));
  // Comparing both remainders checks that the offset inside the buffer is a multiple of 8,
  // wherever the vector happened to be allocated.
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(info2->pDevMode) % 8, reinterpret_cast<ULONG_PTR>(level2.data()) % 8);
  EXPECT_EQ(info2->pDevMode->dmCopies, 3);
  EXPECT_EQ(info2->pDevMode->dmSize, sizeof(DEVMODEW));

  const auto level1 = PrinterInfo(printer, 1);
  ASSERT_FALSE(level1.empty());
  const auto* info1 = reinterpret_cast<const PRINTER_INFO_1W*>(level1.data());
  EXPECT_EQ(Text(level1, info1->pName), u"Office");
  // Built from the name, the driver and the location, joined by commas.
  EXPECT_EQ(Text(level1, info1->pDescription), u"Office,test driver,room 2");
  EXPECT_EQ(Text(level1, info1->pComment), u"second floor");

  const auto level4 = PrinterInfo(printer, 4);
  ASSERT_FALSE(level4.empty());
  const auto* info4 = reinterpret_cast<const PRINTER_INFO_4W*>(level4.data());
  EXPECT_EQ(Text(level4, info4->pPrinterName), u"Office");
  EXPECT_EQ(info4->pServerName, nullptr);
  EXPECT_EQ(info4->Attributes, static_cast<DWORD>(PRINTER_ATTRIBUTE_QUEUED | PRINTER_ATTRIBUTE_LOCAL));

  const auto level5 = PrinterInfo(printer, 5);
  ASSERT_FALSE(level5.empty());
  const auto* info5 = reinterpret_cast<const PRINTER_INFO_5W*>(level5.data());
  EXPECT_EQ(Text(level5, info5->pPrinterName), u"Office");
  EXPECT_EQ(Text(level5, info5->pPortName), Text(level2, info2->pPortName));
  EXPECT_EQ(info5->Attributes, info4->Attributes);

  DWORD needed = 0;
  // The size passed is 0, yet the error must name the level and not a short buffer.
  EXPECT_FALSE(GetPrinterW(printer, 3, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
  EXPECT_FALSE(GetPrinterW(reinterpret_cast<HANDLE>(0x77), 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  ClosePrinter(printer);
}

TEST_F(SpoolerPrinters, AddPrinterRefusals) {
  HANDLE printer = AddTestPrinter(u"Office");
  ASSERT_NE(printer, nullptr);
  ClosePrinter(printer);
  // Each row has one reason to be refused. "OFFICE" collides with the "Office" added above because
  // names are compared without case; the last three rows break the rules for names themselves.
  const struct {
    const char16_t* name;
    const char16_t* driver;
    DWORD error;
  } cases[] = {
      {u"OFFICE", u"Test Driver", ERROR_PRINTER_ALREADY_EXISTS},
      {u"Other", u"No Such Driver", ERROR_UNKNOWN_PRINTER_DRIVER},
      {u"Back\\slash", u"Test Driver", ERROR_INVALID_PRINTER_NAME},
      {u"Com,ma", u"Test Driver", ERROR_INVALID_PRINTER_NAME},
      {u"", u"Test Driver", ERROR_INVALID_PRINTER_NAME},
  };
  for (const auto& c : cases) {
    // Neighbouring rows expect the same code, so a value left by the row before must not satisfy
    // the check.
    SetLastError(0);
    EXPECT_EQ(AddTestPrinter(c.name, c.driver), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  DEVMODEW bad{};
  // 400 is more than sizeof(DEVMODEW). The printer name is unused and the driver exists, which
  // leaves the device mode as the reason for the refusal.
  bad.dmSize = 400;
  EXPECT_EQ(AddTestPrinter(u"Other", u"Test Driver", &bad), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(SpoolerPrinters, OpenPrinterFindsPrintersByNameWithoutRegardToCase) {
  // Only the handle goes away here; the printer stays and is found by name below.
  ClosePrinter(AddTestPrinter(u"Office"));
  // Starts as a non-null value so that the null expected after the failed call must have been
  // written by it.
  HANDLE printer = reinterpret_cast<HANDLE>(1);
  EXPECT_FALSE(OpenPrinterW(u"Nowhere", &printer, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
  EXPECT_EQ(printer, nullptr);
  // "Office" exists, but the part before the backslash keeps the name from matching it.
  EXPECT_FALSE(OpenPrinterW(u"SYSTEM\\Office", &printer, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));

  ASSERT_TRUE(OpenPrinterW(u"oFFICE", &printer, nullptr));
  const auto level4 = PrinterInfo(printer, 4);
  ASSERT_FALSE(level4.empty());
  // The printer was opened as "oFFICE" and still reports the spelling it was added with.
  EXPECT_EQ(Text(level4, reinterpret_cast<const PRINTER_INFO_4W*>(level4.data())->pPrinterName), u"Office");
  EXPECT_TRUE(ClosePrinter(printer));
  EXPECT_FALSE(ClosePrinter(printer));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(SpoolerPrinters, EnumPrintersListsLocalPrintersInNameOrder) {
  // The 7 shows that the call really writes a zero count.
  DWORD needed = 0, count = 7;
  // With nothing to list, a buffer of size 0 is large enough, so the call succeeds instead of
  // asking for more.
  EXPECT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count)) << "no printers yet";
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(needed, 0u);

  // Added as b, A, c so that creation order cannot pass for name order.
  for (const char16_t* name : {u"b-printer", u"A-printer", u"c-printer"}) ClosePrinter(AddTestPrinter(name));
  for (DWORD level : {1u, 2u, 4u}) {
    SCOPED_TRACE(level);
    // The lambda writes the outer count on each of ReadInfo's calls; the value checked below comes
    // from the last one.
    const auto buffer = ReadInfo([&](LPBYTE data, DWORD size, LPDWORD need) {
      return EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, level, data, size, need, &count);
    });
    ASSERT_EQ(count, 3u);
    std::vector<std::u16string> names;
    // The structures lie side by side at the start of the buffer. Their size differs by level, so
    // the cast has to happen before indexing.
    for (DWORD i = 0; i < count; ++i) {
      if (level == 1) names.push_back(Text(buffer, reinterpret_cast<const PRINTER_INFO_1W*>(buffer.data())[i].pName));
      if (level == 2)
        names.push_back(Text(buffer, reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())[i].pPrinterName));
      if (level == 4)
        names.push_back(Text(buffer, reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data())[i].pPrinterName));
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"A-printer", u"b-printer", u"c-printer"}));
  }
  EXPECT_TRUE(EnumPrintersW(PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &count));
  EXPECT_EQ(count, 0u) << "this machine has no printer connections";
  EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(count, 0u);
}

TEST_F(SpoolerPrinters, DeletePrinterNeedsTheRightAndRemovesThePrinter) {
  ClosePrinter(AddTestPrinter(u"Office"));
  HANDLE user = nullptr;
  // Null defaults open the printer without the right to delete it.
  ASSERT_TRUE(OpenPrinterW(u"Office", &user, nullptr));
  EXPECT_FALSE(DeletePrinter(user));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE admin = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Office", &admin, &all));
  EXPECT_TRUE(DeletePrinter(admin));
  HANDLE again = nullptr;
  EXPECT_FALSE(OpenPrinterW(u"Office", &again, nullptr));
  DWORD needed = 0;
  // The handle opened earlier outlives the printer. It is still a known handle, so the error is
  // about the printer name and not ERROR_INVALID_HANDLE.
  EXPECT_FALSE(GetPrinterW(user, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
  ClosePrinter(user);
  ClosePrinter(admin);
  HANDLE reborn = AddTestPrinter(u"Office");
  EXPECT_NE(reborn, nullptr) << "the name is free again";
  ClosePrinter(reborn);
}

TEST_F(SpoolerPrinters, GetJobOfAJobThatDoesNotExist) {
  HANDLE printer = AddTestPrinter(u"Office");
  BYTE buffer[256];
  // Starts at 99 so that the 0 expected below must have been written.
  DWORD needed = 99;
  EXPECT_FALSE(GetJobW(printer, 1, 1, buffer, sizeof buffer, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(needed, 0u);
  // Job 1 is still missing, but now the level is reported: it is checked before the job is looked
  // up.
  EXPECT_FALSE(GetJobW(printer, 1, 9, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
  ClosePrinter(printer);
}

TEST(SpoolerHandles, PrinterHandleOfAnotherMachineRootIsRefused) {
  // Declared outside the block so that the handle survives the root it was opened under.
  HANDLE printer = nullptr;
  {
    qvtest::TempMachineRoot first;
    spooler_test::DriverFiles files(first);
    ASSERT_TRUE(files.Add());
    printer = AddTestPrinter(u"Office");
    ASSERT_NE(printer, nullptr);
  }
  qvtest::TempMachineRoot second;
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(printer, 4, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // The handle no longer answers queries, but it can still be closed.
  EXPECT_TRUE(ClosePrinter(printer));
}

}  // namespace
