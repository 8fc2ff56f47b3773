// The independent PCL XL interpreter that tests render jobs with, named by
// the environment's QV_PCLXL_INTERPRETER; a test that needs it skips where
// it is not given, as on a user's own machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qvtest {

// `text` as one word of a shell command line.
std::string QuotedForShell(const std::string& text);

// The interpreter's path; empty when none is given or the file is missing.
std::string PclxlInterpreter();

struct InterpreterRun {
  int exit_code = -1;
  std::string messages;            // its standard output and error together
  std::vector<std::string> pages;  // one PNG a rendered page, in order
  // Clean: exit code 0 and no error reported for any page.
  bool Succeeded() const;
};

// Renders `job` at `dpi` into PNG pages under `folder` (made if missing).
InterpreterRun RenderJob(const std::string& job, const std::string& folder, int dpi = 150);

// An RGB picture read from a PNG file; empty (width 0) when unreadable.
struct RgbPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows top-down
  const uint8_t* Pixel(uint32_t x, uint32_t y) const { return &rgb[(size_t{y} * width + x) * 3]; }
};
RgbPicture ReadPng(const std::string& path);
// True when a pixel of the rectangle x0..x1, y0..y1 (ends excluded) is
// dark: its red below half.
bool HasInk(const RgbPicture& picture, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);

// A rectangle of a picture, right and bottom excluded.
struct PictureBox {
  uint32_t left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left; }
};
// Where the second picture differs from the first; empty when they are
// alike or not of one size.
PictureBox ChangedBox(const RgbPicture& before, const RgbPicture& after);

}  // namespace qvtest

#define QV_SKIP_WITHOUT_PCLXL_INTERPRETER() \
  if (qvtest::PclxlInterpreter().empty())   \
  GTEST_SKIP() << "no PCL XL interpreter: set QV_PCLXL_INTERPRETER to one (../shared/peers/gpcl6)"
