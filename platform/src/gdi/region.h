// A GDI region: a set of device pixels held as a pixman region, whose
// rectangles are y-x banded and never overlap.
#pragma once

#include <pixman.h>

#include <vector>

#include <win/wingdiapi.h>

namespace qvplat::gdi {

class Region {
 public:
  Region();
  explicit Region(const RECT& rect);
  // The union of the rectangles; empty ones are skipped.
  explicit Region(const std::vector<RECT>& rects);
  Region(const Region& other);
  Region& operator=(const Region& other);
  ~Region();

  // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or RGN_COPY of a and b into this one; false for another mode.
  bool Combine(const Region& a, const Region& b, int mode);
  void Offset(LONG x, LONG y);
  bool Contains(LONG x, LONG y) const;
  bool Overlaps(const RECT& rect) const;
  bool Equals(const Region& other) const;
  bool Empty() const;
  RECT Bounds() const;
  std::vector<RECT> Rects() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Complexity() const;

 private:
  pixman_region32_t region_;
};

}  // namespace qvplat::gdi
