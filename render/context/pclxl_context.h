// The render context's PCL XL group: the graphics-state cache, the fonts
// downloaded during the job, and the sheet rotation the page pipeline sets
// (1 none, 2 half turn, 3 quarter turn, 4 three-quarter turn).
#pragma once

#include <win/windows.h>

#include "render/pclxl/graphics_state.h"

namespace Qvpf {

struct DownloadedFont;

struct PclxlContextState {
  GraphicsStateCache graphics;
  DownloadedFont* downloadedFonts;
  WORD downloadedFontCount;
  LONG downloadedFontBytes;
  BYTE sheetRotation;
};

}  // namespace Qvpf
