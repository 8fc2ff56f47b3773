// Pictures drawn on a printer DC of the sample printer reach the render
// plug-in's bitmap hooks (librendplug.so loaded by the core driver) and
// print as images that, put back on the page, equal pixel for pixel what the
// engine draws of the same calls: every source depth with and without a
// palette, top-down and bottom-up, stretched and clipped; fills
// by raster operation and brush rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

#include "engine_page.h"
#include "host/coredriver/core_driver.h"
#include "host/machine/machine_paths.h"
#include "page_canvas.h"
#include "support/sample_printer.h"

namespace {

using qvtest::Rgb;

constexpr char16_t kEnginePage[] = u"engine page";
constexpr LONG kWidth = 37, kHeight = 23;

// A DIB of the depth whose pixel (x, y) (counted from the top) has a colour
// that tells it from its neighbours: indices into a palette for depths up
// to 8, packed colours above.
struct Dib {
  std::vector<BYTE> info;
  std::vector<BYTE> bits;
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

Dib MakeDib(WORD bpp, bool topDown) {
  const DWORD colors = bpp <= 8 ? 1u << bpp : 0;
  Dib dib;
  dib.info.resize(sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD));
  const BITMAPINFOHEADER header{sizeof header, kWidth, topDown ? -kHeight : kHeight, 1, bpp, BI_RGB, 0, 0, 0,
                                colors,        0};
  std::memcpy(dib.info.data(), &header, sizeof header);
  auto* palette = reinterpret_cast<RGBQUAD*>(dib.info.data() + sizeof header);
  for (DWORD i = 0; i < colors; ++i) palette[i] = RGBQUAD{BYTE(i * 37 + 11), BYTE(255 - i * 13), BYTE(i * 89 + 3), 0};
  const LONG stride = (kWidth * bpp + 31) / 32 * 4;
  dib.bits.assign(size_t(stride) * kHeight, 0);
  for (LONG y = 0; y < kHeight; ++y) {
    BYTE* row = dib.bits.data() + size_t(topDown ? y : kHeight - 1 - y) * stride;
    for (LONG x = 0; x < kWidth; ++x) {
      const DWORD value = DWORD(x * 7 + y * 31 + x * y);
      switch (bpp) {
        case 1:
        case 4:
        case 8: {
          const DWORD index = value % colors;
          row[x * bpp / 8] |= BYTE(index << (8 - bpp - (x * bpp) % 8));
          break;
        }
        case 16: {
          // Five-bit levels the engine's drawing and its colour translation
          // widen to the same eight bits (they round the others apart).
          static constexpr WORD kLevels[] = {0, 1, 2, 3, 5, 6, 7, 9, 10, 11, 14, 15, 18, 19, 23, 27, 31};
          const auto level = [&](DWORD v) { return kLevels[v % std::size(kLevels)]; };
          const WORD pixel = WORD(level(value) << 10 | level(value * 3 + 1) << 5 | level(value * 7 + 2));
          std::memcpy(row + x * 2, &pixel, 2);
          break;
        }
        default:
          for (int k = 0; k < bpp / 8; ++k) row[x * (bpp / 8) + k] = BYTE(value * (k + 3) + k * 50);
      }
    }
  }
  return dib;
}

class BitmapHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(qvhost::InstallRenderPlugin(machine_.printer(), qvhost::HostPathToWindows(QV_RENDPLUG_LIBRARY), error))
        << error;
    qvhost::InstallCoreDriver();
    caps_ = qvtest::DeviceCapsOf(machine_.printer_name());
  }
  void TearDown() override { qvhost::UninstallCoreDriver(); }

  static void DrawPage(HDC dc, const std::function<void(HDC)>& draw) {
    const DOCINFOW doc{sizeof(DOCINFOW), u"Pictures", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &doc), 0);
    ASSERT_GT(StartPage(dc), 0);
    draw(dc);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
  }

  // What the drawing prints as, put back together on a page of `width` x
  // `height` pixels from the page's top left.
  qvtest::PageCanvas Printed(const std::function<void(HDC)>& draw, uint32_t width, uint32_t height) {
    qvtest::PageCanvas canvas(width, height);
    canvas.Draw(PrintedRecords(draw));
    return canvas;
  }

  // The operators the drawing prints as.
  std::vector<qvhost::pclxl::Record> PrintedRecords(const std::function<void(HDC)>& draw) {
    HDC dc = CreateDCW(nullptr, machine_.printer_name().c_str(), nullptr, nullptr);
    EXPECT_NE(dc, nullptr);
    const DOCINFOW doc{sizeof(DOCINFOW), u"Pictures", nullptr, nullptr, 0};
    const int job = StartDocW(dc, &doc);
    EXPECT_GT(job, 0);
    EXPECT_GT(StartPage(dc), 0);
    draw(dc);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    const auto bytes = qvtest::ReadJobBytes(machine_.printer_name(), DWORD(job));
    EXPECT_TRUE(bytes.has_value());
    const auto read = qvhost::pclxl::ReadJob(bytes.value_or(std::vector<BYTE>{}));
    EXPECT_TRUE(read.ok) << read.error;
    return read.records;
  }

  // What the engine draws of it on a bitmap of the printer's caps.
  std::shared_ptr<qvtest::Surface> Engine(const std::function<void(HDC)>& draw, uint32_t width, uint32_t height) {
    auto page = qvtest::Surface::Create(LONG(width), LONG(height), 24, true);
    std::memset(page->Bits(), 0xFF, page->ByteSize());
    const auto previous = qvplat::gdi::InstalledDcDispatcher();
    qvplat::gdi::InstallDcDispatcher(
        std::make_shared<qvtest::EnginePageDispatcher>(kEnginePage, previous, page, caps_));
    HDC dc = CreateDCW(nullptr, kEnginePage, nullptr, nullptr);
    DrawPage(dc, draw);
    DeleteDC(dc);
    qvplat::gdi::InstallDcDispatcher(previous);
    return page;
  }

  // The first pixel where the print and the engine differ, or "".
  std::string Difference(const std::function<void(HDC)>& draw) {
    constexpr uint32_t kArea = 400;
    const qvtest::PageCanvas printed = Printed(draw, kArea, kArea);
    const auto engine = Engine(draw, kArea, kArea);
    for (uint32_t y = 0; y < kArea; ++y)
      for (uint32_t x = 0; x < kArea; ++x)
        if (printed.At(x, y) != qvtest::EnginePixel(*engine, x, y)) {
          char text[96];
          std::snprintf(text, sizeof text, "%u,%u printed #%06X, engine #%06X", x, y, printed.At(x, y),
                        qvtest::EnginePixel(*engine, x, y));
          return text;
        }
    return "";
  }

  qvtest::SamplePrinterMachine machine_;
  std::map<int, int> caps_;
};

TEST_F(BitmapHooks, PicturesOfEveryDepthPrintAsTheEngineDrawsThem) {
  const struct {
    WORD bpp;
    bool topDown;
    RECT to;  // left, top, width, height
    bool clipped;
  } cases[] = {
      {1, false, {10, 20, kWidth, kHeight}, false},        {4, true, {10, 20, kWidth, kHeight}, false},
      {8, false, {10, 20, kWidth, kHeight}, false},        {16, true, {10, 20, kWidth, kHeight}, false},
      {24, false, {10, 20, kWidth, kHeight}, false},       {32, true, {10, 20, kWidth, kHeight}, false},
      {8, true, {5, 7, kWidth * 3, kHeight * 2}, false},   {24, true, {5, 7, kWidth * 4, kHeight * 3}, false},
      {8, false, {10, 20, kWidth * 2, kHeight * 2}, true}, {32, false, {10, 20, kWidth, kHeight}, true},
  };
  for (const auto& c : cases) {
    const Dib dib = MakeDib(c.bpp, c.topDown);
    const auto draw = [&](HDC dc) {
      if (c.clipped) IntersectClipRect(dc, 20, 25, 40, 50);
      EXPECT_NE(StretchDIBits(dc, c.to.left, c.to.top, c.to.right, c.to.bottom, 0, 0, kWidth, kHeight, dib.bits.data(),
                              dib.Info(), DIB_RGB_COLORS, SRCCOPY),
                0);
    };
    EXPECT_EQ(Difference(draw), "") << c.bpp << " bpp, " << (c.topDown ? "top-down" : "bottom-up") << ", to "
                                    << c.to.right << " x " << c.to.bottom << (c.clipped ? ", clipped" : "");
  }
}

TEST_F(BitmapHooks, FillsByRasterOperationPrintAsTheEngineDrawsThem) {
  const struct {
    const char* name;
    DWORD rop;
  } cases[] = {{"black", BLACKNESS},
               {"white", WHITENESS},
               {"brush", PATCOPY},
               {"inverted", DSTINVERT},
               {"brush inverted", PATINVERT}};
  for (const auto& c : cases) {
    const auto draw = [&](HDC dc) {
      const HBRUSH red = CreateSolidBrush(RGB(200, 30, 60));
      HGDIOBJ old = SelectObject(dc, red);
      EXPECT_TRUE(PatBlt(dc, 30, 30, 200, 100, PATCOPY));
      EXPECT_TRUE(PatBlt(dc, 60, 50, 100, 150, c.rop));
      SelectObject(dc, old);
      DeleteObject(red);
    };
    EXPECT_EQ(Difference(draw), "") << c.name;
  }
}

TEST_F(BitmapHooks, AFillCutByARectangleClipIsCutByHand) {
  const auto draw = [](HDC dc) {
    IntersectClipRect(dc, 50, 40, 120, 90);
    EXPECT_TRUE(PatBlt(dc, 30, 30, 200, 100, BLACKNESS));
  };
  EXPECT_EQ(Difference(draw), "");
}

TEST_F(BitmapHooks, AHatchBrushPrintsAsTheHatchCellInkOnItsBackground) {
  const auto records = PrintedRecords([](HDC dc) {
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 200));
    const HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 160));
    HGDIOBJ old = SelectObject(dc, hatch);
    EXPECT_TRUE(PatBlt(dc, 30, 30, 200, 100, PATCOPY));
    SelectObject(dc, old);
    DeleteObject(hatch);
  });
  const auto pattern =
      std::find_if(records.begin(), records.end(), [](const auto& r) { return r.name == "BeginRastPattern"; });
  ASSERT_NE(pattern, records.end());
  const auto* palette = std::prev(pattern)->Find("PaletteData");
  ASSERT_NE(palette, nullptr);
  // Index 0 colours the cell's 0 bits, its lines.
  EXPECT_EQ(palette->value.elements, (std::vector<double>{0, 0, 160, 255, 255, 200}));
  const auto rows = std::next(pattern);
  ASSERT_EQ(rows->name, "ReadRastPattern");
  ASSERT_EQ(rows->data.size(), 64u);
  EXPECT_EQ(rows->data[7 * 4], 0x00) << "row 7 of the cross is all line";
  EXPECT_EQ(rows->data[0], 0xFE);
  const auto rectangle = std::find_if(pattern, records.end(), [](const auto& r) { return r.name == "Rectangle"; });
  EXPECT_NE(rectangle, records.end());
}

}  // namespace
