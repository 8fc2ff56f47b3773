// The page as the engine itself draws it.
#include "host/print/engine_page.h"

#include <cstring>
#include <filesystem>

#include "gdi/dc_dispatch.h"
#include "gdi/surface.h"
#include "gdi/surface_renderer.h"
#include "host/print/gdi_guards.h"

namespace qvhost {

namespace {

using namespace qvplat::gdi;

// Renders a printer's pages on in-memory bitmaps through ordinary GDI calls. DrawEnginePage
// installs a dispatcher that answers one device name with a link drawing on a white surface, opens
// a DC by that name and runs the caller's drawing on it. The link reports capabilities read
// beforehand from the real printer, so a document that asks for the page size gets that printer's.
// WriteEnginePages reads the capabilities once, paginates each document on the printer's
// information DC, then draws and saves page by page.
constexpr char16_t kEnginePage[] = u"engine page";

// A printer DC of the capabilities whose drawing the engine renders.
class EnginePageLink final : public DeviceLink {
 public:
  EnginePageLink(std::shared_ptr<Surface> page, std::map<int, int> caps)
      : renderer_(std::move(page)), caps_(std::move(caps)) {}

  // The drawing calls from here to TransparentBlt go to the renderer unchanged, and its answer
  // goes back as the link's own.
  bool FillPath(const DevicePath& path, const DeviceBrush& brush, const DeviceClip& clip,
                const DeviceState& state) override {
    return renderer_.FillPath(path, brush, clip, state);
  }
  bool StrokePath(const DevicePath& path, const DevicePen& pen, const DeviceClip& clip,
                  const DeviceState& state) override {
    return renderer_.StrokePath(path, pen, clip, state);
  }
  bool StrokeAndFillPath(const DevicePath& path, const DevicePen& pen, const DeviceBrush& brush, const DeviceClip& clip,
                         const DeviceState& state) override {
    return renderer_.StrokeAndFillPath(path, pen, brush, clip, state);
  }
  bool Blt(const DeviceBlt& blt, const DeviceClip& clip, const DeviceState& state) override {
    return renderer_.Blt(blt, clip, state);
  }
  bool TextOut(const DeviceText& text, const DeviceClip& clip, const DeviceState& state) override {
    return renderer_.TextOut(text, clip, state);
  }
  bool GradientFill(const std::vector<TRIVERTEX>& vertices, const std::vector<ULONG>& mesh, ULONG mode,
                    const DeviceClip& clip) override {
    return renderer_.GradientFill(vertices, mesh, mode, clip);
  }
  bool AlphaBlend(const RECTL& dest, const Surface& source, const RECTL& sourceRect, BLENDFUNCTION blend,
                  const DeviceClip& clip) override {
    return renderer_.AlphaBlend(dest, source, sourceRect, blend, clip);
  }
  bool TransparentBlt(const RECTL& dest, const Surface& source, const RECTL& sourceRect, COLORREF transparent,
                      const DeviceClip& clip) override {
    return renderer_.TransparentBlt(dest, source, sourceRect, transparent, clip);
  }
  int DeviceCaps(int index) override { return caps_.count(index) ? caps_.at(index) : 0; }
  // 0 is GDI's answer for an escape that is not supported, so drawing code that queries for one
  // finds none.
  int Escape(int, int, const void*, int, void*) override { return 0; }
  // No job stands behind the link; 1 is above 0, which GDI's document and page calls count as
  // success.
  int StartDoc(const DOCINFOW&) override { return 1; }
  int EndDoc() override { return 1; }
  int AbortDoc() override { return 1; }
  int StartPage() override { return 1; }
  int EndPage() override { return 1; }

 private:
  SurfaceRenderer renderer_;
  std::map<int, int> caps_;
};

// Opens the engine page by its name and every other DC as before.
class EnginePageDispatcher final : public DcDispatcher {
 public:
  EnginePageDispatcher(std::shared_ptr<DcDispatcher> next, std::shared_ptr<Surface> page, std::map<int, int> caps)
      : next_(std::move(next)), page_(std::move(page)), caps_(std::move(caps)) {}
  std::unique_ptr<DeviceLink> Open(const std::u16string& driver, const std::u16string& device, const DEVMODEW* devmode,
                                   bool infoOnly) override {
    if (device == kEnginePage) return std::make_unique<EnginePageLink>(page_, caps_);
    // `next_` is null when no dispatcher was installed before; other device names then cannot be
    // opened.
    return next_ ? next_->Open(driver, device, devmode, infoOnly) : nullptr;
  }

 private:
  std::shared_ptr<DcDispatcher> next_;
  std::shared_ptr<Surface> page_;
  std::map<int, int> caps_;
};

// The dispatcher in force while it lives.
class DispatcherScope {
 public:
  // The old dispatcher is kept before the body replaces it, so the destructor can put it back on
  // every way out of DrawEnginePage.
  explicit DispatcherScope(std::shared_ptr<DcDispatcher> dispatcher) : previous_(InstalledDcDispatcher()) {
    InstallDcDispatcher(std::move(dispatcher));
  }
  ~DispatcherScope() { InstallDcDispatcher(previous_); }
  DispatcherScope(const DispatcherScope&) = delete;
  DispatcherScope& operator=(const DispatcherScope&) = delete;

 private:
  std::shared_ptr<DcDispatcher> previous_;
};

}  // namespace

std::map<int, int> DeviceCapsOf(const std::u16string& printer) {
  std::map<int, int> caps;
  const DcHandle info(CreateICW(nullptr, printer.c_str(), nullptr, nullptr));
  if (!info) return caps;
  // Unsupported indices are stored too, so a map that is not empty holds all 129 keys; that is why
  // WriteEnginePages may use at() for HORZRES and VERTRES once it has checked for an empty map.
  for (int index = 0; index <= 128; ++index) caps[index] = GetDeviceCaps(info.get(), index);
  return caps;
}

std::shared_ptr<Surface> DrawEnginePage(const std::map<int, int>& caps, LONG width, LONG height,
                                        const std::function<bool(HDC)>& draw) {
  auto page = Surface::Create(width, height, 24, true);
  if (!page) return nullptr;
  // At 24 bits a pixel, 0xFF in each byte is white paper.
  std::memset(page->Bits(), 0xFF, page->ByteSize());
  // The dispatcher in force is fetched before the scope replaces it, and becomes the fallback. The
  // scope is declared before the DC, so the DC is deleted first, while the engine's dispatcher is
  // still installed.
  const DispatcherScope scope(std::make_shared<EnginePageDispatcher>(InstalledDcDispatcher(), page, caps));
  const DcHandle dc(CreateDCW(nullptr, kEnginePage, nullptr, nullptr));
  const DOCINFOW doc{sizeof(DOCINFOW), u"Engine page", nullptr, nullptr, 0};
  if (!dc || StartDocW(dc.get(), &doc) <= 0) return nullptr;
  // The page is ended only if the drawing succeeded, but EndDoc below closes the document either
  // way.
  const bool drawn = StartPage(dc.get()) > 0 && draw(dc.get()) && EndPage(dc.get()) > 0;
  EndDoc(dc.get());
  return drawn ? page : nullptr;
}

bool WriteEnginePages(const std::u16string& printer, const std::vector<std::unique_ptr<PrintDocument>>& documents,
                      const std::string& dir, std::string& error) {
  const std::map<int, int> caps = DeviceCapsOf(printer);
  if (caps.empty()) {
    error = "the printer's device capabilities cannot be read";
    return false;
  }
  std::error_code code;
  std::filesystem::create_directories(dir, code);
  int number = 0;
  for (const auto& document : documents) {
    const DcHandle measure(CreateICW(nullptr, printer.c_str(), nullptr, nullptr));
    const int count = measure ? document->Paginate(measure.get()) : 0;
    for (int page = 0; page < count; ++page) {
      // The bitmap has the size the link reports as HORZRES and VERTRES, so a picture fitted to
      // the printable area also fits the bitmap.
      const auto drawn = DrawEnginePage(caps, caps.at(HORZRES), caps.at(VERTRES),
                                        [&](HDC dc) { return document->DrawPage(dc, page); });
      // The number runs on across documents: two documents of 2 and 3 pages give page1.png to
      // page5.png. It is raised before the check, so the error names the page that failed.
      const std::string path = (std::filesystem::path(dir) / ("page" + std::to_string(++number) + ".png")).string();
      if (!drawn || !drawn->SavePng(path)) {
        error = "page " + std::to_string(number) + " cannot be drawn or written to " + path;
        return false;
      }
    }
  }
  return true;
}

}  // namespace qvhost
