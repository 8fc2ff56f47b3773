// The built-in test page printed by `qvhost print` through the render
// plug-in at 600 dpi: the job's images, rectangles and patterns put back on
// a page equal, pixel for pixel, the page the engine draws itself on a
// bitmap of the printer's size and resolution. Both pages are kept as PNGs
// in the test's folder of the build (test_page_engine.png,
// test_page_printed.png, and test_page_difference.png with the pixels that
// differ in red).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/base/text_convert.h"
#include "host/print/print_command.h"
#include "host/print/test_page.h"
#include "printed_page_fixture.h"

namespace {

using qvtest::EnginePixel;
using qvtest::PictureOf;

std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TestPagePrint : public qvtest::PrintedPageTest {
 protected:
  // The job file `qvhost print` writes of the test page.
  std::vector<qvhost::pclxl::Record> PrintTestPage() {
    const std::filesystem::path job = std::filesystem::current_path() / "test_page.pxl";
    std::ostringstream out, err;
    EXPECT_EQ(
        qvhost::Print({"--printer", Qvpf::WideToUtf8(machine_.printer_name()), "--output", job.string()}, out, err), 0)
        << err.str();
    const auto bytes = ReadFile(job);
    auto read = qvhost::pclxl::ReadJob(bytes);
    EXPECT_TRUE(read.ok) << read.error;
    return std::move(read.records);
  }
};

// The share of the pixels (in percent) of a path sample, or of a sample
// drawn over a path fill, that may differ: the printer takes the points to
// whole pixels, the engine keeps their sixteenths.
constexpr double kPathTolerance = 1.0;

// Samples the printer cannot mark as the engine draws them: a blend, and a
// pattern XOR under a see-through hatch background (a masked operation the
// plug-in hands back to the engine), both computed over what the page
// already holds, which the engine cannot read back from the printer.
bool DiffersByDesign(std::u16string_view label) {
  static constexpr std::u16string_view kLabels[] = {u"Raster operations", u"Alpha blend", u"Mask blit"};
  return std::find(std::begin(kLabels), std::end(kLabels), label) != std::end(kLabels);
}

TEST_F(TestPagePrint, PrintedRasterEqualsTheEnginesOwnPage) {
  const auto records = PrintTestPage();
  const auto session =
      std::find_if(records.begin(), records.end(), [](const auto& r) { return r.name == "BeginSession"; });
  ASSERT_NE(session, records.end());
  EXPECT_EQ(session->Find("UnitsPerMeasure")->value.Int(0), 600);
  std::vector<RECT> areas;  // of each sample, its label band included
  const auto engine = Engine(
      [&](HDC dc) {
        EXPECT_TRUE(qvhost::TestPage().DrawPage(dc, 0));
        for (size_t i = 0; i < qvhost::TestPageSamples().size(); ++i) {
          // With the label, but not the cell's frame above it.
          RECT area = qvhost::TestPageSampleArea(dc, i);
          area.top -= (area.bottom - area.top) / 10;
          areas.push_back(area);
        }
      },
      uint32_t(caps_.at(HORZRES)), uint32_t(caps_.at(VERTRES)));
  ASSERT_NE(engine, nullptr);
  const qvtest::PageCanvas printed =
      FromPrintableCorner(records, uint32_t(engine->Width()), uint32_t(engine->Height()));

  const std::filesystem::path folder = std::filesystem::current_path();
  EXPECT_TRUE(engine->SavePng((folder / "test_page_engine.png").string()));
  EXPECT_TRUE(PictureOf(printed.width(), printed.height(), [&](uint32_t x, uint32_t y) {
                return printed.At(x, y);
              })->SavePng((folder / "test_page_printed.png").string()));
  const auto differs = [&](uint32_t x, uint32_t y) { return EnginePixel(*engine, x, y) != printed.At(x, y); };
  const auto difference = PictureOf(printed.width(), printed.height(), [&](uint32_t x, uint32_t y) {
    if (differs(x, y)) return qvtest::Rgb(0xFF0000);
    return EnginePixel(*engine, x, y) == 0xFFFFFF ? qvtest::Rgb(0xFFFFFF) : qvtest::Rgb(0xC0C0C0);
  });
  EXPECT_TRUE(difference->SavePng((folder / "test_page_difference.png").string()));
  const auto samples = qvhost::TestPageSamples();
  for (size_t i = 0; i < samples.size(); ++i) {
    const std::string label(samples[i].label.begin(), samples[i].label.end());
    const RECT& area = areas[i];
    size_t count = 0;
    POINT first{};
    for (LONG y = std::max<LONG>(area.top, 0); y < area.bottom; ++y)
      for (LONG x = std::max<LONG>(area.left, 0); x < area.right; ++x)
        if (differs(uint32_t(x), uint32_t(y)) && count++ == 0) first = POINT{x, y};
    const double share = 100.0 * double(count) / double((area.right - area.left) * (area.bottom - area.top));
    if (DiffersByDesign(samples[i].label)) {
      // Shown, not checked, so that work on these samples can see where it stands.
      std::cout << "exempt sample \"" << label << "\": " << count << " pixels differ\n";
    } else if (samples[i].group == "paths" || samples[i].label == u"Transparent blit") {
      // Vector paths are drawn twice: their edges and dashes may fall a
      // pixel apart.
      EXPECT_LE(share, kPathTolerance) << label << " differs in " << count << " pixels, first at " << first.x << ","
                                       << first.y << "; see test_page_difference.png";
    } else if (count) {
      ADD_FAILURE() << label << " differs in " << count << " pixels, first at " << first.x << "," << first.y
                    << "; see test_page_difference.png";
    }
  }
  // The title above the samples and their frames.
  const uint32_t titleBottom = uint32_t(areas[0].top - (areas[0].bottom - areas[0].top) / 5);
  for (uint32_t y = 0; y < titleBottom; ++y)
    for (uint32_t x = 0; x < printed.width(); ++x)
      if (differs(x, y)) {
        ADD_FAILURE() << "the title differs first at " << x << "," << y;
        x = printed.width(), y = titleBottom;
      }
}

}  // namespace
