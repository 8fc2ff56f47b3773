// Settings that exist twice, as a field of the public DEVMODE that
// applications read and write and as one of the driver's own features, and
// the operations that bring the two sides into line. A CModifyDevmode
// reaches the settings by keyword through the user interface's device model
// manager or, where there is none, through the feature data cache bound to a
// DEVMODE.
#pragma once

#include <string>

#include <win/devmode_paper.h>
#include <win/prcomoem.h>
#include <win/windows.h>

namespace Qvpf {

class CDMLiteAccess;
class IDeviceModelMgr;

class CModifyDevmode {
 public:
  // Both are borrowed; the manager is used when present.
  CModifyDevmode(IDeviceModelMgr* manager, CDMLiteAccess* cache) : m_pManager(manager), m_pCache(cache) {}
  virtual ~CModifyDevmode() = default;

  // E_FAIL with neither manager nor cache.
  HRESULT GetText(const std::string& keyword, std::string& text);
  HRESULT GetInt(const std::string& keyword, int& number);
  HRESULT SetText(const std::string& keyword, const std::string& text);
  HRESULT SetInt(const std::string& keyword, int number);

  IDeviceModelMgr* GetManager() const { return m_pManager; }
  CDMLiteAccess* GetCache() const { return m_pCache; }

 private:
  IDeviceModelMgr* m_pManager;
  CDMLiteAccess* m_pCache;
};

// The paper size recorded at the last merge of the user interface: the
// public dmPaperSize and whether the application had set DM_PAPERSIZE.
struct MergedPaperSize {
  int paperSize = 0;
  bool paperSizeSet = false;
};

// Driver-side settings into the public keywords, when the user applies the
// property sheet. All steps run; true when every one succeeded.
bool SyncPublicToFeatures(CModifyDevmode& modify);
// Public values into the driver-side settings, when the document user
// interface opens. The merged paper-size step needs the manager and the
// recorded merge; without them it counts as failed.
bool SyncFeaturesToPublic(CModifyDevmode& modify, const MergedPaperSize* merged);

// "TTOption" from "TrueTypeFont", or "TrueTypeFont" from "TTOption".
bool SyncTrueTypeFont(CModifyDevmode& modify, const std::string& keyword);
// "DefaultSource" from "InputBin" or the other way round, when the
// application's paper source is honoured.
bool SyncPaperSource(CModifyDevmode& modify, const std::string& keyword);
bool SyncGraphicsMode(CModifyDevmode& modify);
bool SyncApplicationColor(CModifyDevmode& modify);
bool SyncColorMode(CModifyDevmode& modify);
bool SyncApplyZoom(CModifyDevmode& modify);
// Clears DM_COLLATE when collated copies cannot be kept anywhere: neither
// metafile spooling (the core driver's, when a helper is given) nor a disk.
bool SyncCollateAndSpool(CModifyDevmode& modify, IPrintCoreHelper* helper);
bool SyncChangePaperInfo(CModifyDevmode& modify);
bool SyncPaperSizeFromPublic(CModifyDevmode& modify);
bool SyncCustomPaperSize(CModifyDevmode& modify);
// The "PaperSize" option whose form number is paperSize and whose
// dimensions are the public ones; needs the manager.
bool SyncPaperSizeToPublic(CModifyDevmode& modify, int paperSize, std::string& option);
bool SyncSetByPrintTicketFlag(CModifyDevmode& modify);
bool IsApplicationColorRequested(const std::string& outputColor, DWORD fields, const std::string& applicationSpecified,
                                 const std::string& grayOverride);

}  // namespace Qvpf
