// Transparent blits and alpha blends on a printer DC of the sample printer,
// in a host that gets every drawing hook: they reach the render plug-in and
// print as masked copies that, put back on the page, equal what the engine
// draws (the page is kept where the source is transparent); per-pixel alpha
// prints a pixel when it is at least half opaque. The bodies called
// directly: the white value of each source format, the engine drawing what
// the printer's route cannot, and the blend switches.
#include "render/pclxl/transparent_blits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <win/prcomoem.h>
#include <win/testing.h>
#include <win/windows.h>

#include "ddi/xlate_object.h"
#include "printed_page_fixture.h"
#include "raster_fixture.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/pclxl/transparent_blits.h"

namespace {

using qvtest::Rgb;

constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kBlue = RGB(0, 60, 200);
constexpr COLORREF kYellow = RGB(250, 220, 0);

// A memory DC with a top-down DIB section of `bpp` bits whose pixel (x, y)
// holds `value(x, y)`: a palette index up to 8 bits, else a packed pixel.
class Picture {
 public:
  Picture(LONG width, LONG height, WORD bpp, const std::vector<RGBQUAD>& palette,
          const std::function<DWORD(LONG, LONG)>& value)
      : dc_(CreateCompatibleDC(nullptr)) {
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + palette.size() * sizeof(RGBQUAD));
    const BITMAPINFOHEADER header{sizeof header, width, -height, 1, bpp, BI_RGB, 0, 0, 0, DWORD(palette.size()), 0};
    std::memcpy(info.data(), &header, sizeof header);
    if (!palette.empty()) std::memcpy(info.data() + sizeof header, palette.data(), palette.size() * sizeof(RGBQUAD));
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_NE(bitmap_, nullptr);
    if (!bitmap_) return;
    old_ = SelectObject(dc_, bitmap_);
    const LONG stride = (width * bpp + 31) / 32 * 4;
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x) {
        BYTE* row = static_cast<BYTE*>(bits) + size_t(y) * stride;
        const DWORD v = value(x, y);
        if (bpp < 8)
          row[x * bpp / 8] |= BYTE(v << (8 - bpp - (x * bpp) % 8));
        else
          std::memcpy(row + x * (bpp / 8), &v, bpp / 8);
      }
  }
  ~Picture() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

RGBQUAD Quad(COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }

// Blue on the left, yellow on the right: the page a transparent source lies on.
void Background(HDC dc) {
  const HBRUSH blue = CreateSolidBrush(kBlue), yellow = CreateSolidBrush(kYellow);
  const RECT left{0, 0, 120, 300}, right{120, 0, 300, 300};
  FillRect(dc, &left, blue);
  FillRect(dc, &right, yellow);
  DeleteObject(blue);
  DeleteObject(yellow);
}

// A disc of the second colour on the key colour, in a 24 x 20 picture.
bool InDisc(LONG x, LONG y) { return (x - 12) * (x - 12) + (y - 10) * (y - 10) * 2 <= 100; }

// The raster operation in force at each image of the records.
std::vector<int> ImageRops(const std::vector<qvhost::pclxl::Record>& records) {
  std::vector<int> rops;
  int rop = 0xCC;
  for (const auto& record : records) {
    if (record.name == "SetROP") rop = int(record.Find("ROP3")->value.Int());
    if (record.name == "BeginImage") rops.push_back(rop);
  }
  return rops;
}

// The sample printer in a host that gets the transparency hooks too.
class TransparentBlits : public qvtest::PrintedPageTest {
 protected:
  void SetUp() override {
    commandLine_ = GetCommandLineW();
    qvtest::SetCommandLine(u"C:\\Tools\\qvlayout.exe");
    PrintedPageTest::SetUp();
  }
  void TearDown() override {
    PrintedPageTest::TearDown();
    qvtest::SetCommandLine(commandLine_);
  }

 private:
  std::u16string commandLine_;
};

TEST_F(TransparentBlits, TheKeyColourLeavesThePageAsItWas) {
  const std::vector<RGBQUAD> noWhite = {Quad(RGB(10, 10, 10)), Quad(kKey), Quad(RGB(0, 160, 40)), Quad(RGB(200, 0, 0))};
  const std::vector<RGBQUAD> withWhite = {Quad(RGB(10, 10, 10)), Quad(kKey), Quad(RGB(0, 160, 40)),
                                          Quad(RGB(255, 255, 255))};
  const auto indexed = [](LONG x, LONG y) -> DWORD { return InDisc(x, y) ? 2 + (x > 12) : 1; };
  const auto direct = [](LONG x, LONG y) -> DWORD { return InDisc(x, y) ? 0x00A000 + DWORD(x * 9) : 0xFF00FF; };
  // The top byte of a 32-bit pixel does not keep it from matching the key.
  const auto withTopByte = [&](LONG x, LONG y) { return 0xFF000000 | direct(x, y); };
  const struct {
    const char* name;
    WORD bpp;
    std::vector<RGBQUAD> palette;
    std::function<DWORD(LONG, LONG)> value;
    RECT to;  // left, top, width, height
    bool clipped;
    std::vector<int> rops;
  } cases[] = {
      {"24 bits: white exists, so OR then AND", 24, {}, direct, {90, 40, 24, 20}, false, {0xEE, 0x88}},
      {"24 bits stretched and clipped", 24, {}, direct, {60, 30, 96, 80}, true, {0xEE, 0x88}},
      {"32 bits with a top byte", 32, {}, withTopByte, {90, 40, 72, 60}, false, {0xEE, 0x88}},
      {"4 bits with white in the palette", 4, withWhite, indexed, {90, 40, 48, 40}, false, {0xEE, 0x88}},
      {"8 bits without white: XOR, AND NOT, XOR", 8, noWhite, indexed, {90, 40, 48, 40}, false, {0x66, 0x22, 0x66}},
  };
  for (const auto& c : cases) {
    const Picture picture(24, 20, c.bpp, c.palette, c.value);
    const auto draw = [&](HDC dc) {
      Background(dc);
      if (c.clipped) IntersectClipRect(dc, 70, 45, 140, 95);
      EXPECT_TRUE(TransparentBlt(dc, c.to.left, c.to.top, c.to.right, c.to.bottom, picture.dc(), 0, 0, 24, 20, kKey));
    };
    EXPECT_EQ(Difference(draw), "") << c.name;
    const auto blitOnly = [&](HDC dc) {
      TransparentBlt(dc, c.to.left, c.to.top, c.to.right, c.to.bottom, picture.dc(), 0, 0, 24, 20, kKey);
    };
    EXPECT_EQ(ImageRops(PrintedRecords(blitOnly)), c.rops) << c.name;
  }
}

TEST_F(TransparentBlits, PerPixelAlphaPrintsThePixelsAtLeastHalfOpaque) {
  // Red, premultiplied, of alpha 0, 0x7F, 0x80 and 0xFF, column by column.
  constexpr DWORD kAlphas[] = {0x00, 0x7F, 0x80, 0xFF};
  const Picture ramp(4, 1, 32, {}, [&](LONG x, LONG) { return kAlphas[x] << 24 | kAlphas[x] << 16; });
  const auto draw = [&](HDC dc) {
    Background(dc);
    EXPECT_TRUE(
        AlphaBlend(dc, 20, 30, 80, 20, ramp.dc(), 0, 0, 4, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}));
  };
  const auto printed = Printed(draw, 200, 100);
  const Rgb kept = Rgb(GetRValue(kBlue)) << 16 | Rgb(GetGValue(kBlue)) << 8 | GetBValue(kBlue);
  const Rgb expected[] = {kept, kept, 0x800000, 0xFF0000};
  for (uint32_t column = 0; column < 4; ++column)
    EXPECT_EQ(printed.At(30 + column * 20, 40), expected[column]) << "alpha " << kAlphas[column];
  const auto blendOnly = [&](HDC dc) {
    AlphaBlend(dc, 20, 30, 80, 20, ramp.dc(), 0, 0, 4, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  };
  EXPECT_EQ(ImageRops(PrintedRecords(blendOnly)), (std::vector<int>{0xEE, 0x88}));
}

TEST_F(TransparentBlits, BlendsTheDriverLeavesToTheEngineAndOpaqueOnesPrintAsTheEngineDrawsThem) {
  const Picture rgb(8, 8, 24, {}, [](LONG x, LONG y) { return DWORD(x * 30) << 16 | DWORD(y * 30); });
  const struct {
    const char* name;
    BLENDFUNCTION blend;
  } cases[] = {
      {"constant alpha 255", {AC_SRC_OVER, 0, 255, 0}},
      {"constant alpha 0", {AC_SRC_OVER, 0, 0, 0}},
      {"per-pixel alpha of a source without alpha: the engine's", {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}},
  };
  for (const auto& c : cases) {
    const auto draw = [&](HDC dc) {
      Background(dc);
      EXPECT_TRUE(AlphaBlend(dc, 100, 30, 64, 48, rgb.dc(), 0, 0, 8, 8, c.blend));
    };
    EXPECT_EQ(Difference(draw), "") << c.name;
  }
}

qvplat::ddi::ColorFormat Format(ULONG mode, std::vector<ULONG> colours = {}, FLONG red = 0, FLONG green = 0,
                                FLONG blue = 0) {
  qvplat::ddi::ColorFormat format;
  format.mode = mode;
  format.colors = std::move(colours);
  format.red = red, format.green = green, format.blue = blue;
  return format;
}

TEST(WhiteValue, IsTheSourceValueTheTranslationTurnsIntoWhite) {
  const ULONG white = RGB(255, 255, 255), grey = RGB(128, 128, 128);
  const struct {
    const char* name;
    ULONG bitmapFormat;
    qvplat::ddi::ColorFormat format;
    bool found;
    ULONG value;
  } cases[] = {
      {"1 bit", BMF_1BPP, Format(PAL_INDEXED, {0, white}), true, 1},
      {"1 bit without white", BMF_1BPP, Format(PAL_INDEXED, {0, grey}), false, 0},
      {"4 bits: the first white entry", BMF_4BPP, Format(PAL_INDEXED, {0, grey, 0, white, white}), true, 3},
      {"8 bits without white", BMF_8BPP, Format(PAL_INDEXED, {0, grey, 0x123456}), false, 0},
      {"16 bits 5-6-5", BMF_16BPP, Format(PAL_BITFIELDS, {}, 0xF800, 0x07E0, 0x001F), true, 0xFFFF},
      {"24 bits", BMF_24BPP, Format(PAL_BGR), true, 0xFFFFFF},
      {"32 bits", BMF_32BPP, Format(PAL_BGR), true, 0xFFFFFF},
      {"32 bits, colour in the top bytes", BMF_32BPP, Format(PAL_BITFIELDS, {}, 0xFF000000, 0xFF0000, 0xFF00), true,
       0xFFFFFF00},
  };
  for (const auto& c : cases) {
    const qvtest::SourceBitmap source(c.bitmapFormat, 4, 2, true, [](LONG, LONG) { return 0u; });
    qvplat::ddi::XlateObject translate(c.format, Format(PAL_BGR));
    ULONG value = 0;
    EXPECT_EQ(Qvpf::FindWhiteValue(*source.surface(), &translate, value), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(value, c.value) << c.name;
    }
  }
  const qvtest::SourceBitmap indexed(BMF_8BPP, 4, 2, true, [](LONG, LONG) { return 0u; });
  ULONG value = 0;
  EXPECT_FALSE(Qvpf::FindWhiteValue(*indexed.surface(), nullptr, value)) << "indices without a palette";
}

// The bodies called on a bitmap whose device object has a render context
// without a job: the printer's route fails, so the engine draws into the
// bitmap, unless the body's switch is off.
class TransparencyBodies : public ::testing::Test {
 protected:
  static constexpr LONG kSize = 6;
  static constexpr uint32_t kPage = 0x3050A0, kKeyValue = 0xFF00FF, kInk = 0x10C020;

  TransparencyBodies() {
    context_.magic = Qvpf::kRenderContextMark;
    context_.endMagic = Qvpf::kRenderContextMark;
    pdev_.renderContext = &context_;
    devobj_.pdevOEM = &pdev_;
    page_.surface()->dhpdev = reinterpret_cast<DHPDEV>(&devobj_);
  }

  // Opaque ink on the left half; on the right the key colour, or nothing
  // (alpha 0, premultiplied).
  static uint32_t Keyed(LONG x, LONG) { return x < kSize / 2 ? kInk : kKeyValue; }
  static uint32_t Alpha(LONG x, LONG) { return x < kSize / 2 ? 0xFF000000 | kInk : 0; }

  // The page as it was, the job state cleared.
  void Reset() {
    context_.HostState = 0;
    for (LONG y = 0; y < kSize; ++y) {
      auto* row =
          reinterpret_cast<uint32_t*>(static_cast<BYTE*>(page_.surface()->pvScan0) + y * page_.surface()->lDelta);
      std::fill_n(row, kSize, kPage);
    }
  }
  BOOL Transparent() {
    Reset();
    return Qvpf::TransparentBltCore(page_.surface(), keyed_.surface(), nullptr, nullptr, &rect_, &rect_, kKeyValue, 0);
  }
  BOOL Blend() {
    Reset();
    BLENDOBJ blend{BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}};
    return Qvpf::AlphaBlendCore(page_.surface(), alpha_.surface(), nullptr, nullptr, &rect_, &rect_, &blend);
  }
  // "ink" where the source prints, "page" where the page was kept.
  std::string Row() const {
    std::string row;
    for (LONG x = 0; x < kSize; ++x) {
      const uint32_t pixel = page_.At(x, 2) & 0xFFFFFF;
      row += pixel == kInk ? 'i' : pixel == kPage ? 'p' : '?';
    }
    return row;
  }

  Qvpf::RenderContext context_{};
  Qvpf::COemPDEVUni pdev_;
  DEVOBJ devobj_{};
  qvtest::SourceBitmap page_{BMF_32BPP, kSize, kSize, true, [](LONG, LONG) { return kPage; }};
  qvtest::SourceBitmap keyed_{BMF_32BPP, kSize, kSize, true, Keyed};
  qvtest::SourceBitmap alpha_{BMF_32BPP, kSize, kSize, true, Alpha};
  RECTL rect_{0, 0, kSize, kSize};
};

TEST_F(TransparencyBodies, TheEngineDrawsWhatThePrinterCannot) {
  context_.blendSwitches = Qvpf::kBlendAlpha | Qvpf::kBlendTransparent;
  EXPECT_TRUE(Transparent());
  EXPECT_EQ(Row(), "iiippp");
  EXPECT_TRUE(Blend());
  EXPECT_EQ(Row(), "iiippp");
}

TEST_F(TransparencyBodies, ABodyWhoseSwitchIsOffDrawsNothing) {
  const struct {
    const char* name;
    DWORD switches;
    bool transparentDraws, alphaDraws;
  } cases[] = {
      {"transparent blits only", Qvpf::kBlendTransparent, true, false},
      {"alpha blends only", Qvpf::kBlendAlpha, false, true},
      {"neither", 0, false, false},
  };
  for (const auto& c : cases) {
    context_.blendSwitches = c.switches;
    EXPECT_EQ(Transparent(), c.transparentDraws) << c.name;
    EXPECT_EQ(Row(), c.transparentDraws ? "iiippp" : "pppppp") << c.name;
    EXPECT_EQ(Blend(), c.alphaDraws) << c.name;
    EXPECT_EQ(Row(), c.alphaDraws ? "iiippp" : "pppppp") << c.name;
  }
}

}  // namespace
