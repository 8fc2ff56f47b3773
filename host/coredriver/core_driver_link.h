// A printer DC's link to the core driver: the DC's drawing goes to the
// engine's driver link over the PDEV's surface (hooked calls to the render
// plug-in, the rest drawn by the engine), its document and page calls run
// the spooler job around the plug-in's hooks, and ExtEscape reaches
// DrvEscape unchanged. Failures leave their message for
// LastCoreDriverError().
#pragma once

#include <memory>
#include <string>

#include "gdi/dc_dispatch.h"

namespace qvplat::ddi {
class DriverLink;
}

namespace qvhost {

class CoreDriver;
class CorePdev;
class CorePrintJob;

class CoreDriverLink final : public qvplat::gdi::DeviceLink {
 public:
  // Opens the printer's job handle and enables a PDEV on `driver` for the
  // DEVMODE (null: the default). Null with `error` set on failure.
  static std::unique_ptr<CoreDriverLink> Open(std::shared_ptr<CoreDriver> driver, const DEVMODEW* devmode,
                                              std::string& error);
  // A document still open is aborted: no half job stays as a finished one.
  ~CoreDriverLink() override;

  bool FillPath(const qvplat::gdi::DevicePath& path, const qvplat::gdi::DeviceBrush& brush,
                const qvplat::gdi::DeviceClip& clip, const qvplat::gdi::DeviceState& state) override;
  bool StrokePath(const qvplat::gdi::DevicePath& path, const qvplat::gdi::DevicePen& pen,
                  const qvplat::gdi::DeviceClip& clip, const qvplat::gdi::DeviceState& state) override;
  bool StrokeAndFillPath(const qvplat::gdi::DevicePath& path, const qvplat::gdi::DevicePen& pen,
                         const qvplat::gdi::DeviceBrush& brush, const qvplat::gdi::DeviceClip& clip,
                         const qvplat::gdi::DeviceState& state) override;
  bool Blt(const qvplat::gdi::DeviceBlt& blt, const qvplat::gdi::DeviceClip& clip,
           const qvplat::gdi::DeviceState& state) override;
  bool TextOut(const qvplat::gdi::DeviceText& text, const qvplat::gdi::DeviceClip& clip,
               const qvplat::gdi::DeviceState& state) override;
  bool GradientFill(const std::vector<TRIVERTEX>& vertices, const std::vector<ULONG>& mesh, ULONG mode,
                    const qvplat::gdi::DeviceClip& clip) override;
  bool AlphaBlend(const RECTL& dest, const qvplat::gdi::Surface& source, const RECTL& source_rect, BLENDFUNCTION blend,
                  const qvplat::gdi::DeviceClip& clip) override;
  bool TransparentBlt(const RECTL& dest, const qvplat::gdi::Surface& source, const RECTL& source_rect,
                      COLORREF transparent, const qvplat::gdi::DeviceClip& clip) override;

  // GetDeviceCaps from the GDIINFO of the PDEV.
  int DeviceCaps(int index) override;
  int Escape(int code, int in_size, const void* in, int out_size, void* out) override;
  // The spooler job's id.
  int StartDoc(const DOCINFOW& doc) override;
  int EndDoc() override;
  int AbortDoc() override;
  int StartPage() override;
  int EndPage() override;
  // ResetDC: a PDEV enabled for the DEVMODE takes the document over
  // (ResetPDEV) and the old one is disabled.
  bool Reset(const DEVMODEW& devmode) override;
  // The plug-in's device fonts, the count its DEVINFO gave.
  std::vector<qvplat::gdi::DeviceFace> DeviceFaces() override;
  std::shared_ptr<qvplat::gdi::DeviceFont> RealizeDeviceFont(ULONG index, double em_pixels, LONG escapement, bool bold,
                                                             bool italic) override;

 private:
  CoreDriverLink(std::shared_ptr<CorePrintJob> job, std::unique_ptr<CorePdev> pdev);
  void MakeDrawing();
  int Fail(std::string message);
  int FailPage(std::string message);

  std::shared_ptr<CorePrintJob> job_;
  std::unique_ptr<CorePdev> pdev_;
  std::unique_ptr<qvplat::ddi::DriverLink> drawing_;
};

}  // namespace qvhost
