// The Mini-GDI's 24-bit bitmaps: made, loaded from BMP files, scaled,
// turned grey and lightened by a density.
#include <algorithm>
#include <cstring>

#include "framework/base/handles.h"
#include "ui/minigdi/bmp_reading.h"
#include "ui/minigdi/density.h"
#include "ui/minigdi/mini_gdi.h"

namespace Qvpf {

namespace {

// Loads a BMP file and keeps it as one buffer, m_dib, holding a header followed by 24-bit rows.
// Load checks the file's headers and palette itself, lets GDI decode the picture, and has
// CreateDib copy the rows out. Density, grey and scaling then rewrite that buffer and return false
// until m_loaded is set. They leave the GDI bitmap as it was loaded, and their effects add up over
// repeated calls.
uint64_t DibRowsSize(int64_t width, int64_t height) {
  // Rows are padded to 4 bytes: width 5 gives (120 + 31) / 32 * 4 = 16 bytes, of which 15 hold
  // pixels. A negative height counts by its magnitude, and the 64-bit product cannot overflow for
  // 32-bit dimensions.
  return (uint64_t(24 * width) + 31) / 32 * 4 * uint64_t(height < 0 ? -height : height);
}

// Selects the file's colours into the device context for the lifetime of the object. With no
// colours or no context it does nothing, and neither does its destructor.
struct PaletteSelection {
  PaletteSelection(HDC hdc, const std::vector<RGBQUAD>& colors) : m_hdc(hdc) {
    if (colors.empty() || !hdc) return;
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + colors.size() * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(colors.size());
    // Copied by field name because RGBQUAD stores blue first and PALETTEENTRY red first.
    for (size_t i = 0; i < colors.size(); ++i)
      logical->palPalEntry[i] = {colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 0};
    m_palette = CreatePalette(logical);
    if (!m_palette) return;
    m_previous = SelectPalette(hdc, m_palette, FALSE);
    RealizePalette(hdc);
  }
  ~PaletteSelection() {
    if (!m_palette) return;
    // The previous palette goes back first, because a palette should not be deleted while still
    // selected.
    SelectPalette(m_hdc, m_previous, FALSE);
    DeleteObject(m_palette);
  }
  // A copy would restore and delete the same palette twice.
  PaletteSelection(const PaletteSelection&) = delete;
  PaletteSelection& operator=(const PaletteSelection&) = delete;

  HDC m_hdc;
  HPALETTE m_palette = nullptr;
  HPALETTE m_previous = nullptr;
};

}  // namespace

CBitmap::CBitmap(std::u16string path) : m_path(std::move(path)) {}

CBitmap::~CBitmap() {
  if (m_bitmap) DeleteObject(m_bitmap);
}

// Reads headers and colour table only, no pixels. Members are filled as it goes, so after false
// they may hold values from the rejected file.
bool CBitmap::LoadBitmapFile() {
  const HANDLE opened = CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return false;
  const UniqueHandle file(opened);
  BITMAPFILEHEADER fileHeader;
  BITMAPINFOHEADER header;
  if (!ReadExactly(opened, &fileHeader, sizeof fileHeader) || fileHeader.bfType != kBitmapFileType ||
      !ReadExactly(opened, &header, sizeof header))
    return false;
  m_width = header.biWidth;
  m_height = header.biHeight;
  m_xPelsPerMeter = header.biXPelsPerMeter != 0 ? header.biXPelsPerMeter : kDefaultPelsPerMeter;
  m_yPelsPerMeter = header.biYPelsPerMeter != 0 ? header.biYPelsPerMeter : kDefaultPelsPerMeter;
  // These are the longer V4 and V5 headers; the 68 or 84 bytes beyond the 40 already read are
  // skipped so that the colour table is read from its true start.
  if (header.biSize == 108 || header.biSize == 124)
    SetFilePointer(opened, static_cast<LONG>(header.biSize - sizeof header), nullptr, FILE_CURRENT);
  // The size is that of the 24-bit rows built later, not of the file's own depth, so a small 1-bit
  // file with huge dimensions is refused before anything is allocated for it.
  if (header.biBitCount == 0 || m_width <= 0 || DibRowsSize(m_width, m_height) > kMaxPictureBytes) return false;
  m_palette.clear();
  if (header.biBitCount != 1 && header.biBitCount != 4 && header.biBitCount != 8) return true;
  const DWORD limit = 1u << header.biBitCount;
  // Zero means a full table: at 4 bits that is 16 colours, while a stated count of 17 is refused
  // below.
  const DWORD count = header.biClrUsed != 0 ? header.biClrUsed : limit;
  // A table larger than the bit count can index is a lie about the file.
  if (count > limit) return false;
  m_palette.resize(count);
  return ReadExactly(opened, m_palette.data(), count * sizeof(RGBQUAD));
}

// Works in a local buffer and sets m_dib and m_loaded only once every row has arrived.
void CBitmap::CreateDib(HDC hdc) {
  const PaletteSelection palette(hdc, m_palette);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), m_width, m_height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // Without a buffer GDI only fills in the header.
  GetDIBits(hdc, m_bitmap, 0, static_cast<UINT>(std::abs(m_height)), nullptr, &info, DIB_RGB_COLORS);
  const uint64_t rows = DibRowsSize(m_width, m_height);
  // The rows are always laid out 24 bits a pixel, whatever size comes back.
  info.bmiHeader.biSizeImage = static_cast<DWORD>(rows);
  std::vector<BYTE> dib(kDibHeaderSize + rows);
  std::memcpy(dib.data(), &info, kDibHeaderSize);
  auto* header = reinterpret_cast<BITMAPINFO*>(dib.data());
  const int lines = GetDIBits(hdc, m_bitmap, 0, static_cast<UINT>(std::abs(m_height)), dib.data() + kDibHeaderSize,
                              header, DIB_RGB_COLORS);
  if (lines < std::abs(m_height)) return;
  // GetDIBits may have written a colour count into the header; the DIB has no table.
  header->bmiHeader.biClrUsed = 0;
  m_dib = std::move(dib);
  m_loaded = true;
}

bool CBitmap::Load() {
  // The file's own checks must pass before GDI is asked to decode it.
  if (!LoadBitmapFile()) return false;
  m_bitmap = static_cast<HBITMAP>(
      LoadImageW(nullptr, m_path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!m_bitmap) return false;
  const CDC* dc = MiniGdiState().current;
  CreateDib(dc ? dc->Handle() : nullptr);
  return true;
}

bool CBitmap::SetDensity(uint16_t percent) {
  if (!m_loaded) return false;
  BYTE* bits = MutableBits();
  // Row padding is changed too; it holds no pixels, so the loop can ignore row boundaries.
  for (size_t i = 0, n = m_dib.size() - kDibHeaderSize; i < n; ++i) bits[i] = LightenComponent(bits[i], percent);
  return true;
}

bool CBitmap::ToGray() {
  if (!m_loaded) return false;
  const size_t stride = Stride();
  const size_t rows = static_cast<size_t>(std::abs(m_height));
  for (size_t row = 0; row < rows; ++row) {
    BYTE* pixel = MutableBits() + row * stride;
    for (int32_t x = 0; x < m_width; ++x, pixel += 3) {
      // Bytes lie blue, green, red. The weights add up to 1, so the result stays within a byte:
      // red 200, green 100, blue 50 give 60 + 60 + 5 = 125.
      const auto grey = static_cast<BYTE>(0.3 * pixel[2] + 0.6 * pixel[1] + 0.1 * pixel[0]);
      std::fill_n(pixel, 3, grey);
    }
  }
  return true;
}

bool CBitmap::Scale(double factor) {
  if (!m_loaded) return false;
  // Written as a negation so that NaN also falls back to 1; larger factors do too, so pictures are
  // never enlarged.
  if (!(factor > 0 && factor <= 1)) factor = 1;
  // Rounds to nearest but keeps at least one pixel: width 5 at 0.5 gives 3, and its row of 9 bytes
  // is padded to 12.
  const int32_t width = std::max(1, static_cast<int32_t>(m_width * factor + 0.5));
  const int32_t height = std::max(1, static_cast<int32_t>(std::abs(m_height) * factor + 0.5));
  const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
  const size_t oldStride = Stride();
  const int32_t oldRows = std::abs(m_height);
  std::vector<BYTE> dib(kDibHeaderSize + size_t(height) * stride, 0);
  std::memcpy(dib.data(), m_dib.data(), kDibHeaderSize);
  for (int32_t i = 0; i < height; ++i) {
    // Picks the nearest source row without blending: at 0.5, rows 0, 1 and 2 come from 0, 2 and 4.
    // The check after it keeps the read inside the old picture.
    const auto sourceRow = static_cast<int32_t>(i / factor + 0.5);
    if (sourceRow >= oldRows) break;
    const BYTE* source = MutableBits() + size_t(sourceRow) * oldStride;
    BYTE* target = dib.data() + kDibHeaderSize + size_t(i) * stride;
    for (int32_t j = 0; j < width; ++j) {
      const auto sourceColumn = static_cast<int32_t>(j / factor + 0.5);
      if (sourceColumn >= m_width) break;
      std::memcpy(target + size_t(j) * 3, source + size_t(sourceColumn) * 3, 3);
    }
  }
  auto* header = reinterpret_cast<BITMAPINFO*>(dib.data());
  header->bmiHeader.biWidth = width;
  // Rows were copied in stored order, so the sign, which tells top-down from bottom-up, must
  // survive: -10 at 0.5 becomes -5.
  header->bmiHeader.biHeight = m_height < 0 ? -height : height;
  header->bmiHeader.biSizeImage = static_cast<DWORD>(size_t(height) * stride);
  m_dib = std::move(dib);
  // The members must follow the new buffer, because the pixel loops take their bounds from them.
  m_width = width;
  m_height = header->bmiHeader.biHeight;
  return true;
}

}  // namespace Qvpf
