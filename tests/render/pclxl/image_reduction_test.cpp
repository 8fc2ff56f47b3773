/*
 * Exercises the averaging code that shrinks a bitmap, from its lookup tables up to whole converted
 * images. The first tests pin down the stretch tables, which give each reduced pixel a run of
 * source pixels with weights in 256ths, and the sizes and factors for which a reduction is
 * accepted. Later tests feed rows through those tables and compare the bytes with averages worked
 * out by plain division. Since those comparisons read the very tables the reduction built, the
 * exact table entries are checked separately.
 */
#include "render/pclxl/image_reduction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "raster_fixture.h"

namespace {

using Qvpf::StretchEntry;

bool operator==(const StretchEntry& a, const StretchEntry& b) {
  return a.first == b.first && a.firstWeight == b.firstWeight && a.last == b.last && a.lastWeight == b.lastWeight;
}

// A weight of 256 is a whole source pixel. With 5 onto 3, the first reduced pixel takes pixel 0
// whole and two thirds of pixel 1, cut down to 170; the second takes the remaining 256 - 170 = 86
// of it. The shares of a split pixel thus add up to 256 and no source area is lost or counted
// twice.
TEST(ImageReduction, StretchTablesShareTheEdgePixelsByTheirArea) {
  const struct {
    WORD source, reduced;
    std::vector<StretchEntry> entries;
  } cases[] = {
      {4, 2, {{0, 256, 1, 256}, {2, 256, 3, 256}}},
      // 5 onto 3: each reduced pixel covers 5/3 of a source pixel.
      {5, 3, {{0, 256, 1, 170}, {1, 86, 3, 85}, {3, 171, 4, 256}}},
      {3, 3, {{0, 256, 0, 256}, {1, 256, 1, 256}, {2, 256, 2, 256}}},
      {7, 1, {{0, 256, 6, 256}}},
  };
  for (const auto& c : cases) {
    const Qvpf::LockedPixels table = Qvpf::AllocStretchTable(c.source, c.reduced);
    ASSERT_TRUE(table) << c.source << " onto " << c.reduced;
    const auto* entries = reinterpret_cast<const StretchEntry*>(table.get());
    for (size_t i = 0; i < c.entries.size(); ++i)
      EXPECT_TRUE(entries[i] == c.entries[i]) << c.source << " onto " << c.reduced << ", entry " << i;
  }
  // An enlargement and a reduction to nothing both yield an empty table.
  EXPECT_FALSE(Qvpf::AllocStretchTable(2, 3));
  EXPECT_FALSE(Qvpf::AllocStretchTable(2, 0));
}

// The destination is scaled by target over device resolution, then kept between a fourteenth of
// the source, rounded up, and the source itself. So 1000 becomes 1000 * 300 / 600 = 500, while a
// destination of 200 would give 100 but is raised to 215, because 3000 / 14 is just above 214.
TEST(ImageReduction, ScaledSizeFollowsTheTargetResolutionAndTheFactorLimit) {
  Qvpf::ImageReduction reduction{};
  reduction.kind = Qvpf::kReductionAreaAverage;
  reduction.xResolution = reduction.yResolution = 600;
  reduction.targetResolution = 300;
  const struct {
    const char* name;
    WORD source[2], destination[2];
    WORD reduced[2];
  } cases[] = {
      {"half the device resolution", {2000, 1000}, {1000, 500}, {500, 250}},
      {"factor above 14", {3000, 3000}, {200, 200}, {215, 215}},
      {"destination larger than the source", {100, 80}, {4000, 4000}, {100, 80}},
      {"at least one pixel", {10, 10}, {1, 1}, {1, 1}},
  };
  for (const auto& c : cases) {
    WORD width = 0, height = 0;
    ASSERT_TRUE(Qvpf::ComputeScaledSize(c.source[0], c.source[1], c.destination[0], c.destination[1], &width, &height,
                                        &reduction))
        << c.name;
    EXPECT_EQ(width, c.reduced[0]) << c.name;
    EXPECT_EQ(height, c.reduced[1]) << c.name;
  }
  WORD width = 0, height = 0;
  EXPECT_FALSE(Qvpf::ComputeScaledSize(0, 10, 10, 10, &width, &height, &reduction));
  // The sizes are valid here, so the refusal can come only from the kind.
  reduction.kind = 2;
  EXPECT_FALSE(Qvpf::ComputeScaledSize(10, 10, 10, 10, &width, &height, &reduction));
}

// The limit of 14 is inclusive: 14 onto 1 is built, 15 onto 1 is not. The height stays at 10
// throughout, so the width alone decides each case.
TEST(ImageReduction, TablesAreRefusedBeyondTheFactorOrForAnEnlargement) {
  Qvpf::ImageReduction reduction{};
  EXPECT_FALSE(Qvpf::BuildStretchTable(&reduction, 15, 10, 1, 10));
  EXPECT_FALSE(Qvpf::BuildStretchTable(&reduction, 10, 10, 11, 10));
  EXPECT_FALSE(Qvpf::BuildStretchTable(&reduction, 10, 10, 0, 10));
  EXPECT_TRUE(Qvpf::BuildStretchTable(&reduction, 14, 10, 1, 10));
  Qvpf::FreeImageReduction(&reduction);
}

// A 24-bit source of 5 x 5 pixels whose blue byte ramps across, green down
// and red stays: converted and reduced to 3 x 3.
struct ReducedImage {
  std::vector<uint8_t> pixels;  // blue-green-red, row by row
  bool ok = false;
};

// Runs the whole conversion with the given flips and copies out the result. The ramps reach at
// most 30 * 4 = 120, so no channel spills into its neighbour.
ReducedImage Reduce(BYTE flipFlags) {
  const qvtest::SourceBitmap source(
      BMF_24BPP, 5, 5, true, [](LONG x, LONG y) { return uint32_t(30 * x) | uint32_t(30 * y) << 8 | 0x7F0000u; });
  Qvpf::ImageReductionInfo info{1, new Qvpf::ImageReduction{}, 3, 3};
  EXPECT_TRUE(Qvpf::BuildStretchTable(info.reduction, 5, 5, 3, 3));
  HGLOBAL handle = nullptr;
  BYTE* pixels = Qvpf::ConvertPixels(source.surface(), SIZEL{5, 5}, POINTL{0, 0}, nullptr, Qvpf::kKeepColors, &handle,
                                     &info, flipFlags);
  ReducedImage image;
  image.ok = pixels != nullptr;
  // 27 bytes are 3 rows of 3 pixels of 3 bytes, with no padding between rows. They are copied
  // before the handle and pixels pass to their owner, which lets go of them when this function
  // returns.
  if (pixels) image.pixels.assign(pixels, pixels + 27);
  Qvpf::LockedPixels owned(handle, pixels);
  Qvpf::ReleaseImageReduction(&info);
  return image;
}

// The expected values follow from the 5 onto 3 table: (256 * 0 + 170 * 30) / 426 is 11.97, (86 *
// 30 + 256 * 60 + 85 * 90) / 427 is 59.93 and (171 * 90 + 256 * 120) / 427 is 107.99, which round
// to 12, 60 and 108.
TEST(ImageReduction, ConvertedRowsComeOutAsAreaAverages) {
  // 0, 30, 60, 90, 120 over 5/3 of a pixel each.
  constexpr uint8_t kAverages[] = {12, 60, 108};
  const struct {
    const char* name;
    BYTE flipFlags;
  } cases[] = {{"upright", 0},
               {"mirrored", Qvpf::kFlipHorizontal},
               {"upside down", Qvpf::kFlipVertical},
               {"turned half", Qvpf::kFlipHorizontal | Qvpf::kFlipVertical}};
  for (const auto& c : cases) {
    const ReducedImage image = Reduce(c.flipFlags);
    ASSERT_TRUE(image.ok) << c.name;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) {
        const uint8_t* pixel = &image.pixels[size_t(y * 3 + x) * 3];
        // A flip reverses the order of the averages, not their values: mirrored, column 0 must
        // hold 108.
        const int across = c.flipFlags & Qvpf::kFlipHorizontal ? 2 - x : x;
        const int down = c.flipFlags & Qvpf::kFlipVertical ? 2 - y : y;
        EXPECT_EQ(pixel[0], kAverages[across]) << c.name << " at " << x << "," << y;
        EXPECT_EQ(pixel[1], kAverages[down]) << c.name << " at " << x << "," << y;
        EXPECT_EQ(pixel[2], 0x7F) << c.name << " at " << x << "," << y;
      }
  }
}

// The area average of a run of the table's entry over `samples` bytes
// `step` apart, by plain division.
uint8_t ReferenceAverage(const StretchEntry& e, const uint8_t* samples, size_t step) {
  // The divisor is the sum of the weights actually used, as cut-down shares need not total the
  // exact ratio.
  uint64_t sum = uint64_t(e.firstWeight) * samples[e.first * step], weight = e.firstWeight;
  for (size_t k = size_t(e.first) + 1; k < e.last; ++k) sum += 256u * samples[k * step], weight += 256;
  // A run of a single pixel has first equal to last and must be counted once only.
  if (e.last != e.first) sum += uint64_t(e.lastWeight) * samples[e.last * step], weight += e.lastWeight;
  // Adding half the weight rounds to nearest instead of down.
  return uint8_t((sum + weight / 2) / weight);
}

// Noise reduced by factors from just above 1 to the limit of 14, across and
// down: every byte is the average of its runs, rounded across, then down.
TEST(ImageReduction, EveryReducedByteIsTheRoundedAverageOfItsRuns) {
  // 29 onto 28 is the factor just above 1 and 56 onto 4 the limit; 64 x 9 and 40 x 12 each leave
  // one direction unreduced.
  const struct {
    WORD width, height, reducedWidth, reducedHeight;
  } cases[] = {{40, 30, 20, 15}, {101, 37, 43, 5}, {56, 56, 4, 4}, {29, 17, 28, 16},
               {64, 9, 64, 3},   {40, 12, 20, 12}, {90, 10, 30, 5}};
  uint32_t seed = 12345;
  for (const auto& c : cases) {
    std::vector<uint8_t> source(size_t(c.width) * 3 * c.height);
    // The generator wraps in unsigned arithmetic from a fixed seed, so every run sees the same
    // noise.
    for (uint8_t& byte : source) byte = uint8_t((seed = seed * 1103515245u + 12345u) >> 23);
    Qvpf::ImageReduction reduction{};
    reduction.kind = Qvpf::kReductionAreaAverage;
    ASSERT_TRUE(Qvpf::BuildStretchTable(&reduction, c.width, c.height, c.reducedWidth, c.reducedHeight));
    const auto* columns = reinterpret_cast<const StretchEntry*>(reduction.columnTable.get());
    const auto* rows = reinterpret_cast<const StretchEntry*>(reduction.rowTable.get());
    // The reference: each source row reduced across, then each column down.
    std::vector<uint8_t> across(size_t(c.reducedWidth) * 3 * c.height);
    // Each value is rounded to a byte here, before the pass down, because rounding once at the end
    // could differ by one. A width that is not reduced is copied through.
    for (WORD y = 0; y < c.height; ++y)
      for (WORD x = 0; x < c.reducedWidth; ++x)
        for (int b = 0; b < 3; ++b)
          across[(size_t(y) * c.reducedWidth + x) * 3 + b] =
              c.width > c.reducedWidth ? ReferenceAverage(columns[x], &source[size_t(y) * c.width * 3 + b], 3)
                                       : source[(size_t(y) * c.width + x) * 3 + b];
    WORD produced = 0;
    for (WORD y = 0; y < c.height; ++y) {
      // A negative answer is a failure, 0 means the reduced row still needs source rows, and a
      // positive one that outputRow holds a finished row.
      const int answer = Qvpf::ReduceImageRow(&reduction, &source[size_t(y) * c.width * 3], c.width * 3u, 24);
      ASSERT_GE(answer, 0) << c.width << "x" << c.height << " row " << y;
      if (answer == 0) continue;
      const BYTE* output = reduction.outputRow.get();
      for (WORD x = 0; x < c.reducedWidth; ++x)
        for (int b = 0; b < 3; ++b) {
          const size_t column = size_t(x) * 3 + b;
          // Going down a column, neighbouring samples lie one reduced row apart.
          const uint8_t expected = c.height > c.reducedHeight
                                       ? ReferenceAverage(rows[produced], &across[column], size_t(c.reducedWidth) * 3)
                                       : across[size_t(produced) * c.reducedWidth * 3 + column];
          ASSERT_EQ(output[column], expected) << c.width << "x" << c.height << " at " << x << "," << produced;
        }
      ++produced;
    }
    EXPECT_EQ(produced, c.reducedHeight) << c.width << "x" << c.height;
    Qvpf::FreeImageReduction(&reduction);
  }
}

TEST(ImageReduction, AReducedRowHoldsAtMostSixteenSourceRows) {
  // A table no reduction is allowed to build: 17 rows onto one.
  Qvpf::ImageReduction reduction{};
  // The fields are filled in by hand because BuildStretchTable refuses a factor of 17, whereas
  // AllocStretchTable sets no such limit. The width stays at 2, so only the gathering of rows is
  // tested.
  reduction.kind = Qvpf::kReductionAreaAverage;
  reduction.sourceWidth = reduction.reducedWidth = 2;
  reduction.sourceHeight = 17;
  reduction.reducedHeight = 1;
  reduction.columnTable = Qvpf::AllocStretchTable(2, 2);
  reduction.rowTable = Qvpf::AllocStretchTable(17, 1);
  const BYTE row[6] = {1, 2, 3, 4, 5, 6};
  for (int i = 0; i < Qvpf::kReductionRows; ++i) EXPECT_EQ(Qvpf::ReduceImageRow(&reduction, row, 6, 24), 0) << i;
  // This row would complete the reduced row, but there is no room left to hold it, so the call
  // fails.
  EXPECT_EQ(Qvpf::ReduceImageRow(&reduction, row, 6, 24), -1);
  Qvpf::FreeImageReduction(&reduction);
}

// Signs must not matter and the zero vector has length 0. The tolerance leaves room for float
// rounding.
TEST(ImageReduction, VectorLengthIsTheEuclideanLength) {
  const struct {
    float a, b, length;
  } cases[] = {{3, 4, 5}, {0, 7, 7}, {-5, 12, 13}, {1, 1, std::sqrt(2.0f)}, {0, 0, 0}, {-2.5f, 0, 2.5f}};
  for (const auto& c : cases) EXPECT_NEAR(Qvpf::VectorLength(c.a, c.b), c.length, 1e-5f) << c.a << "," << c.b;
}

}  // namespace
