// Shared by the spooler tests: the two-call buffer protocol and a small
// driver whose files are made in the test's machine root.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <win/windows.h>

#include "platform/src/registry/reg_key.h"
#include "support/machine_root.h"
#include "support/test_driver.h"

namespace spooler_test {

// Runs the information call twice as callers do: without a buffer (which
// must fail with ERROR_INSUFFICIENT_BUFFER and give the size), then with a
// buffer of exactly that size. Empty when either call fails.
template <typename Call>
std::vector<BYTE> ReadInfo(Call call) {
  DWORD needed = 0;
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(call(nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed - 1);
  DWORD short_needed = 0;
  EXPECT_FALSE(call(buffer.data(), needed - 1, &short_needed)) << "one byte short must not fit";
  EXPECT_EQ(short_needed, needed);
  buffer.assign(needed, 0xcd);
  if (!call(buffer.data(), needed, &needed)) {
    ADD_FAILURE() << "second call failed: " << GetLastError();
    return {};
  }
  return buffer;
}

inline bool Inside(const std::vector<BYTE>& buffer, const void* pointer) {
  const auto* p = static_cast<const BYTE*>(pointer);
  return p >= buffer.data() && p < buffer.data() + buffer.size();
}

inline std::u16string Text(const std::vector<BYTE>& buffer, LPCWSTR text) {
  EXPECT_TRUE(text == nullptr || Inside(buffer, text)) << "a text outside the answer buffer";
  return text && Inside(buffer, text) ? std::u16string(text) : std::u16string();
}

inline std::vector<std::u16string> MultiText(const std::vector<BYTE>& buffer, LPCWSTR list) {
  std::vector<std::u16string> strings;
  for (LPCWSTR at = list; at && Inside(buffer, at) && *at; at += strings.back().size() + 1) strings.emplace_back(at);
  return strings;
}

// A driver "Test Driver" whose data file and two dependent files are made on
// drive C: of the machine root.
class DriverFiles {
 public:
  explicit DriverFiles(const qvtest::TempMachineRoot& root) : root_(root) {
    std::filesystem::create_directories(root.c_drive("Staging"));
    for (const char* name : {"model.dat", "model.cfg", "Help.TXT"}) Make(name, name);
  }

  void Make(const std::string& name, const std::string& content) const {
    std::ofstream(root_.c_drive("Staging/" + name)) << content;
  }

  // The DRIVER_INFO_3W pointing at the strings of this object, for the tests
  // about that structure.
  DRIVER_INFO_3W Info() {
    dependents_ = qvplat::JoinMultiSz(dependent_files);
    DRIVER_INFO_3W info{};
    info.cVersion = 3;
    info.pName = name.data();
    info.pDriverPath = driver_module.data();
    info.pDataFile = data_file.data();
    info.pConfigFile = config_module.data();
    info.pDependentFiles = dependents_.data();
    info.pDefaultDataType = datatype.data();
    return info;
  }

  BOOL Add() const {
    return qvtest::AddTestDriver({.name = name,
                                  .data_file = data_file,
                                  .driver_module = driver_module,
                                  .config_module = config_module,
                                  .dependent_files = dependent_files,
                                  .default_datatype = datatype});
  }

  std::u16string name = u"Test Driver";
  std::u16string driver_module = u"core.so";
  std::u16string config_module = u"coreui.so";
  std::u16string data_file = u"C:\\Staging\\model.dat";
  std::vector<std::u16string> dependent_files = {u"C:\\Staging\\model.cfg", u"C:\\staging\\help.txt"};
  std::u16string datatype = u"RAW";

 private:
  const qvtest::TempMachineRoot& root_;
  std::u16string dependents_;
};

// Adds a printer of the driver and answers its handle (full access).
inline HANDLE AddTestPrinter(const std::u16string& printer_name, const std::u16string& driver = u"Test Driver",
                             LPDEVMODEW devmode = nullptr) {
  return qvtest::AddTestPrinter(printer_name, driver,
                                {.comment = u"second floor",
                                 .location = u"room 2",
                                 .devmode = devmode,
                                 .priority = 1,
                                 .attributes = PRINTER_ATTRIBUTE_QUEUED});
}

}  // namespace spooler_test
