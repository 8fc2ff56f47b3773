// What one batch of glyphs is printed with: the character attributes, the
// font's name on the printer, its size and symbol set.
#pragma once

#include <win/windows.h>

namespace Qvpf {

// How a batch reaches the printer.
enum TextMethod : BYTE { kTextDeviceFont = 0, kTextTrueType = 1, kTextBitmap = 2 };

inline constexpr int kTextFontNameBytes = 98;
inline constexpr WORD kTrueTypeSymbolSet = 590;
inline constexpr WORD kBitmapSymbolSet = 309;

struct TextFontInfo {
  WORD charAngle;  // whole degrees, 0-359
  float charScaleX;
  float charScaleY;
  float charShearX;
  float charShearY;
  float charBoldValue;
  BYTE subModeVertical;
  BYTE writingModeVertical;
  char fontName[kTextFontNameBytes];
  float charSize;  // the em height in device pixels
  WORD symbolSet;
};

}  // namespace Qvpf
