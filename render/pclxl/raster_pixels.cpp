// Source pixels of an image turned into the rows the printer takes.
#include "render/pclxl/raster_pixels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "render/pclxl/image_reduction.h"

namespace Qvpf {
namespace {

// Each byte maps to itself with its bit order turned round, so 0x01 gives 0x80 and 0xC0 gives
// 0x03. MirrorRow needs it for 1-bit rows, where reversing the bytes alone leaves the eight pixels
// inside each byte in their old order.
constexpr std::array<BYTE, 256> kReversedBits = [] {
  std::array<BYTE, 256> table{};
  for (int value = 0; value < 256; ++value) {
    int reversed = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (value & (1 << bit)) reversed |= 0x80 >> bit;
    table[value] = BYTE(reversed);
  }
  return table;
}();

bool IsWhiteTriple(const BYTE* pixel) { return pixel[0] == 0xFF && pixel[1] == 0xFF && pixel[2] == 0xFF; }

// The colour of palette index `index`; black past the palette.
ULONG PaletteEntry(const XLATEOBJ* translate, ULONG index) {
  if (!translate || !translate->pulXlate || index >= translate->cEntries) return 0;
  return translate->pulXlate[index];
}

// Decides white by depth: up to 8 bits through the palette, 16 bits and untidy translations
// through the engine, the rest from the raw bytes. `source` must start at pixel 0 of the row, with
// any bit offset already shifted out.
bool IsWhitePixel(const BYTE* source, DWORD x, XLATEOBJ* translate, BYTE translateClass, int bits) {
  if (bits <= 8) return PaletteEntry(translate, RowPixel(source, LONG(x), bits)) == kRgbWhite;
  const BYTE* pixel = source + size_t(x) * (bits / 8);
  // A swap or a dropped fourth byte cannot change the answer, since white needs all three bytes at
  // 0xFF in either order. Those classes therefore skip the engine call.
  const bool translated =
      (translateClass & kTranslateEach) && !(translateClass & (kTranslateSwap | kTranslateLowBytes));
  if (bits == 16 || translated) return (XLATEOBJ_iXlate(translate, RowPixel(pixel, 0, bits)) & kRgbWhite) == kRgbWhite;
  return IsWhiteTriple(pixel);
}

// Pixels of 16 bits have no colour without a translation.
bool CanConvert(int bits, XLATEOBJ* translate) { return bits != 0 && !(bits == 16 && !translate); }

// The sums are made in 64 bits so that a large offset plus size cannot wrap round and pass. A
// rectangle that ends exactly on the surface's edge fits; an empty one does not.
bool FitsSurface(const SURFOBJ& surface, SIZEL size, POINTL point) {
  return surface.pvScan0 && point.x >= 0 && point.y >= 0 && size.cx > 0 && size.cy > 0 &&
         LONGLONG(point.x) + size.cx <= surface.sizlBitmap.cx && LONGLONG(point.y) + size.cy <= surface.sizlBitmap.cy;
}

}  // namespace

// The block held so far is freed before the other's is taken, and the other is emptied so that
// only one object frees the block. Without the self check, assigning an object to itself would
// free its own pixels.
LockedPixels& LockedPixels::operator=(LockedPixels&& other) noexcept {
  if (this != &other) {
    Reset();
    handle_ = other.handle_;
    pixels_ = other.pixels_;
    other.handle_ = nullptr;
    other.pixels_ = nullptr;
  }
  return *this;
}

void LockedPixels::Reset() {
  if (handle_) {
    if (pixels_) GlobalUnlock(handle_);
    GlobalFree(handle_);
  }
  handle_ = nullptr;
  pixels_ = nullptr;
}

// Below 8 bits the leftmost pixel sits in the highest bits: for 4 bits and x = 3, the shift is 0
// and the low half of row[1] is returned. Deeper pixels are copied into the low bytes of a zeroed
// value, so the first byte in memory is the lowest. `bits` must not be 0.
ULONG RowPixel(const BYTE* row, LONG x, int bits) {
  if (bits < 8) {
    const int perByte = 8 / bits, shift = 8 - bits - (x % perByte) * bits;
    return (row[x / perByte] >> shift) & ((1u << bits) - 1);
  }
  ULONG value = 0;
  std::memcpy(&value, row + LONGLONG(x) * (bits / 8), size_t(bits / 8));
  return value;
}

void SetRowPixel(BYTE* row, LONG x, int bits, ULONG value) {
  if (bits < 8) {
    const int perByte = 8 / bits, shift = 8 - bits - (x % perByte) * bits;
    // Only this pixel's bits are replaced, its neighbours in the byte stay. With 4 bits, x = 0 and
    // value 0xA, the field is 0xF0 and a byte of 0x35 becomes 0xA5.
    const BYTE field = BYTE(((1u << bits) - 1) << shift);
    BYTE& byte = row[x / perByte];
    byte = BYTE((byte & ~field) | ((value << shift) & field));
    return;
  }
  std::memcpy(row + LONGLONG(x) * (bits / 8), &value, size_t(bits / 8));
}

int SurfaceBitsPerPixel(const SURFOBJ& surface) {
  // Indexed by the engine's BMF_ constants, 1BPP to 32BPP. Other formats, such as the compressed
  // ones, give 0, which CanConvert refuses.
  constexpr int kBits[] = {0, 1, 4, 8, 16, 24, 32};
  return surface.iBitmapFormat < std::size(kBits) ? kBits[surface.iBitmapFormat] : 0;
}

// The block is handed over still locked, so the new owner must both unlock and free it.
HGLOBAL LockedPixels::Release() {
  HGLOBAL handle = handle_;
  handle_ = nullptr;
  pixels_ = nullptr;
  return handle;
}

// Palette sources keep their depth, as their indexes are sent unchanged; 16, 24 and 32 bits all
// become three bytes a pixel.
int ConvertedBits(int sourceBits, int mode) {
  if (mode == kBlackAndWhite) return 1;
  return sourceBits <= 8 ? sourceBits : 24;
}

// Rows are rounded up to whole bytes only, not to four as surface rows are: 10 pixels of 1 bit
// take 2 bytes.
DWORD RowBytesOf(DWORD width, int bits) { return DWORD((ULONGLONG(width) * bits + 7) / 8); }

BYTE ClassifyTranslate(XLATEOBJ* translate, int bitsPerPixel) {
  if (!translate || bitsPerPixel < 16) return 0;
  if (bitsPerPixel == 16) return kTranslateEach;
  // Four probes, one for each byte of a pixel, show whether the translation keeps the bytes, swaps
  // the outer two or does something else that needs a call for each pixel.
  const ULONG a = XLATEOBJ_iXlate(translate, 0x0000FF);
  const ULONG b = XLATEOBJ_iXlate(translate, 0x00FF00);
  const ULONG c = XLATEOBJ_iXlate(translate, 0xFF0000);
  const ULONG d = XLATEOBJ_iXlate(translate, 0xFF000000);
  if (a == 0x0000FF && b == 0x00FF00 && c == 0xFF0000) {
    if (d == 0) return bitsPerPixel == 24 ? kTranslateEach : kTranslateLowBytes | kTranslateEach;
    if (d == 0xFF000000 && bitsPerPixel == 24) return 0;
    return kTranslateEach;
  }
  if (a == 0xFF0000 && b == 0x00FF00 && c == 0x0000FF && d == 0) return kTranslateSwap | kTranslateEach;
  return kTranslateEach;
}

void TranslateRow24(const BYTE* source, BYTE* destination, XLATEOBJ* translate, BYTE translateClass, int bitsPerPixel,
                    DWORD width) {
  const int step = bitsPerPixel / 8;
  // The swap and low-byte classes carry kTranslateEach as well, so they must be ruled out here to
  // get their quicker paths. `each` implies a translation: ClassifyTranslate gives 0 without one,
  // and CanConvert refuses 16 bits without one.
  const bool each = bitsPerPixel == 16 ||
                    ((translateClass & kTranslateEach) && !(translateClass & (kTranslateSwap | kTranslateLowBytes)));
  // An identity or trivial translation gives each pixel's own three bytes:
  // the row is copied whole, rather than pixel by pixel or through a call
  // to the engine for each.
  const bool trivial = translate && (translate->flXlate & XO_TRIVIAL);
  if (bitsPerPixel == 24 && (each ? trivial : !(translateClass & kTranslateSwap))) {
    std::memcpy(destination, source, size_t{width} * 3);
    return;
  }
  for (DWORD x = 0; x < width; ++x, source += step, destination += 3) {
    if (each) {
      const ULONG color = XLATEOBJ_iXlate(translate, RowPixel(source, 0, bitsPerPixel));
      destination[0] = BYTE(color);
      destination[1] = BYTE(color >> 8);
      destination[2] = BYTE(color >> 16);
    } else if (translateClass & kTranslateSwap) {
      destination[0] = source[2];
      destination[1] = source[1];
      destination[2] = source[0];
    } else {
      std::memcpy(destination, source, 3);
    }
  }
}

void TranslateRowToMono(const BYTE* source, BYTE* destination, XLATEOBJ* translate, BYTE translateClass,
                        int bitsPerPixel, DWORD width) {
  // Bits start as 0 and only white pixels set theirs, highest bit first: pixel 10 is 0x20 in byte
  // 1. The unused bits at the end of the row stay 0.
  std::memset(destination, 0, RowBytesOf(width, 1));
  for (DWORD x = 0; x < width; ++x)
    if (IsWhitePixel(source, x, translate, translateClass, bitsPerPixel)) destination[x / 8] |= BYTE(0x80 >> (x % 8));
}

// Moves the row left by `shift` bits, 0 to 7. Source and destination may be the same row, because
// each byte is read before the loop writes it.
void ShiftRowBits(const BYTE* source, BYTE* destination, DWORD bitCount, int shift) {
  const DWORD count = RowBytesOf(bitCount, 1);
  if (shift == 0) {
    std::memmove(destination, source, count);
    return;
  }
  // Bounds the look-ahead so that no byte past the last needed one is read: 4 bits at shift 4 lie
  // in one byte, and 0 fills the rest.
  const DWORD sourceBytes = DWORD((ULONGLONG(bitCount) + shift + 7) / 8);
  for (DWORD i = 0; i < count; ++i) {
    const BYTE next = i + 1 < sourceBytes ? source[i + 1] : 0;
    destination[i] = BYTE(source[i] << shift | next >> (8 - shift));
  }
}

void MirrorRow(BYTE* row, DWORD width, DWORD rowBytes, int bitsPerPixel) {
  // Whole pixels are swapped here, since reversing the bytes would also turn round the three
  // colour bytes of each pixel.
  if (bitsPerPixel == 24) {
    for (DWORD left = 0, right = width ? width - 1 : 0; left < right; ++left, --right)
      std::swap_ranges(row + left * 3, row + left * 3 + 3, row + right * 3);
    return;
  }
  std::reverse(row, row + rowBytes);
  if (bitsPerPixel == 8) return;
  int shift = 0;
  if (bitsPerPixel == 1) {
    for (DWORD i = 0; i < rowBytes; ++i) row[i] = kReversedBits[row[i]];
    // After the reversal the row's padding stands in front and must be shifted out. A 1-bit row of
    // 10 pixels has 6 padding bits, so the shift is 6 and the 10 pixels start at bit 0 again.
    shift = width % 8 ? 8 - int(width % 8) : 0;
  } else if (bitsPerPixel == 4) {
    for (DWORD i = 0; i < rowBytes; ++i) row[i] = BYTE(row[i] << 4 | row[i] >> 4);
    shift = width % 2 ? 4 : 0;
  }
  if (shift) ShiftRowBits(row, row, rowBytes * 8 - shift, shift);
}

BYTE* ConvertPixels(SURFOBJ* source, SIZEL size, POINTL sourcePoint, XLATEOBJ* translate, int mode, HGLOBAL* handle,
                    const ImageReductionInfo* reductionInfo, BYTE flipFlags) {
  if (!source || !handle) return nullptr;
  *handle = nullptr;
  const int bits = SurfaceBitsPerPixel(*source);
  if (!CanConvert(bits, translate) || !FitsSurface(*source, size, sourcePoint)) return nullptr;
  BYTE translateClass = ClassifyTranslate(translate, bits);
  // A row may start inside a byte: at 4 bits and x = 3 the start is bit 12, so reading begins at
  // byte 1 and each row is shifted left by 4.
  const ULONGLONG startBit = ULONGLONG(bits) * sourcePoint.x;
  const int shift = int(startBit % 8);
  if (shift) translateClass |= kTranslateShifted;
  const int outBits = ConvertedBits(bits, mode);
  const DWORD width = DWORD(size.cx);
  const DWORD rows = DWORD(size.cy);
  const DWORD rowBytes = RowBytesOf(width, outBits);
  // A reduction takes the converted rows one by one and gives back the
  // reduced rows, which are all the output holds.
  ImageReduction* reduction =
      reductionInfo && reductionInfo->active && outBits == 24 ? reductionInfo->reduction : nullptr;
  const DWORD outWidth = reduction ? DWORD(reductionInfo->reducedWidth) : width;
  const DWORD outRows = reduction ? DWORD(reductionInfo->reducedHeight) : rows;
  const DWORD outRowBytes = RowBytesOf(outWidth, outBits);
  // Every row of the output is written, so the block need not be cleared
  // first.
  LockedPixels output;
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, SIZE_T(outRowBytes) * outRows)) {
    output = LockedPixels(block, static_cast<BYTE*>(GlobalLock(block)));
    if (!output) GlobalFree(block);
  }
  if (!output) return nullptr;
  std::vector<BYTE> scratch(shift ? RowBytesOf(width, bits) : 0);
  std::vector<BYTE> converted(reduction ? rowBytes : 0);
  const auto* scan0 = static_cast<const BYTE*>(source->pvScan0);
  DWORD written = 0;
  for (DWORD row = 0; row < rows; ++row) {
    // A vertical flip reads the source rows from the bottom up while the output is still filled
    // from the top, so it works with a reduction too.
    const LONG y = sourcePoint.y + LONG((flipFlags & kFlipVertical) ? rows - 1 - row : row);
    // The product is signed and 64 bits wide because lDelta is negative for bottom-up surfaces.
    const BYTE* line = scan0 + LONGLONG(y) * source->lDelta + startBit / 8;
    if (shift) {
      ShiftRowBits(line, scratch.data(), width * bits, shift);
      line = scratch.data();
    }
    BYTE* out = reduction ? converted.data() : output.get() + size_t(row) * outRowBytes;
    // Rows whose depth does not change, palette indexes and 1-bit sources, are copied as they are,
    // with no colours applied.
    if (mode == kBlackAndWhite && bits != 1)
      TranslateRowToMono(line, out, translate, translateClass, bits, width);
    else if (mode != kBlackAndWhite && bits > 8)
      TranslateRow24(line, out, translate, translateClass, bits, width);
    else
      std::memcpy(out, line, rowBytes);
    if (reduction) {
      const int reducedBytes = ReduceImageRow(reduction, out, rowBytes, 24);
      // The room is checked before a row is stored, so a reduction that gives more rows than
      // announced fails instead of writing past the block. A result of 0 means that no output row
      // is ready yet.
      if (reducedBytes < 0 || written + (reducedBytes ? 1 : 0) > outRows) return nullptr;
      if (reducedBytes == 0) continue;
      out = output.get() + size_t(written++) * outRowBytes;
      std::memcpy(out, reduction->outputRow.get(), std::min<size_t>(size_t(reducedBytes), outRowBytes));
    }
    // Mirroring comes after the reduction, on the row as stored, and so uses the output's width
    // and depth.
    if (flipFlags & kFlipHorizontal) MirrorRow(out, outWidth, outRowBytes, outBits);
  }
  // Every reduced row was made: the last source row closes the last one.
  if (reduction && written != outRows) return nullptr;
  // The address must be taken before Release, which clears it.
  BYTE* pixels = output.get();
  *handle = output.Release();
  return pixels;
}

}  // namespace Qvpf
