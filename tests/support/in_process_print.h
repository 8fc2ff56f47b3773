// Pages drawn by a test's own calls on a printer DC of the sample printer,
// as an application prints them.
#pragma once

#include <functional>
#include <string>

#include <win/windows.h>

namespace qvtest {

// Prints `pages` pages, each drawn by `draw` (false stops the job), with the
// DEVMODE or the printer's stored settings; the job's bytes go to `output`.
// False when the job did not print.
bool PrintInProcess(int pages, const std::function<bool(HDC, int)>& draw, const std::string& output,
                    const DEVMODEW* devmode = nullptr);

}  // namespace qvtest
