// Rectangle arithmetic of device rectangles (right and bottom exclusive).
#pragma once

#include <algorithm>

#include <win/wingdi.h>

namespace qvplat::ddi {

inline bool Empty(const RECTL& r) { return r.right <= r.left || r.bottom <= r.top; }

// All zero when they do not meet.
inline RECTL Intersect(const RECTL& a, const RECTL& b) {
  const RECTL r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
  return Empty(r) ? RECTL{0, 0, 0, 0} : r;
}

inline RECTL Union(const RECTL& a, const RECTL& b) {
  return RECTL{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
}

}  // namespace qvplat::ddi
