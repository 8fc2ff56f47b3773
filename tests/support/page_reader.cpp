/*
 * Lets tests read a rendered page through an external OCR program and measure its dark pixels.
 * ReadPageText runs the program that OcrReader finds and hands back its text, which CountWord can
 * then search. MeasureInk works apart from these, on a picture already in memory.
 */
#include "support/page_reader.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qvtest {

namespace {

std::string Folded(const std::string& text) {
  std::string folded;
  for (const char c : text)
    if (!std::isspace(static_cast<unsigned char>(c)))
      folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

}  // namespace

std::string OcrReader() {
  const char* given = std::getenv("QV_OCR_READER");
  // A variable that is set decides alone: if its path is not executable the answer is empty, and
  // the usual places are not tried.
  if (given != nullptr && *given != '\0') return ::access(given, X_OK) == 0 ? given : std::string{};
  for (const char* path : {"/usr/bin/tesseract", "/usr/local/bin/tesseract"})
    if (::access(path, X_OK) == 0) return path;
  return {};
}

std::string ReadPageText(const std::string& png) {
  const std::string reader = OcrReader();
  if (reader.empty()) return {};
  // The program adds ".txt" to the output base it is given, and that base is the PNG path itself,
  // so page.png gives page.png.txt.
  const std::string out = png + ".txt";
  // One thread a page: the tests read several pages side by side.
  const std::string command = "OMP_THREAD_LIMIT=1 " + QuotedForShell(reader) + " " + QuotedForShell(png) + " " +
                              QuotedForShell(png) + " --psm 11 >" + QuotedForShell(png + ".log") + " 2>&1";
  const int status = std::system(command.c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t CountWord(const std::string& text, const std::string& word) {
  const std::string haystack = Folded(text), needle = Folded(word);
  if (needle.empty()) return 0;
  size_t count = 0;
  // Searching on from the end of each find keeps finds from overlapping: "aa" occurs twice in
  // "aaaa". With all white space folded away, a word broken over two lines counts, and so does one
  // inside a longer word.
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + needle.size()))
    ++count;
  return count;
}

InkMeasure MeasureInk(const RgbPicture& picture) {
  InkMeasure ink;
  // Starts inside out, so that the first dark pixel sets all four edges: one at (3, 5) gives left
  // 3, top 5, right 4, bottom 6.
  PictureBox box{picture.width, picture.height, 0, 0};
  size_t dark = 0;
  for (uint32_t y = 0; y < picture.height; ++y)
    for (uint32_t x = 0; x < picture.width; ++x) {
      if (picture.Pixel(x, y)[0] >= 128) continue;
      ++dark;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  const size_t pixels = size_t{picture.width} * picture.height;
  ink.share = pixels == 0 ? 0 : static_cast<double>(dark) / static_cast<double>(pixels);
  if (dark != 0) ink.box = box;
  return ink;
}

}  // namespace qvtest
