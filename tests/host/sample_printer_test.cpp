/*
 * Checks what installing the sample printer leaves on a machine, through the Windows spooler calls
 * and through qvhost's own printer listing. SamplePrinterMachine comes with the printer installed,
 * while a bare TempMachineRoot has none. From there the tests query the printer and its driver
 * record, or install and load the built render plug-in. The machine is a local of the test, so it
 * has to stay in scope while its handle, files or printer name are in use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <win/windows.h>

#include "host/coredriver/core_driver.h"
#include "host/machine/printer_list.h"
#include "host/machine/sample_printer.h"
#include "support/sample_printer.h"

namespace {

TEST(SamplePrinter, InstallsDriverFilesPrinterAndPrinterData) {
  qvtest::SamplePrinterMachine machine;
  ASSERT_NE(machine.printer(), nullptr);
  EXPECT_TRUE(
      std::filesystem::is_regular_file(machine.root().c_drive("Windows/System32/spool/drivers/x64/3/qvcm5500.cfg")));

  DWORD type = 0, version = 0, needed = 0;
  // The value's four bytes are read straight into version; the registry type comes back apart and
  // is checked because the bytes alone do not tell it.
  ASSERT_EQ(GetPrinterDataExW(machine.printer(), u"PrinterDriverData", u"ModelVersion", &type,
                              reinterpret_cast<BYTE*>(&version), sizeof version, &needed),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(version, 1u);

  // needed still holds the size from the query above, so it is cleared first. The call without a
  // buffer is meant to fail and leave the byte count in needed for the second call.
  needed = 0;
  GetPrinterDriverW(machine.printer(), nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetPrinterDriverW(machine.printer(), nullptr, 3, buffer.data(), needed, &needed));
  // The string pointers in DRIVER_INFO_3W point into buffer, so buffer has to outlive driver.
  const auto* driver = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  EXPECT_EQ(std::u16string(driver->pName), u"QV Color MFP 5500");
  // pDependentFiles is a run of null-terminated strings ended by an empty one. Building a
  // u16string stops at the first null, so this compares just the first file; the printer list test
  // covers the rest.
  EXPECT_EQ(std::u16string(driver->pDependentFiles), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500.cfg");
  EXPECT_EQ(std::u16string(driver->pConfigFile), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvui.so");
}

// What `qvhost install` does after the printer: the printer's DCs then load
// the render plug-in of this build from the driver folder.
TEST(SamplePrinter, InstallNamesTheBuiltRenderPlugin) {
  qvtest::SamplePrinterMachine machine;
  ASSERT_FALSE(qvhost::BuiltRenderPlugin().empty());
  std::string error;
  ASSERT_TRUE(qvhost::InstallBuiltRenderPlugin(qvhost::kSamplePrinterName, error)) << error;
  const std::shared_ptr<qvhost::CoreDriver> driver = qvhost::CoreDriver::Load(qvhost::kSamplePrinterName, error);
  ASSERT_NE(driver, nullptr) << error;
  EXPECT_EQ(driver->signature(), 0x51565046u);
  // The path lies in the driver folder, which shows that the load went through the installed copy
  // and not the build's own file.
  EXPECT_EQ(driver->library_path(), "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\librendplug.so");
}

// The printer's name decides, not its driver: the machine already holds printer_name(), so that
// name is refused, while a new name succeeds with the driver already in place.
TEST(SamplePrinter, InstallingTwiceIsRefused) {
  qvtest::SamplePrinterMachine machine;
  EXPECT_EQ(qvhost::InstallSamplePrinter(machine.printer_name()), static_cast<DWORD>(ERROR_PRINTER_ALREADY_EXISTS));
  EXPECT_EQ(qvhost::InstallSamplePrinter(u"Second Office"), static_cast<DWORD>(ERROR_SUCCESS))
      << "another printer of the same driver";
}

TEST(SamplePrinter, PrinterListShowsDriverAndDependentFiles) {
  qvtest::SamplePrinterMachine machine;
  std::ostringstream out;
  ASSERT_EQ(qvhost::WritePrinterList(out), static_cast<DWORD>(ERROR_SUCCESS));
  // The whole text is compared, so the order of the dependent files counts as much as their names.
  EXPECT_EQ(out.str(),
            "QV Color MFP 5500\n"
            "  port: FILE:\n"
            "  driver: QV Color MFP 5500\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500.cfg\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500.dxd\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500_media.dxdi\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500_items.dxdi\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500_job.dxdi\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500_jota.dxdi\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500_layout.dxdi\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500_graphics.dxdi\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500_adc.dxdi\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500_favorites.dxdi\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500_forms.dxdi\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500_pagelayout.dxdi\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500_repeat.dxdi\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500_watermark.dxdi\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500_basic.dxdi\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500_paperoutput.dxdi\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500_securemark.dxdi\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500_papersources.dxdi\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500_specialpages.dxdi\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500_spflags.dxdi\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500.dxdt\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500.dxds\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500.chm\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500_fax.dxdi\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500_accounting.dxdi\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvstr.dll\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvpict.dll\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500.ddd\n"
            "  dependent file: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500.cdd\n");
}

TEST(SamplePrinter, InstalledStringModuleAnswersItsStrings) {
  qvtest::SamplePrinterMachine machine;
  // The module is mapped only to read its resources: with DONT_RESOLVE_DLL_REFERENCES Windows
  // neither calls its entry point nor loads its imports.
  HMODULE module = LoadLibraryExW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvstr.dll", nullptr,
                                  DONT_RESOLVE_DLL_REFERENCES | LOAD_WITH_ALTERED_SEARCH_PATH);
  ASSERT_NE(module, nullptr) << GetLastError();
  WCHAR text[256] = {};
  // The limit is in characters, not bytes, and the result is the length copied, 0 when the module
  // has no such string. The text itself is not compared.
  EXPECT_GT(LoadStringW(module, 50109, text, 256), 0);
  FreeLibrary(module);
}

// Having no printer is a valid state: the listing succeeds and writes nothing.
TEST(SamplePrinter, EmptyMachineListsNothing) {
  qvtest::TempMachineRoot root;
  std::ostringstream out;
  EXPECT_EQ(qvhost::WritePrinterList(out), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(out.str(), "");
}

}  // namespace
