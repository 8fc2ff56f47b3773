// The job-information folder and the machine's default logon user.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

#include "framework/model/process_environment.h"
#include "support/machine_root.h"

namespace {

constexpr char16_t kWinlogon[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";

TEST(ExpandFirstUserVariable, TheSystemTemporaryFolder) {
  qvtest::TempMachineRoot root;
  qvtest::SetWindowsDirectory(u"D:\\System");
  std::u16string folder;
  EXPECT_TRUE(Qvpf::ExpandFirstUserVariable(folder));
  EXPECT_EQ(folder, u"D:\\System\\Temp\\");
}

// The ASSERT leaves only this helper, not the calling test. An empty vector is stored as a value
// of zero bytes, which still exists under the key.
void WriteDefaultUserName(DWORD type, const std::vector<BYTE>& bytes) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kWinlogon, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, u"DefaultUserName", 0, type, bytes.empty() ? nullptr : bytes.data(),
                           static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// Copies no terminator unless the text holds one: "Operator" gives 16 bytes, and the
// nine-character literal with its null gives 18.
std::vector<BYTE> WideBytes(const std::u16string& text) {
  const auto* data = reinterpret_cast<const BYTE*>(text.data());
  return std::vector<BYTE>(data, data + text.size() * sizeof(char16_t));
}

// The check without a key has to come before the loop, whose first write creates it. 128
// characters are 256 bytes and are accepted without a terminator; 129 are 258 bytes and are
// refused. A name ends at its first null, and a refused value leaves the caller's string as it
// was.
TEST(GetDefaultUserName, ValuesOfOneTo256Bytes) {
  qvtest::TempMachineRoot root;
  std::u16string name = u"(unchanged)";
  EXPECT_FALSE(Qvpf::GetDefaultUserName(name)) << "no key";
  EXPECT_EQ(name, u"(unchanged)");

  const std::u16string longest(128, u'u');
  struct Case {
    std::vector<BYTE> bytes;
    bool ok;
    std::u16string name;
  } cases[] = {
      {WideBytes(std::u16string(u"Operator\0", 9)), true, u"Operator"},
      {WideBytes(u"Operator"), true, u"Operator"},
      {WideBytes(std::u16string(u"ab\0cd", 5)), true, u"ab"},
      {WideBytes(longest), true, longest},
      {WideBytes(longest + u"u"), false, u"(unchanged)"},
      {{}, false, u"(unchanged)"},
  };
  for (const Case& c : cases) {
    WriteDefaultUserName(REG_SZ, c.bytes);
    // Reset for each case, or a name left by the case before would hide a failed call that changed
    // its output.
    name = u"(unchanged)";
    EXPECT_EQ(Qvpf::GetDefaultUserName(name), c.ok) << c.bytes.size() << " bytes";
    EXPECT_EQ(name, c.name);
  }
}

// Quotes are dropped and spaces inside them kept. A path that ends in a backslash still succeeds,
// with an empty name. The host matches in either letter case, with or without .exe, but not with a
// further extension.
TEST(GetProcessFileName, TheFirstArgumentAfterItsLastBackslash) {
  qvtest::TempMachineRoot root;
  struct Case {
    const char16_t* command_line;
    const char16_t* name;
    bool host;
  } cases[] = {
      {u"SPLWOW64.EXE 8192", u"SPLWOW64.EXE", true},
      {u"C:\\Windows\\splwow64.exe 8192", u"splwow64.exe", true},
      {u"\"C:\\Program Files\\Host\\SplWow64\" -x", u"SplWow64", true},
      {u"splwow64", u"splwow64", true},
      {u"C:\\Windows\\System32\\spoolsv.exe", u"spoolsv.exe", false},
      {u"splwow64.exe.bak", u"splwow64.exe.bak", false},
      {u"C:\\Windows\\splwow64\\", u"", false},
  };
  for (const Case& c : cases) {
    qvtest::SetCommandLine(c.command_line);
    std::u16string name = u"(unchanged)";
    EXPECT_TRUE(Qvpf::GetProcessFileName(name));
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(Qvpf::IsPrintHostProcess(), c.host) << std::string(name.begin(), name.end());
  }
}

// No command line is set here, so the expected text is the test program's own name and must follow
// it if the target is renamed.
TEST(GetProcessFileName, TheProcessOwnProgram) {
  qvtest::TempMachineRoot root;
  std::u16string name;
  ASSERT_TRUE(Qvpf::GetProcessFileName(name));
  EXPECT_EQ(name, u"test_framework_model");
  EXPECT_FALSE(Qvpf::IsPrintHostProcess());
}

}  // namespace
