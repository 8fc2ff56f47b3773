// What `qvhost printers` shows: every local printer with its driver and the
// driver's dependent files.
#pragma once

#include <ostream>

#include <win/windows.h>

namespace qvhost {

// ERROR_SUCCESS, or the spooler's error when the printers cannot be listed.
DWORD WritePrinterList(std::ostream& out);

}  // namespace qvhost
