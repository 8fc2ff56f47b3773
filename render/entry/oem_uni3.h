// The plug-in object the core driver enters the render plug-in through: it
// hands over the drawing-hook table, makes and frees the per-device-context
// objects and their render contexts, answers the DEVMODE requests through
// the framework's DEVMODE handler, and reports the device-managed surface
// hooks and the PDEV adjustments.
#pragma once

#include <memory>

#include <win/prcomoem.h>
#include <win/windows.h>

#include "framework/base/plugin_object.h"
#include "render/entry/pdev_setup.h"

namespace Qvpf {

// Being incomplete here, this type forces the constructor and destructor into the source file,
// where unique_ptr can see how to delete it.
class CDevmodeHandler;
class CDeviceDescription_PlugIn;

// Which core driver hosts the plug-in: not yet known until a core helper
// is published, then the Unidrv core.
inline constexpr DWORD kCoreDriverUnidrv = 0;
inline constexpr DWORD kCoreDriverUnknown = 2;
// The answer is shared by the whole module: a helper published to one plug-in object sets the kind
// for the others too.
DWORD GetCoreDriverKind();

// State that outlives a device context, such as the core interfaces, the DEVMODE handler and the
// surface cache, sits in this object, while per-context state hangs off the PDEVOBJ's pdevOEM. The
// interfaces arrive through PublishDriverInterface, so a call made before it works with null
// helpers.
class COemUni3 final : public CPluginObject<IPrintOemUni3, IID_IPrintOemUni3> {
 public:
  COemUni3();

  HRESULT STDMETHODCALLTYPE GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) override;
  HRESULT STDMETHODCALLTYPE DevMode(DWORD mode, POEMDMPARAM param) override;

  HRESULT STDMETHODCALLTYPE EnableDriver(DWORD driver_version, DWORD size, PDRVENABLEDATA enable_data) override;
  HRESULT STDMETHODCALLTYPE DisableDriver() override;
  // Success hands the new per-context object to the core driver through pdev_oem; it lives until
  // DisablePDEV deletes it.
  HRESULT STDMETHODCALLTYPE EnablePDEV(PDEVOBJ devobj, PWSTR printer_name, ULONG pattern_count, HSURF* patterns,
                                       ULONG gdiinfo_size, GDIINFO* gdiinfo, ULONG devinfo_size, DEVINFO* devinfo,
                                       DRVENABLEDATA* enable_data, PDEVOEM* pdev_oem) override;
  // Does nothing when the PDEVOBJ holds no object, and clears pdevOEM afterwards, so a second call
  // is harmless.
  HRESULT STDMETHODCALLTYPE DisablePDEV(PDEVOBJ devobj) override;
  // Both PDEVs must still be enabled, as the running job moves from the old context to the new
  // one. If either lacks its object there is nothing to move and the result is S_OK.
  HRESULT STDMETHODCALLTYPE ResetPDEV(PDEVOBJ old_devobj, PDEVOBJ new_devobj) override;

  // Can be called again: interfaces already held are kept, and those that were not obtained are
  // asked for anew.
  HRESULT STDMETHODCALLTYPE PublishDriverInterface(IUnknown* unknown) override;
  HRESULT STDMETHODCALLTYPE GetImplementedMethod(PSTR method_name) override;
  HRESULT STDMETHODCALLTYPE DriverDMS(PVOID devobj, PVOID buffer, DWORD size, PDWORD needed) override;
  HRESULT STDMETHODCALLTYPE CommandCallback(PDEVOBJ devobj, DWORD callback_id, DWORD count, PDWORD params,
                                            INT* result) override;
  HRESULT STDMETHODCALLTYPE ImageProcessing(PDEVOBJ devobj, PBYTE source, PBITMAPINFOHEADER header, PBYTE color_table,
                                            DWORD callback_id, PIPPARAMS params, PBYTE* result) override;
  // Needs the driver services from PublishDriverInterface and returns S_FALSE without them, as it
  // does after DisableDriver.
  HRESULT STDMETHODCALLTYPE FilterGraphics(PDEVOBJ devobj, PBYTE buffer, DWORD length) override;
  HRESULT STDMETHODCALLTYPE Compression(PDEVOBJ devobj, PBYTE in, PBYTE out, DWORD in_length, DWORD out_length,
                                        INT* result) override;
  HRESULT STDMETHODCALLTYPE HalftonePattern(PDEVOBJ devobj, PBYTE pattern, DWORD pattern_x, DWORD pattern_y,
                                            DWORD pattern_count, DWORD callback_id, PBYTE resource,
                                            DWORD resource_size) override;
  HRESULT STDMETHODCALLTYPE MemoryUsage(PDEVOBJ devobj, POEMMEMORYUSAGE usage) override;
  HRESULT STDMETHODCALLTYPE TTYGetInfo(PDEVOBJ devobj, DWORD info_index, PVOID output, DWORD size,
                                       DWORD* needed) override;
  HRESULT STDMETHODCALLTYPE DownloadFontHeader(PDEVOBJ devobj, PUNIFONTOBJ font, DWORD* result) override;
  HRESULT STDMETHODCALLTYPE DownloadCharGlyph(PDEVOBJ devobj, PUNIFONTOBJ font, HGLYPH glyph, PDWORD width,
                                              DWORD* result) override;
  HRESULT STDMETHODCALLTYPE TTDownloadMethod(PDEVOBJ devobj, PUNIFONTOBJ font, DWORD* result) override;
  HRESULT STDMETHODCALLTYPE OutputCharStr(PDEVOBJ devobj, PUNIFONTOBJ font, DWORD type, DWORD count,
                                          PVOID glyphs) override;
  HRESULT STDMETHODCALLTYPE SendFontCmd(PDEVOBJ devobj, PUNIFONTOBJ font, PFINVOCATION invocation) override;
  HRESULT STDMETHODCALLTYPE TextOutAsBitmap(SURFOBJ* surface, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip,
                                            RECTL* extra, RECTL* opaque, BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* origin,
                                            MIX mix) override;
  HRESULT STDMETHODCALLTYPE WritePrinter(PDEVOBJ devobj, PVOID buffer, DWORD size, PDWORD written) override;
  HRESULT STDMETHODCALLTYPE DownloadPattern(PDEVOBJ devobj, SURFOBJ* pattern, DWORD pattern_id, DWORD* result) override;
  // Returns S_FALSE for a null argument, another adjustment type or a buffer shorter than four
  // LONGs.
  HRESULT STDMETHODCALLTYPE GetPDEVAdjustment(PDEVOBJ devobj, DWORD adjust_type, PVOID buffer, DWORD size,
                                              BOOL* done) override;
  HRESULT STDMETHODCALLTYPE DownloadPatternEx(PDEVOBJ devobj, SURFOBJ* pattern, DWORD pattern_id, DWORD flags,
                                              DWORD* result) override;

  const SurfaceSizeCache& surfaceCache() const { return m_SurfaceCache; }

 private:
  // Private, so outside code cannot delete the object through this type or place one on the stack;
  // its life follows its COM references.
  ~COemUni3();
  HRESULT DefaultDevmode(POEMDMPARAM param);
  CDeviceDescription_PlugIn* Description(HANDLE printer);

  // Stays null until a lookup by Description succeeds.
  CDeviceDescription_PlugIn* m_pDescription = nullptr;  // the process's, never freed here
  // Held reference, released in DisableDriver or else in the destructor.
  IPrintOemDriverUni* m_pDriverServices = nullptr;
  // Left empty by the constructor; DevMode passes this member to RunDevmodeEntry, and
  // DefaultDevmode needs it filled.
  std::unique_ptr<CDevmodeHandler> m_pDevmodeHandler;
  // Also the mark that the helper query has succeeded: while it is null, PublishDriverInterface
  // tries again.
  IPrintCoreHelper* m_pCoreHelper = nullptr;
  // The same helper as the device model takes it under the Unidrv core.
  IPrintCoreHelperUni* m_pCoreHelperUni = nullptr;
  // Shared by the PDEVs of this object: EnablePDEV passes it on, and GetPDEVAdjustment fills it
  // when it is not valid yet.
  SurfaceSizeCache m_SurfaceCache;
};

// The live-object count of the module's plug-in objects.
LONG LiveObjectCount();

}  // namespace Qvpf
