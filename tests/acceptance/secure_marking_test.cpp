// Secure marking as a user meets it: the fake secure-marking module and
// document-monitor client installed and registered for the sample printer
// as their installers would, a settings block stored for the printer, and
// jobs printed with `qvhost print`. Each output becomes a spooler job of its
// own (`qvhost jobs`), the module's marked copy of the job; the copies
// after the first are registered with the monitor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <win/testing.h>

#include "framework/base/driver_info.h"
#include "framework/base/printer_data.h"
#include "framework/base/text_convert.h"
#include "framework/jobcontrol/fake_module_support.h"
#include "host/machine/sample_printer.h"
#include "support/fake_slw_install.h"
#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The settings the module's dialog stored for the printer.
constexpr char kStoredBlock[] = "SLWBLOCK";

// One line of the `qvhost jobs` listing. bytes is empty both for a job that holds nothing and for
// one whose bytes could not be read, so the tests use an empty string to mean "no copy here".
struct SpoolerJob {
  DWORD id = 0;
  std::string bytes;
};

// Each test gets its own machine root, since gtest builds a new fixture for every test. SetUp
// prepares the printer from within the test process, Print runs the driver as a separate program,
// and the tests then read two results: the spooler's jobs through Jobs() and the fake modules'
// calls through log_ and Lines().
class SecureMarkingTest : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun install = Run({"install"});
    ASSERT_EQ(install.exit_code, 0) << install.err;
    // The calls below run in the test's own process, while Run passes the root to each qvhost it
    // starts. Both must use the same root, or the printer data written here would not be there
    // when the job is printed. The install has to come first, because it provides the printer that
    // is opened next.
    qvtest::SetMachineRoot(root_.path());
    HANDLE printer = nullptr;
    // Writing printer data needs administer access, which a handle opened with default access may
    // lack.
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(qvhost::kSamplePrinterName), &printer, &access));
    const std::u16string driver = Qvpf::GetPrinterDriverName(printer);
    // The block is stored without its terminating null: sizeof kStoredBlock is 9, so the size
    // value is 8 and the bytes value holds the same 8 characters. Change the two together.
    ASSERT_TRUE(Qvpf::SetPrinterDataDword(printer, u"SLWInfo", u"SLWInfoSize", sizeof kStoredBlock - 1));
    ASSERT_TRUE(Qvpf::SetPrinterDataBytes(printer, u"SLWInfo", u"SLWInfo", kStoredBlock, sizeof kStoredBlock - 1));
    ClosePrinter(printer);
    ASSERT_TRUE(qvtest::InstallFakeSlwModule(QV_FAKE_SLW_MODULE));
    // The driver's name, which is also the model name the job's end asks for.
    ASSERT_TRUE(qvtest::RegisterSlwDrivers(u"TYPE_1", u"\"Another Driver\",\"" + driver + u"\""));
    ASSERT_TRUE(qvtest::InstallFakeJobscopeClient(QV_FAKE_JOBSCOPE_MODULE));
    // The form feed splits the text into two pages, which is the page count the tests expect of
    // every copy they decode or render.
    std::ofstream(Path("doc.txt")) << "page one\fpage two\n";
  }

  ProgramRun Run(const std::vector<std::string>& arguments) const { return RunQvhost(root_.path(), arguments); }
  std::string Path(const std::string& name) const { return root_.path() + "/" + name; }

  // Puts "-o" before each setting and the document last. No --output is given, so what is printed
  // can only be examined as spooler jobs.
  ProgramRun Print(const std::vector<std::string>& settings) const {
    std::vector<std::string> print = {"print"};
    for (const std::string& setting : settings) print.insert(print.end(), {"-o", setting});
    print.push_back(Path("doc.txt"));
    return Run(print);
  }

  // The jobs `qvhost jobs` lists, with the bytes each holds.
  std::vector<SpoolerJob> Jobs() const {
    std::vector<SpoolerJob> jobs;
    std::istringstream lines(Run({"jobs"}).out);
    for (std::string line; std::getline(lines, line);) {
      unsigned id = 0;
      char status[32] = {};
      // Lines that do not start with a number followed by a word, such as a heading or a blank
      // line, are skipped. The width 31 leaves room in status for the terminating null.
      if (std::sscanf(line.c_str(), " %u %31s", &id, status) != 2) continue;
      const auto bytes = qvtest::ReadJobBytes(qvhost::kSamplePrinterName, id);
      jobs.push_back({id, bytes ? std::string(bytes->begin(), bytes->end()) : std::string()});
    }
    return jobs;
  }

  // The logged calls that begin with start, in the order they were logged. rfind with position 0
  // compares at the beginning only, so a call that merely contains the text further on does not
  // count.
  std::vector<std::string> Lines(const std::vector<std::string>& calls, const std::string& start) const {
    std::vector<std::string> found;
    for (const std::string& call : calls)
      if (call.rfind(start, 0) == 0) found.push_back(call);
    return found;
  }

  // The decoded job's pages. The reader knows the PCL XL stream by its PJL
  // language name, not by the MRQ kind's own.
  size_t DecodedPages(std::string bytes, const std::string& name) const {
    const std::string mrq = "ENTER LANGUAGE=MRQ";
    const size_t language = bytes.find(mrq);
    // Only the first occurrence is replaced, and a job that already names another language is left
    // as it is. bytes is taken by value, so the caller's copy keeps its MRQ name.
    if (language != std::string::npos) bytes.replace(language, mrq.size(), "ENTER LANGUAGE=PCLXL");
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // decode opens it.
    std::ofstream(Path(name), std::ios::binary) << bytes;
    const ProgramRun decoded = Run({"decode", Path(name)});
    EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
    size_t pages = 0;
    for (size_t at = decoded.out.find("BeginPage"); at != std::string::npos; at = decoded.out.find("BeginPage", at + 1))
      ++pages;
    return pages;
  }

  qvtest::TempMachineRoot root_;
  jobcontrol_test::FakeModuleLog log_;
};

// Seconds from the registration's local time of day to 08:30, as the
// monitor is told.
LONG DelayFrom(DWORD utcSeconds) {
  // A FILETIME counts units of 100 nanoseconds from 1601, while utcSeconds counts seconds from
  // 1970. The first constant is the seconds between the two epochs, the second the units in one
  // second. The arithmetic must be 64-bit; the next line splits the result into its low and high
  // halves.
  const ULONGLONG ticks = (ULONGLONG{utcSeconds} + 11644473600ULL) * 10000000ULL;
  const FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  FILETIME local{};
  FileTimeToLocalFileTime(&utc, &local);
  SYSTEMTIME time{};
  FileTimeToSystemTime(&local, &time);
  const LONG now = (time.wHour * 60 + time.wMinute) * 60 + time.wSecond;
  const LONG chosen = (8 * 60 + 30) * 60;
  // A time that has already passed today means tomorrow's. At 07:00 now is 25200 and chosen is
  // 30600, giving 5400; at 09:00 now is 32400, giving -1800 + 86400 = 84600. At exactly 08:30 the
  // result is a whole day, not 0.
  return chosen > now ? chosen - now : chosen - now + 86400;
}

// Follows one job through both modules: two outputs, each marked on its own, with identical
// content behind the markers and a monitor identifier on the second only.
TEST_F(SecureMarkingTest, EachOutputIsAMarkedCopyAndTheSecondIsRegistered) {
  // 2078 is 8 * 256 + 30, the 08:30 that DelayFrom counts towards; a change to one needs the same
  // change in the other.
  const ProgramRun printed = Print({"PDLKind=MRQ", "Sealwise=On", "DocumentMonitor=On", "DocumentMonitorCopies=On",
                                    "JobType=DelayedPrint", "DelayedPrintTime=2078"});
  ASSERT_EQ(printed.exit_code, 0) << printed.err;

  std::vector<SpoolerJob> copies;
  // Jobs() may also list jobs without bytes, so those are left out before the copies are counted.
  for (const SpoolerJob& job : Jobs())
    if (!job.bytes.empty()) copies.push_back(job);
  ASSERT_EQ(copies.size(), 2u) << Run({"jobs"}).out;
  // The first copy's marker ends in an empty identifier, because only later copies are registered
  // with the monitor.
  EXPECT_THAT(copies[0].bytes, StartsWith("SEALWISE COPY 1 ID \n"));
  EXPECT_THAT(copies[1].bytes, StartsWith("SEALWISE COPY 2 ID CLIENT7.JOB42\n"));
  // The marker is the first line, so the driver's own job starts right after the first line feed.
  // Without this cut the two copies would differ by their markers.
  const std::string first = copies[0].bytes.substr(copies[0].bytes.find('\n') + 1);
  const std::string second = copies[1].bytes.substr(copies[1].bytes.find('\n') + 1);
  EXPECT_EQ(first, second) << "both are the same unmarked job";
  EXPECT_THAT(first, StartsWith("\x1B%-12345X"));
  EXPECT_EQ(DecodedPages(first, "copy.pxl"), 2u);

  const std::vector<std::string> calls = log_.Calls();
  const std::vector<std::string> contexts = Lines(calls, "CreateHandle");
  EXPECT_THAT(contexts, testing::Contains(HasSubstr("|QUMAR|1033 ->"))) << "the document events' output count";
  EXPECT_THAT(contexts, testing::Contains(HasSubstr("|PCLXL|1033 ->"))) << "the job's end";
  EXPECT_EQ(Lines(calls, "AddTM").size(), 2u);
  EXPECT_THAT(Lines(calls, "SetJobInfo"), testing::ElementsAre(HasSubstr("size 808")));
  const std::vector<std::string> registrations = Lines(calls, "SetVjmDataEx");
  ASSERT_EQ(registrations.size(), 1u) << "only the second copy";
  EXPECT_THAT(registrations[0], HasSubstr("size 608 count 1 style 3 parameter 11 port "));
  EXPECT_THAT(registrations[0], HasSubstr(" printer QV Color MFP 5500 user "));
  const std::vector<std::string> records = Lines(calls, "destination size 812 kind 5 ");
  ASSERT_EQ(records.size(), 1u);
  unsigned time = 0;
  int delay = 0;
  const size_t at = records[0].find("time ");
  ASSERT_EQ(std::sscanf(records[0].c_str() + at, "time %u", &time), 1);
  ASSERT_EQ(std::sscanf(records[0].c_str() + records[0].find("delay "), "delay %d", &delay), 1);
  // The expected delay is worked out from the time in the record itself, not from the clock now,
  // so a slow run does not matter. One second is allowed for the driver reading the clock twice.
  EXPECT_NEAR(delay, DelayFrom(time), 1);
  EXPECT_THAT(records[0], HasSubstr("job CLIENT7.JOB42 document "));
  EXPECT_THAT(calls, testing::Contains("Exec 1")) << "handed over once sent";
}

// The module's copy behind its marker is the job as the driver wrote it:
// the independent interpreter prints both pages, each with its text.
TEST_F(SecureMarkingTest, TheCopyBehindTheMarkerPrintsTheJobsPages) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  // PDLKind is not set here, as the interpreter is given the copy's bytes directly, without the
  // change of language name that DecodedPages makes for an MRQ job.
  const ProgramRun printed = Print({"Sealwise=On"});
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  std::vector<std::string> copies;
  for (const SpoolerJob& job : Jobs())
    if (!job.bytes.empty()) copies.push_back(job.bytes.substr(job.bytes.find('\n') + 1));
  ASSERT_EQ(copies.size(), 2u);
  std::ofstream(Path("copy.pxl"), std::ios::binary) << copies[1];
  const qvtest::InterpreterRun run = qvtest::RenderJob(Path("copy.pxl"), Path("copy.pages"), 75);
  ASSERT_TRUE(run.Succeeded()) << run.messages;
  ASSERT_EQ(run.pages.size(), 2u);
  for (const std::string& page : run.pages) {
    const qvtest::RgbPicture picture = qvtest::ReadPng(page);
    ASSERT_GT(picture.width, 0u);
    // The document has one short line on each page, so ink is looked for in the top quarter only.
    EXPECT_TRUE(qvtest::HasInk(picture, 0, 0, picture.width, picture.height / 4)) << page;
  }
}

TEST_F(SecureMarkingTest, OneOutputGoesIntoTheJobsOwnSpoolerJobUnregistered) {
  // Set before the run so that the qvhost process inherits it, and kept in a named variable so
  // that it lasts until the test ends.
  const jobcontrol_test::ScopedEnv outputs("QV_FAKE_SLW_OUTPUTS", "1");
  const ProgramRun printed = Run({"print", "--output", Path("own.pxl"), "-o", "PDLKind=MRQ", "-o", "Sealwise=On", "-o",
                                  "DocumentMonitor=On", "-o", "DocumentMonitorCopies=On", Path("doc.txt")});
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  const std::vector<SpoolerJob> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u) << Run({"jobs"}).out;
  EXPECT_THAT(jobs[0].bytes, StartsWith("SEALWISE COPY 1 ID \n\x1B%-12345X"));
  std::ifstream own(Path("own.pxl"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(own), {}), jobs[0].bytes) << "the printed job itself";
  // Monitoring is switched on for the job and its copies, so an empty list shows that the monitor
  // is not even started when there is no second copy.
  EXPECT_TRUE(Lines(log_.Calls(), "Initialize").empty()) << "the first copy is never registered";
}

// The identifier joins the two parts with a dot, as in CLIENT7.JOB42, so the dot counts towards
// its length. The second copy is then printed with an empty identifier, like the first, and the
// monitor is neither given data nor executed.
TEST_F(SecureMarkingTest, ACopyWhoseMonitorIdentifierIsTooLongPrintsUnregistered) {
  // 30 + 1 + 17 characters: one more than the identifier may have.
  const jobcontrol_test::ScopedEnv ids("QV_FAKE_JOBSCOPE_IDS",
                                       (std::string(30, 'C') + "," + std::string(17, 'J')).c_str());
  const ProgramRun printed = Print({"PDLKind=MRQ", "Sealwise=On", "DocumentMonitor=On", "DocumentMonitorCopies=On"});
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  std::vector<std::string> markers;
  for (const SpoolerJob& job : Jobs())
    if (!job.bytes.empty()) markers.push_back(job.bytes.substr(0, job.bytes.find('\n')));
  EXPECT_EQ(markers, (std::vector<std::string>{"SEALWISE COPY 1 ID ", "SEALWISE COPY 2 ID "}));
  const std::vector<std::string> calls = log_.Calls();
  EXPECT_TRUE(Lines(calls, "SetVjmDataEx").empty());
  EXPECT_TRUE(Lines(calls, "Exec").empty());
}

// The document events and the job's end each ask the module for its output count, in contexts of
// different kinds (QUMAR and PCLXL). The variable changes only the second answer. The job must
// fail before any copy is marked, hence no AddTM call and no bytes in any job.
TEST_F(SecureMarkingTest, AnOutputCountOtherThanTheDocumentsSendsNothing) {
  // The document's events count 2 outputs of the MRQ job; the job's end is
  // told 3.
  const jobcontrol_test::ScopedEnv outputs("QV_FAKE_SLW_PCLXL_OUTPUTS", "3");
  const ProgramRun printed = Print({"PDLKind=MRQ", "Sealwise=On"});
  EXPECT_NE(printed.exit_code, 0);
  for (const SpoolerJob& job : Jobs()) EXPECT_TRUE(job.bytes.empty()) << "job " << job.id;
  EXPECT_TRUE(Lines(log_.Calls(), "AddTM").empty());
}

TEST_F(SecureMarkingTest, AModuleWithoutTheJobTextEntryPrintsNothingAndLeavesNoFile) {
  // Takes the place of the complete module that SetUp installed, so it has to come before the job
  // is printed.
  ASSERT_TRUE(qvtest::InstallFakeSlwModule(QV_FAKE_SLW_PARTIAL_MODULE));
  const ProgramRun printed = Print({"PDLKind=MRQ", "Sealwise=On"});
  EXPECT_NE(printed.exit_code, 0) << "the hand-over failed";
  for (const SpoolerJob& job : Jobs()) EXPECT_TRUE(job.bytes.empty()) << "job " << job.id;
  EXPECT_TRUE(Lines(log_.Calls(), "AddTM").empty());
  // The job's temporary files, anywhere on the machine.
  std::vector<std::string> left;
  // The whole root is searched, so the check does not depend on which directory the driver uses
  // for its temporary files.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("QVP", 0) == 0 && entry.path().extension() == ".tmp") left.push_back(entry.path().string());
  }
  EXPECT_THAT(left, testing::IsEmpty());
}

}  // namespace
