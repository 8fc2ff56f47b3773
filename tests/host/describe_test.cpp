/*
 * Checks the describe command, which prints a printer description as an indented tree and ends
 * with a line that names its source. Some tests run the qvhost program once per step on one
 * machine root, so that only files carry over from process to process; this is how writing,
 * reusing and renewing the cache is observed. The others call qvhost::Describe directly with
 * string streams, where only merging, formatting and argument errors matter. Both ways check the
 * exit code along with the output and error text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/machine/describe.h"
#include "support/machine_root.h"
#include "support/qvhost_run.h"
#include "support/sample_printer.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Relative to the C drive and with forward slashes, as the tests open these files through the
// host's file system. kCacheLine holds the same folder in the Windows form that the command
// prints, so the two must change together.
constexpr char kDriverFolder[] = "Windows/System32/spool/drivers/x64/3/";
constexpr char kCacheLine[] = "source: cache C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QV Color MFP 5500.dxdc\n";

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the next process starts.
void AppendText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

// The output without its last line, which names the source.
std::string TreeOf(const std::string& out) {
  // The search starts at the last character but one, to pass over the final newline. For
  // "a\nsource: parsed\n", 17 characters long, it starts at 15, finds the newline at 1 and returns
  // "a\n". Output of a single line gives an empty string.
  const size_t last = out.rfind('\n', out.size() >= 2 ? out.size() - 2 : 0);
  return last == std::string::npos ? std::string() : out.substr(0, last + 1);
}

TEST(Describe, FirstProcessParsesTheSamplePrinterAndTheNextTakesTheCache) {
  qvtest::SamplePrinterMachine machine;
  const std::string root = machine.root().path();

  const ProgramRun first = RunQvhost(root, {"describe"});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_THAT(first.err, IsEmpty());
  EXPECT_THAT(first.out, EndsWith("\nsource: parsed\n"));
  // Statements of the main file, of the file it includes (with the main
  // file's defines), of the layout and the supplement, and of the
  // administrator's pre-configuration, each block indented below its owner.
  EXPECT_THAT(first.out, HasSubstr("*ModelName: QV Color MFP 5500\n*Product: QV Color MFP 5500\n"));
  EXPECT_THAT(first.out, HasSubstr("*Feature: RESDLL\n  *Option: StringRes\n    *Name: qvstr.dll\n"));
  EXPECT_THAT(first.out, HasSubstr("  *Option: A4\n    *Name: A4 (210 x 297 mm)\n"));
  EXPECT_THAT(first.out, HasSubstr("    *PageDimensions: PAIR(9921,14031)\n    *PrintableOrigin: PAIR(200,200)\n"));
  EXPECT_THAT(first.out, HasSubstr("*Tab: TAB_T013_Basic\n  *Title: RESDLL.StringRes.30002\n"));
  EXPECT_THAT(first.out, HasSubstr("    *DdmMap: 257\n  *Option: LargeCapacityTray\n"));
  EXPECT_THAT(first.out, HasSubstr("*ForcedConstraintsArray: PreConfig_OutputColor_display_SHOW\n"
                                   "  *Constraint: LIST(OutputColor,SHOW,NONE)\n"));
  EXPECT_THAT(first.out, HasSubstr("  *GPDKeywordMap: Duplex\n  *PPDKeywordMap: Duplex\n"
                                   "  *DefaultOption: DuplexLongEdge\n"));
  // The first run must leave the cache file behind, since the second run can only take its answer
  // from there.
  EXPECT_TRUE(std::filesystem::is_regular_file(machine.root().c_drive(kDriverFolder) + "QV Color MFP 5500.dxdc"));

  // Naming the printer must select the same one that the first run took by default, or the trees
  // below would differ.
  const ProgramRun second = RunQvhost(root, {"describe", "--printer", "QV Color MFP 5500"});
  ASSERT_EQ(second.exit_code, 0) << second.err;
  EXPECT_THAT(second.out, EndsWith(kCacheLine));
  // The source lines differ by design, so only the trees are compared: reading the cache has to
  // give back exactly what parsing gave.
  EXPECT_EQ(TreeOf(second.out), TreeOf(first.out));

  // A changed source makes the cache stale: the next process parses again.
  AppendText(machine.root().c_drive(kDriverFolder) + "qvcm5500.cfg", "JobType.display=hide\n");
  const ProgramRun third = RunQvhost(root, {"describe"});
  ASSERT_EQ(third.exit_code, 0) << third.err;
  EXPECT_THAT(third.out, EndsWith("\nsource: parsed\n"));
  // The appended line JobType.display=hide becomes a constraint array whose name joins its parts,
  // with the value in capitals.
  EXPECT_THAT(third.out, HasSubstr("*ForcedConstraintsArray: PreConfig_JobType_display_HIDE\n"
                                   "  *Constraint: LIST(JobType,HIDE,NONE)\n"));
  // The run that parsed again also renewed the cache, so this one no longer finds it stale.
  EXPECT_THAT(RunQvhost(root, {"describe"}).out, EndsWith(kCacheLine));
}

// A file the description includes is as much a source as the description
// itself: after a change to it the next process parses again and shows it.
TEST(Describe, AChangedIncludedFileIsParsedAgain) {
  qvtest::SamplePrinterMachine machine;
  const std::string root = machine.root().path();
  // The first run writes the cache and the second shows that it is in use. Without that, the new
  // text found later would not prove that a change made the cache stale.
  ASSERT_EQ(RunQvhost(root, {"describe"}).exit_code, 0);
  ASSERT_THAT(RunQvhost(root, {"describe"}).out, EndsWith(kCacheLine));

  const std::string media = machine.root().c_drive(kDriverFolder) + "qvcm5500_media.dxdi";
  std::ifstream in(media, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file is read completely and closed before it is opened again for writing, which empties
  // it.
  in.close();
  const std::string name = "*Name: \"2-Sided Printing\"";
  const size_t at = text.find(name);
  ASSERT_NE(at, std::string::npos);
  std::ofstream(media, std::ios::binary) << text.replace(at, name.size(), "*Name: \"Both Sides\"");

  // Another command does the parsing this time, and the describe run after it takes the cache that
  // this one wrote. The two commands share both the check for changes and the cache.
  const ProgramRun options = RunQvhost(root, {"options"});
  ASSERT_EQ(options.exit_code, 0) << options.err;
  EXPECT_THAT(options.out, HasSubstr("\nDuplex/Both Sides: "));
  EXPECT_THAT(RunQvhost(root, {"describe"}).out, EndsWith(kCacheLine));
}

TEST(Describe, DescriptionErrorExitsWithItsMessage) {
  qvtest::SamplePrinterMachine machine;
  const std::string root = machine.root().path();
  // One block is opened and never closed, which gives the second case its message.
  std::ofstream(root + "/open.dxd") << "*Feature: A\n{\n*Option: B\n";
  // The extra brace goes into a file of the installed printer, so it affects the case that names
  // no files. The cases with a path read only that path.
  AppendText(machine.root().c_drive(kDriverFolder) + "qvcm5500.dxds", "}\n");

  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"describe"}, "too many close braces"},
      {{"describe", root + "/open.dxd"}, "lack of close brace"},
      {{"describe", root + "/missing.dxd"}, "Z:" + root + "/missing.dxd is not found"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunQvhost(root, c.arguments);
    std::string expected = c.message;
    // The command reports paths in Windows form, so /tmp/x/missing.dxd is expected as
    // Z:\tmp\x\missing.dxd. The other messages contain no slash and stay as they are.
    for (char& ch : expected) ch = ch == '/' ? '\\' : ch;
    EXPECT_EQ(run.exit_code, 1) << c.message;
    EXPECT_EQ(run.err, "qvhost: describe: " + expected + "\n");
    EXPECT_THAT(run.out, IsEmpty()) << c.message;
  }
}

TEST(Describe, FilesMergeInTheOrderGivenAndPrintOneStatementALine) {
  qvtest::TempMachineRoot root;
  const std::string base = root.path() + "/base.dxd", layer = root.path() + "/layer.dxdt";
  // The text value holds a newline, a tab and a control character, which must come out as \n, \t
  // and \x01 so that the statement stays on one line.
  std::ofstream(base) << "*Model: first\n*Text: \"two\nlines\tand\x01\"\n*Empty:\n*Feature: A\n{\n"
                         "*Option: B\n{\n*Value: 1\n}\n}\n";
  // The second file replaces the value of Model, which keeps its place at the top, and adds option
  // C to the feature A that the first file opened, behind option B.
  std::ofstream(layer) << "*Model: second\n*Feature: A\n{\n*Option: C\n}\n";

  std::ostringstream out, err;
  EXPECT_EQ(qvhost::Describe({base, layer}, out, err), 0) << err.str();
  EXPECT_EQ(out.str(),
            "*Model: second\n"
            "*Text: two\\nlines\\tand\\x01\n"
            "*Empty:\n"
            "*Feature: A\n"
            "  *Option: B\n"
            "    *Value: 1\n"
            "  *Option: C\n"
            "source: parsed\n");
}

TEST(Describe, RefusesBadArgumentsAndUnknownPrinters) {
  qvtest::TempMachineRoot root;
  // Exit code 2 stands for arguments that can't be used and 1 for a printer that does not open. No
  // printer is installed here, so the third row also shows that the arguments are refused before
  // the named printer is looked for.
  const struct {
    std::vector<std::string> arguments;
    int exit_code;
    std::string message;
  } cases[] = {
      {{"--printer"}, 2, "unknown or incomplete option --printer"},
      {{"--verbose"}, 2, "unknown or incomplete option --verbose"},
      {{"--printer", "QV Color MFP 5500", "a.dxd"}, 2, "name a printer or description files, not both"},
      {{"--printer", "No Such Printer"}, 1, "the printer No Such Printer does not open"},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(qvhost::Describe(c.arguments, out, err), c.exit_code) << c.message;
    EXPECT_THAT(err.str(), HasSubstr(c.message));
    EXPECT_THAT(out.str(), IsEmpty());
  }
}

}  // namespace
