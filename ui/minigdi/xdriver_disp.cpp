// The screen back end: paths and bitmaps drawn with GDI on the context's
// HDC.
#include "ui/minigdi/xdriver.h"

namespace Qvpf {

namespace {

// Draws paths and bitmaps straight onto the context's HDC. Each path call checks its inputs and
// hands over to DrawPath, which replays the points into a GDI path, selects the pen or brush its
// mode needs and lets GDI stroke or fill the result. The checks must come first, because DrawPath
// dereferences the pen and brushes of its mode without testing them. Bitmaps skip the path and are
// stretched to the rectangle in one call.
enum class PathMode { kStroke, kStrokeAndFill, kFill };

void ReplayPath(HDC hdc, const PointList& points) {
  for (size_t i = 0; i < points.size(); ++i) {
    const PathPoint& p = points[i];
    const uint8_t type = p.type & ~kPathCloseFigure;
    // A curve takes three points, two controls and the end; with fewer than two points after it,
    // it matches no branch below and is skipped.
    if (type == kPathBezierTo && i + 2 < points.size()) {
      const POINT curve[3] = {{p.x, p.y}, {points[i + 1].x, points[i + 1].y}, {points[i + 2].x, points[i + 2].y}};
      PolyBezierTo(hdc, curve, 3);
      i += 2;
    } else if (type == kPathLineTo) {
      LineTo(hdc, p.x, p.y);
    } else if (type == kPathMoveTo) {
      MoveToEx(hdc, p.x, p.y, nullptr);
    } else {
      continue;
    }
    // After a curve, i already stands on its end point, so the close flag is read there and not
    // from the first control point.
    if (points[i].type & kPathCloseFigure) CloseFigure(hdc);
  }
}

// Hatches are not drawn on the screen: fills are solid in the brush's colour.
bool DrawPath(HDC hdc, const PointList& points, const BrushInfo* stroke, const PenInfo* pen, const BrushInfo* fill,
              PathMode mode) {
  BeginPath(hdc);
  ReplayPath(hdc, points);
  EndPath(hdc);
  HPEN newPen = nullptr;
  HGDIOBJ oldPen = nullptr;
  HGDIOBJ oldBrush = nullptr;
  if (mode != PathMode::kFill) {
    newPen = CreatePen(pen->style, pen->width, stroke->color);
    oldPen = SelectObject(hdc, newPen);
  }
  if (mode != PathMode::kStroke) {
    // DC_BRUSH is a stock object coloured through the HDC, so unlike the pen it needs no deletion.
    oldBrush = SelectObject(hdc, GetStockObject(DC_BRUSH));
    SetDCBrushColor(hdc, fill->color);
  }
  switch (mode) {
    case PathMode::kStroke: ::StrokePath(hdc); break;
    case PathMode::kStrokeAndFill: ::StrokeAndFillPath(hdc); break;
    case PathMode::kFill: ::FillPath(hdc); break;
  }
  // The old objects go back in first, because GDI does not delete a pen that is still selected.
  if (oldBrush) SelectObject(hdc, oldBrush);
  if (oldPen) SelectObject(hdc, oldPen);
  if (newPen) DeleteObject(newPen);
  return true;
}

}  // namespace

bool CXDriverDisp::GetResolution(const XDriverContext&, int32_t& x, int32_t& y) {
  const GDIInfo screen;
  x = screen.logPixelsX;
  y = screen.logPixelsY;
  return true;
}

bool CXDriverDisp::StrokePath(const XDriverContext& context, const PointList& points, const BrushInfo* stroke,
                              const PenInfo* pen) {
  if (!context.hdc || points.empty() || !stroke || !pen) return false;
  return DrawPath(context.hdc, points, stroke, pen, nullptr, PathMode::kStroke);
}

bool CXDriverDisp::StrokeAndFillPath(const XDriverContext& context, const PointList& points, const BrushInfo* stroke,
                                     const PenInfo* pen, const BrushInfo* fill) {
  if (!context.hdc || points.empty() || !stroke || !pen || !fill) return false;
  return DrawPath(context.hdc, points, stroke, pen, fill, PathMode::kStrokeAndFill);
}

bool CXDriverDisp::FillPath(const XDriverContext& context, const PointList& points, const BrushInfo* fill) {
  if (!context.hdc || points.empty() || !fill) return false;
  return DrawPath(context.hdc, points, nullptr, nullptr, fill, PathMode::kFill);
}

bool CXDriverDisp::DrawBitmap(const XDriverContext& context, const RECT& rect, const BITMAPINFO* header,
                              const BYTE* bits, DWORD rop) {
  if (!context.hdc || !header || !bits) return false;
  return StretchDIBits(context.hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0,
                       header->bmiHeader.biWidth, header->bmiHeader.biHeight, bits, header, DIB_RGB_COLORS,
                       rop) != static_cast<int>(GDI_ERROR);
}

}  // namespace Qvpf
