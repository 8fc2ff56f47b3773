// The job paper's own custom size, typed in the dialog the Basic page's
// button opens in `qvhost sheet`: a width larger than the length is swapped
// after a warning, the custom size becomes the job's paper, and the printed
// job's page has that size, as it has for the size of the custom paper
// forms dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/pclxl_interpreter.h"
#include "support/sheet_fixture.h"

namespace {

constexpr char kSwapWarning[] =
    "message: The width is larger than the length, so the two have been swapped. Check the size and confirm it "
    "again.";

class JobCustomSize : public qvtest::SheetFixture {
 protected:
  // The text a control's last dump shows.
  static std::string DumpedText(const std::string& out, const std::string& control) {
    const std::string start = "dump " + control + ": text=\"";
    const size_t at = out.rfind(start);
    if (at == std::string::npos) return "(not shown)";
    const size_t text = at + start.size();
    return out.substr(text, out.find('"', text) - text);
  }
  static bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(JobCustomSize, ASizeWiderThanLongIsSwappedChosenAndPrinted) {
  const struct {
    const char* width;  // typed, in millimetres
    const char* length;
    bool swapped;
    const char* stored[2];  // tenths of a millimetre
    const char* shown[2];   // read back from the reopened dialog
    const char* page;       // the decoded job's page size
  } cases[] = {
      {"250", "180", true, {"1800", "2500"}, {"180.0", "250.0"}, "CustomMediaSize=real32_xy(180, 250)"},
      {"160", "220", false, {"1600", "2200"}, {"160.0", "220.0"}, "CustomMediaSize=real32_xy(160, 220)"},
  };
  for (const auto& c : cases) {
    const std::string name = std::string(c.width) + "x" + c.length;
    Keep({"PaperSize=A4", "CustomPageWidth=2100", "CustomPageLength=2970"});
    const std::string out = Sheet({"--page",
                                   "Basic",
                                   "--click",
                                   "BTN_T013_SpecifyPaperSize",
                                   "--click",
                                   "RBN_D034_Millimeter",
                                   "--type",
                                   std::string("SPN_D034_CustomPageWidth=") + c.width,
                                   "--type",
                                   std::string("SPN_D034_CustomPageLength=") + c.length,
                                   "--ok",
                                   "--click",
                                   "BTN_T013_SpecifyPaperSize",
                                   "--click",
                                   "RBN_D034_Millimeter",
                                   "--dump",
                                   "SPN_D034_CustomPageWidth",
                                   "--dump",
                                   "SPN_D034_CustomPageLength",
                                   "--cancel",
                                   "--ok"});
    EXPECT_EQ(Holds(out, kSwapWarning), c.swapped) << name << "\n" << out;
    EXPECT_TRUE(Holds(out, "stored PaperSize=SpecifySize\n")) << name << "\n" << out;
    EXPECT_TRUE(Holds(out, std::string("stored CustomPageWidth=") + c.stored[0] + "\n")) << name << "\n" << out;
    EXPECT_TRUE(Holds(out, std::string("stored CustomPageLength=") + c.stored[1] + "\n")) << name << "\n" << out;
    EXPECT_EQ(DumpedText(out, "SPN_D034_CustomPageWidth"), c.shown[0]) << name << "\n" << out;
    EXPECT_EQ(DumpedText(out, "SPN_D034_CustomPageLength"), c.shown[1]) << name << "\n" << out;

    const std::string job = Path(name + ".pxl");
    const qvtest::ProgramRun print = Run({"print", "--samples", "text", "--output", job});
    ASSERT_EQ(print.exit_code, 0) << print.out << print.err;
    const qvtest::ProgramRun decoded = Run({"decode", job});
    ASSERT_EQ(decoded.exit_code, 0) << decoded.err;
    EXPECT_TRUE(Holds(decoded.out, c.page)) << name << "\n" << decoded.out.substr(0, 4000);
  }
}

// The custom paper forms dialog the size list opens is the other way to the
// custom size: its size too reaches the printed page.
TEST_F(JobCustomSize, TheSizeConfirmedInTheCustomFormsDialogIsPrinted) {
  Keep({"PaperSize=A4"});
  const std::string out = Sheet({"--page", "Basic", "--select", "CMB_T013_PaperSize=Custom Size (210 x 297 mm)",
                                 "--click", "RBN_D052_Millimeter", "--type", "SPN_D052_CustomFormWidth=150", "--type",
                                 "SPN_D052_CustomFormLength=200", "--ok", "--ok"});
  EXPECT_TRUE(Holds(out, "stored PaperSize=SpecifySize\n")) << out;
  const std::string job = Path("form.pxl");
  const qvtest::ProgramRun print = Run({"print", "--samples", "text", "--output", job});
  ASSERT_EQ(print.exit_code, 0) << print.out << print.err;
  const qvtest::ProgramRun decoded = Run({"decode", job});
  ASSERT_EQ(decoded.exit_code, 0) << decoded.err;
  EXPECT_TRUE(Holds(decoded.out, "CustomMediaSize=real32_xy(150, 200)")) << decoded.out.substr(0, 4000);
}

// The page gpcl6 renders is as large as the swapped size: 180 x 250 mm.
TEST_F(JobCustomSize, TheRenderedPageHasTheSwappedSize) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const std::string out =
      Sheet({"--page", "Basic", "--click", "BTN_T013_SpecifyPaperSize", "--click", "RBN_D034_Millimeter", "--type",
             "SPN_D034_CustomPageWidth=250", "--type", "SPN_D034_CustomPageLength=180", "--ok", "--ok"});
  ASSERT_TRUE(Holds(out, kSwapWarning)) << out;
  const std::string job = Path("custom.pxl");
  const qvtest::ProgramRun print = Run({"print", "--samples", "text", "--output", job});
  ASSERT_EQ(print.exit_code, 0) << print.out << print.err;
  const int dpi = 100;
  const qvtest::InterpreterRun rendered = qvtest::RenderJob(job, Path("custom.pages"), dpi);
  ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
  ASSERT_FALSE(rendered.pages.empty());
  const qvtest::RgbPicture page = qvtest::ReadPng(rendered.pages.front());
  EXPECT_NEAR(page.width, std::lround(180 / 25.4 * dpi), 2);
  EXPECT_NEAR(page.height, std::lround(250 / 25.4 * dpi), 2);
}

}  // namespace
