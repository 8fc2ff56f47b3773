#include "render/job/page_sequence.h"

#include <gtest/gtest.h>

#include "render/context/render_context.h"
#include "render/job/job_lifecycle.h"
#include "render/paper/page_geometry.h"

namespace {

// A duplex job's context with the front of a sheet printed.
Qvpf::RenderContext DuplexFrontPrinted() {
  Qvpf::RenderContext context{};
  context.jobSettings.Sides = 2;
  context.job.pages.SideIndex = 1;
  context.job.pages.FaceSource = 7;
  context.job.pages.FacePaper.duplexCapable = 1;
  return context;
}

TEST(PageSequenceBlankBack, TheKindDecidesWhetherTheBackIsFilled) {
  const struct {
    const char* name;
    WORD sides;
    WORD side;
    DWORD reverse;
    DWORD collate;
    DWORD booklet;
    int kind;
    int expected;
  } cases[] = {
      {"simplex", 1, 1, 1, 1, 0, 1, 0},
      {"back already printed", 2, 2, 1, 1, 0, 1, 0},
      {"paper change, straight order", 2, 1, 0, 1, 0, 0, 0},
      {"paper change, reversed order", 2, 1, 1, 0, 0, 0, 1},
      {"job end, driver collation", 2, 1, 0, 1, 0, 1, 1},
      {"job end, device collation", 2, 1, 0, 0, 0, 1, 0},
      {"booklet", 2, 1, 1, 1, 1, 1, 0},
      {"inserted sheet on duplex paper", 2, 0, 0, 0, 0, 2, 1},
  };
  for (const auto& c : cases) {
    Qvpf::RenderContext context = DuplexFrontPrinted();
    context.jobSettings.Sides = c.sides;
    context.job.pages.SideIndex = c.side;
    context.jobSettings.ReverseOrder = c.reverse;
    context.jobSettings.DriverCollate = c.collate;
    context.jobSettings.Booklet = c.booklet;
    context.jobSettings.CoverTray = 7;
    EXPECT_EQ(Qvpf::NeedsBlankBack(&context, c.kind), c.expected) << c.name;
  }
}

TEST(PageSequenceBlankBack, AutomaticPaperNotMarkedForDuplexHasNoBack) {
  Qvpf::RenderContext context = DuplexFrontPrinted();
  context.jobSettings.ReverseOrder = 1;
  context.job.pages.FacePaper.duplexCapable = 0;
  EXPECT_FALSE(Qvpf::CanDuplexPaper(&context, context.job.pages.FacePaper, 7));
  EXPECT_EQ(Qvpf::NeedsBlankBack(&context, 0), 0);
}

// The colour escapes may ask for a mode the printer has no page start for:
// the face does not open.
TEST(PageSequenceColour, AColourOverrideOfThreeFailsTheFaceStart) {
  Qvpf::RenderContext context{};
  context.job.JobState = Qvpf::kJobStarted | Qvpf::kOutputBegun;
  context.job.pages.ColorOverrideOn = 1;
  context.job.pages.ColorOverride = 3;
  EXPECT_EQ(Qvpf::BeginPhysicalPage(&context), -1);
  EXPECT_EQ(context.job.pages.ColorOverrideOn, 0u) << "the override is used up";
}

// A page that asks for another paper size moves the face to it; where the
// device picks the tray by size, the back of the sheet in hand is passed
// over and the face starts a new sheet. (The face start itself fails here:
// no output is open.)
TEST(PageSequencePaper, AFollowedPageSizeMovesTheFaceToItsPaper) {
  const LONG a4[2] = {Qvpf::TenthsMmToGeometry(2100), Qvpf::TenthsMmToGeometry(2970)};
  const LONG a5[2] = {Qvpf::TenthsMmToGeometry(1480), Qvpf::TenthsMmToGeometry(2100)};
  const struct {
    const char* name;
    DWORD follow;
    const LONG* pagePaper;
    WORD source;
    LONG faceWidth;
    WORD faces;
    WORD side;
    LONG sheets;
  } cases[] = {
      {"same size", 1, a4, 7, 2100, 1, 1, 0},
      {"new size, automatic tray", 1, a5, 7, 1480, 2, 0, 1},
      {"new size, fixed tray", 1, a5, 2, 1480, 1, 1, 0},
      {"size not followed", 0, a5, 7, 2100, 1, 1, 0},
  };
  for (const auto& c : cases) {
    Qvpf::RenderContext context = DuplexFrontPrinted();
    context.jobSettings.FollowPageSize = c.follow;
    context.job.pages.FaceCount = 1;
    context.job.pages.FaceSource = c.source;
    context.job.pages.FacePaper.width = 2100;
    context.job.pages.FacePaper.height = 2970;
    context.PhysicalPageGeometry.paperWidth = c.pagePaper[0];
    context.PhysicalPageGeometry.paperHeight = c.pagePaper[1];
    Qvpf::PagePipeline pipeline{};
    context.job.pagePipeline = &pipeline;
    context.job.JobState = Qvpf::kJobStarted;
    EXPECT_EQ(Qvpf::BeginPhysicalPage(&context), -1) << c.name;
    EXPECT_EQ(context.job.pages.FacePaper.width, c.faceWidth) << c.name;
    EXPECT_EQ(context.job.pages.FaceCount, c.faces) << c.name;
    EXPECT_EQ(context.job.pages.SideIndex, c.side) << c.name;
    EXPECT_EQ(context.job.sheetCount, c.sheets) << c.name;
  }
}

}  // namespace
