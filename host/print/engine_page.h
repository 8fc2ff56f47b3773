// The page as the engine itself draws it: a printer DC of a printer's
// device capabilities whose drawing the engine renders on a bitmap, to set
// beside what the same drawing prints as.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "host/print/print_document.h"

namespace qvplat::gdi {
class Surface;
}

namespace qvhost {

// Every device capability of the printer (indices 0 to 128), as its
// information DC answers them; empty when the DC cannot be had.
std::map<int, int> DeviceCapsOf(const std::u16string& printer);

// A white bitmap of `width` x `height` pixels with what `draw` draws on
// one page of a printer DC of the capabilities, as the engine renders it;
// null when the DC refuses the document or the page.
std::shared_ptr<qvplat::gdi::Surface> DrawEnginePage(const std::map<int, int>& caps, LONG width, LONG height,
                                                     const std::function<bool(HDC)>& draw);

// Draws each page of the documents as the engine does on a white bitmap of
// the printer's printable size and writes it as DIR/pageN.png; false with
// the reason in `error`.
bool WriteEnginePages(const std::u16string& printer, const std::vector<std::unique_ptr<PrintDocument>>& documents,
                      const std::string& dir, std::string& error);

}  // namespace qvhost
