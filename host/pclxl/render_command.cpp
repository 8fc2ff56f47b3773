// `qvhost render JOB --png DIR [--dpi N] [--pixel X,Y ...]`.
#include "host/pclxl/render_command.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "host/pclxl/page_canvas.h"
#include "host/pclxl/pclxl_reader.h"
#include "host/pclxl/png_page.h"

namespace qvhost {

namespace {

// Draws a job's pages on a canvas in the job's own units and writes them as PNG files at the asked
// resolution. Render parses the arguments, reads the whole file, takes the units from BeginSession
// and the size from the first BeginPage, then gives the canvas a callback that handles a finished
// page. There a SampledPage maps output pixels to canvas pixels, and serves both the PNG rows and
// the asked pixel colours, so that the two agree.
constexpr char kRenderUsage[] = "usage: qvhost render JOB --png DIR [--dpi N] [--pixel X,Y ...]\n";
// Limits the job's own units an inch as well as --dpi.
constexpr long kMaxDpi = 2400;

struct RenderRequest {
  std::string job, dir;
  long dpi = 0;  // the job's own
  // Positions in the output picture, not in the canvas; parsing rejects negative ones, and the
  // upper bound is checked against each page.
  std::vector<std::pair<long, long>> pixels;
};

// The whole text must be one number: "12x", "" and "+5" fail, and so does a value too large for a
// long. "-5" passes, so the callers check the sign.
bool ParseRenderLong(std::string_view text, long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseRenderArguments(const std::vector<std::string>& arguments, RenderRequest& request, std::ostream& err) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An option that comes last without its value matches no option branch and ends up in the
    // error branch below.
    const bool has_value = i + 1 < arguments.size();
    if (argument == "--png" && has_value) {
      request.dir = arguments[++i];
    } else if (argument == "--dpi" && has_value) {
      if (!ParseRenderLong(arguments[++i], request.dpi) || request.dpi <= 0 || request.dpi > kMaxDpi) {
        err << "qvhost: render: --dpi takes 1 to " << kMaxDpi << "\n" << kRenderUsage;
        return false;
      }
    } else if (argument == "--pixel" && has_value) {
      const std::string& point = arguments[++i];
      const size_t comma = point.find(',');
      long x = 0, y = 0;
      // The split is at the first comma, so "1,2,3" fails: its second half "2,3" is not wholly a
      // number.
      if (comma == std::string::npos || !ParseRenderLong(std::string_view(point).substr(0, comma), x) ||
          !ParseRenderLong(std::string_view(point).substr(comma + 1), y) || x < 0 || y < 0) {
        err << "qvhost: render: --pixel takes X,Y in pixels\n" << kRenderUsage;
        return false;
      }
      request.pixels.emplace_back(x, y);
    } else if (argument.starts_with("--") || !request.job.empty()) {
      // Reached by an unknown option, an option without its value, or a second job name.
      err << "qvhost: render: unknown or incomplete argument " << argument << "\n" << kRenderUsage;
      return false;
    } else {
      request.job = argument;
    }
  }
  if (request.job.empty() || request.dir.empty()) {
    err << kRenderUsage;
    return false;
  }
  return true;
}

// PCL XL's media size codes of the usual papers, in millimetres.
struct Paper {
  int code;
  double width, height;
};
constexpr Paper kPapers[] = {{0, 215.9, 279.4},  {1, 215.9, 355.6}, {2, 210, 297},
                             {3, 184.15, 266.7}, {4, 279.4, 431.8}, {5, 297, 420},
                             {16, 148, 210},     {17, 182, 257},    {18, 257, 364}};

// The first page's size in the job's units; false when it names none this
// knows.
bool PageSize(const std::vector<pclxl::Record>& records, double units, double& width, double& height) {
  for (const auto& record : records) {
    if (record.name != "BeginPage") continue;
    // A custom size wins over MediaSize when the page gives both.
    if (const auto* custom = record.Find("CustomMediaSize")) {
      const auto* unit = record.Find("CustomMediaSizeUnits");
      // 0 inches, 1 millimetres, 2 tenths of millimetres.
      const double perInch = !unit || unit->value.Int() == 0 ? 1 : unit->value.Int() == 1 ? 25.4 : 254;
      width = custom->value.Real(0) / perInch * units;
      height = custom->value.Real(1) / perInch * units;
      return width > 0 && height > 0;
    }
    const auto* size = record.Find("MediaSize");
    // Only a single element can be looked up as a code; other forms count as an unknown size.
    if (!size || size->value.elements.size() != 1) return false;
    for (const Paper& paper : kPapers)
      if (paper.code == size->value.Int()) {
        // Code 2 at 600 units an inch: 210 / 25.4 * 600 is about 4960.6, which Render cuts to 4960
        // canvas pixels.
        width = paper.width / 25.4 * units;
        height = paper.height / 25.4 * units;
        return true;
      }
    // The search ends at the first BeginPage, even when its code is not in the table.
    return false;
  }
  return false;
}

// Gives 0 when no BeginSession carries UnitsPerMeasure, which Render refuses as no resolution.
double UnitsOf(const std::vector<pclxl::Record>& records) {
  for (const auto& record : records)
    if (record.name == "BeginSession")
      if (const auto* units = record.Find("UnitsPerMeasure")) return units->value.Real(0);
  return 0;
}

// The canvas's page sampled at the output resolution: each output pixel is
// the canvas pixel under its centre. At the canvas's own resolution the
// rows are the canvas's.
class SampledPage {
 public:
  SampledPage(const pclxl::PageCanvas& canvas, double scale)
      : canvas_(canvas),
        scale_(scale),
        width_(uint32_t(canvas.width() * scale)),
        height_(uint32_t(canvas.height() * scale)),
        columns_(width_),
        row_(width_) {
    // The column map is the same for every row, so it is worked out once; Source needs scale_,
    // which is set by now.
    for (uint32_t x = 0; x < width_; ++x) columns_[x] = Source(x, canvas.width());
  }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  uint32_t At(uint32_t x, uint32_t y) const { return canvas_.At(columns_[x], Source(y, canvas_.height())); }
  // The pointer is good only until the next call when scaling, because row_ is overwritten each
  // time. At scale 1 it points into the canvas itself and nothing is copied.
  const uint32_t* Row(uint32_t y) {
    const uint32_t* in = canvas_.Row(Source(y, canvas_.height()));
    if (scale_ == 1) return in;
    for (uint32_t x = 0; x < width_; ++x) row_[x] = in[columns_[x]];
    return row_.data();
  }

 private:
  // At scale 0.5, output pixel 3 has its centre at 3.5 / 0.5 = 7, so it takes canvas pixel 7. The
  // minimum keeps a rounded result from passing the last pixel.
  uint32_t Source(uint32_t at, uint32_t size) const { return std::min(size - 1, uint32_t((at + 0.5) / scale_)); }

  // Held by reference: the canvas must outlive this object.
  const pclxl::PageCanvas& canvas_;
  double scale_;
  uint32_t width_, height_;
  std::vector<uint32_t> columns_;
  std::vector<uint32_t> row_;
};

}  // namespace

int Render(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  RenderRequest request;
  if (!ParseRenderArguments(arguments, request, err)) return 2;
  std::ifstream file(request.job, std::ios::binary);
  if (!file.is_open()) {
    err << "qvhost: render: cannot read " << request.job << "\n";
    return 1;
  }
  // The extra brackets round the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const pclxl::ReadResult read = pclxl::ReadJob(bytes);
  if (!read.ok) {
    err << "qvhost: render: " << request.job << ": " << read.error << "\n";
    return 1;
  }
  const double units = UnitsOf(read.records);
  double width = 0, height = 0;
  // The units are checked first, since PageSize multiplies by them.
  if (units <= 0 || units > kMaxDpi || !PageSize(read.records, units, width, height)) {
    err << "qvhost: render: " << request.job << ": no page of a known size and resolution\n";
    return 1;
  }
  // A 600-unit job at --dpi 300 gives 0.5; with no --dpi the scale is exactly 1, which Row tests
  // for.
  const double scale = request.dpi ? double(request.dpi) / units : 1;
  std::error_code code;
  // The error code form does not throw; a folder that could not be made shows up when the page
  // file fails to open.
  std::filesystem::create_directories(request.dir, code);
  pclxl::PageCanvas canvas{uint32_t(width), uint32_t(height)};
  int number = 0;
  bool written = true;
  canvas.Draw(read.records, [&](const pclxl::PageCanvas& page) {
    SampledPage png(page, scale);
    const std::string path =
        (std::filesystem::path(request.dir) / ("page" + std::to_string(++number) + ".png")).string();
    std::string error;
    if (!pclxl::WritePngRows(
            path, png.width(), png.height(), [&](uint32_t y) { return png.Row(y); }, error)) {
      err << "qvhost: render: " << error << "\n";
      written = false;
      // Leaves only the callback for this page, skipping its pixel lines; the flag makes the exit
      // code 1.
      return;
    }
    out << "page " << number << ": " << png.width() << " x " << png.height() << " pixels, written to " << path << "\n";
    for (const auto& [x, y] : request.pixels) {
      // Must come before At, which indexes the column map without a check.
      if (x >= long(png.width()) || y >= long(png.height())) {
        out << "page " << number << " pixel " << x << "," << y << ": outside the page\n";
        continue;
      }
      // Holds "#", six hex digits and the terminator.
      char colour[8];
      std::snprintf(colour, sizeof colour, "#%06X", png.At(uint32_t(x), uint32_t(y)));
      out << "page " << number << " pixel " << x << "," << y << ": " << colour << "\n";
    }
  });
  for (const auto& error : canvas.Errors()) err << "qvhost: render: " << error << "\n";
  return written && canvas.Errors().empty() ? 0 : 1;
}

}  // namespace qvhost
