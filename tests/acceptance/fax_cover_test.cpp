// Fax jobs as a user sends them through `qvhost print`: a fax job of the
// sample printer asks the host's stand-in fax module for its destinations
// and cover sheet, which the driver draws as the job's first page; a
// direct-fax model of the family (its description's device mode DIRECTFAX)
// takes its recipients from the fax data file the job names and opens each
// recipient's send, a spooler job of its own, with a cover page naming it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <win/testing.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/machine/sample_printer.h"
#include "support/fax_recipients_block.h"
#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"
#include "support/text_count.h"

namespace {

using qvtest::CountOf;
using qvtest::ProgramRun;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr char kDriverFolder[] = "Windows/System32/spool/drivers/x64/3/";
// A name of the driver's own temporary-file pattern, in its private
// temporary folder.
constexpr char kDataFileName[] = "QVP1A2B.tmp";
constexpr char kDataFolder[] = "Windows/Temp/QVPrint/";

class FaxCover : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Run({"install"}).exit_code, 0);
    qvtest::SetMachineRoot(root_.path());
    std::ofstream(Path("doc.txt")) << "page one\fpage two\n";
  }
  void TearDown() override { unsetenv("QV_FAX_STUB_PAPER"); }

  ProgramRun Run(const std::vector<std::string>& arguments) const { return qvtest::RunQvhost(root_.path(), arguments); }
  std::string Path(const std::string& name) const { return root_.path() + "/" + name; }

  ProgramRun Print(const std::vector<std::string>& settings, const std::string& output = {}) const {
    std::vector<std::string> print = {"print"};
    for (const std::string& setting : settings) print.insert(print.end(), {"-o", setting});
    if (!output.empty()) print.insert(print.end(), {"--output", output});
    print.push_back(Path("doc.txt"));
    return Run(print);
  }

  // The bytes of each job `qvhost jobs` lists.
  std::vector<std::string> Jobs() const {
    std::vector<std::string> jobs;
    std::istringstream lines(Run({"jobs"}).out);
    for (std::string line; std::getline(lines, line);) {
      unsigned id = 0;
      char status[32] = {};
      if (std::sscanf(line.c_str(), " %u %31s", &id, status) != 2) continue;
      const auto bytes = qvtest::ReadJobBytes(qvhost::kSamplePrinterName, id);
      jobs.push_back(bytes ? std::string(bytes->begin(), bytes->end()) : std::string());
    }
    return jobs;
  }

  // The installed description made that of the family's direct-fax model.
  void BecomeDirectFaxModel() const {
    std::ofstream(root_.c_drive(std::string(kDriverFolder) + "qvcm5500_fax.dxdi"), std::ios::app)
        << "\n*RMDeviceMode: DIRECTFAX\n";
  }

  std::string WriteDataFile(const std::vector<BYTE>& block, const std::string& folder = kDataFolder) const {
    const std::string path = root_.c_drive(folder + kDataFileName);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(block.data()), long(block.size()));
    return path;
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(FaxCover, TheModulesCoverSheetIsTheJobsFirstPageFramedAsLetterAndDrawnAsOutlines) {
  ASSERT_EQ(Run({"options", "-o", "FaxModule=True"}).exit_code, 0);
  setenv("QV_FAX_STUB_PAPER", "Letter", 1);
  const std::string job = Path("fax.pxl");
  const ProgramRun printed = Print({"JobType=Fax"}, job);
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  EXPECT_THAT(printed.out, HasSubstr("fax module: StartDocFaxEx 0 0x24 C:\\Users\\Public\\Documents\\QV Printer "
                                     "Driver\\Fax Data printer\nfax module: FreeAllocatedMemory_Fax\n"));

  std::ifstream in(job, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_THAT(bytes, HasSubstr("@PJL COMMENT FAX TO=0355501234,0355505678\n"));
  const ProgramRun decoded = Run({"decode", job});
  ASSERT_EQ(decoded.exit_code, 0) << decoded.err;
  // The cover page comes right after the data source opens, before the
  // document's two pages.
  std::istringstream lines(decoded.out);
  std::vector<std::string> operators;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string offset, name;
    words >> offset >> name;
    if (name == "OpenDataSource" || name == "BeginPage" || name == "EndPage") operators.push_back(offset + " " + name);
  }
  ASSERT_EQ(operators.size(), 7u) << decoded.out;
  EXPECT_THAT(operators[0], HasSubstr("OpenDataSource"));
  EXPECT_THAT(operators[1], HasSubstr("BeginPage"));
  EXPECT_THAT(operators[2], HasSubstr("EndPage"));
  // The Letter frame's exact bytes around the drawing.
  const size_t begin = std::stoul(operators[1].substr(0, 8), nullptr, 16);
  const size_t end = std::stoul(operators[2].substr(0, 8), nullptr, 16);
  ASSERT_GE(begin, 12u);
  EXPECT_EQ(bytes.substr(begin - 12, 14), std::string("\xC0\x00\xF8\x28\xC0\x00\xF8\x25\xC0\x01\xF8\x26\x43\x61", 14));
  EXPECT_EQ(bytes.substr(end - 1, 2), "\x60\x44");

  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const qvtest::InterpreterRun rendered = qvtest::RenderJob(job, Path("pages"), 100);
  ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
  ASSERT_EQ(rendered.pages.size(), 3u);
  const qvtest::RgbPicture cover = qvtest::ReadPng(rendered.pages[0]);
  ASSERT_EQ(cover.width, 850u);  // 8.5 inches at 100 dpi
  EXPECT_FALSE(qvtest::HasInk(cover, 0, 0, cover.width, 140)) << "nothing above 1.4 inches";
  // The sender's heading and five lines, the recipients on one line, the
  // comment, from 1.5 inches down and half an inch in.
  const struct {
    const char* block;
    uint32_t top, bottom;
  } blocks[] = {{"sender", 150, 270}, {"recipients", 280, 318}, {"comment", 328, 366}};
  for (const auto& b : blocks) EXPECT_TRUE(qvtest::HasInk(cover, 45, b.top, 450, b.bottom)) << b.block;
  EXPECT_FALSE(qvtest::HasInk(cover, 0, 0, 45, cover.height)) << "the left half inch stays white";
  EXPECT_FALSE(qvtest::HasInk(cover, 0, 380, cover.width, cover.height)) << "the sheet ends below its comment";
}

// Each recipient's send: the PJL header, its own cover page (the cover
// block's "AR" header and its name), the document's two pages and the
// trailer; the job's end deletes the data file.
TEST_F(FaxCover, ADirectFaxGoesToEachRecipientAsASpoolerJobOpenedByItsCoverPage) {
  BecomeDirectFaxModel();
  const std::string data = WriteDataFile(qvtest::FaxRecipientsBlock(3, 3));
  const ProgramRun printed =
      Print({"FaxCoverPage=On", "FaxSendPerRecipient=On", std::string("FaxDataFile=") + kDataFileName});
  ASSERT_EQ(printed.exit_code, 0) << printed.err;

  const std::vector<std::string> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 3u) << Run({"jobs"}).out;
  const char* names[] = {"Recipient A", "Recipient B", "Recipient C"};
  for (size_t i = 0; i < jobs.size(); ++i) {
    const std::string& job = jobs[i];
    EXPECT_THAT(job, StartsWith("\x1B%-12345X@PJL")) << i;
    EXPECT_EQ(CountOf(job, "ARAK"), 1u) << i;
    for (size_t other = 0; other < 3; ++other) EXPECT_EQ(CountOf(job, names[other]), other == i ? 1u : 0u) << i;
    // The cover, first, and the document's two pages.
    EXPECT_EQ(CountOf(job, "EndPage of Physical"), 3u) << i;
    EXPECT_LT(job.find("ARAK"), job.find("EndPage of Physical")) << i;
    EXPECT_THAT(job.substr(job.size() - 40), HasSubstr("@PJL EOJ\n")) << i;
  }
  EXPECT_FALSE(std::filesystem::exists(data));
}

// What the data file and the settings may hold that the job must not
// follow: a count larger than the records, a cover file that is not there,
// a cover name longer than its record, a data file outside the driver's
// temporary folder.
TEST_F(FaxCover, BadFaxDataLosesNothing) {
  BecomeDirectFaxModel();
  const std::string named = std::string("FaxDataFile=") + kDataFileName;
  {
    // The count claims 50 recipients; the block holds 3.
    WriteDataFile(qvtest::FaxRecipientsBlock(50, 3));
    ASSERT_EQ(Print({"FaxCoverPage=On", "FaxSendPerRecipient=On", named}).exit_code, 0);
    const std::vector<std::string> jobs = Jobs();
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_THAT(jobs[2], HasSubstr("Recipient C"));
  }
  const size_t before = Jobs().size();
  {
    // "Cover File" without the file in the driver folder.
    const std::string data = WriteDataFile(qvtest::FaxRecipientsBlock(1, 1));
    const ProgramRun printed = Print({"FaxCoverPage=On", "FaxCoverKind=CoverFile", named});
    EXPECT_EQ(printed.exit_code, 1);
    EXPECT_THAT(printed.err, HasSubstr("the printer's driver refused a drawing call"));
    EXPECT_EQ(Jobs().size(), before) << "no partial spooler job";
    // With the file there, its bytes open the cover page's drawing.
    WriteDataFile(qvtest::FaxRecipientsBlock(1, 1));
    std::ofstream(root_.c_drive(std::string(kDriverFolder) + "qvfaxcvr.pxl"), std::ios::binary) << "\x61\x60";
    ASSERT_EQ(Print({"FaxCoverPage=On", "FaxCoverKind=CoverFile", named}).exit_code, 0);
    const std::string job = Jobs().back();
    // After the page's "StartPage" comment and its operator.
    EXPECT_EQ(job.substr(job.find("StartPage") + 13, 4),
              "\x61\x60"
              "AR");
  }
  {
    // A 300-character cover form name is cut at 255 bytes.
    WriteDataFile(qvtest::FaxRecipientsBlock(1, 1));
    const std::string name(300, 'n');
    ASSERT_EQ(Print({"FaxCoverPage=On", "FaxCoverKind=CoverForm", "FaxCoverFormName=" + name, named}).exit_code, 0);
    const std::string job = Jobs().back();
    const size_t record = job.find("Eg");
    ASSERT_NE(record, std::string::npos);
    EXPECT_EQ(BYTE(job[record + 2]) << 8 | BYTE(job[record + 3]), 255);
    EXPECT_EQ(job.substr(record + 4, 256), std::string(255, 'n') + '\x3F');
  }
  {
    // A data file outside the driver's temporary folder is neither read nor
    // deleted: one send without a cover page.
    const std::string outside = WriteDataFile(qvtest::FaxRecipientsBlock(3, 3), "Users/Public/Documents/");
    const size_t sent = Jobs().size();
    ASSERT_EQ(Print({"FaxCoverPage=On", "FaxSendPerRecipient=On",
                     std::string("FaxDataFile=C:\\Users\\Public\\Documents\\") + kDataFileName})
                  .exit_code,
              0);
    EXPECT_EQ(Jobs().size(), sent + 1);
    EXPECT_EQ(CountOf(Jobs().back(), "ARAK"), 0u);
    EXPECT_TRUE(std::filesystem::exists(outside));
  }
}

}  // namespace
