#include "framework/base/full_access_printer.h"

#include "framework/base/printer_info_query.h"

namespace Qvpf {

FullAccessPrinter::FullAccessPrinter(HANDLE printer) {
  PrinterInfoQuery query(printer);
  query.level = 4;
  if (!QueryPrinterInfo(query)) return;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(query.buffer.get());
  if (!info->pPrinterName || !OpenPrinterW(info->pPrinterName, &m_hPrinter, &defaults)) m_hPrinter = nullptr;
}

FullAccessPrinter::~FullAccessPrinter() {
  if (m_hPrinter) ClosePrinter(m_hPrinter);
}

}  // namespace Qvpf
