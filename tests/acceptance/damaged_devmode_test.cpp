// An application's DEVMODE whose driver part holds bytes no setting can
// take: the job prints with the printer's defaults, never with the bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>
#include <win/winspool.h>

#include "framework/devmode/stores/private_devmode_part.h"
#include "host/coredriver/core_devmode.h"
#include "host/coredriver/core_driver.h"
#include "host/coreui/core_ui_document_event.h"
#include "host/machine/options.h"
#include "host/machine/sample_printer.h"
#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;

class DamagedDevmode : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun install = RunQvhost(root_.path(), {"install"});
    ASSERT_EQ(install.exit_code, 0) << install.err;
    qvtest::SetMachineRoot(root_.path());
  }

  // The job of one page printed through CreateDCW with `devmode`, as
  // `qvhost decode` reads it: its PJL and page lines, without the byte
  // offsets and the clock's.
  std::string PrintedSettings(const std::vector<BYTE>& devmode, const std::string& name) {
    qvhost::InstallCoreDriver();
    qvhost::InstallCoreUiDocumentEvents();
    HDC dc = CreateDCW(nullptr, qvhost::kSamplePrinterName, nullptr, reinterpret_cast<const DEVMODEW*>(devmode.data()));
    const DOCINFOW doc{sizeof(DOCINFOW), u"Application document", nullptr, nullptr, 0};
    const int id = dc ? StartDocW(dc, &doc) : 0;
    const bool printed =
        id > 0 && StartPage(dc) > 0 && Rectangle(dc, 300, 300, 2400, 1800) && EndPage(dc) > 0 && EndDoc(dc) > 0;
    const std::string error = qvhost::LastCoreDriverError();
    if (dc) DeleteDC(dc);
    qvhost::UninstallCoreUiDocumentEvents();
    qvhost::UninstallCoreDriver();
    EXPECT_TRUE(printed) << name << ": " << error;
    const auto bytes =
        printed ? qvtest::ReadJobBytes(qvhost::kSamplePrinterName, static_cast<DWORD>(id)) : std::nullopt;
    if (!bytes) return {};
    const std::string job = root_.path() + "/" + name + ".pxl";
    std::ofstream(job, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    const ProgramRun decoded = RunQvhost(root_.path(), {"decode", job});
    EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
    std::istringstream lines(decoded.out);
    std::string settings;
    for (std::string line; std::getline(lines, line);) {
      const std::string body = line.substr(line.find(' ') + 1);
      if (body.starts_with("PJL @PJL COMMENT DATE=") || body.starts_with("PJL @PJL COMMENT TIME=")) continue;
      if (body.starts_with("PJL ") || body.starts_with("BeginSession") || body.starts_with("BeginPage"))
        settings += body + "\n";
    }
    return settings;
  }

  qvtest::TempMachineRoot root_;
};

// The driver's own DEVMODE of the printer's defaults, then the same with
// every value byte behind the part's header overwritten: the header still
// says the part is this driver's, so only the values can tell. Each byte
// pattern makes every value one its feature cannot hold (no option of that
// number, out of its range, text that never ends in its field or is no
// text); noise would now and then make a value that is one of the options,
// which is then a setting like any other.
TEST_F(DamagedDevmode, APrivatePartOfGarbageGivesTheDefaults) {
  std::vector<BYTE> devmode;
  std::ostringstream err;
  ASSERT_TRUE(qvhost::MakeJobDevmode(qvhost::kSamplePrinterName, {}, devmode, err)) << err.str();
  const std::string defaults = PrintedSettings(devmode, "defaults");
  ASSERT_FALSE(defaults.empty());

  const size_t values = qvhost::CoreDevmode::kUnidrvPluginPartOffset + Qvpf::kPrivateDevmodeHeaderSize;
  ASSERT_GT(devmode.size(), values);
  for (const BYTE garbage : {BYTE{0xA5}, BYTE{0x80}, BYTE{0xC3}}) {
    std::vector<BYTE> garbled = devmode;
    std::fill(garbled.begin() + static_cast<std::ptrdiff_t>(values), garbled.end(), garbage);
    EXPECT_EQ(PrintedSettings(garbled, "garbled" + std::to_string(garbage)), defaults) << "bytes " << int{garbage};
  }
}

}  // namespace
