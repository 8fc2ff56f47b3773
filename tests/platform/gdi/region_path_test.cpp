// Regions, clipping, paths and the logical-to-device transform.
#include <gtest/gtest.h>

#include <vector>

#include "gdi_test_util.h"

namespace {

// Asks twice, as GetRegionData requires: a null buffer yields the size in bytes, the second call
// fills the buffer. An empty region gives an empty vector.
std::vector<RECT> RectsOf(HRGN region) {
  const DWORD size = GetRegionData(region, 0, nullptr);
  std::vector<BYTE> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  EXPECT_EQ(GetRegionData(region, size, data), size);
  const RECT* rects = reinterpret_cast<const RECT*>(data->Buffer);
  return std::vector<RECT>(rects, rects + data->rdh.nCount);
}

// Equals the number of pixels only when the rectangles are disjoint, which CombineModes checks
// separately. Right and bottom are exclusive.
LONG Area(const std::vector<RECT>& rects) {
  LONG area = 0;
  for (const RECT& r : rects) area += (r.right - r.left) * (r.bottom - r.top);
  return area;
}

TEST(RegionTest, CombineModes) {
  struct Case {
    int mode;
    LONG area;
    int kind;
  };
  // Two 10x10 squares overlapping in a 5x5 corner.
  const Case cases[] = {{RGN_AND, 25, SIMPLEREGION},
                        {RGN_OR, 175, COMPLEXREGION},
                        {RGN_XOR, 150, COMPLEXREGION},
                        {RGN_DIFF, 75, COMPLEXREGION},
                        {RGN_COPY, 100, SIMPLEREGION}};
  // Each square has 100 pixels and they share 25: OR gives 200 - 25 = 175, XOR 200 - 50 = 150,
  // DIFF 100 - 25 = 75, and COPY takes the first region alone.
  for (const Case& c : cases) {
    // `out` has to exist beforehand, because CombineRgn replaces the contents of a region and does
    // not create one.
    const HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind) << c.mode;
    const std::vector<RECT> rects = RectsOf(out);
    EXPECT_EQ(Area(rects), c.area) << c.mode;
    // The rectangles cover the region exactly: every one of their pixels is in it, none twice.
    for (size_t i = 0; i < rects.size(); ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        // The intersection of the two rectangles; it is empty when an edge pair meets or crosses,
        // which is what the next check wants.
        RECT both{std::max(rects[i].left, rects[j].left), std::max(rects[i].top, rects[j].top),
                  std::min(rects[i].right, rects[j].right), std::min(rects[i].bottom, rects[j].bottom)};
        EXPECT_TRUE(both.left >= both.right || both.top >= both.bottom) << c.mode;
      }
      EXPECT_TRUE(PtInRegion(out, rects[i].left, rects[i].top));
    }
    for (HRGN r : {a, b, out}) DeleteObject(r);
  }
  EXPECT_EQ(CombineRgn(nullptr, nullptr, nullptr, RGN_OR), ERROR);
}

TEST(RegionTest, RegionDataRoundTripsAndCraftedCountsAreRefused) {
  const HRGN ring = CreateRectRgn(0, 0, 30, 30), hole = CreateRectRgn(10, 10, 20, 20);
  CombineRgn(ring, ring, hole, RGN_DIFF);
  const DWORD size = GetRegionData(ring, 0, nullptr);
  std::vector<BYTE> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  // One byte too few is refused with 0, not answered with a partial list.
  EXPECT_EQ(GetRegionData(ring, size - 1, data), 0u);
  ASSERT_EQ(GetRegionData(ring, size, data), size);
  const HRGN copy = ExtCreateRegion(nullptr, size, data);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(EqualRgn(ring, copy));
  // (15, 15) lies in the hole and (5, 15) in the band to its left, so the copy kept the shape and
  // not just the bounding box.
  EXPECT_FALSE(PtInRegion(copy, 15, 15));
  EXPECT_TRUE(PtInRegion(copy, 5, 15));
  // A count of rectangles beyond the bytes handed over.
  data->rdh.nCount = 1000;
  EXPECT_EQ(ExtCreateRegion(nullptr, size, data), nullptr);
  // This count defeats a check done in 32 bits: 0xFFFFFFFF * 16 wraps to 0xFFFFFFF0, and adding
  // the 32-byte header wraps again to 16, less than the size handed over.
  data->rdh.nCount = 0xFFFFFFFF;
  EXPECT_EQ(ExtCreateRegion(nullptr, size, data), nullptr);
  // An ellipse two billion pixels across is refused rather than built.
  EXPECT_EQ(CreateEllipticRgn(-1000000000, -1000000000, 1000000000, 1000000000), nullptr);
  for (HRGN r : {ring, hole, copy}) DeleteObject(r);
}

TEST(ClipTest, DrawingStaysInsideTheClipAndSaveDcRestoresIt) {
  qvtest::DibDc dib(40, -40, 32);
  PatBlt(dib.dc(), 0, 0, 40, 40, WHITENESS);
  const int saved = SaveDC(dib.dc());
  ASSERT_EQ(IntersectClipRect(dib.dc(), 10, 10, 30, 30), SIMPLEREGION);
  // Leaves a frame: columns and rows 10 to 29 without the inner 15 to 24.
  ASSERT_EQ(ExcludeClipRect(dib.dc(), 15, 15, 25, 25), COMPLEXREGION);
  RECT box;
  // The box spans the outer rectangle, hole included, while the return value describes the region
  // itself.
  EXPECT_EQ(GetClipBox(dib.dc(), &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.bottom, 30);
  PatBlt(dib.dc(), 0, 0, 40, 40, BLACKNESS);
  EXPECT_EQ(GetPixel(dib.dc(), 12, 12), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dib.dc(), 5, 5), CLR_INVALID);  // outside the clip
  ASSERT_TRUE(RestoreDC(dib.dc(), saved));
  EXPECT_EQ(GetPixel(dib.dc(), 5, 5), RGB(255, 255, 255));
  // The hole can be read only after the clip is restored; it is still white, so the black fill
  // stayed out of it.
  EXPECT_EQ(GetPixel(dib.dc(), 20, 20), RGB(255, 255, 255));
  // Restoring a level also removes it, so the same number no longer works.
  EXPECT_FALSE(RestoreDC(dib.dc(), saved));
  const HRGN probe = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dib.dc(), probe), 0);
  DeleteObject(probe);
}

TEST(PathTest, GetPathAnswersTheRecordedFigures) {
  qvtest::DibDc dib(100, 100, 32);
  // Until EndPath the drawing calls are recorded into the path and not painted.
  ASSERT_TRUE(BeginPath(dib.dc()));
  MoveToEx(dib.dc(), 10, 10, nullptr);
  LineTo(dib.dc(), 50, 10);
  const POINT curve[3] = {{60, 20}, {60, 40}, {50, 50}};
  // The curve starts at the current position (50, 10), so three points are enough. The path then
  // counts 1 move + 1 line + 3 curve points = 5, as CloseFigure adds a flag to the last point and
  // no point of its own.
  PolyBezierTo(dib.dc(), curve, 3);
  CloseFigure(dib.dc());
  EXPECT_EQ(GetPath(dib.dc(), nullptr, nullptr, 0), -1);  // the path is still open
  ASSERT_TRUE(EndPath(dib.dc()));
  ASSERT_EQ(GetPath(dib.dc(), nullptr, nullptr, 0), 5);
  POINT points[5];
  BYTE types[5];
  // Room for four of the five points is an error, not a truncated answer.
  EXPECT_EQ(GetPath(dib.dc(), points, types, 4), -1);
  ASSERT_EQ(GetPath(dib.dc(), points, types, 5), 5);
  const BYTE expected[5] = {PT_MOVETO, PT_LINETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO | PT_CLOSEFIGURE};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(types[i], expected[i]) << i;
  EXPECT_EQ(points[4].x, 50);
  EXPECT_EQ(points[4].y, 50);
  // Using the path ends it.
  ASSERT_TRUE(StrokePath(dib.dc()));
  EXPECT_EQ(GetPath(dib.dc(), nullptr, nullptr, 0), -1);
}

// With WINDING, an inner figure in the other direction leaves a hole; in the same direction it fills.
TEST(PathTest, ReversedInnerFigureMakesARing) {
  for (bool reversed : {true, false}) {
    qvtest::DibDc dib(40, -40, 32);
    PatBlt(dib.dc(), 0, 0, 40, 40, WHITENESS);
    SetPolyFillMode(dib.dc(), WINDING);
    SelectObject(dib.dc(), GetStockObject(BLACK_BRUSH));
    BeginPath(dib.dc());
    const POINT outer[4] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    const POINT inner_cw[4] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
    const POINT inner_ccw[4] = {{10, 10}, {10, 30}, {30, 30}, {30, 10}};
    Polygon(dib.dc(), outer, 4);
    // The outer figure runs clockwise on the screen. At (20, 20) an inner figure in the same
    // direction makes the winding number 2, which fills; the opposite direction makes it 1 - 1 =
    // 0, which leaves the hole.
    Polygon(dib.dc(), reversed ? inner_ccw : inner_cw, 4);
    EndPath(dib.dc());
    ASSERT_TRUE(FillPath(dib.dc()));
    EXPECT_EQ(GetPixel(dib.dc(), 5, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dib.dc(), 20, 20), reversed ? RGB(255, 255, 255) : RGB(0, 0, 0));
  }
}

TEST(PathTest, TextAndEllipsesRecordCurves) {
  qvtest::DibDc dib(200, 100, 32);
  BeginPath(dib.dc());
  Ellipse(dib.dc(), 0, 0, 50, 30);
  TextOutW(dib.dc(), 60, 10, u"O", 1);
  EndPath(dib.dc());
  const int count = GetPath(dib.dc(), nullptr, nullptr, 0);
  // The ellipse takes 13 points, one move and four curves of three, at indices 0 to 12. Anything
  // from index 13 on comes from the letter.
  ASSERT_GT(count, 13);
  std::vector<POINT> points(count);
  std::vector<BYTE> types(count);
  GetPath(dib.dc(), points.data(), types.data(), count);
  EXPECT_EQ(types[0], PT_MOVETO);
  EXPECT_EQ(types[12], PT_BEZIERTO | PT_CLOSEFIGURE);
  EXPECT_EQ(types[13], PT_MOVETO);
  EXPECT_GE(points[13].x, 60);
  const HRGN region = PathToRegion(dib.dc());
  EXPECT_NE(region, nullptr);
  DeleteObject(region);
}

TEST(TransformTest, WorldAndPageTransformsMapPoints) {
  qvtest::DibDc dib(100, -100, 32);
  PatBlt(dib.dc(), 0, 0, 100, 100, WHITENESS);
  const XFORM shift{1, 0, 0, 1, 20, 30};
  EXPECT_FALSE(SetWorldTransform(dib.dc(), &shift));  // needs the advanced mode
  ASSERT_EQ(SetGraphicsMode(dib.dc(), GM_ADVANCED), GM_COMPATIBLE);
  ASSERT_TRUE(SetWorldTransform(dib.dc(), &shift));
  const XFORM twice{2, 0, 0, 2, 0, 0};
  // A right multiply applies the new matrix after the old one, so the shift is doubled as well: x
  // = (5 + 20) * 2 + 1 = 51 and y = (5 + 30) * 2 + 2 = 72. The viewport origin is added last.
  ASSERT_TRUE(ModifyWorldTransform(dib.dc(), &twice, MWT_RIGHTMULTIPLY));
  SetViewportOrgEx(dib.dc(), 1, 2, nullptr);
  POINT p{5, 5};
  ASSERT_TRUE(LPtoDP(dib.dc(), &p, 1));
  EXPECT_EQ(p.x, 2 * 25 + 1);
  EXPECT_EQ(p.y, 2 * 35 + 2);
  ASSERT_TRUE(DPtoLP(dib.dc(), &p, 1));
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(SetGraphicsMode(dib.dc(), GM_COMPATIBLE), 0);  // not while a transform is set
  // A matrix with determinant 0 has no inverse, so DPtoLP could not work with it. The refusal
  // leaves the earlier transform in force, and the fill below relies on that.
  const XFORM singular{0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(SetWorldTransform(dib.dc(), &singular));
  const RECT square{0, 0, 5, 5};
  FillRect(dib.dc(), &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // GetPixel takes logical coordinates, so the mapping is reset before device pixels are probed.
  ASSERT_TRUE(ModifyWorldTransform(dib.dc(), nullptr, MWT_IDENTITY));
  SetViewportOrgEx(dib.dc(), 0, 0, nullptr);
  // The square's corner (0, 0) lands on (41, 62) and its exclusive corner (5, 5) on (51, 72), so
  // (52, 73) is outside.
  EXPECT_EQ(GetPixel(dib.dc(), 41, 62), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dib.dc(), 52, 73), RGB(255, 255, 255));
  XFORM combined;
  ASSERT_TRUE(CombineTransform(&combined, &shift, &twice));
  EXPECT_FLOAT_EQ(combined.eDx, 40);
}

}  // namespace
