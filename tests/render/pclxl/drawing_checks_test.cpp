// The colour checks of drawings: the grey tests by table, the face marked as
// a colour face while it is filled and undecided, the distinct-colour
// summary in its three modes, and the quarter turn of image pixels.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/context/render_context.h"
#include "render/pclxl/drawing_checks.h"

namespace {

using namespace Qvpf;

TEST(DrawingChecks, TolerantGrayByTable) {
  // The tolerance depends on the mean: 5 at a mean of 189, but 2 at 192. So 186 passes at 3 below
  // its mean, while 188 fails at 4 below.
  const struct {
    BYTE a, b, c;
    bool near;
  } cases[] = {
      {10, 12, 11, true},      // mean 11, tolerance 5
      {10, 19, 11, false},     // 19 is above 13.33 + 5
      {250, 253, 255, false},  // mean 252.67, tolerance 2
      {251, 252, 253, true},  {191, 191, 191, true}, {0, 0, 0, true}, {188, 196, 192, false},  // mean 192: tolerance 2
      {186, 190, 191, true},                                                                   // mean 189: tolerance 5
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsNearGray(c.a, c.b, c.c), c.near) << int(c.a) << "," << int(c.b) << "," << int(c.c);
}

TEST(DrawingChecks, RgbRunsByTest) {
  // Two pixels a run. The first pixel of slightly is unequal but within tolerance; red has its
  // colour only in the second pixel, so a check that looked at one pixel would miss it.
  const std::vector<BYTE> slightly = {10, 12, 11, 40, 40, 40};
  const std::vector<BYTE> gray = {7, 7, 7, 200, 200, 200};
  const std::vector<BYTE> red = {9, 9, 9, 255, 0, 0};
  const struct {
    const std::vector<BYTE>* pixels;
    int test;
    DWORD result;
  } cases[] = {
      {&slightly, kExactGray, kFoundColor},
      {&slightly, kTolerantGray, kAllGrayTolerant},
      {&gray, kExactGray, kAllGrayExact},
      {&gray, kTolerantGray, kAllGrayTolerant},
      {&red, kExactGray, kFoundColor},
      {&red, kTolerantGray, kFoundColor},
      {&gray, 3, kNotExamined},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckRgbRunGray(c.pixels->data(), 2, 1, c.test), c.result);
  // With no rows the red pixel is not reached, and an empty run counts as grey under the test
  // asked for.
  EXPECT_EQ(CheckRgbRunGray(red.data(), 2, 0, kExactGray), kAllGrayExact) << "no rows";
}

TEST(DrawingChecks, IndexedImagesLookAtThePaletteFirst) {
  const BYTE grayPalette[] = {0, 0, 0, 128, 128, 128};
  const BYTE mixedPalette[] = {0, 0, 0, 255, 0, 0, 255, 255, 255};
  // Index 1 (red) only at the last pixel of the second row of 4-bit pixels.
  const BYTE fourBit[] = {0x02, 0x00, 0x20, 0x01};
  // The palette still holds red, but no pixel uses it, so the image is grey: a mixed palette alone
  // does not decide.
  const BYTE fourBitGray[] = {0x02, 0x00, 0x20, 0x00};
  // The null pixels prove the shortcut, as 100 rows could not be read from them.
  EXPECT_EQ(CheckIndexedBitmapGray(nullptr, 100, 100, grayPalette, 2, 8, kExactGray), kAllGrayExact)
      << "a grey palette needs no pixels";
  EXPECT_EQ(CheckIndexedBitmapGray(fourBit, 4, 2, mixedPalette, 3, 4, kExactGray), kFoundColor);
  EXPECT_EQ(CheckIndexedBitmapGray(fourBitGray, 4, 2, mixedPalette, 3, 4, kExactGray), kAllGrayExact);
  // The highest bit is the leftmost pixel. With two palette entries, index 1 is the red one.
  const BYTE oneBit[] = {0x80};  // the first pixel index 1
  EXPECT_EQ(CheckIndexedBitmapGray(oneBit, 3, 1, mixedPalette, 2, 1, kTolerantGray), kFoundColor);
  // A pixel size the check does not take answers not examined rather than a colour result.
  EXPECT_EQ(CheckIndexedBitmapGray(oneBit, 3, 1, mixedPalette, 2, 16, kExactGray), kNotExamined);
}

class FaceCheck : public ::testing::Test {
 protected:
  FaceCheck() : context_(std::make_unique<RenderContext>()) {
    // The three flags together stand for a face being filled; leaving out kSheetOpen is enough to
    // stop the examination.
    context_->job.JobState = kJobStarted | kOutputBegun | kSheetOpen;
  }
  RenderContext& context() { return *context_; }
  // The summary belongs to the same context that is passed beside it, so both arguments act on one
  // state.
  FaceColorSummary& summary() { return context_->drawingChecks.summary; }

  std::unique_ptr<RenderContext> context_;
};

TEST_F(FaceCheck, ColourMarksAnUndecidedFaceBeingFilled) {
  const BYTE pixels[] = {1, 2, 3};
  DWORD result = 0;
  ASSERT_EQ(CheckDrawingColors(&result, &summary(), &context(), pixels, 1, 1, nullptr, 0, kLayoutRgb, 24), 0);
  EXPECT_EQ(result, kFoundColor);
  // Finding colour writes mode 2 into the page, which also decides the face for the drawings that
  // follow.
  EXPECT_EQ(context().job.pages.PageColorMode, 2u);
}

TEST_F(FaceCheck, DecidedOrClosedFacesAreNotExamined) {
  const BYTE pixels[] = {1, 2, 3};
  // The first face is open but already has mode 1; the second is undecided but its sheet is not
  // open. Skipping is a success, answer 0, and leaves the mode alone.
  const struct {
    DWORD jobState;
    DWORD colorMode;
  } cases[] = {{kJobStarted | kOutputBegun | kSheetOpen, 1}, {kJobStarted | kOutputBegun, 0}};
  for (const auto& c : cases) {
    context().job.JobState = c.jobState;
    context().job.pages.PageColorMode = c.colorMode;
    DWORD result = 0;
    EXPECT_EQ(CheckDrawingColors(&result, &summary(), &context(), pixels, 1, 1, nullptr, 0, kLayoutRgb, 24), 0);
    EXPECT_EQ(result, kNotExamined);
    EXPECT_EQ(context().job.pages.PageColorMode, c.colorMode);
  }
}

TEST_F(FaceCheck, TheToleranceSwitchChoosesTheTest) {
  // Under the exact test these values are a colour, so the result can only come from the switch.
  const BYTE pixels[] = {10, 12, 11};
  DWORD result = 0;
  context().drawingChecks.grayTolerance = 1;
  ASSERT_EQ(CheckDrawingColors(&result, &summary(), &context(), pixels, 1, 1, nullptr, 0, kLayoutRgb, 24), 0);
  EXPECT_EQ(result, kAllGrayTolerant);
  // A grey drawing leaves the face undecided, so a later colour drawing can still mark it.
  EXPECT_EQ(context().job.pages.PageColorMode, 0u);
}

TEST_F(FaceCheck, LayoutsTheGreyTestsDoNotTakeFailWhileUndecided) {
  // The page mode stays 0 throughout, so the calls are not skipped as decided and reach their
  // argument checks. Null for the result or the context is refused with the same -1.
  const BYTE pixels[4] = {};
  DWORD result = 0;
  EXPECT_EQ(CheckDrawingColors(&result, &summary(), &context(), pixels, 1, 1, nullptr, 0, kLayoutRgb, 16), -1);
  EXPECT_EQ(result, kNotExamined);
  EXPECT_EQ(CheckDrawingColors(&result, &summary(), &context(), pixels, 1, 1, nullptr, 0, kLayoutIndexed, 8), -1)
      << "an indexed image needs its palette";
  EXPECT_EQ(CheckDrawingColors(nullptr, &summary(), &context(), pixels, 1, 1, nullptr, 0, kLayoutRgb, 24), -1);
  EXPECT_EQ(CheckDrawingColors(&result, &summary(), nullptr, pixels, 1, 1, nullptr, 0, kLayoutRgb, 24), -1);
}

TEST_F(FaceCheck, ACollectingSummaryTakesTheDrawingsColours) {
  // Collecting is on, nothing is counted yet, the limit is 15 and the mode is 0.
  summary() = {1, 0, 15, 0, {}};
  const BYTE palette[] = {255, 255, 255, 0, 0, 255, 0, 128, 0};
  // One byte a row. White is met but not counted in mode 0, blue comes next, then green; the
  // repeats in the last row add nothing.
  const BYTE rows[] = {0x01, 0x22, 0x10};  // 4-bit: 0 1 / 2 2 / 1 0
  DWORD result = 0;
  ASSERT_EQ(CheckDrawingColors(&result, &summary(), &context(), rows, 2, 3, palette, 3, kLayoutIndexed, 4), 0);
  EXPECT_EQ(result, kFoundColor);
  ASSERT_EQ(summary().count, 2);
  EXPECT_EQ(summary().colors[0], 0x0000FFu);
  EXPECT_EQ(summary().colors[1], 0x008000u);
}

TEST(ColorSummary, StopsCollectingPastItsLimit) {
  FaceColorSummary summary{1, 0, 3, 1, {}};
  // In mode 1 white and black are not counted, so red, green and blue fill the limit of 3.
  // Reaching the limit does not end collecting; only one more new colour does.
  for (DWORD rgb : {0xFFFFFFu, 0u, 0xFF0000u, 0x00FF00u, 0x0000FFu}) ASSERT_EQ(AddPaletteColor(&summary, rgb), 0);
  EXPECT_EQ(summary.collecting, 1u);
  EXPECT_EQ(summary.count, 3);
  // Going past the limit is no error: the answer stays 0 and the flag alone tells.
  ASSERT_EQ(AddPaletteColor(&summary, 0xFFFF00), 0);
  EXPECT_EQ(summary.collecting, 0u) << "yellow is the fourth colour";
}

TEST(ColorSummary, ModesByTable) {
  // White, black and 0x808080 show the difference: mode 0 leaves out only white and counts 2, mode
  // 1 leaves out black too and counts 1. Mode 2 merges greys with black, so 0x101010 and 0 are one
  // colour and red the second. A repeat counts once, and mode 3 is refused.
  const struct {
    DWORD mode;
    std::vector<DWORD> colors;
    WORD count;
    int answer;
  } cases[] = {
      {0, {0xFFFFFF, 0, 0x808080}, 2, 0},
      {1, {0xFFFFFF, 0, 0x808080}, 1, 0},
      {2, {0x101010, 0x202020, 0x303030}, 1, 0},  // greys count as black
      {2, {0x101010, 0, 0xFF0000}, 2, 0},
      {0, {0x123456, 0x123456}, 1, 0},
      {3, {0x123456}, 0, -1},
  };
  for (const auto& c : cases) {
    FaceColorSummary summary{1, 0, 15, c.mode, {}};
    int answer = 0;
    for (DWORD rgb : c.colors) answer = AddPaletteColor(&summary, rgb);
    EXPECT_EQ(answer, c.answer) << "mode " << c.mode;
    EXPECT_EQ(summary.count, c.count) << "mode " << c.mode;
  }
  EXPECT_EQ(AddPaletteColor(nullptr, 0), -1);
}

TEST(ColorSummary, CollectsEveryPixelSize) {
  // Three bytes an entry, red first. Index 0 is black, which mode 1 does not count, so the one-bit
  // row gives red alone.
  const BYTE palette[] = {0, 0, 0, 255, 0, 0, 0, 255, 0};
  const BYTE oneBit[] = {0x40};       // 0 1 0
  const BYTE eightBit[] = {2, 1, 2};  // green red green
  const BYTE rgb[] = {1, 2, 3, 1, 2, 3};
  const struct {
    const BYTE* pixels;
    LONG width;
    int bits;
    std::vector<DWORD> colors;
  } cases[] = {
      {oneBit, 3, 1, {0xFF0000}},
      {eightBit, 3, 8, {0x00FF00, 0xFF0000}},
      {rgb, 2, 24, {0x010203}},
  };
  for (const auto& c : cases) {
    FaceColorSummary summary{1, 0, 15, 1, {}};
    ASSERT_EQ(CollectBitmapColors(&summary, c.pixels, c.width, 1, c.bits, palette), 0) << c.bits;
    // Colours are compared in the order they were first met, hence green before red for the 8-bit
    // row.
    EXPECT_EQ(std::vector<DWORD>(summary.colors, summary.colors + summary.count), c.colors) << c.bits;
  }
  FaceColorSummary summary{1, 0, 15, 1, {}};
  EXPECT_EQ(CollectBitmapColors(&summary, rgb, 1, 1, 16, palette), -1);
}

TEST(RasterRotation, AQuarterTurnClockwise) {
  // 3 x 2 pixels of 24 bits, rows of 12 bytes (padded): a b c / d e f.
  const BYTE source[] = {'a', 'a', 'a', 'b', 'b', 'b', 'c', 'c', 'c', 0, 0, 0,
                         'd', 'd', 'd', 'e', 'e', 'e', 'f', 'f', 'f', 0, 0, 0};
  // Starts empty; the first call allocates the block, and later calls keep it when it is large
  // enough.
  RotationBuffer buffer{};
  BYTE* out = nullptr;
  // The result is 2 wide and 3 high, its rows packed without the padding the source has.
  ASSERT_EQ(RotateImageQuarter(3, 2, 12, 24, source, &out, &buffer), 0);
  EXPECT_EQ(buffer.capacity, 18u) << "3 rows of 6 bytes";
  // The left column read from the bottom up is the top row: d a / e b / f c.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 18), "dddaaaeeebbbfffccc");
  // One column of two pixels turns into one row with the bottom pixel first.
  const BYTE small[] = {1, 2};
  ASSERT_EQ(RotateImageQuarter(1, 2, 1, 8, small, &out, &buffer), 0);
  EXPECT_EQ(buffer.capacity, 18u) << "a smaller image reuses the block";
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 1);
  // An unsupported pixel size answers 1, not -1, so callers can tell it from 0 only by testing for
  // nonzero.
  EXPECT_EQ(RotateImageQuarter(1, 2, 1, 4, small, &out, &buffer), 1) << "4-bit pixels are not turned";
  // The block comes from the process heap and is the caller's to free.
  HeapFree(GetProcessHeap(), 0, buffer.block);
}

}  // namespace
