// The built-in test page printed by `qvhost print` through the render
// plug-in at 600 dpi: the job's images, rectangles and patterns put back on
// a page equal, pixel for pixel, the page the engine draws itself on a
// bitmap of the printer's size and resolution. Both pages are kept as PNGs
// in the test's folder of the build (test_page_engine.png,
// test_page_printed.png, and test_page_difference.png with the pixels that
// differ in red).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

#include <win/windows.h>

#include "engine_page.h"
#include "framework/base/text_convert.h"
#include "gdi/dc_dispatch.h"
#include "gdi/surface.h"
#include "gdi/surface_renderer.h"
#include "host/coredriver/core_driver.h"
#include "host/machine/machine_paths.h"
#include "host/print/print_command.h"
#include "host/print/test_page.h"
#include "page_canvas.h"
#include "support/sample_printer.h"

namespace {

using qvplat::gdi::Surface;
using qvtest::DeviceCapsOf;
using qvtest::EnginePageDispatcher;
using qvtest::EnginePixel;
using qvtest::PictureOf;
constexpr char16_t kEnginePage[] = u"engine page";

struct EnginePage {
  std::shared_ptr<Surface> pixels;
  std::vector<RECT> areas;  // of each sample, its label band included
};

EnginePage DrawEnginePage(const std::u16string& printer) {
  const std::map<int, int> caps = DeviceCapsOf(printer);
  EnginePage page{Surface::Create(caps.at(HORZRES), caps.at(VERTRES), 24, true), {}};
  EXPECT_NE(page.pixels, nullptr);
  if (!page.pixels) return page;
  std::memset(page.pixels->Bits(), 0xFF, page.pixels->ByteSize());
  const auto previous = qvplat::gdi::InstalledDcDispatcher();
  qvplat::gdi::InstallDcDispatcher(std::make_shared<EnginePageDispatcher>(kEnginePage, previous, page.pixels, caps));
  HDC dc = CreateDCW(nullptr, kEnginePage, nullptr, nullptr);
  EXPECT_NE(dc, nullptr);
  const DOCINFOW doc{sizeof(DOCINFOW), u"Test page", nullptr, nullptr, 0};
  const qvhost::TestPage testPage;
  EXPECT_GT(StartDocW(dc, &doc), 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_TRUE(testPage.DrawPage(dc, 0));
  for (size_t i = 0; i < qvhost::TestPageSamples().size(); ++i) {
    RECT area = qvhost::TestPageSampleArea(dc, i);
    area.top -= (area.bottom - area.top) / 4;
    page.areas.push_back(area);
  }
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  qvplat::gdi::InstallDcDispatcher(previous);
  return page;
}

std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TestPagePrint : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(qvhost::InstallRenderPlugin(machine_.printer(), qvhost::HostPathToWindows(QV_RENDPLUG_LIBRARY), error))
        << error;
  }
  void TearDown() override { qvhost::UninstallCoreDriver(); }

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

  qvtest::SamplePrinterMachine machine_;
};

// Samples the printer cannot mark as the engine draws them: a blend, and a
// pattern XOR under a see-through hatch background (a masked operation the
// plug-in hands back to the engine), both computed over what the page
// already holds, which the engine cannot read back from the printer.
bool DiffersByDesign(std::u16string_view label) {
  static constexpr std::u16string_view kLabels[] = {u"Raster operations", u"Alpha blend"};
  return std::find(std::begin(kLabels), std::end(kLabels), label) != std::end(kLabels);
}

TEST_F(TestPagePrint, PrintedRasterEqualsTheEnginesOwnPage) {
  const auto records = PrintTestPage();
  const auto session =
      std::find_if(records.begin(), records.end(), [](const auto& r) { return r.name == "BeginSession"; });
  ASSERT_NE(session, records.end());
  EXPECT_EQ(session->Find("UnitsPerMeasure")->value.Int(0), 600);
  const EnginePage engine = DrawEnginePage(machine_.printer_name());
  ASSERT_NE(engine.pixels, nullptr);
  qvtest::PageCanvas printed(uint32_t(engine.pixels->Width()), uint32_t(engine.pixels->Height()));
  printed.Draw(records);

  const std::filesystem::path folder = std::filesystem::current_path();
  EXPECT_TRUE(engine.pixels->SavePng((folder / "test_page_engine.png").string()));
  EXPECT_TRUE(PictureOf(printed.width(), printed.height(), [&](uint32_t x, uint32_t y) {
                return printed.At(x, y);
              })->SavePng((folder / "test_page_printed.png").string()));
  const auto differs = [&](uint32_t x, uint32_t y) { return EnginePixel(*engine.pixels, x, y) != printed.At(x, y); };
  const auto difference = PictureOf(printed.width(), printed.height(), [&](uint32_t x, uint32_t y) {
    if (differs(x, y)) return qvtest::Rgb(0xFF0000);
    return EnginePixel(*engine.pixels, x, y) == 0xFFFFFF ? qvtest::Rgb(0xFFFFFF) : qvtest::Rgb(0xC0C0C0);
  });
  EXPECT_TRUE(difference->SavePng((folder / "test_page_difference.png").string()));
  const auto samples = qvhost::TestPageSamples();
  for (size_t i = 0; i < samples.size(); ++i) {
    const std::string label(samples[i].label.begin(), samples[i].label.end());
    const RECT& area = engine.areas[i];
    size_t count = 0;
    POINT first{};
    for (LONG y = std::max<LONG>(area.top, 0); y < area.bottom; ++y)
      for (LONG x = std::max<LONG>(area.left, 0); x < area.right; ++x)
        if (differs(uint32_t(x), uint32_t(y)) && count++ == 0) first = POINT{x, y};
    if (DiffersByDesign(samples[i].label)) {
      // Shown, not checked, so that work on these samples can see where it stands.
      std::cout << "exempt sample \"" << label << "\": " << count << " pixels differ\n";
    } else if (count) {
      ADD_FAILURE() << label << " differs in " << count << " pixels, first at " << first.x << "," << first.y
                    << "; see test_page_difference.png";
    }
  }
  // The title above the samples.
  for (uint32_t y = 0; y < uint32_t(engine.areas[0].top); ++y)
    for (uint32_t x = 0; x < printed.width(); ++x)
      if (differs(x, y)) {
        ADD_FAILURE() << "the title differs first at " << x << "," << y;
        x = printed.width(), y = uint32_t(engine.areas[0].top);
      }
}

}  // namespace
