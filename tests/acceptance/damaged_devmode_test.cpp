// An application's DEVMODE whose driver part holds bytes no setting can
// take: the job prints with the setting's default, never with the bytes.
#include <gmock/gmock.h>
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
  // offsets and the clock's; or why it did not print.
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
    const auto bytes =
        printed ? qvtest::ReadJobBytes(qvhost::kSamplePrinterName, static_cast<DWORD>(id)) : std::nullopt;
    if (!bytes) return "not printed: " + error;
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

qvhost::SettingChanges SecurePrint(const std::string& user) {
  return {{"JobType", "SecurePrint"}, {"SecurePrintUserID", user}, {"SecurePrintPasscode", "1234"}};
}

std::vector<BYTE> JobDevmode(const qvhost::SettingChanges& changes) {
  std::vector<BYTE> devmode;
  std::ostringstream err;
  EXPECT_TRUE(qvhost::MakeJobDevmode(qvhost::kSamplePrinterName, changes, devmode, err)) << err.str();
  return devmode;
}

// A held job's user ID whose bytes in the driver's part are no text: units
// that never end in the field, or a surrogate without its pair. The job is
// treated as one with the setting's default (no user ID, which a held job
// cannot go without), never printed with the bytes as the user's name. The
// field is found where two user IDs differ.
TEST_F(DamagedDevmode, AUserIdThatIsNoTextGivesTheDefault) {
  const std::vector<BYTE> alice = JobDevmode(SecurePrint("alice")), bob = JobDevmode(SecurePrint("bob"));
  ASSERT_EQ(alice.size(), bob.size());
  const size_t field =
      static_cast<size_t>(std::mismatch(alice.begin(), alice.end(), bob.begin()).first - alice.begin());
  constexpr size_t kFieldBytes = 33 * 2;  // STR(33)
  ASSERT_LE(field + kFieldBytes, alice.size());
  ASSERT_GE(field, qvhost::CoreDevmode::kUnidrvPluginPartOffset + Qvpf::kPrivateDevmodeHeaderSize);
  const std::string defaults = PrintedSettings(JobDevmode(SecurePrint("")), "defaults");
  ASSERT_THAT(PrintedSettings(alice, "alice"), testing::HasSubstr("USERNAME=\"alice\""));

  const struct {
    const char* name;
    BYTE low, high;  // each unit of the field
  } garbage[] = {{"no end", 0xA5, 0xA5}, {"a lone surrogate", 0x00, 0xDC}, {"a noncharacter", 0xFF, 0xFF}};
  for (const auto& g : garbage) {
    std::vector<BYTE> garbled = alice;
    for (size_t i = 0; i < kFieldBytes; i += 2) {
      garbled[field + i] = g.low;
      garbled[field + i + 1] = g.high;
    }
    EXPECT_EQ(PrintedSettings(garbled, "garbled"), defaults) << g.name;
  }
}

}  // namespace
