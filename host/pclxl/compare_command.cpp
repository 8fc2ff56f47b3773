#include "host/pclxl/compare_command.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "host/pclxl/png_page.h"

namespace qvhost {

namespace {

constexpr char kCompareUsage[] = "usage: qvhost compare A.png B.png [--at X,Y] [--tolerance PERCENT]\n";

struct CompareRequest {
  std::string a, b;
  long x = 0, y = 0;
  double tolerance = 0;
};

bool ParseCompareLong(std::string_view text, long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParsePoint(std::string_view text, long& x, long& y) {
  const size_t comma = text.find(',');
  return comma != std::string_view::npos && ParseCompareLong(text.substr(0, comma), x) &&
         ParseCompareLong(text.substr(comma + 1), y);
}

bool ParsePercent(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value) && value >= 0;
}

bool ParseCompareArguments(const std::vector<std::string>& arguments, CompareRequest& request, std::ostream& err) {
  std::vector<std::string> files;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool has_value = i + 1 < arguments.size();
    if (argument == "--at" && has_value) {
      if (!ParsePoint(arguments[++i], request.x, request.y)) {
        err << "qvhost: compare: --at takes X,Y in pixels\n" << kCompareUsage;
        return false;
      }
    } else if (argument == "--tolerance" && has_value) {
      if (!ParsePercent(arguments[++i], request.tolerance)) {
        err << "qvhost: compare: --tolerance takes a percentage of 0 or more\n" << kCompareUsage;
        return false;
      }
    } else if (argument.starts_with("--")) {
      err << "qvhost: compare: unknown or incomplete option " << argument << "\n" << kCompareUsage;
      return false;
    } else {
      files.push_back(argument);
    }
  }
  if (files.size() != 2) {
    err << kCompareUsage;
    return false;
  }
  request.a = files[0];
  request.b = files[1];
  return true;
}

std::string Hex(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", rgb);
  return text;
}

}  // namespace

int Compare(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  CompareRequest request;
  if (!ParseCompareArguments(arguments, request, err)) return 2;
  pclxl::RgbPage a, b;
  std::string error;
  if (!pclxl::ReadPngPage(request.a, a, error) || !pclxl::ReadPngPage(request.b, b, error)) {
    err << "qvhost: compare: " << error << "\n";
    return 2;
  }
  unsigned long long differing = 0;
  std::optional<std::string> first;
  for (uint32_t y = 0; y < b.height; ++y)
    for (uint32_t x = 0; x < b.width; ++x) {
      const long ax = request.x + long(x), ay = request.y + long(y);
      const bool inside = ax >= 0 && ay >= 0 && ax < long(a.width) && ay < long(a.height);
      const uint32_t theirs = inside ? a.At(uint32_t(ax), uint32_t(ay)) : 0;
      if (inside && theirs == b.At(x, y)) continue;
      ++differing;
      if (!first)
        first = std::to_string(x) + "," + std::to_string(y) + ": A " + (inside ? Hex(theirs) : "outside") + ", B " +
                Hex(b.At(x, y));
    }
  const unsigned long long total = (unsigned long long)(b.width) * b.height;
  const double share = total ? 100.0 * double(differing) / double(total) : 0;
  out << differing << " of " << total << " pixels differ (" << share << " %)";
  if (first) out << ", the first at " << *first;
  out << "\n";
  return share > request.tolerance ? 1 : 0;
}

}  // namespace qvhost
