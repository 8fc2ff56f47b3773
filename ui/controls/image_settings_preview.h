// The image settings' sample picture: an 8-bit palette bitmap whose three
// palette ranges (photograph, text, graphics) are recoloured by the
// lightness, contrast and saturation settings, for the whole page or per
// kind of element, and greyed for black-and-white output; the pixels are
// never touched. Beside it, the bar pictures drawn across their control.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/controls/bitmap_ctrl.h"

namespace Qvpf {

// The palette entries first to last, recoloured by the three settings.
struct ImageAdjustment {
  WORD first = 0;
  WORD last = 0;
  SHORT lightness = 0;
  SHORT saturation = 0;
  SHORT contrast = 0;
};

// Nine coefficients (row by row: red, green, blue output) and three
// offsets, each 16.16 fixed point.
struct ImageColorMatrix {
  std::array<int32_t, 9> coefficients{};
  std::array<int32_t, 3> offsets{};
};

// The matrix of the settings, each clamped to -100..100.
ImageColorMatrix MakeImageColorMatrix(int lightness, int saturation, int contrast);
// One colour-table entry (blue, green, red, reserved) through the matrix.
void TransformColorEntry(const ImageColorMatrix& matrix, BYTE* entry);
// Applies the record to a colour table of `count` four-byte entries; with
// `monochrome` every coloured entry of the range becomes grey.
void ApplyImageAdjustment(const ImageAdjustment& adjustment, bool monochrome, BYTE* table, size_t count);

// Where an 8-bit sample's parts lie in its resource: the header, the
// 256-entry colour table after it and the rows after the table.
struct PaletteSampleLayout {
  BITMAPINFOHEADER header{};
  DWORD tableOffset = 0;
  DWORD rowsOffset = 0;
  LONG height = 0;
};
// True for an uncompressed 8-bit bitmap of 256 colours whose header, colour
// table and rows all lie inside the `size` bytes; false for anything else,
// which is then shown as it is.
bool ReadPaletteSampleLayout(const BYTE* resource, DWORD size, PaletteSampleLayout& layout);

class CBitmapCtrl_ImageSettingsPreview : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;

  // An 8-bit palette bitmap with its colour table adjusted; any other
  // bitmap, or one whose header, colour count or rows do not fit the
  // resource, as it is.
  HBITMAP LoadBitmapResource(HMODULE module, DWORD id) override;
  // Every refresh may follow a setting of another control.
  bool NeedsRepaint(BYTE flags, bool valueChanged) override;

  virtual void AdjustColorTable(BYTE* table, size_t count);
  virtual bool IsMonochrome();

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  HBITMAP MakeAdjustedBitmap(const BYTE* resource, const PaletteSampleLayout& layout);
  ImageAdjustment ReadAdjustment(size_t element, bool monochrome);
};

// A bar picture as wide as its control.
class CBitmapCtrl_Lightness : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;

  int ScaleX(int value) const override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
