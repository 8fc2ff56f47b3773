// A printer of its own for the description tests: a fresh machine root with
// one driver whose dependent files are the given ones, installed as an
// administrator installs them (the spooler copies each into the driver folder).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <win/windows.h>

#include "framework/base/text_convert.h"
#include "support/machine_root.h"
#include "support/sample_printer.h"
#include "support/test_driver.h"

namespace qvtest {

class DescriptionPrinter {
 public:
  struct File {
    std::string name;
    std::string bytes;
  };

  // Files with empty bytes are listed by bare name only (no file installed).
  DescriptionPrinter(const std::u16string& driverName, const std::vector<File>& files) : m_DriverName(driverName) {
    InstallDriver(driverName, files);
    m_Printer.reset(AddPrinter(u"Description Printer"));
    WCHAR folder[MAX_PATH] = {};
    DWORD needed = 0;
    EXPECT_TRUE(
        GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(folder), sizeof folder, &needed));
    m_Folder = std::u16string(folder) + u"\\3\\";
  }

  HANDLE printer() const { return m_Printer.get(); }
  const TempMachineRoot& root() const { return m_Root; }
  // The driver folder, with its trailing "\".
  const std::u16string& folder() const { return m_Folder; }
  std::u16string PathOf(const std::string& name) const { return m_Folder + Qvpf::Utf8ToWide(name); }

  // A further driver in the same machine.
  void InstallDriver(const std::u16string& driverName, const std::vector<File>& files) const {
    std::vector<std::u16string> dependents;
    for (const File& file : files) dependents.push_back(file.bytes.empty() ? Qvpf::Utf8ToWide(file.name) : Stage(file));
    EXPECT_TRUE(AddTestDriver({.name = driverName,
                               .data_file = u"unidrv.gpd",
                               .driver_module = u"unidrv.dll",
                               .config_module = u"unidrvui.dll",
                               .dependent_files = dependents,
                               .environment = u"Windows x64"}))
        << "error " << GetLastError();
  }

  // Another printer, of this printer's driver unless another is named; the
  // caller closes it.
  HANDLE AddPrinter(const std::u16string& printerName, const std::u16string& driverName = {}) const {
    HANDLE printer = AddTestPrinter(printerName, driverName.empty() ? m_DriverName : driverName);
    EXPECT_NE(printer, nullptr) << "error " << GetLastError();
    return printer;
  }

 private:
  std::u16string Stage(const File& file) const {
    std::ofstream(m_Root.c_drive("stage/" + file.name), std::ios::binary | std::ios::trunc) << file.bytes;
    return u"C:\\stage\\" + Qvpf::Utf8ToWide(file.name);
  }

  TempMachineRoot m_Root;
  bool m_bStaged = MakeStage(m_Root);
  std::u16string m_DriverName;
  ScopedPrinter m_Printer;
  std::u16string m_Folder;

  static bool MakeStage(const TempMachineRoot& root) {
    std::error_code ignored;
    return std::filesystem::create_directories(root.c_drive("stage"), ignored);
  }
};

// Bytes of a file by Windows path; empty when it cannot be read.
inline std::string ReadWindowsFile(const std::u16string& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
  CloseHandle(file);
  return bytes;
}

// Replaces a file's bytes; with `keepTime` its last-write time stays as it was.
inline void WriteWindowsFile(const std::u16string& path, const std::string& bytes, bool keepTime = false) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  FILETIME written{};
  GetFileTime(file, nullptr, nullptr, &written);
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  SetEndOfFile(file);
  DWORD count = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr);
  if (keepTime) SetFileTime(file, nullptr, nullptr, &written);
  CloseHandle(file);
  ASSERT_EQ(count, bytes.size());
}

}  // namespace qvtest
