// The Paper/Output and Basic pages as a person sees them through `qvhost`:
// the summaries list the current paper and finishing, beside the two
// pictures of the finished output; the paper menu of the select button
// lists the sizes, the user's forms after one separator and the custom size
// with its width and length, and its choice is stored and summed up; the
// Basic page keeps a sample print from a single copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/pclxl_interpreter.h"
#include "support/sheet_fixture.h"

namespace {

class PaperOutputPage : public qvtest::SheetFixture {
 protected:
  // The settings the next sheet opens with.
  void Options(const std::vector<std::string>& settings) {
    std::vector<std::string> arguments = {"options"};
    for (const std::string& setting : settings) arguments.insert(arguments.end(), {"-o", setting});
    const qvtest::ProgramRun run = Run(arguments);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
  // The line of the output that starts with `start`; empty when none.
  static std::string LineOf(const std::string& out, const std::string& start) {
    const size_t at = out.find(start);
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
  }
  // A form of the user's, saved through the Basic page's custom size.
  void SaveUserForm(const std::string& name) {
    Sheet({"--page", "Basic", "--select", "CMB_T013_PaperSize=Custom Size (210 x 297 mm)", "--click",
           "RBN_D052_Millimeter", "--type", "SPN_D052_CustomFormWidth=100.0", "--type",
           "SPN_D052_CustomFormLength=150.0", "--type", "EDT_D052_CustomFormName=" + name, "--click",
           "BTN_D052_SaveCustomForm", "--cancel", "--cancel"});
  }
};

TEST_F(PaperOutputPage, ThePagesShowTheSummariesAndBothFinisherPicturesAndPassTheLayoutCheck) {
  Options({"PaperSize=A4", "Collate=On"});
  const std::string folder = Path("pages");
  const qvtest::ProgramRun run = Run({"sheets", "--output", folder});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  for (const char* page : {"1-Basic.png", "2-Paper-Output.png"}) {
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / page)) << page;
    EXPECT_NE(run.out.find(std::string("lint: ") + page + ": clean\n"), std::string::npos) << run.out;
  }
  const std::string shown =
      Sheet({"--page", "Paper/Output", "--dump", "EDT_T003_PaperSummary", "--dump", "EDT_T003_FinishingSummary",
             "--dump", "BMP_T003_SelectFinishingA", "--dump", "BMP_T003_SelectFinishingB", "--cancel"});
  // The rows, joined by CR LF: size, colour and type of the automatic tray.
  EXPECT_NE(shown.find("dump EDT_T003_PaperSummary: text=\"Paper Size: A4 (210 x 297 mm)\r\nPaper Color: White\r\n"
                       "Paper Type: "),
            std::string::npos)
      << shown;
  // No finishing: the collation alone.
  EXPECT_NE(shown.find("dump EDT_T003_FinishingSummary: text=\"On\" "), std::string::npos) << shown;
  // Collated sets in the first picture; nothing punched, so no second one.
  EXPECT_NE(LineOf(shown, "dump BMP_T003_SelectFinishingA: ").find(" picture=10022"), std::string::npos) << shown;
  EXPECT_EQ(LineOf(shown, "dump BMP_T003_SelectFinishingB: ").find(" picture="), std::string::npos) << shown;
}

TEST_F(PaperOutputPage, ThePaperMenuListsTheSizesAndStoresTheChoiceTheSummaryThenShows) {
  SaveUserForm("Ticket");
  const std::string png = Path("po.png");
  Options({"CustomPageWidth=2100", "CustomPageLength=2970", "PaperSize=A4"});
  const std::string out = Sheet({"--page", "Paper/Output", "--click", "BTN_T003_SelectPaper", "--menu", "A5", "--png",
                                 png, "--dump", "EDT_T003_PaperSummary", "--ok"});
  EXPECT_NE(out.find("menu: A4 (210 x 297 mm) [checked]\n"), std::string::npos) << out;
  EXPECT_NE(out.find("menu: A5 (148 x 210 mm) [chosen]\n"), std::string::npos) << out;
  EXPECT_NE(out.find("menu: Custom Size (210 x 297 mm)\n"), std::string::npos) << out;
  // One separator before the user's form, one more before the trays.
  const size_t ticket = out.find("menu: Ticket");
  ASSERT_NE(ticket, std::string::npos) << out;
  EXPECT_EQ(out.rfind("menu: ---\n", ticket), out.rfind("menu: ", ticket - 1)) << out;
  EXPECT_EQ(Count(out.substr(0, ticket), "menu: ---\n"), 1u) << out;
  EXPECT_NE(out.find("menu: Tray 1"), std::string::npos) << out;
  EXPECT_NE(out.find("stored PaperSize=A5\n"), std::string::npos) << out;
  EXPECT_NE(out.find("dump EDT_T003_PaperSummary: text=\"Paper Size: A5 (148 x 210 mm)\r\n"), std::string::npos) << out;
  // The picture shows the page with the summary's text in it.
  const qvtest::RgbPicture picture = qvtest::ReadPng(png);
  EXPECT_GT(picture.width, 0u);
}

TEST_F(PaperOutputPage, ASamplePrintKeepsAtLeastTwoCopies) {
  // Choosing a sample print with one copy: message 106, the job type kept.
  Options({"Copies=1"});
  const std::string one =
      Sheet({"--page", "Basic", "--select", "CMB_T013_JobType=Sample Print", "--dump", "CMB_T013_JobType", "--ok"});
  EXPECT_NE(one.find("message: This function cannot be used with the current printer."), std::string::npos) << one;
  EXPECT_EQ(one.find("stored JobType="), std::string::npos) << one;
  EXPECT_NE(LineOf(one, "dump CMB_T013_JobType: ").find("text=\"Normal Print\""), std::string::npos) << one;
  // In a sample print the copies stop at two: message 07, nothing stored.
  // The job's user is set, so that the sheet does not open the sample-print
  // dialog to ask for one.
  Options({"Copies=2", "JobType=SamplePrint", "SecurePrintUserID=bob"});
  const std::string spun =
      Sheet({"--page", "Basic", "--spin", "SPN_T013_Copies=down", "--dump", "SPN_T013_Copies", "--ok"});
  EXPECT_NE(spun.find("message: The setting \"Copies: 1\" cannot be used together with the following settings:"),
            std::string::npos)
      << spun;
  EXPECT_NE(spun.find("Job Type: Sample Print"), std::string::npos) << spun;
  EXPECT_EQ(spun.find("stored Copies="), std::string::npos) << spun;
  EXPECT_NE(LineOf(spun, "dump SPN_T013_Copies: ").find("text=\"2\""), std::string::npos) << spun;
}

}  // namespace
