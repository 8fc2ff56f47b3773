// MulDiv: a scaling by a fraction through a 64-bit product, rounded as
// Windows rounds it, so sizes computed here match the system's to the pixel.
#include <cstdlib>
#include <limits>

#include <win/winbase.h>

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const long long product = static_cast<long long>(number) * numerator;
  const long long divisor = std::llabs(static_cast<long long>(denominator));
  // Halves go away from zero, whichever operand carries the sign.
  const long long magnitude = (std::llabs(product) + divisor / 2) / divisor;
  const bool negative = (product < 0) != (denominator < 0);
  const long long result = negative ? -magnitude : magnitude;
  if (result > std::numeric_limits<int>::max() || result < -std::numeric_limits<int>::max()) return -1;
  return static_cast<int>(result);
}
