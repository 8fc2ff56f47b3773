// An XLATEOBJ: translates colours of a source format into a destination's,
// through a table when the source is indexed.
#pragma once

#include <vector>

#include <win/winddi.h>

#include "ddi/color_format.h"
#include "ddi/live_objects.h"

namespace qvplat::ddi {

class XlateObject : public XLATEOBJ {
 public:
  XlateObject(ColorFormat source, ColorFormat dest);
  XlateObject(const XlateObject&) = delete;
  XlateObject& operator=(const XlateObject&) = delete;
  static XlateObject* Find(XLATEOBJ* part) { return LiveObjects<XlateObject>::Find(part); }

  ULONG Translate(ULONG color) const;
  // Copies the colours of an indexed palette, red in the low byte.
  ULONG GetPalette(ULONG which, ULONG count, ULONG* out) const;
  const ColorFormat& Source() const { return source_; }
  const ColorFormat& Dest() const { return dest_; }

 private:
  ColorFormat source_;
  ColorFormat dest_;
  std::vector<ULONG> table_;
  LiveRegistration<XlateObject> live_{this};
};

}  // namespace qvplat::ddi
