/*
 * Draws cell borders and poster marks into a spooler job as PCL XL, reads the stream back and
 * checks the operators; the last test computes poster tiles from a layout alone. A drawing test
 * sets the layout with OneCell, calls the drawing function on the job's context and then
 * Operators, which finishes the job and parses its bytes. Lines and PenWidth turn the operators
 * into numbers to compare. The context borrows pipeline_ from SetUp to TearDown, and the page
 * transform kept there is state that drawing changes. Drawing must be over before Operators is
 * called.
 */
#include "render/job/cell_borders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/pclxl/pclxl_reader.h"
#include "job_output_fixture.h"
#include "render/job/job_lifecycle.h"

namespace {

using qvhost::pclxl::ReadJob;
using qvhost::pclxl::Record;

// A context writing a PCL XL stream into a spooler job, with the job's page
// pipeline; the operators written, read back.
class CellBorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context()->job.pagePipeline = &pipeline_;
    pipeline_.transformValid = 1;
    // The reader needs a stream header before the first operator; the leading ")" announces binary
    // data with the low byte first. OutBytes answers the number of bytes written, so the
    // comparison shows that the whole header went out.
    const std::string header = ") HP-PCL XL;2;1;test\n";
    ASSERT_EQ(Qvpf::OutBytes(job_.state(), DWORD(header.size()), header.data()), int(header.size()));
  }
  // pipeline_ is declared after job_ and so destroyed before it; clearing the pointer keeps the
  // job's context from pointing at a dead object meanwhile.
  void TearDown() override { context()->job.pagePipeline = nullptr; }

  Qvpf::RenderContext* context() { return job_.context(); }

  // One cell covering (0, 0) to (width, height) at the resolution.
  void OneCell(WORD xResolution, WORD yResolution, LONG widthPixels, LONG heightPixels) {
    Qvpf::LayoutState& layout = context()->job.pages.Layout;
    layout = {};
    layout.xResolution = xResolution;
    layout.yResolution = yResolution;
    // Pixels become tenths of a millimetre, 254 to the inch: 2400 pixels at 600 dots an inch are
    // 1016. Multiplying first keeps the integer division from losing the fraction.
    const LONG width = widthPixels * 254 / xResolution, height = heightPixels * 254 / yResolution;
    layout.paper = {0, WORD(width), WORD(height), WORD(width), WORD(height), 0, 0, 0, 0, 0, 0, {}};
    // With all margins 0 the printable area is the whole sheet, so expected positions can be given
    // straight in pixels from the corner.
    layout.face = {0, width, height, {0, width, 0, height}, 1};
    layout.cellsPerFace = layout.columns = layout.rows = 1;
    layout.zoomPercent = 100;
  }

  std::vector<Record> Operators() {
    const std::vector<unsigned char> bytes = job_.Finish();
    const auto read = ReadJob({bytes.data(), bytes.size()});
    EXPECT_TRUE(read.ok) << read.error;
    std::vector<Record> operators;
    for (const Record& record : read.records)
      if (record.kind == qvhost::pclxl::RecordKind::kOperator) operators.push_back(record);
    return operators;
  }

  qvtest::JobOutput job_;
  Qvpf::PagePipeline pipeline_{};
};

struct Line {
  double x1, y1, x2, y2;
};

// A line runs from the last SetCursor to the EndPoint of its LinePath. The start is not moved on
// after a line, so a second LinePath without a new SetCursor would be given the same start.
std::vector<Line> Lines(const std::vector<Record>& operators) {
  std::vector<Line> lines;
  double x = 0, y = 0;
  for (const Record& record : operators) {
    const auto* point = record.Find("Point");
    if (record.name == "SetCursor" && point) x = point->value.Real(0), y = point->value.Real(1);
    const auto* end = record.Find("EndPoint");
    if (record.name == "LinePath" && end) lines.push_back({x, y, end->value.Real(0), end->value.Real(1)});
  }
  return lines;
}

// The first pen width set counts; -1 means none was, which no expected width equals.
double PenWidth(const std::vector<Record>& operators) {
  for (const Record& record : operators)
    if (record.name == "SetPenWidth") return record.Find("PenWidth")->value.Real();
  return -1;
}

// The resolutions are in dots an inch; the size, pen and insets are in pixels, each inset along
// its own axis.
struct BorderCase {
  WORD xResolution, yResolution;
  LONG width, height;
  double pen, insetX, insetY;
};

class CellBorderInset : public CellBorderTest, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(CellBorderInset, BordersAreInsetByHalfThePenOnEachAxis) {
  const BorderCase& c = GetParam();
  OneCell(c.xResolution, c.yResolution, c.width, c.height);
  ASSERT_EQ(Qvpf::DrawCellBorders(context(), 1), 0);
  const std::vector<Record> operators = Operators();
  EXPECT_EQ(PenWidth(operators), c.pen);
  const std::vector<Line> lines = Lines(operators);
  ASSERT_EQ(lines.size(), 4u);
  // The limits start outside any page used here, so the first line replaces them. The result is
  // the box around all four lines: for 2400 by 3300 with insets of 2 it runs from 2 to 2398 across
  // and from 2 to 3298 down, give or take a pixel.
  double left = 1e9, right = -1, top = 1e9, bottom = -1;
  for (const Line& line : lines) {
    left = std::min({left, line.x1, line.x2});
    right = std::max({right, line.x1, line.x2});
    top = std::min({top, line.y1, line.y2});
    bottom = std::max({bottom, line.y1, line.y2});
  }
  EXPECT_NEAR(left, c.insetX, 1);
  EXPECT_NEAR(right, c.width - c.insetX, 1);
  EXPECT_NEAR(top, c.insetY, 1);
  EXPECT_NEAR(bottom, c.height - c.insetY, 1);
}

// Both cases are the same 4 by 5.5 inches. The second doubles the resolution across only, so an
// inset taken from the wrong axis would show: 3 pixels across but 2 down.
INSTANTIATE_TEST_SUITE_P(Resolutions, CellBorderInset,
                         ::testing::Values(BorderCase{600, 600, 2400, 3300, 2, 2, 2},
                                           BorderCase{1200, 600, 4800, 3300, 3, 3, 2}));

// With no cell the page transform is still set back to the identity (the
// flag cleared for it) and the flag restored.
TEST_F(CellBorderTest, NoCellStillResetsThePageTransform) {
  OneCell(600, 600, 2400, 3300);
  // A half scale with an offset, as if left by an earlier page, so that a transform not reset
  // would be seen.
  pipeline_.lastTransform = {0.5f, 0, 0, 0.5f, 10, 10};
  ASSERT_EQ(Qvpf::DrawCellBorders(context(), 0), 0);
  EXPECT_EQ(pipeline_.transformValid, 1u);
  EXPECT_FLOAT_EQ(pipeline_.lastTransform.a, 0) << "the kept transform is forgotten";
  const std::vector<Record> operators = Operators();
  EXPECT_TRUE(Lines(operators).empty());
  // Each SetPageScale overwrites the answer, so it is the last one in the stream that must be 1.
  bool scale = false;
  for (const Record& record : operators)
    if (record.name == "SetPageScale") scale = record.Find("PageScale")->value.Real(0) == 1;
  EXPECT_TRUE(scale) << "the identity transform is written";
}

TEST_F(CellBorderTest, PosterMarksAreDashedFortyOnTenOffAndTheirCornersTenMillimetres) {
  OneCell(600, 600, 4800, 6600);
  ASSERT_EQ(Qvpf::DrawPosterMarks(context()), 0);
  const std::vector<Record> operators = Operators();
  bool dashed = false;
  for (const Record& record : operators) {
    const auto* style = record.Find("LineDashStyle");
    if (record.name == "SetLineDash" && style) dashed = style->value.elements == std::vector<double>{40, 10};
  }
  EXPECT_TRUE(dashed);
  const std::vector<Line> lines = Lines(operators);
  ASSERT_EQ(lines.size(), 12u);
  // Ten millimetres at 600 dots an inch are 10 * 600 / 25.4 = 236.2 pixels. The first line is a
  // horizontal one, so its length is the difference in x.
  EXPECT_NEAR(std::abs(lines[0].x2 - lines[0].x1), 236, 0.5);
}

TEST(PosterTilesTest, AnUprightPosterRunsItsTilesRowByRow) {
  Qvpf::LayoutState layout{};
  layout.xResolution = layout.yResolution = 600;
  layout.paper = {0, 2100, 2970, 2016, 2886, 42, 42, 42, 42, 42, 42, {}};
  layout.face = {0, 2100, 2970, {42, 2016, 42, 2886}, 1};
  layout.cellsPerFace = layout.columns = layout.rows = 1;
  layout.zoomPercent = 100;
  // Two tiles each way for one page, so the page is scaled by 2. Columns count from 0, which makes
  // the last one 1.
  layout.tilesAcross = layout.tilesDown = 2;
  Qvpf::PosterTiles tiles{};
  ASSERT_EQ(Qvpf::ComputePosterTiles(layout, tiles), 0);
  EXPECT_EQ(tiles.upright, 1);
  EXPECT_EQ(tiles.rowStep, 1);
  EXPECT_EQ(tiles.lastColumn, 1);
  EXPECT_NEAR(tiles.transform.a, 2, 0.01) << "the page spans two tiles across";
  // A tile is as wide as the face's printable 2016 tenths of a millimetre, not the full 2100: 2016
  // * 600 / 254 is about 4762.2 pixels.
  EXPECT_NEAR(tiles.tileWidth, 2016.0f * 600 / 254, 0.01);
}

}  // namespace
