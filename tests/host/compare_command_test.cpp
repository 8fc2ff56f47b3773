// `qvhost compare`: the pixels of B that differ from A where B is laid on A,
// those outside A among them, and the first of them row by row, over pages
// wide enough that a row is compared in several pieces.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/pclxl/compare_command.h"
#include "host/pclxl/png_page.h"
#include "support/machine_root.h"

namespace {

// A page of 0x00RRGGBB words, row by row.
struct ComparedPage {
  uint32_t width, height;
  // Holds width * height words, with row y starting at y * width. WritePage hands out pointers
  // into it on that basis.
  std::vector<uint32_t> pixels;
};

// A white page with the given pixels in other colours.
ComparedPage WhitePage(uint32_t width, uint32_t height,
                       const std::vector<std::pair<std::pair<uint32_t, uint32_t>, uint32_t>>& marks) {
  // Widening width to size_t before multiplying keeps the count from wrapping at 32 bits.
  ComparedPage page{width, height, std::vector<uint32_t>(size_t(width) * height, 0xFFFFFF)};
  // A mark is {{x, y}, colour}: {130, 1} on a page 150 wide lands at index 1 * 150 + 130 = 280.
  // The index is not checked, so marks must lie inside the page.
  for (const auto& [at, rgb] : marks) page.pixels[size_t(at.second) * width + at.first] = rgb;
  return page;
}

// Gives the PNG writer a callback that returns the address of row y inside the page, so no row is
// copied here.
bool WritePage(const std::string& path, const ComparedPage& page, std::string& error) {
  return qvhost::pclxl::WritePngRows(
      path, page.width, page.height, [&](uint32_t y) { return &page.pixels[size_t(y) * page.width]; }, error);
}

// The position reported is in B's coordinates: with B at 5,2, the black pixel at 100,3 of A is
// named 95,1. With the 4x2 B at 3,3 on the 6x4 A, only three pixels of B's first row overlap A, so
// one pixel of that row and all four of the next are outside, giving 5 of 8.
TEST(CompareCommand, CountsTheDifferingPixelsAndNamesTheFirstRowByRow) {
  qvtest::TempMachineRoot root;
  const struct {
    const char* what;
    ComparedPage a, b;
    std::vector<std::string> options;
    std::string said;
    // 0 when the differing share is within the tolerance, else 1. The two pixels of 450 (0.444444
    // %) pass under --tolerance 0.5, while 1 of 280 (0.357143 %) gives 1 where no tolerance is
    // named.
    int exit_code;
  } cases[] = {
      {"the same page", WhitePage(150, 3, {}), WhitePage(150, 3, {}), {}, "0 of 450 pixels differ (0 %)\n", 0},
      {"two pixels of a wide row, in different pieces of it",
       WhitePage(150, 3, {{{130, 1}, 0xFF0000}, {{10, 2}, 0x00FF00}}),
       WhitePage(150, 3, {}),
       {"--tolerance", "0.5"},
       "2 of 450 pixels differ (0.444444 %), the first at 130,1: A #FF0000, B #FFFFFF\n",
       0},
      {"B laid inside A",
       WhitePage(150, 4, {{{100, 3}, 0x000000}}),
       WhitePage(140, 2, {}),
       {"--at", "5,2"},
       "1 of 280 pixels differ (0.357143 %), the first at 95,1: A #000000, B #FFFFFF\n",
       1},
      {"B past A's right and bottom edges",
       WhitePage(6, 4, {}),
       WhitePage(4, 2, {}),
       {"--at", "3,3"},
       "5 of 8 pixels differ (62.5 %), the first at 3,0: A outside, B #FFFFFF\n",
       1},
      {"B before A's left edge",
       WhitePage(6, 4, {}),
       WhitePage(4, 2, {{{2, 0}, 0x123456}}),
       {"--at", "-1,0"},
       "3 of 8 pixels differ (37.5 %), the first at 0,0: A outside, B #FFFFFF\n",
       1},
      {"an inside pixel of a row before the outside ones",
       WhitePage(6, 4, {{{4, 3}, 0x000000}}),
       WhitePage(4, 2, {}),
       {"--at", "2,3"},
       "5 of 8 pixels differ (62.5 %), the first at 2,0: A #000000, B #FFFFFF\n",
       1},
      {"B wholly above A",
       WhitePage(6, 4, {}),
       WhitePage(4, 2, {}),
       {"--at", "0,-2"},
       "8 of 8 pixels differ (100 %), the first at 0,0: A outside, B #FFFFFF\n",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string a = root.path() + "/a.png", b = root.path() + "/b.png";
    std::string error;
    // Both files are written again for each case under the same names, so a failed write must stop
    // the test; otherwise the comparison would read the pages of the case before.
    ASSERT_TRUE(WritePage(a, c.a, error)) << error;
    ASSERT_TRUE(WritePage(b, c.b, error)) << error;
    std::vector<std::string> arguments = {a, b};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    std::ostringstream out, err;
    EXPECT_EQ(qvhost::Compare(arguments, out, err), c.exit_code) << err.str();
    // The whole output is compared, so an extra line or a differently rounded percentage fails
    // too.
    EXPECT_EQ(out.str(), c.said);
  }
}

}  // namespace
