// `qvhost compare A.png B.png [--at X,Y] [--tolerance PERCENT]`.
#include "host/pclxl/compare_command.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "host/pclxl/png_page.h"

namespace qvhost {

namespace {

// Lays picture B over picture A at an offset and counts the pixels of B that have another colour
// or fall outside A. The arguments are parsed into one request, both pictures are read, and the
// rows of B are then compared from the top, all adding to one shared Differences. Parts of A that
// B does not cover play no role, so swapping the files can change the answer.
constexpr char kCompareUsage[] = "usage: qvhost compare A.png B.png [--at X,Y] [--tolerance PERCENT]\n";

struct CompareRequest {
  std::string a, b;
  long x = 0, y = 0;
  double tolerance = 0;
};

// The whole text must be one number: "12px", an empty text, a leading "+" or space and a value too
// large for a long are all refused, while "-12" passes.
bool ParseCompareLong(std::string_view text, long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParsePoint(std::string_view text, long& x, long& y) {
  const size_t comma = text.find(',');
  return comma != std::string_view::npos && ParseCompareLong(text.substr(0, comma), x) &&
         ParseCompareLong(text.substr(comma + 1), y);
}

// strtod also reads "inf" and "nan", hence the finite test; "5%" is refused because the end
// pointer stops at the percent sign.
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
    // An option that comes last has no value, falls through to the "--" branch and is reported
    // there as incomplete. The value itself is taken whatever it begins with, so a negative offset
    // such as "-5,3" works.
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

// Eight characters hold "#", six digits and the closing null, which is enough for a 24-bit colour.
std::string Hex(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", rgb);
  return text;
}

// The pixels of B that differ from A under the offset, and where the first
// of them (row by row) is.
struct Differences {
  unsigned long long count = 0;
  std::optional<std::string> first;

  // Only the first call is kept, so callers must report in reading order: rows downwards, and
  // within a row from left to right.
  void Note(uint32_t x, uint32_t y, std::optional<uint32_t> theirs, uint32_t ours) {
    if (first) return;
    first =
        std::to_string(x) + "," + std::to_string(y) + ": A " + (theirs ? Hex(*theirs) : "outside") + ", B " + Hex(ours);
  }
};

// Pixels a run of B compared as one block of bytes: a page's runs are mostly
// equal, and only a block that differs is looked at pixel by pixel.
constexpr uint32_t kBlockPixels = 64;

// Compares pixels [from, to) of row y of B with A's pixels `dx` to the right.
void CompareInside(const pclxl::RgbPage& a, const pclxl::RgbPage& b, long dx, uint32_t ay, uint32_t y, uint32_t from,
                   uint32_t to, Differences& differences) {
  for (uint32_t block = from; block < to; block += kBlockPixels) {
    const uint32_t end = std::min(to, block + kBlockPixels);
    const uint8_t* ours = b.rgb.get() + (size_t(y) * b.width + block) * 3;
    // `dx` may be negative, so the sum is made in long; CompareRow picks `from` so that it never
    // drops below 0.
    const uint8_t* theirs = a.rgb.get() + (size_t(ay) * a.width + size_t(long(block) + dx)) * 3;
    if (std::memcmp(ours, theirs, size_t(end - block) * 3) == 0) continue;
    for (uint32_t x = block; x < end; ++x) {
      const uint32_t mine = b.At(x, y), other = a.At(uint32_t(long(x) + dx), ay);
      if (mine == other) continue;
      ++differences.count;
      differences.Note(x, y, other, mine);
    }
  }
}

// Row y of B against A: the pixels that fall outside A differ, the others
// differ where their colours do.
void CompareRow(const pclxl::RgbPage& a, const pclxl::RgbPage& b, long dx, long dy, uint32_t y,
                Differences& differences) {
  const long ay = long(y) + dy;
  const bool rowInside = ay >= 0 && ay < long(a.height);
  // Pixels [from, to) of B lie over A. With A 100 wide, B 50 wide and dx 80, from is 0 and to is
  // 20, so the last 30 pixels are outside; with dx -10, from is 10 and to is 50. A row above or
  // below A gets b.width for both, which counts it whole as the left part and leaves CompareInside
  // nothing to do.
  const uint32_t from = rowInside ? uint32_t(std::clamp(-dx, 0L, long(b.width))) : b.width;
  const uint32_t to = rowInside ? uint32_t(std::clamp(long(a.width) - dx, long(from), long(b.width))) : b.width;
  if (from > 0) {
    differences.count += from;
    differences.Note(0, y, std::nullopt, b.At(0, y));
  }
  CompareInside(a, b, dx, uint32_t(ay), y, from, to, differences);
  if (to < b.width && rowInside) {
    differences.count += b.width - to;
    differences.Note(to, y, std::nullopt, b.At(to, y));
  }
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
  Differences differences;
  for (uint32_t y = 0; y < b.height; ++y) CompareRow(a, b, request.x, request.y, y, differences);
  const unsigned long long total = (unsigned long long)(b.width) * b.height;
  // A picture B without pixels gives 0 instead of a division by zero.
  const double share = total ? 100.0 * double(differences.count) / double(total) : 0;
  out << differences.count << " of " << total << " pixels differ (" << share << " %)";
  if (differences.first) out << ", the first at " << *differences.first;
  out << "\n";
  // The unrounded share is compared, and a share equal to the tolerance still passes.
  return share > request.tolerance ? 1 : 0;
}

}  // namespace qvhost
