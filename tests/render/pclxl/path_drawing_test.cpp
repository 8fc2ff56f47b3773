// Paths drawn on a printer DC of the sample printer reach the render
// plug-in's path hooks and print as PCL XL shapes and paths with the pen's
// attributes; the pen attributes, the mix table and the clip-path cache on
// a job's own context.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <win/windows.h>

#include "decoded_job.h"
#include "host/pclxl/pclxl_text.h"
#include "host/print/gdi_guards.h"
#include "printed_page_fixture.h"
#include "render/context/oem_pdev.h"
#include "render/pclxl/drawing_clip.h"
#include "render/pclxl/path_drawing.h"

namespace {

using qvhost::GdiObject;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// ---- through the hooks ----

class PathHooks : public qvtest::PrintedPageTest {
 protected:
  // The page's operators, one line each without offsets.
  std::vector<std::string> PageOperators(const std::function<void(HDC)>& draw) {
    std::vector<std::string> lines;
    bool inPage = false;
    for (const auto& record : PrintedRecords(draw)) {
      if (record.kind != qvhost::pclxl::RecordKind::kOperator) continue;
      // The flag changes before it is tested, so BeginPage is kept and EndPage is not.
      if (record.name == "BeginPage") inPage = true;
      if (record.name == "EndPage") inPage = false;
      if (!inPage) continue;
      const std::string line = qvhost::pclxl::FormatRecord(record);
      // Cutting after the first blank drops the offset and puts the operator name in front, as
      // StartsWith needs. Without a blank, npos + 1 wraps to 0 and the line stays whole.
      lines.push_back(line.substr(line.find(' ') + 1));
    }
    return lines;
  }
};

// ExtCreatePen reads the LOGBRUSH during the call, so a local one will do. It takes a cosmetic pen
// only at width 1, and a dash count only with PS_USERSTYLE; other styles need the defaults of 0
// and null.
GdiObject<HPEN> Pen(DWORD style, DWORD width, COLORREF colour, DWORD count = 0, const DWORD* dashes = nullptr) {
  const LOGBRUSH brush{BS_SOLID, colour, 0};
  return GdiObject<HPEN>(ExtCreatePen(style, width, &brush, count, dashes));
}

// Each start must be found somewhere on the page; neither the order nor further operators are
// checked.
struct ShapeCase {
  const char* name;
  std::function<void(HDC)> draw;
  std::vector<std::string> expected;  // starts of lines the page holds
};

TEST_F(PathHooks, ShapesPrintAsTheirOwnOperatorsWithoutImages) {
  const std::vector<ShapeCase> cases = {
      {"filled ellipse",
       [](HDC dc) {
         // Without a pen only the fill is left, and the printer must be told so, or it would
         // outline the shape with the pen it has.
         SelectObject(dc, GetStockObject(NULL_PEN));
         Ellipse(dc, 10, 10, 110, 60);
       },
       {"SetPenSource NullPen", "Ellipse BoundingBox"}},
      {"stroked cosmetic ellipse",
       [](HDC dc) {
         SelectObject(dc, GetStockObject(NULL_BRUSH));
         Ellipse(dc, 10, 10, 110, 60);
       },
       {"SetBrushSource NullBrush", "Ellipse BoundingBox"}},
      {"filled rectangle",
       [](HDC dc) {
         SelectObject(dc, GetStockObject(NULL_PEN));
         Rectangle(dc, 10, 10, 110, 60);
       },
       {"SetPenSource NullPen", "Rectangle BoundingBox"}},
      {"alternate polygon",
       [](HDC dc) {
         // The star crosses itself, so the two rules fill different areas: its middle stays empty
         // under ALTERNATE, fill mode 1, and is filled under WINDING, fill mode 0.
         const POINT star[5] = {{50, 0}, {80, 90}, {5, 35}, {95, 35}, {20, 90}};
         SetPolyFillMode(dc, ALTERNATE);
         Polygon(dc, star, 5);
       },
       {"SetFillMode FillMode=ubyte(1)", "NewPath", "SetCursor", "Line", "CloseSubPath", "PaintPath"}},
      {"winding polygon",
       [](HDC dc) {
         const POINT star[5] = {{50, 0}, {80, 90}, {5, 35}, {95, 35}, {20, 90}};
         SetPolyFillMode(dc, WINDING);
         Polygon(dc, star, 5);
       },
       {"SetFillMode FillMode=ubyte(0)", "PaintPath"}},
      {"Bezier",
       [](HDC dc) {
         // One start and three control points make a single curve.
         const POINT wave[4] = {{10, 50}, {40, 0}, {70, 100}, {100, 50}};
         PolyBezier(dc, wave, 4);
       },
       {"SetBrushSource NullBrush", "Bezier", "PaintPath"}},
      {"cosmetic dashes in style steps of 24 pixels at 600 dpi",
       [](HDC dc) {
         // The dash comes out as 144 on and 48 off, which is 6 and 2 style steps of 24 pixels.
         const auto pen = Pen(PS_COSMETIC | PS_DASH, 1, RGB(0, 0, 255));
         SelectObject(dc, pen.get());
         MoveToEx(dc, 10, 10, nullptr);
         LineTo(dc, 300, 10);
         // GDI does not delete a pen that is still selected into a DC, so the stock pen goes back
         // before the guard's destructor runs.
         SelectObject(dc, GetStockObject(BLACK_PEN));
       },
       {"SetPenWidth PenWidth=uint16(1)", "SetLineDash LineDashStyle=uint16_array(144, 48)", "PaintPath"}},
      {"alternate pen",
       [](HDC dc) {
         // PS_ALTERNATE sets every other pixel, so the dash is 1 on and 1 off, without the factor
         // of 24.
         const auto pen = Pen(PS_COSMETIC | PS_ALTERNATE, 1, RGB(0, 0, 0));
         SelectObject(dc, pen.get());
         MoveToEx(dc, 10, 10, nullptr);
         LineTo(dc, 300, 10);
         SelectObject(dc, GetStockObject(BLACK_PEN));
       },
       {"SetLineDash LineDashStyle=uint16_array(1, 1)"}},
      {"geometric caps and joins",
       [](HDC dc) {
         // The value 2 is the bevel join in one operator and the square cap in the other.
         const auto pen = Pen(PS_GEOMETRIC | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, 9, RGB(0, 0, 0));
         SelectObject(dc, pen.get());
         const POINT v[3] = {{10, 10}, {50, 90}, {90, 10}};
         Polyline(dc, v, 3);
         SelectObject(dc, GetStockObject(BLACK_PEN));
       },
       {"SetLineJoin LineJoinStyle=ubyte(2)", "SetLineCap LineCapStyle=ubyte(2)", "SetPenWidth PenWidth=uint16(9)",
        "PaintPath"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lines = PageOperators(c.draw);
    for (const auto& start : c.expected) EXPECT_THAT(lines, Contains(StartsWith(start)));
    // An image on the page would mean that the shape was sent as pixels and not as its own
    // operator.
    EXPECT_THAT(lines, Not(Contains(StartsWith("BeginImage"))));
  }
}

// PaintPath uses the current pen and the current brush together, so the one not wanted must be
// null at that moment. A brush left over from an earlier shape would fill the open polyline.
TEST_F(PathHooks, StrokeNullsTheBrushAndFillNullsThePenBeforePainting) {
  const auto lines = PageOperators([](HDC dc) {
    const POINT open[3] = {{10, 10}, {50, 90}, {90, 10}};
    Polyline(dc, open, 3);
    SelectObject(dc, GetStockObject(NULL_PEN));
    const POINT closed[3] = {{110, 10}, {150, 90}, {190, 10}};
    Polygon(dc, closed, 3);
  });
  std::vector<std::string> before;
  // Starts at 1 because each match looks at the line before it.
  for (size_t i = 1; i < lines.size(); ++i)
    if (lines[i] == "PaintPath") before.push_back(lines[i - 1]);
  // Exactly two paints in drawing order, the polyline's and then the polygon's.
  EXPECT_THAT(before, ElementsAre(StartsWith("SetBrushSource NullBrush"), StartsWith("SetPenSource NullPen")));
}

// A wide pen under a world transform that stretches one way and turns:
// the line comes out as wide as the transform makes the pen across it,
// as the engine draws it, and the page's transform is the same after it.
TEST_F(PathHooks, ATurnedAndStretchedWidePenDrawsItsWidth) {
  const auto draw = [](HDC dc) {
    // SetWorldTransform fails unless the DC is in the advanced mode.
    SetGraphicsMode(dc, GM_ADVANCED);
    // Points as rows: (x, y) goes to (200 - 3 y, x): a world line along x
    // runs down the page, and the pen's width across it grows threefold.
    const XFORM stretchedTurn{0, 1, -3, 0, 200, 0};
    SetWorldTransform(dc, &stretchedTurn);
    // The line at y = 10 lands at x = 200 - 30 = 170 and runs from y = 20 to 120. Its width of 20
    // becomes 60, so it covers x from 140 to 200.
    const GdiObject<HPEN> pen = Pen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 20, RGB(0, 0, 0));
    SelectObject(dc, pen.get());
    MoveToEx(dc, 20, 10, nullptr);
    LineTo(dc, 120, 10);
    // Back to identity, so that the square's corners are device pixels. A transform the stroke had
    // left behind on the printer would move the square.
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    const GdiObject<HBRUSH> black(CreateSolidBrush(RGB(0, 0, 0)));
    const RECT after{300, 300, 340, 340};
    FillRect(dc, &after, black.get());
  };
  constexpr uint32_t kArea = 400;
  const qvtest::PageCanvas printed = Printed(draw, kArea, kArea);
  const auto engine = Engine(draw, kArea, kArea);
  uint32_t printedWidth = 0, engineWidth = 0;
  // Row 70 crosses the line halfway down. The range leaves at least 40 pixels clear on both sides
  // of 140 to 200, so a line that is too wide shows as well.
  for (uint32_t x = 100; x < 260; ++x) {
    printedWidth += printed.At(x, 70) == 0 ? 1 : 0;
    engineWidth += qvtest::EnginePixel(*engine, x, 70) == 0 ? 1 : 0;
  }
  // The reference is checked on its own first; otherwise two equally wrong widths would pass the
  // comparison below.
  EXPECT_NEAR(double(engineWidth), 60, 2) << "the engine's own line";
  EXPECT_NEAR(double(printedWidth), double(engineWidth), 2);
  EXPECT_EQ(printed.At(320, 320), 0u) << "the page's transform back after the stroke";
  // Ten pixels to the right of the square's edge at 340, so a square that came out stretched to
  // the right would show.
  EXPECT_NE(printed.At(350, 320), 0u);
}

// The path encloses an upright rectangle but goes down first, from (10, 10) to (10, 60), and so
// has to take the general form.
TEST_F(PathHooks, RectangleWithItsFirstEdgeVerticalIsAGeneralPath) {
  const auto lines = PageOperators([](HDC dc) {
    SelectObject(dc, GetStockObject(NULL_PEN));
    BeginPath(dc);
    MoveToEx(dc, 10, 10, nullptr);
    LineTo(dc, 10, 60);
    LineTo(dc, 110, 60);
    LineTo(dc, 110, 10);
    CloseFigure(dc);
    EndPath(dc);
    FillPath(dc);
  });
  EXPECT_THAT(lines, Not(Contains(StartsWith("Rectangle"))));
  EXPECT_THAT(lines, AllOf(Contains("NewPath"), Contains(StartsWith("SetCursor")), Contains(StartsWith("Line")),
                           Contains("CloseSubPath"), Contains("PaintPath")));
}

// The cut is made in the coordinates. Without a pen GDI makes the rectangle one pixel smaller at
// the right and bottom, so 10 to 100 becomes 10 to 99, and the clip's edge at 50 turns it into
// (50, 50, 99, 99). The second rectangle starts at 300, past the clip's end at 200, and is written
// as the empty box (0, 0, 0, 0).
TEST_F(PathHooks, FilledRectanglePartlyOutsideARectangularClipIsCutByHand) {
  const auto lines = PageOperators([](HDC dc) {
    SelectObject(dc, GetStockObject(NULL_PEN));
    IntersectClipRect(dc, 50, 50, 200, 200);
    Rectangle(dc, 10, 10, 100, 100);
    Rectangle(dc, 300, 300, 400, 400);
  });
  EXPECT_THAT(lines, Not(Contains(StartsWith("SetClipRectangle"))));
  const auto first = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.starts_with("Rectangle"); });
  ASSERT_NE(first, lines.end());
  EXPECT_THAT(*first, HasSubstr("(50, 50, 99, 99)"));
  EXPECT_THAT(lines, Contains(AllOf(StartsWith("Rectangle"), HasSubstr("(0, 0, 0, 0)"))));
}

// Both shapes lie within 0 to 300, so the clip takes nothing away from them and no clip operator
// is needed.
TEST_F(PathHooks, DrawingInsideARectangularClipLeavesThePrinterUnclipped) {
  const auto lines = PageOperators([](HDC dc) {
    IntersectClipRect(dc, 0, 0, 300, 300);
    Ellipse(dc, 10, 10, 100, 100);
    const POINT v[3] = {{10, 10}, {50, 90}, {90, 10}};
    Polygon(dc, v, 3);
  });
  EXPECT_THAT(lines, Not(Contains(StartsWith("SetClipRectangle"))));
  EXPECT_THAT(lines, Not(Contains(StartsWith("SetClipReplace"))));
}

// Both triangles have corners outside the ellipse, so the clip cannot be left out. The second
// polygon has to find it already set.
TEST_F(PathHooks, TheSameComplexClipIsWrittenOnce) {
  const auto lines = PageOperators([](HDC dc) {
    const GdiObject<HRGN> region(CreateEllipticRgn(0, 0, 200, 120));
    // The DC keeps a copy of the region, so the guard may delete its own.
    SelectClipRgn(dc, region.get());
    const POINT a[3] = {{10, 10}, {150, 90}, {190, 10}};
    Polygon(dc, a, 3);
    const POINT b[3] = {{20, 20}, {160, 100}, {180, 20}};
    Polygon(dc, b, 3);
  });
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "SetClipReplace ClipRegion=ubyte(0)"), 1);
  // Clip mode 1 is the even-odd rule.
  EXPECT_THAT(lines, Contains("SetClipMode ClipMode=ubyte(1)"));
}

// ---- on a job's own context ----

TEST(PathDrawing, MixCodesBecomeRopPairs) {
  struct Case {
    MIX mix;
    ROP4 rops;
  };
  const Case cases[] = {{R2_COPYPEN | R2_COPYPEN << 8, 0xF0F0},
                        {R2_WHITE | R2_NOP << 8, 0xAAFF},
                        {R2_BLACK | R2_NOTCOPYPEN << 8, 0x0F00},
                        {R2_XORPEN | R2_MASKPEN << 8, 0xA05A}};
  for (const auto& c : cases) EXPECT_EQ(Qvpf::MixToRopPair(c.mix), c.rops) << std::hex << c.mix;
}

// The style count and pointer stay zero, which makes the pen solid. A geometric width is the float
// member of elWidth and a cosmetic one the integer member, so the flag and the member that is set
// must agree.
LINEATTRS GeometricPen(float width, float miter) {
  LINEATTRS attributes{};
  attributes.fl = LA_GEOMETRIC;
  attributes.iJoin = JOIN_MITER;
  attributes.iEndCap = ENDCAP_BUTT;
  attributes.elWidth.e = width;
  attributes.eMiterLimit = miter;
  return attributes;
}

// Only what changed is written: the second 4.5 adds nothing, and join, cap, width and dash appear
// once for four calls. A limit of 0.5 is raised to 1, and the width 6.9 loses its fraction and
// becomes 6.
TEST(PathDrawing, MiterLimitsGoAsIntegersWhenWholeAndAsRealsOtherwise) {
  qvtest::PclxlJob job;
  for (float miter : {0.5f, 4.5f, 4.5f, 3.0f}) {
    const LINEATTRS pen = GeometricPen(6.9f, miter);
    EXPECT_TRUE(Qvpf::SetupPenAttributes(job.context(), &pen));
  }
  EXPECT_THAT(job.Operators(), ElementsAre("SetLineJoin LineJoinStyle=ubyte(0)", "SetLineCap LineCapStyle=ubyte(0)",
                                           "SetMiterLimit MiterLength=uint16(1)", "SetPenWidth PenWidth=uint16(6)",
                                           "SetLineDash SolidLine=ubyte(0)", "SetMiterLimit MiterLength=real32(4.5)",
                                           "SetMiterLimit MiterLength=uint16(3)"));
}

// With LA_STARTGAP the style begins with a gap, while a PCL XL dash array begins with a dash. The
// last entry therefore moves to the front, {3, 1} to {1, 3}, and its length is added to the state,
// 2 + 1 = 3. Times 24 this gives 24, 72 and an offset of 72. Without the flag the order stays as
// it is.
TEST(PathDrawing, StartGapRotatesTheStyleAndMovesItsOffset) {
  qvtest::PclxlJob job;
  FLOAT_LONG style[2];
  style[0].l = 3;
  style[1].l = 1;
  FLOAT_LONG state{};
  state.l = 2;
  EXPECT_TRUE(Qvpf::EmitLineStyle(job.context(), 2, style, state, LA_STARTGAP, 24));
  state.l = 3000;
  EXPECT_TRUE(Qvpf::EmitLineStyle(job.context(), 2, style, state, 0, 24));
  EXPECT_THAT(job.Operators(), ElementsAre("SetLineDash LineDashStyle=uint16_array(24, 72) DashOffset=uint16(72)",
                                           // 3000 x 24 cut to 16 bits
                                           "SetLineDash LineDashStyle=uint16_array(72, 24) DashOffset=uint16(6464)"));
}

// A flat path copy of closed rectangles, in the cache's layout.
struct PathCopy {
  // All records come first and all points after them, 48 bytes to a rectangle: 16 for a PATHDATA
  // with an 8-byte pointer and four points of 8. The records point into the block itself, so a
  // copied PathCopy would still refer to the points of the first.
  explicit PathCopy(const std::vector<RECTL>& rects) : block(rects.size() * (16 + 4 * 8)) {
    auto* records = reinterpret_cast<PATHDATA*>(block.data());
    auto* points = reinterpret_cast<POINTFIX*>(block.data() + rects.size() * 16);
    for (size_t i = 0; i < rects.size(); ++i) {
      const RECTL& r = rects[i];
      POINTFIX* p = points + i * 4;
      // The corners go round with the top edge first, in 28.4 fixed point.
      p[0] = {LTOFX(r.left), LTOFX(r.top)}, p[1] = {LTOFX(r.right), LTOFX(r.top)};
      p[2] = {LTOFX(r.right), LTOFX(r.bottom)}, p[3] = {LTOFX(r.left), LTOFX(r.bottom)};
      records[i] = PATHDATA{PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE, 4, p};
    }
  }
  // The result borrows the block, so the PathCopy must outlive its use. Dividing by 48 gives the
  // number of records, one to a rectangle.
  Qvpf::ClipPathCopy Copy() {
    return {reinterpret_cast<PATHDATA*>(block.data()), DWORD(block.size()), DWORD(block.size() / 48)};
  }
  std::vector<BYTE> block;
};

// Gives the context a heap of its own for the cached clip path, and counts the clips written on
// one job across several calls.
class ClipCache : public ::testing::Test {
 protected:
  void SetUp() override {
    heap_ = HeapCreate(0, 0, 0);
    job_.context()->heap = heap_;
  }
  // Destroying the heap also frees a clip copy that is still cached in it.
  void TearDown() override { HeapDestroy(heap_); }
  // The CLIPOBJ is the same in each call, zero but for its complexity, so only the path copy tells
  // one clip from another.
  BOOL Apply(PathCopy& path) {
    CLIPOBJ clip{};
    clip.iDComplexity = DC_COMPLEX;
    const Qvpf::ClipPathCopy copy = path.Copy();
    return Qvpf::ApplyDrawingClip(job_.context(), &clip, nullptr, &copy);
  }
  long Replaces() {
    const auto lines = job_.Operators();
    return std::count(lines.begin(), lines.end(), "SetClipReplace ClipRegion=ubyte(0)");
  }
  qvtest::PclxlJob job_;
  HANDLE heap_ = nullptr;
};

// The first two have equal points in different blocks, so the addresses and the pointers inside
// the records differ and the comparison has to go by the points. The third has the same size and
// count, but one edge at 31 instead of 30. Three calls therefore write two clips.
TEST_F(ClipCache, SameClipTwiceIsWrittenOnceAndAnotherOfTheSameSizeAgain) {
  PathCopy first({{0, 0, 10, 10}, {20, 0, 30, 10}});
  PathCopy same({{0, 0, 10, 10}, {20, 0, 30, 10}});
  PathCopy other({{0, 0, 10, 10}, {20, 0, 31, 10}});
  EXPECT_TRUE(Apply(first));
  EXPECT_TRUE(Apply(same));
  EXPECT_TRUE(Apply(other));
  EXPECT_EQ(job_.context()->drawingClip.clipState, Qvpf::kDrawingClipPath);
  EXPECT_EQ(Replaces(), 2);
}

TEST_F(ClipCache, ACopyThatDoesNotFitTheHeapIsWrittenEveryTime) {
  // Nothing is cached yet, so no pointer into the old heap is left; TearDown destroys the new one.
  HeapDestroy(heap_);
  heap_ = HeapCreate(0, 0, 64);
  job_.context()->heap = heap_;
  // Two rectangles make a copy of 96 bytes, against the heap's maximum of 64. Failing to keep the
  // copy must not fail the clip: with nothing to compare against, it is simply written again.
  PathCopy path({{0, 0, 10, 10}, {20, 0, 30, 10}});
  EXPECT_TRUE(Apply(path));
  EXPECT_TRUE(Apply(path));
  EXPECT_EQ(job_.context()->drawingClip.clipPathCopy, nullptr);
  EXPECT_EQ(Replaces(), 2);
}

// A new page starts without the old page's clip. If the cache still remembered it, the same clip
// would be skipped and the page would print unclipped.
TEST_F(ClipCache, PageStartForgetsTheClip) {
  PathCopy path({{0, 0, 10, 10}});
  EXPECT_TRUE(Apply(path));
  Qvpf::ResetDrawingClip(job_.context());
  EXPECT_EQ(job_.context()->drawingClip.clipState, Qvpf::kDrawingClipUnknown);
  EXPECT_EQ(job_.context()->drawingClip.clipPathCopy, nullptr);
  EXPECT_TRUE(Apply(path));
  EXPECT_EQ(Replaces(), 2);
}

}  // namespace

// ---- what the engine must not be able to break ----

// A job's context behind a device surface whose page is open, as the hooks
// find it.
class OpenPage : public ::testing::Test {
 protected:
  // Builds the chain that leads from a surface to its context: dhpdev, the DEVOBJ, pdevOEM,
  // renderContext. The marks at both ends and the job state bits make the context look like one in
  // the middle of a page.
  OpenPage() {
    Qvpf::RenderContext* context = job_.context();
    context->magic = context->endMagic = Qvpf::kRenderContextMark;
    context->job.JobState |= Qvpf::kJobStarted | Qvpf::kOutputBegun | Qvpf::kSheetOpen | Qvpf::kPageOpen;
    pdev_.renderContext = context;
    devobj_.pdevOEM = &pdev_;
    surface_.dhpdev = reinterpret_cast<DHPDEV>(&devobj_);
    surface_.iType = STYPE_DEVICE;
  }
  ~OpenPage() override {
    // Paths live until the test ends, so a test can pass a new one straight to Draw.
    for (PATHOBJ* path : paths_) EngDeletePath(path);
  }
  // Needs at least one point. x runs from 0 to 3999 and starts again with y one greater, and odd
  // points lie 3 further down, so the line zigzags and neighbours differ. Even 200000 points stay
  // within y = 0 to 52.
  PATHOBJ* Polyline(ULONG points, bool closed) {
    PATHOBJ* path = EngCreatePath();
    paths_.push_back(path);
    std::vector<POINTFIX> line(points);
    for (ULONG i = 0; i < points; ++i) line[i] = {LTOFX(LONG(i % 4000)), LTOFX(LONG(i / 4000 + (i & 1) * 3))};
    PATHOBJ_bMoveTo(path, line[0]);
    PATHOBJ_bPolyLineTo(path, line.data() + 1, points - 1);
    if (closed) PATHOBJ_bCloseFigure(path);
    return path;
  }
  // One solid brush fills both brush places and both mixes are a plain copy, so calls differ only
  // in the path, the line attributes, the options and the kind.
  BOOL Draw(PATHOBJ* path, LINEATTRS* attributes, FLONG options, ULONG kind) {
    BRUSHOBJ brush{};
    brush.iSolidColor = 0x123456;
    return Qvpf::DrawPathCore(&surface_, path, nullptr, nullptr, &brush, attributes, &brush, nullptr,
                              R2_COPYPEN | R2_COPYPEN << 8, options, kind);
  }

  qvtest::PclxlJob job_;
  Qvpf::COemPDEVUni pdev_;
  DEVOBJ devobj_{};
  SURFOBJ surface_{};
  std::vector<PATHOBJ*> paths_;
};

// A path has to be refused before its first operator, since a pen setting or NewPath already sent
// would leave the page half changed. The five cases share one job, and its stream is still empty
// at the end.
TEST_F(OpenPage, RefusedPathsAnswerFalseAndWriteNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  FLOAT_LONG negative[2];
  negative[0].l = -3;
  negative[1].l = 1;
  // Options of 3 set both FP_ALTERNATEMODE and FP_WINDINGMODE, which together name no single fill
  // rule.
  const struct {
    const char* name;
    LINEATTRS attributes;
    FLONG options;
    ULONG kind;
  } cases[] = {
      {"NaN width", GeometricPen(nan, 4), 0, Qvpf::kPathStroke},
      {"NaN miter limit", GeometricPen(3, nan), FP_WINDINGMODE, Qvpf::kPathStrokeAndFill},
      {"negative dashes",
       [&] {
         LINEATTRS cosmetic{};
         cosmetic.elWidth.l = 1;
         cosmetic.cstyle = 2;
         cosmetic.pstyle = negative;
         return cosmetic;
       }(),
       0, Qvpf::kPathStroke},
      {"fill options of neither rule", LINEATTRS{}, 3, Qvpf::kPathFill},
      {"no drawing kind", LINEATTRS{}, FP_WINDINGMODE, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Draw takes non-const attributes, so the case is copied; its style pointer still leads to the
    // array above.
    LINEATTRS attributes = c.attributes;
    SetLastError(0);
    EXPECT_FALSE(Draw(Polyline(5, true), &attributes, c.options, c.kind));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  }
  EXPECT_THAT(job_.Operators(), ElementsAre());
}

// The width 1e30 is held at 65534, which fits a uint16. The long line has more points than one
// operator's uint16 count can hold and needs at least four operators: three of 65535 reach only
// 196605 of the 199999.
TEST_F(OpenPage, HugeAndZeroWidthsAndLongPolylinesAreWrittenWhole) {
  LINEATTRS huge = GeometricPen(1e30f, 4), zero = GeometricPen(0, 4);
  EXPECT_TRUE(Draw(Polyline(200000, false), &huge, 0, Qvpf::kPathStroke));
  EXPECT_TRUE(Draw(Polyline(3, false), &zero, 0, Qvpf::kPathStroke));
  const auto lines = job_.Operators();
  EXPECT_THAT(lines, Contains("SetPenWidth PenWidth=uint16(65534)"));
  EXPECT_THAT(lines, Contains("SetPenWidth PenWidth=uint16(0)"));
  long points = 0;
  // Adds up the counts of LinePath and LineRelPath. 22 is the length of the text searched for, so
  // stol starts at the digits and stops at the bracket; the sum relies on each such line carrying
  // a count.
  for (const auto& line : lines)
    if (line.starts_with("Line")) points += std::stol(line.substr(line.find("NumberOfPoints=uint16(") + 22));
  // The first point of each path is a cursor move and not a line point, hence the two
  // subtractions.
  EXPECT_EQ(points, 200000 - 1 + 3 - 1);
}

namespace {

// Seventy squares to a row, 5 wide at steps of 10, so none touch and each one needs its own closed
// subpath.
TEST_F(ClipCache, AComplexClipOfManyRectanglesIsWrittenWhole) {
  std::vector<RECTL> rects;
  for (LONG i = 0; i < 5000; ++i) rects.push_back({i % 70 * 10, i / 70 * 10, i % 70 * 10 + 5, i / 70 * 10 + 5});
  PathCopy path(rects);
  EXPECT_TRUE(Apply(path));
  const auto lines = job_.Operators();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "CloseSubPath"), 5000);
  EXPECT_THAT(lines, Contains("SetClipReplace ClipRegion=ubyte(0)"));
}

// Replacing the flags also drops PD_BEGINSUBPATH. With it, the first of the four points would be
// the start and the other three a whole curve.
TEST_F(ClipCache, ABezierRecordOfPartCurvesIsRefused) {
  PathCopy path({{0, 0, 10, 10}});
  auto* record = reinterpret_cast<PATHDATA*>(path.block.data());
  record->flags = PD_BEZIERS;  // four control points: a curve and a part of one

  SetLastError(0);
  EXPECT_FALSE(Apply(path));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
