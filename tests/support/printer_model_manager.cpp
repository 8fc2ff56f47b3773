/*
 * Compiles the description text first, then binds the manager to it, the caller's printer handle
 * and this object's own settings.
 */
#include "support/printer_model_manager.h"

namespace qvtest {

PrinterModelManager::PrinterModelManager(const TempMachineRoot& root, HANDLE printer, const std::string& text)
    : description_(CompileDescriptionText(root, WithStorageClass(text))) {
  BindManager(manager_, printer, devmode_, part_.data(), uni_.get(), description_.get());
}

}  // namespace qvtest
