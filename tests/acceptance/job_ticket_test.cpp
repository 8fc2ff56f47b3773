// The job ticket a job with special pages carries ahead of its PJL header:
// the sample printer's stored special pages set through `qvhost options`,
// the job printed, its ticket taken out by `qvhost decode --ticket` and read
// by xmllint; a switch that is not exactly "ON" or a damaged summary writes
// no ticket and the job header all the same. Covers and an insert set on the
// Special Pages page all reach the ticket; a cover the printer has no value
// for is left out alone, with a message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The stored form of the special pages, as hexadecimal text.
class SummaryHex {
 public:
  SummaryHex& Insert(unsigned after, unsigned count, unsigned size = 9) {
    Bytes({3, 17, 2});
    Word(size);
    Bytes({0, 1, 0, 0});
    Word(count);
    Word(after);
    Word(2100);
    Word(1480);
    return *this;
  }
  // A cover of the kind (1 front, 2 back) on A4 with the printing code.
  SummaryHex& Cover(unsigned kind, unsigned printing) {
    Bytes({kind, 14, 3});
    Word(9);
    Bytes({1, 1, printing, 0, 0, 0, 0, 0, 0});
    return *this;
  }
  SummaryHex& Exception(unsigned first, unsigned last) {
    Bytes({4, 16});
    Word(9);
    Bytes({0, 1, 0, 0});
    Word(first);
    Word(last);
    Word(0);
    Word(0);
    return *this;
  }
  SummaryHex& Raw(std::vector<unsigned> bytes) {
    Bytes(bytes);
    return *this;
  }
  // The summary ended and filled with zeros to the setting's 128 bytes.
  std::string End() {
    std::vector<unsigned> all = bytes_;
    all.push_back(0);
    all.resize(128, 0);
    std::string hex;
    char pair[3];
    for (unsigned b : all) {
      std::snprintf(pair, sizeof pair, "%02x", b & 0xFF);
      hex += pair;
    }
    return hex;
  }

 private:
  void Bytes(const std::vector<unsigned>& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  void Word(unsigned value) { Bytes({value & 0xFF, value >> 8 & 0xFF}); }
  std::vector<unsigned> bytes_{0, 0, 0, 0};
};

class JobTicketTest : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun install = Run({"install"});
    ASSERT_EQ(install.exit_code, 0) << install.err;
    std::ofstream(Path("doc.txt")) << "page one\n";
  }
  ProgramRun Run(const std::vector<std::string>& arguments) const { return RunQvhost(root_.path(), arguments); }
  std::string Path(const std::string& name) const { return root_.path() + "/" + name; }

  void StoreSummary(const std::string& hex) const {
    const ProgramRun set = Run({"options", "-o", "SpecialPagesSummary=" + hex});
    ASSERT_EQ(set.exit_code, 0) << set.err;
  }
  // Prints the document with the settings; the job's decoding.
  std::string Print(const std::vector<std::string>& settings = {}) const {
    std::vector<std::string> print = {"print", "--output", Path("j.pxl")};
    for (const std::string& setting : settings) print.insert(print.end(), {"-o", setting});
    print.push_back(Path("doc.txt"));
    const ProgramRun printed = Run(print);
    EXPECT_EQ(printed.exit_code, 0) << printed.err;
    const ProgramRun decoded = Run({"decode", Path("j.pxl")});
    EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
    return decoded.out;
  }
  std::string XPath(const std::string& expression) const {
    const std::string command = "xmllint --xpath '" + expression + "' '" + Path("t.xml") + "' 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[256];
      while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
      pclose(pipe);
    }
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(JobTicketTest, StoredSpecialPagesBecomeTheTicketsGroups) {
  StoreSummary(
      SummaryHex().Insert(1, 1).Insert(3, 2).Insert(5, 1, 256).Exception(7, 9).Insert(10, 1).Insert(12, 3).End());
  const std::string decoded = Print();
  EXPECT_THAT(decoded, StartsWith("00000000 TICKET")) << "the ticket comes first";
  EXPECT_THAT(decoded, HasSubstr(" UEL\n")) << "then the PJL header";
  const ProgramRun ticket = Run({"decode", "--ticket", Path("t.xml"), Path("j.pxl")});
  ASSERT_EQ(ticket.exit_code, 0) << ticket.err;
  ASSERT_EQ(std::system(("xmllint --noout '" + Path("t.xml") + "'").c_str()), 0);
  EXPECT_EQ(XPath("count(/jota/job-template-attributes/*)"), "3");
  EXPECT_EQ(XPath("name(/jota/job-template-attributes/*[1])"), "insert-sheet");
  EXPECT_EQ(XPath("count(/jota/job-template-attributes/*[1]/value)"), "3");
  EXPECT_EQ(XPath("name(/jota/job-template-attributes/*[2])"), "page-overrides");
  EXPECT_EQ(XPath("count(/jota/job-template-attributes/*[2]/value)"), "1");
  EXPECT_EQ(XPath("name(/jota/job-template-attributes/*[3])"), "insert-sheet");
  EXPECT_EQ(XPath("count(/jota/job-template-attributes/*[3]/value)"), "2");
  // The third insert is on a custom size of 148 x 210 mm.
  const std::string custom = "/jota/job-template-attributes/*[1]/value[3]/media-col/media-size/";
  EXPECT_EQ(XPath("string(" + custom + "x-dimension)"), "14800");
  EXPECT_EQ(XPath("string(" + custom + "y-dimension)"), "21000");
  EXPECT_EQ(XPath("string(" + custom + "x-dimension/@syntax)"), "integer");
}

TEST_F(JobTicketTest, NoTicketUnlessTheSwitchReadsOnAndTheSummaryIsWhole) {
  StoreSummary(SummaryHex().Insert(1, 1).End());
  const struct {
    const char* name;
    std::vector<std::string> settings;
    std::string summary;
  } cases[] = {
      {"the switch reads On", {"pfsst_JOTA_SpecialPages=On"}, ""},
      {"a record of kind 7", {}, SummaryHex().Insert(1, 1).Raw({7, 17}).End()},
      {"no special pages", {}, SummaryHex().End()},
  };
  for (const auto& c : cases) {
    if (!c.summary.empty()) StoreSummary(c.summary);
    const std::string decoded = Print(c.settings);
    EXPECT_THAT(decoded, StartsWith("00000000 UEL\n")) << c.name << ": the PJL header, no ticket";
    EXPECT_THAT(decoded, HasSubstr("@PJL JOB")) << c.name;
    const ProgramRun ticket = Run({"decode", "--ticket", Path("t.xml"), Path("j.pxl")});
    EXPECT_EQ(ticket.exit_code, 1) << c.name;
    EXPECT_THAT(ticket.err, HasSubstr("no job ticket")) << c.name;
  }
}

// Covers and an insert set on the Special Pages page reach the printer
// together; a cover the printer has no ticket value for is left out alone,
// and the user is told.
TEST_F(JobTicketTest, CoversAndAnInsertFromTheSpecialPagesPageAllReachTheTicket) {
  const ProgramRun sheet = Run({"sheet", "--page", "Special Pages", "--click", "BTN_T010_AddCovers", "--select",
                                "CMB_D035_CoverOptions=Both", "--ok", "--click", "BTN_T010_AddInserts", "--type",
                                "EDT_D036_InsertPages=2", "--ok", "--ok"});
  ASSERT_EQ(sheet.exit_code, 0) << sheet.out << sheet.err;
  const std::string decoded = Print();
  ASSERT_THAT(decoded, StartsWith("00000000 TICKET")) << decoded;
  ASSERT_EQ(Run({"decode", "--ticket", Path("t.xml"), Path("j.pxl")}).exit_code, 0);
  const std::string groups = "/jota/job-template-attributes/";
  EXPECT_EQ(XPath("count(" + groups + "*)"), "3");
  EXPECT_EQ(XPath("string(" + groups + "cover-front/cover-type)"), "print-none");
  EXPECT_EQ(XPath("string(" + groups + "cover-back/media-col/media-type)"), "stationery");
  EXPECT_EQ(XPath("string(" + groups + "cover-back/media-col/media-color)"), "white");
  EXPECT_EQ(XPath("string(" + groups + "insert-sheet/value/insert-after-page-number)"), "2");
  EXPECT_EQ(XPath("string(" + groups + "insert-sheet/value/media-col/media-size/x-dimension)"), "21590");

  const struct {
    const char* name;
    std::string summary;
    const char* front;  // how many front covers the ticket holds
    const char* back;   // the back cover's type
    bool told;
  } cases[] = {
      {"a back cover printed on its back", SummaryHex().Cover(1, 1).Cover(2, 2).End(), "1", "print-back", false},
      {"a front cover without a value", SummaryHex().Cover(1, 5).Insert(2, 1).Cover(2, 3).End(), "0", "print-both",
       true},
  };
  for (const auto& c : cases) {
    StoreSummary(c.summary);
    const ProgramRun printed = Run({"print", "--output", Path("j.pxl"), Path("doc.txt")});
    ASSERT_EQ(printed.exit_code, 0) << printed.err;
    ASSERT_EQ(Run({"decode", "--ticket", Path("t.xml"), Path("j.pxl")}).exit_code, 0) << c.name;
    EXPECT_EQ(XPath("count(" + groups + "cover-front)"), c.front) << c.name;
    EXPECT_EQ(XPath("string(" + groups + "cover-back/cover-type)"), c.back) << c.name;
    EXPECT_EQ(printed.err.find("the driver showed \"Special Pages\": A cover's printing choice cannot be sent") !=
                  std::string::npos,
              c.told)
        << c.name << "\n"
        << printed.err;
  }
  EXPECT_EQ(XPath("count(" + groups + "insert-sheet/value)"), "1") << "the insert still reaches the printer";
}

}  // namespace
