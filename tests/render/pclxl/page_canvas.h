// The host's page canvas in a test: whatever it cannot put back of a job
// fails the test.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "host/pclxl/page_canvas.h"
#include "raster_fixture.h"

namespace qvtest {

using qvhost::pclxl::CanvasPaint;
using qvhost::pclxl::CanvasPattern;

class PageCanvas : public qvhost::pclxl::PageCanvas {
 public:
  using qvhost::pclxl::PageCanvas::PageCanvas;
  void Draw(const std::vector<qvhost::pclxl::Record>& records) {
    qvhost::pclxl::PageCanvas::Draw(records);
    for (const auto& error : Errors()) ADD_FAILURE() << error;
  }
};

}  // namespace qvtest
