// A BMP file read into one movable global block holding a packed DIB (the
// 40-byte header, the colour table, the pixel rows), lightened by a
// density and turned grey on the way, for stretching onto the page.
#pragma once

#include <win/windows.h>
#include <win/wingdiapi.h>

namespace Qvpf {

// The packed DIB of the file, or null for a missing file, a short or
// foreign header, sizes the file cannot describe sensibly or an exhausted
// memory. The caller frees the block with GlobalFree. Pixel bytes the file
// is too short to hold read as zero.
HGLOBAL LoadBmpFile(LPCWSTR path, bool grey, int density);

}  // namespace Qvpf
