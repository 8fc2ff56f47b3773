// The watermark drawn with GDI on the job's device context at the end of a
// Unidrv page: a text in a rotated font, framed by a rectangle or a circle
// when asked, or a BMP file stretched onto the page; one copy at its place
// or copies tiled over the page, each announced to the renderer by escape
// 0x5004 with its offset from the first.
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>
#include <win/wingdiapi.h>

#include "framework/jobcontrol/render_data_block.h"
#include "framework/model/device_model_mgr.h"

namespace Qvpf {

inline constexpr ULONG kEscapePlaceMarkCopy = 0x5004;  // two int32: the copy's offset from the first

// What the page marks are drawn with.
struct PageMarkContext {
  IDeviceModelMgr* manager = nullptr;
  const DEVMODEW* devmode = nullptr;
  HDC hdc = nullptr;
};

// The drawing's own switches: the header and footer marks draw without the
// watermark's page offsets.
struct MarkDrawingContext {
  IDeviceModelMgr* manager = nullptr;
  const DEVMODEW* devmode = nullptr;
  bool offsetsOff = false;
};

// Position codes: the column (1 left, 2 centre, 3 right) in the high byte,
// the row (1 top, 2 middle, 3 bottom) in the low byte; 0 tiles.
inline constexpr WORD kPositionTiled = 0;

inline constexpr WORD kMarkBorderNone = 0;
inline constexpr WORD kMarkBorderRectangle = 1;
inline constexpr WORD kMarkBorderCircle = 2;

// Copies of a tiled mark beyond this are not drawn.
inline constexpr LONG kMaxMarkCopies = 65535;

// Draws the current watermark on the page; false when its settings cannot
// be read or hold values no watermark has (nothing is drawn then).
bool EmitWatermark(const PageMarkContext& context, const PageMarkReply& reply);

// `font` in device units with the escapement in tenths of a degree. An
// empty text, a font of height 0 or one that measures nothing draws
// nothing. True always.
bool GdiDrawTextWatermark(const MarkDrawingContext& context, HDC hdc, const PageMarkReply& reply, WORD position,
                          const LOGFONTW& font, const std::u16string& text, COLORREF color, WORD border, bool direct);

bool GdiDrawBitmapWatermark(const MarkDrawingContext& context, HDC hdc, const PageMarkReply& reply, LONG resolution,
                            WORD position, const std::u16string& path, bool transparent, LONG scale, bool direct,
                            bool grey, LONG density);

// The four "ImageableArea" numbers of the job's paper.
bool ReadJobImageableArea(IDeviceModelMgr& manager, const DEVMODEW* devmode, std::vector<std::string>& area);

}  // namespace Qvpf
