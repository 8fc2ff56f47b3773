// The plug-in object the core driver enters the render plug-in through.
#include "render/entry/oem_uni3.h"

#include <atomic>
#include <cstring>
#include <new>
#include <stdexcept>

#include "framework/base/com_ref.h"
#include "framework/base/framework_log.h"
#include "framework/base/settings_kind.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/devmode/devmode_handler.h"
#include "framework/devmode/items/device_model_mgr_ddm.h"
#include "framework/devmode/plugin_info.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "framework/model/feature_names.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/context/render_trace.h"
#include "render/context/resource_module.h"
#include "render/entry/draw_hooks.h"
#include "render/entry/pdev_lifecycle.h"
#include "render/job/job_lifecycle.h"

namespace Qvpf {

namespace {

// Raised in the constructor and lowered at the end of the destructor; atomic because plug-in
// objects can come and go on different threads.
std::atomic<LONG> g_liveObjects{0};
// Starts as unknown and turns to the Unidrv kind once PublishDriverInterface obtains a core
// helper; nothing here turns it back.
std::atomic<DWORD> g_coreDriverKind{kCoreDriverUnknown};

// Hooks of the device-managed surface: the reduced set, and what
// "TransparentProcessMethod" adds to it.
constexpr DWORD kReducedSurfaceHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_STROKEPATH | HOOK_FILLPATH |
                                       HOOK_STROKEANDFILLPATH | HOOK_COPYBITS | HOOK_STRETCHBLTROP;
constexpr DWORD kFullSurfaceHooks =
    kReducedSurfaceHooks | HOOK_PLGBLT | HOOK_LINETO | HOOK_TRANSPARENTBLT | HOOK_ALPHABLEND | HOOK_GRADIENTFILL;
// Pins both masks to their numeric values, so adding or dropping a hook above fails the build
// until the numbers are changed too.
static_assert(kReducedSurfaceHooks == 0x24EB && kFullSurfaceHooks == 0x3A5EF);

struct TransparentMethod {
  const char* option;
  DWORD hooks;
};
constexpr TransparentMethod kTransparentMethods[] = {
    {"Type1", HOOK_ALPHABLEND},
    {"Type2", HOOK_ALPHABLEND | HOOK_TRANSPARENTBLT},
    {"Type3", HOOK_TRANSPARENTBLT},
};

COemPDEVUni* PdevOf(PDEVOBJ devobj) { return devobj ? static_cast<COemPDEVUni*>(devobj->pdevOEM) : nullptr; }

// Without a device model, a readable option or a matching table entry the result is 0, which
// leaves the reduced set as it is. "Type2" gives both added bits, so DriverDMS then answers 0x24EB
// | 0x18000 = 0x1A4EB.
DWORD TransparentHooks(COemPDEVUni* pdev) {
  CDeviceModelMgrDdm* manager = pdev ? pdev->GetDeviceModel() : nullptr;
  std::string option;
  if (!manager || manager->GetCurrentOptionA(feature::kTransparentProcessMethod, option) != S_OK) return 0;
  for (const TransparentMethod& method : kTransparentMethods) {
    if (option == method.option) return method.hooks;
  }
  return 0;
}

}  // namespace

DWORD GetCoreDriverKind() { return g_coreDriverKind.load(); }
LONG LiveObjectCount() { return g_liveObjects.load(); }

COemUni3::COemUni3() { ++g_liveObjects; }

// The DEVMODE handler goes before the core helpers that DevMode passes along with it. The count
// drops last, so LiveObjectCount still includes this object while its interfaces are being
// released.
COemUni3::~COemUni3() {
  ReleaseInterface(m_pDriverServices);
  m_pDevmodeHandler.reset();
  ReleaseInterface(m_pCoreHelperUni);
  ReleaseInterface(m_pCoreHelper);
  --g_liveObjects;
}

HRESULT COemUni3::GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  return GetPluginInfo(mode, buffer, size, needed);
}

// The first description found is kept for the life of the object, so the printer handle matters
// just until a lookup succeeds; later calls get the same description whatever printer they pass.
CDeviceDescription_PlugIn* COemUni3::Description(HANDLE printer) {
  if (!m_pDescription) m_pDescription = FindPrinterDescription(printer);  // the next request tries again
  return m_pDescription;
}

// Runs as the callback DevMode gives to RunDevmodeEntry. A stored default wins; otherwise a
// temporary device model is loaded for the printer and the default is built from it. If that model
// cannot be allocated, the caller gets the result of the failed copy.
HRESULT COemUni3::DefaultDevmode(POEMDMPARAM param) {
  const HRESULT copied = m_pDevmodeHandler->CopyStoredDefault(param, false);
  if (copied == S_OK) return S_OK;
  std::unique_ptr<CDeviceModelMgrDdm> manager(new (std::nothrow) CDeviceModelMgrDdm);
  if (!manager) return copied;
  // The model gets its printer, DEVMODEs, helper and description before Initialize and
  // LoadSettings run. It is local, so BuildDefault just borrows it.
  manager->SetPrinter(param->hPrinter);
  manager->SetPrivateDevmode(nullptr);
  manager->SetPublicDevmode(nullptr);
  manager->SetCoreHelperUni(m_pCoreHelperUni);
  manager->SetDescription(Description(param->hPrinter));
  manager->Initialize(false, 0, 0);
  manager->LoadSettings(param->hPrinter, SettingsKind::kDevmode, false, false);
  return m_pDevmodeHandler->BuildDefault(param, manager.get());
}

HRESULT COemUni3::DevMode(DWORD mode, POEMDMPARAM param) {
  static constexpr DevmodeRequestDumps kDumps{kLogRenderDevmodeConvert, "<COemUni3::DevMode OEMDM_CONVERT> in",
                                              kLogRenderDevmodeMerge, "<COemUni3::DevMode OEMDM_MERGE> out"};
  return RunDevmodeEntry(m_pDevmodeHandler, DevmodeCaller::kRender, mode, param, m_pCoreHelperUni, kDumps,
                         [this](POEMDMPARAM request) { return DefaultDevmode(request); });
}

HRESULT COemUni3::EnableDriver(DWORD, DWORD, PDRVENABLEDATA enable_data) {
  TraceOut(u"DrvEnableDriver");
  if (enable_data) {
    // The count and the entries must come from the same table, which depends on the host. The cast
    // is needed because the DRVENABLEDATA field is not const; the table itself stays constant
    // data.
    const HookTable table = SelectHookTable(IsFullHookHost() != 0);
    enable_data->iDriverVersion = PRINTER_OEMINTF_VERSION;
    enable_data->c = table.count;
    enable_data->pdrvfn = const_cast<DRVFN*>(table.entries);
  }
  TracePrintf(u"DrvEnableDriver RetValue = %d", 1);
  return S_OK;
}

HRESULT COemUni3::DisableDriver() {
  TraceOut(u"DrvDisableDriver");
  // The destructor releases this member again, so this relies on ReleaseInterface leaving it null.
  // From here on FilterGraphics has no services to write through.
  ReleaseInterface(m_pDriverServices);
  TracePrintf(u"DrvDisableDriver");
  return S_OK;
}

HRESULT COemUni3::EnablePDEV(PDEVOBJ devobj, PWSTR printer_name, ULONG pattern_count, HSURF* patterns,
                             ULONG gdiinfo_size, GDIINFO* gdiinfo, ULONG devinfo_size, DEVINFO* devinfo, DRVENABLEDATA*,
                             PDEVOEM* pdev_oem) {
  // The surface cache goes along because GetPDEVAdjustment answers from it later. A failed enable
  // still stores null through pdev_oem, so the core driver is not left with a stale pointer.
  COemPDEVUni* pdev = EnableOemPDEV(devobj, printer_name, pattern_count, patterns, gdiinfo_size, gdiinfo, devinfo_size,
                                    devinfo, m_pCoreHelperUni, m_SurfaceCache);
  if (pdev_oem) *pdev_oem = pdev;
  return pdev ? S_OK : E_FAIL;
}

HRESULT COemUni3::DisablePDEV(PDEVOBJ devobj) {
  COemPDEVUni* pdev = PdevOf(devobj);
  if (!pdev) return S_OK;
  TraceOut(u"DrvDisablePDEV");
  RenderContext* context = pdev->renderContext;
  if (IsValidRenderContext(context)) {
    // After a reset handed the job on, the output belongs to the newer context, and releasing it
    // here would end a job that is still being printed.
    if ((context->HostState & kHandedOver) == 0) ReleaseJobOutput(*context);
    // The palette has to go before DisablePDEVCore, which destroys the heap that the context, and
    // with it the palette handle, lives in.
    if (context->palette) EngDeletePalette(context->palette);
    context->palette = nullptr;
    DisablePDEVCore(context);
    ReleaseResourceDll();
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
  }
  TraceOut(u"DrvDisablePDEV");
  // The context memory is gone by now, so the pointer is cleared before the object's destructor
  // runs. An invalid context skips the clean-up above, yet the object is still deleted and the
  // call returns S_OK.
  pdev->renderContext = nullptr;
  delete pdev;
  devobj->pdevOEM = nullptr;
  return S_OK;
}

HRESULT COemUni3::ResetPDEV(PDEVOBJ old_devobj, PDEVOBJ new_devobj) {
  COemPDEVUni* old = PdevOf(old_devobj);
  COemPDEVUni* next = PdevOf(new_devobj);
  if (!old || !next) return S_OK;
  TraceOut(u"DrvResetPDEV");
  const int reset = ResetPDEVCore(old->renderContext, next->renderContext);
  TracePrintf(u"DrvResetPDEV RetValue = %d", reset);
  // The core reset comes first because it moves the job between the contexts; the document info
  // follows just when that worked. Failure of either step fails the reset.
  if (reset == 0 || !next->TakeOverDocumentInfo(old)) return E_FAIL;
  if (next->renderContext) ResetPropertyDefaults(SettingScopeOf(*next->renderContext), false);
  DocumentInfoBase* info = next->GetDocumentInfo();
  CDeviceModelMgrDdm* manager = next->GetDeviceModel();
  // The saved colour goes into the new device model just while the document has no page started;
  // after that the new settings stand.
  if (info && !info->pageStarted && !next->savedOutputColor.empty() && manager)
    manager->SetCurrentOptionA(feature::kOutputColor, next->savedOutputColor);
  return S_OK;
}

// Collects the core driver's interfaces, whose references this object holds until it releases
// them. A host without a core helper is no error: the returned result is that of the
// IPrintOemDriverUni query.
HRESULT COemUni3::PublishDriverInterface(IUnknown* unknown) {
  if (!unknown) return E_INVALIDARG;
  if (!m_pCoreHelper) {
    void* helper = nullptr;
    if (unknown->QueryInterface(IID_IPrintCoreHelper, &helper) == S_OK && helper) {
      m_pCoreHelper = static_cast<IPrintCoreHelper*>(helper);
      g_coreDriverKind = kCoreDriverUnidrv;
      void* uni = nullptr;
      if (unknown->QueryInterface(IID_IPrintCoreHelperUni, &uni) == S_OK)
        m_pCoreHelperUni = static_cast<IPrintCoreHelperUni*>(uni);
    }
  }
  // A repeated call must not query again, or the reference already held would be overwritten and
  // leak.
  if (m_pDriverServices) return S_OK;
  void* services = nullptr;
  const HRESULT result = unknown->QueryInterface(IID_IPrintOemDriverUni, &services);
  m_pDriverServices = result == S_OK ? static_cast<IPrintOemDriverUni*>(services) : nullptr;
  return result;
}

HRESULT COemUni3::GetImplementedMethod(PSTR) { return S_FALSE; }

// A null or short buffer gets the needed size of 4 bytes and E_NOTIMPL. Otherwise a full-hook host
// gets 0x3A5EF, and other hosts the reduced set plus what the transparency option adds.
HRESULT COemUni3::DriverDMS(PVOID devobj, PVOID buffer, DWORD size, PDWORD needed) {
  if (!buffer || size < sizeof(DWORD)) {
    if (needed) *needed = sizeof(DWORD);
    return E_NOTIMPL;
  }
  DWORD hooks = kFullSurfaceHooks;
  if (!IsFullHookHost()) hooks = kReducedSurfaceHooks | TransparentHooks(PdevOf(static_cast<PDEVOBJ>(devobj)));
  std::memcpy(buffer, &hooks, sizeof(hooks));
  return S_OK;
}

HRESULT COemUni3::CommandCallback(PDEVOBJ, DWORD, DWORD, PDWORD, INT* result) {
  if (result) *result = 0;
  return S_OK;
}

HRESULT COemUni3::ImageProcessing(PDEVOBJ, PBYTE, PBITMAPINFOHEADER, PBYTE, DWORD, PIPPARAMS, PBYTE*) {
  return E_NOTIMPL;
}

// Passes the data on unchanged through the core driver's spool writer. S_OK requires that the
// whole length was written; a partial write counts as S_FALSE.
HRESULT COemUni3::FilterGraphics(PDEVOBJ devobj, PBYTE buffer, DWORD length) {
  DWORD written = 0;
  if (!m_pDriverServices || m_pDriverServices->DrvWriteSpoolBuf(devobj, buffer, length, &written) != S_OK)
    return S_FALSE;
  return written == length ? S_OK : S_FALSE;
}

// E_NOTIMPL from these methods leaves the work to the core driver's own handling.
HRESULT COemUni3::Compression(PDEVOBJ, PBYTE, PBYTE, DWORD, DWORD, INT*) { return E_NOTIMPL; }
HRESULT COemUni3::HalftonePattern(PDEVOBJ, PBYTE, DWORD, DWORD, DWORD, DWORD, PBYTE, DWORD) { return E_NOTIMPL; }
HRESULT COemUni3::MemoryUsage(PDEVOBJ, POEMMEMORYUSAGE) { return E_NOTIMPL; }
HRESULT COemUni3::TTYGetInfo(PDEVOBJ, DWORD, PVOID, DWORD, DWORD*) { return E_NOTIMPL; }
HRESULT COemUni3::DownloadFontHeader(PDEVOBJ, PUNIFONTOBJ, DWORD*) { return E_NOTIMPL; }
HRESULT COemUni3::DownloadCharGlyph(PDEVOBJ, PUNIFONTOBJ, HGLYPH, PDWORD, DWORD*) { return E_NOTIMPL; }
HRESULT COemUni3::TTDownloadMethod(PDEVOBJ, PUNIFONTOBJ, DWORD*) { return E_NOTIMPL; }
HRESULT COemUni3::OutputCharStr(PDEVOBJ, PUNIFONTOBJ, DWORD, DWORD, PVOID) { return E_NOTIMPL; }
HRESULT COemUni3::SendFontCmd(PDEVOBJ, PUNIFONTOBJ, PFINVOCATION) { return E_NOTIMPL; }
HRESULT COemUni3::TextOutAsBitmap(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*,
                                  MIX) {
  return E_NOTIMPL;
}
HRESULT COemUni3::WritePrinter(PDEVOBJ, PVOID, DWORD, PDWORD) { return E_NOTIMPL; }
HRESULT COemUni3::DownloadPattern(PDEVOBJ, SURFOBJ*, DWORD, DWORD*) { return E_NOTIMPL; }
HRESULT COemUni3::DownloadPatternEx(PDEVOBJ, SURFOBJ*, DWORD, DWORD, DWORD*) { return E_NOTIMPL; }

// The buffer holds four LONGs, the paper size in the first two and the printable size in the last
// two. The adjustment type picks the pair that is compared and, if needed, replaced; the other
// pair is left alone.
HRESULT COemUni3::GetPDEVAdjustment(PDEVOBJ devobj, DWORD adjust_type, PVOID buffer, DWORD size, BOOL* done) {
  const bool known =
      adjust_type == PDEV_ADJUST_PAPER_MARGIN_TYPE || adjust_type == PDEV_ADJUST_PHYSICAL_PAPER_SIZE_TYPE;
  if (!devobj || !buffer || !done || !known || size < 4 * sizeof(LONG)) return S_FALSE;
  // The size is computed once and then served from the cache. If it cannot be computed, the call
  // returns S_OK with the buffer and the done flag untouched.
  if (!m_SurfaceCache.valid) {
    LONG width = 0;
    LONG height = 0;
    SIZEL paper = {};
    if (!GetSurfaceSize(devobj, static_cast<HDEV>(devobj->hEngine), devobj->hPrinter, m_pCoreHelperUni, &width, &height,
                        &paper, m_SurfaceCache))
      return S_OK;
  }
  LONG values[4];
  std::memcpy(values, buffer, sizeof(values));
  // This index also selects the cached pair below: 2 means printable size, 0 means paper size.
  const size_t first = adjust_type == PDEV_ADJUST_PAPER_MARGIN_TYPE ? 2 : 0;
  const LONG wanted[2] = {first ? m_SurfaceCache.printableWidth : m_SurfaceCache.paperWidth,
                          first ? m_SurfaceCache.printableHeight : m_SurfaceCache.paperHeight};
  // The done flag is set just when a value changes. With a margin request, a buffer of {4961,
  // 7016, 4800, 6800} and a cached printable size of 4724 x 6780, bytes 8 to 15 are rewritten and
  // the flag becomes TRUE.
  if (values[first] != wanted[0] || values[first + 1] != wanted[1]) {
    std::memcpy(static_cast<BYTE*>(buffer) + first * sizeof(LONG), wanted, sizeof(wanted));
    *done = TRUE;
  }
  return S_OK;
}

}  // namespace Qvpf
