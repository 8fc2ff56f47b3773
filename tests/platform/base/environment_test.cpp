// The environment a Windows process sees, and %VAR% expansion.
#include <gtest/gtest.h>

#include <string>

#include <win/testing.h>
#include <win/windows.h>

namespace {

class Environment : public ::testing::Test {
 protected:
  // Reset comes first so that it cannot undo the two names, which the tests expect to see in
  // USERNAME, COMPUTERNAME and USERPROFILE.
  void SetUp() override {
    qvtest::Reset();
    qvtest::SetUserName(u"alice");
    qvtest::SetComputerName(u"PRINTHOST");
  }
  void TearDown() override { qvtest::Reset(); }

  // A successful call returns the length without the NUL. Zero is read as a missing variable, so
  // one set to an empty text would show as "<unset>" too.
  static std::u16string Get(const char16_t* name) {
    WCHAR buffer[300];
    const DWORD n = GetEnvironmentVariableW(name, buffer, 300);
    return n ? std::u16string(buffer, n) : u"<unset>";
  }
  static std::u16string Expand(const char16_t* text) {
    WCHAR buffer[300];
    const DWORD n = ExpandEnvironmentStringsW(text, buffer, 300);
    // Unlike the call in Get, this one counts the NUL, hence n - 1; an empty text gives 1, not 0.
    return n ? std::u16string(buffer, n - 1) : u"<failed>";
  }
};

TEST_F(Environment, HoldsTheVariablesOfAWindowsProcess) {
  const struct {
    const char16_t* name;
    const char16_t* value;
  } cases[] = {
      {u"TEMP", u"C:\\Windows\\Temp"},       {u"tmp", u"C:\\Windows\\Temp"}, {u"WINDIR", u"C:\\Windows"},
      {u"SystemRoot", u"C:\\Windows"},       {u"USERNAME", u"alice"},        {u"ComputerName", u"PRINTHOST"},
      {u"USERPROFILE", u"C:\\Users\\alice"}, {u"PATH", u"<unset>"},
  };
  // Four units are within even the shortest name: "tmp" has three and its NUL.
  for (const auto& c : cases) EXPECT_EQ(Get(c.name), c.value) << std::string(c.name, c.name + 4);
  qvtest::SetWindowsDirectory(u"D:\\Win");
  EXPECT_EQ(Get(u"windir"), u"D:\\Win");
  // TEMP and USERPROFILE follow the new directory: the first is placed under it, the second takes
  // its drive.
  EXPECT_EQ(Get(u"TEMP"), u"D:\\Win\\Temp");
  EXPECT_EQ(Get(u"USERPROFILE"), u"D:\\Users\\alice");
}

TEST_F(Environment, GetAnswersLengthOrNeededSize) {
  WCHAR small[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(GetEnvironmentVariableW(u"USERNAME", small, 4), 6u);  // "alice" + NUL needs 6
  EXPECT_EQ(small[0], u'x');
  WCHAR exact[6];
  EXPECT_EQ(GetEnvironmentVariableW(u"USERNAME", exact, 6), 5u);
  EXPECT_EQ(std::u16string(exact), u"alice");
  EXPECT_EQ(GetEnvironmentVariableW(u"NO_SUCH_VARIABLE", exact, 6), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
}

TEST_F(Environment, SetChangesAndDeletesUntilReset) {
  ASSERT_TRUE(SetEnvironmentVariableW(u"QvMode", u"fast"));
  EXPECT_EQ(Get(u"QVMODE"), u"fast");
  ASSERT_TRUE(SetEnvironmentVariableW(u"temp", u"C:\\Mine"));
  EXPECT_EQ(Get(u"TEMP"), u"C:\\Mine");
  ASSERT_TRUE(SetEnvironmentVariableW(u"USERNAME", nullptr));
  EXPECT_EQ(Get(u"USERNAME"), u"<unset>");
  EXPECT_FALSE(SetEnvironmentVariableW(u"A=B", u"x"));
  EXPECT_FALSE(SetEnvironmentVariableW(u"", u"x"));
  qvtest::Reset();
  EXPECT_EQ(Get(u"QVMODE"), u"<unset>");
  // The value itself is not checked, since what counts is that Reset undoes the deletion.
  EXPECT_NE(Get(u"USERNAME"), u"<unset>");
}

TEST_F(Environment, ExpandReplacesKnownNamesAndKeepsTheRest) {
  const struct {
    const char16_t* text;
    const char16_t* expanded;
  } cases[] = {
      {u"%TEMP%\\x.log", u"C:\\Windows\\Temp\\x.log"},
      {u"%windir%%USERNAME%", u"C:\\Windowsalice"},
      {u"%NOPE%\\a", u"%NOPE%\\a"},
      {u"%NOPE%USERNAME%", u"%NOPEalice"},  // the closing % of an unknown name may open the next
      {u"100%", u"100%"},
      {u"%%", u"%%"},
      {u"a%%b", u"a%%b"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(Expand(c.text), c.expanded);
}

TEST_F(Environment, ExpandAnswersTheNeededSize) {
  WCHAR small[5] = {};
  // "alice!" is 6 units, 7 with the NUL. The same number comes back whether or not the text fits,
  // so a caller must compare it with the buffer size.
  EXPECT_EQ(ExpandEnvironmentStringsW(u"%USERNAME%!", small, 5), 7u);
  WCHAR fits[7];
  EXPECT_EQ(ExpandEnvironmentStringsW(u"%USERNAME%!", fits, 7), 7u);
  EXPECT_EQ(std::u16string(fits), u"alice!");
}

TEST_F(Environment, ForUserWithoutTokenKnowsOnlySystemVariables) {
  // Without a token the value set in the process is ignored: %TMP% gives the system's directory,
  // and %USERNAME%, unknown there, stays as written.
  SetEnvironmentVariableW(u"TMP", u"C:\\ProcessOnly");
  WCHAR buffer[MAX_PATH];
  ASSERT_TRUE(ExpandEnvironmentStringsForUserW(nullptr, u"%TMP%\\|%USERNAME%|%windir%", buffer, MAX_PATH));
  EXPECT_EQ(std::u16string(buffer), u"C:\\Windows\\Temp\\|%USERNAME%|C:\\Windows");
  WCHAR small[8];
  // "C:\Windows" needs 11 units with its NUL. This call answers FALSE rather than the needed size.
  EXPECT_FALSE(ExpandEnvironmentStringsForUserW(nullptr, u"%windir%", small, 8));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // The address merely serves as a non-null token, which is refused.
  int token = 0;
  EXPECT_FALSE(ExpandEnvironmentStringsForUserW(&token, u"%windir%", buffer, MAX_PATH));
}

}  // namespace
