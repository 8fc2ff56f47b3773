// Test side of the recording render plug-in: installing it as a printer's
// render plug-in, and reading back its record file (format in
// recording_plugin.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <win/windows.h>

#include "host/coredriver/core_driver.h"
#include "host/machine/machine_paths.h"
#include "recording_plugin.h"
#include "support/sample_printer.h"

namespace recording_plugin {

// Copies the library (a POSIX path) into the printer's driver folder and
// names it as the printer's render plug-in. `printer` needs administrator
// access.
inline bool Install(HANDLE printer, const std::string& library) {
  std::string error;
  const bool installed = qvhost::InstallRenderPlugin(printer, qvhost::HostPathToWindows(library), error);
  EXPECT_TRUE(installed) << error;
  return installed;
}

struct Call {
  std::string name;
  std::map<std::string, std::string> fields;

  const std::string& operator[](const std::string& field) const {
    static const std::string none;
    const auto found = fields.find(field);
    return found == fields.end() ? none : found->second;
  }
};

// The calls recorded in the file, in order; none for a missing file.
inline std::vector<Call> ReadRecord(const std::string& path) {
  std::vector<Call> calls;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    Call call;
    std::getline(fields, call.name, '\t');
    std::string field;
    while (std::getline(fields, field, '\t')) {
      const size_t equals = field.find('=');
      call.fields[field.substr(0, equals)] = equals == std::string::npos ? "" : field.substr(equals + 1);
    }
    calls.push_back(std::move(call));
  }
  return calls;
}

// A machine with the sample printer whose render plug-in is the recording
// plug-in, recording into record(), and the core driver installed for its DCs.
class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(machine_.printer());
    ASSERT_TRUE(Install(machine_.printer(), QV_RECORDING_PLUGIN));
    record_ = machine_.root().path() + "/record.txt";
    setenv(kRecordVariable, record_.c_str(), 1);
    unsetenv(kFailVariable);
    unsetenv(kAdjustVariable);
    qvhost::InstallCoreDriver();
  }
  void TearDown() override {
    qvhost::UninstallCoreDriver();
    unsetenv(kRecordVariable);
    unsetenv(kFailVariable);
    unsetenv(kAdjustVariable);
  }

  std::vector<Call> Record() const { return ReadRecord(record_); }
  // The jobs the spooler keeps for the printer.
  // The printer's jobs: the first call asks for the size, the second lists them.
  DWORD JobCount() const {
    DWORD needed = 0, count = 0;
    EnumJobsW(machine_.printer(), 0, 100, 1, nullptr, 0, &needed, &count);
    if (needed == 0) return 0;
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(EnumJobsW(machine_.printer(), 0, 100, 1, buffer.data(), needed, &needed, &count));
    return count;
  }

  qvtest::SamplePrinterMachine machine_;
  std::string record_;
};

}  // namespace recording_plugin
