// Bitmaps and DIBs: creation, and pixels to and from a caller's packed rows.
#include <win/winerror.h>

#include <cstring>
#include <vector>

#include "gdi/device_context.h"
#include "gdi/dib_format.h"

using qvplat::Fail;
using qvplat::gdi::BitmapObject;
using qvplat::gdi::DeviceContext;
using qvplat::gdi::DibFormat;
using qvplat::gdi::Surface;

namespace {

// Creates bitmap objects and moves pixels between surfaces and the packed rows of a caller's
// buffer. The creators build a Surface and pass it to AddBitmap, which wraps it in a BitmapObject
// and registers that for a handle; a null surface becomes an out-of-memory failure. A BITMAPINFO
// goes through ParseDib, and WrapDibBits then presents the caller's buffer as a Surface, so one
// set of row operations serves both sides. GetDIBits and SetDIBits copy row by row with
// CopyPixels, while SetDIBitsToDevice and StretchDIBits share DrawDib and draw through the DC's
// target. Scans count in memory order but surface rows count from the top, so bottom-up DIBs need
// their row numbers flipped.
HBITMAP AddBitmap(std::shared_ptr<Surface> surface, bool dib, DWORD compression = BI_RGB) {
  if (!surface) return Fail(ERROR_NOT_ENOUGH_MEMORY, HBITMAP{nullptr});
  if (!dib) surface->MarkMonochromeDevice();
  auto bitmap = std::make_shared<BitmapObject>();
  bitmap->surface = std::move(surface);
  bitmap->dib = dib;
  bitmap->compression = compression;
  return static_cast<HBITMAP>(qvplat::gdi::AddGdiObject(std::move(bitmap)));
}

// Copies scan lines between surfaces of any depths, colour by colour.
void CopyPixels(const Surface& from, LONG from_y, Surface& to, LONG to_y, LONG rows) {
  // The narrower surface sets the width, so neither row is overrun; the pixels further right in a
  // wider target keep their values.
  const LONG width = std::min(from.Width(), to.Width());
  // At 8 bits or fewer a pixel is a palette index, so equal depth is not enough: index 3 may be
  // red in one palette and blue in the other. Such rows go through COLORREFs instead of being
  // moved as they are.
  const bool same = from.Bpp() == to.Bpp() && (from.Bpp() > 8 || from.Palette() == to.Palette());
  std::vector<DWORD> pixels(width);
  std::vector<COLORREF> colors(same ? 0 : width);
  for (LONG r = 0; r < rows; ++r) {
    from.ReadRow(from_y + r, 0, width, pixels.data());
    if (!same) {
      from.ColorsOf(pixels.data(), width, colors.data());
      to.PixelsOf(colors.data(), width, pixels.data());
    }
    to.WriteRow(to_y + r, 0, width, pixels.data());
  }
  to.Touch();
}

// The image row (top = 0) of DIB scan `scan` (scan 0 is the first row in memory order).
LONG ImageRow(const DibFormat& format, LONG scan) { return format.top_down ? scan : format.height - 1 - scan; }

// Writes palette.size() entries, so the caller's info must have room for them: 2 at 1 bit, 256 at
// 8. The components are picked one by one because a COLORREF keeps red in its low byte while an
// RGBQUAD starts with blue.
void WriteColorTable(BITMAPINFO* info, const std::vector<COLORREF>& palette) {
  for (size_t i = 0; i < palette.size(); ++i) {
    info->bmiColors[i] = RGBQUAD{GetBValue(palette[i]), GetGValue(palette[i]), GetRValue(palette[i]), 0};
  }
}

// Draws `rect` of a caller's DIB (rows `first_scan` .. `first_scan + lines`
// present in `bits`) into the DC at `dest` with a raster operation.
int DrawDib(HDC hdc, const RECTL& dest_logical, LONG src_x, LONG src_y, LONG src_width, LONG src_height,
            UINT first_scan, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  return qvplat::gdi::WithDc(hdc, 0, [&](DeviceContext& dc) {
    const std::optional<DibFormat> format = qvplat::gdi::ParseDib(info, usage);
    // Refusing a first_scan at or past the height also keeps the unsigned subtraction below from
    // wrapping.
    if (!format || !bits || first_scan >= static_cast<UINT>(format->height)) return Fail(ERROR_INVALID_PARAMETER, 0);
    const LONG rows = static_cast<LONG>(std::min<UINT>(lines, format->height - first_scan));
    const std::shared_ptr<Surface> image = qvplat::gdi::WrapDibBits(*format, bits, rows);
    if (!image) return Fail(ERROR_INVALID_PARAMETER, 0);
    // The view's top row within the whole image, and the source rectangle from
    // the DIB's origin (its lower-left corner for a bottom-up DIB).
    const LONG top_row = format->top_down ? static_cast<LONG>(first_scan) : format->height - first_scan - rows;
    // For a bottom-up DIB src_y is measured from the lower edge: height 100, src_y 10 and
    // src_height 30 put the top of the source at image row 60.
    const LONG src_top = format->top_down ? src_y : format->height - src_y - src_height;
    qvplat::gdi::DeviceBlt blt;
    blt.dest = dc.ToDeviceRect(dest_logical.left, dest_logical.top, dest_logical.right - dest_logical.left,
                               dest_logical.bottom - dest_logical.top);
    blt.source = image;
    // Turns whole-image rows into rows of the wrapped view. Continuing the example with first_scan
    // 0 and 50 rows present, top_row is 50, so the source covers view rows 10 to 40. A rectangle
    // reaching outside the rows present goes to Blt unclipped.
    blt.source_rect = RECTL{src_x, src_top - top_row, src_x + src_width, src_top - top_row + src_height};
    // The ternary index sits in bits 16-23: SRCCOPY, 0x00CC0020, gives 0xCC and so a rop4 of
    // 0xCCCC. With both halves equal, foreground and background use the same operation.
    const BYTE index = static_cast<BYTE>(rop >> 16);
    blt.rop4 = index | (static_cast<DWORD>(index) << 8);
    blt.brush = dc.Brush();
    qvplat::gdi::DrawTarget* target = dc.Target();
    if (!target || !target->Blt(blt, dc.Clip(), dc.Drawing())) return Fail(ERROR_INVALID_PARAMETER, 0);
    // The result counts the scans taken from the buffer, not the rows drawn on the destination.
    return rows;
  });
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bpp, const void* bits) {
  if (planes != 1 || width <= 0 || height <= 0) return Fail(ERROR_INVALID_PARAMETER, HBITMAP{nullptr});
  // The last argument asks for a top-down surface, so the caller's first row is the top one.
  std::shared_ptr<Surface> surface = Surface::Create(width, height, static_cast<int>(bpp), true);
  if (!surface) return Fail(ERROR_INVALID_PARAMETER, HBITMAP{nullptr});
  if (bits) {
    // A device bitmap's rows are WORD-aligned, not DWORD-aligned as a DIB's.
    const size_t packed = (static_cast<size_t>(width) * bpp + 15) / 16 * 2;
    // Rows are copied singly because the caller's stride can differ from the surface's: 5 pixels
    // at 16 bits take 10 bytes here but 12 when DWORD-aligned. The offset is computed as
    // ptrdiff_t, which also holds for a negative Delta.
    for (int y = 0; y < height; ++y) {
      std::memcpy(surface->Scan0() + static_cast<ptrdiff_t>(surface->Delta()) * y,
                  static_cast<const BYTE*>(bits) + packed * y, packed);
    }
  }
  return AddBitmap(std::move(surface), false);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  return qvplat::gdi::WithDc(hdc, HBITMAP{nullptr}, [&](DeviceContext& dc) {
    if (width <= 0 || height <= 0) return Fail(ERROR_INVALID_PARAMETER, HBITMAP{nullptr});
    const int bpp = dc.CompatibleBpp();
    // At 8 bits or fewer the new bitmap takes the palette of the DC's current surface, so an index
    // means the same colour in both. Without a surface, or at a greater depth, the palette is
    // passed empty.
    const Surface* current = dc.TargetSurface().get();
    return AddBitmap(
        Surface::Create(width, height, bpp, true, current && bpp <= 8 ? current->Palette() : std::vector<COLORREF>{}),
        false);
  });
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  // The pixels live in memory the surface provides; a caller's file mapping is refused rather than
  // ignored.
  if (section) return Fail(ERROR_NOT_SUPPORTED, HBITMAP{nullptr});
  const std::optional<DibFormat> format = qvplat::gdi::ParseDib(info, usage);
  if (!format) return Fail(ERROR_INVALID_PARAMETER, HBITMAP{nullptr});
  std::shared_ptr<Surface> surface = Surface::Create(format->width, format->height, format->bpp, format->top_down,
                                                     format->palette, format->has_masks ? &format->masks : nullptr);
  if (!surface) return Fail(ERROR_NOT_ENOUGH_MEMORY, HBITMAP{nullptr});
  // This points into the surface's own memory, which the bitmap object holds, so the caller must
  // not use it after the bitmap is gone. On the failure paths above, *bits is left untouched.
  if (bits) *bits = surface->Bits();
  return AddBitmap(std::move(surface), true, format->compression);
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage) {
  const auto object = qvplat::gdi::FindGdiObjectOf<BitmapObject>(bitmap);
  if (!qvplat::gdi::FindDc(hdc) || !object) return Fail(ERROR_INVALID_HANDLE, 0);
  if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS) {
    return Fail(ERROR_INVALID_PARAMETER, 0);
  }
  const Surface& source = *object->surface;
  BITMAPINFOHEADER& header = info->bmiHeader;
  // A zero bit count asks for the bitmap's format. With null bits the call ends after the header,
  // without a colour table; with a buffer it goes on and copies in that format.
  if (header.biBitCount == 0) {
    // The bitmap's own format, bottom-up, as the answer to a format query.
    header = BITMAPINFOHEADER{header.biSize,
                              source.Width(),
                              source.Height(),
                              1,
                              static_cast<WORD>(source.Bpp()),
                              BI_RGB,
                              static_cast<DWORD>(Surface::RowBytes(source.Width(), source.Bpp()) * source.Height()),
                              0,
                              0,
                              0,
                              0};
    if (!bits) return 1;
  }
  // Nothing is scaled: a size that differs from the bitmap's is replaced in the caller's header,
  // keeping only the sign of the height. Asking a 100 x 80 bitmap for 50 x -20 yields 100 x -80,
  // still top-down.
  if (header.biWidth != source.Width() || (header.biHeight != source.Height() && header.biHeight != -source.Height())) {
    header.biWidth = source.Width();
    header.biHeight = header.biHeight < 0 ? -source.Height() : source.Height();
  }
  header.biPlanes = 1;
  if (header.biCompression != BI_BITFIELDS) header.biCompression = BI_RGB;
  // Zero stands for a full table of 2^bpp entries, which is what the resize below provides.
  header.biClrUsed = 0;
  // Parsing has to follow the corrections above, so that the format describes the rows actually
  // written.
  std::optional<DibFormat> format = qvplat::gdi::ParseDib(info, DIB_RGB_COLORS);
  if (!format) return Fail(ERROR_INVALID_PARAMETER, 0);
  header.biSizeImage = static_cast<DWORD>(format->image_bytes);
  // The colours of the answer: the bitmap's own at its depth, the default palette at another.
  std::vector<COLORREF> palette;
  if (format->bpp <= 8) {
    palette = format->bpp == source.Bpp() ? source.Palette() : qvplat::gdi::DefaultPalette(format->bpp);
    // A shorter palette is padded with black.
    palette.resize(size_t{1} << format->bpp);
    WriteColorTable(info, palette);
    // The wrapped buffer must map colours with the very table the caller receives, or its indexes
    // would name other colours.
    format->palette = palette;
  }
  if (!bits) return 1;
  // Starting past the last scan copies nothing and sets no error, unlike SetDIBits.
  if (start >= static_cast<UINT>(format->height)) return 0;
  const LONG rows = static_cast<LONG>(std::min<UINT>(lines, format->height - start));
  const std::shared_ptr<Surface> out = qvplat::gdi::WrapDibBits(*format, bits, rows);
  if (!out) return 0;
  for (LONG i = 0; i < rows; ++i) {
    // Memory row i of the buffer is DIB scan start + i.
    const LONG image_row = ImageRow(*format, static_cast<LONG>(start) + i);
    // The wrapped surface holds only the requested rows, so this row counts within them. Bottom-up
    // with height 100, start 20 and 30 rows: i = 0 pairs image row 79 with out row 29, and i = 29
    // pairs image row 50 with out row 0.
    const LONG out_row = format->top_down ? i : rows - 1 - i;
    CopyPixels(source, image_row, *out, out_row, 1);
  }
  return rows;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  const auto object = qvplat::gdi::FindGdiObjectOf<BitmapObject>(bitmap);
  if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
  const std::optional<DibFormat> format = qvplat::gdi::ParseDib(info, usage);
  if (!format || !bits || start >= static_cast<UINT>(format->height)) return Fail(ERROR_INVALID_PARAMETER, 0);
  const LONG rows = static_cast<LONG>(std::min<UINT>(lines, format->height - start));
  const std::shared_ptr<Surface> in = qvplat::gdi::WrapDibBits(*format, bits, rows);
  Surface& target = *object->surface;
  for (LONG i = 0; i < rows; ++i) {
    const LONG image_row = ImageRow(*format, static_cast<LONG>(start) + i);
    const LONG in_row = format->top_down ? i : rows - 1 - i;
    // The DIB may be taller than the bitmap. For a bottom-up DIB of 100 rows on an 80-row bitmap,
    // scans 0 to 19 are image rows 99 to 80 and are skipped, yet they count in the result.
    if (image_row < target.Height()) CopyPixels(*in, in_row, target, image_row, 1);
  }
  return rows;
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int src_x, int src_y, UINT start, UINT lines,
                      const void* bits, const BITMAPINFO* info, UINT usage) {
  // Clamping to 2^30 before the cast keeps huge unsigned sizes from turning negative as LONG. The
  // same w and h serve source and destination, so any scaling comes from the DC's mapping.
  const LONG w = static_cast<LONG>(std::min<DWORD>(width, 1u << 30)),
             h = static_cast<LONG>(std::min<DWORD>(height, 1u << 30));
  return DrawDib(hdc, RECTL{x, y, x + w, y + h}, src_x, src_y, w, h, start, lines, bits, info, usage, SRCCOPY);
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int src_x, int src_y, int src_width, int src_height,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  if (width <= 0 || height <= 0 || src_width <= 0 || src_height <= 0) return Fail(ERROR_INVALID_PARAMETER, 0);
  // DrawDib parses the header again; it is parsed here for the height, which is passed as the
  // number of scans because the buffer holds the whole image.
  const std::optional<DibFormat> format = qvplat::gdi::ParseDib(info, usage);
  if (!format) return Fail(ERROR_INVALID_PARAMETER, static_cast<int>(GDI_ERROR));
  const int drawn = DrawDib(hdc, RECTL{x, y, x + width, y + height}, src_x, src_y, src_width, src_height, 0,
                            static_cast<UINT>(format->height), bits, info, usage, rop);
  // DrawDib answers 0 for its failures, which this call reports as GDI_ERROR.
  return drawn > 0 ? drawn : static_cast<int>(GDI_ERROR);
}
