// The image settings' sample picture, recoloured from its palette as the
// settings change.
#include "ui/controls/image_settings_preview.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "ui/host/data_mgr.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {
namespace {

// Turns the lightness, contrast and saturation settings into a changed colour table for an 8-bit
// sample bitmap. LoadBitmapResource has the resource's layout checked, MakeAdjustedBitmap copies
// header and table into a work buffer, AdjustColorTable edits that copy, and SetDIBits converts
// the unchanged pixel rows through it. For a range of entries, ReadAdjustment gathers the
// settings, MakeImageColorMatrix builds a fixed-point matrix and TransformColorEntry applies it. A
// resource that fails the layout check goes to the base loader instead.
struct ElementSettings {
  const char* lightness;
  const char* contrast;
  const char* saturation;
  WORD first;
  WORD last;
};
// The whole page, then photographs, text and graphics.
constexpr ElementSettings kElementSettings[] = {{"LightnessAll", "ContrastAll", "SaturationAll", 2, 127},
                                                {"LightnessImage", "ContrastImage", "SaturationImage", 2, 97},
                                                {"LightnessText", "ContrastText", "SaturationText", 98, 113},
                                                {"LightnessGraph", "ContrastGraph", "SaturationGraph", 114, 127}};
// The per-element loop in AdjustColorTable starts one past this index, so the whole-page row must
// stay first in the table.
constexpr size_t kWholePage = 0;

constexpr DWORD kInfoHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr DWORD kMaxPaletteColors = 256;
// The header and a full colour table: what the work buffer holds.
constexpr DWORD kWorkBytes = kInfoHeaderBytes + kMaxPaletteColors * sizeof(RGBQUAD);

// The cast cuts toward zero: 0.3 becomes 19660, not 19661.
int32_t ToFixed(double value) { return static_cast<int32_t>(value * 65536.0); }

// A setting that cannot be read counts as 0, the neutral value, and so leaves the colours alone.
int ReadPreviewInt(CDataMgr* dataMgr, const char* feature) {
  int value = 0;
  return dataMgr->GetCurrentOptionInt(feature, value) == S_OK ? value : 0;
}

// Frees the resource's DCs and objects in any case.
class PreviewDcs {
 public:
  explicit PreviewDcs(HWND window) : m_window(window), m_windowDc(GetDC(window)) {
    m_memoryDc = m_windowDc != nullptr ? CreateCompatibleDC(m_windowDc) : nullptr;
  }
  ~PreviewDcs() {
    if (m_memoryDc != nullptr) {
      // A palette must not be deleted while a DC still has it selected, so the old one goes back
      // first, then the DC goes, then the palette.
      if (m_oldPalette != nullptr) SelectPalette(m_memoryDc, m_oldPalette, FALSE);
      DeleteDC(m_memoryDc);
    }
    if (m_palette != nullptr) DeleteObject(m_palette);
    if (m_windowDc != nullptr) ReleaseDC(m_window, m_windowDc);
  }
  PreviewDcs(const PreviewDcs&) = delete;
  PreviewDcs& operator=(const PreviewDcs&) = delete;

  bool Valid() const { return m_memoryDc != nullptr; }
  HDC Window() const { return m_windowDc; }
  HDC Memory() const { return m_memoryDc; }
  // Takes over the palette, which the destructor deletes; call it once per object, since a second
  // handle would replace the first. Null is accepted and leaves the DC's own palette in place.
  void Realize(HPALETTE palette) {
    m_palette = palette;
    if (palette == nullptr) return;
    m_oldPalette = SelectPalette(m_memoryDc, palette, FALSE);
    RealizePalette(m_memoryDc);
  }

 private:
  HWND m_window;
  HDC m_windowDc;
  HDC m_memoryDc = nullptr;
  HPALETTE m_palette = nullptr;
  HPALETTE m_oldPalette = nullptr;
};

HPALETTE MakeLogicalPalette(const BYTE* table, DWORD count) {
  // LOGPALETTE already contains one entry, so the buffer has room for one more than count.
  std::vector<BYTE> buffer(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
  auto* palette = reinterpret_cast<LOGPALETTE*>(buffer.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(count);
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* entry = table + i * 4;
    // The colour table stores blue, green, red; a palette entry wants red, green, blue.
    palette->palPalEntry[i] = PALETTEENTRY{entry[2], entry[1], entry[0], 0};
  }
  return CreatePalette(palette);
}

}  // namespace

ImageColorMatrix MakeImageColorMatrix(int lightness, int saturation, int contrast) {
  const double l = std::clamp(lightness, -100, 100);
  const double sat = std::clamp(saturation, -100, 100);
  const double c = std::clamp(contrast, -100, 100);
  // Contrast 100 gives a gain of 1.3, -100 gives 0.7.
  const double g = 1 + 0.003 * c;
  // Saturation falls half as fast as it rises: -100 gives 0.5, 100 gives 2.
  const double s = sat < 0 ? 1 + 0.005 * sat : 1 + 0.01 * sat;
  // The second term keeps white in place under a changed gain: 255 * g + (1 - g) * 255 is 255.
  // Lightness adds half its value, so 100 lifts a colour by 50 levels.
  const double offset = 0.5 * l + (1 - g) * 255;
  // Each row adds up to g because the s parts cancel, so a grey stays grey at every saturation.
  // With g and s both 1 the rows form the identity matrix.
  const double rows[9] = {0.3 * g + 0.7 * s, 0.59 * g - 0.59 * s, 0.11 * g - 0.11 * s,
                          0.3 * g - 0.3 * s, 0.59 * g + 0.41 * s, 0.11 * g - 0.11 * s,
                          0.3 * g - 0.3 * s, 0.59 * g - 0.59 * s, 0.11 * g + 0.89 * s};
  ImageColorMatrix matrix;
  for (size_t i = 0; i < 9; ++i) matrix.coefficients[i] = ToFixed(rows[i]);
  matrix.offsets.fill(ToFixed(offset));
  return matrix;
}

void TransformColorEntry(const ImageColorMatrix& matrix, BYTE* entry) {
  // Red, green and blue, widened to 16 bits.
  const int32_t widened[3] = {entry[2] * 257, entry[1] * 257, entry[0] * 257};
  BYTE out[3] = {};
  for (size_t row = 0; row < 3; ++row) {
    int64_t sum = 0;
    for (size_t column = 0; column < 3; ++column)
      sum += static_cast<int64_t>(matrix.coefficients[row * 3 + column] >> 2) * widened[column];
    // The coefficients keep 14 fraction bits after the shift by 2, and widening adds about 8 more,
    // hence 22. At contrast 100, a grey of 128 sums to 167 and the offset -76.5 shifts down to
    // -77, giving 90; white gives 332 - 77 = 255.
    const int64_t value = (sum >> 22) + (matrix.offsets[row] >> 16);
    out[row] = value < 1 ? 0 : value > 255 ? 255 : static_cast<BYTE>(value);
  }
  entry[2] = out[0];
  entry[1] = out[1];
  entry[0] = out[2];
}

void ApplyImageAdjustment(const ImageAdjustment& adjustment, bool monochrome, BYTE* table, size_t count) {
  if (adjustment.last < adjustment.first) return;
  // The range is cut to the table: entries 114 to 127 of a 120-entry table end at 119. The test
  // for 0 keeps count - 1 from wrapping around.
  const size_t last = std::min<size_t>(adjustment.last, count == 0 ? 0 : count - 1);
  if (count == 0 || adjustment.first >= count) return;
  if (adjustment.lightness != 0 || adjustment.saturation != 0 || adjustment.contrast != 0) {
    const ImageColorMatrix matrix =
        MakeImageColorMatrix(adjustment.lightness, adjustment.saturation, adjustment.contrast);
    for (size_t i = adjustment.first; i <= last; ++i) TransformColorEntry(matrix, table + i * 4);
  }
  // Greying comes after the matrix, so lightness and contrast still act on the original colours.
  if (!monochrome) return;
  for (size_t i = adjustment.first; i <= last; ++i) {
    BYTE* entry = table + i * 4;
    if (entry[0] == entry[1] && entry[1] == entry[2]) continue;
    // The weights 85, 86 and 85 add up to 256, so the shift yields a near-equal average; pure red
    // 255 becomes 84.
    const auto grey = static_cast<BYTE>(((entry[0] + entry[2]) * 85 + entry[1] * 86) >> 8);
    entry[0] = entry[1] = entry[2] = grey;
  }
}

bool CBitmapCtrl_ImageSettingsPreview::IsMonochrome() {
  std::string colorSwitch;
  // Either setting alone is enough to make the picture grey.
  if (GetDataMgr()->GetCurrentOptionA("ColorSwitch", colorSwitch) == S_OK && colorSwitch == "Mono") return true;
  return IsFeatureValue(*GetDataMgr(), "OutputColor", "Gray");
}

ImageAdjustment CBitmapCtrl_ImageSettingsPreview::ReadAdjustment(size_t element, bool monochrome) {
  const ElementSettings& settings = kElementSettings[element];
  ImageAdjustment adjustment;
  adjustment.first = settings.first;
  adjustment.last = settings.last;
  adjustment.lightness = static_cast<SHORT>(std::clamp(ReadPreviewInt(GetDataMgr(), settings.lightness), -100, 100));
  adjustment.contrast = static_cast<SHORT>(std::clamp(ReadPreviewInt(GetDataMgr(), settings.contrast), -100, 100));
  // Saturation is dropped for grey output; it would otherwise shift the grey levels, because the
  // matrix and the later averaging weigh the colours differently.
  adjustment.saturation =
      monochrome ? 0 : static_cast<SHORT>(std::clamp(ReadPreviewInt(GetDataMgr(), settings.saturation), -100, 100));
  return adjustment;
}

void CBitmapCtrl_ImageSettingsPreview::AdjustColorTable(BYTE* table, size_t count) {
  const bool monochrome = IsMonochrome();
  std::string mode;
  // An unreadable mode, like one other than "All", leads to the separate element ranges below.
  const bool wholePage = GetDataMgr()->GetCurrentOptionA("ElementSettingsMode", mode) == S_OK && mode == "All";
  if (wholePage) {
    ApplyImageAdjustment(ReadAdjustment(kWholePage, monochrome), monochrome, table, count);
    return;
  }
  // These three ranges do not overlap, so no entry is adjusted twice; entries 0, 1 and those from
  // 128 up keep their colours.
  for (size_t element = kWholePage + 1; element < std::size(kElementSettings); ++element)
    ApplyImageAdjustment(ReadAdjustment(element, monochrome), monochrome, table, count);
}

bool ReadPaletteSampleLayout(const BYTE* resource, DWORD size, PaletteSampleLayout& layout) {
  if (resource == nullptr || size < kInfoHeaderBytes) return false;
  BITMAPINFOHEADER& header = layout.header;
  // Copied, not cast, so the fields can be read whatever the alignment of the resource. The copy
  // stays in layout even when a later check returns false.
  std::memcpy(&header, resource, kInfoHeaderBytes);
  if (header.biSize < kInfoHeaderBytes || header.biSize > size || header.biClrUsed > kMaxPaletteColors) return false;
  // In this bitmap format a count of 0 stands for the full 256 colours of 8 bits.
  const bool palette256 = header.biClrUsed == kMaxPaletteColors || header.biClrUsed == 0;
  // The smallest LONG is refused because negating it below would overflow.
  if (!palette256 || header.biBitCount != 8 || header.biCompression != BI_RGB || header.biWidth <= 0 ||
      header.biHeight == 0 || header.biHeight == std::numeric_limits<LONG>::min())
    return false;
  // A negative height marks rows stored top down. The header keeps the sign, which SetDIBits needs
  // to place the rows.
  layout.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  // Rows are padded to four bytes: a width of 101 gives a stride of 104. The 64-bit arithmetic
  // keeps huge sizes from wrapping past the check below.
  const uint64_t stride = ((static_cast<uint64_t>(header.biWidth) * 8 + 31) / 32) * 4;
  const uint64_t rows = uint64_t{header.biSize} + uint64_t{kMaxPaletteColors} * sizeof(RGBQUAD);
  if (rows + stride * static_cast<uint64_t>(layout.height) > size) return false;
  layout.tableOffset = header.biSize;
  layout.rowsOffset = static_cast<DWORD>(rows);
  return true;
}

HBITMAP CBitmapCtrl_ImageSettingsPreview::MakeAdjustedBitmap(const BYTE* resource, const PaletteSampleLayout& layout) {
  std::vector<BYTE> work(kWorkBytes);
  std::memcpy(work.data(), &layout.header, kInfoHeaderBytes);
  // The table is taken from tableOffset, so the extra fields of a longer header are skipped.
  std::memcpy(work.data() + kInfoHeaderBytes, resource + layout.tableOffset, kWorkBytes - kInfoHeaderBytes);
  auto* info = reinterpret_cast<BITMAPINFO*>(work.data());
  // The buffer holds just the plain header, so its size field must say so, or GDI would look for
  // the table too far on.
  info->bmiHeader.biSize = kInfoHeaderBytes;
  // Must come before the palette is made, so that the palette and the table agree on the adjusted
  // colours.
  AdjustColorTable(work.data() + kInfoHeaderBytes, kMaxPaletteColors);
  PreviewDcs dcs(GetHwnd());
  if (!dcs.Valid()) return nullptr;
  dcs.Realize(MakeLogicalPalette(work.data() + kInfoHeaderBytes, kMaxPaletteColors));
  // Made from the window's DC: a new memory DC holds a monochrome bitmap, and one compatible with
  // it would be monochrome too.
  HBITMAP bitmap = CreateCompatibleBitmap(dcs.Window(), layout.header.biWidth, layout.height);
  if (bitmap == nullptr) return nullptr;
  if (SetDIBits(dcs.Memory(), bitmap, 0, static_cast<UINT>(layout.height), resource + layout.rowsOffset, info,
                DIB_RGB_COLORS) == 0) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

HBITMAP CBitmapCtrl_ImageSettingsPreview::LoadBitmapResource(HMODULE module, DWORD id) {
  if (module == nullptr || id == 0) return nullptr;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id & 0xFFFF), RT_BITMAP);
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  // LockResource needs no matching unlock. The bytes are read-only, which is why the colour table
  // is edited in a copy.
  const auto* bytes = loaded != nullptr ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  if (bytes == nullptr) return nullptr;
  // A picture that is no 256-colour sample, or does not fit its resource,
  // is shown as it is (the platform's loader bounds it).
  PaletteSampleLayout layout;
  if (ReadPaletteSampleLayout(bytes, SizeofResource(module, found), layout)) return MakeAdjustedBitmap(bytes, layout);
  return CBitmapCtrl::LoadBitmapResource(module, id);
}

bool CBitmapCtrl_ImageSettingsPreview::NeedsRepaint(BYTE /*flags*/, bool /*valueChanged*/) { return true; }

std::unique_ptr<CCtrlBase> CBitmapCtrl_ImageSettingsPreview::Make(const CCtrlArgs& args) {
  return std::make_unique<CBitmapCtrl_ImageSettingsPreview>(args.info, args.dataMgr, args.dialog, args.name);
}

int CBitmapCtrl_Lightness::ScaleX(int /*value*/) const {
  RECT client{};
  // A client rectangle starts at 0, so its right edge is the width; if the call fails the result
  // is 0.
  GetClientRect(GetHwnd(), &client);
  return client.right;
}

std::unique_ptr<CCtrlBase> CBitmapCtrl_Lightness::Make(const CCtrlArgs& args) {
  return std::make_unique<CBitmapCtrl_Lightness>(args.info, args.dataMgr, args.dialog, args.name);
}

}  // namespace Qvpf
