// The plug-in's object for one device context.
#include "render/context/oem_pdev.h"

#include <cstring>
#include <new>

#include "framework/base/settings_kind.h"
#include "framework/base/unaligned.h"
#include "framework/constraints/cst_handler.h"
#include "framework/constraints/option_rules.h"
#include "framework/devmode/devmode_handler.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "render/context/render_locks.h"

namespace Qvpf {

namespace {

// The part opens with three DWORDs: its size at offset 0, the signature at 4 and the version at 8.
// The size must match exactly, so a part that declares more than the handler's size is not
// current.
bool IsCurrentPart(const BYTE* part, DWORD size) {
  return LoadDword(part) == size && LoadDword(part + 4) == kPrivateDevmodeSignature &&
         LoadDword(part + 8) == GetPrivateDevmodeVersion();
}

}  // namespace

// Copies only the handler's size, even from a longer part. With a handler size of 1000 and a part
// declaring 1200, the first 1000 bytes are kept and still say 1200, so CheckOemDevmode later
// answers false for them.
bool COemPDEVBase::StoreOemDevmode(const BYTE* privatePart) {
  CriticalSectionGuard guard(DocumentLock());
  if (!privatePart) return false;
  CDevmodeHandler handler(printer);
  const DWORD size = handler.GetSize();
  // A part that declares fewer bytes than the handler's size may end before
  // them: nothing past its own size is read.
  if (size < kPrivateDevmodeHeaderSize || LoadDword(privatePart) < size) return false;
  // Built aside and moved in only when complete, so a failed allocation leaves the earlier copy
  // held. The move ends the life of pointers GetOemDevmode gave out before.
  std::vector<BYTE> copy;
  try {
    copy.assign(privatePart, privatePart + size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_PrivateDevmode = std::move(copy);
  return true;
}

bool COemPDEVBase::CheckOemDevmode(const BYTE* privatePart) {
  if (!privatePart || m_PrivateDevmode.empty()) return false;
  CDevmodeHandler handler(printer);
  const DWORD size = handler.GetSize();
  // Both lengths are settled before the headers are read and the bytes compared.
  if (size < kPrivateDevmodeHeaderSize || m_PrivateDevmode.size() < size) return false;
  if (!IsCurrentPart(privatePart, size) || !IsCurrentPart(m_PrivateDevmode.data(), size)) return false;
  return std::memcmp(privatePart, m_PrivateDevmode.data(), size) == 0;
}

// Needs PrepareDeviceModel to have run on this object, since a null manager ends in false. The
// information moves first, so even then the other object no longer has it.
bool COemPDEVBase::TakeOverDocumentInfo(COemPDEVBase* other) {
  if (!other || !other->DocumentInfo) return true;
  DocumentInfo = std::move(other->DocumentInfo);
  // The old manager goes with the old object.
  DocumentInfo->JobInfo.SetDeviceModelMgr(GetDeviceModel());
  // With no private part held by the other object, only the document information moves; its
  // handler, settings and start state are not carried over.
  if (!other->GetOemDevmode()) return true;
  TransferConstraintHandler(other);
  CriticalSectionGuard guard(DocumentLock());
  CDeviceModelMgrDdm* manager = GetDeviceModel();
  if (!manager || manager->Activate(false, 0, 0) != S_OK) return false;
  // The order matters: loading comes first, so that the document's own option pairs are set over
  // the loaded settings and not replaced by them.
  manager->LoadSettings(printer, SettingsKind::kJobPopup, false, false);
  const std::vector<BYTE>& options = DocumentInfo->deviceOptions;
  SetOptionsFromMultiString(*manager, static_cast<DWORD>(options.size()),
                            reinterpret_cast<const char*>(options.data()));
  StartDocState = other->StartDocState;
  DriverMadeJob = other->DriverMadeJob;
  return true;
}

bool COemPDEVUni::TransferConstraintHandler(COemPDEVBase* other) {
  CDeviceModelMgrDdm* from = other ? other->GetDeviceModel() : nullptr;
  if (!m_pManager || !from) return false;
  // A handler of another type, or none, stays with the old manager.
  auto* handler = dynamic_cast<CCstHandler*>(from->GetCstHandler());
  if (!handler) return false;
  // The handler is bound to the new manager while the old one still owns it; ownership moves in
  // the next line. Otherwise it would keep referring to a manager that ends with the old object.
  handler->AttachDeviceModelMgr(m_pManager.get());
  m_pManager->SetCstHandler(from->TakeCstHandler());
  return true;
}

bool COemPDEVUni::PrepareDeviceModel(DEVMODEW* publicDevmode, IPrintCoreHelperUni* helper) {
  // A later call keeps the existing manager object and binds it afresh.
  if (!m_pManager) {
    m_pManager.reset(new (std::nothrow) CDeviceModelMgrDdm);
    if (!m_pManager) return false;
  }
  m_pManager->SetPublicDevmode(publicDevmode);
  // StoreOemDevmode has to come first: with no copy held, the manager is given null.
  m_pManager->SetPrivateDevmode(const_cast<BYTE*>(GetOemDevmode()));
  m_pManager->SetDescription(description);
  m_pManager->SetCoreHelperUni(helper);
  m_pManager->SetPrinter(printer);
  // Initializing and loading follow the setters, so `description` and `printer` must be filled in
  // before this method is called.
  m_pManager->Initialize(false, 0, 0);
  m_pManager->LoadSettings(printer, SettingsKind::kJobPopup, false, false);
  return true;
}

}  // namespace Qvpf
