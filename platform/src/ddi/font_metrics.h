// The IFIMETRICS of a TrueType face, from its OS/2, head, hhea and post tables.
#pragma once

#include <cstddef>
#include <vector>

#include <win/winddi.h>

namespace qvplat::gdi {
class FontFace;
}

namespace qvplat::ddi {

// The structure followed by the family, style, face and unique names;
// empty when the face lacks the tables.
std::vector<std::max_align_t> BuildIfiMetrics(const gdi::FontFace& face);

}  // namespace qvplat::ddi
