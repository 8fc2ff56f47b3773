// One PDEV of the core driver.
#include "host/coredriver/core_pdev.h"

#include <cstdio>

#include "ddi/driver_device.h"
#include "ddi/engine_surface.h"
#include "framework/base/text_convert.h"
#include "host/coredriver/core_devmode.h"
#include "host/coredriver/core_driver.h"
#include "host/coredriver/core_driver_services.h"
#include "host/coredriver/core_print_job.h"

namespace qvhost {

namespace {

// A surface side beyond this is a plug-in's fault, not a page.
constexpr ULONG kLongestSide = 1u << 20;

// The hooks a benchmark leaves to the engine.
FLONG g_engineDrawnHooks = 0;

// The result fits the buffer: "0x" and eight padded digits make ten characters and a terminator,
// so E_FAIL reads "0x80004005".
std::string Hex(HRESULT value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}

// The step through void (*)() is the generic function type that compilers accept without a
// cast-function-type warning. PFN carries no signature, so whoever takes an entry from the table
// must cast it back to the type its index implies.
PFN AsPfn(auto function) { return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(function)); }

// The core's own drawing, which a plug-in may call for what it does not
// draw itself: the engine's.
DRVFN kCoreHooks[] = {
    {INDEX_DrvBitBlt, AsPfn(&EngBitBlt)},
    {INDEX_DrvCopyBits, AsPfn(&EngCopyBits)},
    {INDEX_DrvStretchBlt, AsPfn(&EngStretchBlt)},
    {INDEX_DrvStretchBltROP, AsPfn(&EngStretchBltROP)},
    {INDEX_DrvPlgBlt, AsPfn(&EngPlgBlt)},
    {INDEX_DrvLineTo, AsPfn(&EngLineTo)},
    {INDEX_DrvStrokePath, AsPfn(&EngStrokePath)},
    {INDEX_DrvFillPath, AsPfn(&EngFillPath)},
    {INDEX_DrvStrokeAndFillPath, AsPfn(&EngStrokeAndFillPath)},
    {INDEX_DrvTextOut, AsPfn(&EngTextOut)},
    {INDEX_DrvGradientFill, AsPfn(&EngGradientFill)},
    {INDEX_DrvTransparentBlt, AsPfn(&EngTransparentBlt)},
    {INDEX_DrvAlphaBlend, AsPfn(&EngAlphaBlend)},
};

}  // namespace

// The name is read from job_, not from the parameter, which has been moved from by then. This
// relies on job_ being declared before printer_name_ in the class.
CorePdev::CorePdev(std::shared_ptr<CoreDriver> driver, std::shared_ptr<CorePrintJob> job)
    : driver_(std::move(driver)), job_(std::move(job)), printer_name_(job_->printer_name()) {}

// The steps depend on each other: EnablePlugin points the DEVOBJ into the DEVMODE buffer,
// AdjustSurface corrects the GDIINFO that EnablePDEV filled, and MakeSurface takes its size from
// the result. An early return destroys the half-made PDEV, and the destructor undoes what was
// reached.
std::unique_ptr<CorePdev> CorePdev::Enable(std::shared_ptr<CoreDriver> driver, std::shared_ptr<CorePrintJob> job,
                                           const DEVMODEW* devmode, std::string& error) {
  std::unique_ptr<CorePdev> pdev(new CorePdev(std::move(driver), std::move(job)));
  if (!pdev->driver_->MakeJobDevmode(pdev->job_->printer(), devmode, pdev->devmode_, error)) return nullptr;
  if (!pdev->EnablePlugin(error)) return nullptr;
  pdev->AdjustSurface();
  if (!pdev->MakeSurface(error)) return nullptr;
  return pdev;
}

// Both PDEVs are enabled while ResetPDEV runs, since the plug-in gets the two DEVOBJs at once. If
// it fails, the new PDEV is destroyed and disabled on return, while the old one stays enabled with
// its owner.
std::unique_ptr<CorePdev> CorePdev::Reset(CorePdev& old, const DEVMODEW* devmode, std::string& error) {
  std::unique_ptr<CorePdev> pdev = Enable(old.driver_, old.job_, devmode, error);
  if (!pdev) return nullptr;
  if (const HRESULT result = old.driver_->plugin().ResetPDEV(&old.devobj_, &pdev->devobj_); FAILED(result)) {
    error = "The render plug-in could not carry the document over to the new settings (ResetPDEV " + Hex(result) + ")";
    return nullptr;
  }
  return pdev;
}

// Also runs for a PDEV whose Enable stopped partway; surface_ and enabled_ tell how far it got.
CorePdev::~CorePdev() {
  if (surface_) {
    EngUnlockSurface(Surfobj());
    EngDeleteSurface(surface_);
  }
  // Pairs with a successful EnablePDEV only. The DEVOBJ stays registered until this call has
  // returned.
  if (enabled_) driver_->plugin().DisablePDEV(&devobj_);
  driver_->services().Unregister(&devobj_);
}

bool CorePdev::EnablePlugin(std::string& error) {
  const std::vector<DRVFN>& hooks = driver_->hooks();
  DRVENABLEDATA plugin_table{driver_->hook_version(), static_cast<ULONG>(hooks.size()),
                             const_cast<DRVFN*>(hooks.data())};
  // The address of devobj_ serves as the DHPDEV and as the key at the driver services, so this
  // object must stay where it is; it lives on the heap and cannot be copied.
  device_ = std::make_shared<qvplat::ddi::DriverDevice>(plugin_table, reinterpret_cast<DHPDEV>(&devobj_));
  devobj_.dwSize = sizeof devobj_;
  devobj_.hEngine = device_->Handle();
  devobj_.hPrinter = job_->printer();
  devobj_.pPublicDM = reinterpret_cast<PDEVMODEW>(devmode_.data());
  // The plug-in's part lies inside the same buffer as the public DEVMODE. Resizing devmode_ after
  // this point would leave both pointers dangling.
  devobj_.pOEMDM = devmode_.data() + CoreDevmode::kUnidrvPluginPartOffset;
  // Registered before EnablePDEV, so the services already know this DEVOBJ and its job while the
  // plug-in is being enabled.
  driver_->services().Register(&devobj_, job_.get());

  DRVENABLEDATA core_table{DDI_DRIVER_VERSION_NT5, static_cast<ULONG>(std::size(kCoreHooks)), kCoreHooks};
  PDEVOEM pdev = nullptr;
  const HRESULT result =
      driver_->plugin().EnablePDEV(&devobj_, printer_name_.data(), HS_DDI_MAX, patterns_, sizeof gdiinfo_, &gdiinfo_,
                                   sizeof devinfo_, &devinfo_, &core_table, &pdev);
  // Success without a PDEV counts as a failure too; S_OK with null ends the message in
  // "(EnablePDEV 0x00000000, no PDEV)".
  if (FAILED(result) || !pdev) {
    error = "The render plug-in could not enable the device of printer \"" + Qvpf::WideToUtf8(printer_name_) +
            "\" (EnablePDEV " + Hex(result) + (pdev ? "" : ", no PDEV") + ")";
    return false;
  }
  devobj_.pdevOEM = pdev;
  enabled_ = true;
  // Possible only now, because EnablePDEV fills devinfo_.
  device_->SetPalette(devinfo_.hpalDefault);
  return true;
}

// The plug-in may correct the printable area and the paper it described:
// the core offers its view of both and takes the plug-in's answer.
void CorePdev::AdjustSurface() {
  // Entries 0 and 1 hold the physical paper size, 2 and 3 the printable area in pixels. Both calls
  // get all four, but each answer is taken only for the pair its type concerns.
  DWORD sizes[4] = {static_cast<DWORD>(gdiinfo_.szlPhysSize.cx), static_cast<DWORD>(gdiinfo_.szlPhysSize.cy),
                    gdiinfo_.ulHorzRes, gdiinfo_.ulVertRes};
  BOOL done = FALSE;
  // Only S_OK together with `done` changes anything, so a plug-in that does not implement the
  // method keeps the values it gave at EnablePDEV.
  if (driver_->plugin().GetPDEVAdjustment(&devobj_, PDEV_ADJUST_PAPER_MARGIN_TYPE, sizes, sizeof sizes, &done) ==
          S_OK &&
      done) {
    gdiinfo_.ulHorzRes = sizes[2];
    gdiinfo_.ulVertRes = sizes[3];
  }
  // Cleared so that a yes to the margin question is not taken as one to the paper question.
  done = FALSE;
  if (driver_->plugin().GetPDEVAdjustment(&devobj_, PDEV_ADJUST_PHYSICAL_PAPER_SIZE_TYPE, sizes, sizeof sizes, &done) ==
          S_OK &&
      done) {
    gdiinfo_.szlPhysSize = SIZEL{static_cast<LONG>(sizes[0]), static_cast<LONG>(sizes[1])};
  }
}

// Read when a surface is made, so it affects PDEVs enabled or reset afterwards and leaves existing
// surfaces as they are.
void SetEngineDrawnHooksForBench(FLONG hooks) { g_engineDrawnHooks = hooks; }

bool CorePdev::MakeSurface(std::string& error) {
  DWORD flags = 0, needed = 0;
  if (driver_->plugin().DriverDMS(&devobj_, &flags, sizeof flags, &needed) == S_OK)
    surface_hooks_ = flags & HOOK_FLAGS & ~g_engineDrawnHooks;
  const ULONG width = gdiinfo_.ulHorzRes, height = gdiinfo_.ulVertRes;
  // Checked before the sides are cast to LONG. A side of 1048576 (1 << 20) still passes, 1048577
  // does not.
  if (width == 0 || height == 0 || width > kLongestSide || height > kLongestSide) {
    error = "The render plug-in described a page of " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels (EnablePDEV)";
    return false;
  }
  // A depth with no matching bitmap format gives 0 here, and the surface is then made with 24 bits
  // per pixel.
  const ULONG format = qvplat::ddi::BitmapFormatOf(static_cast<int>(gdiinfo_.cBitsPixel));
  surface_ =
      EngCreateDeviceSurface(reinterpret_cast<DHSURF>(this), SIZEL{static_cast<LONG>(width), static_cast<LONG>(height)},
                             format ? format : BMF_24BPP);
  if (!surface_ || !EngAssociateSurface(surface_, device_->Handle(), surface_hooks_)) {
    error = "The engine could not make the device surface";
    return false;
  }
  // Held for as long as the PDEV lives; the destructor unlocks the surface before deleting it.
  EngLockSurface(surface_);
  return true;
}

SURFOBJ* CorePdev::Surfobj() const { return qvplat::ddi::EngineSurface::FromHandle(surface_); }

bool CorePdev::StartDoc(const std::u16string& document, DWORD job_id) {
  auto start = device_->Hook<PFN_DrvStartDoc>(INDEX_DrvStartDoc);
  // A copy, because the hook takes a writable string and `document` is const.
  std::u16string name = document;
  return !start || start(Surfobj(), name.data(), job_id);
}

bool CorePdev::StartPage() {
  auto start = device_->Hook<PFN_DrvStartPage>(INDEX_DrvStartPage);
  return !start || start(Surfobj());
}

bool CorePdev::SendPage() {
  auto send = device_->Hook<PFN_DrvSendPage>(INDEX_DrvSendPage);
  return !send || send(Surfobj());
}

bool CorePdev::EndDoc(FLONG flags) {
  auto end = device_->Hook<PFN_DrvEndDoc>(INDEX_DrvEndDoc);
  return !end || end(Surfobj(), flags);
}

ULONG CorePdev::Escape(ULONG code, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
  auto escape = device_->Hook<PFN_DrvEscape>(INDEX_DrvEscape);
  return escape ? escape(Surfobj(), code, in_size, in, out_size, out) : 0;
}

}  // namespace qvhost
