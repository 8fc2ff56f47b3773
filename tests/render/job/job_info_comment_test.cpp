// The job-information comment of a job whose settings come from a PDEV of
// the installed sample printer, written in pieces between a universal exit
// and "@PJL EOJ" and read back by the job reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/pclxl/pclxl_reader.h"
#include "plugin_fixture.h"
#include "render/context/device_setting.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/job/job_info_comment.h"
#include "render/job/job_settings_block.h"

namespace Qvpf {
namespace {

using qvhost::pclxl::ReadJob;
using qvhost::pclxl::RecordKind;

// Checks the job-information lines that a print job carries in its trailer. Each test takes
// settings from a PDEV of the sample printer, records pages, collects the job's items from
// settings and counts, and then compares the text that comes out. The records and items live in a
// per-job state owned through the render context, so that state has to be created before anything
// is recorded and freed before the next job. Trailer plays the part of the caller that fetches the
// text piece by piece, and it passes the result through the job reader. Some tests format a single
// page line directly instead.
constexpr PageInfoFacts kA4Tray1 = {2100, 2970, false, 0, 1, 0};

class JobInfoComment : public ::testing::Test {
 protected:
  // The plugin object is reached through the PDEV and is not owned here, so object_ is valid only
  // between Enable and Disable. The document information is supplied because the cover sheet test
  // writes its cover block there.
  void SetUp() override {
    pdev_ = fixture_.Enable();
    object_ = static_cast<COemPDEVUni*>(pdev_->devobj.pdevOEM);
    ASSERT_NE(object_, nullptr);
    object_->DocumentInfo = std::make_unique<DocumentInfoBase>();
    ASSERT_EQ(CreateJobInfoComment(&context()), 0);
  }
  // The comment is freed first because the context is reached through the plugin object, which
  // must not be used once the PDEV is disabled.
  void TearDown() override {
    FreeJobInfoComment(&context());
    fixture_.Disable(*pdev_);
  }

  RenderContext& context() { return *object_->renderContext; }
  // There is no null check, so this may be called only while a comment state exists, that is,
  // after CreateJobInfoComment and before FreeJobInfoComment.
  JobInfoCommentState& state() { return *context().jobInfoComment; }
  // The job settings of the sample's current settings.
  JobSettings Settings() {
    JobSettings block{};
    // EXPECT is used because ASSERT needs a function returning void. The block comes back by
    // value, so a test can edit its copy without touching the context.
    EXPECT_EQ(
        ApplyFinishingCapabilities(&block, &context(), kProtocolVersion21, &pdev_->devobj, object_->GetPublicDevmode()),
        0);
    return block;
  }
  void AddPages(const JobSettings& settings, int count, const PageInfoFacts& page = kA4Tray1) {
    // A failing ASSERT leaves only this helper, not the test that called it. The last argument
    // marks the size as not custom.
    for (int i = 0; i < count; ++i) ASSERT_EQ(AddPageInfoRecord(state(), settings, page, false), 0);
  }
  static JobInfoFacts Counted(uint32_t sheets, uint32_t faces, uint32_t logical) {
    JobInfoFacts facts;
    facts.sheetCount = sheets;
    facts.faceCount = faces;
    facts.logicalPageCount = logical;
    // Without this flag the logical page count is left out of the text, whatever its value.
    facts.logicalCountValid = true;
    return facts;
  }

  // The comment lines of the trailer, written in pieces of `piece` bytes and
  // read back: every record a COMMENT between the universal exit and EOJ.
  std::vector<std::string> Trailer(int piece = kJobInfoPieceSize - 1) {
    std::string bytes = "\x1B%-12345X";
    int more = 1;
    // The cap on calls ends the loop with a failure instead of a hang if the writer keeps asking
    // for more.
    for (int calls = 0; more && calls < 1000; ++calls) {
      // The extra byte lies beyond the size told to the writer. With the default argument the
      // buffer is exactly kJobInfoPieceSize long.
      std::vector<char> buffer(static_cast<size_t>(piece) + 1, 0);
      const int written = WriteJobInfoComment(&state(), buffer.data(), piece, &more);
      EXPECT_LE(written, piece);
      // Zero bytes are acceptable only together with a cleared `more`, which is how the end is
      // reported when nothing is left to write.
      EXPECT_TRUE(written > 0 || !more) << "a call made no progress";
      bytes.append(buffer.data(), static_cast<size_t>(written));
      // A piece must end at a line end, so a line that does not fit has to wait for the next call.
      EXPECT_TRUE(written == 0 || buffer[static_cast<size_t>(written) - 1] == '\n') << "a line cut between pieces";
    }
    bytes += "@PJL EOJ\n";
    const auto result = ReadJob({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    EXPECT_TRUE(result.ok) << result.error;
    std::vector<std::string> lines;
    // The first record is the universal exit and the last is the EOJ line, so the comments lie
    // between them. Writing i + 1 on the left avoids subtracting from an unsigned size.
    for (size_t i = 1; i + 1 < result.records.size(); ++i) {
      EXPECT_EQ(result.records[i].pjl_command, "COMMENT");
      lines.push_back(result.records[i].text);
    }
    EXPECT_EQ(result.records.front().kind, RecordKind::kUel);
    EXPECT_EQ(result.records.back().text, "@PJL EOJ");
    return lines;
  }

  static std::string Line(const std::string& item) { return "@PJL COMMENT QVJOBINFO " + item; }
  static bool Has(const std::vector<std::string>& lines, const std::string& item) {
    return std::find(lines.begin(), lines.end(), Line(item)) != lines.end();
  }
  static bool HasPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(Line(prefix), 0) == 0; });
  }

  qvtest::RenderPluginFixture fixture_;
  // Declared after the fixture, so it is destroyed before it.
  std::unique_ptr<qvtest::TestPdev> pdev_;
  COemPDEVUni* object_ = nullptr;
};

// This pins down the full text and its order: 18 job lines, then the page list between its begin
// and end lines, then END. The size comes from tenths of a millimetre, so 2100 by 2970 reads
// 210.0X297.0.
TEST_F(JobInfoComment, StraightOnePageJob) {
  const JobSettings settings = Settings();
  AddPages(settings, 1);
  CollectJobInfoItems(state(), settings, Counted(1, 1, 1));
  const std::vector<std::string> expected = {
      Line("VERSION=1.2.0"),
      Line("BEGIN"),
      Line("PDLTYPE=PDL[PCLXL]:VERSION[1.0.0]"),
      Line("JOBTYPE=PRINT"),
      Line("STOREDJOBTYPE=IMMEDIATE"),
      Line("JOBCOPIES=1"),
      Line("PAGECOPIES=1"),
      Line("DUPLEXTYPE=SIMPLEX"),
      Line("NUP=1"),
      Line("POSTER=1"),
      Line("BOOKLETTYPE=TYPE[NOBOOKLET]"),
      Line("PAGEORDER=1TON"),
      Line("SLIPSHEET=NOSLIPSHEET"),
      Line("TONERSAVE=OFF"),
      Line("PHYSICALPAGES=1"),
      Line("LOGICALPAGES=1"),
      Line("ESTIMATEDSHEETS=1"),
      Line("PASSTHROUGH=OFF"),
      Line("PAGEINFOBEGIN"),
      Line("PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[1]:DUPLEX[SIMPLEX]"),
      Line("PAGEINFOEND"),
      Line("END"),
  };
  EXPECT_EQ(Trailer(), expected);
}

TEST_F(JobInfoComment, ItemsThatFollowTheJobSettings) {
  struct Case {
    const char* what;
    // The lambdas capture nothing and so convert to a plain function pointer. Each one changes the
    // default settings and the facts just before the items are collected.
    void (*edit)(JobSettings&, JobInfoFacts&);
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"uncollated copies go to the pages",
       [](JobSettings& s, JobInfoFacts&) {
         // Starting from two sheets, four copies give an estimate of 2 x 4 = 8. With collation off
         // the four belong to the page count and the job count stays 1.
         s.Copies = 4;
         s.CollateOn = 0;
       },
       {"JOBCOPIES=1", "PAGECOPIES=4", "ESTIMATEDSHEETS=8"}},
      {"collated copies go to the job",
       [](JobSettings& s, JobInfoFacts&) { s.Copies = 3; },
       {"JOBCOPIES=3", "PAGECOPIES=1", "ESTIMATEDSHEETS=6"}},
      {"copies the driver collates are made by the renderer",
       [](JobSettings& s, JobInfoFacts&) {
         s.Copies = 3;
         // The repeated copies are already among the pages sent, so neither copy item may ask for
         // more.
         s.DriverCollate = 1;
       },
       {"JOBCOPIES=1", "PAGECOPIES=1"}},
      {"long-edge duplex", [](JobSettings&, JobInfoFacts& f) { f.layoutDuplex = 2; }, {"DUPLEXTYPE=DUPLEX"}},
      {"short-edge duplex", [](JobSettings&, JobInfoFacts& f) { f.layoutDuplex = 1; }, {"DUPLEXTYPE=TUMBLE"}},
      {"booklet in one",
       [](JobSettings& s, JobInfoFacts&) { s.Booklet = 1; },
       {"DUPLEXTYPE=TUMBLE", "BOOKLETTYPE=TYPE[NONEDIVIDE]", "ESTIMATEDSHEETS=1"}},
      {"booklet in subsets of 5",
       [](JobSettings& s, JobInfoFacts&) {
         // Dividing needs the method as well as the booklet switch, and the subset size becomes
         // the threshold. The case above sets the switch alone and gets NONEDIVIDE.
         s.Booklet = 1;
         s.BookletMethod = 1;
         s.BookletSubsetSheets = 5;
       },
       {"BOOKLETTYPE=TYPE[AUTODIVIDE]:THRESHOLD[5]"}},
      {"poster of 3 x 3",
       [](JobSettings& s, JobInfoFacts&) {
         s.Poster = 1;
         // Three columns by three rows make nine sheets for a page, so the two counted sheets
         // become 18.
         s.PosterColumns = s.PosterRows = 3;
       },
       {"POSTER=9", "ESTIMATEDSHEETS=18"}},
      {"N-up 4", [](JobSettings&, JobInfoFacts& f) { f.nup = 4; }, {"NUP=4"}},
      {"reverse order", [](JobSettings& s, JobInfoFacts&) { s.ReverseOrder = 1; }, {"PAGEORDER=NTO1"}},
      {"copy slip sheets and toner saving",
       [](JobSettings& s, JobInfoFacts&) {
         s.SlipSheetKind = kCopySlipSheet;
         s.TonerSave = 1;
       },
       {"SLIPSHEET=COPY", "TONERSAVE=ON"}},
      {"secure print",
       [](JobSettings& s, JobInfoFacts&) { s.JobKind = kJobKindSecurePrint; },
       {"JOBTYPE=PRINT", "STOREDJOBTYPE=SECURITY"}},
      {"sample print takes the copies to the job",
       [](JobSettings& s, JobInfoFacts&) {
         s.JobKind = kJobKindSamplePrint;
         // Collation is off, which would normally send the copies to the pages. A sample print
         // sends them to the job even so.
         s.CollateOn = 0;
         s.Copies = 2;
       },
       {"STOREDJOBTYPE=PROOF", "JOBCOPIES=2"}},
      {"mailbox",
       [](JobSettings& s, JobInfoFacts&) { s.JobKind = kJobKindSaveToMailBox; },
       {"STOREDJOBTYPE=PERSONALBOX"}},
      {"fax", [](JobSettings& s, JobInfoFacts&) { s.JobKind = kJobKindFax; }, {"JOBTYPE=DIRECTFAX"}},
      {"delayed direct fax with a cover sheet",
       [](JobSettings&, JobInfoFacts& f) {
         f.directFax = true;
         f.faxDelayedSend = true;
         // The cover adds one sheet to the two counted, which gives the estimate of 3.
         f.faxCoverSheet = true;
       },
       {"JOBTYPE=DIRECTFAX", "STOREDJOBTYPE=DELAY", "ESTIMATEDSHEETS=3"}},
      {"a protocol of 2.0",
       [](JobSettings& s, JobInfoFacts&) { s.ProtocolVersion = kProtocolVersion20; },
       {"PDLTYPE=PDL[PCLXL]:VERSION[0.0.0]"}},
      {"pass-through", [](JobSettings&, JobInfoFacts& f) { f.passThrough = true; }, {"PASSTHROUGH=ON"}},
  };
  for (const Case& c : cases) {
    // A fresh state for each case keeps items collected by the previous one out of its text.
    FreeJobInfoComment(&context());
    ASSERT_EQ(CreateJobInfoComment(&context()), 0);
    JobSettings settings = Settings();
    JobInfoFacts facts = Counted(2, 2, 2);
    c.edit(settings, facts);
    CollectJobInfoItems(state(), settings, facts);
    const std::vector<std::string> lines = Trailer();
    for (const std::string& item : c.items) EXPECT_TRUE(Has(lines, item)) << c.what << ": " << item;
  }
}

// An item with no usable value loses its whole line instead of being written with a zero or an
// empty value. The lines that frame the text remain.
TEST_F(JobInfoComment, ItemsWithoutAValueWriteNoLine) {
  JobSettings settings = Settings();
  settings.Booklet = 1;
  settings.BookletMethod = 1;
  settings.BookletSubsetSheets = 0;
  settings.Copies = 0;
  // With collation off the copy count goes to PAGECOPIES, so the zero copies set above make that
  // line disappear.
  settings.CollateOn = 0;
  JobInfoFacts facts = Counted(1, 1, 1);
  // The count itself is 1. The cleared flag alone must suppress the line.
  facts.logicalCountValid = false;
  CollectJobInfoItems(state(), settings, facts);
  const std::vector<std::string> lines = Trailer();
  EXPECT_FALSE(HasPrefix(lines, "BOOKLETTYPE=")) << "a divided booklet without a threshold";
  EXPECT_FALSE(HasPrefix(lines, "PAGECOPIES="));
  EXPECT_FALSE(HasPrefix(lines, "LOGICALPAGES=")) << "a count that is not valid";
  EXPECT_FALSE(HasPrefix(lines, "PHYSICALPAGES=")) << "no page records";
  EXPECT_FALSE(HasPrefix(lines, "PAGEINFO"));
  EXPECT_EQ(lines.front(), Line("VERSION=1.2.0"));
  EXPECT_EQ(lines.back(), Line("END"));
}

TEST_F(JobInfoComment, PageLines) {
  // The page facts are width, length, blank flag, face colour mode, source code and duplex code.
  // The shorter side is written first, so 2970 by 2100 also reads 210.0X297.0, and a custom size
  // gets a leading asterisk. A job colour mode of 0 leaves the choice to the face, where 2 means
  // colour and 1 means black. A blank face reads EMPTY. Source codes are translated: 3 becomes
  // tray 2, while 0 and 999 become 32768.
  const struct {
    const char* what;
    PageInfoFacts page;
    bool custom;
    DWORD jobColorMode;
    const char* line;
  } cases[] = {
      {"custom size",
       {1000, 1485, false, 0, 1, 0},
       true,
       1,
       "PAGEINFO=SIZE[*100.0X148.5]:MODE[MONOCHROME]:INTRAY[1]:DUPLEX[SIMPLEX]"},
      {"length first",
       {2970, 2100, false, 0, 3, 2},
       false,
       1,
       "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[2]:DUPLEX[DUPLEX]"},
      {"unknown source",
       {2159, 2794, false, 0, 999, 1},
       false,
       1,
       "PAGEINFO=SIZE[215.9X279.4]:MODE[MONOCHROME]:INTRAY[32768]:DUPLEX[TUMBLE]"},
      {"no source",
       {2100, 2970, false, 0, 0, 0},
       false,
       1,
       "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[32768]:DUPLEX[SIMPLEX]"},
      {"colour job",
       {2100, 2970, false, 0, 265, 0},
       false,
       2,
       "PAGEINFO=SIZE[210.0X297.0]:MODE[COLOR]:COLORS[0]:INTRAY[201]:DUPLEX[SIMPLEX]"},
      {"automatic, colour face",
       {2100, 2970, false, 2, 7, 0},
       false,
       0,
       "PAGEINFO=SIZE[210.0X297.0]:MODE[COLOR]:COLORS[0]:INTRAY[0]:DUPLEX[SIMPLEX]"},
      {"automatic, black face",
       {2100, 2970, false, 1, 7, 0},
       false,
       0,
       "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[0]:DUPLEX[SIMPLEX]"},
      {"blank face",
       {2100, 2970, true, 0, 1, 0},
       false,
       1,
       "PAGEINFO=SIZE[210.0X297.0]:MODE[EMPTY]:INTRAY[1]:DUPLEX[SIMPLEX]"},
  };
  for (const auto& c : cases) {
    FreeJobInfoComment(&context());
    ASSERT_EQ(CreateJobInfoComment(&context()), 0);
    JobSettings settings = Settings();
    settings.JobColorMode = c.jobColorMode;
    ASSERT_EQ(AddPageInfoRecord(state(), settings, c.page, c.custom), 0);
    char line[kJobInfoLineRoom] = {};
    // The result is the length of the text without its terminator.
    EXPECT_EQ(FormatPageKeywords(state(), line, 1), static_cast<int>(std::string(c.line).size())) << c.what;
    EXPECT_EQ(std::string(line), c.line) << c.what;
  }
}

TEST_F(JobInfoComment, BlankPagesAreListedButNotCounted) {
  const JobSettings settings = Settings();
  AddPages(settings, 2);
  PageInfoFacts blank = kA4Tray1;
  blank.blank = true;
  AddPages(settings, 1, blank);
  // CollectJobInfoItems is not called here, so the physical page count must come from the page
  // records: three are held, and the blank one is left out of the total.
  const std::vector<std::string> lines = Trailer();
  EXPECT_TRUE(Has(lines, "PHYSICALPAGES=2"));
  EXPECT_TRUE(Has(lines, "PAGEINFO=SIZE[210.0X297.0]:MODE[EMPTY]:INTRAY[1]:DUPLEX[SIMPLEX]"));
}

TEST_F(JobInfoComment, LongJobInWholeLinesAcrossPieces) {
  const JobSettings settings = Settings();
  AddPages(settings, 40);
  CollectJobInfoItems(state(), settings, Counted(40, 40, 40));
  const std::vector<std::string> whole = Trailer(1 << 16);
  // The 18 job lines and 40 page lines are joined by the page list's begin and end lines and the
  // final END, 61 in all.
  EXPECT_EQ(whole.size(), 18u + 40u + 3u);
  // Reading the same state again must give the same text, so the writer has to start from the
  // beginning once it has finished.
  EXPECT_EQ(Trailer(), whole) << "pieces of 512 bytes";
  // A page line here is 92 characters before its line end, so 130 bytes hold one page line but not
  // two, and the writer must stop early rather than split the second.
  EXPECT_EQ(Trailer(130), whole) << "pieces that hold one or two lines";
}

TEST_F(JobInfoComment, FormCreationRecordsOnlyItsFirstPage) {
  JobSettings settings = Settings();
  settings.FormMode = 1;
  // All three calls must return success, although only the first leaves a record.
  AddPages(settings, 3);
  EXPECT_EQ(state().pages->Count(), 1u);
  CollectJobInfoItems(state(), settings, Counted(3, 3, 3));
  const std::vector<std::string> lines = Trailer();
  EXPECT_TRUE(Has(lines, "JOBTYPE=FORMREGISTRATION"));
  // The estimate is zero although three sheets were counted, because the job creates a form.
  EXPECT_TRUE(Has(lines, "ESTIMATEDSHEETS=0"));
}

TEST_F(JobInfoComment, FaxCoverSheetRecord) {
  const struct {
    int paper;  // byte 13 of the cover block; -1: a block too short to hold it
    const char* line;
  } cases[] = {
      {2, "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[0]:DUPLEX[SIMPLEX]"},
      {0, "PAGEINFO=SIZE[215.9X279.4]:MODE[MONOCHROME]:INTRAY[0]:DUPLEX[SIMPLEX]"},
      {1, "PAGEINFO=MODE[MONOCHROME]:INTRAY[0]:DUPLEX[SIMPLEX]"},
      {-1, "PAGEINFO=MODE[MONOCHROME]:INTRAY[0]:DUPLEX[SIMPLEX]"},
  };
  for (const auto& c : cases) {
    FreeJobInfoComment(&context());
    ASSERT_EQ(CreateJobInfoComment(&context()), 0);
    // Thirteen bytes end at index 12, so the paper byte is absent. That must give the same line
    // without a size as the paper value 1, not a read past the end.
    object_->DocumentInfo->FaxCover.assign(c.paper < 0 ? 13 : 64, 0);
    if (c.paper >= 0) object_->DocumentInfo->FaxCover[13] = static_cast<BYTE>(c.paper);
    const DWORD sheets = context().job.sheetCount;
    ASSERT_EQ(AddCoverSheetPageInfo(&context()), 0);
    // Recording the cover also counts its sheet in the context's job.
    EXPECT_EQ(context().job.sheetCount, sheets + 1);
    char line[kJobInfoLineRoom] = {};
    FormatPageKeywords(state(), line, 1);
    EXPECT_EQ(std::string(line), c.line) << c.paper;
  }
}

TEST_F(JobInfoComment, EachJobOfAContextStartsAfresh) {
  const JobSettings settings = Settings();
  AddPages(settings, 3);
  CollectJobInfoItems(state(), settings, Counted(3, 3, 3));
  EXPECT_TRUE(Has(Trailer(), "PHYSICALPAGES=3"));
  FreeJobInfoComment(&context());
  EXPECT_EQ(context().jobInfoComment, nullptr);
  ASSERT_EQ(CreateJobInfoComment(&context()), 0);
  AddPages(settings, 1);
  CollectJobInfoItems(state(), settings, Counted(1, 1, 1));
  const std::vector<std::string> lines = Trailer();
  // The previous text was read to its end, so starting at VERSION again shows that the writer's
  // position went away with the old state.
  EXPECT_EQ(lines.front(), Line("VERSION=1.2.0"));
  EXPECT_TRUE(Has(lines, "PHYSICALPAGES=1"));
}

TEST_F(JobInfoComment, RecordsAndItemsFromTheContextsJob) {
  // This overload takes settings and page facts from the context, so they must be in place before
  // the page is recorded. The job's counts are needed only when the items are collected.
  context().jobSettings = Settings();
  PageSequence& pages = context().job.pages;
  pages.FacePaper.width = 2159;
  pages.FacePaper.height = 2794;
  pages.MediaSourceCode = 3;
  pages.PageColorMode = 1;
  ASSERT_EQ(AddPageInfoRecord(&context(), FALSE), 0);
  ASSERT_EQ(AddPageInfoRecord(&context(), FALSE), 0);
  context().job.sheetCount = 2;
  context().job.logicalPageCount = 2;
  pages.FaceCount = 2;
  // The logical page line depends on this flag as well as on the count.
  pages.LogicalCountValid = 1;
  CollectJobInfoItems(&context());
  const std::vector<std::string> lines = Trailer();
  for (const char* item : {"PHYSICALPAGES=2", "LOGICALPAGES=2", "ESTIMATEDSHEETS=2", "NUP=1", "DUPLEXTYPE=SIMPLEX",
                           "PAGEINFO=SIZE[215.9X279.4]:MODE[MONOCHROME]:INTRAY[2]:DUPLEX[SIMPLEX]"})
    EXPECT_TRUE(Has(lines, item)) << item;
}

// A context without a comment state must be tolerated by each of these calls: recording reports
// -1, writing returns zero bytes, and collecting and freeing simply return.
TEST(JobInfoCommentWithoutState, NothingIsRecordedOrWritten) {
  RenderContext context{};
  EXPECT_EQ(AddPageInfoRecord(&context, FALSE), -1);
  EXPECT_EQ(AddCoverSheetPageInfo(&context), -1);
  CollectJobInfoItems(&context);
  int more = 7;
  char buffer[kJobInfoPieceSize];
  EXPECT_EQ(WriteJobInfoComment(nullptr, buffer, sizeof buffer, &more), 0);
  EXPECT_EQ(CreateJobInfoComment(nullptr), -1);
  FreeJobInfoComment(&context);
}

TEST(JobInfoCommentTexts, TrailerHelpers) {
  char buffer[16];
  // One escape byte and the eight characters of %-12345X make nine. The terminator is written but
  // not counted.
  EXPECT_EQ(WriteUniversalExit(buffer), 9);
  EXPECT_EQ(std::string(buffer), "\x1B%-12345X");
  EXPECT_EQ(WriteUniversalExit(nullptr), -310);
  EXPECT_EQ(CopyAnsiText("@PJL EOJ", buffer, sizeof buffer), 8);
  EXPECT_EQ(std::string(buffer), "@PJL EOJ");
  // The text has 16 characters and needs a seventeenth byte for its terminator, so it is refused
  // rather than cut short.
  EXPECT_EQ(CopyAnsiText("sixteen chars..!", buffer, sizeof buffer), -310) << "no room for the terminator";
  EXPECT_EQ(CopyAnsiText(nullptr, buffer, sizeof buffer), -310);
  EXPECT_EQ(WideToAnsiCopy(u"Report", buffer, sizeof buffer), 6);
  EXPECT_EQ(std::string(buffer), "Report");
  EXPECT_EQ(WideToAnsiCopy(nullptr, buffer, sizeof buffer), -310);
}

}  // namespace
}  // namespace Qvpf
