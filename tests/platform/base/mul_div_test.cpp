// MulDiv: 64-bit products, halves rounded away from zero whatever carries
// the sign, and -1 where the answer cannot be given.
#include <gtest/gtest.h>

#include <climits>

#include <win/windows.h>

namespace {

struct Case {
  int number, numerator, denominator, expected;
};

TEST(MulDiv, RoundsHalvesAwayFromZeroAndRefusesWhatCannotBeAnswered) {
  const Case cases[] = {
      {1, 1, 2, 1},
      {-1, 1, 2, -1},
      {1, -1, 2, -1},
      {1, 1, -2, -1},
      {-1, -1, -2, -1},
      {5, 3, 4, 4},
      {5, 3, 8, 2},
      {-5, 3, 8, -2},
      {7, 96, 72, 9},
      {0, 5, -3, 0},
      {8, 96, 72, 11},
      {3, 1, 3, 1},
      {2, 1, 3, 1},
      {1, 1, 3, 0},
      {-2, 1, 3, -1},
      // The product does not fit 32 bits, the answer does.
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {65536, 65536, 4, 1073741824},
      // No denominator, or an answer beyond the 32-bit range.
      {5, 5, 0, -1},
      {INT_MAX, 2, 1, -1},
      {INT_MIN, 1, 1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

}  // namespace
