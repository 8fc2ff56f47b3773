// Opening a printer into its owner.
#include "framework/base/handles.h"

namespace Qvpf {

UniquePrinter OpenUniquePrinter(LPCWSTR name, ACCESS_MASK access) {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  HANDLE printer = nullptr;
  if (!name || !OpenPrinterW(name, &printer, access ? &defaults : nullptr)) return nullptr;
  return UniquePrinter(printer);
}

}  // namespace Qvpf
