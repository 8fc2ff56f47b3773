// A DIB surface.
#include "gdi/surface.h"

#include <png.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

namespace qvplat::gdi {

namespace {

// The largest pixel buffer a surface takes: far above a 1200 dpi A3 page at
// 32 bpp, far below what would exhaust the machine on a crafted size.
constexpr size_t kMaxSurfaceBytes = size_t{2} << 30;

// One counter serves all surfaces, so two surfaces do not draw the same number from it, even on
// different threads, until it wraps.
std::atomic<ULONG> next_uniq{1};

bool DepthSupported(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }

Surface::Masks DefaultMasks(int bpp) {
  // 16-bit pixels default to five bits a channel with the top bit unused. The other depths get
  // whole bytes, which palette surfaces do not consult.
  if (bpp == 16) return {0x7C00, 0x03E0, 0x001F};
  return {0xFF0000, 0x00FF00, 0x0000FF};
}

int Shift(DWORD mask) {
  int shift = 0;
  // The test for zero keeps an empty mask from looping forever. 0x03E0 gives 5.
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// Counts the unbroken run of ones from the lowest set bit: 0x03E0 becomes 0x1F, which is 5. Bits
// above a gap in the mask are not counted.
int Bits(DWORD mask) {
  mask >>= Shift(mask);
  int bits = 0;
  while (mask & 1) {
    mask >>= 1;
    ++bits;
  }
  return bits;
}

// Scales a channel of `bits` bits to 8 bits, repeating the high bits so that
// full scale stays full scale.
BYTE Expand(DWORD value, int bits) {
  if (bits == 0) return 0;
  if (bits >= 8) return static_cast<BYTE>(value >> (bits - 8));
  // With five bits, 0x1F moves up to 0xF8 and its high bits fill the low three, giving 0xFF.
  DWORD out = value << (8 - bits);
  out |= out >> bits;
  // Narrow channels need another fill: three bits of 0x7 give 0xE0, then 0xFC, and here 0xFF.
  return static_cast<BYTE>(out | (out >> (2 * bits)));
}

// Whole-byte red, green and blue masks need no shifting or scaling, which
// spares the mask walk on every pixel of the common 32-bpp surface.
bool ByteMasks(const Surface::Masks& masks) {
  return masks.red == 0xFF0000 && masks.green == 0x00FF00 && masks.blue == 0x0000FF;
}

BYTE Channel(DWORD pixel, DWORD mask) { return Expand((pixel & mask) >> Shift(mask), Bits(mask)); }

// The reverse of Channel, cutting low bits off without rounding. For the mask 0x7C00 the value 200
// becomes 25, stored as 0x6400. An empty mask contributes nothing.
DWORD Pack(BYTE value, DWORD mask) {
  const int bits = Bits(mask);
  if (bits == 0) return 0;
  const DWORD scaled = bits >= 8 ? static_cast<DWORD>(value) << (bits - 8) : value >> (8 - bits);
  return (scaled << Shift(mask)) & mask;
}

}  // namespace

size_t Surface::RowBytes(LONG width, int bpp) {
  if (width <= 0) return 0;
  const unsigned long long bits = static_cast<unsigned long long>(width) * static_cast<unsigned>(bpp);
  // Rounds up to whole 32-bit words, as DIB rows need: 10 pixels at 24 bpp are 240 bits, so 8
  // words or 32 bytes. The product is formed in 64 bits so that a wide row cannot overflow it.
  const unsigned long long bytes = ((bits + 31) / 32) * 4;
  // The row size becomes the signed stride, so it must fit a LONG. Zero tells callers that the
  // size is unusable.
  if (bytes > std::numeric_limits<LONG>::max()) return 0;
  return static_cast<size_t>(bytes);
}

std::shared_ptr<Surface> Surface::Create(LONG width, LONG height, int bpp, bool top_down, std::vector<COLORREF> palette,
                                         const Masks* masks) {
  if (!DepthSupported(bpp) || width <= 0 || height <= 0) return nullptr;
  const size_t row = RowBytes(width, bpp);
  // Dividing the limit, instead of multiplying row by height, keeps the test itself from
  // overflowing.
  if (row == 0 || static_cast<size_t>(height) > kMaxSurfaceBytes / row) return nullptr;
  // The buffer starts as zeros. This pointer frees it on a failure and hands it to the surface
  // only at the end.
  std::unique_ptr<BYTE, FreePixels> pixels(static_cast<BYTE*>(std::calloc(row * height, 1)));
  if (!pixels) return nullptr;
  BYTE* const bits = pixels.get();
  const LONG delta = static_cast<LONG>(row);
  // A bottom-up surface keeps its top row last in memory. With 3 rows of 8 bytes, scan0 is bits +
  // 16 and the stride -8, so row 2 lies at bits. Code that steps by the stride need not know the
  // direction.
  std::shared_ptr<Surface> surface = Wrap(top_down ? bits : bits + row * (height - 1), top_down ? delta : -delta, width,
                                          height, bpp, std::move(palette), masks);
  surface->own_ = std::move(pixels);
  return surface;
}

// Wraps memory it does not own: own_ stays unset, so the caller must keep the pixels alive as long
// as the surface. scan0 is the top row, and a negative delta means that later rows lie before it.
std::shared_ptr<Surface> Surface::Wrap(void* scan0, LONG delta, LONG width, LONG height, int bpp,
                                       std::vector<COLORREF> palette, const Masks* masks) {
  if (!DepthSupported(bpp) || scan0 == nullptr || width <= 0 || height <= 0) return nullptr;
  const size_t row = RowBytes(width, bpp);
  // Widened before it is negated, because the lowest LONG has no positive counterpart.
  const size_t step = delta < 0 ? static_cast<size_t>(-static_cast<long long>(delta)) : static_cast<size_t>(delta);
  // Foreign rows need not be padded to 32 bits: 10 pixels at 24 bpp pass with a stride of 30,
  // where RowBytes says 32. A stride of 0 is refused here too.
  if (row == 0 || step < (static_cast<size_t>(width) * bpp + 7) / 8) return nullptr;
  std::shared_ptr<Surface> surface(new Surface);
  surface->scan0_ = static_cast<BYTE*>(scan0);
  surface->delta_ = delta;
  surface->width_ = width;
  surface->height_ = height;
  surface->bpp_ = bpp;
  surface->masks_ = masks ? *masks : DefaultMasks(bpp);
  // SetPalette reads bpp_ to trim the colours, so the depth must be set before this call.
  surface->SetPalette(palette.empty() ? DefaultPalette(bpp) : std::move(palette));
  surface->Touch();
  return surface;
}

void Surface::SetPalette(std::vector<COLORREF> palette) {
  if (bpp_ > 8) {
    palette_.clear();
    return;
  }
  // Entries that no pixel value can reach are cut off: at 4 bpp only 16 stay. A shorter palette
  // stays short, and ColorOf gives black for the indices it lacks.
  palette.resize(std::min<size_t>(palette.size(), size_t{1} << bpp_));
  palette_ = std::move(palette);
}

// A changed number tells holders of the old one that the pixels may have changed. WriteArgb calls
// this itself; SetPixelAt and WriteRow do not.
void Surface::Touch() { uniq_ = next_uniq.fetch_add(1); }

namespace {

// Carries the depth in its type, so that a generic lambda can use depth() as a template argument
// even though it arrives as a function parameter.
template <int kBpp>
using DepthTag = std::integral_constant<int, kBpp>;

// Calls `fn` with the depth as a compile-time constant, so that a loop over
// a run of pixels inside `fn` has no switch in it.
template <typename Fn>
decltype(auto) WithDepth(int bpp, Fn&& fn) {
  switch (bpp) {
    case 1: return fn(DepthTag<1>{});
    case 4: return fn(DepthTag<4>{});
    case 8: return fn(DepthTag<8>{});
    case 16: return fn(DepthTag<16>{});
    case 24: return fn(DepthTag<24>{});
    default: return fn(DepthTag<32>{});
  }
}

// The two bodies every run loop calls once a pixel. The sanitizer build's
// -O1 leaves them calls, a third of its drawing time, unless told to inline.
#define QV_PIXEL_INLINE [[gnu::always_inline]] inline

template <int kBpp>
QV_PIXEL_INLINE DWORD ReadPixel(const BYTE* row, LONG x) {
  // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted down by 5.
  if constexpr (kBpp == 1) return (row[x >> 3] >> (7 - (x & 7))) & 1;
  // Two pixels share a byte, with the even x in the high half.
  if constexpr (kBpp == 4) return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
  if constexpr (kBpp == 8) return row[x];
  if constexpr (kBpp == 16) return row[2 * x] | (row[2 * x + 1] << 8);
  if constexpr (kBpp == 24) return row[3 * x] | (row[3 * x + 1] << 8) | (static_cast<DWORD>(row[3 * x + 2]) << 16);
  if constexpr (kBpp == 32) {
    // Copied as bytes because a wrapped row need not be aligned for a DWORD.
    DWORD value;
    std::memcpy(&value, row + 4 * x, 4);
    return value;
  }
}

// Below 8 bpp the neighbours share the byte, so it is read, changed in the pixel's own bits and
// written back. Two threads must therefore not write pixels of the same byte at once.
template <int kBpp>
QV_PIXEL_INLINE void WritePixel(BYTE* row, LONG x, DWORD value) {
  if constexpr (kBpp == 1) {
    const BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
    row[x >> 3] = (value & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
  }
  if constexpr (kBpp == 4) {
    BYTE& b = row[x >> 1];
    b = (x & 1) ? ((b & 0xF0) | (value & 0xF)) : ((b & 0x0F) | ((value & 0xF) << 4));
  }
  if constexpr (kBpp == 8) row[x] = static_cast<BYTE>(value);
  if constexpr (kBpp == 16 || kBpp == 24) {
    // The low byte goes first, matching ReadPixel. At 24 bpp the top byte of value is dropped.
    for (int i = 0; i < kBpp / 8; ++i) row[kBpp / 8 * x + i] = static_cast<BYTE>(value >> (8 * i));
  }
  if constexpr (kBpp == 32) std::memcpy(row + 4 * x, &value, 4);
}

#undef QV_PIXEL_INLINE

}  // namespace

// Gives the raw pixel value, a palette index up to 8 bpp, which ColorOf turns into a colour.
// Coordinates are not checked here or in the row methods, so callers must clip first.
DWORD Surface::PixelAt(LONG x, LONG y) const {
  return WithDepth(bpp_, [&](auto depth) { return ReadPixel<depth()>(Row(y), x); });
}

void Surface::SetPixelAt(LONG x, LONG y, DWORD value) {
  WithDepth(bpp_, [&](auto depth) { WritePixel<depth()>(Row(y), x, value); });
}

void Surface::ReadRow(LONG y, LONG x, LONG count, DWORD* out) const {
  const BYTE* row = Row(y);
  // At 32 bpp the stored form and the output are the same, so the run is copied whole. At other
  // depths the depth is chosen once for the row, not for each pixel.
  if (bpp_ == 32) {
    std::memcpy(out, row + 4 * static_cast<ptrdiff_t>(x), 4 * static_cast<size_t>(count));
    return;
  }
  WithDepth(bpp_, [&](auto depth) {
    for (LONG i = 0; i < count; ++i) out[i] = ReadPixel<depth()>(row, x + i);
  });
}

// Columns may repeat or be skipped: xs of {0, 0, 1, 1} doubles two pixels. Each one must lie
// inside the row.
void Surface::GatherRow(LONG y, const LONG* xs, LONG count, DWORD* out) const {
  const BYTE* row = Row(y);
  WithDepth(bpp_, [&](auto depth) {
    for (LONG i = 0; i < count; ++i) out[i] = ReadPixel<depth()>(row, xs[i]);
  });
}

void Surface::WriteRow(LONG y, LONG x, LONG count, const DWORD* in) {
  BYTE* row = Row(y);
  if (bpp_ == 32) {
    std::memcpy(row + 4 * static_cast<ptrdiff_t>(x), in, 4 * static_cast<size_t>(count));
    return;
  }
  WithDepth(bpp_, [&](auto depth) {
    for (LONG i = 0; i < count; ++i) WritePixel<depth()>(row, x + i, in[i]);
  });
}

COLORREF Surface::ColorOf(DWORD pixel) const {
  // An index past the end of a short palette reads as black instead of reaching outside the
  // vector.
  if (bpp_ <= 8) return pixel < palette_.size() ? palette_[pixel] : 0;
  // At 24 bpp the masks are ignored. Red sits in the high byte of the pixel but in the low byte of
  // a COLORREF, so the channels are taken apart and rebuilt.
  if (bpp_ == 24 || ByteMasks(masks_))
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
  return RGB(Channel(pixel, masks_.red), Channel(pixel, masks_.green), Channel(pixel, masks_.blue));
}

DWORD Surface::PixelOf(COLORREF color) const {
  const BYTE r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  if (bpp_ == 24 || (bpp_ > 8 && ByteMasks(masks_))) return (static_cast<DWORD>(r) << 16) | (g << 8) | b;
  if (bpp_ > 8) return Pack(r, masks_.red) | Pack(g, masks_.green) | Pack(b, masks_.blue);
  // Finds the nearest entry by squared distance. With black and white, RGB(200, 200, 200) is
  // 120000 from black and 9075 from white, so the result is 1. The strict comparison keeps the
  // lowest index on a tie, and an empty palette gives 0.
  DWORD best = 0;
  long best_distance = std::numeric_limits<long>::max();
  for (DWORD i = 0; i < palette_.size(); ++i) {
    const long dr = r - GetRValue(palette_[i]), dg = g - GetGValue(palette_[i]), db = b - GetBValue(palette_[i]);
    const long distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
      if (distance == 0) break;
    }
  }
  return best;
}

bool Surface::ByteChannels() const { return bpp_ == 24 || (bpp_ == 32 && ByteMasks(masks_)); }

void Surface::ColorsOf(const DWORD* pixels, LONG count, COLORREF* out) const {
  // The same test as in ColorOf, made once for the whole run instead of for each pixel.
  if (bpp_ == 24 || (bpp_ > 8 && ByteMasks(masks_))) {
    for (LONG i = 0; i < count; ++i)
      out[i] = RGB(static_cast<BYTE>(pixels[i] >> 16), static_cast<BYTE>(pixels[i] >> 8), static_cast<BYTE>(pixels[i]));
    return;
  }
  for (LONG i = 0; i < count; ++i) out[i] = ColorOf(pixels[i]);
}

void Surface::PixelsOf(const COLORREF* colors, LONG count, DWORD* out) const {
  if (bpp_ == 24 || (bpp_ > 8 && ByteMasks(masks_))) {
    for (LONG i = 0; i < count; ++i)
      out[i] = (static_cast<DWORD>(GetRValue(colors[i])) << 16) | (GetGValue(colors[i]) << 8) | GetBValue(colors[i]);
    return;
  }
  // A palette search costs a pass over the palette: runs of one colour,
  // the usual case, search once.
  for (LONG i = 0; i < count; ++i) out[i] = i > 0 && colors[i] == colors[i - 1] ? out[i - 1] : PixelOf(colors[i]);
}

// The right and bottom edges are exclusive, and the stride counts 32-bit words, not bytes. The
// rectangle is not clipped, so it must lie inside the surface.
void Surface::ReadArgb(const RECT& rect, uint32_t* out, ptrdiff_t out_stride_words) const {
  const LONG count = rect.right - rect.left;
  if (count <= 0) return;
  std::vector<DWORD> pixels(count);
  std::vector<COLORREF> colors(count);
  for (LONG y = rect.top; y < rect.bottom; ++y, out += out_stride_words) {
    ReadRow(y, rect.left, count, pixels.data());
    ColorsOf(pixels.data(), count, colors.data());
    for (LONG i = 0; i < count; ++i) {
      // Only 32-bit pixels have a byte to spare for alpha, which is passed on as stored; other
      // depths read as opaque.
      const uint32_t alpha = bpp_ == 32 ? (pixels[i] >> 24) : 0xFF;
      out[i] = (alpha << 24) | (GetRValue(colors[i]) << 16) | (GetGValue(colors[i]) << 8) | GetBValue(colors[i]);
    }
  }
}

void Surface::WriteArgb(const RECT& rect, const uint32_t* in, ptrdiff_t in_stride_words, const BYTE* coverage,
                        ptrdiff_t coverage_stride) {
  const LONG count = rect.right - rect.left;
  if (count <= 0) return;
  std::vector<DWORD> pixels(count), kept(count);
  std::vector<COLORREF> colors(count);
  for (LONG y = rect.top; y < rect.bottom; ++y, in += in_stride_words) {
    // Coverage starts at the rectangle's top left corner, not the surface's, so its row is counted
    // from rect.top. Its stride is in bytes.
    const BYTE* cover = coverage ? coverage + coverage_stride * (y - rect.top) : nullptr;
    for (LONG i = 0; i < count; ++i)
      colors[i] = RGB(static_cast<BYTE>(in[i] >> 16), static_cast<BYTE>(in[i] >> 8), static_cast<BYTE>(in[i]));
    PixelsOf(colors.data(), count, pixels.data());
    if (bpp_ == 32) {
      // PixelsOf carries colour only, so the source's alpha is put into the top byte here. Other
      // depths lose it.
      for (LONG i = 0; i < count; ++i) pixels[i] = (pixels[i] & 0x00FFFFFF) | (in[i] & 0xFF000000);
    }
    if (cover) {
      ReadRow(y, rect.left, count, kept.data());
      // Coverage is a switch, not a blend: any value but 0 takes the new pixel whole, and 0 writes
      // back the one that was there.
      for (LONG i = 0; i < count; ++i) pixels[i] = cover[i] ? pixels[i] : kept[i];
    }
    WriteRow(y, rect.left, count, pixels.data());
  }
  // One new number covers the whole write. A rectangle without width returned earlier and keeps
  // the old one.
  Touch();
}

namespace {

// libpng reports errors by longjmp: nothing here lives across the jump but
// buffers made before it.
bool WriteRows(png_structp png, png_infop info, FILE* file, const Surface& surface, std::vector<uint32_t>& argb,
               std::vector<png_byte>& row) {
  // Comes back a second time with a nonzero value when a libpng call below fails, which ends the
  // write with false.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  const LONG width = surface.Width(), height = surface.Height();
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Pages of 600 dots per inch are tens of millions of pixels: the fastest
  // deflate level without row filters writes them in a fraction of the
  // default's time, at a size that still fits mostly blank paper well.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  // A 24-bit row is blue, green and red bytes, which libpng turns around as
  // it writes them from the surface's own memory: a 600 dpi page read pixel
  // by pixel took most of the time of its save.
  const bool bgr_rows = surface.Bpp() == 24;
  if (bgr_rows) png_set_bgr(png);
  for (LONG y = 0; y < height; ++y) {
    if (bgr_rows) {
      // Stepping by the signed stride writes the top row first for either row direction. libpng
      // takes three bytes a pixel and so leaves the padding alone.
      png_write_row(png, surface.Scan0() + static_cast<ptrdiff_t>(surface.Delta()) * y);
      continue;
    }
    // Other depths go through ARGB one row at a time, so the buffers need to hold a single row.
    // The alpha is dropped, as the image is plain RGB.
    surface.ReadArgb(RECT{0, y, width, y + 1}, argb.data(), width);
    for (LONG x = 0; x < width; ++x) {
      row[3 * x] = static_cast<png_byte>(argb[x] >> 16);
      row[3 * x + 1] = static_cast<png_byte>(argb[x] >> 8);
      row[3 * x + 2] = static_cast<png_byte>(argb[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool Surface::SavePng(const std::string& posix_path) const {
  FILE* file = std::fopen(posix_path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<uint32_t> argb(width_);
  std::vector<png_byte> row(static_cast<size_t>(width_) * 3);
  const bool ok = png && info && WriteRows(png, info, file, *this, argb, row);
  // Runs after success and failure alike; null stands for whichever structure could not be made.
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // Closing comes first in the test, so the file is closed even when writing failed. A failed
  // close counts as a failed save, since it may be the last buffered bytes that did not reach the
  // disk. A partial file is left in place.
  return std::fclose(file) == 0 && ok;
}

std::vector<COLORREF> DefaultPalette(int bpp) {
  if (bpp == 1) return {RGB(0, 0, 0), RGB(255, 255, 255)};
  if (bpp == 4) {
    return {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
            RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
            RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
            RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
  }
  // Deeper pixels hold their colour themselves and get no palette.
  if (bpp != 8) return {};
  std::vector<COLORREF> palette;
  // Six levels a channel, 51 apart, make 216 colours, with the index 36r + 6g + b: pure red is
  // 180.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) palette.push_back(RGB(r * 51, g * 51, b * 51));
  while (palette.size() < 256) {
    // The last 40 entries are a grey ramp from 0 at index 216 to 255 at index 255, in steps of
    // about 6.5.
    const BYTE grey = static_cast<BYTE>((palette.size() - 216) * 255 / 39);
    palette.push_back(RGB(grey, grey, grey));
  }
  return palette;
}

}  // namespace qvplat::gdi
