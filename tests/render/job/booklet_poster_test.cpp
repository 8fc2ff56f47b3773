// The arithmetic of booklet sides and of the overlay form's user stream,
// the names a form may have and the folders a form job makes.
#include "render/job/booklet_poster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/winuser.h>

#include "host/machine/options.h"
#include "job_output_fixture.h"
#include "render/job/job_lifecycle.h"
#include "render/job/page_start.h"
#include "render/job/page_store_replay.h"
#include "rendplug_job.h"

namespace {

TEST(BookletFaceCount, CountsTheFacesOfACombinedFinishing) {
  const struct {
    WORD stored;
    DWORD combined;
    DWORD simplexFirstSheet;
    int faces;
  } cases[] = {{9, 1, 0, 6}, {9, 1, 1, 5}, {8, 1, 0, 4}, {1, 1, 0, 2}, {9, 0, 0, 0}};
  for (const auto& c : cases) {
    Qvpf::JobSettings settings{};
    settings.CombinedBookletFinishing = c.combined;
    settings.FirstSheetSimplex = c.simplexFirstSheet;
    EXPECT_EQ(Qvpf::BookletFaceCount(settings, c.stored), c.faces) << c.stored << " pages";
  }
}

// A portrait A4 face at 600 dots an inch, 4.2 mm printable margins, and an
// A4 page of the same printable size.
Qvpf::LayoutState A4Booklet() {
  Qvpf::LayoutState layout{};
  layout.xResolution = layout.yResolution = 600;
  layout.face = {0, 2100, 2970, {42, 2016, 42, 2886}, 1};
  return layout;
}

struct PlacedCorners {
  float top, bottom, left, right;
};

PlacedCorners Place(const Qvpf::PageTransform& t, float width, float height) {
  PlacedCorners placed{1e9f, -1e9f, 1e9f, -1e9f};
  for (const auto& [x, y] : {std::pair{0.f, 0.f}, {width, 0.f}, {0.f, height}, {width, height}}) {
    const float fx = t.a * x + t.c * y + t.tx, fy = t.b * x + t.d * y + t.ty;
    placed = {std::min(placed.top, fy), std::max(placed.bottom, fy), std::min(placed.left, fx),
              std::max(placed.right, fx)};
  }
  return placed;
}

// An A4 page of the face's printable size.
Qvpf::LayoutPaper A4Page() { return {0, 2100, 2970, 2016, 2886, 42, 42, 42, 42, 42, 42, {}}; }

constexpr float kPixels = 600 / 254.f;
constexpr float kFrameTop = 42 * kPixels, kFrameBottom = (42 + 2886) * kPixels, kFold = (kFrameTop + kFrameBottom) / 2;

// The page's top points to the sheet's right edge on a front and to its
// left edge on a back, whose halves change places: the spread's left page
// is the front's upper half and the back's lower half. Pages lean to the
// fold: the right page of a left-bound spread is an even page from 0 and
// the left page an odd one.
TEST(BookletPlacement, PagesFillTheirHalfLeaningToTheFoldAndBacksTurnAHalf) {
  const struct {
    bool back;
    int position;
    WORD page;
    float top, bottom;
  } cases[] = {
      {false, 0, 1, -1, kFold}, {false, 1, 0, kFold, -1},     {true, 0, 3, kFold, -1},
      {true, 1, 2, -1, kFold},  {false, 0, 0, kFrameTop, -1}, {true, 1, 1, kFrameTop, -1},
  };
  const Qvpf::LayoutState layout = A4Booklet();
  for (const auto& c : cases) {
    Qvpf::BookletPlacement placement{};
    ASSERT_EQ(Qvpf::ComputePagePlacement(placement, layout, A4Page(), 0, c.position, c.back, c.page, 0, 0), 0);
    const Qvpf::PageTransform t = Qvpf::BookletPageTransform(placement);
    const PlacedCorners placed = Place(t, 2016 * kPixels, 2886 * kPixels);
    const std::string name = std::string(c.back ? "back" : "front") + " position " + std::to_string(c.position);
    EXPECT_EQ(t.b > 0, !c.back) << name << ": the page's top to the right on a front only";
    EXPECT_NEAR(placed.left, 42 * kPixels, 0.5f) << name;
    EXPECT_NEAR(placed.right, (42 + 2016) * kPixels, 0.5f) << name;
    const bool upper = placed.bottom <= kFold + 0.5f;
    EXPECT_EQ(upper, (c.position == 0) != c.back) << name;
    EXPECT_GE(placed.top, kFrameTop - 0.5f) << name;
    EXPECT_LE(placed.bottom, kFrameBottom + 0.5f) << name;
    if (c.top >= 0) {
      EXPECT_NEAR(placed.top, c.top, 0.5f) << name;
    }
    if (c.bottom >= 0) {
      EXPECT_NEAR(placed.bottom, c.bottom, 0.5f) << name;
    }
  }
}

// With creep, an outer sheet's page keeps one sheet's creep (half a
// millimetre) further from the fold than the next sheet's, and the pages
// keep their size; a creep that eats the half, or a
// third position, is refused.
TEST(BookletPlacement, CreepKeepsOuterSheetsFromTheFold) {
  Qvpf::LayoutState layout = A4Booklet();
  layout.creepOn = 1;
  layout.creepSize = 50;
  float gaps[2] = {}, sizes[2] = {};
  for (int index = 0; index < 2; ++index) {
    Qvpf::BookletPlacement placement{};
    ASSERT_EQ(Qvpf::ComputePagePlacement(placement, layout, A4Page(), 0, 1, false, 0, 1, index), 0);
    const PlacedCorners placed = Place(Qvpf::BookletPageTransform(placement), 2016 * kPixels, 2886 * kPixels);
    gaps[index] = placed.top - kFold;
    sizes[index] = placed.bottom - placed.top;
  }
  EXPECT_NEAR(gaps[0] - gaps[1], 5 * kPixels, 0.05f);
  EXPECT_NEAR(gaps[1], 0, 0.05f) << "the innermost sheet lies at the fold";
  EXPECT_NEAR(sizes[0], sizes[1], 0.05f);
  Qvpf::BookletPlacement refused{};
  layout.creepSize = 60000;
  EXPECT_EQ(Qvpf::ComputePagePlacement(refused, layout, A4Page(), 0, 0, false, 0, 1, 0), -1)
      << "a creep that eats the half";
  EXPECT_EQ(Qvpf::ComputePagePlacement(refused, A4Booklet(), A4Page(), 0, 2, false, 0, 1, 0), -1)
      << "no third position";
  EXPECT_EQ(Qvpf::ComputePagePlacement(refused, A4Booklet(), A4Page(), 0, 0, false, 0, 1, 2), -1) << "past the sheets";
}

// Two pages to a half in the regular order: a page's cell on the half's
// upright page, placed with the half, fills one quarter of the sheet's
// printable frame; the front's pages lie upside down, so the first of a
// half is on the right, and the turned back's upright, the first on the
// left.
TEST(BookletPlacement, TwoPagesToAHalfFillTheHalfSideBySide) {
  Qvpf::LayoutState layout = A4Booklet();
  layout.paper = A4Page();
  layout.booklet = layout.rotatedBooklet = 1;
  layout.cellsPerFace = 2;
  layout.columns = 1;
  layout.rows = 2;
  layout.oddNup = layout.rotateCells = 1;
  layout.zoomPercent = 100;
  layout.cellOrder = 3;
  layout.bindingEdge = 1;
  constexpr float kLeft = 42 * kPixels, kRight = (42 + 2016) * kPixels, kMiddle = (kLeft + kRight) / 2;
  const struct {
    bool back;
    int position, cell;
    float left, top;
  } cases[] = {
      {false, 0, 0, kMiddle, kFrameTop}, {false, 0, 1, kLeft, kFrameTop},  {false, 1, 0, kMiddle, kFold},
      {true, 0, 0, kLeft, kFold},        {true, 1, 1, kMiddle, kFrameTop},
  };
  for (const auto& c : cases) {
    Qvpf::PageTransform cell{};
    ASSERT_EQ(Qvpf::LayoutForSheet(layout, cell, c.cell, 0), 0);
    Qvpf::BookletPlacement placement{};
    ASSERT_EQ(Qvpf::ComputePagePlacement(placement, layout, A4Page(), 0, c.position, c.back, 0, 0, 0), 0);
    Qvpf::PageTransform composed{};
    Qvpf::MultiplyTransform(composed, cell, Qvpf::BookletPageTransform(placement));
    const Qvpf::PageTransform t = Qvpf::RotatedBookletTransform(layout, A4Page(), 0, false, composed);
    const PlacedCorners placed = Place(t, 2016 * kPixels, 2886 * kPixels);
    const std::string name = std::string(c.back ? "back" : "front") + " position " + std::to_string(c.position) +
                             " cell " + std::to_string(c.cell);
    EXPECT_EQ(t.a > 0, c.back) << name;
    EXPECT_NEAR(placed.left, c.left, 0.5f) << name;
    EXPECT_NEAR(placed.right, c.left + (kRight - kLeft) / 2, 0.5f) << name;
    EXPECT_NEAR(placed.top, c.top, 0.5f) << name;
    EXPECT_NEAR(placed.bottom, c.top + (kFrameBottom - kFrameTop) / 2, 0.5f) << name;
  }
}

// A run whose pages cannot be read fails the whole booklet, where the
// runs' answers were once dropped.
TEST(BookletImposition, AFailingRunFailsTheBooklet) {
  Qvpf::RenderContext context{};
  Qvpf::PagePipeline pipeline{};
  pipeline.context = &context;
  context.job.pagePipeline = &pipeline;
  context.job.JobState = Qvpf::kJobStarted | Qvpf::kOutputBegun;
  context.jobSettings.Booklet = 1;
  context.job.pages.StoredFaceCount = 2;
  context.job.pages.Layout = A4Booklet();
  context.job.pages.Layout.bindingEdge = 1;
  EXPECT_EQ(Qvpf::ImposeStoredBooklet(&context), -1);
  context.jobSettings.Booklet = 0;
  EXPECT_EQ(Qvpf::ImposeStoredBooklet(&context), -1) << "only a booklet job";
  context.jobSettings.Booklet = 1;
  context.job.pages.StoredFaceCount = 0;
  EXPECT_EQ(Qvpf::ImposeStoredBooklet(&context), 0) << "nothing stored, nothing to write";
}

TEST(FormNames, OnlyAPlainFileNameNamesAForm) {
  const struct {
    const char16_t* name;
    bool plain;
  } cases[] = {{u"Letter", true}, {u"Letter head", true}, {u"a.b", true},           {u"", false},
               {u"..\\x", false}, {u"..", false},         {u"C:\\other\\f", false}, {u"\\\\host\\share\\f", false},
               {u"sub/f", false}, {u"C:f", false},        {u"a\u00A5b", false}};
  for (const auto& c : cases) EXPECT_EQ(Qvpf::IsPlainFormName(c.name), c.plain) << std::u16string(c.name).size();
}

// The user stream of a form: name, BeginStream, ReadStream with the size,
// the data length, the bytes and EndStream.
class OverlayStreamTest : public testing::Test {
 protected:
  Qvpf::OverlayForm Form(const std::string& bytes, DWORD declared) {
    const std::u16string path = u"C:\\form.qvf";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr));
    Qvpf::OverlayForm form;
    form.file.reset(file);
    form.size = declared;
    return form;
  }
  std::vector<unsigned char> Stream(const Qvpf::OverlayForm& form, int expected) {
    EXPECT_EQ(Qvpf::DefineOverlayStream(job_.context(), form), expected);
    return job_.Finish();
  }
  static std::vector<unsigned char> Head(DWORD size) {
    std::vector<unsigned char> head = {0xC8, 0xC1, 0x05, 0x00, 'M', 'A', 'C', 'R', 'O', 0xF8, 0x8B, 0x5B, 0xC2};
    for (int i = 0; i < 4; ++i) head.push_back((size >> (8 * i)) & 0xFF);
    head.insert(head.end(), {0xF8, 0x8C, 0x5C});
    return head;
  }
  qvtest::JobOutput job_;
};

TEST_F(OverlayStreamTest, AFormOf5000BytesGoesOutWhole) {
  const std::string bytes(5000, 'x');
  const std::vector<unsigned char> stream = Stream(Form(bytes, 5000), 0);
  std::vector<unsigned char> expected = Head(5000);
  expected.insert(expected.end(), {0xFA, 0x88, 0x13, 0x00, 0x00});
  expected.insert(expected.end(), bytes.begin(), bytes.end());
  expected.push_back(0x5D);
  EXPECT_EQ(stream, expected);
}

TEST_F(OverlayStreamTest, AFormOf100BytesHasAOneByteDataLength) {
  const std::vector<unsigned char> stream = Stream(Form(std::string(100, 'y'), 100), 0);
  const std::vector<unsigned char> head = Head(100);
  ASSERT_EQ(stream.size(), head.size() + 2 + 100 + 1);
  EXPECT_EQ(std::vector<unsigned char>(stream.begin() + long(head.size()), stream.begin() + long(head.size()) + 2),
            (std::vector<unsigned char>{0xFB, 0x64}));
  EXPECT_EQ(stream.back(), 0x5D);
}

// A form that shrank after it was measured: the stream still holds the
// declared bytes and its end, and the page start fails.
TEST_F(OverlayStreamTest, AFormThatReadsShortFailsButClosesTheStream) {
  const std::vector<unsigned char> stream = Stream(Form(std::string(3000, 'z'), 5000), -1);
  EXPECT_EQ(stream.size(), Head(5000).size() + 5 + 5000 + 1);
  EXPECT_EQ(stream.back(), 0x5D);
}

TEST(FormFolders, EveryMissingFolderIsMadeAndAFailureWarnsOnce) {
  qvtest::SamplePrinterMachine machine;
  EXPECT_EQ(Qvpf::CreateFolderPath(nullptr, u"C:\\Forms\\A\\B\\"), 0);
  EXPECT_NE(GetFileAttributesW(u"C:\\Forms\\A\\B"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Qvpf::CreateFolderPath(nullptr, u"C:\\Forms\\A\\B"), 0) << "made already";
  HANDLE file = CreateFileW(u"C:\\Forms\\file", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  qvtest::ui::ResetUi();
  qvtest::ui::AnswerNextMessageBox(IDOK);
  EXPECT_EQ(Qvpf::CreateFolderPath(nullptr, u"C:\\Forms\\file\\x\\y"), -1);
  EXPECT_EQ(qvtest::ui::MessageBoxLog().size(), 1u) << "one warning for the walk";
}

}  // namespace

// A subset of one sheet is complete after its fourth page: its two sides
// reach the spooler then, before the job goes on.
TEST(BookletSubsets, ACompleteSubsetGoesOutAtOnce) {
  for (const int pages : {3, 4}) {
    qvtest::RendplugJob job;
    std::vector<BYTE> devmode;
    std::ostringstream err;
    ASSERT_TRUE(qvhost::MakeJobDevmode(
        job.machine().printer_name(),
        {{"PageLayout", "Booklet"}, {"Divide", "CustomSubsets"}, {"SheetsPerSubsets", "1"}}, devmode, err))
        << err.str();
    ASSERT_TRUE(job.Enable(reinterpret_cast<const DEVMODEW*>(devmode.data())));
    ASSERT_TRUE(job.pdev().StartDoc(u"Report", job.job_id()));
    for (int page = 0; page < pages; ++page) ASSERT_TRUE(job.pdev().StartPage() && job.pdev().SendPage());
    const std::vector<unsigned char> sent = job.Finish();
    job.pdev().EndDoc(0);
    const auto read = qvhost::pclxl::ReadJob(sent);
    const std::vector<std::string> lines = qvtest::DescribeRecords(read.records);
    const auto sides =
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("BeginPage", 0) == 0; });
    EXPECT_EQ(sides, pages == 4 ? 2 : 0) << pages << " pages";
  }
}
