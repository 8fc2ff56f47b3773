// The image settings' recolouring of the sample's colour table and the
// check that a sample's parts lie inside its resource before they are read.
#include "ui/controls/image_settings_preview.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

using Qvpf::ApplyImageAdjustment;
using Qvpf::ImageAdjustment;

// A colour table entry as the table stores it (blue, green, red, 0).
std::vector<BYTE> Entries(std::initializer_list<std::array<BYTE, 3>> rgbs) {
  // Each {red, green, blue} triple goes in reversed with a zero fourth byte, so {200, 100, 0}
  // becomes the bytes 0, 100, 200, 0.
  std::vector<BYTE> table;
  for (const auto& rgb : rgbs) table.insert(table.end(), {rgb[2], rgb[1], rgb[0], 0});
  return table;
}

TEST(ImageSettingsPreview, RecoloursOnlyTheRangeOfTheRecord) {
  // Lightness is halved before it is added, and the result is held at 0: at -100, 40 - 50 gives 0
  // instead of wrapping round. At saturation -100 a pure red of 255 keeps 0.65 of its red, 165.75
  // rounded to 166, and puts 0.15 of it, 38.25 rounded to 38, into green and blue. Greying 200,
  // 100, 0 gives 100, which equals the mean of the three.
  const struct {
    const char* what;
    SHORT lightness, saturation, contrast;
    bool monochrome;
    std::array<BYTE, 3> in, out;
  } cases[] = {
      {"nothing to do", 0, 0, 0, false, {200, 100, 0}, {200, 100, 0}},
      {"lightness 100 adds 50", 100, 0, 0, false, {40, 90, 200}, {90, 140, 250}},
      {"lightness -100 takes 50", -100, 0, 0, false, {40, 90, 200}, {0, 40, 150}},
      {"grey output only greys", 0, 0, 0, true, {200, 100, 0}, {100, 100, 100}},
      {"a grey entry stays", 0, 0, 0, true, {77, 77, 77}, {77, 77, 77}},
      {"saturation -100 halves the colour's spread", 0, -100, 0, false, {255, 0, 0}, {166, 38, 38}},
  };
  for (const auto& c : cases) {
    // Entries 0 and 2 lie outside the record's range 1..1.
    std::vector<BYTE> table = Entries({c.in, c.in, c.in});
    // The record's first two numbers are the first and last index to change, both included; the
    // final 3 is the table's entry count.
    ApplyImageAdjustment(ImageAdjustment{1, 1, c.lightness, c.saturation, c.contrast}, c.monochrome, table.data(), 3);
    EXPECT_EQ(table, Entries({c.in, c.out, c.in})) << c.what;
  }
}

// Coefficients are fixed-point numbers in which 65536 stands for 1. The fraction is cut, not
// rounded: 0.65 * 65536 = 42598.4 is expected as 42598, and 1.7 * 65536 = 111411.2 as 111411.
TEST(ImageSettingsPreview, SaturationScalesTheMatrixByHalfOrDouble) {
  // The red row's red coefficient, 0.3 g + 0.7 s with g = 1.
  EXPECT_EQ(Qvpf::MakeImageColorMatrix(0, -100, 0).coefficients[0], static_cast<int32_t>((0.3 + 0.7 * 0.5) * 65536));
  EXPECT_EQ(Qvpf::MakeImageColorMatrix(0, 100, 0).coefficients[0], static_cast<int32_t>((0.3 + 0.7 * 2) * 65536));
  // Out-of-range settings count as their limits.
  EXPECT_EQ(Qvpf::MakeImageColorMatrix(500, 0, 0).offsets, Qvpf::MakeImageColorMatrix(100, 0, 0).offsets);
}

// Lightness 100 with grey output would alter either entry, so an equal table shows that neither
// was touched.
TEST(ImageSettingsPreview, AnEmptyOrOutsideRangeChangesNothing) {
  std::vector<BYTE> table = Entries({{10, 20, 30}, {40, 50, 60}});
  const std::vector<BYTE> before = table;
  // A first index of 1 above a last index of 0 makes the range empty.
  ApplyImageAdjustment(ImageAdjustment{1, 0, 100, 0, 0}, true, table.data(), 2);
  // The range 5..9 starts beyond the table's last index, 1, so nothing may be read or written
  // there.
  ApplyImageAdjustment(ImageAdjustment{5, 9, 100, 0, 0}, true, table.data(), 2);
  EXPECT_EQ(table, before);
}

// A resource of a 4 x 2 sample: header, 256 colours, two rows of 4 bytes.
std::vector<BYTE> SampleResource(LONG width = 4, LONG height = 2) {
  // The zeroed fields count too: biCompression 0 means uncompressed, and biClrUsed 0 at 8 bits
  // means the full 256 colours.
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 8;
  // 40 + 1024 + 8 = 1072 bytes. The 8 bytes of rows do not follow the arguments, so they suit only
  // sizes such as 4 x 2 or 4 x -2.
  std::vector<BYTE> bytes(sizeof(header) + 256 * 4 + 8, 0);
  std::memcpy(bytes.data(), &header, sizeof(header));
  return bytes;
}

// The reference points into the vector's own storage, so a later resize can leave it dangling, and
// the vector must hold a whole header.
BITMAPINFOHEADER& HeaderOf(std::vector<BYTE>& bytes) { return *reinterpret_cast<BITMAPINFOHEADER*>(bytes.data()); }

TEST(ImageSettingsPreview, ASampleIsReadOnlyWhenAllItsPartsFitTheResource) {
  Qvpf::PaletteSampleLayout layout;
  std::vector<BYTE> good = SampleResource();
  ASSERT_TRUE(Qvpf::ReadPaletteSampleLayout(good.data(), static_cast<DWORD>(good.size()), layout));
  EXPECT_EQ(layout.tableOffset, 40u);
  EXPECT_EQ(layout.rowsOffset, 40u + 1024u);
  EXPECT_EQ(layout.height, 2);

  const struct {
    const char* what;
    void (*spoil)(std::vector<BYTE>&);
  } refused[] = {
      {"rows cut short", [](std::vector<BYTE>& b) { b.resize(b.size() - 1); }},
      {"only the header", [](std::vector<BYTE>& b) { b.resize(40); }},
      {"shorter than a header", [](std::vector<BYTE>& b) { b.resize(39); }},
      {"a core header", [](std::vector<BYTE>& b) { HeaderOf(b).biSize = 12; }},
      {"a header past the end", [](std::vector<BYTE>& b) { HeaderOf(b).biSize = 0x7FFFFFFF; }},
      {"257 colours", [](std::vector<BYTE>& b) { HeaderOf(b).biClrUsed = 257; }},
      {"16 colours", [](std::vector<BYTE>& b) { HeaderOf(b).biClrUsed = 16; }},
      {"24 bits", [](std::vector<BYTE>& b) { HeaderOf(b).biBitCount = 24; }},
      {"run-length coded", [](std::vector<BYTE>& b) { HeaderOf(b).biCompression = 1; }},
      {"rows past 4 GiB",
       [](std::vector<BYTE>& b) {
         // A row of 0x7FFFFFFF one-byte pixels pads to 2^31 bytes, and 0x7FFFFFFF such rows come
         // to almost 2^62 bytes, a size that 32 bits cannot hold.
         HeaderOf(b).biWidth = 0x7FFFFFFF;
         HeaderOf(b).biHeight = 0x7FFFFFFF;
       }},
      {"no width", [](std::vector<BYTE>& b) { HeaderOf(b).biWidth = 0; }},
      {"a top-down height with no positive counterpart",
       [](std::vector<BYTE>& b) { HeaderOf(b).biHeight = std::numeric_limits<LONG>::min(); }},
  };
  for (const auto& c : refused) {
    // Every case spoils a fresh good resource, so a refusal comes from that case's change alone.
    std::vector<BYTE> bytes = SampleResource();
    c.spoil(bytes);
    EXPECT_FALSE(Qvpf::ReadPaletteSampleLayout(bytes.data(), static_cast<DWORD>(bytes.size()), layout)) << c.what;
  }
  // Top-down rows count as rows.
  std::vector<BYTE> topDown = SampleResource(4, -2);
  ASSERT_TRUE(Qvpf::ReadPaletteSampleLayout(topDown.data(), static_cast<DWORD>(topDown.size()), layout));
  EXPECT_EQ(layout.height, 2);
}

}  // namespace
