// The set-up of a PDEV object at EnablePDEV.
#include "render/entry/pdev_setup.h"

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <win/wcsicmp.h>

#include "framework/base/framework_log.h"
#include "framework/constraints/option_rules.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/devmode/devmode_dump.h"
#include "framework/devmode/modify_devmode.h"
#include "framework/jobcontrol/slw_handler.h"
#include "framework/model/feature_names.h"
#include "framework/model/process_environment.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/context/render_trace.h"
#include "render/context/system_queries.h"
#include "render/entry/oem_uni3.h"
#include "render/entry/pdev_lifecycle.h"

namespace Qvpf {

namespace {

// The spooler's attribute of a printer that takes RAW data only.
constexpr DWORD kPrinterAttributeRawOnly = 0x00001000;

// Settings one application needs whatever the job asks.
struct AppOverride {
  // The whole process file name is compared with this, ignoring case.
  const char16_t* application;
  const char* feature;
  const char* option;
};
// ApplyTableOverrides goes through all rows without stopping at a match, so an application may own
// several: both FrameMaker.exe rows take effect in one pass.
constexpr AppOverride kAppOverrides[] = {
    {u"FrameMaker.exe", "TrueTypeFont", "UseTrueTypeFont"},
    {u"FrameMaker.exe", "TTOption", "Bitmap"},
};

void LogPdevSettings(const char* title, COemPDEVUni& pdev) {
  LogDevmodeDump(kLogRenderPdev, title, pdev.GetPublicDevmode(), pdev.GetDeviceModel());
}

}  // namespace

// The caller owns the object it gets back: EnableOemPDEV passes it on to its own caller,
// GetSurfaceSize deletes it before it returns.
COemPDEVUni* PreparePdevObject(DEVOBJ* devobj, IPrintCoreHelperUni* helper) {
  if (!devobj) return nullptr;
  auto* pdev = new (std::nothrow) COemPDEVUni;
  if (!pdev) return nullptr;
  pdev->printer = devobj->hPrinter;
  // A description that does not load leaves the PDEV without one.
  pdev->description = FindPrinterDescription(devobj->hPrinter);
  pdev->StoreOemDevmode(static_cast<const BYTE*>(devobj->pOEMDM));
  if (!pdev->PrepareDeviceModel(devobj->pPublicDM, helper)) {
    delete pdev;
    return nullptr;
  }
  return pdev;
}

void ApplyHostRules(CDeviceModelMgr& manager, HANDLE printer) {
  // The printer is queried only inside the host process; elsewhere the options stay as the job set
  // them.
  if (!IsSplWow64Host() || IsPrinterRawOnly(printer)) return;
  // A watermark, header or footer settles the matter alone: metafile spooling goes on and the
  // secure marking option is left untouched.
  if (HasWatermarkName(manager) || IsAnyHeaderFooterItemOn(manager)) {
    manager.SetCurrentOptionA(feature::kMetafileSpool, "True");
    return;
  }
  if (!IsOptionSelected(manager, feature::kPdlKind, "MRQ") || !IsOptionSelected(manager, feature::kSealwise, "On"))
    return;
  // Without the handler the marking is switched off and the spooling option keeps its value, so
  // the job still prints, unmarked.
  if (CSlwHandler(printer, &manager).IsAvailable())
    manager.SetCurrentOptionA(feature::kMetafileSpool, "True");
  else
    manager.SetCurrentOptionA(feature::kSealwise, "Off");
}

void ApplyAppColorRule(IDeviceModelMgr& manager, std::string& savedOutputColor) {
  if (!IsOptionSelected(manager, "ApplicationSpecifyDmColor", "On")) return;
  // Read into a local first, so a failed read leaves the saved colour as it was.
  std::string color;
  if (manager.GetCurrentOptionA(feature::kOutputColor, color) == S_OK) savedOutputColor = color;
}

bool CheckDevmodeConsistency(CModifyDevmode& modify, bool unidrvCore) {
  // Each validator stands to the left of && so that it runs even after an earlier one reported a
  // mismatch. Writing "consistent && Sync..." would skip the remaining corrections after the first
  // false.
  bool consistent = SyncTrueTypeFont(modify, "TrueTypeFont");
  consistent = SyncPaperSource(modify, "InputBin") && consistent;
  consistent = SyncGraphicsMode(modify) && consistent;
  consistent = SyncColorMode(modify) && consistent;
  consistent = SyncApplyZoom(modify) && consistent;
  if (unidrvCore) consistent = ApplyTableOverrides(modify) && consistent;
  return consistent;
}

bool ApplyTableOverrides(CModifyDevmode& modify) {
  std::u16string process;
  IDeviceModelMgr* manager = modify.GetManager();
  // Without a manager or a process name there is nothing to override, which counts as consistent;
  // this function has no false answer.
  if (!manager || !GetProcessFileName(process)) return true;
  for (const AppOverride& row : kAppOverrides) {
    if (_wcsicmp(process.c_str(), row.application) == 0) manager->SetCurrentOptionA(row.feature, row.option);
  }
  return true;
}

bool IsPrinterRawOnly(HANDLE printer) {
  DWORD needed = 0;
  // The sizing call: with no buffer it fails by design and leaves the byte count in needed.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  // A failed query leaves needed at 0 and ends here as "not RAW only", so ApplyHostRules goes on
  // with its rules.
  if (needed < sizeof(PRINTER_INFO_2W)) return false;
  // Plain bytes, not one PRINTER_INFO_2W, because the strings the structure points to are stored
  // behind it in the same buffer.
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  return (info->Attributes & kPrinterAttributeRawOnly) != 0;
}

COemPDEVUni* EnableOemPDEV(DEVOBJ* devobj, LPWSTR printerName, ULONG patternCount, HSURF* patterns, ULONG gdiInfoSize,
                           GDIINFO* gdiInfo, ULONG devInfoSize, DEVINFO* devInfo, IPrintCoreHelperUni* helper,
                           SurfaceSizeCache& cache) {
  COemPDEVUni* pdev = PreparePdevObject(devobj, helper);
  if (!pdev) return nullptr;
  LogPdevSettings("<COemUni3::EnablePDEV> in", *pdev);
  CDeviceModelMgrDdm& manager = *pdev->GetDeviceModel();
  // The host rules and the consistency pass change options in the manager, so both run before
  // EnablePDEVCore builds the context from this PDEV.
  ApplyHostRules(manager, pdev->printer);
  CModifyDevmode modify(&manager, nullptr);
  // The answer is dropped on purpose of flow: a mismatch does not stop the PDEV from being
  // enabled.
  CheckDevmodeConsistency(modify, GetCoreDriverKind() == kCoreDriverUnidrv);
  ApplyAppColorRule(manager, pdev->savedOutputColor);
  TraceInit();
  TraceOut(u"DrvEnablePDEV");
  pdev->renderContext =
      EnablePDEVCore(devobj->pPublicDM, patternCount, patterns, gdiInfoSize, gdiInfo, devInfoSize, devInfo,
                     static_cast<HDEV>(devobj->hEngine), printerName, devobj->hPrinter, pdev);
  // The cast keeps the low 32 bits of the pointer, so on a 64-bit build the trace does not show
  // the full address.
  TracePrintf(u"DrvEnablePDEV RetValue = 0x%08X",
              static_cast<unsigned>(reinterpret_cast<UINT_PTR>(pdev->renderContext)));
  LogPdevSettings("<COemUni3::EnablePDEV> out", *pdev);
  // A size remembered from an earlier GetSurfaceSize does not outlive the enabling of a PDEV.
  if (cache.valid) cache = {};
  return pdev;
}

int GetSurfaceSize(DEVOBJ* devobj, HDEV engine, HANDLE printer, IPrintCoreHelperUni* helper, LONG* printableWidth,
                   LONG* printableHeight, SIZEL* paperSize, SurfaceSizeCache& cache) {
  COemPDEVUni* pdev = PreparePdevObject(devobj, helper);
  if (!pdev) return 0;
  // The flag is tested first so that no dump is begun when this log channel is off.
  if (CLog::GetFlags() & kLogRenderPdev) LogPdevSettings("<COemUni3::GetPDEVAdjustment> in", *pdev);
  TraceOut(u"GetSurfaceSize");
  const int result = GetSurfaceSizeCore(engine, printer, pdev, printableWidth, printableHeight, paperSize);
  TracePrintf(u"GetSurfaceSize RetValue = %d", result);
  delete pdev;
  // The cache is filled from the caller's outputs, since the temporary object is already gone. A
  // failure or a null output leaves the old cache in place.
  if (result && printableWidth && printableHeight && paperSize) {
    cache = {1, *printableWidth, *printableHeight, paperSize->cx, paperSize->cy};
  }
  return result;
}

}  // namespace Qvpf
