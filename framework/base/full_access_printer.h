// A second handle of a printer, opened by its name with full access for
// writes its first handle may not be allowed to make.
#pragma once

#include <win/windows.h>

#include "framework/base/handles.h"

namespace Qvpf {

// Null when the printer's name cannot be read or the printer not opened.
UniquePrinter OpenFullAccessPrinter(HANDLE printer);

}  // namespace Qvpf
