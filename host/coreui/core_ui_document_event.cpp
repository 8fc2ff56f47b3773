// The core driver's DrvDocumentEvent as the host plays it.
#include "host/coreui/core_ui_document_event.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <win/winddi.h>

#include "host/coreui/core_ui.h"
#include "spooler/document_event_dispatch.h"

namespace qvhost {

namespace {

// The core UI of each printer whose DCs raised events, kept for the
// process as the system keeps a driver's configuration module loaded. The
// lock guards the table only: an event may print a job of its own, whose
// events come back here while the first is being handled.
class CoreUiDocumentEvents : public qvplat::spooler::DocumentEventDispatcher {
 public:
  int DocumentEvent(const std::u16string& device, HANDLE printer, HDC hdc, int event, ULONG in_size, PVOID in,
                    ULONG out_size, PVOID out) override {
    CoreUi* core = Find(device);
    return core ? DrvDocumentEvent(*core, printer, hdc, event, in_size, in, out_size, out) : DOCUMENTEVENT_UNSUPPORTED;
  }

 private:
  // Null when the printer or its plug-in does not load.
  CoreUi* Find(const std::u16string& device) {
    std::lock_guard<std::mutex> guard(lock_);
    auto found = printers_.find(device);
    if (found != printers_.end()) return found->second.get();
    std::string error;
    std::unique_ptr<CoreUi> core = CoreUi::Load(device, error);
    if (!core) return nullptr;
    return printers_.emplace(device, std::move(core)).first->second.get();
  }

  std::mutex lock_;
  std::map<std::u16string, std::unique_ptr<CoreUi>> printers_;
};

}  // namespace

int DrvDocumentEvent(CoreUi& core, HANDLE printer, HDC hdc, int event, ULONG in_size, PVOID in, ULONG out_size,
                     PVOID out) {
  INT result = DOCUMENTEVENT_UNSUPPORTED;
  const HRESULT hr = core.plugin().DocumentEvent(printer, hdc, event, in_size, in, out_size, out, &result);
  return FAILED(hr) ? DOCUMENTEVENT_UNSUPPORTED : result;
}

void InstallCoreUiDocumentEvents() {
  if (!std::dynamic_pointer_cast<CoreUiDocumentEvents>(qvplat::spooler::InstalledDocumentEventDispatcher()))
    qvplat::spooler::InstallDocumentEventDispatcher(std::make_shared<CoreUiDocumentEvents>());
}

void UninstallCoreUiDocumentEvents() { qvplat::spooler::InstallDocumentEventDispatcher(nullptr); }

}  // namespace qvhost
