// The UI plug-in as a user meets it at print time: an application's
// DEVMODE at the creation of its printer DC, on a fresh sample printer.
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

}  // namespace
