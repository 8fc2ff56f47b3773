// Drawing a full A4 page at 300 dpi: lines of text in two faces and a field
// of Bezier paths, then the page cleared for the next one.
//
// Reading the report: each iteration is one page (items_per_second is pages
// per second); the text and the path benchmarks draw the same page area so
// their times compare, and the clear alone is the floor under both.
#include <benchmark/benchmark.h>

#include <win/wingdiapi.h>

#include <string>

namespace {

constexpr LONG kWidth = 2480, kHeight = 3508;

class Page {
 public:
  Page() {
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    SetBkMode(dc_, TRANSPARENT);
  }
  ~Page() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  void Clear() const { PatBlt(dc_, 0, 0, kWidth, kHeight, WHITENESS); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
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

}  // namespace
