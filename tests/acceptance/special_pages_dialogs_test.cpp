// The special-page dialogs reached from the special-pages page in `qvhost
// sheet`: the custom size of each cover (in inches, the units of this
// machine's region) is stored with its width no larger than its length,
// swapped after a warning, and under one paper for both covers the other
// cover takes the final size; the special pages dialog shows the stored
// list, reloaded each time it opens, and raises the rule flags at its OK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sheet_fixture.h"

namespace {

constexpr char kSwapMessage[] =
    "message: The width is larger than the length, so the two have been swapped. Check the size and confirm it "
    "again.";

class SpecialPageDialogs : public qvtest::SheetFixture {
 protected:
  // The text a control's last dump shows.
  static std::string Shown(const std::string& out, const std::string& control) {
    const std::string start = "dump " + control + ": text=\"";
    const size_t at = out.rfind(start);
    if (at == std::string::npos) return "(not shown)";
    const size_t text = at + start.size();
    return out.substr(text, out.find('"', text) - text);
  }
};

TEST_F(SpecialPageDialogs, ACustomSizeWiderThanLongIsSwappedAndUnderBothCoversMirrored) {
  const struct {
    const char* covers;
    const char* button;  // the side whose size is typed
    const char* side;    // its boxes' suffix
    const char* width;
    const char* length;
    bool swapped;
    const char* front[2];  // width and length read back, in inches
    const char* back[2];
  } cases[] = {
      {"Both", "BTN_D035_SpecifySize", "", "11", "8", true, {"8.00", "11.00"}, {"8.00", "11.00"}},
      {"Front Cover", "BTN_D035_SpecifySize", "", "10", "9", true, {"9.00", "10.00"}, {"8.27", "11.69"}},
      {"Both", "BTN_D035_BackSpecifySize", "2nd", "9", "7", true, {"7.00", "9.00"}, {"7.00", "9.00"}},
      {"Both", "BTN_D035_SpecifySize", "", "8", "10", false, {"8.00", "10.00"}, {"8.00", "10.00"}},
  };
  for (const auto& c : cases) {
    const std::string side = c.side;
    std::vector<std::string> steps = {"--page",   "Special Pages",
                                      "--click",  "BTN_T010_AddCovers",
                                      "--select", std::string("CMB_D035_CoverOptions=") + c.covers,
                                      "--click",  c.button,
                                      "--type",   "SPN_D040_CustomPageWidth" + side + "=" + c.width,
                                      "--type",   "SPN_D040_CustomPageLength" + side + "=" + c.length,
                                      "--ok"};
    for (const auto& [button, suffix] :
         {std::pair<const char*, const char*>{"BTN_D035_SpecifySize", ""}, {"BTN_D035_BackSpecifySize", "2nd"}})
      steps.insert(steps.end(), {"--click", button, "--dump", std::string("SPN_D040_CustomPageWidth") + suffix,
                                 "--dump", std::string("SPN_D040_CustomPageLength") + suffix, "--cancel"});
    steps.insert(steps.end(), {"--cancel", "--cancel"});
    const std::string out = Sheet(steps);
    const std::string name = std::string(c.covers) + " " + c.button + " " + c.width + "x" + c.length;
    EXPECT_EQ(out.find(kSwapMessage) != std::string::npos, c.swapped) << name << "\n" << out;
    EXPECT_EQ(Shown(out, "SPN_D040_CustomPageWidth"), c.front[0]) << name << "\n" << out;
    EXPECT_EQ(Shown(out, "SPN_D040_CustomPageLength"), c.front[1]) << name << "\n" << out;
    EXPECT_EQ(Shown(out, "SPN_D040_CustomPageWidth2nd"), c.back[0]) << name << "\n" << out;
    EXPECT_EQ(Shown(out, "SPN_D040_CustomPageLength2nd"), c.back[1]) << name << "\n" << out;
  }
}

constexpr char kDialogList[] = "LST_D045_SpecialPagesSummary";
constexpr char kCovers[] =
    "rows=2 [Front Cover | Cover | Blank; Letter, White, Plain]* [Back Cover | Cover | Blank; Letter, White, Plain]*";
constexpr char kThinFlag[] = "stored SP_CNST_6624_6644_6681_THIN_PAPER=True\n";

// Two covers added on the page; the dialog opened over it deletes them all
// and is cancelled: opened again it shows the stored covers, and so does the
// page. An insert on thin paper added in the dialog reaches the page and the
// store at its OK, with the rule flag of thin paper; cancelled, neither.
TEST_F(SpecialPageDialogs, TheSpecialPagesDialogShowsTheStoredListAndItsOkRaisesTheRuleFlags) {
  for (const bool confirmed : {true, false}) {
    const qvtest::ProgramRun empty = Run({"options", "-o", "SpecialPagesSummary=" + std::string(2 * 8283, '0')});
    ASSERT_EQ(empty.exit_code, 0) << empty.err;
    const std::string out = Sheet({"--page",
                                   "Special Pages",
                                   "--click",
                                   "BTN_T010_AddCovers",
                                   "--select",
                                   "CMB_D035_CoverOptions=Both",
                                   "--ok",
                                   "--click",
                                   "BTN_T010_OpenSpecialPagesDialog",
                                   "--click",
                                   "BTN_D045_SpecialPagesDeleteAll",
                                   "--answer",
                                   "yes",
                                   "--dump",
                                   kDialogList,
                                   "--cancel",
                                   "--dump",
                                   "LST_T010_SpecialPagesSummary",
                                   "--click",
                                   "BTN_T010_OpenSpecialPagesDialog",
                                   "--dump",
                                   kDialogList,
                                   "--click",
                                   "BTN_D045_AddInserts",
                                   "--type",
                                   "EDT_D036_InsertPages=2",
                                   "--click",
                                   "BTN_D036_InsertSelectPaper",
                                   "--menu",
                                   "Thin",
                                   "--ok",
                                   confirmed ? "--ok" : "--cancel",
                                   "--dump",
                                   "LST_T010_SpecialPagesSummary",
                                   "--ok"});
    const size_t first = out.find("dump LST_D045");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_NE(out.find("rows=0", first), std::string::npos) << "all deleted in the dialog\n" << out;
    const size_t page = out.find("dump LST_T010");
    EXPECT_NE(out.substr(page, out.find('\n', page) - page).find(kCovers), std::string::npos) << out;
    const size_t again = out.find("dump LST_D045", first + 1);
    EXPECT_NE(out.substr(again, out.find('\n', again) - again).find(kCovers), std::string::npos)
        << "the stored covers, not the deleted list\n"
        << out;
    const size_t last = out.rfind("dump LST_T010");
    const std::string shown = out.substr(last, out.find('\n', last) - last);
    EXPECT_EQ(shown.find("[2 | Insert | Sheets: 1; Letter, White, Thin]") != std::string::npos, confirmed) << out;
    EXPECT_EQ(out.find(kThinFlag) != std::string::npos, confirmed) << out;
    const qvtest::ProgramRun options = Run({"options"});
    EXPECT_EQ(options.out.find("insert 3 (17) after page 2") != std::string::npos, confirmed) << options.out;
  }
}

}  // namespace
