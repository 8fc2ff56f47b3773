/*
 * Renders print jobs with an external interpreter and examines the resulting pages as pixels.
 * RenderJob runs the program through the shell, turns each raw page it leaves into a PNG and
 * records exit code, messages and page paths in an InterpreterRun. ReadPng loads such a page into
 * memory, where HasInk looks for dark pixels in a rectangle and ChangedBox finds where two
 * pictures differ.
 */
#include "support/pclxl_interpreter.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace qvtest {

namespace {

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string PagePath(const std::string& folder, int page, const char* extension = ".png") {
  return folder + "/page-" + std::to_string(page) + extension;
}

// A number of a PPM header, after the white space and "#" comment lines
// before it.
bool ReadPpmNumber(std::istream& in, uint32_t& number) {
  while (in >> std::ws && in.peek() == '#') in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  return static_cast<bool>(in >> number);
}

// The interpreter's own PNG writer spends nine tenths of a 600 dpi page
// choosing row filters; it writes raw pixels (binary PPM) instead, which
// become a PNG written for speed. False when the file is no 8-bit PPM of
// the size it says.
bool RawPageToPng(const std::string& raw, const std::string& png) {
  std::ifstream in(raw, std::ios::binary);
  char magic[2] = {};
  uint32_t width = 0, height = 0, maximum = 0;
  // The header is checked in full before its numbers size the buffer. With each side at most
  // 100000, the byte count stays within 30,000,000,000, which a 64-bit size_t holds.
  if (!in.read(magic, 2) || magic[0] != 'P' || magic[1] != '6' || !ReadPpmNumber(in, width) ||
      !ReadPpmNumber(in, height) || !ReadPpmNumber(in, maximum) || maximum != 255 || width == 0 || height == 0 ||
      width > 100000 || height > 100000)
    return false;
  // Exactly one byte is skipped; skipping white space in general would also swallow leading pixel
  // bytes such as 0x20.
  in.get();  // the one white-space byte before the pixels
  std::vector<uint8_t> rgb(size_t{width} * height * 3);
  if (!in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()))) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB;
  image.flags = PNG_IMAGE_FLAG_FAST;
  // A row stride of 0 tells libpng that the rows follow each other without padding, as they do in
  // the buffer.
  return png_image_write_to_file(&image, png.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

}  // namespace

std::string QuotedForShell(const std::string& text) {
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote in the text closes the word, adds an
  // escaped quote and opens it again: a'b becomes 'a'\''b'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string PclxlInterpreter() {
  const char* path = std::getenv("QV_PCLXL_INTERPRETER");
  if (path == nullptr || *path == '\0' || ::access(path, X_OK) != 0) return {};
  return path;
}

bool InterpreterRun::Succeeded() const {
  // The search text leaves out the first letter so that both "Error" and "error" match. This also
  // catches the message RenderJob appends for an unreadable page, even when the exit code is 0.
  return exit_code == 0 && messages.find("rror") == std::string::npos && !pages.empty();
}

InterpreterRun RenderJob(const std::string& job, const std::string& folder, int dpi) {
  InterpreterRun run;
  const std::string interpreter = PclxlInterpreter();
  if (interpreter.empty()) return run;
  std::filesystem::create_directories(folder);
  const std::string log = folder + "/interpreter.log";
  const std::string command = QuotedForShell(interpreter) + " -dNOPAUSE -dBATCH -dSAFER -sDEVICE=ppmraw -r" +
                              std::to_string(dpi) + " " + QuotedForShell("-sOutputFile=" + folder + "/page-%d.ppm") +
                              " " + QuotedForShell(job) + " >" + QuotedForShell(log) + " 2>&1";
  const int status = std::system(command.c_str());
  // When the command did not end by exiting, exit_code keeps its initial -1 and Succeeded answers
  // false.
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  run.messages = ReadFileText(log);
  // Pages are numbered from 1, as the %d in the output name fills in, and the first missing number
  // ends the loop.
  for (int page = 1; std::filesystem::exists(PagePath(folder, page, ".ppm")); ++page) {
    const std::string raw = PagePath(folder, page, ".ppm");
    if (!RawPageToPng(raw, PagePath(folder, page))) {
      run.messages += "\nerror: the interpreter wrote no readable page " + raw;
      break;
    }
    // A converted raw page is removed so that a later run into the same folder does not take it
    // for one of its own.
    std::filesystem::remove(raw);
    run.pages.push_back(PagePath(folder, page));
  }
  return run;
}

RgbPicture ReadPng(const std::string& path) {
  RgbPicture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  // The format must be set before PNG_IMAGE_SIZE, which computes the buffer size from it; libpng
  // then converts to three bytes a pixel whatever the file holds.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return picture;
  }
  // The size is filled in only after the pixels have been read, so a failure at either step
  // returns width 0.
  picture.width = image.width;
  picture.height = image.height;
  picture.rgb = std::move(rgb);
  return picture;
}

// The rectangle must lie within the picture, since Pixel does not check its coordinates. An empty
// rectangle has no ink.
bool HasInk(const RgbPicture& picture, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
  for (uint32_t y = y0; y < y1; ++y)
    for (uint32_t x = x0; x < x1; ++x)
      if (picture.Pixel(x, y)[0] < 128) return true;
  return false;
}

PictureBox ChangedBox(const RgbPicture& before, const RgbPicture& after) {
  if (before.width != after.width || before.height != after.height) return {};
  PictureBox box{after.width, after.height, 0, 0};
  for (uint32_t y = 0; y < after.height; ++y)
    for (uint32_t x = 0; x < after.width; ++x) {
      // A difference in any one of the three colour bytes counts as a change.
      if (std::equal(before.Pixel(x, y), before.Pixel(x, y) + 3, after.Pixel(x, y))) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  // Without a change the box is still inside out (left at the width, right at 0), so a plain
  // all-zero box is returned instead.
  return box.Empty() ? PictureBox{} : box;
}

}  // namespace qvtest
