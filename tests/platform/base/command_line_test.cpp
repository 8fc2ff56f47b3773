// The process command line and its splitting into arguments.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <win/shellapi.h>
#include <win/testing.h>
#include <win/windows.h>

namespace {

// Copies the arguments out before the block is freed, so the result stays valid on its own. A
// refused line gives the single entry "<failed>", which a comparison then shows instead of a
// crash.
std::vector<std::u16string> Split(const char16_t* command_line) {
  int count = -1;
  LPWSTR* args = CommandLineToArgvW(command_line, &count);
  if (!args) return {u"<failed>"};
  std::vector<std::u16string> out(args, args + count);
  EXPECT_EQ(args[count], nullptr) << "the pointer array ends with a null pointer";
  EXPECT_EQ(LocalFree(args), nullptr);
  return out;
}

// The buffer starts zeroed, so a failed call yields an empty string, which callers can test for.
std::u16string ProgramPath() {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

// After the first argument, backslashes are special just in front of a quote. Three of them and a
// quote, as in the third case, give one backslash and a literal quote; four, as in the fourth,
// give two, and the quote opens a quoted part that keeps the space in "b c". A doubled quote
// inside a quoted part yields one quote and closes the part, so "a""b c" still splits at its
// space.
TEST(CommandLineToArgvW, SplitsByTheWindowsRules) {
  struct Case {
    const char16_t* line;
    std::vector<std::u16string> args;
  } cases[] = {
      {uR"(p "abc" d e)", {u"p", u"abc", u"d", u"e"}},
      {uR"(p a\\\b d"e f"g h)", {u"p", uR"(a\\\b)", u"de fg", u"h"}},
      {uR"(p a\\\"b c d)", {u"p", uR"(a\"b)", u"c", u"d"}},
      {uR"(p a\\\\"b c" d e)", {u"p", uR"(a\\b c)", u"d", u"e"}},
      {uR"(p a"b"" c d)", {u"p", uR"(ab")", u"c", u"d"}},
      {uR"(p "a""b c")", {u"p", uR"(a"b)", u"c"}},
      {uR"(p "" x)", {u"p", u"", u"x"}},
      {uR"(p \\server\share\)", {u"p", uR"(\\server\share\)"}},
      // The first argument knows no escapes: a quote only delimits it.
      {uR"("C:\Program Files\app.exe" x)", {uR"(C:\Program Files\app.exe)", u"x"}},
      {uR"("C:\dir\\" x)", {uR"(C:\dir\\)", u"x"}},
      {uR"("a b"c d)", {u"a b", u"c", u"d"}},
      {uR"(a"b c)", {uR"(a"b)", u"c"}},
      {u"\"unterminated first", {u"unterminated first"}},
      {u"p\ta\t\"b\tc\"  \t d  ", {u"p", u"a", u"b\tc", u"d"}},
      {u" p", {u"", u"p"}},
      {u"p \"open to the end", {u"p", u"open to the end"}},
      {uR"(p trailing\\)", {u"p", uR"(trailing\\)"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Split(c.line), c.args) << std::string(c.line, c.line + std::char_traits<char16_t>::length(c.line));
}

TEST(CommandLineToArgvW, EmptyLineGivesTheProgramPath) {
  const std::u16string program = ProgramPath();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(Split(u""), std::vector<std::u16string>{program});
  EXPECT_EQ(Split(nullptr), std::vector<std::u16string>{program});
}

TEST(CommandLineToArgvW, NullCountIsRejected) {
  // Clearing the error first makes sure that the code read below comes from this call.
  SetLastError(0);
  EXPECT_EQ(CommandLineToArgvW(u"a b", nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CommandLineToArgvW, OneBlockHoldsTableAndTexts) {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(u"prog first second", &count);
  ASSERT_NE(args, nullptr);
  ASSERT_EQ(count, 3);
  // The texts follow the table's null pointer, one after the other.
  LPWSTR expected = reinterpret_cast<LPWSTR>(args + count + 1);
  // `expected` starts four pointers past `args`, three arguments plus the null entry, and moves on
  // by each length plus its NUL. "prog" thus puts the next text five units further.
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(args[i], expected);
    expected += std::char_traits<char16_t>::length(args[i]) + 1;
  }
  EXPECT_EQ(LocalFree(args), nullptr);
}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { qvtest::Reset(); }
  void TearDown() override { qvtest::Reset(); }
};

TEST_F(CommandLine, TheProcessOwnLineStartsWithItsWindowsPath) {
  const std::u16string program = ProgramPath();
  const std::u16string line = GetCommandLineW();
  // A path with a space has to be quoted, or splitting would cut the first argument there.
  const std::u16string expected_start = program.find(u' ') == std::u16string::npos ? program : u"\"" + program + u"\"";
  EXPECT_EQ(line.substr(0, expected_start.size()), expected_start);
  const std::vector<std::u16string> args = Split(line.c_str());
  ASSERT_FALSE(args.empty());
  EXPECT_EQ(args.front(), program);
  // The arguments the process was started with come back unchanged.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::vector<std::u16string> started;
  // Arguments are separated by NUL in this file. Widening them byte by byte is right for ASCII
  // arguments only.
  for (std::string arg; std::getline(in, arg, '\0');) started.emplace_back(arg.begin(), arg.end());
  ASSERT_FALSE(started.empty());
  // The first entry is the name the process was started by, not its Windows path, so it is
  // replaced before comparing.
  started.front() = program;
  EXPECT_EQ(args, started);
}

TEST_F(CommandLine, TestLineReplacesItAndStaysValid) {
  qvtest::SetCommandLine(u"C:\\Windows\\splwow64.exe 8192");
  // The raw pointer is kept across the next SetCommandLine, so its text must outlive the
  // replacement.
  const LPCWSTR first = GetCommandLineW();
  EXPECT_EQ(std::u16string(first), u"C:\\Windows\\splwow64.exe 8192");
  qvtest::SetCommandLine(u"other.exe");
  EXPECT_EQ(std::u16string(GetCommandLineW()), u"other.exe");
  EXPECT_EQ(std::u16string(first), u"C:\\Windows\\splwow64.exe 8192") << "an earlier answer is not overwritten";
  qvtest::Reset();
  EXPECT_NE(std::u16string(GetCommandLineW()), u"other.exe");
}

}  // namespace
