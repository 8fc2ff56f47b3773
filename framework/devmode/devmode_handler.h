// The answers to the core driver's requests about the driver's private
// DEVMODE part: its size, its default, the conversion of a part from
// elsewhere and the merge of a new public and private part into the job's
// DEVMODE. Around those it keeps the default part stored for the printer
// (printer data and the ".dxdm" file), brings the public DEVMODE and the
// features into line after a merge, enforces the defaults of a customized
// driver and applies the DEVMODE-emulation configuration.
//
// Every DEVMODE in a request comes from an application or another driver and
// is read only within its dmSize and dmDriverExtra; a private part only
// within the bytes the core driver gives for it (cbBufSize for the output,
// the input DEVMODE's driver-extra area, or the part's own size up to 64 KiB,
// for the input).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <win/devmode_paper.h>
#include <win/prcomoem.h>
#include <win/windows.h>

#include "framework/devmode/stores/preservation_devmode.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "framework/model/dme_config.h"

namespace Qvpf {

class CDMLiteAccess;
class CDeviceModel;
class CDeviceDescription_PlugIn;
class CModifyDevmode;
class IDeviceModelMgr;

class CDevmodeHandler {
 public:
  // The printer is borrowed for the handler's life. Without a description
  // the process-wide one is attached on first need; a test may hand one in
  // (borrowed).
  explicit CDevmodeHandler(HANDLE printer, CDeviceDescription_PlugIn* description = nullptr);
  virtual ~CDevmodeHandler();
  CDevmodeHandler(const CDevmodeHandler&) = delete;
  CDevmodeHandler& operator=(const CDevmodeHandler&) = delete;

  // A handler that a plug-in object keeps across requests: the printer of
  // the first request only finds the driver's configuration; between
  // requests it holds no printer, since each request lends its own handle
  // for that request alone (PrinterLoan). Null when out of memory.
  static std::unique_ptr<CDevmodeHandler> CreateForRequests(HANDLE printer);

  // The printer handle of one request, lent to the handler while the loan
  // lives; afterwards the handler's own comes back and nothing bound to the
  // request (its handle, its DEVMODE buffers) stays.
  class PrinterLoan {
   public:
    PrinterLoan(CDevmodeHandler& handler, HANDLE printer) : m_Handler(handler), m_hOwn(handler.m_hPrinter) {
      handler.m_hPrinter = printer;
    }
    ~PrinterLoan();
    PrinterLoan(const PrinterLoan&) = delete;
    PrinterLoan& operator=(const PrinterLoan&) = delete;

   private:
    CDevmodeHandler& m_Handler;
    HANDLE m_hOwn;
  };

  // The private part's size: the cached default's, else the stored
  // default's, else the header and the DEVMODE store's values. Touches
  // printer data only until a default is cached.
  virtual DWORD GetSize();
  // The cached or stored default into the output part. E_FAIL without one
  // (or, with checkLocale, for a fresh default built under another paper
  // locale when this user may rebuild it); E_OUTOFMEMORY when cbBufSize is
  // too small.
  virtual HRESULT CopyStoredDefault(POEMDMPARAM param, bool checkLocale);
  // A fresh default part from the manager's defaults, cached and stored.
  virtual HRESULT BuildDefault(POEMDMPARAM param, IDeviceModelMgr* manager);
  virtual HRESULT Convert(POEMDMPARAM param);
  virtual HRESULT Merge(POEMDMPARAM param);
  virtual HRESULT ApplyDevmodeEmulation(POEMDMPARAM param);
  // After a merge: the first-use settings, the customized defaults and the
  // public/feature synchronisation; clears the new-default flag.
  virtual void SyncPublicDevmode(DEVMODEW* publicDevmode, BYTE* privatePart, IPrintCoreHelper* helper);
  // True when printer data holds a current default; else copies the
  // ".dxdm" file's default there.
  virtual bool RefreshStoredDefault();
  virtual bool SyncCustomizedDefaults(DEVMODEW* publicDevmode, BYTE* privatePart, IPrintCoreHelper* helper);
  virtual bool ApplyCustomizeInfo(IDeviceModelMgr* manager);
  // The printer-data default into the cache; null when there is none.
  virtual const BYTE* LoadDefaultOemDevmode();

  const DmeConfig* GetDmeConfig() const { return m_pDmeConfig.get(); }

 private:
  bool StoreDefaultOemDevmode(const BYTE* part);
  const BYTE* ReadDefaultFile();
  bool WriteDefaultFile(const BYTE* part);
  bool NeedsLocaleRebuild(const BYTE* part);
  bool EnsureDescription();
  bool EnsureDevmodeStore();
  // A feature data cache bound to the DEVMODE pair (and helper) of a request.
  CDMLiteAccess* BindFeatureCache(DEVMODEW* publicDevmode, BYTE* privatePart, IPrintCoreHelper* helper);
  bool FillFeatureDefaults(DEVMODEW* devmode, DWORD devmodeSize, IDeviceModelMgr* manager);
  bool CacheDefault(const std::vector<BYTE>& part);
  // The values of the part (partBytes of it may be touched) that their
  // features cannot hold become the features' defaults.
  void DefaultValuesNotHeld(BYTE* part, DWORD partBytes);

  void ApplyPaperInfoHandling(POEMDMPARAM param);
  void MatchUserDimensionsToForm(const DEVMODEW* in, DEVMODEW* out);
  bool GetFormDimensions(int index, LONG& shorter, LONG& longer);
  bool FixUpForModuleName(POEMDMPARAM param);

  HRESULT ApplyPreConfigDuplex(DEVMODEW* publicDevmode, IPrintCoreHelper* helper);
  void ApplyLocaleTrueTypeDefault(CDMLiteAccess& cache, bool firstUse);

  // The emulation's steps work on a device model over the output part.
  bool IsDevmodeEmulationOn(CDeviceModel& model);
  HRESULT ApplyWindowsResolution(POEMDMPARAM param);
  HRESULT ApplyColorEmulation(POEMDMPARAM param, CDeviceModel& model);
  HRESULT ApplyMediaTypeEmulation(POEMDMPARAM param, CDeviceModel& model);

  bool HasCustomizeFlag(const std::string& keyword, CDMLiteAccess& cache, bool firstUse);
  bool ApplyCustomizedDefaults(CDMLiteAccess& cache, IPrintCoreHelper* helper, bool firstUse);
  bool ApplyCustomizedOption(CDMLiteAccess& cache, const std::string& keyword, IPrintCoreHelper* helper, bool firstUse,
                             bool psList);
  bool ApplyCustomizedResolution(CDMLiteAccess& cache, bool firstUse);
  bool ApplyApplicationTraySelection(DEVMODEW* publicDevmode, CDMLiteAccess& cache, IPrintCoreHelper* helper,
                                     bool firstUse);

  HANDLE m_hPrinter;
  CDeviceDescription_PlugIn* m_pDescription;  // not owned
  CPreservation_Devmode m_DevmodeStore;
  bool m_bDevmodeStoreBuilt = false;
  bool m_bDefaultValid = false;
  std::vector<BYTE> m_CachedDefault;  // at most kMaxPrivateDevmodeSize bytes
  std::unique_ptr<DmeConfig> m_pDmeConfig;
  std::unique_ptr<CDMLiteAccess> m_pFeatureCache;
};

// Which plug-in answers a DEVMODE request.
enum class DevmodeCaller { kUserInterface, kRender };

// The core driver's DEVMODE requests as each plug-in answers them. A missing
// default falls back to BuildDefault with the plug-in's manager, readied for
// the printer by the caller (null: no fallback); the user interface asks for
// a default built under the user's paper locale. Its merge runs the public
// synchronisation; the render plug-in's merge runs the emulation and the
// customized defaults after it, whatever the one before gave. Other modes
// answer S_OK.
HRESULT HandleDevmodeRequest(CDevmodeHandler& handler, DevmodeCaller caller, DWORD mode, POEMDMPARAM param,
                             IDeviceModelMgr* manager, IPrintCoreHelper* helper);

// The dumps a plug-in logs of its DEVMODE requests, each under its log bit:
// the DEVMODE a conversion is given and the one a merge hands back.
struct DevmodeRequestDumps {
  DWORD convertBit;
  const char* convertTitle;
  DWORD mergeBit;
  const char* mergeTitle;
};

// A plug-in's DevMode entry: the handler made for the request's printer on
// first use (none to be had: S_OK), that printer lent to it for the request,
// OEMDM_DEFAULT answered by `buildDefault`, every other mode by
// HandleDevmodeRequest; `merged`, when given, sees the public part a merge
// hands back. E_FAIL without a request block.
HRESULT RunDevmodeEntry(std::unique_ptr<CDevmodeHandler>& handler, DevmodeCaller caller, DWORD mode, POEMDMPARAM param,
                        IPrintCoreHelper* helper, const DevmodeRequestDumps& dumps,
                        const std::function<HRESULT(POEMDMPARAM)>& buildDefault,
                        const std::function<void(const DEVMODEW&)>& merged = nullptr);

}  // namespace Qvpf
