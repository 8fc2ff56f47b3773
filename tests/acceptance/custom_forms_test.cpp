// Custom paper forms as a person saves them through the printing
// preferences' Custom Size: the form that the dialog stores is one of the
// paper sizes applications are offered, and the spooler's rights on its forms
// decide whether a shared form may be replaced.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/sheet_fixture.h"

namespace {

class CustomForms : public qvtest::SheetFixture {
 protected:
  // The dialog opened from the Basic page's Custom Size, in millimetres,
  // with a form typed into it, then the steps given.
  std::string SaveForm(const std::string& width, const std::string& length, const std::string& name,
                       std::vector<std::string> steps) {
    std::vector<std::string> all = {"--page",   "Basic",
                                    "--select", "CMB_T013_PaperSize=Custom Size (210 x 297 mm)",
                                    "--click",  "RBN_D052_Millimeter",
                                    "--type",   "SPN_D052_CustomFormWidth=" + width,
                                    "--type",   "SPN_D052_CustomFormLength=" + length,
                                    "--type",   "EDT_D052_CustomFormName=" + name};
    all.insert(all.end(), steps.begin(), steps.end());
    return Sheet(all);
  }
  // One capability's line of `qvhost caps`.
  std::string Caps(const std::string& capability) {
    const qvtest::ProgramRun run = Run({"caps", capability});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const size_t at = run.out.find(capability + " ");
    return at == std::string::npos ? std::string() : run.out.substr(at, run.out.find('\n', at) - at);
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
};

constexpr char kTurned[] = "message: The width is larger than the length, so the two have been swapped.";

// A form wider than long is turned upright with message 87 and saved on the
// second Save; applications then find it among the paper names with the
// turned size (tenths of a millimetre).
TEST_F(CustomForms, AWideFormIsTurnedUprightAndSavedAsAPaperSize) {
  const std::string out = SaveForm("250.0", "200.0", "Ticket",
                                   {"--click", "BTN_D052_SaveCustomForm", "--png", Path("d052.png"), "--click",
                                    "BTN_D052_SaveCustomForm", "--cancel"});
  EXPECT_EQ(Count(out, kTurned), 1u) << out;
  EXPECT_NE(out.find("lint: clean"), std::string::npos) << out;
  EXPECT_NE(Caps("DC_PAPERNAMES").find("| Ticket (7.8 x 9.8 in) |"), std::string::npos) << Caps("DC_PAPERNAMES");
  EXPECT_NE(Caps("DC_PAPERSIZE").find("| 2000x2500 |"), std::string::npos) << Caps("DC_PAPERSIZE");
}

// With the spooler allowing forms to be added but not changed, saving over
// the shared form shows message 98 and leaves it as it was; with full rights
// the same save asks and replaces it.
TEST_F(CustomForms, ASharedFormIsReplacedOnlyWithTheRightsToChangeForms) {
  SaveForm("200.0", "250.0", "Ticket", {"--click", "BTN_D052_SaveCustomForm", "--cancel"});
  ASSERT_NE(Caps("DC_PAPERSIZE").find("| 2000x2500 |"), std::string::npos);
  std::ofstream(Path("forms-access")) << "add-delete\n";
  const std::string refused = SaveForm("100.0", "200.0", "Ticket", {"--click", "BTN_D052_SaveCustomForm", "--cancel"});
  EXPECT_NE(refused.find("message: The shared form \"Ticket\" cannot be replaced"), std::string::npos) << refused;
  EXPECT_EQ(Count(Caps("DC_PAPERNAMES"), "Ticket"), 1u);
  EXPECT_NE(Caps("DC_PAPERSIZE").find("| 2000x2500 |"), std::string::npos) << Caps("DC_PAPERSIZE");

  std::ofstream(Path("forms-access")) << "full\n";
  const std::string replaced =
      SaveForm("100.0", "200.0", "Ticket", {"--answer", "yes", "--click", "BTN_D052_SaveCustomForm", "--cancel"});
  EXPECT_NE(replaced.find("message: \"Ticket\" already exists. Do you want to replace it?"), std::string::npos)
      << replaced;
  EXPECT_EQ(Count(Caps("DC_PAPERNAMES"), "Ticket"), 1u);
  EXPECT_NE(Caps("DC_PAPERSIZE").find("| 1000x2000 |"), std::string::npos) << Caps("DC_PAPERSIZE");
}

// Replacing a form checks the printer's margins for its size: with the
// margins of the other sizes together as wide as the new form, message 51
// refuses the replacement and the stored form stays as it was.
TEST_F(CustomForms, AFormTheMarginsDoNotFitIsNotReplaced) {
  SaveForm("200.0", "250.0", "Ticket", {"--click", "BTN_D052_SaveCustomForm", "--cancel"});
  const qvtest::ProgramRun margins = Run({"options", "-o", "Margins_Left=600", "-o", "Margins_Right=400"});
  ASSERT_EQ(margins.exit_code, 0) << margins.err;
  const std::string out =
      SaveForm("100.0", "200.0", "Ticket", {"--answer", "yes", "--click", "BTN_D052_SaveCustomForm", "--cancel"});
  EXPECT_NE(out.find("message: The margins set for this paper size do not fit the form."), std::string::npos) << out;
  EXPECT_NE(Caps("DC_PAPERSIZE").find("| 2000x2500 |"), std::string::npos) << Caps("DC_PAPERSIZE");
}

}  // namespace
