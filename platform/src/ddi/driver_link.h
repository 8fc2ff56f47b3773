// A printer DC's link to its driver: each drawing call the driver hooked on
// its device surface goes to its Drv* function with the objects built from
// the DC's primitives; the others the engine draws itself, handing the
// result back through DrvCopyBits. Document, page and escape calls go to
// the driver's own entries unchanged.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include <win/winddi.h>

#include "gdi/dc_dispatch.h"

namespace qvplat::ddi {

class ClipObject;
class DriverDevice;
class DriverDeviceFont;
class DriverFaces;
class EngineSurface;
class FontObject;

class DriverLink : public gdi::DeviceLink {
 public:
  // `surface` is the device's surface, associated with `device`; `caps`
  // answers GetDeviceCaps; `dpi` is the device resolution for font objects;
  // `device_fonts` is the count of faces the driver holds (DEVINFO cFonts).
  DriverLink(std::shared_ptr<DriverDevice> device, HSURF surface, SIZE dpi, std::function<int(int)> caps,
             ULONG device_fonts = 0);
  ~DriverLink() override;

  bool FillPath(const gdi::DevicePath& path, const gdi::DeviceBrush& brush, const gdi::DeviceClip& clip,
                const gdi::DeviceState& state) override;
  bool StrokePath(const gdi::DevicePath& path, const gdi::DevicePen& pen, const gdi::DeviceClip& clip,
                  const gdi::DeviceState& state) override;
  bool StrokeAndFillPath(const gdi::DevicePath& path, const gdi::DevicePen& pen, const gdi::DeviceBrush& brush,
                         const gdi::DeviceClip& clip, const gdi::DeviceState& state) override;
  bool Blt(const gdi::DeviceBlt& blt, const gdi::DeviceClip& clip, const gdi::DeviceState& state) override;
  bool TextOut(const gdi::DeviceText& text, const gdi::DeviceClip& clip, const gdi::DeviceState& state) override;
  bool GradientFill(const std::vector<TRIVERTEX>& vertices, const std::vector<ULONG>& mesh, ULONG mode,
                    const gdi::DeviceClip& clip) override;
  bool AlphaBlend(const RECTL& dest, const gdi::Surface& source, const RECTL& source_rect, BLENDFUNCTION blend,
                  const gdi::DeviceClip& clip) override;
  bool TransparentBlt(const RECTL& dest, const gdi::Surface& source, const RECTL& source_rect, COLORREF transparent,
                      const gdi::DeviceClip& clip) override;

  int DeviceCaps(int index) override { return caps_ ? caps_(index) : 0; }
  int Escape(int code, int in_size, const void* in, int out_size, void* out) override;
  int StartDoc(const DOCINFOW& doc) override;
  int EndDoc() override;
  int AbortDoc() override;
  int StartPage() override;
  int EndPage() override;
  std::vector<gdi::DeviceFace> DeviceFaces() override;
  std::shared_ptr<gdi::DeviceFont> RealizeDeviceFont(ULONG index, double em_pixels, LONG escapement, bool bold,
                                                     bool italic) override;

 private:
  template <typename Function>
  Function Hook(ULONG index, FLONG hook_flag) const;
  FontObject* FontFor(const gdi::DeviceText& text);
  const DriverFaces& Faces();
  // The DC's clip as the driver gets it; a trivial one is the whole surface.
  ClipObject ClipOf(const gdi::DeviceClip& clip) const;

  std::shared_ptr<DriverDevice> device_;
  EngineSurface* surface_;
  SIZE dpi_;
  std::function<int(int)> caps_;
  // By face and escapement: each turn of a face is a realisation of its own.
  std::map<std::pair<const gdi::FontFace*, LONG>, std::unique_ptr<FontObject>> fonts_;
  ULONG device_font_count_ = 0;
  std::unique_ptr<DriverFaces> faces_;
  // By face, em height in 1/64 pixel, turn and simulations.
  std::map<std::tuple<ULONG, long long, LONG, bool, bool>, std::shared_ptr<DriverDeviceFont>> device_fonts_;
  DWORD job_ = 0;
};

}  // namespace qvplat::ddi
