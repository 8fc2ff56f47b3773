// What `qvhost printers` shows.
#include "host/machine/printer_list.h"

#include <string>
#include <vector>

#include "framework/base/text_convert.h"
#include "host/machine/spooler_buffer.h"

namespace qvhost {

namespace {

// Prints the local printers and, under each, its port and driver. WritePrinterList fetches the
// whole array into one buffer, then WriteDriver opens each printer by name to ask for its driver;
// a printer whose driver cannot be read gets a line saying so and the listing goes on. Narrow
// turns the spooler's wide text into UTF-8, a null pointer into an empty string.
std::string Narrow(LPCWSTR text) { return text ? Qvpf::WideToUtf8(text) : std::string(); }

void WriteDriver(std::ostream& out, LPCWSTR printer_name) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(printer_name, &printer, nullptr)) {
    out << "  driver: (the printer does not open: error " << GetLastError() << ")\n";
    return;
  }
  std::vector<BYTE> buffer;
  const bool read = ReadSized(buffer, [&](LPBYTE data, DWORD size, LPDWORD needed) {
    return GetPrinterDriverW(printer, nullptr, 3, data, size, needed);
  });
  // Taken before ClosePrinter, which may change the thread's last error.
  const DWORD error = read ? ERROR_SUCCESS : GetLastError();
  ClosePrinter(printer);
  if (!read || buffer.empty()) {
    out << "  driver: (unreadable: error " << error << ")\n";
    return;
  }
  const auto* driver = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  out << "  driver: " << Narrow(driver->pName) << "\n";
  // The names lie end to end, each with its own terminator, and an empty name ends the list.
  for (LPCWSTR file = driver->pDependentFiles; file && *file; file += std::char_traits<char16_t>::length(file) + 1)
    out << "  dependent file: " << Narrow(file) << "\n";
}

}  // namespace

DWORD WritePrinterList(std::ostream& out) {
  std::vector<BYTE> buffer;
  DWORD count = 0;
  const bool listed = ReadSized(buffer, [&](LPBYTE data, DWORD size, LPDWORD needed) {
    return EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, data, size, needed, &count);
  });
  if (!listed) return GetLastError();
  // The texts of the array lie in `buffer` too, so it must outlive the loop.
  const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    out << Narrow(printers[i].pPrinterName) << "\n";
    out << "  port: " << Narrow(printers[i].pPortName) << "\n";
    WriteDriver(out, printers[i].pPrinterName);
  }
  return ERROR_SUCCESS;
}

}  // namespace qvhost
