// Drawing a full A4 page at 300 dpi: lines of text in two faces and a field
// of Bezier paths, then the page cleared for the next one; and the page
// covered by the transfers that a picture and a punted drawing make: a
// copy, a stretch, a blend, a colour-keyed copy and a gradient.
//
// Reading the report: each iteration is one page (items_per_second is pages
// per second); the text and the path benchmarks draw the same page area so
// their times compare, and the clear alone is the floor under both. The
// transfers each cover the whole page once, from a picture a quarter of
// the page's size (stretched twice over) or as large as the page.
#include <benchmark/benchmark.h>

#include <win/wingdiapi.h>

#include <string>

namespace {

constexpr LONG kWidth = 2480, kHeight = 3508;

class Page {
 public:
  explicit Page(WORD bpp = 24, LONG width = kWidth, LONG height = kHeight) {
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, bpp, BI_RGB, 0, 0, 0, 0, 0};
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    SetBkMode(dc_, TRANSPARENT);
  }
  ~Page() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;
  HDC dc() const { return dc_; }
  BYTE* bits() const { return static_cast<BYTE*>(bits_); }
  void Clear() const { PatBlt(dc_, 0, 0, kWidth, kHeight, WHITENESS); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  void* bits_ = nullptr;
};

HFONT Font(const std::u16string& face, LONG height) {
  LOGFONTW font{};
  font.lfHeight = height;
  std::copy(face.begin(), face.end(), font.lfFaceName);
  return CreateFontIndirectW(&font);
}

void BM_ClearPage(benchmark::State& state) {
  Page page;
  for (auto _ : state) page.Clear();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClearPage)->Unit(benchmark::kMillisecond);

// 70 lines of 10 pt text, alternating a sans and a serif face.
void BM_TextPage(benchmark::State& state) {
  Page page;
  const HFONT sans = Font(u"DejaVu Sans", -42), serif = Font(u"DejaVu Serif", -42);
  const std::u16string line = u"The quick brown fox jumps over the lazy dog, 0123456789 times again.";
  for (auto _ : state) {
    page.Clear();
    for (int row = 0; row < 70; ++row) {
      SelectObject(page.dc(), row % 2 ? serif : sans);
      TextOutW(page.dc(), 150, 150 + row * 46, line.c_str(), static_cast<int>(line.size()));
    }
  }
  state.SetItemsProcessed(state.iterations());
  SelectObject(page.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(sans);
  DeleteObject(serif);
}
BENCHMARK(BM_TextPage)->Unit(benchmark::kMillisecond);

// 200 curves stroked with a 4-pixel pen and 50 filled ellipses.
void BM_PathPage(benchmark::State& state) {
  Page page;
  const HPEN pen = CreatePen(PS_SOLID, 4, RGB(0, 0, 160));
  const HBRUSH brush = CreateSolidBrush(RGB(200, 230, 200));
  SelectObject(page.dc(), pen);
  SelectObject(page.dc(), brush);
  for (auto _ : state) {
    page.Clear();
    for (int i = 0; i < 200; ++i) {
      const LONG y = 100 + i * 16;
      const POINT curve[4] = {{100, y}, {900, y - 200}, {1500, y + 200}, {2380, y}};
      PolyBezier(page.dc(), curve, 4);
    }
    for (int i = 0; i < 50; ++i)
      Ellipse(page.dc(), 100 + (i % 10) * 230, 100 + (i / 10) * 650, 300 + (i % 10) * 230, 700 + (i / 10) * 650);
  }
  state.SetItemsProcessed(state.iterations());
  SelectObject(page.dc(), GetStockObject(BLACK_PEN));
  SelectObject(page.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
}
BENCHMARK(BM_PathPage)->Unit(benchmark::kMillisecond);

// A picture of the page's depth (32 bpp: premultiplied, alpha rising along
// each row) with bands of one colour, the colour key among them.
void PaintPicture(const Page& picture, WORD bpp, LONG width, LONG height) {
  const LONG row = ((width * bpp + 31) / 32) * 4;
  for (LONG y = 0; y < height; ++y) {
    BYTE* p = picture.bits() + static_cast<ptrdiff_t>(row) * y;
    for (LONG x = 0; x < width; ++x, p += bpp / 8) {
      const BYTE band = static_cast<BYTE>((x / 64 + y / 64) % 4 * 64);
      const BYTE alpha = static_cast<BYTE>(x * 255 / width);
      p[0] = bpp == 32 ? static_cast<BYTE>(band * alpha / 255) : band;
      p[1] = p[0];
      p[2] = static_cast<BYTE>(255 - p[0]);
      if (bpp == 32) p[3] = alpha;
    }
  }
}

template <typename Draw>
void TransferPage(benchmark::State& state, WORD source_bpp, LONG divisor, Draw draw) {
  Page page;
  const Page source(source_bpp, kWidth / divisor, kHeight / divisor);
  PaintPicture(source, source_bpp, kWidth / divisor, kHeight / divisor);
  for (auto _ : state) draw(page.dc(), source.dc(), kWidth / divisor, kHeight / divisor);
  state.SetItemsProcessed(state.iterations());
}

void BM_CopyPage(benchmark::State& state) {
  TransferPage(state, 24, 1,
               [](HDC page, HDC source, LONG, LONG) { BitBlt(page, 0, 0, kWidth, kHeight, source, 0, 0, SRCCOPY); });
}
BENCHMARK(BM_CopyPage)->Unit(benchmark::kMillisecond);

void BM_StretchPage(benchmark::State& state) {
  TransferPage(state, 24, 2, [](HDC page, HDC source, LONG w, LONG h) {
    StretchBlt(page, 0, 0, kWidth, kHeight, source, 0, 0, w, h, SRCCOPY);
  });
}
BENCHMARK(BM_StretchPage)->Unit(benchmark::kMillisecond);

void BM_AlphaBlendPage(benchmark::State& state) {
  TransferPage(state, 32, 2, [](HDC page, HDC source, LONG w, LONG h) {
    AlphaBlend(page, 0, 0, kWidth, kHeight, source, 0, 0, w, h, BLENDFUNCTION{AC_SRC_OVER, 0, 200, AC_SRC_ALPHA});
  });
}
BENCHMARK(BM_AlphaBlendPage)->Unit(benchmark::kMillisecond);

void BM_TransparentPage(benchmark::State& state) {
  TransferPage(state, 24, 1, [](HDC page, HDC source, LONG w, LONG h) {
    TransparentBlt(page, 0, 0, kWidth, kHeight, source, 0, 0, w, h, RGB(255, 0, 0));
  });
}
BENCHMARK(BM_TransparentPage)->Unit(benchmark::kMillisecond);

void BM_GradientPage(benchmark::State& state) {
  Page page;
  TRIVERTEX corners[2] = {{0, 0, 0xFF00, 0x8000, 0, 0}, {kWidth, kHeight, 0, 0x4000, 0xFF00, 0}};
  GRADIENT_RECT rect{0, 1};
  for (auto _ : state) GradientFill(page.dc(), corners, 2, &rect, 1, GRADIENT_FILL_RECT_H);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GradientPage)->Unit(benchmark::kMillisecond);

}  // namespace
