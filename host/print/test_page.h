// The built-in test page: one labelled sample of every kind of drawing the
// graphics engine offers (pens, paths, shapes, fills, brushes, clips,
// TrueType text, bitmaps, raster operations and blends), laid out in a grid
// of true physical size on the printable area.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/print/print_document.h"

namespace qvhost {

struct TestPageSample {
  std::u16string_view label;
  // The sample's name on the command line and the group it belongs to
  // ("paths", "text" or "pictures").
  std::string_view name;
  std::string_view group;
  // Draws the sample inside `area` (tenths of a millimetre on the page);
  // false when the DC refused a call.
  bool (*draw)(HDC dc, const RECT& area);
};

// The samples in the order the page shows them, row by row.
std::span<const TestPageSample> TestPageSamples();

// The device pixels where the sample draws on the DC's page; its label
// stands right above.
RECT TestPageSampleArea(HDC dc, size_t index);

// The indices of the samples that the names choose: a sample's own name or
// its group's; false with the unknown name in `error`.
bool SelectTestPageSamples(std::string_view names, std::vector<size_t>& chosen, std::string& error);

class TestPage : public PrintDocument {
 public:
  // Every sample with its captions, or only the chosen samples (each in its
  // own cell), with or without the page's title and the samples' captions.
  TestPage() = default;
  TestPage(std::vector<size_t> samples, bool captions) : samples_(std::move(samples)), captions_(captions) {}

  std::u16string Name() const override { return u"Test page"; }
  int Paginate(HDC) override { return 1; }
  bool DrawPage(HDC dc, int page) const override;

 private:
  std::vector<size_t> samples_;  // empty: all of them
  bool captions_ = true;
};

}  // namespace qvhost
