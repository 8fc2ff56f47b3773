// The plug-in's object for one device context: it binds the framework's
// device model to the job's DEVMODE, keeps a copy of the driver's private
// DEVMODE part, the job's document information and the render context, and
// carries all of it over when the device context is reset.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/base/qv_file.h"
#include "framework/devmode/items/device_model_mgr_ddm.h"
#include "render/context/document_info.h"

namespace Qvpf {

class CDeviceDescription_PlugIn;
struct RenderContext;

class COemPDEVBase {
 public:
  COemPDEVBase() = default;
  virtual ~COemPDEVBase() = default;
  COemPDEVBase(const COemPDEVBase&) = delete;
  COemPDEVBase& operator=(const COemPDEVBase&) = delete;

  virtual const BYTE* GetOemDevmode() { return m_PrivateDevmode.empty() ? nullptr : m_PrivateDevmode.data(); }
  // The bytes of the held copy of the private part; 0 when none is held.
  size_t GetOemDevmodeSize() const { return m_PrivateDevmode.size(); }
  virtual DocumentInfoBase* GetDocumentInfo() { return DocumentInfo.get(); }
  // Takes the other object's document information (and, with it, its
  // constraint handler, settings and document state). False when the
  // manager cannot be activated again.
  virtual bool TakeOverDocumentInfo(COemPDEVBase* other);
  // Keeps a copy of the private part, of the size the DEVMODE handler gives
  // it for this printer. False for a null part, for one that declares fewer
  // bytes than that size, or when the copy cannot be made.
  virtual bool StoreOemDevmode(const BYTE* privatePart);
  virtual CDeviceModelMgrDdm* GetDeviceModel() = 0;
  virtual bool TransferConstraintHandler(COemPDEVBase* other) = 0;
  // True when the part and the held copy are both current parts of this
  // driver of the handler's size and equal byte for byte.
  virtual bool CheckOemDevmode(const BYTE* privatePart);

  std::unique_ptr<DocumentInfoBase> DocumentInfo;
  std::unique_ptr<CQvFile> StreamFile;
  DWORD StartDocState = 0;
  DWORD DriverMadeJob = 0;
  HANDLE printer = nullptr;

 private:
  std::vector<BYTE> m_PrivateDevmode;
};

class COemPDEVUni : public COemPDEVBase {
 public:
  COemPDEVUni() = default;
  ~COemPDEVUni() override = default;

  CDeviceModelMgrDdm* GetDeviceModel() override { return m_pManager.get(); }
  // Moves the other manager's constraint handler to this object's manager.
  bool TransferConstraintHandler(COemPDEVBase* other) override;

  // Binds a new manager to the DEVMODE pair, the description, the core
  // helper and the printer, and loads the print-time settings. False when
  // the manager cannot be made.
  bool PrepareDeviceModel(DEVMODEW* publicDevmode, IPrintCoreHelperUni* helper);
  DEVMODEW* GetPublicDevmode() { return m_pManager ? m_pManager->GetPublicDevmode() : nullptr; }

  CDeviceDescription_PlugIn* description = nullptr;
  RenderContext* renderContext = nullptr;
  std::string savedOutputColor;

 private:
  std::unique_ptr<CDeviceModelMgrDdm> m_pManager;
};

}  // namespace Qvpf
