/*
 * Runs a whole print job inside the test process on the sample printer. The core driver is
 * installed before the DC is created and uninstalled once the DC is gone. A failed step skips the
 * later printing steps but not this cleanup.
 */
#include "support/in_process_print.h"

#include <fstream>
#include <optional>
#include <vector>

#include <win/testing.h>

#include "host/coredriver/core_driver.h"
#include "host/machine/sample_printer.h"

namespace qvtest {

bool PrintInProcess(int pages, const std::function<bool(HDC, int)>& draw, const std::string& output,
                    const DEVMODEW* devmode) {
  qvhost::InstallCoreDriver();
  HDC dc = CreateDCW(nullptr, qvhost::kSamplePrinterName, nullptr, devmode);
  const DOCINFOW doc{sizeof(DOCINFOW), u"Pages", nullptr, nullptr, 0};
  const int id = dc ? StartDocW(dc, &doc) : 0;
  bool printed = id > 0;
  // A false from draw leaves the page unended, and EndDoc is then skipped too.
  for (int page = 0; printed && page < pages; ++page) printed = StartPage(dc) > 0 && draw(dc, page) && EndPage(dc) > 0;
  printed = printed && EndDoc(dc) > 0;
  if (dc) DeleteDC(dc);
  qvhost::UninstallCoreDriver();
  const auto bytes = printed ? ReadJobBytes(qvhost::kSamplePrinterName, static_cast<DWORD>(id)) : std::nullopt;
  // A failed job leaves the output file untouched.
  if (bytes)
    std::ofstream(output, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  return bytes.has_value();
}

}  // namespace qvtest
