#include "render/job/page_sequence.h"

#include <gtest/gtest.h>

#include "render/context/render_context.h"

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

}  // namespace
