#include "render/job/imposition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using Qvpf::LayoutState;
using Qvpf::PageTransform;

// A4 at 600 dpi: 4.2 mm printable margins all round.
LayoutState A4Layout(WORD cells, WORD columns, WORD rows, DWORD order) {
  LayoutState layout{};
  layout.xResolution = layout.yResolution = 600;
  layout.paper = {0, 2100, 2970, 2016, 2886, 42, 42, 42, 42, 42, 42, {}};
  layout.face = {0, 2100, 2970, {42, 2016, 42, 2886}, 1};
  layout.zoomPercent = 100;
  layout.scaleX = layout.scaleY = 10000;
  layout.cellsPerFace = cells;
  layout.columns = columns;
  layout.rows = rows;
  layout.cellOrder = order;
  layout.oddNup = cells == 2 || cells == 8 || cells == 32;
  layout.rotateCells = layout.oddNup;
  return layout;
}

struct Point {
  float x, y;
};
Point Map(const PageTransform& t, float x, float y) { return {t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty}; }

constexpr float kOffset = 42.0f * 600 / 254;  // the printable offset in pixels

TEST(ImpositionAlgebra, ThenAppliesTheFirstTransformFirst) {
  PageTransform t{2, 0, 0, 2, 10, 0};  // scale, then move
  Qvpf::ComposeTransform(t, PageTransform{0, 1, -1, 0, 0, 0});
  const Point p = Map(t, 1, 0);  // (1,0) -> (12,0) -> (0,12)
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_FLOAT_EQ(p.y, 12);
  PageTransform u = Qvpf::IdentityTransform();
  Qvpf::PreTranslate(u, 5, 7);
  Qvpf::PreFlipY(u);
  const Point q = Map(u, 1, 1);  // flip first: (1,-1), then translate
  EXPECT_FLOAT_EQ(q.x, 6);
  EXPECT_FLOAT_EQ(q.y, 6);
  const PageTransform half = Qvpf::HalfTurnAbout(100, 50);
  EXPECT_FLOAT_EQ(Map(half, 10, 5).x, 90);
  EXPECT_FLOAT_EQ(Map(half, 10, 5).y, 45);
}

TEST(ImpositionAlgebra, TenthsOfAMillimetreConvertOnTheirOwnAxis) {
  LayoutState layout{};
  layout.xResolution = 1200;
  layout.yResolution = 600;
  EXPECT_FLOAT_EQ(Qvpf::TenthsMmToDevice(layout, 254, 1), 1200);
  EXPECT_FLOAT_EQ(Qvpf::TenthsMmToDevice(layout, 254, 2), 600);
  EXPECT_EQ(Qvpf::TenthsMmToPixels(layout, 100, 2), 236);
  layout.yResolution = 0;
  EXPECT_FLOAT_EQ(Qvpf::TenthsMmToDevice(layout, 77, 2), 77);
}

TEST(ImpositionLayout, OnePageAFaceSitsAtThePrintableCornerUnscaled) {
  const LayoutState layout = A4Layout(1, 1, 1, 0);
  PageTransform t{};
  ASSERT_EQ(Qvpf::LayoutForSheet(layout, t, 0, 0), 0);
  const Point origin = Map(t, 0, 0), far = Map(t, 1000, 2000);
  EXPECT_NEAR(origin.x, kOffset, 0.01);
  EXPECT_NEAR(origin.y, kOffset, 0.01);
  EXPECT_NEAR(far.x - origin.x, 1000, 0.01);
  EXPECT_NEAR(far.y - origin.y, 2000, 0.01);
}

// Four pages in reading order: each at half size in its quarter of the
// printable area, the first at the top left.
TEST(ImpositionLayout, FourUpPlacesEachPageHalfSizeInItsQuarter) {
  const LayoutState layout = A4Layout(4, 2, 2, 3);
  const float w = 2016.0f * 600 / 254, h = 2886.0f * 600 / 254;
  const Point expected[] = {
      {kOffset, kOffset}, {kOffset + w / 2, kOffset}, {kOffset, kOffset + h / 2}, {kOffset + w / 2, kOffset + h / 2}};
  for (int cell = 0; cell < 4; ++cell) {
    PageTransform t{};
    ASSERT_EQ(Qvpf::LayoutForSheet(layout, t, cell, 0), 0);
    const Point origin = Map(t, 0, 0);
    EXPECT_NEAR(origin.x, expected[cell].x, 0.5) << cell;
    EXPECT_NEAR(origin.y, expected[cell].y, 0.5) << cell;
    EXPECT_NEAR(t.a, 0.5, 1e-4) << cell;
    EXPECT_NEAR(t.d, 0.5, 1e-4) << cell;
  }
}

// The (column, row) of each cell by order, read from the cell frames (rows
// counted from the face's top).
TEST(ImpositionLayout, CellOrdersFillTheGridAsTheirCodesSay) {
  struct Case {
    DWORD order;
    int places[4][2];
  };
  const Case cases[] = {
      {3, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},  // across, then down
      {4, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},  // down, then across
      {5, {{1, 0}, {0, 0}, {1, 1}, {0, 1}}},  // across from the right
      {6, {{1, 0}, {1, 1}, {0, 0}, {0, 1}}},  // down from the right
  };
  for (const Case& c : cases) {
    const LayoutState layout = A4Layout(4, 2, 2, c.order);
    RECTL first{};
    ASSERT_EQ(Qvpf::ComputeCellFrame(first, layout, 0, 0), 0);
    const LONG width = first.right - first.left, height = first.bottom - first.top;
    const LONG left = LONG(kOffset), top = LONG(kOffset);
    for (int cell = 0; cell < 4; ++cell) {
      RECTL frame{};
      ASSERT_EQ(Qvpf::ComputeCellFrame(frame, layout, cell, 0), 0);
      EXPECT_NEAR(double(frame.left - left) / width, c.places[cell][0], 0.01) << c.order << " cell " << cell;
      EXPECT_NEAR(double(frame.top - top) / height, c.places[cell][1], 0.01) << c.order << " cell " << cell;
    }
  }
}

TEST(ImpositionLayout, TwoUpOfAPortraitDocumentTurnsEachPageAQuarter) {
  const LayoutState layout = A4Layout(2, 1, 2, 1);
  PageTransform t{};
  ASSERT_EQ(Qvpf::LayoutForSheet(layout, t, 0, 0), 0);
  EXPECT_FLOAT_EQ(t.a, 0);
  EXPECT_FLOAT_EQ(t.d, 0);
  EXPECT_NE(t.b, 0);
  EXPECT_NE(t.c, 0);
  // The page's long side lies along the face's short one.
  EXPECT_LT(std::fabs(t.b), 0.75);
}

TEST(ImpositionLayout, FixedZoomHalvesThePageAndAlignmentFourCentresIt) {
  LayoutState layout = A4Layout(1, 1, 1, 0);
  layout.fixedZoom = 1;
  layout.zoomPercent = 50;
  PageTransform t{};
  ASSERT_EQ(Qvpf::LayoutForSheet(layout, t, 0, 0), 0);
  EXPECT_NEAR(t.a, 0.5, 1e-5);
  const Point corner = Map(t, 0, 0);
  layout.alignment = 4;
  PageTransform centred{};
  ASSERT_EQ(Qvpf::LayoutForSheet(layout, centred, 0, 0), 0);
  const float w = 2016.0f * 600 / 254, h = 2886.0f * 600 / 254;
  const Point moved = Map(centred, 0, 0);
  EXPECT_NEAR(moved.x - corner.x, w / 4, 1);
  EXPECT_NEAR(std::fabs(moved.y - corner.y), h / 4, 1);
}

TEST(ImpositionLayout, CellIndex32AndSideIndex2Fail) {
  const LayoutState layout = A4Layout(32, 4, 8, 3);
  PageTransform t{};
  EXPECT_EQ(Qvpf::LayoutForSheet(layout, t, 31, 1), 0);
  EXPECT_EQ(Qvpf::LayoutForSheet(layout, t, 32, 0), -1);
  EXPECT_EQ(Qvpf::LayoutForSheet(layout, t, 0, 2), -1);
  RECTL frame{};
  EXPECT_EQ(Qvpf::ComputeCellFrame(frame, layout, 32, 0), -1);
}

TEST(ImpositionBooklet, SubsetsSplitTheSheetsAndBeyondTheLastPageIsBlank) {
  Qvpf::BookletRange ranges[4] = {};
  EXPECT_EQ(Qvpf::BookletSubsets(10, false, 2, nullptr, 0), 2);
  ASSERT_EQ(Qvpf::BookletSubsets(10, false, 2, ranges, 4), 2);
  EXPECT_EQ(ranges[0].first, 0);
  EXPECT_EQ(ranges[0].last, 7);
  EXPECT_EQ(ranges[1].first, 8);
  EXPECT_EQ(ranges[1].last, 9);
  ASSERT_EQ(Qvpf::BookletSubsets(10, true, 2, ranges, 4), 2);
  EXPECT_EQ(ranges[0].first, 8);
  // 40 pages, 10 sheets, 4 a subset: 4, 3 and 3 sheets.
  ASSERT_EQ(Qvpf::BookletSubsets(40, false, 4, ranges, 4), 3);
  EXPECT_EQ(ranges[0].last - ranges[0].first + 1, 16);
  EXPECT_EQ(ranges[1].last - ranges[1].first + 1, 12);
  EXPECT_EQ(ranges[2].last - ranges[2].first + 1, 12);
  // Five pages on two sheets: the outer cell of the first side is past the
  // last page.
  EXPECT_EQ(Qvpf::BookletPagePosition(0, 4, 0, 0, 1, true, false), Qvpf::kBookletBlankCell);
  EXPECT_EQ(Qvpf::BookletPagePosition(0, 4, 0, 0, 0, true, false), 0);
  EXPECT_EQ(Qvpf::BookletPositionCode(1, true, 0), 3);
  EXPECT_EQ(Qvpf::BookletPositionCode(1, false, 0), 1);
  EXPECT_EQ(Qvpf::BookletPositionCode(2, false, 9), 4);
}

// At 254 dpi a tenth of a millimetre is one pixel. A tall printable area
// (200 x 300) is scaled by 2/3 and a wide one (300 x 200) by 1/3: the half
// of the sheet the page fills, and the page size it stands for, with the
// gutters taken off the right edge and the width.
TEST(ImpositionBooklet, TheGeometryScalesTheHalfSheetToThePage) {
  const struct {
    const char* name;
    Qvpf::FacePaperInfo paper;
    LONG gutterA, gutterB;
    Qvpf::BookletHalf expected;
  } cases[] = {
      {"tall", {0, 220, 340, {10, 200, 20, 300}, 1}, 0, 0, {10, 20, 235, 320, 245, 340}},
      {"tall with gutters", {0, 220, 340, {10, 200, 20, 300}, 1}, 4, 2, {10, 20, 226, 320, 236, 340}},
      {"wide", {0, 320, 240, {10, 300, 20, 200}, 1}, 0, 0, {10, 20, 310, 920, 320, 940}},
  };
  for (const auto& c : cases) {
    Qvpf::BookletHalf half{};
    ASSERT_EQ(Qvpf::BookletGeometry(254, c.paper, 10, 20, c.gutterA, c.gutterB, half), 0) << c.name;
    const float got[] = {half.left, half.top, half.right, half.bottom, half.width, half.height};
    const float want[] = {c.expected.left,   c.expected.top,   c.expected.right,
                          c.expected.bottom, c.expected.width, c.expected.height};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << c.name << " field " << i;
  }
  Qvpf::BookletHalf half{};
  EXPECT_EQ(Qvpf::BookletGeometry(254, Qvpf::FacePaperInfo{0, 220, 340, {10, 0, 20, 300}, 1}, 0, 0, 0, 0, half), -1);
  EXPECT_EQ(Qvpf::BookletGeometry(0, Qvpf::FacePaperInfo{0, 220, 340, {10, 200, 20, 300}, 1}, 0, 0, 0, 0, half), -1);
}

// The two flips cancel up to the difference of their heights; then the
// shift: a point's y moves by 10 - 30 + 4, its x by 3.
TEST(ImpositionBooklet, TheCellTransformFlipsTwiceThenShifts) {
  const struct {
    const char* name;
    PageTransform t;
    PageTransform expected;
  } cases[] = {
      {"identity", {1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 3, -16}},
      {"quarter turn", {0, 1, -1, 0, 5, 7}, {0, 1, -1, 0, 8, -9}},
  };
  for (const auto& c : cases) {
    const PageTransform m = Qvpf::MakeCellTransform(c.t, 10, 3, 4, 30);
    EXPECT_EQ(std::memcmp(&m, &c.expected, sizeof m), 0)
        << c.name << ": " << m.a << " " << m.b << " " << m.c << " " << m.d << " " << m.tx << " " << m.ty;
  }
}

}  // namespace
