// Source pixels of an image turned into the rows the printer takes: 1, 4 or
// 8-bit indices as they stand, deeper pixels as blue-green-red triples through
// the colour translation, or one bit a pixel (1 = white) for black-and-white
// images; mirrored or read bottom first as the destination asks, the source
// surface left as it was.
//
// The conversions answer their value, as each line says.
#pragma once

#include <win/winddi.h>
#include <win/windows.h>

namespace Qvpf {

// 0x00BBGGRR colours.
inline constexpr ULONG kRgbWhite = 0xFFFFFF;
inline constexpr ULONG kRgbBlack = 0x000000;

struct ImageReductionInfo;

// Orientation of a destination rectangle.
inline constexpr BYTE kFlipHorizontal = 0x1;  // right < left
inline constexpr BYTE kFlipVertical = 0x2;    // bottom < top

// TranslateClass bits.
inline constexpr BYTE kTranslateShifted = 0x1;   // the source row starts inside a byte
inline constexpr BYTE kTranslateEach = 0x2;      // pixels go through the translation
inline constexpr BYTE kTranslateSwap = 0x4;      // swap the first and third byte instead
inline constexpr BYTE kTranslateLowBytes = 0x8;  // copy the three low bytes of 32-bit pixels instead

enum ConvertMode : int { kKeepColors = 0, kBlackAndWhite = 1 };

// A movable block locked while it is held; unlocked and freed with it.
class LockedPixels {
 public:
  LockedPixels() = default;
  LockedPixels(HGLOBAL handle, BYTE* pixels) : handle_(handle), pixels_(pixels) {}
  LockedPixels(const LockedPixels&) = delete;
  LockedPixels& operator=(const LockedPixels&) = delete;
  LockedPixels(LockedPixels&& other) noexcept { *this = static_cast<LockedPixels&&>(other); }
  LockedPixels& operator=(LockedPixels&& other) noexcept;
  ~LockedPixels() { Reset(); }

  BYTE* get() const { return pixels_; }
  explicit operator bool() const { return pixels_ != nullptr; }
  void Reset();
  // Gives the locked block up to the caller: its handle.
  HGLOBAL Release();

 private:
  HGLOBAL handle_ = nullptr;
  BYTE* pixels_ = nullptr;
};

// The value of pixel `x` of a row of 1, 4, 8, 16, 24 or 32 bits, and its
// store; the leftmost pixel of a byte is its most significant bits.
ULONG RowPixel(const BYTE* row, LONG x, int bits);
void SetRowPixel(BYTE* row, LONG x, int bits, ULONG value);
// Bits a pixel of the surface's format; 0 for a format without pixels.
int SurfaceBitsPerPixel(const SURFOBJ& surface);
// Bits a pixel of the converted rows: the source's up to 8, else 24; 1 for
// black and white.
int ConvertedBits(int sourceBits, int mode);
// Bytes of a row of `width` pixels of `bits` each, without padding.
DWORD RowBytesOf(DWORD width, int bits);

// The rows of `size` pixels from `sourcePoint` of the source, converted by
// `mode`, without padding, or the reduced rows when the reduction is active;
// the locked block (its handle in *handle, freed by
// the caller), or null when the rectangle leaves the surface, the pixels
// cannot be translated or memory runs out.
BYTE* ConvertPixels(SURFOBJ* source, SIZEL size, POINTL sourcePoint, XLATEOBJ* translate, int mode, HGLOBAL* handle,
                    const ImageReductionInfo* reductionInfo, BYTE flipFlags);

BYTE ClassifyTranslate(XLATEOBJ* translate, int bitsPerPixel);
// One row of 16, 24 or 32-bit pixels as blue-green-red triples.
void TranslateRow24(const BYTE* source, BYTE* destination, XLATEOBJ* translate, BYTE translateClass, int bitsPerPixel,
                    DWORD width);
// One row as one bit a pixel, most significant first: 1 exactly where the
// pixel is white.
void TranslateRowToMono(const BYTE* source, BYTE* destination, XLATEOBJ* translate, BYTE translateClass,
                        int bitsPerPixel, DWORD width);
// The row of `bitCount` bits that starts `shift` bits into `source`, moved to
// the start of `destination` (which may be `source`); no byte past the
// source row is read.
void ShiftRowBits(const BYTE* source, BYTE* destination, DWORD bitCount, int shift);
// Reverses the pixel order of a row in place.
void MirrorRow(BYTE* row, DWORD width, DWORD rowBytes, int bitsPerPixel);

}  // namespace Qvpf
