// Draws one watermark (text, time stamp or bitmap) through a Mini-GDI
// facade: sized from the font or the file, framed, turned, lightened by
// the density and placed at one of nine positions or tiled over the page.
// Geometry is in screen pixels; the facade's transform maps it to the
// device. Serves the previews (screen) and the PostScript watermark.
#pragma once

#include <memory>

#include <win/windows.h>

#include "ui/docevent/watermark_info.h"
#include "ui/minigdi/mini_gdi.h"

namespace Qvpf {

class CWatermarkPainter {
 public:
  CWatermarkPainter(CGraphics& graphics, HDC measuring, LONG pageWidth, LONG pageHeight, const RECT& area,
                    const RECT& margins);
  virtual ~CWatermarkPainter() = default;

  // True when there is no text; draws nothing for a text that measures nothing.
  bool DrawText();
  // True when there is no path; false when the file cannot be loaded or the scale is 0.
  bool DrawBitmap();
  bool GetWatermarkSize(RECT* size);
  bool GetWatermarkBounds(RECT* bounds);
  // The thumbnail; false, drawing nothing, when the preview scale is 1.
  bool DrawPreview();

  // The scaled font and the frame's thickness, as the drawing uses them.
  LOGFONTW GetScaledLogFont() const;
  float GetOutlineWidth() const;
  COLORREF GetColor() const;
  SIZE GetTextExtent(SIZE measured) const;
  SIZE GetRotatedExtent(SIZE extent) const;
  POINT GetPosition(SIZE box) const;
  // The cells of a tiling, column by column; none for an empty cell.
  std::vector<POINT> GetTilePositions(SIZE cell) const;

  WatermarkLayout watermark{};
  bool colorOutput = true;
  bool transparent = false;
  float previewScale = 1.0f;
  float fontScale = 1.0f;

 private:
  SIZE MeasureText() const;
  bool SetTransform(POINT pre, POINT position, double angle);
  SIZE GetBitmapSize(const CBitmap& bitmap, int scale) const;
  std::unique_ptr<CBrush> MakeBrush(COLORREF color) const;
  bool FillShape(const SIZE& box, bool tiled, bool strokeFrame);
  bool DrawTiledText(SIZE extent);
  bool DrawTiledBitmap(CBitmap& bitmap, SIZE size);
  bool LoadBitmap(CBitmap& bitmap) const;
  // The watermark's box as placed: turned unless framed by a circle.
  SIZE PlacedBox(SIZE extent) const;

  CGraphics& m_graphics;
  HDC m_measuring;
  LONG m_pageWidth;
  LONG m_pageHeight;
  RECT m_area;
  RECT m_margins;
  std::unique_ptr<GDIInfo> m_screen = std::make_unique<GDIInfo>();
};

}  // namespace Qvpf
