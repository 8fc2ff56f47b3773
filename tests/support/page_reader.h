// Reading a rendered page as a person does: the OCR program named by
// QV_OCR_READER (tesseract on PATH otherwise) reads the text of a PNG; a
// test that needs it skips where it is absent.
#pragma once

#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "support/pclxl_interpreter.h"

namespace qvtest {

// The reader's path; empty when none is installed.
std::string OcrReader();

// The words the reader finds on the PNG page (sparse text, one a line);
// empty when it failed.
std::string ReadPageText(const std::string& png);

// How often `word` occurs in `text`, case and spaces aside.
size_t CountWord(const std::string& text, const std::string& word);

// The share of dark pixels (red below half) and the box that holds them.
struct InkMeasure {
  double share = 0;
  PictureBox box;
};
InkMeasure MeasureInk(const RgbPicture& picture);

}  // namespace qvtest

#define QV_SKIP_WITHOUT_OCR_READER() \
  if (qvtest::OcrReader().empty())   \
  GTEST_SKIP() << "no OCR reader: install tesseract-ocr (tools/packages.txt) or set QV_OCR_READER"
