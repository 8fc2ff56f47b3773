/*
 * Checks the emitters of printer graphics state, which skip an operator when the cached state
 * already holds its value. A test calls them on the context of a fresh job and compares the
 * decoded operators in order, so a missing line and a needless one both fail. Other tests cover
 * what drops cached values, such as a new page, a changed colour space or page transform, and what
 * happens to coordinates beyond 16 bits. Failing calls are checked for their effect on the output
 * and on later calls too.
 */
#include "render/pclxl/graphics_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "decoded_job.h"

namespace {

using Qvpf::RenderContext;
using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

// `expected` is the complete output of `calls` in order, so an operator that must be skipped is
// tested by leaving it out.
struct StateCase {
  const char* name;
  std::function<void(RenderContext*)> calls;
  Lines expected;
};

void RunCases(const std::vector<StateCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new job for each case starts with nothing cached; with a shared one, an earlier case could
    // suppress the operators of a later one.
    qvtest::PclxlJob job;
    c.calls(job.context());
    EXPECT_EQ(job.Operators(), c.expected);
  }
}

TEST(GraphicsState, EmittersWriteTheirOperatorOnceWhileTheStateHolds) {
  // Static, so that the lambdas below can use the array without capturing it.
  static const WORD kDash[] = {3, 4};
  RunCases({
      {"rgb brush twice",
       [](auto* c) {
         EXPECT_EQ(Qvpf::EmitSetBrushRgb(c, 1, 2, 3), 0);
         EXPECT_EQ(Qvpf::EmitSetBrushRgb(c, 1, 2, 3), 0);
       },
       {"SetBrushSource RGBColor=ubyte_array(1, 2, 3)"}},
      {"page start between",
       [](auto* c) {
         Qvpf::EmitSetBrushRgb(c, 1, 2, 3);
         // A new page forgets what was written, so the same colour has to go out again.
         Qvpf::InvalidateGraphicsStateCache(c);
         Qvpf::EmitSetBrushRgb(c, 1, 2, 3);
       },
       {"SetBrushSource RGBColor=ubyte_array(1, 2, 3)", "SetBrushSource RGBColor=ubyte_array(1, 2, 3)"}},
      {"gray pen and null brush",
       [](auto* c) {
         Qvpf::EmitSetPenGray(c, 9);
         Qvpf::EmitSetPenGray(c, 9);
         Qvpf::EmitSetNullBrush(c);
         Qvpf::EmitSetNullPen(c);
       },
       {"SetPenSource GrayLevel=ubyte(9)", "SetBrushSource NullBrush=ubyte(0)", "SetPenSource NullPen=ubyte(0)"}},
      {"colour space change makes gray write",
       [](auto* c) {
         Qvpf::EmitSetBrushGray(c, 5);
         // Changing the colour space drops the cached brush, so the same gray is written again
         // below. Repeating the space writes nothing.
         Qvpf::EmitSetColorSpace(c, 1);
         Qvpf::EmitSetColorSpace(c, 1);
         Qvpf::EmitSetBrushGray(c, 5);
       },
       {"SetBrushSource GrayLevel=ubyte(5)", "SetColorSpace ColorSpace=ubyte(1)", "SetBrushSource GrayLevel=ubyte(5)"}},
      {"line attributes",
       [](auto* c) {
         // The second pass repeats the same nine values and must add no operator.
         for (int i = 0; i < 2; ++i) {
           Qvpf::EmitSetFillMode(c, 1);
           Qvpf::EmitSetMiterLimit(c, 10);
           Qvpf::EmitSetLineCap(c, 1);
           Qvpf::EmitSetLineJoin(c, 2);
           Qvpf::EmitSetPenWidth(c, 300);
           Qvpf::EmitSetRop(c, 0xCC);
           Qvpf::EmitSetPaintTxMode(c, 1);
           Qvpf::EmitSetSourceTxMode(c, 0);
           // Clip mode 0 goes out as ClipMode 1, so the argument is translated and not passed
           // through.
           Qvpf::EmitSetClipMode(c, 0);
         }
       },
       {"SetFillMode FillMode=ubyte(1)", "SetMiterLimit MiterLength=uint16(10)", "SetLineCap LineCapStyle=ubyte(1)",
        "SetLineJoin LineJoinStyle=ubyte(2)", "SetPenWidth PenWidth=uint16(300)", "SetROP ROP3=ubyte(204)",
        "SetPaintTxMode TxMode=ubyte(1)", "SetSourceTxMode TxMode=ubyte(0)", "SetClipMode ClipMode=ubyte(1)"}},
      {"dashes",
       [](auto* c) {
         Qvpf::EmitSetLineDash(c, 2, kDash, 0);
         Qvpf::EmitSetLineDash(c, 2, kDash, 0);
         // The offset is compared along with the pattern, so changing it alone writes again. An
         // offset of 0 is left out of the operator.
         Qvpf::EmitSetLineDash(c, 2, kDash, 1);
         Qvpf::EmitSetSolidLine(c);
         Qvpf::EmitSetSolidLine(c);
       },
       {"SetLineDash LineDashStyle=uint16_array(3, 4)",
        "SetLineDash LineDashStyle=uint16_array(3, 4) DashOffset=uint16(1)", "SetLineDash SolidLine=ubyte(0)"}},
      {"clip to page after page start",
       [](auto* c) {
         Qvpf::EmitSetClipToPage(c);
         Qvpf::EmitSetClipToPage(c);
       },
       {"SetClipToPage"}},
  });
}

TEST(GraphicsState, LongDashesAreWrittenEachTime) {
  qvtest::PclxlJob job;
  // Twenty-five dashes are not kept in the cache, so an identical second call cannot be recognised
  // and both calls write.
  const std::vector<WORD> dashes(25, 2);
  EXPECT_EQ(Qvpf::EmitSetLineDash(job.context(), 25, dashes.data(), 0), 0);
  EXPECT_EQ(Qvpf::EmitSetLineDash(job.context(), 25, dashes.data(), 0), 0);
  EXPECT_EQ(job.Operators().size(), 2u);
}

TEST(GraphicsState, PaletteIsPaddedToItsIndexTableAndTooLongFails) {
  qvtest::PclxlJob job;
  const std::vector<BYTE> palette = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Nine bytes are padded with 39 zeros to 48, which is 16 entries of three bytes. The repeated
  // call finds the same palette and writes nothing.
  EXPECT_EQ(Qvpf::EmitSetColorSpacePalette(job.context(), 2, 2, 9, palette.data()), 0);
  EXPECT_EQ(Qvpf::EmitSetColorSpacePalette(job.context(), 2, 2, 9, palette.data()), 0);
  const std::vector<BYTE> gray(257, 1);
  // A palette of 257 bytes is refused and leaves no trace in the output.
  EXPECT_EQ(Qvpf::EmitSetColorSpacePalette(job.context(), 1, 2, 257, gray.data()), -1);
  Qvpf::EmitSetBrushGray(job.context(), 1);
  // The space stays 2 and only the palette goes, which is still a change to write. Unlike a change
  // of space, it keeps the cached brush, so the gray that follows is skipped.
  EXPECT_EQ(Qvpf::EmitSetColorSpace(job.context(), 2), 0);  // drops the palette
  Qvpf::EmitSetBrushGray(job.context(), 1);                 // brush kind left as it was
  std::string padded = "ubyte_array(1, 2, 3, 4, 5, 6, 7, 8, 9";
  for (int i = 0; i < 39; ++i) padded += ", 0";
  EXPECT_THAT(job.Operators(),
              ElementsAre("SetColorSpace ColorSpace=ubyte(2) PaletteDepth=ubyte(2) PaletteData=" + padded + ")",
                          "SetBrushSource GrayLevel=ubyte(1)", "SetColorSpace ColorSpace=ubyte(2)"));
}

TEST(GraphicsState, ClipRectangleIsCachedUntilThePageTransformMoves) {
  qvtest::PclxlJob job;
  const POINTL rect[2] = {{10, 20}, {300, 400}};
  EXPECT_EQ(Qvpf::EmitSetClipRectangle(job.context(), rect), 0);
  EXPECT_EQ(Qvpf::EmitSetClipRectangle(job.context(), rect), 0);
  // The rectangle is in page units, so after a new scale the same numbers mean another area and
  // the cached clip no longer holds.
  EXPECT_EQ(Qvpf::EmitSetPageScale(job.context(), 2.0f, 2.0f), 0);
  EXPECT_EQ(Qvpf::EmitSetClipRectangle(job.context(), rect), 0);
  const std::string clip = "SetClipRectangle ClipRegion=ubyte(0) BoundingBox=sint16_box(10, 20, 300, 400)";
  EXPECT_THAT(job.Operators(), ElementsAre(clip, "SetPageScale PageScale=real32_xy(2, 2)", clip));
}

TEST(GraphicsState, PageRotationIsBroughtIntoOneTurn) {
  qvtest::PclxlJob job;
  // Whole turns are taken off, but a nonzero multiple of 360 stays one full turn with its sign:
  // 450 gives 90, -450 gives -90 and 720 gives 360, not 0. Rotations are not cached, so 360 and
  // 720 both write.
  for (LONG angle : {450, -450, -360, 360, 720}) EXPECT_EQ(Qvpf::EmitSetPageRotation(job.context(), angle), 0);
  EXPECT_THAT(job.Operators(),
              ElementsAre("SetPageRotation PageAngle=sint16(90)", "SetPageRotation PageAngle=sint16(-90)",
                          "SetPageRotation PageAngle=sint16(-360)", "SetPageRotation PageAngle=sint16(360)",
                          "SetPageRotation PageAngle=sint16(360)"));
}

TEST(GraphicsState, PageCtmWritesRotationDefaultCtmOriginScaleAndRotation) {
  qvtest::PclxlJob job;
  // A negative vertical scale on its own is a mirror, which is announced by a comment while the
  // scale goes out as 1.
  EXPECT_EQ(Qvpf::EmitPageCtm(job.context(), {1, 0, 0, -1, 0, 0}), 0);
  job.context()->pclxl.sheetRotation = 3;
  // An origin operator holds 16-bit values, so 70000 is sent in steps that add up: 32767 + 32767 +
  // 4466. The -5 fits into the first step, and the later ones carry 0.
  EXPECT_EQ(Qvpf::EmitPageCtm(job.context(), {0, -2, 2, 0, 70000, -5}), 0);
  EXPECT_THAT(job.Operators(),
              ElementsAre("Comment CommentData=ubyte_array(\"MIRROR!!!\")", "SetPageRotation PageAngle=sint16(0)",
                          "SetPageDefaultCTM", "SetPageOrigin PageOrigin=sint16_xy(0, 0)",
                          "SetPageScale PageScale=real32_xy(1, 1)", "SetPageRotation PageAngle=sint16(0)",
                          "SetPageRotation PageAngle=sint16(90)", "SetPageDefaultCTM",
                          "SetPageOrigin PageOrigin=sint16_xy(32767, -5)",
                          "SetPageOrigin PageOrigin=sint16_xy(32767, 0)", "SetPageOrigin PageOrigin=sint16_xy(4466, 0)",
                          "SetPageScale PageScale=real32_xy(2, 2)", "SetPageRotation PageAngle=sint16(90)"));
}

// An offset no LONG holds, or none at all, is refused before anything of the
// page's transform is written.
TEST(GraphicsState, PageCtmRefusesAnOffsetPastTheDeviceRange) {
  // 3e9 lies beyond the largest LONG, 2147483647, and NaN and infinity have no integer value, so
  // converting them would be undefined.
  const Qvpf::PageTransform kCases[] = {{1, 0, 0, 1, 3e9f, 0},
                                        {1, 0, 0, 1, 0, -3e9f},
                                        {1, 0, 0, 1, std::numeric_limits<float>::quiet_NaN(), 0},
                                        {1, 0, 0, 1, 0, std::numeric_limits<float>::infinity()}};
  for (const Qvpf::PageTransform& t : kCases) {
    qvtest::PclxlJob job;
    EXPECT_EQ(Qvpf::EmitPageCtm(job.context(), t), -1) << t.tx << "," << t.ty;
    EXPECT_TRUE(job.Operators().empty());
  }
}

TEST(GraphicsState, NormalizeCentresAndScalesPointsOutsideTheSixteenBitRange) {
  POINTL points[] = {{-100000, 0}, {100000, 10}};
  // Halfway between the smallest and largest y, 0 and 10, is 5. The x values already lie evenly
  // around 0 and are divided by 4 to -25000 and 25000; a divisor of 3 would leave 33333, still
  // above 32767.
  Qvpf::PointTransform t;
  Qvpf::NormalizeCoordinates(2, points, &t);
  EXPECT_EQ(t.originX, 0);
  EXPECT_EQ(t.originY, 5);
  EXPECT_EQ(t.scaleX, 4.0f);
  EXPECT_EQ(points[0].x, -25000);
  EXPECT_EQ(points[1].x, 25000);
  // The two limits themselves still fit, so the points stay as they are. `t` is used again and
  // must have its old scale of 4 overwritten with 1.
  POINTL inside[] = {{-32768, 32767}};
  Qvpf::NormalizeCoordinates(1, inside, &t);
  EXPECT_EQ(t.originX, 0);
  EXPECT_EQ(t.scaleX, 1.0f);
  EXPECT_EQ(inside[0].x, -32768);
}

TEST(GraphicsState, FailedWriteLeavesTheCacheSoTheNextCallWrites) {
  qvtest::PclxlJob job;
  // Closed output makes the write fail. If the failed value were cached all the same, the next
  // call would skip it and the printer would never get it.
  ASSERT_EQ(Qvpf::SetOutputMode(job.state(), Qvpf::kOutputClosed), 0);
  EXPECT_EQ(Qvpf::EmitSetRop(job.context(), 0xCC), -1);
  ASSERT_EQ(Qvpf::SetOutputMode(job.state(), Qvpf::kOutputPrinter), 0);
  EXPECT_EQ(Qvpf::EmitSetRop(job.context(), 0xCC), 0);
  EXPECT_THAT(job.Operators(), ElementsAre("SetROP ROP3=ubyte(204)"));
}

}  // namespace

namespace {

TEST(GraphicsState, FarClipRectangleIsWrittenAgainstAMovedOrigin) {
  qvtest::PclxlJob job;
  // The centre is (40100, 200), so the origin moves there in two steps, 32767 + 7333, and the box
  // becomes -100 to 100. Afterwards the origin moves back by -32768 - 7332, which leaves the page
  // transform as it was.
  const POINTL rect[2] = {{40000, 100}, {40200, 300}};
  EXPECT_EQ(Qvpf::EmitSetClipRectangle(job.context(), rect), 0);
  EXPECT_THAT(
      job.Operators(),
      ElementsAre("SetPageOrigin PageOrigin=sint16_xy(32767, 200)", "SetPageOrigin PageOrigin=sint16_xy(7333, 0)",
                  "SetClipRectangle ClipRegion=ubyte(0) BoundingBox=sint16_box(-100, -100, 100, 100)",
                  "SetPageOrigin PageOrigin=sint16_xy(-32768, -200)", "SetPageOrigin PageOrigin=sint16_xy(-7332, 0)"));
  // The cache keeps the caller's coordinates and not the shifted ones, so a later call with the
  // same rectangle can be compared directly.
  EXPECT_EQ(job.context()->pclxl.graphics.clipRect[0], 40000);
}

}  // namespace

namespace {

TEST(GraphicsState, RasterPatternBrushIsDefinedOnceAndSelected) {
  qvtest::PclxlJob job;
  // Eight rows of eight one-bit pixels, one byte a row.
  const BYTE data[] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  const BYTE palette[] = {0, 255};
  Qvpf::RasterPatternSource pattern{1, 2, 2, palette, 1, 0, 8, 8, 16, 16, 1, sizeof data, data, 3, 4};
  EXPECT_EQ(Qvpf::SetBrushPattern(job.context(), pattern), 0);
  // The same pattern is already the brush, so neither its definition nor its selection is written
  // again.
  EXPECT_EQ(Qvpf::SetBrushPattern(job.context(), pattern), 0);
  // An origin of 0, 0 and a padding of 4 are left out of the operators. The pen gets a definition
  // of its own, while the colour space and palette are unchanged and not repeated.
  pattern.originX = pattern.originY = 0;
  pattern.padBytesMultiple = 4;
  EXPECT_EQ(Qvpf::SetPenPattern(job.context(), pattern), 0);
  const std::string begin =
      "BeginRastPattern ColorMapping=ubyte(1) ColorDepth=ubyte(0) SourceWidth=uint16(8) SourceHeight=uint16(8) "
      "DestinationSize=uint16_xy(16, 16) PatternDefineID=sint16(0) PatternPersistence=ubyte(0)";
  // The part both definitions share; the brush adds PadBytesMultiple to it and the pen does not.
  const std::string read = "ReadRastPattern StartLine=uint16(0) BlockHeight=uint16(8) CompressMode=ubyte(0)";
  EXPECT_THAT(job.Operators(),
              ElementsAre("SetColorSpace ColorSpace=ubyte(1) PaletteDepth=ubyte(2) PaletteData=ubyte_array(0, 255)",
                          begin, read + " PadBytesMultiple=ubyte(1) data=FB[8]", "EndRastPattern",
                          "SetBrushSource PatternSelectID=sint16(0) PatternOrigin=sint16_xy(3, 4)", begin,
                          read + " data=FB[8]", "EndRastPattern", "SetPenSource PatternSelectID=sint16(0)"));
}

}  // namespace
