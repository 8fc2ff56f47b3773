// The feature data cache of a printer added as the spooler adds one: its
// printer-initialize event, run with full access, stores the stores' feature
// lists under the printer's data with the description's identity, and a
// print (with a user's handle, which may not write them) goes by them and
// makes the same job as a print that has to build them from the description.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <win/windows.h>
#include <win/winspool.h>

#include "host/coreui/core_ui.h"
#include "host/machine/sample_printer.h"
#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace {

constexpr char16_t kPrinterDataKey[] = u"PrinterDriverData";
constexpr INT kPrinterEventInitialize = 3;

// The stores' cached lists; each value is an 8-byte header and 12-byte entries.
const char16_t* const kCachedLists[] = {u"FeatureDataCache_Devmode", u"FeatureDataCache_PrinterData_Ex",
                                        u"FeatureDataCache_NonDev", u"FeatureDataCache_Temp"};

std::vector<BYTE> PrinterData(const char16_t* name) {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(qvhost::kSamplePrinterName), &printer, &defaults)) return {};
  DWORD type = 0, needed = 0;
  GetPrinterDataExW(printer, kPrinterDataKey, name, &type, nullptr, 0, &needed);
  std::vector<BYTE> bytes(needed);
  if (needed == 0 ||
      GetPrinterDataExW(printer, kPrinterDataKey, name, &type, bytes.data(), needed, &needed) != ERROR_SUCCESS ||
      type != REG_BINARY)
    bytes.clear();
  ClosePrinter(printer);
  return bytes;
}

void SetPrinterData(const char16_t* name, const std::vector<BYTE>& bytes) {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(qvhost::kSamplePrinterName), &printer, &defaults));
  EXPECT_EQ(SetPrinterDataExW(printer, kPrinterDataKey, name, REG_BINARY, const_cast<BYTE*>(bytes.data()),
                              static_cast<DWORD>(bytes.size())),
            static_cast<DWORD>(ERROR_SUCCESS));
  ClosePrinter(printer);
}

void DeletePrinterData(const char16_t* name) {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(qvhost::kSamplePrinterName), &printer, &defaults));
  EXPECT_EQ(DeletePrinterDataExW(printer, kPrinterDataKey, name), static_cast<DWORD>(ERROR_SUCCESS));
  ClosePrinter(printer);
}

// The decoded job without the lines that carry the time of the print.
std::string DecodedJob(const std::string& root, const std::string& job) {
  const qvtest::ProgramRun decoded = qvtest::RunQvhost(root, {"decode", job});
  EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
  std::istringstream lines(decoded.out);
  std::string kept;
  for (std::string line; std::getline(lines, line);)
    if (line.find("TIME=") == std::string::npos && line.find("Comment CommentData") == std::string::npos)
      kept += line.substr(line.find(' ') + 1) + "\n";
  return kept;
}

class FeatureDataCache : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(qvtest::RunQvhost(root_.path(), {"install"}).exit_code, 0);
    std::string error;
    const std::unique_ptr<qvhost::CoreUi> ui = qvhost::CoreUi::Load(qvhost::kSamplePrinterName, error);
    ASSERT_TRUE(ui) << error;
    std::u16string name = qvhost::kSamplePrinterName;
    ASSERT_EQ(ui->plugin().PrinterEvent(name.data(), kPrinterEventInitialize, 0, 0), S_OK);
  }

  std::string Print(const std::string& name) {
    const std::string job = root_.path() + "/" + name;
    const qvtest::ProgramRun run =
        qvtest::RunQvhost(root_.path(), {"print", "--output", job, "--samples", "text", "--no-captions"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return DecodedJob(root_.path(), job);
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(FeatureDataCache, ANewPrinterStoresItAndAPrintReadsItForTheSameJob) {
  const std::vector<BYTE> identity = PrinterData(u"FeatureDataCache_ID");
  ASSERT_EQ(identity.size(), 4u) << "the description's identity is stored with the lists";
  EXPECT_EQ(PrinterData(u"FeatureDataCache_ID_Check"), identity);
  std::vector<std::vector<BYTE>> stored;
  for (const char16_t* list : kCachedLists) {
    stored.push_back(PrinterData(list));
    const std::vector<BYTE>& value = stored.back();
    ASSERT_GT(value.size(), 8u) << "no stored list";
    const BYTE header[8] = {0, 0, 0, 0, 1, 0, 8, 0};
    EXPECT_EQ(std::memcmp(value.data(), header, sizeof header), 0);
    EXPECT_EQ((value.size() - 8) % 12, 0u);
  }

  const std::string cached = Print("cached.pxl");
  ASSERT_NE(cached.find("BeginPage"), std::string::npos);
  for (size_t i = 0; i < std::size(kCachedLists); ++i)
    EXPECT_EQ(PrinterData(kCachedLists[i]), stored[i]) << "a print leaves the stored lists as they were";

  // The print goes by what is stored: the printer-data store's list cut to
  // its header (the identity still current) leaves its features out of the job.
  const std::vector<BYTE> headerOnly(stored[1].begin(), stored[1].begin() + 8);
  SetPrinterData(kCachedLists[1], headerOnly);
  EXPECT_NE(Print("cut.pxl"), cached);
  SetPrinterData(kCachedLists[1], stored[1]);

  // Without the stored lists the print builds them from the description and
  // cannot keep them: the same job, and still nothing stored.
  for (const char16_t* list : kCachedLists) DeletePrinterData(list);
  EXPECT_EQ(Print("built.pxl"), cached);
  for (const char16_t* list : kCachedLists) EXPECT_TRUE(PrinterData(list).empty());
}

}  // namespace
