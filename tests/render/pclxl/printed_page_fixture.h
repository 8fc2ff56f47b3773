// Drawing on a printer DC of the sample printer, through the render
// plug-in (librendplug.so loaded by the core driver), set beside the same
// drawing as the engine renders it itself: the job's operators, the page
// they put back together, and the first pixel where the two pages differ.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

#include "engine_page.h"
#include "host/coredriver/core_driver.h"
#include "host/machine/machine_paths.h"
#include "page_canvas.h"
#include "support/sample_printer.h"

namespace qvtest {

class PrintedPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(qvhost::InstallRenderPlugin(machine_.printer(), qvhost::HostPathToWindows(QV_RENDPLUG_LIBRARY), error))
        << error;
    qvhost::InstallCoreDriver();
    caps_ = qvhost::DeviceCapsOf(machine_.printer_name());
  }
  void TearDown() override { qvhost::UninstallCoreDriver(); }

  // What the drawing prints as, put back together on a page of `width` x
  // `height` pixels from the printable area's top left, where the engine's
  // bitmap starts too: the page origin the driver moves there is left out.
  PageCanvas Printed(const std::function<void(HDC)>& draw, uint32_t width, uint32_t height) {
    return FromPrintableCorner(PrintedRecords(draw), width, height);
  }

  static PageCanvas FromPrintableCorner(std::vector<qvhost::pclxl::Record> records, uint32_t width, uint32_t height) {
    std::erase_if(records, [](const qvhost::pclxl::Record& record) { return record.name == "SetPageOrigin"; });
    PageCanvas canvas(width, height);
    canvas.Draw(records);
    return canvas;
  }

  // The operators the drawing prints as.
  std::vector<qvhost::pclxl::Record> PrintedRecords(const std::function<void(HDC)>& draw) {
    HDC dc = CreateDCW(nullptr, machine_.printer_name().c_str(), nullptr, nullptr);
    EXPECT_NE(dc, nullptr);
    const DOCINFOW doc{sizeof(DOCINFOW), u"Pictures", nullptr, nullptr, 0};
    const int job = StartDocW(dc, &doc);
    EXPECT_GT(job, 0);
    EXPECT_GT(StartPage(dc), 0);
    draw(dc);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    const auto bytes = ReadJobBytes(machine_.printer_name(), DWORD(job));
    EXPECT_TRUE(bytes.has_value());
    const auto read = qvhost::pclxl::ReadJob(bytes.value_or(std::vector<BYTE>{}));
    EXPECT_TRUE(read.ok) << read.error;
    return read.records;
  }

  // What the engine draws of it on a bitmap of the printer's caps.
  std::shared_ptr<Surface> Engine(const std::function<void(HDC)>& draw, uint32_t width, uint32_t height) {
    auto page = qvhost::DrawEnginePage(caps_, LONG(width), LONG(height), [&](HDC dc) {
      draw(dc);
      return true;
    });
    EXPECT_NE(page, nullptr);
    return page;
  }

  // The first pixel where the print and the engine differ, or "".
  std::string Difference(const std::function<void(HDC)>& draw) {
    constexpr uint32_t kArea = 400;
    const PageCanvas printed = Printed(draw, kArea, kArea);
    const auto engine = Engine(draw, kArea, kArea);
    for (uint32_t y = 0; y < kArea; ++y)
      for (uint32_t x = 0; x < kArea; ++x)
        if (printed.At(x, y) != EnginePixel(*engine, x, y)) {
          char text[96];
          std::snprintf(text, sizeof text, "%u,%u printed #%06X, engine #%06X", x, y, printed.At(x, y),
                        EnginePixel(*engine, x, y));
          return text;
        }
    return "";
  }

  SamplePrinterMachine machine_;
  std::map<int, int> caps_;
};

}  // namespace qvtest
