// A GDI region.
#include "gdi/region.h"

#include <algorithm>

namespace qvplat::gdi {

namespace {

// pixman keeps coordinates in 32 bits; a rectangle beyond is cut to them.
pixman_box32_t Box(const RECT& r) { return pixman_box32_t{r.left, r.top, r.right, r.bottom}; }

}  // namespace

Region::Region() { pixman_region32_init(&region_); }

// The corners may come in either order: RECT{10, 0, 0, 5} gives l = 0 and r = 10, the same region
// as RECT{0, 0, 10, 5}. The constructor from a vector does not do this.
Region::Region(const RECT& rect) {
  const LONG l = std::min(rect.left, rect.right), r = std::max(rect.left, rect.right);
  const LONG t = std::min(rect.top, rect.bottom), b = std::max(rect.top, rect.bottom);
  // No width or no height means no pixels. The region is still initialised, because the destructor
  // finalises it in every case.
  if (l == r || t == b) {
    pixman_region32_init(&region_);
    return;
  }
  pixman_region32_init_rect(&region_, l, t, static_cast<unsigned>(r - l), static_cast<unsigned>(b - t));
}

Region::Region(const std::vector<RECT>& rects) {
  std::vector<pixman_box32_t> boxes;
  for (const RECT& r : rects) {
    // A rectangle with reversed edges counts as empty here and is dropped, not turned round, so
    // callers must order the edges first, as ExtCreateRegion does.
    if (r.right > r.left && r.bottom > r.top) boxes.push_back(Box(r));
  }
  pixman_region32_init_rects(&region_, boxes.data(), static_cast<int>(boxes.size()));
}

Region::Region(const Region& other) {
  // The copy treats its destination as a live region with storage of its own, so region_ must be
  // initialised before it.
  pixman_region32_init(&region_);
  pixman_region32_copy(&region_, const_cast<pixman_region32_t*>(&other.region_));
}

Region& Region::operator=(const Region& other) {
  if (this != &other) pixman_region32_copy(&region_, const_cast<pixman_region32_t*>(&other.region_));
  return *this;
}

Region::~Region() { pixman_region32_fini(&region_); }

// Returns pixman's own success flag for the known modes. An unknown mode returns before region_ is
// touched, so the old contents stay.
bool Region::Combine(const Region& a, const Region& b, int mode) {
  auto* pa = const_cast<pixman_region32_t*>(&a.region_);
  auto* pb = const_cast<pixman_region32_t*>(&b.region_);
  switch (mode) {
    case RGN_AND: return pixman_region32_intersect(&region_, pa, pb);
    case RGN_OR: return pixman_region32_union(&region_, pa, pb);
    case RGN_DIFF: return pixman_region32_subtract(&region_, pa, pb);
    case RGN_COPY: return pixman_region32_copy(&region_, pa);
    case RGN_XOR: {
      // XOR is (a - b) joined with (b - a). Both differences go to temporaries, so region_ is not
      // written before a and b have been read, even when one of them is this region.
      Region left, right;
      pixman_region32_subtract(&left.region_, pa, pb);
      pixman_region32_subtract(&right.region_, pb, pa);
      return pixman_region32_union(&region_, &left.region_, &right.region_);
    }
    default: return false;
  }
}

void Region::Offset(LONG x, LONG y) { pixman_region32_translate(&region_, x, y); }

bool Region::Contains(LONG x, LONG y) const {
  // Right and bottom edges are exclusive: a region from 0 to 10 contains 9 but not 10. The null
  // argument declines the box that holds the point.
  return pixman_region32_contains_point(const_cast<pixman_region32_t*>(&region_), x, y, nullptr);
}

bool Region::Overlaps(const RECT& rect) const {
  pixman_box32_t box = Box(rect);
  // Partial and full cover both count as overlap; only a rectangle sharing no pixel with the
  // region gives false.
  return pixman_region32_contains_rectangle(const_cast<pixman_region32_t*>(&region_), &box) != PIXMAN_REGION_OUT;
}

bool Region::Equals(const Region& other) const {
  return pixman_region32_equal(const_cast<pixman_region32_t*>(&region_),
                               const_cast<pixman_region32_t*>(&other.region_));
}

bool Region::Empty() const { return !pixman_region32_not_empty(const_cast<pixman_region32_t*>(&region_)); }

RECT Region::Bounds() const {
  // An empty region answers all zeros, whatever extents pixman still holds for it.
  if (Empty()) return RECT{0, 0, 0, 0};
  const pixman_box32_t* box = pixman_region32_extents(const_cast<pixman_region32_t*>(&region_));
  return RECT{box->x1, box->y1, box->x2, box->y2};
}

std::vector<RECT> Region::Rects() const {
  int count = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32_t*>(&region_), &count);
  std::vector<RECT> rects;
  rects.reserve(count);
  for (int i = 0; i < count; ++i) rects.push_back(RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
  return rects;
}

int Region::Complexity() const {
  const int count = pixman_region32_n_rects(const_cast<pixman_region32_t*>(&region_));
  // Two separate rectangles give COMPLEXREGION, while two that pixman merges into one give
  // SIMPLEREGION.
  return count == 0 ? NULLREGION : count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace qvplat::gdi
