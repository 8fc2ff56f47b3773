// `qvhost print` in a process of its own, on the sample printer with the
// recording render plug-in: the core driver's calls it causes, in order
// with their arguments, the job's bytes in the spooler and in the output
// file, and the failures that leave no finished job and no file behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/winspool.h>

#include "recording_plugin.h"
#include "recording_plugin_install.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;
using recording_plugin::Call;
using ::testing::HasSubstr;

// Starts the command as a child process under the fixture's machine root, then looks at what it
// left from three sides: its exit code and text, the files and spooler jobs on that root, and the
// calls the plug-in recorded. The spooler is asked from the test process through the fixture's own
// printer handle. Recorded calls are turned into short text lines so that a whole print can be
// compared as one list. Failures are provoked through an environment variable that the child
// inherits, so a test that sets it has to clear it before the next ordinary print.
std::vector<BYTE> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PrintCommand : public recording_plugin::PrinterTest {
 protected:
  // Takes the arguments by value because the subcommand's name is put in front of them. The child
  // gets the fixture's machine root and so finds the printer that machine_.printer() refers to.
  ProgramRun Print(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "print");
    return RunQvhost(machine_.root().path(), arguments);
  }
  std::string Output() const { return machine_.root().path() + "/out.prn"; }
  // The ids of the finished jobs the spooler keeps for the printer.
  std::vector<DWORD> FinishedJobs() const {
    std::vector<DWORD> ids;
    DWORD needed = 0, count = 0;
    // The first call passes no buffer and only learns the size in needed; the second fills a
    // buffer of that size. With no jobs needed stays 0 and the list comes back empty. At most 100
    // jobs are asked for.
    EnumJobsW(machine_.printer(), 0, 100, 1, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    if (needed == 0 || !EnumJobsW(machine_.printer(), 0, 100, 1, buffer.data(), needed, &needed, &count)) return ids;
    for (DWORD i = 0; i < count; ++i) {
      // The buffer begins with an array of count structures, and the strings they point to lie
      // behind them in the same buffer. Only the job's number is copied out, so nothing returned
      // depends on the buffer.
      const auto& job = reinterpret_cast<const JOB_INFO_1W*>(buffer.data())[i];
      // Status is a set of flags, so the bit is tested rather than the whole value compared. A job
      // held in error without this flag does not count as finished.
      if (job.Status & JOB_STATUS_PRINTED) ids.push_back(job.JobId);
    }
    return ids;
  }
};

// The fields by which the sequence is checked, of each call but the drawing hooks.
const std::map<std::string, std::vector<std::string>> kShownFields = {
    {"DllGetClassObject", {"clsid"}},
    {"CreateInstance", {}},
    {"PublishDriverInterface", {"driver_services", "core_helper"}},
    {"GetInfo", {"mode"}},
    {"DevMode", {"mode"}},
    {"EnableDriver", {"version", "hooks", "indexes"}},
    {"EnablePDEV", {"pdev", "printer", "core_hooks", "engine", "hprinter", "public_dm", "oem_dm_signature"}},
    {"GetPDEVAdjustment", {"pdev", "type"}},
    {"DriverDMS", {"pdev"}},
    {"DrvStartDoc", {"pdev", "job", "document"}},
    {"DrvStartPage", {"pdev", "page"}},
    {"DrvSendPage", {"pdev", "page"}},
    {"DrvEscape", {"pdev", "code"}},
    {"DrvEndDoc", {"pdev", "flags"}},
    {"DisablePDEV", {"pdev"}},
    {"DisableDriver", {}},
    {"Release", {}},
};

// A drawing hook is whatever kShownFields does not list. A new call that is not about drawing
// therefore needs an entry there, or Sequence folds it into "drawing".
bool IsDrawingHook(const Call& call) { return !kShownFields.contains(call.name); }

// Each call as "name field=value ...", each run of drawing hooks as one "drawing".
std::vector<std::string> Sequence(const std::vector<Call>& calls) {
  std::vector<std::string> shown;
  for (const Call& call : calls) {
    if (IsDrawingHook(call)) {
      // Only neighbouring hooks are merged. DrvStartPage, DrvTextOut, DrvBitBlt, DrvSendPage gives
      // three lines, while a hook after DrvSendPage would start a second "drawing" and break the
      // comparison.
      if (shown.empty() || shown.back() != "drawing") shown.push_back("drawing");
      continue;
    }
    std::string line = call.name;
    // The fields appear in the table's order, not in the order they were recorded. at() cannot
    // throw here, because IsDrawingHook has just shown that the name is in the map.
    for (const std::string& field : kShownFields.at(call.name)) line += " " + field + "=" + call[field];
    shown.push_back(line);
  }
  return shown;
}

TEST_F(PrintCommand, TestPageRunsTheCoreDriversSequenceIntoTheJob) {
  const ProgramRun run = Print({"--output", Output()});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Capture 1 is the job's number and capture 2 its size in bytes. The match refers into run.out,
  // which has to outlive it.
  std::smatch job_line;
  ASSERT_TRUE(std::regex_match(run.out, job_line,
                               std::regex("page 1: Test page, page 1 of 1\n"
                                          "job ([0-9]+): 1 page, ([0-9]+) bytes in [0-9]+\\.[0-9]{2} s, written to " +
                                          Output() + "\n")))
      << run.out;
  const unsigned job = std::stoul(job_line[1]);
  // The expected bytes depend on the job's number and its page count, so the number has to be read
  // from the command's output first.
  const std::vector<BYTE> expected = recording_plugin::JobBytes(job, 1);
  EXPECT_EQ(job_line[2], std::to_string(expected.size()));
  EXPECT_EQ(ReadBytes(Output()), expected);
  // The spooler's copy is compared with the same bytes as the output file, so a fault in just one
  // of the two paths shows.
  EXPECT_EQ(qvtest::ReadJobBytes(machine_.printer_name(), job), expected);
  EXPECT_FALSE(std::filesystem::exists(Output() + ".part"));

  const std::vector<Call> calls = Record();
  const std::string job_text = std::to_string(job);
  // The list is exact: a missing, extra or reordered call fails the test. The job's number in
  // DrvStartDoc must be the one the command printed.
  const std::vector<std::string> expected_sequence = {
      "DllGetClassObject clsid={6D6ABF26-9F38-11D1-882A-00C04FB961EC}",
      "CreateInstance",
      "PublishDriverInterface driver_services=1 core_helper=0",
      "GetInfo mode=1",
      "GetInfo mode=3",
      "GetInfo mode=5",
      "PublishDriverInterface driver_services=0 core_helper=1",
      "DevMode mode=1",
      "DevMode mode=2",
      "EnableDriver version=0x00010000 hooks=25 indexes=71,18,19,13,15,37,68,31,70,53,26,28,27,12,20,69,16,14,23,74,35,"
      "34,33,32,24",
      // The job's DEVMODE: the default, then the printer's stored settings
      // converted and merged into it, as an application's DEVMODE is.
      "DevMode mode=1",
      "DevMode mode=2",
      "DevMode mode=1",
      "DevMode mode=2",
      "DevMode mode=3",
      "DevMode mode=4",
      "EnablePDEV pdev=1 printer=QV Color MFP 5500 core_hooks=13 engine=1 hprinter=1 public_dm=220 "
      "oem_dm_signature=0x51565243",
      "GetPDEVAdjustment pdev=1 type=8",
      "GetPDEVAdjustment pdev=1 type=16",
      "DriverDMS pdev=1",
      "DrvStartDoc pdev=1 job=" + job_text + " document=Test page",
      "DrvStartPage pdev=1 page=1",
      "drawing",
      "DrvSendPage pdev=1 page=1",
      "DrvEndDoc pdev=1 flags=0",
      "DisablePDEV pdev=1",
      "DisableDriver",
      "Release",
  };
  EXPECT_EQ(Sequence(calls), expected_sequence);
  // Every kind of drawing of the page reaches the plug-in's hooks.
  std::vector<std::string> hooks;
  // Sequence hides which hooks ran, so their names are collected separately. Only their presence
  // matters below, not their order or number.
  for (const Call& call : calls)
    if (IsDrawingHook(call)) hooks.push_back(call.name);
  for (const char* hook : {"DrvTextOut", "DrvStrokePath", "DrvFillPath", "DrvStrokeAndFillPath", "DrvBitBlt",
                           "DrvStretchBltROP", "DrvGradientFill", "DrvAlphaBlend", "DrvTransparentBlt"})
    EXPECT_THAT(hooks, ::testing::Contains(std::string(hook)));
}

TEST_F(PrintCommand, DocumentsPrintTheirPagesInOneJob) {
  const std::string text = machine_.root().path() + "/notes.txt", picture = machine_.root().path() + "/pixel.png";
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // child starts. The form feed splits it into two pages, which with the picture makes three.
  std::ofstream(text) << "first page\fsecond page\n";
  std::filesystem::copy_file(std::string(QV_TEST_FIXTURES) + "/print/rgba.png", picture);
  const ProgramRun run = Print({"--output", Output(), text, picture});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(run.out, ::testing::StartsWith("page 1: notes.txt, page 1 of 2\n"
                                             "page 2: notes.txt, page 2 of 2\n"
                                             "page 3: pixel.png, page 1 of 1\n"
                                             "job "));
  EXPECT_THAT(run.out, HasSubstr(": 3 pages, "));
  // Pages are numbered through the whole job: the picture's only page is page 3 to the driver,
  // though the command's text calls it page 1 of 1 of its document.
  std::vector<std::string> pages;
  for (const Call& call : Record()) {
    if (call.name == "DrvStartDoc") {
      EXPECT_EQ(call["document"], "notes.txt, pixel.png");
    }
    if (call.name == "DrvStartPage") pages.push_back(call["page"]);
  }
  EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "3"}));
  const std::vector<DWORD> jobs = FinishedJobs();
  ASSERT_EQ(jobs.size(), 1u);
  // One finished job with the bytes of three pages shows that the documents were joined rather
  // than printed one after another as jobs of their own.
  EXPECT_EQ(ReadBytes(Output()), recording_plugin::JobBytes(jobs[0], 3));
}

TEST_F(PrintCommand, WithoutAnOutputFileTheJobStaysWithTheSpooler) {
  const ProgramRun run = Print({});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // MatchesRegex has to match the whole text, so a "written to" part after the seconds would fail
  // here.
  EXPECT_THAT(run.out, ::testing::MatchesRegex("page 1: Test page, page 1 of 1\njob [0-9]+: 1 page, [0-9]+ bytes in "
                                               "[0-9.]+ s\n"));
  EXPECT_EQ(FinishedJobs().size(), 1u);
}

TEST_F(PrintCommand, FailuresLeaveNoFinishedJobAndNoFile) {
  const std::string bad_picture = machine_.root().path() + "/cut.bmp";
  // These three bytes carry the bitmap's magic but end long before its headers do, so the file is
  // taken for a picture and then refused.
  std::ofstream(bad_picture) << "BM\x10";
  const struct {
    const char* what;
    // The plug-in call that is made to fail, or null where the arguments alone cause the failure.
    const char* fail;
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {"EnablePDEV fails",
       "EnablePDEV",
       {},
       "qvhost: print: the driver of printer QV Color MFP 5500 cannot be opened: "},
      {"the document is refused", "DrvStartDoc", {}, "qvhost: print: the document cannot be started on printer "},
      {"a page is refused", "DrvSendPage", {}, "qvhost: print: page 1 (Test page) cannot be ended: "},
      {"a bad picture", nullptr, {bad_picture}, "qvhost: print: "},
      {"a missing document",
       nullptr,
       {"/nonexistent/notes.txt"},
       "qvhost: print: /nonexistent/notes.txt: cannot be opened"},
      {"an unknown printer", nullptr, {"--printer", "Nowhere"}, "qvhost: print: no printer is named Nowhere\n"},
  };
  // The cases share one printer and one output path, so a file or finished job left by an earlier
  // case also fails the later ones.
  for (const auto& c : cases) {
    if (c.fail) {
      setenv(recording_plugin::kFailVariable, c.fail, 1);
    } else {
      // Without this the failure set by an earlier case would still be in the child's environment
      // and hide the one under test. As the last case sets none, the variable is also clear when
      // the test ends.
      unsetenv(recording_plugin::kFailVariable);
    }
    std::vector<std::string> arguments = {"--output", Output()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramRun run = Print(arguments);
    // Exit code 1 stands for a print that failed; bad arguments end with 2, as the last test
    // checks.
    EXPECT_EQ(run.exit_code, 1) << c.what;
    EXPECT_THAT(run.err, ::testing::StartsWith(c.message)) << c.what;
    if (c.fail) {
      EXPECT_THAT(run.err, HasSubstr(c.fail)) << c.what << ": the plug-in's failing call is named";
    }
    EXPECT_FALSE(std::filesystem::exists(Output())) << c.what;
    EXPECT_EQ(FinishedJobs(), std::vector<DWORD>()) << c.what;
  }
}

// The document ends, but the driver marked the job in error: the job stays
// with the spooler as failed and the print is not a success.
TEST_F(PrintCommand, JobTheDriverMarkedInErrorFails) {
  setenv(recording_plugin::kFailVariable, "DrvEndDoc", 1);
  const ProgramRun run = Print({"--output", Output()});
  // Cleared before the checks, so that later tests in this process do not hand the failure on to
  // their own children.
  unsetenv(recording_plugin::kFailVariable);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.err, ::testing::MatchesRegex("qvhost: print: the printer's driver could not finish job [0-9]+; "
                                               "the spooler holds it in error\n"));
  // Although the document was ended, the error mark is enough to keep the output file from
  // appearing and the "job" summary line from being printed.
  EXPECT_FALSE(std::filesystem::exists(Output()));
  EXPECT_THAT(run.out, ::testing::Not(HasSubstr("job ")));
}

TEST_F(PrintCommand, PluginWithoutItsEntryIsNamedInTheMessage) {
  // Points the fixture's printer at a plug-in without the DllGetClassObject entry, so the driver
  // fails to open before a job exists.
  ASSERT_TRUE(recording_plugin::Install(machine_.printer(), QV_RECORDING_PLUGIN_NOENTRY));
  const ProgramRun run = Print({"--output", Output()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.err,
              ::testing::StartsWith("qvhost: print: the driver of printer QV Color MFP 5500 cannot be opened: "));
  EXPECT_THAT(run.err, HasSubstr("DllGetClassObject"));
  EXPECT_FALSE(std::filesystem::exists(Output()));
  EXPECT_EQ(FinishedJobs(), std::vector<DWORD>());
}

TEST_F(PrintCommand, PrinterThatNamesNoPluginIsRefused) {
  // DeletePrinterDataExW returns an error code, not a BOOL, hence the comparison with
  // ERROR_SUCCESS.
  ASSERT_EQ(DeletePrinterDataExW(machine_.printer(), u"PrinterDriverData", qvhost::kRenderPluginValue),
            static_cast<DWORD>(ERROR_SUCCESS));
  const ProgramRun run = Print({"--output", Output()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.err,
              ::testing::StartsWith("qvhost: print: the driver of printer QV Color MFP 5500 cannot be opened: "));
  EXPECT_THAT(run.err, HasSubstr("names no render plug-in"));
  EXPECT_FALSE(std::filesystem::exists(Output()));
}

TEST(PrintCommandArguments, BadArgumentsAreRefusedWithTheUsage) {
  // Nothing is installed on this root, so getting the usage text and exit code 2 also shows that
  // the arguments are judged before a printer is looked for.
  qvtest::TempMachineRoot root;
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"print", "--output"}, {"print", "--printer"}, {"print", "--copies", "2"}}) {
    const ProgramRun run = RunQvhost(root.path(), arguments);
    EXPECT_EQ(run.exit_code, 2) << arguments.back();
    EXPECT_THAT(run.err, HasSubstr("usage: qvhost --root <machine-root> print")) << arguments.back();
  }
}

}  // namespace
