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

// The left page of a spread fills the face's lower half, the right page
// its upper half, both inside the printable frame; an outer sheet's page
// keeps further from the fold than an inner one's by the creep.
TEST(BookletPlacement, PagesFillTheirHalfAndCreepKeepsOuterSheetsFromTheFold) {
  Qvpf::LayoutState layout = A4Booklet();
  layout.creepOn = 1;
  layout.creepSize = 50;  // half a millimetre a sheet
  Qvpf::LayoutPaper page{};
  page.printableWidth = 2016;
  page.printableHeight = 2886;
  const float frameTop = 42 * 600 / 254.f, frameBottom = (42 + 2886) * 600 / 254.f;
  const float fold = (frameTop + frameBottom) / 2, creepPixels = 5 * 600 / 254.f;
  float gaps[2] = {};
  for (int index = 0; index < 2; ++index) {
    for (int position = 0; position < 2; ++position) {
      Qvpf::BookletPlacement placement{};
      ASSERT_EQ(Qvpf::ComputePagePlacement(placement, layout, page, position, 0, 1, index), 0);
      const PlacedCorners c = Place(Qvpf::BookletPageTransform(placement), placement.pageWidth, placement.pageHeight);
      EXPECT_GE(c.left, 42 * 600 / 254.f - 0.5f);
      EXPECT_LE(c.right, (42 + 2016) * 600 / 254.f + 0.5f);
      if (position == 0) {
        EXPECT_GE(c.top, fold) << "the left page lies below the fold";
        EXPECT_LE(c.bottom, frameBottom + 0.5f);
      } else {
        EXPECT_LE(c.bottom, fold) << "the right page lies above the fold";
        EXPECT_GE(c.top, frameTop - 0.5f);
      }
      if (position == 0) gaps[index] = placement.foldGap;
    }
  }
  EXPECT_NEAR(gaps[0] - gaps[1], creepPixels, 0.01f) << "the outer sheet keeps one sheet's creep more";
  Qvpf::BookletPlacement refused{};
  layout.creepSize = 60000;
  Qvpf::LayoutPaper same = page;
  EXPECT_EQ(Qvpf::ComputePagePlacement(refused, layout, same, 0, 0, 1, 0), -1) << "a creep that eats the half";
  EXPECT_EQ(Qvpf::ComputePagePlacement(refused, A4Booklet(), same, 2, 0, 1, 0), -1) << "no third position";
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
