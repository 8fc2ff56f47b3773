// The sheet of paper with the current watermark on it, drawn by the same
// painter that stamps printed pages, at the screen's resolution and scaled
// into the control. In the watermark editor the watermark can be dragged:
// the pointer's place becomes the offsets "wmHorizontal" and "wmVertical"
// from the chosen anchor, shown in the two offset boxes while dragging.
// The watermark page's preview only shows.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/bitmap_ctrl.h"
#include "ui/minigdi/mini_gdi.h"

namespace Qvpf {

// The next mouse move or press of an editor's preview is ignored: the
// click that closed a file dialog above it starts no drag.
void SuppressNextPreviewPointer();

// Where the sheet lies in the control, in control pixels, and what its
// page pixels hold, all from the last set-up.
struct WatermarkPreviewGeometry {
  RECT image{};      // x, y, width, height of the sheet in the control
  SIZE page{};       // the sheet in page pixels
  RECT printable{};  // the printable area in page pixels
  POINT printableInset{};
  RECT margins{};       // inside the printable area, page pixels
  RECT marginInsets{};  // the same in control pixels
};

class CBitmapCtrl_WatermarkPreview : public CBitmapCtrl {
 public:
  CBitmapCtrl_WatermarkPreview(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name);

  // Repaints unless a drag is under way.
  LRESULT Refresh(CMsgInfo* message) override;
  LRESULT WindowProc(CMsgInfo* message) override;
  LRESULT OnPaint() override;

  // The sheet's geometry for the control's client size; false when the
  // preview paper has no size or the control leaves no room for a sheet.
  virtual bool SetUpPage();
  // One drag step: the pointer's place, inside the area where the
  // watermark may go, into the offsets.
  virtual void PlaceAtPointer(bool insideTest);

  const WatermarkPreviewGeometry& GetGeometry() const { return m_geometry; }
  bool IsDragging() const { return m_dragging; }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  bool IsEditor() const;
  bool ReadPrintableArea(const std::string& paper, LONG width, LONG height, RECT& area) const;
  RECT ComputeMargins(const std::string& paper, const RECT& printableMicrometres) const;
  // The watermark drawn on a white sheet of page pixels, or of a tenth of
  // them (`scale`) when the full sheet cannot be made.
  bool DrawPage(CMemoryBitmap& page, double& scale);
  // In the editor: the placed watermark's dashed frame and its anchor marks.
  void DrawPlacementMarks(HDC page, const RECT& placed, double scale) const;
  void ComposeSheet(HDC target, const RECT& client);
  // Shows the offsets of a drag step in the two offset boxes.
  void ShowOffsets(double millimetresX, double millimetresY);

  GDIInfo m_screen;
  WatermarkPreviewGeometry m_geometry;
  SIZE m_watermarkSize{};  // the drawn watermark, page pixels, from the last paint
  bool m_dragging = false;
  bool m_pointerOutside = false;
};

}  // namespace Qvpf
