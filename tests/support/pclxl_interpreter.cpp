#include "support/pclxl_interpreter.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qvtest {

namespace {

std::string QuotedForShell(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string PagePath(const std::string& folder, int page) { return folder + "/page-" + std::to_string(page) + ".png"; }

}  // namespace

std::string PclxlInterpreter() {
  const char* path = std::getenv("QV_PCLXL_INTERPRETER");
  if (path == nullptr || *path == '\0' || ::access(path, X_OK) != 0) return {};
  return path;
}

bool InterpreterRun::Succeeded() const {
  return exit_code == 0 && messages.find("rror") == std::string::npos && !pages.empty();
}

InterpreterRun RenderJob(const std::string& job, const std::string& folder, int dpi) {
  InterpreterRun run;
  const std::string interpreter = PclxlInterpreter();
  if (interpreter.empty()) return run;
  std::filesystem::create_directories(folder);
  const std::string log = folder + "/interpreter.log";
  const std::string command = QuotedForShell(interpreter) + " -dNOPAUSE -dBATCH -dSAFER -sDEVICE=png16m -r" +
                              std::to_string(dpi) + " " + QuotedForShell("-sOutputFile=" + folder + "/page-%d.png") +
                              " " + QuotedForShell(job) + " >" + QuotedForShell(log) + " 2>&1";
  const int status = std::system(command.c_str());
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  run.messages = ReadFileText(log);
  for (int page = 1; std::filesystem::exists(PagePath(folder, page)); ++page)
    run.pages.push_back(PagePath(folder, page));
  return run;
}

RgbPicture ReadPng(const std::string& path) {
  RgbPicture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return picture;
  }
  picture.width = image.width;
  picture.height = image.height;
  picture.rgb = std::move(rgb);
  return picture;
}

bool HasInk(const RgbPicture& picture, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
  for (uint32_t y = y0; y < y1; ++y)
    for (uint32_t x = x0; x < x1; ++x)
      if (picture.Pixel(x, y)[0] < 128) return true;
  return false;
}

}  // namespace qvtest
