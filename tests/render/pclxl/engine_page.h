// The page as the engine itself draws it: a printer DC of a printer's
// device capabilities whose drawing the engine renders on a bitmap, to set
// beside what the same drawing prints as.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "gdi/dc_dispatch.h"
#include "gdi/surface.h"
#include "gdi/surface_renderer.h"
#include "raster_fixture.h"

namespace qvtest {

using qvplat::gdi::Surface;

// A printer DC of the printer's device capabilities whose drawing the
// engine renders on a bitmap: the page as the engine itself draws it.
class EnginePageLink final : public qvplat::gdi::DeviceLink {
 public:
  EnginePageLink(std::shared_ptr<Surface> page, std::map<int, int> caps)
      : renderer_(std::move(page)), caps_(std::move(caps)) {}

  bool FillPath(const qvplat::gdi::DevicePath& path, const qvplat::gdi::DeviceBrush& brush,
                const qvplat::gdi::DeviceClip& clip, const qvplat::gdi::DeviceState& state) override {
    return renderer_.FillPath(path, brush, clip, state);
  }
  bool StrokePath(const qvplat::gdi::DevicePath& path, const qvplat::gdi::DevicePen& pen,
                  const qvplat::gdi::DeviceClip& clip, const qvplat::gdi::DeviceState& state) override {
    return renderer_.StrokePath(path, pen, clip, state);
  }
  bool StrokeAndFillPath(const qvplat::gdi::DevicePath& path, const qvplat::gdi::DevicePen& pen,
                         const qvplat::gdi::DeviceBrush& brush, const qvplat::gdi::DeviceClip& clip,
                         const qvplat::gdi::DeviceState& state) override {
    return renderer_.StrokeAndFillPath(path, pen, brush, clip, state);
  }
  bool Blt(const qvplat::gdi::DeviceBlt& blt, const qvplat::gdi::DeviceClip& clip,
           const qvplat::gdi::DeviceState& state) override {
    return renderer_.Blt(blt, clip, state);
  }
  bool TextOut(const qvplat::gdi::DeviceText& text, const qvplat::gdi::DeviceClip& clip,
               const qvplat::gdi::DeviceState& state) override {
    return renderer_.TextOut(text, clip, state);
  }
  bool GradientFill(const std::vector<TRIVERTEX>& vertices, const std::vector<ULONG>& mesh, ULONG mode,
                    const qvplat::gdi::DeviceClip& clip) override {
    return renderer_.GradientFill(vertices, mesh, mode, clip);
  }
  bool AlphaBlend(const RECTL& dest, const Surface& source, const RECTL& sourceRect, BLENDFUNCTION blend,
                  const qvplat::gdi::DeviceClip& clip) override {
    return renderer_.AlphaBlend(dest, source, sourceRect, blend, clip);
  }
  bool TransparentBlt(const RECTL& dest, const Surface& source, const RECTL& sourceRect, COLORREF transparent,
                      const qvplat::gdi::DeviceClip& clip) override {
    return renderer_.TransparentBlt(dest, source, sourceRect, transparent, clip);
  }
  int DeviceCaps(int index) override { return caps_.count(index) ? caps_.at(index) : 0; }
  int Escape(int, int, const void*, int, void*) override { return 0; }
  int StartDoc(const DOCINFOW&) override { return 1; }
  int EndDoc() override { return 1; }
  int AbortDoc() override { return 1; }
  int StartPage() override { return 1; }
  int EndPage() override { return 1; }

 private:
  qvplat::gdi::SurfaceRenderer renderer_;
  std::map<int, int> caps_;
};

// Opens the engine page by its name and every other DC as before.
class EnginePageDispatcher final : public qvplat::gdi::DcDispatcher {
 public:
  EnginePageDispatcher(std::u16string name, std::shared_ptr<qvplat::gdi::DcDispatcher> next,
                       std::shared_ptr<Surface> page, std::map<int, int> caps)
      : name_(std::move(name)), next_(std::move(next)), page_(std::move(page)), caps_(std::move(caps)) {}
  std::unique_ptr<qvplat::gdi::DeviceLink> Open(const std::u16string& driver, const std::u16string& device,
                                                const DEVMODEW* devmode, bool infoOnly) override {
    if (device == name_) return std::make_unique<EnginePageLink>(page_, caps_);
    return next_ ? next_->Open(driver, device, devmode, infoOnly) : nullptr;
  }

 private:
  std::u16string name_;
  std::shared_ptr<qvplat::gdi::DcDispatcher> next_;
  std::shared_ptr<Surface> page_;
  std::map<int, int> caps_;
};

inline std::map<int, int> DeviceCapsOf(const std::u16string& printer) {
  std::map<int, int> caps;
  HDC info = CreateICW(nullptr, printer.c_str(), nullptr, nullptr);
  EXPECT_NE(info, nullptr);
  if (!info) return caps;
  for (int index = 0; index <= 128; ++index) caps[index] = GetDeviceCaps(info, index);
  DeleteDC(info);
  return caps;
}

inline Rgb EnginePixel(const Surface& page, uint32_t x, uint32_t y) {
  const BYTE* pixel = page.Bits() + size_t(y) * size_t(page.Delta()) + size_t(x) * 3;
  return Rgb(pixel[2]) << 16 | Rgb(pixel[1]) << 8 | pixel[0];
}

inline std::shared_ptr<Surface> PictureOf(uint32_t width, uint32_t height,
                                          const std::function<Rgb(uint32_t, uint32_t)>& at) {
  auto picture = Surface::Create(LONG(width), LONG(height), 24, true);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      BYTE* pixel = picture->Bits() + size_t(y) * size_t(picture->Delta()) + size_t(x) * 3;
      const Rgb rgb = at(x, y);
      pixel[0] = BYTE(rgb), pixel[1] = BYTE(rgb >> 8), pixel[2] = BYTE(rgb >> 16);
    }
  return picture;
}

}  // namespace qvtest
