// Windows bitmap files: a BITMAPFILEHEADER, an info header of the 40-byte
// kind or its V2 to V5 growths, the palette of 1, 4 and 8 bit pictures, and
// uncompressed rows of 1, 4, 8, 16, 24 or 32 bits (16 and 32 also with
// colour masks), bottom-up or top-down.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "host/print/dib_image.h"

namespace qvhost {

// The picture of the file's bytes; nullopt with the reason in `error` for
// bytes that are not a whole bitmap of those kinds. Nothing outside `file`
// is read, whatever the headers claim.
std::optional<DibImage> ReadBmp(std::span<const BYTE> file, std::string& error);

}  // namespace qvhost
