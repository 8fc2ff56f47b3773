// The set-up of a PDEV object at EnablePDEV: the device model bound to the
// job's DEVMODE, the host rules for metafile spooling and secure marking,
// the DEVMODE consistency pass with its per-application overrides, the
// colour rule and the render context; and the surface computation that
// GetPDEVAdjustment uses.
//
// GetSurfaceSize answers non-zero on success, as the engine's hooks take
// it.
#pragma once

#include <string>

#include <win/prcomoem.h>
#include <win/winddi.h>
#include <win/windows.h>

namespace Qvpf {

class CModifyDevmode;
class COemPDEVUni;
class CDeviceModelMgr;
class IDeviceModelMgr;

// What GetPDEVAdjustment remembers of the surface, in device pixels.
struct SurfaceSizeCache {
  DWORD valid = 0;
  LONG printableWidth = 0;
  LONG printableHeight = 0;
  LONG paperWidth = 0;
  LONG paperHeight = 0;
};

// A PDEV object for the device object's printer and DEVMODE parts, its
// manager prepared; null for a null device object or when it cannot be made.
COemPDEVUni* PreparePdevObject(DEVOBJ* devobj, IPrintCoreHelperUni* helper);

// The EnablePDEV body: null only for a null device object or when the
// object cannot be made; a render context that fails stays null in the
// object. Clears a valid surface-size cache.
COemPDEVUni* EnableOemPDEV(DEVOBJ* devobj, LPWSTR printerName, ULONG patternCount, HSURF* patterns, ULONG gdiInfoSize,
                           GDIINFO* gdiInfo, ULONG devInfoSize, DEVINFO* devInfo, IPrintCoreHelperUni* helper,
                           SurfaceSizeCache& cache);

// The surface of the device object's settings on a temporary PDEV object;
// fills the cache on success. Non-zero on success.
int GetSurfaceSize(DEVOBJ* devobj, HDEV engine, HANDLE printer, IPrintCoreHelperUni* helper, LONG* printableWidth,
                   LONG* printableHeight, SIZEL* paperSize, SurfaceSizeCache& cache);

// In the 32-bit application print host on a printer that takes more than
// RAW data: metafile spooling for watermarks and headers or footers, and
// secure marking only when its module is there.
void ApplyHostRules(CDeviceModelMgr& manager, HANDLE printer);
// Remembers "OutputColor" when the application may specify the colour.
void ApplyAppColorRule(IDeviceModelMgr& manager, std::string& savedOutputColor);
// The setting validators in order and, under the Unidrv core, the
// per-application overrides; true when all were consistent.
bool CheckDevmodeConsistency(CModifyDevmode& modify, bool unidrvCore);
bool ApplyTableOverrides(CModifyDevmode& modify);

// The printer takes RAW data only.
bool IsPrinterRawOnly(HANDLE printer);

}  // namespace Qvpf
