// How a DC's drawing reaches what draws it. The DC turns each call into a
// primitive in device space (points in 28.4 fixed point, the clip as
// non-overlapping rectangles, the resolved pen, brush and font) and hands it
// to a DrawTarget: a bitmap DC's target is a SurfaceRenderer over its
// surface; a printer DC's target is the DeviceLink that an installed
// DcDispatcher opened for it, which passes the drawing to the driver.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <win/errhandlingapi.h>
#include <win/winerror.h>
#include <win/wingdiapi.h>

#include "gdi/surface.h"

namespace qvplat::gdi {

class FontFace;

// 28.4 fixed point: 16 is one device pixel.
struct FixPoint {
  LONG x;
  LONG y;
};
constexpr LONG kFixOne = 16;

// A path in device space. `types` are the GetPath point types: PT_MOVETO
// starts a figure, PT_LINETO, PT_BEZIERTO (in threes), PT_CLOSEFIGURE or-ed
// into the last point of a closed figure.
struct DevicePath {
  std::vector<FixPoint> points;
  std::vector<BYTE> types;
  // Made by Ellipse (the engine's PO_ELLIPSE).
  bool ellipse = false;
};

// The clip in device pixels: `rects` are y-x banded, do not overlap and cover
// the region exactly. `trivial` when nothing is clipped beyond the surface.
struct DeviceClip {
  RECTL bounds{};
  std::vector<RECTL> rects;
  bool trivial = true;
  // Changes whenever the clip of the DC changes.
  ULONG uniq = 0;
};

enum class BrushKind { kNull, kSolid, kHatch, kPattern };

struct DeviceBrush {
  BrushKind kind = BrushKind::kSolid;
  COLORREF color = 0;
  // HS_HORIZONTAL .. HS_DIAGCROSS for kHatch.
  int hatch = 0;
  // The pattern bitmap (kPattern). A 1 bpp pattern takes the text colour
  // for 0 bits and the background colour for 1 bits, as GDI does.
  std::shared_ptr<const Surface> pattern;
  // The DC's background for hatch gaps and monochrome patterns.
  COLORREF back_color = RGB(255, 255, 255);
  COLORREF text_color = 0;
  bool opaque_background = true;
  // Device point where the brush pattern starts (brush origin).
  POINTL origin{};
  // Identifies the logical brush, so a driver's realisation can be kept.
  ULONG uniq = 0;
};

struct DevicePen {
  // PS_SOLID, PS_DASH, ..., PS_NULL, PS_USERSTYLE, PS_ALTERNATE (style bits).
  DWORD style = PS_SOLID;
  bool geometric = false;
  // World units for a geometric pen (the transform applies), device pixels otherwise.
  double width = 1;
  DWORD join = PS_JOIN_ROUND;
  DWORD end_cap = PS_ENDCAP_ROUND;
  double miter_limit = 10;
  // PS_USERSTYLE dashes: in widths for a geometric pen, in style units for a cosmetic one.
  std::vector<DWORD> user_style;
  DeviceBrush brush;
  // World to device, for a geometric pen's width and dashes.
  XFORM world_to_device{1, 0, 0, 1, 0, 0};
};

struct DeviceState {
  int rop2 = R2_COPYPEN;
  // ALTERNATE or WINDING.
  int fill_mode = ALTERNATE;
  int stretch_mode = BLACKONWHITE;
  COLORREF text_color = 0;
  COLORREF back_color = RGB(255, 255, 255);
  bool opaque_background = true;
};

// A run of glyphs at device positions (the origin of each glyph on the
// baseline, in whole pixels).
struct DeviceText {
  std::shared_ptr<FontFace> face;
  std::u16string text;
  std::vector<UINT> glyphs;
  std::vector<POINTL> positions;
  // The baseline's angle in tenths of a degree, counter-clockwise (the
  // font's escapement); the glyphs turn with it.
  LONG escapement = 0;
  // ETO_OPAQUE fills this rectangle with the background colour first.
  std::optional<RECTL> opaque;
  // Underline and strike-out bars, filled with the text colour.
  std::vector<RECTL> extra_rects;
  UINT options = 0;
};

struct DeviceBlt {
  RECTL dest{};
  // Null when the raster operation uses no source.
  std::shared_ptr<const Surface> source;
  // The source rectangle, same size as `dest` unless the call stretches.
  RECTL source_rect{};
  // The source DC's background colour: a colour source drawn onto a
  // monochrome bitmap gives 1 where it has this colour and 0 elsewhere.
  COLORREF source_back_color = RGB(255, 255, 255);
  std::shared_ptr<const Surface> mask;
  POINTL mask_origin{};
  DeviceBrush brush;
  // Low byte: the ternary operation where the mask is 1 (or with no mask);
  // next byte: where it is 0.
  DWORD rop4 = 0xCCCC;
};

// The drawing calls of a DC, in device space, after the DC has applied its
// transform, map mode and clip. Each answers false on failure.
class DrawTarget {
 public:
  virtual ~DrawTarget() = default;
  virtual bool FillPath(const DevicePath& path, const DeviceBrush& brush, const DeviceClip& clip,
                        const DeviceState& state) = 0;
  virtual bool StrokePath(const DevicePath& path, const DevicePen& pen, const DeviceClip& clip,
                          const DeviceState& state) = 0;
  virtual bool StrokeAndFillPath(const DevicePath& path, const DevicePen& pen, const DeviceBrush& brush,
                                 const DeviceClip& clip, const DeviceState& state) = 0;
  virtual bool Blt(const DeviceBlt& blt, const DeviceClip& clip, const DeviceState& state) = 0;
  virtual bool TextOut(const DeviceText& text, const DeviceClip& clip, const DeviceState& state) = 0;
  // Vertices in device pixels; `mode` GRADIENT_FILL_RECT_H/_V or GRADIENT_FILL_TRIANGLE.
  virtual bool GradientFill(const std::vector<TRIVERTEX>& vertices, const std::vector<ULONG>& mesh, ULONG mode,
                            const DeviceClip& clip) = 0;
  virtual bool AlphaBlend(const RECTL& dest, const Surface& source, const RECTL& source_rect, BLENDFUNCTION blend,
                          const DeviceClip& clip) = 0;
  // `transparent` is a colour of the source (COLORREF).
  virtual bool TransparentBlt(const RECTL& dest, const Surface& source, const RECTL& source_rect, COLORREF transparent,
                              const DeviceClip& clip) = 0;
};

// A printer DC's connection to its driver: the document and page calls, the
// escapes (ExtEscape hands its arguments over unchanged) and the drawing.
class DeviceLink : public DrawTarget {
 public:
  // GetDeviceCaps of the DC (HORZRES, VERTRES, LOGPIXELSX, ...).
  virtual int DeviceCaps(int index) = 0;
  virtual int Escape(int code, int in_size, const void* in, int out_size, void* out) = 0;
  // The print job id (> 0), or 0 or less on failure.
  virtual int StartDoc(const DOCINFOW& doc) = 0;
  virtual int EndDoc() = 0;
  virtual int AbortDoc() = 0;
  virtual int StartPage() = 0;
  virtual int EndPage() = 0;
  // ResetDC: the device goes on with the DEVMODE, a document in progress
  // with it. False when it keeps its DEVMODE; a device that cannot change
  // its DEVMODE always refuses.
  virtual bool Reset(const DEVMODEW& devmode) {
    (void)devmode;
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
};

// Opens printer DCs: CreateDCW and CreateICW with a device name ask the
// installed dispatcher; without one, or when it answers null, they fail.
class DcDispatcher {
 public:
  virtual ~DcDispatcher() = default;
  // `info_only` for CreateICW (queries, no drawing).
  virtual std::unique_ptr<DeviceLink> Open(const std::u16string& driver, const std::u16string& device,
                                           const DEVMODEW* devmode, bool info_only) = 0;
};

// Replaces the dispatcher for DCs created after the call (null removes it).
void InstallDcDispatcher(std::shared_ptr<DcDispatcher> dispatcher);
std::shared_ptr<DcDispatcher> InstalledDcDispatcher();

}  // namespace qvplat::gdi
