// The PJL header's image-quality and colour items: gray printing, text,
// line and bitmap smoothing, gray guarantee, image enhancement, trapping,
// sharpness, barcode mode, colour balance, render mode, transparency, blank
// pages, toner saving and the halftone screens. PostScript jobs get none.
#pragma once

#include <string>

#include "framework/jobcontrol/pjl_item.h"

namespace Qvpf {

QV_PJL_ITEM(CPjlPrintAsGray);
QV_PJL_ITEM(CPjlTextSmoothing);
QV_PJL_ITEM(CPjlLineSmoothing);
QV_PJL_ITEM(CPjlBitmapSmoothing);
QV_PJL_ITEM(CPjlGrayGuarantee);
QV_PJL_ITEM(CPjlImageEnhancement);
QV_PJL_ITEM(CPjlTrapping);
QV_PJL_ITEM(CPjlMtfCorrection);
QV_PJL_ITEM(CPjlBarcodeMode);
QV_PJL_ITEM(CPjlColorBalance);
QV_PJL_ITEM(CPjlRenderMode);
QV_PJL_ITEM(CPjlTransparentProcessing);
QV_PJL_ITEM(CPjlSkipBlankPages);
QV_PJL_ITEM(CPjlEconoMode);
QV_PJL_ITEM(CPjlScreens);

// The options in force, one bit a field (0: none of the listed options).
struct ScreenSelector {
  WORD adjustment;
  WORD color;
  WORD quality;
  WORD imageType;
  WORD screen;
  WORD guarantee;
  WORD halftone;
};

}  // namespace Qvpf
