// Document events.
#include "spooler/document_event_dispatch.h"

#include "base/installed_object.h"

namespace qvplat::spooler {

namespace {

// Both functions below reach the same object through this function-local static. It is built on
// the first call, so installing during another file's static initialization finds it ready.
InstalledObject<DocumentEventDispatcher>& DocumentEventDispatcherSlot() {
  static InstalledObject<DocumentEventDispatcher> dispatcher;
  return dispatcher;
}

}  // namespace

void InstallDocumentEventDispatcher(std::shared_ptr<DocumentEventDispatcher> dispatcher) {
  DocumentEventDispatcherSlot().Install(std::move(dispatcher));
}

std::shared_ptr<DocumentEventDispatcher> InstalledDocumentEventDispatcher() {
  return DocumentEventDispatcherSlot().Get();
}

}  // namespace qvplat::spooler
