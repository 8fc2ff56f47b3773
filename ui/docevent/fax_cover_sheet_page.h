// What a fax cover sheet shows: a sender block, the recipients and a
// comment, in a fixed layout measured in screen pixels. Each text is laid
// out by GDI on a memory device context, caught as a path and filled
// through the Mini-GDI, so the page's back end receives outlines, never
// fonts.
//
// Errors: bool; a block that cannot be drawn fails the sheet's answer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "ui/minigdi/mini_gdi.h"

namespace Qvpf {

// The texts the user's drawing call reads: a description string by id,
// empty when there is none.
class ICoverSheetStrings {
 public:
  virtual ~ICoverSheetStrings() = default;
  virtual std::u16string Get(UINT id) = 0;
};

struct CoverSheetDrawing {
  CGraphics& graphics;
  HDC memory;  // compatible with the printer's context
  const GDIInfo& screen;
  const std::vector<BYTE>& block;  // the fax module's cover-sheet block
  ICoverSheetStrings& strings;
};

bool DrawCoverSheetContent(CoverSheetDrawing& drawing);
// Draws `text` into the rectangle in the given DrawText format; `height`
// is what GDI laid out.
bool DrawTextAsPath(CoverSheetDrawing& drawing, RECT& rect, const LOGFONTW& font, const std::u16string& text,
                    UINT format, int& height);
// One text below the last, moving the rectangle's top down by its height;
// an empty text draws nothing.
bool DrawTextLine(CoverSheetDrawing& drawing, RECT& rect, const std::u16string& text, const LOGFONTW& font);

}  // namespace Qvpf
