/*
 * Checks the queries that read an installed printer's driver, dependent files, printer records and
 * job records through the spooler. One fixture works on a sample printer; the other registers its
 * own driver and printer, so that the order and spelling of the dependent files are known. The
 * driver wrappers read on construction and show failure as a null buffer, and the text queries
 * show it as an empty string. The record queries take a structure that carries handle, level and
 * buffer, and a failed call leaves that buffer null.
 */
#include <gtest/gtest.h>

#include <string>

#include <win/windows.h>

#include "framework/base/driver_info.h"
#include "framework/base/file_query.h"
#include "framework/base/printer_info_query.h"
#include "support/sample_printer.h"
#include "support/test_driver.h"

namespace {

using namespace Qvpf;

// The test framework builds a new fixture for each test, so no test sees another's machine. The
// handle comes from machine_ and the tests do not close it.
class DriverInfoTest : public ::testing::Test {
 protected:
  HANDLE printer() const { return machine_.printer(); }

  qvtest::SamplePrinterMachine machine_;
};

TEST_F(DriverInfoTest, ReadsTheInstalledDriverAtBothLevels) {
  const CDriverInfo1 level1(printer());
  const CDriverInfo3 level3(printer());
  ASSERT_NE(level1.GetBuffer(), nullptr);
  ASSERT_NE(level3.GetBuffer(), nullptr);
  // A u16string must not be built from a null pointer, so the names are checked before they are
  // compared. The comparison is by text, as each level keeps its own buffer.
  ASSERT_NE(level1.GetBuffer()->pName, nullptr);
  ASSERT_NE(level3.GetBuffer()->pName, nullptr);
  EXPECT_EQ(std::u16string(level1.GetBuffer()->pName), std::u16string(level3.GetBuffer()->pName));
  EXPECT_EQ(GetPrinterDriverName(printer()), std::u16string(level1.GetBuffer()->pName));
}

TEST_F(DriverInfoTest, WithoutAPrinterNothingIsRead) {
  EXPECT_EQ(CDriverInfo1(nullptr).GetBuffer(), nullptr);
  EXPECT_EQ(CDriverInfo3(nullptr).GetBuffer(), nullptr);
  EXPECT_EQ(GetPrinterDriverName(nullptr), u"");
  EXPECT_EQ(FindDriverDependentFile(nullptr, u".cfg"), u"");
}

TEST_F(DriverInfoTest, FindsTheDependentFileOfAnExtension) {
  // The case of the extension asked for must not matter; the answer keeps the spelling of the
  // installed file.
  for (const char16_t* extension : {u".cfg", u".CFG", u".Cfg"}) {
    SCOPED_TRACE(std::string(extension, extension + 4));
    const std::u16string path = FindDriverDependentFile(printer(), extension);
    // "\qvcm5500.cfg" has 13 characters: the backslash, 8 for the name and 4 for the extension.
    // Without this check a shorter path would make the subtraction wrap and substr throw.
    ASSERT_GT(path.size(), 13u);
    EXPECT_EQ(path.substr(path.size() - 13), u"\\qvcm5500.cfg");
    // A full path of a file that is there.
    EXPECT_EQ(path.substr(1, 2), u":\\");
    WIN32_FIND_DATAW found{};
    EXPECT_TRUE(FileExists(path, found));
  }
}

// A driver of our own whose dependent files are bare names: the spooler
// answers them as full paths in the driver folder.
class DependentFilesTest : public ::testing::Test {
 protected:
  // The driver has to be registered before the printer that names it. A failed assertion here
  // keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(qvtest::AddTestDriver({.name = u"Dependent Files Driver",
                                       .data_file = u"x.CFG",
                                       .driver_module = u"qvrend.so",
                                       .config_module = u"qvui.so",
                                       .dependent_files = {u"notes.txt", u"a.cfg.bak", u"x.CFG", u"y.cfg", u"help.chm"},
                                       .environment = u"Windows x64"}))
        << GetLastError();
    printer_.reset(qvtest::AddTestPrinter(u"Dependent Files Printer", u"Dependent Files Driver"));
    ASSERT_NE(printer_.get(), nullptr) << GetLastError();
  }

  // Declared before printer_, so it is destroyed after it: the printer is closed while its machine
  // still exists.
  qvtest::TempMachineRoot root_;
  qvtest::ScopedPrinter printer_;
};

// Only the last extension of an entry counts. "a.cfg.bak" is therefore passed over for ".cfg" and
// found for ".bak", and ".cfg.bak" matches nothing. For ".cfg" both "x.CFG" and "y.cfg" would do,
// and the earlier one is returned.
TEST_F(DependentFilesTest, FirstEntryWithTheExtensionWins) {
  const struct {
    std::u16string extension;
    std::u16string file;
  } cases[] = {
      {u".cfg", u"\\x.CFG"},     {u".CFG", u"\\x.CFG"},    {u".bak", u"\\a.cfg.bak"},
      {u".txt", u"\\notes.txt"}, {u".chm", u"\\help.chm"}, {u".cfg.bak", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.extension.begin(), c.extension.end()));
    const std::u16string path = FindDriverDependentFile(printer_.get(), c.extension);
    if (c.file.empty()) {
      EXPECT_EQ(path, u"");
      continue;
    }
    ASSERT_GT(path.size(), c.file.size());
    EXPECT_EQ(path.substr(1, 2), u":\\");
    EXPECT_EQ(path.substr(path.size() - c.file.size()), c.file);
  }
  EXPECT_EQ(GetPrinterDriverName(printer_.get()), u"Dependent Files Driver");
}

// The extension is compared with its dot, so "cfg" finds nothing although ".cfg" would.
TEST_F(DriverInfoTest, MissingExtensionFindsNothing) {
  EXPECT_EQ(FindDriverDependentFile(printer(), u".zzz"), u"");
  EXPECT_EQ(FindDriverDependentFile(printer(), u"cfg"), u"");
  EXPECT_EQ(FindDriverDependentFile(printer(), u""), u"");
}

TEST_F(DriverInfoTest, QueryPrinterInfoReadsTheRecordsLevel) {
  PrinterInfoQuery query(printer());
  EXPECT_EQ(query.level, 4);
  EXPECT_EQ(query.buffer, nullptr);
  ASSERT_TRUE(QueryPrinterInfo(query));
  // The level chosen in the query decides which structure the bytes hold; the cast has to match
  // it.
  const auto* info4 = reinterpret_cast<const PRINTER_INFO_4W*>(query.buffer.get());
  ASSERT_NE(info4->pPrinterName, nullptr);
  EXPECT_EQ(std::u16string(info4->pPrinterName), machine_.printer_name());

  // The same query is used again and refills its buffer, so info4 is not used past this point.
  query.level = 2;
  ASSERT_TRUE(QueryPrinterInfo(query));
  const auto* info2 = reinterpret_cast<const PRINTER_INFO_2W*>(query.buffer.get());
  ASSERT_NE(info2->pDriverName, nullptr);
  EXPECT_EQ(std::u16string(info2->pDriverName), GetPrinterDriverName(printer()));
}

// A stale record must not survive a failure, or a caller could read it under the new handle or
// level.
TEST_F(DriverInfoTest, FailedQueriesDropTheOldBuffer) {
  PrinterInfoQuery query(printer());
  ASSERT_TRUE(QueryPrinterInfo(query));
  query.printer = nullptr;
  EXPECT_FALSE(QueryPrinterInfo(query));
  EXPECT_EQ(query.buffer, nullptr);

  query.printer = printer();
  // There is no PRINTER_INFO structure of level 77.
  query.level = 77;
  EXPECT_FALSE(QueryPrinterInfo(query));
  EXPECT_EQ(query.buffer, nullptr);
}

TEST_F(DriverInfoTest, QueryJobInfoOfAMissingJobFails) {
  JobInfoQuery query;
  query.printer = printer();
  query.jobId = 12345;
  query.level = 1;
  // Starts with a buffer so that the null afterwards shows the failed call dropped it.
  query.buffer = std::make_unique<BYTE[]>(4);
  EXPECT_FALSE(QueryJobInfo(query));
  EXPECT_EQ(query.buffer, nullptr);
}

}  // namespace
