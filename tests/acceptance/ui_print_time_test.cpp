// The UI plug-in as a user meets it at print time and on the sheets: an
// application's DEVMODE at the creation of its printer DC, and the sheet
// scripts of `qvhost sheet` and `qvhost sheets`, each run on a fresh sample
// printer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

#include "host/coredriver/core_driver.h"
#include "host/coreui/core_ui_document_event.h"
#include "host/machine/sample_printer.h"
#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;
using ::testing::HasSubstr;
using ::testing::Not;

class UiPrintTime : public testing::Test {
 protected:
  UiPrintTime() {
    const ProgramRun install = Run({"install"});
    EXPECT_EQ(install.exit_code, 0) << install.err;
  }
  ProgramRun Run(const std::vector<std::string>& arguments) const { return RunQvhost(root_.path(), arguments); }

  const qvtest::TempMachineRoot root_;
};

// An application hands CreateDCW a DEVMODE whose driver extra runs far past
// the 236 bytes it gave. The driver refuses the DC without reading past
// them (the sanitizer build shows any read), and an honest DEVMODE still
// opens one.
TEST_F(UiPrintTime, AnApplicationsDevmodeThatLiesAboutItsSizeIsRefused) {
  qvtest::SetMachineRoot(root_.path());
  qvhost::InstallCoreDriver();
  qvhost::InstallCoreUiDocumentEvents();
  constexpr size_t kGiven = 236;
  auto lying = std::make_unique<BYTE[]>(kGiven);
  std::memset(lying.get(), 0, kGiven);
  auto* devmode = reinterpret_cast<DEVMODEW*>(lying.get());
  devmode->dmSize = sizeof(DEVMODEW);
  devmode->dmDriverExtra = 60000;
  SetLastError(ERROR_SUCCESS);
  HDC refused = CreateDCW(nullptr, qvhost::kSamplePrinterName, nullptr, devmode);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  if (refused) DeleteDC(refused);

  HDC opened = CreateDCW(nullptr, qvhost::kSamplePrinterName, nullptr, nullptr);
  EXPECT_NE(opened, nullptr) << qvhost::LastCoreDriverError();
  if (opened) DeleteDC(opened);
  qvhost::UninstallCoreUiDocumentEvents();
  qvhost::UninstallCoreDriver();
}

// A sheet script's step that did not do what it said fails the command,
// which names the step and never reports "result: ok".
TEST_F(UiPrintTime, ASheetStepThatFailsFailsTheCommandNamingTheStep) {
  const struct {
    std::vector<std::string> arguments;
    const char* step;
  } cases[] = {
      {{"sheet", "--check", "OK"}, "qvhost: sheet: --check OK: "},
      {{"sheets", "-o", "Copies=abc"}, "qvhost: sheets: -o Copies=abc: "},
  };
  for (const auto& c : cases) {
    const ProgramRun run = Run(c.arguments);
    EXPECT_NE(run.exit_code, 0) << c.step;
    EXPECT_THAT(run.err, HasSubstr(c.step));
    EXPECT_THAT(run.out, Not(HasSubstr("result: ok"))) << c.step;
  }
}

// A setting changed through its control on the sheet is what the store
// keeps afterwards.
TEST_F(UiPrintTime, ASettingChangedThroughTheSheetsControlIsStored) {
  // Listing the settings first makes the user's stores of the printer, which
  // the printer's sheet on a new printer does not make yet.
  ASSERT_EQ(Run({"options"}).exit_code, 0);
  const ProgramRun run = Run({"sheets", "--device", "-o", "AutoConfiguration=On"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("stored AutoConfiguration=On\n"));
  EXPECT_THAT(run.out, ::testing::EndsWith("result: ok\n"));
}

}  // namespace
