/*
 * Installs printer drivers from staged files and checks what is copied, what the spooler reports
 * about them and which requests it refuses. Each test has its own machine root, and DriverFiles
 * holds the fields that go into the DRIVER_INFO_3W, so a test changes a field first and then calls
 * Add or Info. A driver must be installed before a printer can be added for it, and it is then
 * queried through a printer handle. An answer is one buffer with a structure at its front and
 * strings reached through its pointers, so the buffer has to stay alive while Text and MultiText
 * read it.
 */
#include <fstream>
#include <iterator>

#include "spooler_test_support.h"

namespace {

using spooler_test::DriverFiles;
using spooler_test::MultiText;
using spooler_test::ReadInfo;
using spooler_test::Text;

// The driver folder as a Windows path, as the API reports it. The tests reach the files in it
// through root_.c_drive with forward slashes.
constexpr char16_t kDriverFolder[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

// A file that cannot be opened reads as an empty string, so comparing with the expected text also
// fails when the copy is missing.
std::string Contents(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SpoolerDrivers : public ::testing::Test {
 protected:
  qvtest::TempMachineRoot root_;
  DriverFiles files_{root_};
};

TEST_F(SpoolerDrivers, InstalledFilesAreCopiedAndReportedWithFullPaths) {
  ASSERT_TRUE(files_.Add()) << GetLastError();
  EXPECT_EQ(Contents(root_.c_drive("Windows/System32/spool/drivers/x64/3/model.dat")), "model.dat");
  EXPECT_EQ(Contents(root_.c_drive("Windows/System32/spool/drivers/x64/3/model.cfg")), "model.cfg");
  EXPECT_EQ(Contents(root_.c_drive("Windows/System32/spool/drivers/x64/3/help.txt")), "Help.TXT");

  spooler_test::AddTestPrinter(u"Office");
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Office", &printer, nullptr));
  const std::u16string folder = kDriverFolder;

  const auto level3 = ReadInfo([&](LPBYTE buffer, DWORD size, LPDWORD needed) {
    return GetPrinterDriverW(printer, nullptr, 3, buffer, size, needed);
  });
  ASSERT_FALSE(level3.empty());
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(level3.data());
  EXPECT_EQ(info->cVersion, 3u);
  EXPECT_EQ(Text(level3, info->pName), u"Test Driver");
  EXPECT_EQ(Text(level3, info->pEnvironment), u"Windows x64");
  EXPECT_EQ(Text(level3, info->pDriverPath), folder + u"core.so");
  EXPECT_EQ(Text(level3, info->pDataFile), folder + u"model.dat");
  EXPECT_EQ(Text(level3, info->pConfigFile), folder + u"coreui.so");
  // This driver names no help file, and that is reported as a null pointer, not as an empty
  // string. help.txt is listed among the dependent files instead.
  EXPECT_EQ(info->pHelpFile, nullptr);
  EXPECT_EQ(MultiText(level3, info->pDependentFiles),
            (std::vector<std::u16string>{folder + u"model.cfg", folder + u"help.txt"}));
  EXPECT_EQ(info->pMonitorName, nullptr);
  EXPECT_EQ(Text(level3, info->pDefaultDataType), u"RAW");

  const auto level1 = ReadInfo([&](LPBYTE buffer, DWORD size, LPDWORD needed) {
    return GetPrinterDriverW(printer, nullptr, 1, buffer, size, needed);
  });
  ASSERT_FALSE(level1.empty());
  EXPECT_EQ(Text(level1, reinterpret_cast<const DRIVER_INFO_1W*>(level1.data())->pName), u"Test Driver");

  const auto level2 = ReadInfo([&](LPBYTE buffer, DWORD size, LPDWORD needed) {
    return GetPrinterDriverW(printer, nullptr, 2, buffer, size, needed);
  });
  ASSERT_FALSE(level2.empty());
  EXPECT_EQ(Text(level2, reinterpret_cast<const DRIVER_INFO_2W*>(level2.data())->pDataFile), folder + u"model.dat");

  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterDriverW(printer, nullptr, 4, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
  // Level 3 is valid here, so the foreign environment is the only thing wrong; the call before it
  // spoils only the level.
  EXPECT_FALSE(GetPrinterDriverW(printer, u"Windows NT x86", 3, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ENVIRONMENT));
  ClosePrinter(printer);
}

TEST_F(SpoolerDrivers, AddingAgainReplacesTheDriver) {
  ASSERT_TRUE(files_.Add());
  // Changes both the staged data file and the list of dependent files, so the copy on disk and the
  // recorded driver each have something to show.
  files_.Make("model.dat", "version 2");
  files_.dependent_files = {u"C:\\Staging\\model.cfg"};
  ASSERT_TRUE(files_.Add());
  EXPECT_EQ(Contents(root_.c_drive("Windows/System32/spool/drivers/x64/3/model.dat")), "version 2");

  HANDLE printer = spooler_test::AddTestPrinter(u"Office");
  ASSERT_NE(printer, nullptr);
  const auto level3 = ReadInfo([&](LPBYTE buffer, DWORD size, LPDWORD needed) {
    return GetPrinterDriverW(printer, nullptr, 3, buffer, size, needed);
  });
  ASSERT_FALSE(level3.empty());
  // The first Add recorded two dependent files and the second names one. A count of 1 means the
  // list was replaced, not merged.
  EXPECT_EQ(MultiText(level3, reinterpret_cast<const DRIVER_INFO_3W*>(level3.data())->pDependentFiles).size(), 1u);
  ClosePrinter(printer);
}

TEST_F(SpoolerDrivers, BadDriversAreRefusedAndNothingIsRecorded) {
  // Each spoil function changes one field of a fresh DriverFiles. They are lambdas without
  // captures, which is what lets them be stored as plain function pointers.
  const struct {
    const char* what;
    void (*spoil)(DriverFiles&);
    DWORD error;
  } cases[] = {
      {"missing source file", [](DriverFiles& f) { f.data_file = u"C:\\Staging\\absent.dat"; }, ERROR_FILE_NOT_FOUND},
      {"missing dependent file", [](DriverFiles& f) { f.dependent_files = {u"C:\\Nowhere\\x.cfg"}; },
       ERROR_FILE_NOT_FOUND},
      {"file name leaving the folder", [](DriverFiles& f) { f.data_file = u"C:\\Staging\\.."; }, ERROR_INVALID_NAME},
      {"no data file", [](DriverFiles& f) { f.data_file.clear(); }, ERROR_INVALID_PARAMETER},
      {"driver name with a backslash", [](DriverFiles& f) { f.name = u"Test\\Driver"; }, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DriverFiles files(root_);
    c.spoil(files);
    DRIVER_INFO_3W info = files.Info();
    // Passes a null pointer for the cleared name, so the "no data file" row tests an absent path
    // and not an empty one.
    if (files.data_file.empty()) info.pDataFile = nullptr;
    SetLastError(0);
    EXPECT_FALSE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info)));
    EXPECT_EQ(GetLastError(), c.error);
    // Adding a printer for the refused driver has to fail as well; it would find the driver if
    // AddPrinterDriverW had recorded it before giving up.
    EXPECT_EQ(spooler_test::AddTestPrinter(u"Office", files.name), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINTER_DRIVER));
  }

  DRIVER_INFO_3W info = files_.Info();
  // pEnvironment takes a writable pointer and borrows it, so the text lives in a local string for
  // the length of the call.
  std::u16string environment = u"Windows 4.0";
  info.pEnvironment = environment.data();
  EXPECT_FALSE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ENVIRONMENT));
  // Starts again from valid fields, so the next two refusals come from the level and the server
  // name alone.
  info = files_.Info();
  EXPECT_FALSE(AddPrinterDriverW(nullptr, 2, reinterpret_cast<LPBYTE>(&info)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
  EXPECT_FALSE(AddPrinterDriverW(u"\\\\elsewhere", 3, reinterpret_cast<LPBYTE>(&info)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
}

TEST_F(SpoolerDrivers, DriverDirectory) {
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  const std::u16string expected = u"C:\\Windows\\System32\\spool\\drivers\\x64";
  // The size is in bytes and counts the terminator: the path has 37 characters, so (37 + 1) * 2
  // gives 76.
  EXPECT_EQ(needed, (expected.size() + 1) * 2);
  // Filled with question marks, so the terminator that ends the text below has to be written by
  // the call itself.
  std::u16string directory(needed / 2, u'?');
  // The environment is given in lower case and is still accepted.
  ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, u"windows x64", 1, reinterpret_cast<LPBYTE>(directory.data()), needed,
                                         &needed));
  EXPECT_EQ(std::u16string(directory.c_str()), expected);
  EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, nullptr, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
}

}  // namespace
