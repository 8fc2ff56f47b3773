// The built-in test page: one labelled sample of every kind of drawing the
// graphics engine offers (pens, paths, shapes, fills, brushes, clips,
// TrueType text, bitmaps, raster operations and blends), laid out in a grid
// of true physical size on the printable area.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "host/print/print_document.h"

namespace qvhost {

struct TestPageSample {
  std::u16string_view label;
  // Draws the sample inside `area` (tenths of a millimetre on the page);
  // false when the DC refused a call.
  bool (*draw)(HDC dc, const RECT& area);
};

// The samples in the order the page shows them, row by row.
std::span<const TestPageSample> TestPageSamples();

// The device pixels where the sample draws on the DC's page; its label
// stands right above.
RECT TestPageSampleArea(HDC dc, size_t index);

class TestPage : public PrintDocument {
 public:
  std::u16string Name() const override { return u"Test page"; }
  int Paginate(HDC) override { return 1; }
  bool DrawPage(HDC dc, int page) const override;
};

}  // namespace qvhost
