// ShellExecuteW hands a file to the desktop's opener as it stands, for the
// verb "open" alone; a program of the machine runs itself with the
// parameters as its arguments.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <win/fileapi.h>
#include <win/shellapi.h>
#include <win/testing.h>
#include <win/winuser.h>

namespace {

struct ShellCase {
  const char* name;
  const char16_t* verb;
  const char16_t* file;
  bool opens;
  INT_PTR answer;  // 0: above 32
};

class ShellExecuteOpen : public testing::TestWithParam<ShellCase> {};

TEST_P(ShellExecuteOpen, HandsTheFileOverUnchanged) {
  std::vector<std::u16string> opened;
  qvtest::SetShellOpener([&opened](const std::u16string& file) {
    opened.push_back(file);
    return true;
  });
  const INT_PTR answer =
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, GetParam().verb, GetParam().file, u"", u"", SW_SHOW));
  qvtest::SetShellOpener(nullptr);
  if (GetParam().answer == 0) {
    EXPECT_GT(answer, 32);
  } else {
    EXPECT_EQ(answer, GetParam().answer);
  }
  EXPECT_EQ(opened, GetParam().opens ? std::vector<std::u16string>{GetParam().file} : std::vector<std::u16string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ShellExecuteOpen,
    testing::Values(ShellCase{"Open", u"open", u"https://example.test/page?qvid=a+b", true, 0},
                    ShellCase{"NoVerbOpens", nullptr, u"http://example.test/", true, 0},
                    // Text a shell would act on reaches the opener as one argument.
                    ShellCase{"ShellTextIsData", u"open", u"http://x.test/;rm -rf ~ `id` $(id)", true, 0},
                    ShellCase{"OtherVerb", u"print", u"http://example.test/", false, SE_ERR_NOASSOC},
                    ShellCase{"EmptyFile", u"open", u"", false, SE_ERR_FNF},
                    ShellCase{"NoFile", u"open", nullptr, false, SE_ERR_FNF}),
    [](const testing::TestParamInfo<ShellCase>& info) { return std::string(info.param.name); });

TEST(ShellExecuteOpener, AnOpenerThatDoesNotStartAnswersNoAssociation) {
  qvtest::SetShellOpener([](const std::u16string&) { return false; });
  const INT_PTR answer =
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, u"open", u"http://example.test/", nullptr, nullptr, SW_SHOW));
  qvtest::SetShellOpener(nullptr);
  EXPECT_EQ(answer, SE_ERR_NOASSOC);
}

// The parameters reach the program as the arguments the command-line rules
// split them into, never through a shell; a copy of the program stays one
// and never reaches the desktop's opener.
TEST(ShellExecuteProgram, RunsWithTheParametersAsItsArgumentsAndSoDoesItsCopy) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("qv_shell_program_" + std::to_string(getpid()));
  fs::create_directories(root / "c" / "Tools");
  qvtest::SetMachineRoot(root.string());
  const fs::path log = root / "arguments.txt";
  std::ofstream(root / "c" / "Tools" / "record.sh")
      << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\" >> '" << log.string() << "'; done\n";
  fs::permissions(root / "c" / "Tools" / "record.sh", fs::perms::owner_all, fs::perm_options::add);
  ASSERT_TRUE(CopyFileW(u"C:\\Tools\\record.sh", u"C:\\Tools\\copy.sh", FALSE));
  std::vector<std::u16string> opened;
  qvtest::SetShellOpener([&opened](const std::u16string& file) {
    opened.push_back(file);
    return true;
  });
  for (const char16_t* program : {u"C:\\Tools\\record.sh", u"C:\\Tools\\copy.sh"}) {
    fs::remove(log);
    const INT_PTR answer = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, nullptr, program, u"\"QV Color\" -u x\" -c y $(id)", nullptr, SW_SHOW));
    EXPECT_GT(answer, 32);
    std::stringstream recorded;
    recorded << std::ifstream(log).rdbuf();
    EXPECT_EQ(recorded.str(), "[QV Color][-u][x -c y $(id)]");
  }
  qvtest::SetShellOpener(nullptr);
  EXPECT_TRUE(opened.empty());
  qvtest::Reset();
  fs::remove_all(root);
}

}  // namespace
