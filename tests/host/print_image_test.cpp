// Picture documents: bitmaps of every depth and header kind and PNG files
// read and printed to fit the page, and crafted or cut files refused with
// their reason. Each file's bytes sit in a buffer of exactly their size, so
// a read past the end shows under the address sanitizer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/print/bmp_reader.h"
#include "host/print/image_document.h"
#include "host/print/png_reader.h"
#include "host/print/print_document.h"
#include "platform/gdi/gdi_test_util.h"
#include "support/machine_root.h"

namespace {

using ::testing::HasSubstr;

// Draws small pictures on a memory page and reads pixels back at places where the colour is known.
// Bitmaps are built in memory: a BmpKind describes depth, header, masks and palette, and MakeBmp
// lays the same 2 x 2 picture out accordingly, while PNG files come from the fixtures. Pictures
// take two routes to the page, read whole by ReadBmp or ReadPng, or row by row from a file through
// FromFileRows, and both must give the same pixels. The refusal tests damage a good file at fixed
// header offsets and look for the reason in the error text. The last tests cover the fitting
// rectangle and the choice of reader by OpenPrintDocument.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255),
                   kBlack = RGB(0, 0, 0);
// The 2 x 2 picture every bitmap holds, row by row from the top.
constexpr COLORREF kQuad[2][2] = {{kRed, kGreen}, {kBlue, kWhite}};

// Compares channel by channel, so a tolerance of 0 demands equal colours. The channel values are
// promoted to int before the subtraction, so a difference may be negative until abs takes it.
bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

std::string FixturePath(const std::string& name) {
  return (std::filesystem::path(QV_TEST_FIXTURES) / "print" / name).string();
}

// A file that cannot be opened gives an empty vector and no error, so a test that goes on to cut
// or index the bytes should check for that first.
std::vector<BYTE> ReadFixture(const std::string& name) {
  std::ifstream in(FixturePath(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the value in the machine's byte order, which is the bitmap's on a little-endian machine.
// memcpy is used because header fields such as the one at offset 10 are not aligned in the buffer.
// There is no range check: the field must lie inside the vector.
template <typename T>
void Put(std::vector<BYTE>& bytes, size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

// A bitmap file of the 2 x 2 picture; `encode` gives a pixel's value at the depth.
struct BmpKind {
  const char* name;
  WORD bpp;
  DWORD compression = BI_RGB;
  // 40 is the plain info header, 108 the V4 and 124 the V5 header.
  DWORD header_size = 40;
  // In the order red, green, blue, and used with BI_BITFIELDS.
  std::vector<DWORD> masks{};
  // Empty for kinds that store colours directly; ExpectQuad uses this to decide where the expected
  // colour comes from.
  std::vector<COLORREF> palette{};
  // Gives a palette index for the kinds with a palette and the packed colour for the others.
  std::function<DWORD(COLORREF)> encode;
  bool top_down = false;
};

// The file is laid out as file header, info header, optional masks, palette and pixel rows. The
// vector starts as zeros, which leaves the row padding and the unset header fields at 0 and lets
// pixels smaller than a byte be merged in with an or.
std::vector<BYTE> MakeBmp(const BmpKind& kind) {
  // Rows are padded to a multiple of 4 bytes. Two pixels of 24 bits are 48 bits, (48 + 31) / 32 is
  // 2, so the row takes 8 bytes; at 1 bit a pixel it still takes 4.
  const size_t row_bytes = (2 * kind.bpp + 31) / 32 * 4;
  // Behind a 40-byte header the three masks are 12 extra bytes. The V4 and V5 headers contain
  // them, so no room is added there.
  const bool masks_after = kind.compression == BI_BITFIELDS && kind.header_size == 40;
  // For example 14 + 40 + 4 * 256 = 1078 with a full 8-bit palette, and 14 + 40 + 12 = 66 for the
  // 5-6-5 kind.
  const size_t pixels_at = 14 + kind.header_size + (masks_after ? 12 : 0) + 4 * kind.palette.size();
  std::vector<BYTE> file(pixels_at + 2 * row_bytes, 0);
  file[0] = 'B';
  file[1] = 'M';
  Put<DWORD>(file, 2, static_cast<DWORD>(file.size()));
  Put<DWORD>(file, 10, static_cast<DWORD>(pixels_at));
  Put<DWORD>(file, 14, kind.header_size);
  Put<LONG>(file, 18, 2);
  // A negative height marks a file whose first row is the top one.
  Put<LONG>(file, 22, kind.top_down ? -2 : 2);
  Put<WORD>(file, 26, 1);
  Put<WORD>(file, 28, kind.bpp);
  Put<DWORD>(file, 30, kind.compression);
  // A colour count of 0 means the full palette of the depth. The 4-bit kind has 4 of 16 possible
  // colours and so writes 4, which covers the other form.
  const bool whole_palette = kind.bpp <= 8 && kind.palette.size() == (size_t{1} << kind.bpp);
  Put<DWORD>(file, 46, static_cast<DWORD>(whole_palette ? 0 : kind.palette.size()));
  // Offset 54 is right for both layouts: it is the end of a 40-byte header and also the place of
  // the masks inside the larger ones.
  for (size_t i = 0; i < kind.masks.size(); ++i) Put<DWORD>(file, 54 + 4 * i, kind.masks[i]);
  for (size_t i = 0; i < kind.palette.size(); ++i) {
    const size_t at = 14 + kind.header_size + (masks_after ? 12 : 0) + 4 * i;
    // Palette entries are stored blue, green, red, with a fourth byte that stays 0.
    file[at] = GetBValue(kind.palette[i]);
    file[at + 1] = GetGValue(kind.palette[i]);
    file[at + 2] = GetRValue(kind.palette[i]);
  }
  for (int y = 0; y < 2; ++y) {
    // In a bottom-up file the picture's row 0 is the second row stored, and row 1 the first.
    const size_t row_at = pixels_at + (kind.top_down ? y : 1 - y) * row_bytes;
    for (int x = 0; x < 2; ++x) {
      const DWORD value = kind.encode(kQuad[y][x]);
      if (kind.bpp < 8) {
        // The left pixel takes the high bits. At 4 bits a pixel x = 0 is shifted by 4 and x = 1 by
        // 0 within one byte; at 1 bit the shifts are 7 and 6.
        file[row_at + x * kind.bpp / 8] |= static_cast<BYTE>(value << (8 - kind.bpp - (x * kind.bpp) % 8));
      } else {
        // The lowest byte goes first, so kRed, which Bgr turns into 0xFF0000, is stored as 00 00
        // FF.
        for (int b = 0; b < kind.bpp / 8; ++b)
          file[row_at + x * kind.bpp / 8 + b] = static_cast<BYTE>(value >> (8 * b));
      }
    }
  }
  return file;
}

// The returned function holds its own copy of the palette and can outlive the argument. A colour
// that is not in the palette maps to index 0.
std::function<DWORD(COLORREF)> IndexIn(std::vector<COLORREF> palette) {
  return [palette](COLORREF c) {
    for (size_t i = 0; i < palette.size(); ++i)
      if (palette[i] == c) return static_cast<DWORD>(i);
    return DWORD{0};
  };
}

// Fills the palette up with a grey that the picture does not contain, so an index read wrongly
// into the filled part shows as a wrong colour.
std::vector<COLORREF> Palette(size_t size, std::vector<COLORREF> first) {
  first.resize(size, RGB(90, 90, 90));
  return first;
}

// A COLORREF keeps red in its low byte, while 24 and 32-bit pixels keep blue there, so red and
// blue change places.
DWORD Bgr(COLORREF c) { return GetBValue(c) | GetGValue(c) << 8 | GetRValue(c) << 16; }

// The order matters: other tests pick entries by position, 2 for the 8-bit kind with 256 colours,
// 5 for the 5-6-5 masks and 6 for 24 bits. New kinds belong at the end.
std::vector<BmpKind> BmpKinds() {
  const std::vector<COLORREF> mono = {kBlack, kWhite}, four = {kWhite, kBlue, kGreen, kRed};
  const std::vector<COLORREF> all = Palette(256, {kGreen, kBlack, kWhite, kRed, kBlue});
  return {
      {.name = "1 bpp",
       .bpp = 1,
       .palette = mono,
       .encode = [](COLORREF c) { return DWORD{c == kRed || c == kWhite}; }},
      {.name = "4 bpp, 4 colours", .bpp = 4, .palette = four, .encode = IndexIn(four)},
      {.name = "8 bpp, 256 colours", .bpp = 8, .palette = all, .encode = IndexIn(all)},
      {.name = "8 bpp, V4 header", .bpp = 8, .header_size = 108, .palette = all, .encode = IndexIn(all)},
      {.name = "16 bpp, 5-5-5",
       .bpp = 16,
       .encode =
           [](COLORREF c) { return DWORD(GetRValue(c) >> 3 << 10 | GetGValue(c) >> 3 << 5 | GetBValue(c) >> 3); }},
      {.name = "16 bpp, 5-6-5 masks",
       .bpp = 16,
       .compression = BI_BITFIELDS,
       .masks = {0xF800, 0x07E0, 0x001F},
       .encode =
           [](COLORREF c) { return DWORD(GetRValue(c) >> 3 << 11 | GetGValue(c) >> 2 << 5 | GetBValue(c) >> 3); }},
      {.name = "24 bpp", .bpp = 24, .encode = Bgr},
      {.name = "24 bpp, top-down", .bpp = 24, .encode = Bgr, .top_down = true},
      {.name = "32 bpp", .bpp = 32, .encode = Bgr},
      {.name = "32 bpp, V5 header with masks in red-green-blue byte order",
       .bpp = 32,
       .compression = BI_BITFIELDS,
       .header_size = 124,
       .masks = {0x000000FF, 0x0000FF00, 0x00FF0000},
       .encode = [](COLORREF c) { return DWORD(c); }},
  };
}

// A page of 200 x 100 pixels, on which a square picture takes the middle 100 x 100.
class PicturePage : public ::testing::Test {
 protected:
  // Starts from a black page, so that places the picture does not reach have a known colour.
  void SetUp() override { ASSERT_TRUE(PatBlt(page_.dc(), 0, 0, 200, 100, BLACKNESS)); }
  COLORREF At(LONG x, LONG y) const { return GetPixel(page_.dc(), x, y); }
  // The four pixels of the picture, each drawn 50 x 50, in the colours the bitmap gives them.
  void ExpectQuad(const BmpKind& kind) const {
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) {
        // A palette may not hold the picture's own colour: with the two-colour palette red is
        // stored as 1 and expected as white, green as 0 and expected as black.
        const COLORREF colour = kind.palette.empty() ? kQuad[y][x] : kind.palette[kind.encode(kQuad[y][x])];
        // The picture covers x from 50 to 149, so 75 and 125 are the middles of its two columns,
        // as 25 and 75 are of its rows.
        const COLORREF pixel = At(75 + 50 * x, 25 + 50 * y);
        // With 5 or 6 bits a channel a colour may not come back exactly, so 16-bit kinds get a
        // tolerance of 8; the others must match exactly.
        EXPECT_TRUE(Near(pixel, colour, kind.bpp == 16 ? 8 : 0))
            << kind.name << " pixel " << x << ", " << y << ": " << std::hex << pixel;
      }
  }
  qvtest::DibDc page_{200, -100, 24};
};

TEST_F(PicturePage, BitmapsOfEveryDepthPrintTheirPixels) {
  for (const BmpKind& kind : BmpKinds()) {
    // Blackened again for each kind; otherwise a kind that draws nothing could pass on the pixels
    // of the one before.
    ASSERT_TRUE(PatBlt(page_.dc(), 0, 0, 200, 100, BLACKNESS));
    const std::vector<BYTE> file = MakeBmp(kind);
    std::string error;
    std::optional<qvhost::DibImage> image = qvhost::ReadBmp(file, error);
    ASSERT_TRUE(image) << kind.name << ": " << error;
    EXPECT_EQ(image->Width(), 2) << kind.name;
    EXPECT_EQ(image->Height(), 2) << kind.name;
    // The image is moved into the document, so its width and height have to be checked before this
    // line.
    const qvhost::ImageDocument document(u"picture.bmp", std::move(*image));
    ASSERT_TRUE(document.DrawPage(page_.dc(), 0)) << kind.name;
    ExpectQuad(kind);
    // Columns 49 and 150 are the first ones outside the picture on either side.
    EXPECT_EQ(At(49, 50), kBlack) << kind.name << ": the page left of the picture is not drawn";
    EXPECT_EQ(At(150, 50), kBlack) << kind.name << ": the page right of the picture is not drawn";
  }
}

std::string WriteFile(const std::string& folder, const std::string& name, const std::vector<BYTE>& bytes) {
  const std::string path = folder + "/" + name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

// A bitmap 1 pixel wide and 600 high, the rows of each 128-row band (the
// bands the document is drawn in) in the colour after its upper neighbour's
// (red, green, blue, red... from the top), so that a band read from the
// wrong place of the file, or drawn in the wrong order, shows.
std::vector<BYTE> MakeTallBmp(bool top_down) {
  constexpr COLORREF kBandColours[] = {kRed, kGreen, kBlue};
  constexpr LONG kRows = 600;
  // A row is one pixel of 3 bytes and 1 byte of padding, which makes the file 54 + 4 * 600 = 2454
  // bytes.
  std::vector<BYTE> file(54 + 4 * kRows, 0);
  file[0] = 'B';
  file[1] = 'M';
  Put<DWORD>(file, 10, 54);
  Put<DWORD>(file, 14, 40);
  Put<LONG>(file, 18, 1);
  Put<LONG>(file, 22, top_down ? -kRows : kRows);
  Put<WORD>(file, 26, 1);
  Put<WORD>(file, 28, 24);
  for (LONG y = 0; y < kRows; ++y) {
    const size_t at = 54 + 4 * size_t(top_down ? y : kRows - 1 - y);
    // Writes 4 bytes at once: the three colour bytes and a 0 that serves as the padding. Rows 0 to
    // 127 are red, 128 to 255 green, 256 to 383 blue, 384 to 511 red and 512 to 599 green.
    Put<DWORD>(file, at, Bgr(kBandColours[y / 128 % 3]));
  }
  return file;
}

TEST_F(PicturePage, BitmapFilesReadBandByBandPrintTheSamePixels) {
  const qvtest::TempMachineRoot folder;
  for (const BmpKind& kind : BmpKinds()) {
    ASSERT_TRUE(PatBlt(page_.dc(), 0, 0, 200, 100, BLACKNESS));
    std::string error;
    // Every kind reuses the same file name. The document of the previous round is gone by the time
    // the file is overwritten.
    const auto document =
        qvhost::ImageDocument::FromFileRows(u"picture.bmp", WriteFile(folder.path(), "quad.bmp", MakeBmp(kind)), error);
    ASSERT_TRUE(document) << kind.name << ": " << error;
    ASSERT_TRUE(document->DrawPage(page_.dc(), 0)) << kind.name;
    ExpectQuad(kind);
  }
  for (const bool top_down : {false, true}) {
    // On a page of 100 x 600 the 1 x 600 picture keeps its size, so a page row equals a picture
    // row. It is centred at (100 - 1) / 2 = 49, the column read below.
    const qvtest::DibDc tall(100, -600, 24);
    std::string error;
    const auto document = qvhost::ImageDocument::FromFileRows(
        u"tall.bmp", WriteFile(folder.path(), "tall.bmp", MakeTallBmp(top_down)), error);
    ASSERT_TRUE(document) << error;
    ASSERT_TRUE(document->DrawPage(tall.dc(), 0));
    // Rows 127 and 128 lie on either side of the first band's edge, and the others fall inside
    // each of the five bands.
    for (const auto& [y, colour] :
         {std::pair{10, kRed}, {127, kRed}, {128, kGreen}, {260, kBlue}, {390, kRed}, {520, kGreen}, {590, kGreen}})
      EXPECT_EQ(GetPixel(tall.dc(), 49, y), colour) << (top_down ? "top-down" : "bottom-up") << " row " << y;
  }
}

// A file cut short after it was opened fails the page rather than printing
// what lies past its end.
TEST_F(PicturePage, BitmapFileCutShortWhileReadFailsThePage) {
  const qvtest::TempMachineRoot folder;
  const std::vector<BYTE> file = MakeTallBmp(false);
  const std::string path = WriteFile(folder.path(), "tall.bmp", file);
  std::string error;
  const auto document = qvhost::ImageDocument::FromFileRows(u"tall.bmp", path, error);
  ASSERT_TRUE(document) << error;
  // The file is bottom-up, so its second half holds the upper rows of the picture. Opening
  // succeeded while the file was whole; the loss can only show when the page is drawn.
  std::filesystem::resize_file(path, file.size() / 2);
  EXPECT_FALSE(document->DrawPage(page_.dc(), 0));
}

TEST_F(PicturePage, PngFilesPrintOverWhitePaper) {
  struct Pixel {
    LONG x, y;
    COLORREF colour;
  };
  const struct {
    const char* file;
    std::vector<Pixel> pixels;
  } cases[] = {
      // 4 x 2 RGBA on 200 x 100: 50 pixels a picture pixel.
      {"rgba.png",
       {{25, 25, kRed},
        {75, 25, kGreen},
        // Half-transparent blue, laid over the paper in linear light.
        {125, 25, RGB(186, 186, 255)},
        {175, 25, kWhite},
        {25, 75, kBlack},
        {75, 75, kWhite},
        {125, 75, RGB(255, 255, 0)},
        {175, 75, RGB(0, 255, 255)}}},
      {"palette.png", {{75, 25, kRed}, {125, 25, kBlue}, {75, 75, kBlue}, {125, 75, kRed}}},
      // 2 x 1 on 200 x 100: 100 x 50 in the middle.
      {"grey16.png", {{50, 50, kBlack}, {150, 50, kWhite}, {40, 10, kBlack}}},
  };
  // Read whole, and row by row while drawn: the same pixels.
  const auto whole = [](const std::vector<BYTE>& file, std::string& error) {
    // The error text comes from ReadPng, and a refused file becomes a null document, so this
    // reader behaves like FromFileRows to the loop below.
    std::optional<qvhost::DibImage> image = qvhost::ReadPng(file, error);
    return image ? std::make_unique<qvhost::ImageDocument>(u"picture.png", std::move(*image)) : nullptr;
  };
  const auto rows = [](const std::string& name, std::string& error) {
    return qvhost::ImageDocument::FromFileRows(u"picture.png", FixturePath(name), error);
  };
  const auto read_whole = [&whole](const std::string& name, std::string& error) {
    return whole(ReadFixture(name), error);
  };
  using Reader = std::function<std::unique_ptr<qvhost::ImageDocument>(const std::string&, std::string&)>;
  // Both readers run through the same table, so the expected pixels are written down once and the
  // two routes cannot drift apart.
  for (const Reader& read : {Reader(read_whole), Reader(rows)})
    for (const auto& c : cases) {
      // The page is black, yet the half-transparent blue is expected as 186, 186, 255: it has to
      // be laid over white paper and not over what the page held.
      ASSERT_TRUE(PatBlt(page_.dc(), 0, 0, 200, 100, BLACKNESS));
      std::string error;
      const std::unique_ptr<qvhost::ImageDocument> document = read(c.file, error);
      ASSERT_TRUE(document) << c.file << ": " << error;
      ASSERT_TRUE(document->DrawPage(page_.dc(), 0)) << c.file;
      for (const Pixel& p : c.pixels)
        EXPECT_TRUE(Near(At(p.x, p.y), p.colour, 2))
            << c.file << " at " << p.x << ", " << p.y << ": " << std::hex << At(p.x, p.y);
    }
}

TEST(ReadBmp, CraftedAndCutFilesAreRefusedWithTheirReason) {
  // The 8-bit kind with a full palette has headers, a palette and pixels to damage. The craft
  // functions patch it at fixed offsets: 10 for the pixels' place, 14 for the header's size, 18
  // and 22 for width and height, 26 for planes, 28 for depth, 30 for compression and 46 for the
  // colour count.
  const std::vector<BYTE> good = MakeBmp(BmpKinds()[2]);
  const size_t pixels_at = 14 + 40 + 4 * 256;
  const struct {
    const char* what;
    std::function<void(std::vector<BYTE>&)> craft;
    const char* reason;
  } cases[] = {
      {"ten bytes", [](auto& f) { f.resize(10); }, "too short"},
      {"another magic", [](auto& f) { f[1] = 'A'; }, "not a bitmap"},
      {"a core header", [](auto& f) { Put<DWORD>(f, 14, 12); }, "info header of 12 bytes"},
      {"a header past the end", [](auto& f) { f.resize(40); }, "header is cut short"},
      {"a huge header", [](auto& f) { Put<DWORD>(f, 14, 0xFFFFFFF0u); }, "info header of 4294967280 bytes"},
      {"two planes", [](auto& f) { Put<WORD>(f, 26, 2); }, "2 planes"},
      {"2 bits a pixel", [](auto& f) { Put<WORD>(f, 28, 2); }, "depth of 2 bits"},
      {"no width", [](auto& f) { Put<LONG>(f, 18, 0); }, "size 0 x 2"},
      {"a negative width", [](auto& f) { Put<LONG>(f, 18, -2); }, "size -2 x 2"},
      {"no height", [](auto& f) { Put<LONG>(f, 22, 0); }, "size 2 x 0"},
      {"the lowest height", [](auto& f) { Put<LONG>(f, 22, INT32_MIN); }, "is not valid"},
      {"run-length", [](auto& f) { Put<DWORD>(f, 30, 1); }, "run-length"},
      {"JPEG inside", [](auto& f) { Put<DWORD>(f, 30, 4); }, "JPEG"},
      {"an unknown compression", [](auto& f) { Put<DWORD>(f, 30, 77); }, "compression 77 is unknown"},
      {"masks on 8 bits", [](auto& f) { Put<DWORD>(f, 30, BI_BITFIELDS); },
       "colour masks are not valid on 8 bits a pixel"},
      {"300 colours", [](auto& f) { Put<DWORD>(f, 46, 300); }, "palette of 300 colours"},
      {"a palette cut short", [](auto& f) { f.resize(14 + 40 + 100); }, "palette is cut short"},
      {"pixels past the end", [](auto& f) { Put<DWORD>(f, 10, 0x7FFFFFFF); }, "do not start after its headers"},
      {"pixels inside the palette", [](auto& f) { Put<DWORD>(f, 10, 100); }, "do not start after its headers"},
      {"pixels cut short", [](auto& f) { f.pop_back(); }, "pixels are cut short (7 of 8 bytes)"},
      {"a size past any page",
       [](auto& f) {
         // The file still has only 8 bytes of pixels, so the expected reason also fixes an order:
         // the size is judged before the pixels are found to be cut short.
         Put<LONG>(f, 18, 100000);
         Put<LONG>(f, 22, 100000);
       },
       "too large to print (100000 x 100000 pixels)"},
      {"a size whose bytes overflow",
       [](auto& f) {
         // The product of these sides is about 4.6e18 pixels, far past 32 bits, so a limit tested
         // on a wrapped product could let the file through.
         Put<LONG>(f, 18, 0x7FFFFFFF);
         Put<LONG>(f, 22, 0x7FFFFFFF);
       },
       "too large to print"},
  };
  // Pins the layout the cases rely on: 1078 bytes before the pixels and two rows of 4 bytes, which
  // is where "7 of 8 bytes" comes from.
  ASSERT_EQ(good.size(), pixels_at + 8);
  for (const auto& c : cases) {
    std::vector<BYTE> file = good;
    c.craft(file);
    // Cutting a vector keeps its old capacity, and a read past the new end would still fall into
    // allocated memory. Shrinking asks for a buffer of the exact size, so that the address
    // sanitizer can see such a read.
    file.shrink_to_fit();
    std::string error;
    EXPECT_FALSE(qvhost::ReadBmp(file, error)) << c.what;
    EXPECT_THAT(error, HasSubstr(c.reason)) << c.what;
  }
}

TEST(ReadBmp, MasksThatOverlapOrAreMissingAreRefused) {
  BmpKind kind = BmpKinds()[5];
  // In the first set red and green share the bit 0x0800; in the second the green mask is 0.
  for (const std::vector<DWORD>& masks : std::vector<std::vector<DWORD>>{{0xF800, 0x0FE0, 0x001F}, {0xF800, 0, 0x1F}}) {
    kind.masks = masks;
    std::string error;
    EXPECT_FALSE(qvhost::ReadBmp(MakeBmp(kind), error));
    EXPECT_THAT(error, HasSubstr("colour masks are not valid"));
  }
  std::vector<BYTE> cut = MakeBmp(BmpKinds()[5]);
  // Ends the file at byte 60, inside the 12 bytes of masks that begin at 54: the red mask is whole
  // and the green one is half there.
  cut.resize(14 + 40 + 6);
  std::string error;
  EXPECT_FALSE(qvhost::ReadBmp(cut, error));
  EXPECT_THAT(error, HasSubstr("colour masks are cut short"));
}

TEST(ReadPng, CutCorruptAndHugeFilesAreRefused) {
  std::vector<BYTE> half = ReadFixture("rgba.png");
  // Stops here if the fixture is missing, before bytes of it are changed by index.
  ASSERT_FALSE(half.empty());
  half.resize(half.size() / 2);
  std::vector<BYTE> bad_crc = ReadFixture("rgba.png");
  // Byte 30 belongs to the checksum of the PNG's header chunk: 8 bytes of signature, 4 of length,
  // 4 of type and 13 of data put the checksum at 29 to 32. Changing it leaves the picture's data
  // as it was.
  bad_crc[30] ^= 0x55;
  const struct {
    const char* what;
    std::vector<BYTE> bytes;
    const char* reason;
  } cases[] = {
      {"cut in half", half, "the PNG file is cut short"},
      {"a damaged chunk", bad_crc, "the PNG file cannot be read"},
      {"not a PNG", {'G', 'I', 'F', '8', '9', 'a'}, "the PNG file cannot be read"},
      {"70000 x 70000 pixels", ReadFixture("huge.png"), "too large to print (70000 x 70000 pixels)"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(qvhost::ReadPng(c.bytes, error)) << c.what;
    EXPECT_THAT(error, HasSubstr(c.reason)) << c.what;
  }
}

TEST(ImageDocument, PicturesFitThePrintableAreaKeepingTheirShape) {
  const struct {
    SIZE area;
    LONG width, height;
    RECT expected;
  } cases[] = {
      {{200, 100}, 2, 2, {50, 0, 150, 100}},   {{100, 200}, 4, 2, {0, 75, 100, 125}},
      {{300, 200}, 10, 10, {50, 0, 250, 200}}, {{100, 100}, 1000, 10, {0, 49, 100, 50}},
      {{0, 100}, 2, 2, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // The larger scale that still fits both sides is used and the rest is split evenly. A 4 x 2
    // picture on 100 x 200 becomes 100 x 50 with 75 above and below; 1000 x 10 on 100 x 100 keeps
    // a height of 1. An area without width gives an empty rectangle.
    const RECT r = qvhost::ImageDocument::FitInto(c.area, c.width, c.height);
    // RECT has no comparison of its own; as vectors the four sides are compared together and
    // printed when they differ.
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}),
              std::vector<LONG>({c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
        << c.width << " x " << c.height << " on " << c.area.cx << " x " << c.area.cy;
  }
}

TEST(OpenPrintDocument, PicturesAreToldByTheirBytesAndRefusedWithTheFileReason) {
  qvtest::TempMachineRoot folder;
  const std::vector<BYTE> bmp = MakeBmp(BmpKinds()[6]), png = ReadFixture("rgba.png");
  std::vector<BYTE> cut_bmp = bmp;
  // Takes 3 bytes off the last row, so the headers are whole and only the pixels are short.
  cut_bmp.resize(cut_bmp.size() - 3);
  const struct {
    const char* name;
    std::vector<BYTE> bytes;
    const char* refusal;  // null: opens as a picture
  } cases[] = {
      {"picture.bmp", bmp, nullptr},
      {"picture-without-extension", bmp, nullptr},
      {"photo.PNG", png, nullptr},
      {"png-inside.txt", png, nullptr},
      {"cut.bmp", cut_bmp, "pixels are cut short"},
      {"text.png", {'h', 'i'}, "the PNG file cannot be read"},
      {"text.bmp", {'h', 'i'}, "too short for a bitmap"},
  };
  // Real pictures open whatever their name says, even as .txt or without an extension. Two bytes
  // of text named .png or .bmp are still refused with that format's reason instead of being
  // printed as text.
  for (const auto& c : cases) {
    const std::string path = folder.path() + "/" + c.name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size());
    std::string error;
    const std::unique_ptr<qvhost::PrintDocument> document = qvhost::OpenPrintDocument(path, error);
    if (c.refusal) {
      EXPECT_EQ(document, nullptr) << c.name;
      EXPECT_THAT(error, HasSubstr(c.refusal)) << c.name;
      continue;
    }
    ASSERT_NE(document, nullptr) << c.name << ": " << error;
    qvtest::DibDc page(40, -20, 24);
    ASSERT_EQ(document->Paginate(page.dc()), 1);
    ASSERT_TRUE(document->DrawPage(page.dc(), 0)) << c.name;
    // On 40 x 20 the 4 x 2 PNG fills the page in squares of 10, so x = 2 is in its first, red
    // pixel. The 2 x 2 bitmap takes the middle 20 x 20 from x = 10, so its red pixel is found at x
    // = 12.
    EXPECT_TRUE(Near(GetPixel(page.dc(), c.bytes == png ? 2 : 12, 2), kRed, 2)) << c.name << " is drawn as a picture";
  }
}

// A picture whose file ends inside its rows opens by its header and then
// fails with the file's reason, not as a refusal of the DC.
TEST(OpenPrintDocument, APictureCutInsideItsRowsSaysSoWhenDrawn) {
  qvtest::TempMachineRoot folder;
  std::vector<BYTE> cut = ReadFixture("rgba.png");
  ASSERT_GT(cut.size(), 40u);
  cut.resize(cut.size() / 2);
  const std::string path = folder.path() + "/cut.png";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(cut.data()), std::streamsize(cut.size()));
  std::string error;
  const std::unique_ptr<qvhost::PrintDocument> document = qvhost::OpenPrintDocument(path, error);
  // Opening has to succeed here, unlike with the cut bitmap: a bitmap's header tells how many
  // bytes its rows need, while compressed PNG rows show their end only when they are decoded.
  ASSERT_NE(document, nullptr) << error;
  qvtest::DibDc page(40, -20, 24);
  ASSERT_EQ(document->Paginate(page.dc()), 1);
  EXPECT_FALSE(document->DrawPage(page.dc(), 0));
  // DrawPage only returns false, so the reason has to be asked from the document afterwards.
  EXPECT_THAT(document->Failure(), HasSubstr("the PNG file is cut short: its picture ends after row 0 of "));
}

}  // namespace
