// Document events: GDI hands each event of a printer DC to the user-interface
// side of the printer's driver (its DrvDocumentEvent), which the host
// installs here as the core driver, as the spooler's client side loads the
// driver's configuration module for it.
#pragma once

#include <memory>
#include <string>

#include <win/windows.h>

namespace qvplat::spooler {

class DocumentEventDispatcher {
 public:
  virtual ~DocumentEventDispatcher() = default;
  // The driver's DrvDocumentEvent for the printer `device` on the printer
  // handle GDI opened for the DC: DOCUMENTEVENT_SUCCESS, _UNSUPPORTED
  // (also when the printer's driver has no user-interface side) or
  // _FAILURE, which cancels what the DC was asked to do. Blocks for as long
  // as the driver prompts the user.
  virtual int DocumentEvent(const std::u16string& device, HANDLE printer, HDC hdc, int event, ULONG in_size, PVOID in,
                            ULONG out_size, PVOID out) = 0;
};

// Replaces the dispatcher for DCs created after the call (null removes it).
void InstallDocumentEventDispatcher(std::shared_ptr<DocumentEventDispatcher> dispatcher);
std::shared_ptr<DocumentEventDispatcher> InstalledDocumentEventDispatcher();

}  // namespace qvplat::spooler
