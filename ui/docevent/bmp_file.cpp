// Reading a BMP file into a packed DIB block, lightened and turned grey
// on the way.
#include "ui/docevent/bmp_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "framework/base/handles.h"
#include "framework/base/local_memory.h"
#include "ui/minigdi/bmp_reading.h"
#include "ui/minigdi/density.h"

namespace Qvpf {

namespace {

constexpr DWORD kCoreHeaderSize = 12;
constexpr DWORD kInfoHeaderSize = 40;
constexpr DWORD kReadChunk = 32768;

struct BitmapCoreHeader {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
};
static_assert(sizeof(BitmapCoreHeader) == kCoreHeaderSize);

// Colour-table entries the bit count has, 0 for a picture without one.
DWORD PaletteLimit(WORD bitCount) { return bitCount == 1 || bitCount == 4 || bitCount == 8 ? 1u << bitCount : 0; }

bool SeekTo(HANDLE file, uint64_t position) {
  LARGE_INTEGER distance{};
  distance.QuadPart = static_cast<LONGLONG>(position);
  return SetFilePointerEx(file, distance, nullptr, FILE_BEGIN) != 0;
}

// Reads as much as the file holds, the rest staying as it was (zero).
void ReadAvailable(HANDLE file, BYTE* buffer, uint64_t size) {
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<uint64_t>(size, kReadChunk));
    DWORD read = 0;
    if (!ReadFile(file, buffer, chunk, &read, nullptr) || read == 0) return;
    buffer += read;
    size -= read;
  }
}

BYTE GreyOf(BYTE blue, BYTE green, BYTE red) { return static_cast<BYTE>(((blue + red) * 85 + green * 86) >> 8); }

void Lighten(BYTE* components, size_t count, int density) {
  for (size_t i = 0; i < count; ++i) components[i] = LightenComponent(components[i], density);
}

void MakeGrey(BYTE* pixel) {
  if (pixel[0] == pixel[1] && pixel[1] == pixel[2]) return;
  std::fill_n(pixel, 3, GreyOf(pixel[0], pixel[1], pixel[2]));
}

void AdjustPalette(RGBQUAD* palette, DWORD count, bool grey, int density) {
  for (DWORD i = 0; i < count; ++i) {
    auto* entry = reinterpret_cast<BYTE*>(&palette[i]);
    if (grey) {
      MakeGrey(entry);
      entry[3] = 0;
    }
    Lighten(entry, 3, density);
  }
}

// The rows of 24-bit or 32-bit pixels that lie wholly inside the pixel
// area; a 32-bit pixel's fourth byte is no colour.
void AdjustRows(BYTE* pixels, uint64_t size, const BITMAPINFOHEADER& header, bool grey, int density) {
  if ((header.biBitCount != 24 && header.biBitCount != 32) || header.biCompression != BI_RGB || header.biWidth <= 0)
    return;
  const uint64_t pixelBytes = header.biBitCount / 8;
  const uint64_t rowBytes = uint64_t(header.biWidth) * pixelBytes;
  const uint64_t stride = (rowBytes + 3) / 4 * 4;
  const uint64_t rows =
      std::min<uint64_t>(header.biHeight < 0 ? -int64_t(header.biHeight) : header.biHeight, size / stride);
  for (uint64_t row = 0; row < rows; ++row) {
    BYTE* line = pixels + row * stride;
    for (uint64_t x = 0; x < rowBytes; x += pixelBytes) {
      if (density != 100) Lighten(line + x, 3, density);
      if (grey) MakeGrey(line + x);
    }
  }
}

// The file's header in the 40-byte form, with its palette count; false for
// a header this loader cannot take.
bool ReadHeader(HANDLE file, BITMAPINFOHEADER& header, DWORD& paletteCount, bool& core) {
  if (!ReadExactly(file, &header, sizeof header)) return false;
  core = header.biSize == kCoreHeaderSize;
  if (core) {
    BitmapCoreHeader core;
    std::memcpy(&core, &header, sizeof core);
    paletteCount = PaletteLimit(core.bcBitCount);
    header = {kInfoHeaderSize, core.bcWidth, core.bcHeight, core.bcPlanes, core.bcBitCount, BI_RGB, 0, 0, 0,
              paletteCount,    paletteCount};
    return true;
  }
  if (header.biSize != kInfoHeaderSize || header.biWidth < 0 || header.biBitCount == 0 || header.biBitCount > 32)
    return false;
  const DWORD limit = PaletteLimit(header.biBitCount);
  paletteCount = header.biClrUsed != 0 ? header.biClrUsed : limit;
  // A table larger than the bit count can index is a lie about the file.
  return paletteCount <= (limit != 0 ? limit : 256);
}

// Fills in the image size the header leaves at 0; false when the rows the
// header describes do not fit in it or in a sane picture.
bool SettleImageSize(BITMAPINFOHEADER& header) {
  const uint64_t stride = (uint64_t(header.biBitCount) * uint64_t(header.biWidth) + 31) / 32 * 4;
  const uint64_t rows = header.biHeight < 0 ? -int64_t(header.biHeight) : header.biHeight;
  if (stride > kMaxPictureBytes) return false;
  const uint64_t needed = stride * rows;
  if (header.biSizeImage == 0) {
    if (needed > kMaxPictureBytes) return false;
    header.biSizeImage = static_cast<DWORD>(needed);
    return true;
  }
  if (header.biSizeImage > kMaxPictureBytes) return false;
  // Run-length rows have no fixed size to check.
  const bool packed = header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS;
  return packed || needed <= header.biSizeImage;
}

}  // namespace

HGLOBAL LoadBmpFile(LPCWSTR path, bool grey, int density) {
  const HANDLE opened = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return nullptr;
  const UniqueHandle file(opened);
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(opened, {}, &start, FILE_CURRENT)) return nullptr;

  BITMAPFILEHEADER fileHeader;
  if (!ReadExactly(opened, &fileHeader, sizeof fileHeader) || fileHeader.bfType != kBitmapFileType) return nullptr;
  BITMAPINFOHEADER header;
  DWORD count = 0;
  bool core = false;
  if (!ReadHeader(opened, header, count, core) || !SettleImageSize(header)) return nullptr;
  if (header.biClrUsed == 0) header.biClrUsed = count;

  const size_t paletteBytes = size_t(count) * sizeof(RGBQUAD);
  const size_t total = sizeof header + paletteBytes + header.biSizeImage;
  UniqueGlobal<void> block(GlobalAlloc(GHND, total));
  if (!block) return nullptr;
  auto* base = static_cast<BYTE*>(GlobalLock(block.get()));
  std::memcpy(base, &header, sizeof header);
  auto* palette = reinterpret_cast<RGBQUAD*>(base + sizeof header);
  if (count > 0) {
    const bool read = core ? SeekTo(opened, uint64_t(start.QuadPart) + sizeof fileHeader + kCoreHeaderSize) &&
                                 ReadExactly(opened, palette, count * 3)
                           : ReadExactly(opened, palette, count * 4);
    if (!read) {
      GlobalUnlock(block.get());
      return nullptr;
    }
    if (core) {
      auto* bytes = reinterpret_cast<BYTE*>(palette);
      for (DWORD i = count; i-- > 0;) palette[i] = {bytes[i * 3], bytes[i * 3 + 1], bytes[i * 3 + 2], 0};
    }
    AdjustPalette(palette, count, grey, density);
  }
  BYTE* pixels = base + sizeof header + paletteBytes;
  if (fileHeader.bfOffBits == 0 || SeekTo(opened, uint64_t(start.QuadPart) + fileHeader.bfOffBits))
    ReadAvailable(opened, pixels, header.biSizeImage);
  if (header.biClrUsed == 0) AdjustRows(pixels, header.biSizeImage, header, grey, density);
  GlobalUnlock(block.get());
  return block.release();
}

}  // namespace Qvpf
