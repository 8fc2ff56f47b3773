// A printer DC's link to the core driver.
#include "host/coredriver/core_driver_link.h"

#include "ddi/driver_link.h"
#include "host/coredriver/core_driver.h"
#include "host/coredriver/core_pdev.h"
#include "host/coredriver/core_print_job.h"

namespace qvhost {

namespace gdi = qvplat::gdi;

namespace {

// GetDeviceCaps indexes answered from the GDIINFO.
struct DeviceCap {
  // The value an application passes to GetDeviceCaps, compared as it is.
  int index;
  // A plain function pointer, which the captureless lambdas below convert to, so the whole table
  // can be constexpr.
  LONG (*read)(const GDIINFO&);
};
// To answer a further index, add a row here; DeviceCaps returns 0 for an index without one.
constexpr DeviceCap kDeviceCaps[] = {
    {TECHNOLOGY, [](const GDIINFO& g) { return static_cast<LONG>(g.ulTechnology); }},
    {HORZSIZE, [](const GDIINFO& g) { return static_cast<LONG>(g.ulHorzSize); }},
    {VERTSIZE, [](const GDIINFO& g) { return static_cast<LONG>(g.ulVertSize); }},
    {HORZRES, [](const GDIINFO& g) { return static_cast<LONG>(g.ulHorzRes); }},
    {VERTRES, [](const GDIINFO& g) { return static_cast<LONG>(g.ulVertRes); }},
    {BITSPIXEL, [](const GDIINFO& g) { return static_cast<LONG>(g.cBitsPixel); }},
    {PLANES, [](const GDIINFO& g) { return static_cast<LONG>(g.cPlanes); }},
    {NUMCOLORS, [](const GDIINFO& g) { return static_cast<LONG>(g.ulNumColors); }},
    {RASTERCAPS, [](const GDIINFO& g) { return static_cast<LONG>(g.flRaster); }},
    {LOGPIXELSX, [](const GDIINFO& g) { return static_cast<LONG>(g.ulLogPixelsX); }},
    {LOGPIXELSY, [](const GDIINFO& g) { return static_cast<LONG>(g.ulLogPixelsY); }},
    {PHYSICALWIDTH, [](const GDIINFO& g) { return g.szlPhysSize.cx; }},
    {PHYSICALHEIGHT, [](const GDIINFO& g) { return g.szlPhysSize.cy; }},
    {PHYSICALOFFSETX, [](const GDIINFO& g) { return g.ptlPhysOffset.x; }},
    {PHYSICALOFFSETY, [](const GDIINFO& g) { return g.ptlPhysOffset.y; }},
};

}  // namespace

// Opens the print job before the PDEV, because the PDEV is enabled on that job. Each step that
// fails returns null with its message in `error`, and whatever was opened before it is released on
// return.
std::unique_ptr<CoreDriverLink> CoreDriverLink::Open(std::shared_ptr<CoreDriver> driver, const DEVMODEW* devmode,
                                                     std::string& error) {
  // The printer name has to be read here, before `driver` is moved into the PDEV two lines on. The
  // job is shared: the PDEV is given it, and the link keeps it to start and end documents.
  auto job = std::make_shared<CorePrintJob>(driver->printer_name(), error);
  if (!job->is_open()) return nullptr;
  std::unique_ptr<CorePdev> pdev = CorePdev::Enable(std::move(driver), job, devmode, error);
  if (!pdev) return nullptr;
  return std::unique_ptr<CoreDriverLink>(new CoreDriverLink(std::move(job), std::move(pdev)));
}

CoreDriverLink::CoreDriverLink(std::shared_ptr<CorePrintJob> job, std::unique_ptr<CorePdev> pdev)
    : job_(std::move(job)), pdev_(std::move(pdev)) {
  MakeDrawing();
}

// Builds the object that carries out the drawing calls from the current PDEV's device, surface,
// resolution and font count. It must be built anew whenever `pdev_` is replaced. A PDEV of 600 by
// 600 dots per inch gives SIZE{600, 600}.
void CoreDriverLink::MakeDrawing() {
  const GDIINFO& info = pdev_->gdiinfo();
  drawing_ = std::make_unique<qvplat::ddi::DriverLink>(
      pdev_->device(), pdev_->surface(),
      SIZE{static_cast<LONG>(info.ulLogPixelsX), static_cast<LONG>(info.ulLogPixelsY)}, nullptr,
      pdev_->devinfo().cFonts);
}

// Changes the DEVMODE of an open DC by enabling a new PDEV from the present one. `pdev_` and
// `drawing_` are replaced only once that has succeeded, so after a failure the link still holds
// the ones it had.
bool CoreDriverLink::Reset(const DEVMODEW& devmode) {
  std::string error;
  std::unique_ptr<CorePdev> next = CorePdev::Reset(*pdev_, &devmode, error);
  if (!next) {
    Fail(std::move(error));
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // The drawing object was made from the old PDEV's device and surface, so it goes before the
  // assignment below destroys that PDEV.
  drawing_.reset();
  pdev_ = std::move(next);
  MakeDrawing();
  return true;
}

CoreDriverLink::~CoreDriverLink() {
  // A DC closed in the middle of a document drops that document. This comes first because AbortDoc
  // still calls into the PDEV.
  if (job_->in_job()) AbortDoc();
  drawing_.reset();
  pdev_.reset();
}

// Keeps the message for LastCoreDriverError and returns 0, the failure value of the GDI document
// calls, so that a caller can fail in one statement.
int CoreDriverLink::Fail(std::string message) {
  SetCoreDriverError(std::move(message));
  return 0;
}

// For failures inside a document's page. Calls made with no document open use Fail instead, as
// there is no job to mark.
int CoreDriverLink::FailPage(std::string message) {
  // A document with a page missing is no document: its end drops it.
  job_->MarkFailed();
  return Fail(std::move(message));
}

// The drawing and font calls from here to RealizeDeviceFont hand their arguments unchanged to
// `drawing_` and return its result; they add no failure message and do not mark the job as failed
// themselves.
bool CoreDriverLink::FillPath(const gdi::DevicePath& path, const gdi::DeviceBrush& brush, const gdi::DeviceClip& clip,
                              const gdi::DeviceState& state) {
  return drawing_->FillPath(path, brush, clip, state);
}

bool CoreDriverLink::StrokePath(const gdi::DevicePath& path, const gdi::DevicePen& pen, const gdi::DeviceClip& clip,
                                const gdi::DeviceState& state) {
  return drawing_->StrokePath(path, pen, clip, state);
}

bool CoreDriverLink::StrokeAndFillPath(const gdi::DevicePath& path, const gdi::DevicePen& pen,
                                       const gdi::DeviceBrush& brush, const gdi::DeviceClip& clip,
                                       const gdi::DeviceState& state) {
  return drawing_->StrokeAndFillPath(path, pen, brush, clip, state);
}

bool CoreDriverLink::Blt(const gdi::DeviceBlt& blt, const gdi::DeviceClip& clip, const gdi::DeviceState& state) {
  return drawing_->Blt(blt, clip, state);
}

bool CoreDriverLink::TextOut(const gdi::DeviceText& text, const gdi::DeviceClip& clip, const gdi::DeviceState& state) {
  return drawing_->TextOut(text, clip, state);
}

bool CoreDriverLink::GradientFill(const std::vector<TRIVERTEX>& vertices, const std::vector<ULONG>& mesh, ULONG mode,
                                  const gdi::DeviceClip& clip) {
  return drawing_->GradientFill(vertices, mesh, mode, clip);
}

bool CoreDriverLink::AlphaBlend(const RECTL& dest, const gdi::Surface& source, const RECTL& source_rect,
                                BLENDFUNCTION blend, const gdi::DeviceClip& clip) {
  return drawing_->AlphaBlend(dest, source, source_rect, blend, clip);
}

bool CoreDriverLink::TransparentBlt(const RECTL& dest, const gdi::Surface& source, const RECTL& source_rect,
                                    COLORREF transparent, const gdi::DeviceClip& clip) {
  return drawing_->TransparentBlt(dest, source, source_rect, transparent, clip);
}

std::vector<gdi::DeviceFace> CoreDriverLink::DeviceFaces() { return drawing_->DeviceFaces(); }

std::shared_ptr<gdi::DeviceFont> CoreDriverLink::RealizeDeviceFont(ULONG index, double em_pixels, LONG escapement,
                                                                   bool bold, bool italic) {
  return drawing_->RealizeDeviceFont(index, em_pixels, escapement, bold, italic);
}

// Reads the GDIINFO of the present PDEV at each call, so the answers follow a Reset: after a
// change from 600 to 1200 dots per inch LOGPIXELSX gives 1200.
int CoreDriverLink::DeviceCaps(int index) {
  for (const DeviceCap& cap : kDeviceCaps)
    if (cap.index == index) return static_cast<int>(cap.read(pdev_->gdiinfo()));
  return 0;
}

int CoreDriverLink::Escape(int code, int in_size, const void* in, int out_size, void* out) {
  // The cast only fits the PDEV's parameter type, which is not const; the plug-in's answer goes
  // back to the application as it is.
  return static_cast<int>(pdev_->Escape(static_cast<ULONG>(code), static_cast<ULONG>(in_size), const_cast<void*>(in),
                                        static_cast<ULONG>(out_size), out));
}

// Starts the spooler's job first, because the plug-in is told the job's number. That number is
// also the return value, so a success is not 0.
int CoreDriverLink::StartDoc(const DOCINFOW& doc) {
  std::string error;
  // An application may leave the document name null; the job and the plug-in then get an empty
  // one.
  const std::u16string name = doc.lpszDocName ? doc.lpszDocName : u"";
  const DWORD job = job_->Start(name, error);
  if (!job) return Fail(error);
  if (!pdev_->StartDoc(name, job)) {
    // The spooler already has the job at this point; without the abort it would stay open with no
    // document behind it.
    job_->Abort();
    return Fail("The render plug-in refused the document (DrvStartDoc); the job was dropped");
  }
  return static_cast<int>(job);
}

int CoreDriverLink::StartPage() {
  if (!job_->in_job()) return Fail("No document is being printed on this device context");
  // The job's page is opened before the plug-in's, so that it is there for whatever the plug-in
  // sends from DrvStartPage on.
  if (std::string error; !job_->StartPage(error)) return FailPage(error);
  return pdev_->StartPage() ? 1 : FailPage("The render plug-in refused the page (DrvStartPage)");
}

int CoreDriverLink::EndPage() {
  if (!job_->in_job()) return Fail("No document is being printed on this device context");
  // The result is kept rather than acted on at once: the job's page was opened by StartPage and
  // has to be closed even when the plug-in failed to send it. If both fail, the message is the
  // job's.
  const bool sent = pdev_->SendPage();
  if (std::string error; !job_->EndPage(error)) return FailPage(error);
  return sent ? 1 : FailPage("The render plug-in could not send the page (DrvSendPage)");
}

int CoreDriverLink::EndDoc() {
  if (!job_->in_job()) return Fail("No document is being printed on this device context");
  // The plug-in ends its document while the job is still open, since a driver may send its closing
  // data in DrvEndDoc. The 0 stands for a normal end, in contrast to ED_ABORTDOC in AbortDoc.
  if (!pdev_->EndDoc(0)) {
    job_->Abort();
    return Fail("The render plug-in could not end the document (DrvEndDoc); the job was dropped");
  }
  std::string error;
  // Ending the job can fail although the plug-in's end succeeded, so the application gets 1 only
  // when both did.
  return job_->End(error) ? 1 : Fail(error);
}

int CoreDriverLink::AbortDoc() {
  if (!job_->in_job()) return Fail("No document is being printed on this device context");
  // The plug-in is told first, so that it can let go of its document state. Its result is ignored,
  // because the job is dropped either way.
  pdev_->EndDoc(ED_ABORTDOC);
  job_->Abort();
  return 1;
}

}  // namespace qvhost
