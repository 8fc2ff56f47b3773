// A second handle of a printer, opened by its name with full access for writes
// its first handle may not be allowed to make.
#include "framework/base/full_access_printer.h"

#include "framework/base/printer_info_query.h"

namespace Qvpf {

UniquePrinter OpenFullAccessPrinter(HANDLE printer) {
  PrinterInfoQuery query(printer);
  query.level = 4;
  if (!QueryPrinterInfo(query)) return nullptr;
  const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(query.buffer.get());
  return OpenUniquePrinter(info->pPrinterName, PRINTER_ALL_ACCESS);
}

}  // namespace Qvpf
