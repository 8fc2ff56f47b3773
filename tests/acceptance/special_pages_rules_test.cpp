// Inserts and exceptions added through the special-pages page's dialogs as
// a person adds them in `qvhost sheet`, read back from the list, from the
// user's store (`qvhost options`) and from the messages shown: a page list
// of ranges gives one insert after each page; a reversed range is refused
// with its message and the box keeps its last valid text; more than 250
// inserts are refused with the dialog left open; exception ranges of other
// paper split the ranges they overlap; several exceptions selected together
// are edited at once, each keeping its own paper while its list shows "No
// change", and a double-clicked one is edited alone. Leaving the page with
// a cover on thin paper raises the rule flag whose constraint then refuses
// stapling, and leaving it again unchanged gives the same flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sheet_fixture.h"

namespace {

constexpr char kRulesPagesList[] = "LST_T010_SpecialPagesSummary";

std::string SummaryHex(const std::vector<unsigned char>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char b : bytes) hex += {digits[b >> 4], digits[b & 15]};
  return hex;
}

// Inserts of one A4 sheet after pages 1 to 8 again and again.
std::vector<unsigned char> Inserts(int count) {
  std::vector<unsigned char> bytes = {static_cast<unsigned char>(count), 0, 0, 0};
  for (int i = 0; i < count; ++i)
    bytes.insert(bytes.end(), {3, 17, 2, 9, 0, 1, 1, 0, 0, 1, 0, static_cast<unsigned char>(1 + i % 8), 0, 0, 0, 0, 0});
  bytes.resize(8283, 0);
  return bytes;
}

class SpecialPagesRules : public qvtest::SheetFixture {
 protected:
  static std::string LineOf(const std::string& out, const std::string& start) {
    const size_t at = out.find(start);
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
  }
  std::string SummaryLine() {
    const qvtest::ProgramRun run = Run({"options"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return LineOf(run.out, "SpecialPagesSummary: ");
  }
  // The rule flags the user's store holds "True", one a line.
  std::string RaisedFlags() {
    const qvtest::ProgramRun run = Run({"options"});
    std::string raised;
    for (size_t at = run.out.find("SP_CNST_"); at != std::string::npos; at = run.out.find("\nSP_CNST_", at + 1)) {
      if (run.out[at] == '\n') ++at;
      const std::string line = run.out.substr(at, run.out.find('\n', at) - at);
      if (line.find("*True") != std::string::npos) raised += line.substr(0, line.find('/')) + "\n";
    }
    return raised;
  }
};

TEST_F(SpecialPagesRules, APageListOfRangesInsertsASheetAfterEachPage) {
  const std::string out = Sheet({"--page", "Special Pages", "--click", "BTN_T010_AddInserts", "--type",
                                 "EDT_D036_InsertPages=3 - 5, 8", "--ok", "--dump", kRulesPagesList, "--ok"});
  const std::string list = LineOf(out, "dump LST_T010");
  EXPECT_NE(list.find("rows=4 [3 | Insert |"), std::string::npos) << out;
  for (const char* page : {"[4 | Insert", "[5 | Insert", "[8 | Insert"})
    EXPECT_NE(list.find(page), std::string::npos) << page << "\n" << out;
  EXPECT_EQ(SummaryLine(),
            "SpecialPagesSummary: 8283 bytes, records: insert 3 (17) after page 3, insert 3 (17) after page 4, "
            "insert 3 (17) after page 5, insert 3 (17) after page 8, end at 72");
}

TEST_F(SpecialPagesRules, AReversedRangeIsRefusedAndTheBoxKeepsItsLastValidText) {
  const std::string out =
      Sheet({"--page", "Special Pages", "--click", "BTN_T010_AddInserts", "--type", "EDT_D036_InsertPages=2",
             "--press-outside", "BTN_D036_Defaults", "--type", "EDT_D036_InsertPages=5-3", "--key",
             "EDT_D036_InsertPages=Enter", "--dump", "EDT_D036_InsertPages", "--cancel", "--cancel"});
  EXPECT_NE(out.find("message: A range of \"Insert After Pages\" ends before it starts."), std::string::npos) << out;
  EXPECT_NE(out.find("dump EDT_D036_InsertPages: text=\"2\""), std::string::npos) << out;
  EXPECT_EQ(SummaryLine(), "SpecialPagesSummary: 8283 bytes, records: end at 4") << "nothing added";
}

TEST_F(SpecialPagesRules, MoreThan250InsertsAreRefusedWithTheDialogLeftOpen) {
  const qvtest::ProgramRun stored = Run({"options", "-o", "SpecialPagesSummary=" + SummaryHex(Inserts(248))});
  ASSERT_EQ(stored.exit_code, 0) << stored.err;
  const std::string before = SummaryLine();
  const std::string out =
      Sheet({"--page", "Special Pages", "--click", "BTN_T010_AddInserts", "--type", "EDT_D036_InsertPages=1-3", "--ok",
             "--dump", "EDT_D036_InsertPages", "--cancel", "--dump", kRulesPagesList, "--ok"});
  EXPECT_NE(out.find("message: No more than 250 entries can be made for \"Insert After Pages\"."), std::string::npos)
      << out;
  EXPECT_NE(out.find("dump EDT_D036_InsertPages: text=\"1-3\""), std::string::npos) << "still open\n" << out;
  EXPECT_NE(LineOf(out, "dump LST_T010").find("rows=248"), std::string::npos) << out;
  EXPECT_EQ(SummaryLine(), before);
}

TEST_F(SpecialPagesRules, AnExceptionOnOtherPaperSplitsTheRangeItFallsIn) {
  const std::string out = Sheet({"--page",
                                 "Special Pages",
                                 "--click",
                                 "BTN_T010_AddExceptions",
                                 "--type",
                                 "EDT_D037_ExceptionPages=1-10",
                                 "--click",
                                 "BTN_D037_ExceptionSelectPaper",
                                 "--menu",
                                 "Letter",
                                 "--ok",
                                 "--click",
                                 "BTN_T010_AddExceptions",
                                 "--type",
                                 "EDT_D037_ExceptionPages=4-6",
                                 "--click",
                                 "BTN_D037_ExceptionSelectPaper",
                                 "--menu",
                                 "A4",
                                 "--ok",
                                 "--dump",
                                 kRulesPagesList,
                                 "--ok"});
  EXPECT_NE(LineOf(out, "dump LST_T010")
                .find("rows=3 [1-3 | Exception | Letter, White, Plain] [4-6 | Exception | A4, White, Plain] "
                      "[7-10 | Exception | Letter, White, Plain]"),
            std::string::npos)
      << out;
  EXPECT_EQ(SummaryLine(),
            "SpecialPagesSummary: 8283 bytes, records: exception 4 (16) pages 1-3, exception 4 (16) pages 4-6, "
            "exception 4 (16) pages 7-10, end at 52");
}

// Letter 1-3, A4 4-6 and Letter 7-10, all three selected with Ctrl and
// edited together: the size list keeps each one's size and the others show
// the shared paper until Defaults turns every list to "(No change)", so OK
// leaves each exception its own paper.
TEST_F(SpecialPagesRules, EditingExceptionsOfTwoSizesKeepsEachOnesPaperAndDefaultsKeepsThemAll) {
  std::vector<std::string> steps = {"--page", "Special Pages"};
  for (const auto& [pages, paper] : {std::pair<const char*, const char*>{"1-10", "Letter"}, {"4-6", "A4"}})
    steps.insert(steps.end(),
                 {"--click", "BTN_T010_AddExceptions", "--type", std::string("EDT_D037_ExceptionPages=") + pages,
                  "--click", "BTN_D037_ExceptionSelectPaper", "--menu", paper, "--ok"});
  const std::string list = std::string(kRulesPagesList) + "=";
  const std::vector<std::string> papers = {
      "--click", "BTN_D037_AdvancedPaperSelection", "--dump", "CMB_D039_SPPaperSize",
      "--dump",  "CMB_D039_SPPaperColor",           "--dump", "CMB_D039_SPPaperType",
      "--cancel"};
  steps.insert(steps.end(), {"--select", list + "1-3", "--select", list + "+4-6", "--select", list + "+7-10", "--dump",
                             kRulesPagesList, "--click", "BTN_T010_SpecialPagesEdit", "--dump",
                             "EDT_D037_ExceptionPages", "--dump", "CMB_D037_ExceptionDuplex"});
  steps.insert(steps.end(), papers.begin(), papers.end());
  steps.insert(steps.end(), {"--click", "BTN_D037_Defaults", "--dump", "CMB_D037_ExceptionDuplex"});
  steps.insert(steps.end(), papers.begin(), papers.end());
  steps.insert(steps.end(), {"--ok", "--dump", kRulesPagesList, "--ok"});
  const std::string out = Sheet(steps);
  const char rows[] =
      "rows=3 [1-3 | Exception | Letter, White, Plain]* [4-6 | Exception | A4, White, Plain]* "
      "[7-10 | Exception | Letter, White, Plain]*";
  EXPECT_NE(LineOf(out, "dump LST_T010").find(rows), std::string::npos) << "three rows selected\n" << out;
  EXPECT_NE(out.find("dump EDT_D037_ExceptionPages: text=\"1-3, 4-6, 7-10\""), std::string::npos) << out;
  // The texts the lists show, in the order dumped.
  std::vector<std::string> shown;
  for (size_t at = out.find("dump CMB_D03"); at != std::string::npos; at = out.find("dump CMB_D03", at + 1)) {
    const size_t text = out.find("text=\"", at) + 6;
    shown.push_back(out.substr(at + 5, out.find(':', at) - at - 5) + "=" +
                    out.substr(text, out.find('"', text) - text));
  }
  const std::vector<std::string> expected = {
      "CMB_D037_ExceptionDuplex=No Change", "CMB_D039_SPPaperSize=(No change)",     "CMB_D039_SPPaperColor=White",
      "CMB_D039_SPPaperType=Plain",         "CMB_D037_ExceptionDuplex=(No change)", "CMB_D039_SPPaperSize=(No change)",
      "CMB_D039_SPPaperColor=(No change)",  "CMB_D039_SPPaperType=(No change)"};
  EXPECT_EQ(shown, expected) << out;
  const std::string last = out.substr(out.rfind("dump LST_T010"));
  EXPECT_NE(LineOf(last, "dump LST_T010").find(rows), std::string::npos) << "each keeps its own paper\n" << out;
  EXPECT_EQ(SummaryLine(),
            "SpecialPagesSummary: 8283 bytes, records: exception 4 (16) pages 1-3, exception 4 (16) pages 4-6, "
            "exception 4 (16) pages 7-10, end at 52");
  const std::string again = Sheet({"--page", "Special Pages", "--dump", kRulesPagesList, "--cancel"});
  EXPECT_NE(LineOf(again, "dump LST_T010").find("[4-6 | Exception | A4, White, Plain]"), std::string::npos) << again;
}

// A double-click on the one exception edits it: its pages are replaced.
TEST_F(SpecialPagesRules, ADoubleClickedExceptionIsEditedInPlace) {
  const std::string out = Sheet(
      {"--page", "Special Pages", "--click", "BTN_T010_AddExceptions", "--type", "EDT_D037_ExceptionPages=1-10", "--ok",
       "--select", std::string(kRulesPagesList) + "=1-10", "--dclick", kRulesPagesList, "--dump",
       "EDT_D037_ExceptionPages", "--type", "EDT_D037_ExceptionPages=2-3", "--ok", "--dump", kRulesPagesList, "--ok"});
  EXPECT_NE(out.find("dump EDT_D037_ExceptionPages: text=\"1-10\""), std::string::npos) << out;
  EXPECT_NE(LineOf(out, "dump LST_T010").find("rows=1 [2-3 | Exception |"), std::string::npos) << out;
  EXPECT_EQ(SummaryLine(), "SpecialPagesSummary: 8283 bytes, records: exception 4 (16) pages 2-3, end at 20");
}

TEST_F(SpecialPagesRules, LeavingThePageWithAThinCoverRaisesItsFlagAndItsConstraintRefusesStaples) {
  const std::string out =
      Sheet({"--page", "Special Pages", "--click", "BTN_T010_AddCovers", "--select", "CMB_D035_CoverOptions=Both",
             "--click", "BTN_D035_SelectPaper", "--menu", "Thin", "--ok", "--page", "TAB_T003_PaperOutput", "--click",
             "BTN_T003_SelectFinishing", "--menu", "2 Staples", "--ok"});
  EXPECT_NE(out.find("stored SP_CNST_6624_6644_6681_THIN_PAPER=True\n"), std::string::npos) << out;
  // Without a finisher the finisher is in the way as well.
  EXPECT_NE(out.find("message: The setting \"Staple: 2 Staples\" cannot be used together with the following "
                     "settings:     Finisher: None     Special Pages on Thin Paper: Thin paper cannot be punched or "
                     "stapled"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("stored StapleInMenu="), std::string::npos) << "the staples were refused\n" << out;
  const std::string raised = RaisedFlags();
  EXPECT_NE(raised.find("SP_CNST_6624_6644_6681_THIN_PAPER\n"), std::string::npos) << raised;
  const std::string again = Sheet({"--page", "Special Pages", "--page", "TAB_T003_PaperOutput", "--ok"});
  EXPECT_EQ(again.find("stored SP_CNST_"), std::string::npos) << "the same flags\n" << again;
  EXPECT_EQ(RaisedFlags(), raised);
}

}  // namespace
