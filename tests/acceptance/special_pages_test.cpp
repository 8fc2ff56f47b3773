// The special pages as the user's store keeps them and the special-pages
// page shows them: `qvhost options` tells the stored summary by its byte
// count and records, read by the host's own reader; the page lists the
// covers, deletes them all after its question, leaving an empty list that is
// no tab stop with its buttons grey but Undo, and Undo brings them back; a
// crafted summary (an unknown kind, a record cut by the end of the block, a
// length byte of 0) is told as such and opens the page with an empty list.
// The Add Covers dialog adds a front and a back cover on the paper of its
// menu, which the next sheet reads back; cancelled after changes it leaves
// the list and what Undo brings back as they were; a refused OK keeps the
// dialog open and the list unchanged until a later OK is accepted.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/pclxl_interpreter.h"
#include "support/sheet_fixture.h"

namespace {

std::string Hex(const std::vector<unsigned char>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char b : bytes) hex += {digits[b >> 4], digits[b & 15]};
  return hex;
}

std::vector<unsigned char> Fixture(const std::string& name) {
  std::ifstream in(std::string(QV_TEST_FIXTURES) + "/specialpages/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A front and a back cover on A4 of the sample (its "*Value:" 9), zeros to
// the whole block.
std::vector<unsigned char> TwoCovers() {
  std::vector<unsigned char> bytes = {2, 0, 0, 0};
  for (const unsigned char kind : {1, 2}) bytes.insert(bytes.end(), {kind, 14, 3, 9, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0});
  bytes.resize(8283, 0);
  return bytes;
}

// Two sheets of A4 inserted after page 1, one each: a run that can be
// reordered.
std::vector<unsigned char> TwoInsertsAfterPageOne() {
  std::vector<unsigned char> bytes = {2, 0, 0, 0};
  for (int i = 0; i < 2; ++i) bytes.insert(bytes.end(), {3, 17, 2, 9, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0});
  bytes.resize(8283, 0);
  return bytes;
}

// The colours in a button's rectangle of the page's picture.
std::set<std::array<uint8_t, 3>> ColoursIn(const qvtest::RgbPicture& picture, uint32_t x0, uint32_t y0, uint32_t x1,
                                           uint32_t y1) {
  std::set<std::array<uint8_t, 3>> colours;
  for (uint32_t y = y0; y < y1 && y < picture.height; ++y)
    for (uint32_t x = x0; x < x1 && x < picture.width; ++x) {
      const uint8_t* p = picture.Pixel(x, y);
      colours.insert({p[0], p[1], p[2]});
    }
  return colours;
}

class SpecialPages : public qvtest::SheetFixture {
 protected:
  void Store(const std::vector<unsigned char>& bytes) {
    const qvtest::ProgramRun set = Run({"options", "-o", "SpecialPagesSummary=" + Hex(bytes)});
    ASSERT_EQ(set.exit_code, 0) << set.err;
  }
  // The line of the output that starts with `start`.
  static std::string LineOf(const std::string& out, const std::string& start) {
    const size_t at = out.find(start);
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
  }
  // The line `qvhost options` prints for the stored special pages.
  std::string SummaryLine() {
    const qvtest::ProgramRun run = Run({"options"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const size_t at = run.out.find("SpecialPagesSummary: ");
    return at == std::string::npos ? run.out : run.out.substr(at, run.out.find('\n', at) - at);
  }
};

TEST_F(SpecialPages, TheOptionsTellTheStoredRecords) {
  EXPECT_EQ(SummaryLine(), "SpecialPagesSummary: 8283 bytes, records: end at 4") << "the default: no special pages";
  Store(TwoCovers());
  EXPECT_EQ(SummaryLine(), "SpecialPagesSummary: 8283 bytes, records: cover 1 (14), cover 2 (14), end at 32");
}

// The number of tabs in a set reaches the job's header, 1 unless the job
// is given another.
TEST_F(SpecialPages, TheTabsInASetReachTheJob) {
  for (const auto& [given, line] :
       {std::pair<const char*, const char*>{nullptr, "@PJL SET JOBATTR=\"@MDOC=1\""},
        std::pair<const char*, const char*>{"NumberInSequence=5", "@PJL SET JOBATTR=\"@MDOC=5\""}}) {
    const std::string job = Path("tabs.job");
    std::vector<std::string> print = {"print", "--output", job};
    if (given) print.insert(print.end(), {"-o", given});
    const qvtest::ProgramRun run = Run(print);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::ifstream in(job, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(bytes.substr(0, bytes.find("ENTER LANGUAGE")).find(line), std::string::npos) << line;
  }
}

TEST_F(SpecialPages, CraftedSummariesAreToldWhereTheyGoWrong) {
  const struct {
    const char* fixture;
    const char* line;
  } cases[] = {
      {"kind7.bin", "SpecialPagesSummary: 8283 bytes, records: cover 1 (14), kind 7 unknown at 18"},
      {"cut_record.bin", ", cover 1 (106), cut at 8270"},
      {"zero_length.bin", "SpecialPagesSummary: 8283 bytes, records: cover 1 (14), cover 2 (0), length below 14 at 18"},
  };
  for (const auto& c : cases) {
    Store(Fixture(c.fixture));
    const std::string line = SummaryLine(), end = c.line;
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), end.size())), end) << c.fixture << ": " << line;
  }
}

constexpr char kList[] = "LST_T010_SpecialPagesSummary";
constexpr char kBothCovers[] =
    "tabstop=1 rows=2 [Front Cover | Cover | Blank; A4, White, Plain]* [Back Cover | Cover | Blank; A4, White, Plain]*";

TEST_F(SpecialPages, DeleteAllEmptiesTheListAndUndoBringsItBack) {
  Store(TwoCovers());
  const std::string png = Path("empty.png");
  const std::string out = Sheet({"--page",   "Special Pages",
                                 "--dump",   kList,
                                 "--click",  "BTN_T010_SpecialPagesDeleteAll",
                                 "--answer", "yes",
                                 "--png",    png,
                                 "--dump",   kList,
                                 "--dump",   "BTN_T010_SpecialPagesEdit",
                                 "--dump",   "BTN_T010_SpecialPagesDelete",
                                 "--dump",   "BTN_T010_SpecialPagesDeleteAll",
                                 "--dump",   "BTN_T010_IncreasePageOrder",
                                 "--dump",   "BTN_T010_DecreasePageOrder",
                                 "--dump",   "BTN_T010_SpecialPagesUndo",
                                 "--click",  "BTN_T010_SpecialPagesUndo",
                                 "--dump",   kList,
                                 "--ok"});
  const size_t first = out.find("dump LST_T010");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(LineOf(out, "dump LST_T010").find(kBothCovers), std::string::npos) << out;
  EXPECT_NE(out.find("message: Do you want to delete all special pages?"), std::string::npos) << out;
  const std::string rest = out.substr(first + 1);
  EXPECT_NE(LineOf(rest, "dump LST_T010").find("tabstop=0 rows=0"), std::string::npos) << out;
  for (const char* grey : {"Edit", "Delete", "DeleteAll"})
    EXPECT_NE(LineOf(out, std::string("dump BTN_T010_SpecialPages") + grey + ":").find("enabled=0"), std::string::npos)
        << grey << "\n"
        << out;
  for (const char* move : {"IncreasePageOrder", "DecreasePageOrder"})
    EXPECT_NE(LineOf(out, std::string("dump BTN_T010_") + move).find("enabled=0"), std::string::npos) << out;
  EXPECT_NE(LineOf(out, "dump BTN_T010_SpecialPagesUndo").find("enabled=1"), std::string::npos) << out;
  const std::string last = out.substr(out.rfind("dump LST_T010"));
  EXPECT_NE(LineOf(last, "dump LST_T010").find(kBothCovers), std::string::npos) << "Undo brings both back\n" << out;
  EXPECT_TRUE(std::ifstream(png).good());
  EXPECT_EQ(SummaryLine(), "SpecialPagesSummary: 8283 bytes, records: cover 1 (14), cover 2 (14), end at 32")
      << "the page's OK keeps what Undo brought back";
}

// The first of two inserts after one page is selected: it can move down,
// not up. Each move button shows its arrow, dark or grey, on its face.
TEST_F(SpecialPages, TheMoveButtonsShowTheirArrowsDarkOnlyWhileTheyCanMove) {
  Store(TwoInsertsAfterPageOne());
  const std::string png = Path("inserts.png");
  const std::string out = Sheet({"--page", "Special Pages", "--dump", kList, "--dump", "BTN_T010_IncreasePageOrder",
                                 "--dump", "BTN_T010_DecreasePageOrder", "--png", png, "--cancel"});
  EXPECT_NE(LineOf(out, "dump LST_T010").find("rows=2"), std::string::npos) << out;
  EXPECT_NE(LineOf(out, "dump BTN_T010_IncreasePageOrder").find("enabled=0"), std::string::npos) << out;
  EXPECT_NE(LineOf(out, "dump BTN_T010_DecreasePageOrder").find("enabled=1"), std::string::npos) << out;
  const qvtest::RgbPicture picture = qvtest::ReadPng(png);
  ASSERT_GT(picture.width, 0u) << png;
  // The buttons' faces at 96 dots an inch, below the two rows of tabs: up,
  // then down, in one row.
  const struct {
    uint32_t x0, x1;
    std::array<uint8_t, 3> arrow, other;
  } buttons[] = {{28, 122, {160, 160, 160}, {20, 20, 20}}, {132, 227, {20, 20, 20}, {160, 160, 160}}};
  for (const auto& b : buttons) {
    const auto colours = ColoursIn(picture, b.x0, 331, b.x1, 348);
    EXPECT_TRUE(colours.count(b.arrow)) << b.x0 << ": its arrow";
    EXPECT_FALSE(colours.count(b.other)) << b.x0 << ": not the other arrow";
    EXPECT_FALSE(colours.count({255, 0, 255})) << b.x0 << ": the picture's ground stays the face";
  }
}

TEST_F(SpecialPages, ACraftedSummaryOpensThePageWithAnEmptyList) {
  for (const char* fixture : {"kind7.bin", "cut_record.bin", "zero_length.bin"}) {
    Store(Fixture(fixture));
    const std::string out =
        Sheet({"--page", "Special Pages", "--dump", kList, "--dump", "BTN_T010_SpecialPagesDeleteAll", "--cancel"});
    EXPECT_NE(LineOf(out, "dump LST_T010").find("tabstop=0 rows=0"), std::string::npos) << fixture << "\n" << out;
    EXPECT_NE(LineOf(out, "dump BTN_T010_SpecialPagesDeleteAll").find("enabled=0"), std::string::npos) << out;
    EXPECT_EQ(out.find("message"), std::string::npos) << fixture << ": no error shown\n" << out;
  }
}

constexpr char kBothOnA4[] =
    "rows=2 [Front Cover | Cover | Blank; A4, White, Plain] [Back Cover | Cover | Blank; A4, White, Plain]";

TEST_F(SpecialPages, TheAddCoversDialogAddsBothCoversOnThePaperOfItsMenu) {
  const std::string png = Path("sp.png");
  const std::string out = Sheet({"--page", "Special Pages", "--click", "BTN_T010_AddCovers", "--select",
                                 "CMB_D035_CoverOptions=Both", "--click", "BTN_D035_SelectPaper", "--menu", "A4",
                                 "--ok", "--png", png, "--dump", kList, "--dump", "BTN_T010_SpecialPagesUndo", "--ok"});
  EXPECT_NE(out.find("menu: A4"), std::string::npos) << out;
  EXPECT_NE(LineOf(out, "dump LST_T010").find(kBothOnA4), std::string::npos) << "the back cover follows the front\n"
                                                                             << out;
  EXPECT_NE(LineOf(out, "dump BTN_T010_SpecialPagesUndo").find("enabled=1"), std::string::npos) << out;
  EXPECT_TRUE(std::ifstream(png).good());
  // What the sheet stored for the user is what the options tell and what
  // the next sheet shows.
  EXPECT_EQ(SummaryLine(), "SpecialPagesSummary: 8283 bytes, records: cover 1 (14), cover 2 (14), end at 32");
  const std::string again = Sheet({"--page", "Special Pages", "--dump", kList, "--cancel"});
  EXPECT_NE(LineOf(again, "dump LST_T010").find("rows=2 [Front Cover | Cover | Blank; A4, White, Plain]"),
            std::string::npos)
      << again;
}

// The options the user stores after the sheet's OK are the ones the next
// sheet starts from, not hidden by what the sheet stored before.
TEST_F(SpecialPages, WhatTheOptionsStoreAfterTheSheetReachesTheNextSheet) {
  Sheet({"--page", "Special Pages", "--click", "BTN_T010_AddCovers", "--select", "CMB_D035_CoverOptions=Both", "--ok",
         "--ok"});
  ASSERT_EQ(SummaryLine(), "SpecialPagesSummary: 8283 bytes, records: cover 1 (14), cover 2 (14), end at 32");
  Store(std::vector<unsigned char>(8283, 0));
  EXPECT_EQ(SummaryLine(), "SpecialPagesSummary: 8283 bytes, records: end at 4");
  const std::string out = Sheet({"--page", "Special Pages", "--dump", kList, "--cancel"});
  EXPECT_NE(LineOf(out, "dump LST_T010").find("rows=0"), std::string::npos) << out;
}

// The paper boxes tell each cover's paper as the menus set it; under one
// paper for both covers, a paper chosen for the front is the back's too,
// and a front cover's paper goes to the back, without a question, when the
// choice becomes both. The dialog opens on the printer's default paper,
// Letter in this machine's region.
TEST_F(SpecialPages, ThePaperBoxesFollowTheMenusAndOnePaperServesBothCovers) {
  const std::string out = Sheet({"--page",   "Special Pages",
                                 "--click",  "BTN_T010_AddCovers",
                                 "--dump",   "EDT_D035_CoverPaperSummary",
                                 "--select", "CMB_D035_CoverOptions=Front Cover",
                                 "--click",  "BTN_D035_SelectPaper",
                                 "--menu",   "A4",
                                 "--click",  "BTN_D035_SelectPaper",
                                 "--menu",   "Blue",
                                 "--dump",   "EDT_D035_CoverPaperSummary",
                                 "--dump",   "EDT_D035_BackCoverPaperSummary",
                                 "--select", "CMB_D035_CoverOptions=Both",
                                 "--dump",   "EDT_D035_BackCoverPaperSummary",
                                 "--click",  "BTN_D035_SelectPaper",
                                 "--menu",   "Special Pages Inserter",
                                 "--dump",   "EDT_D035_CoverPaperSummary",
                                 "--click",  "BTN_D035_SelectPaper",
                                 "--menu",   "Thick",
                                 "--dump",   "EDT_D035_CoverPaperSummary",
                                 "--dump",   "EDT_D035_BackCoverPaperSummary",
                                 "--ok",     "--dump",
                                 kList,      "--cancel"});
  // The box's text, which runs over several lines.
  const auto texts = [&](const std::string& box) {
    std::vector<std::string> found;
    const std::string start = "dump " + box + ": text=\"";
    for (size_t at = out.find(start); at != std::string::npos; at = out.find(start, at + 1))
      found.push_back(out.substr(at + start.size(), out.find("\" enabled=", at) - at - start.size()));
    return found;
  };
  const std::vector<std::string> front = texts("EDT_D035_CoverPaperSummary");
  const std::vector<std::string> back = texts("EDT_D035_BackCoverPaperSummary");
  ASSERT_EQ(front.size(), 4u) << out;
  ASSERT_EQ(back.size(), 3u) << out;
  const auto paper = [](const char* cover, const char* size, const char* colour, const char* type) {
    const std::string c = cover;
    return c + " Paper Size: " + size + "\r\n" + c + " Paper Color: " + colour + "\r\n" + c + " Paper Type: " + type +
           "\r\n";
  };
  EXPECT_EQ(front[0], paper("Special Pages", "Letter", "White", "Plain")) << "the defaults at opening";
  EXPECT_EQ(front[1], paper("Special Pages", "A4", "Blue", "Plain"));
  EXPECT_EQ(back[0], paper("Back Cover", "Letter", "White", "Plain")) << "one cover: the back keeps its own";
  EXPECT_EQ(back[1], paper("Back Cover", "A4", "Blue", "Plain")) << "one paper for both: the front's";
  EXPECT_EQ(front[2], "Special Pages Inserter") << "a cover from the inserter is named by it alone";
  EXPECT_EQ(front[3], paper("Special Pages", "A4", "Blue", "Thick")) << "a paper switches the inserter off";
  EXPECT_EQ(back[2], paper("Back Cover", "A4", "Blue", "Thick"));
  EXPECT_NE(LineOf(out, "dump LST_T010")
                .find("[Front Cover | Cover | Blank; A4, Blue, Thick] [Back Cover | Cover | "
                      "Blank; A4, Blue, Thick]"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("message:"), std::string::npos) << "the back follows without a question\n" << out;
  EXPECT_EQ(out.find("No Change"), std::string::npos) << "no no-change item while covers are edited\n" << out;
}

TEST_F(SpecialPages, CancellingTheAddCoversDialogLeavesTheListAndItsUndo) {
  Store(TwoCovers());
  const std::string out = Sheet({"--page",
                                 "Special Pages",
                                 "--click",
                                 "BTN_T010_SpecialPagesDeleteAll",
                                 "--answer",
                                 "yes",
                                 "--click",
                                 "BTN_T010_AddCovers",
                                 "--select",
                                 "CMB_D035_CoverOptions=Both",
                                 "--click",
                                 "BTN_D035_SelectPaper",
                                 "--menu",
                                 "Letter",
                                 "--type",
                                 "EDT_D035_CustomWidth=2500",
                                 "--cancel",
                                 "--dump",
                                 kList,
                                 "--dump",
                                 "BTN_T010_SpecialPagesUndo",
                                 "--click",
                                 "BTN_T010_SpecialPagesUndo",
                                 "--dump",
                                 kList,
                                 "--cancel"});
  const size_t first = out.find("dump LST_T010");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(LineOf(out, "dump LST_T010").find("tabstop=0 rows=0"), std::string::npos) << "no cover added\n" << out;
  EXPECT_NE(LineOf(out, "dump BTN_T010_SpecialPagesUndo").find("enabled=1"), std::string::npos) << out;
  const std::string last = out.substr(out.rfind("dump LST_T010"));
  EXPECT_NE(LineOf(last, "dump LST_T010").find(kBothCovers), std::string::npos)
      << "Undo still brings back what Delete all took\n"
      << out;
  // The cancelled sheet kept the stored summary.
  EXPECT_EQ(SummaryLine(), "SpecialPagesSummary: 8283 bytes, records: cover 1 (14), cover 2 (14), end at 32");
}

// Enter in the width box presses OK with the focus left in the box, so the
// value is checked by OK itself.
TEST_F(SpecialPages, ARefusedOkKeepsTheAddCoversDialogOpenAndTheListUnchanged) {
  // Opens the dialog for both covers and enters a width it refuses.
  const std::vector<std::string> refused = {
      "--click", "BTN_T010_AddCovers",      "--select", "CMB_D035_CoverOptions=Both",
      "--type",  "EDT_D035_CustomWidth=50", "--key",    "EDT_D035_CustomWidth=Enter"};
  std::vector<std::string> steps = {"--page", "Special Pages"};
  steps.insert(steps.end(), refused.begin(), refused.end());
  steps.insert(steps.end(), {"--dump", "CMB_D035_CoverOptions", "--cancel", "--dump", kList});
  steps.insert(steps.end(), refused.begin(), refused.end());
  steps.insert(steps.end(),
               {"--type", "EDT_D035_CustomWidth=2500", "--key", "EDT_D035_CustomWidth=Enter", "--dump", kList, "--ok"});
  const std::string out = Sheet(steps);
  EXPECT_NE(out.find("message: Enter a value from 900 to 3200 for \"Custom Width\"."), std::string::npos) << out;
  EXPECT_NE(LineOf(out, "dump CMB_D035_CoverOptions").find("text=\"Both\""), std::string::npos)
      << "the dialog stays open\n"
      << out;
  EXPECT_NE(LineOf(out, "dump LST_T010").find("tabstop=0 rows=0"), std::string::npos) << "nothing added\n" << out;
  const std::string last = out.substr(out.rfind("dump LST_T010"));
  EXPECT_NE(LineOf(last, "dump LST_T010").find("rows=2 [Front Cover"), std::string::npos)
      << "a later OK adds the covers\n"
      << out;
  const std::string again = Sheet({"--page", "Special Pages", "--dump", kList, "--cancel"});
  EXPECT_NE(LineOf(again, "dump LST_T010").find("rows=2"), std::string::npos) << again;
}

}  // namespace
