// Lengths kept in millimetres and inches, converted and written in
// thousandths of a millimetre, millimetres, inches or points.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "ui/minigdi/mini_gdi.h"

namespace Qvpf {

namespace {

struct UnitRow {
  bool inches;
  uint64_t factor;
  int digits;     // of the unit's base; 0 for the raw value
  uint64_t base;  // of the whole part
};

// By unit: thousandths of a millimetre, millimetres, inches, points.
constexpr UnitRow kUnits[] = {{false, 1, 0, 1}, {false, 1, 4, 1000}, {true, 1, 6, 100000}, {true, 72, 6, 100000}};

const UnitRow& UnitOf(int unit) {
  if (unit < 0 || unit > 3) {
    char message[40];
    std::snprintf(message, sizeof message, "Unknown aUnit(%d).\n", unit);
    throw std::runtime_error(message);
  }
  return kUnits[unit];
}

uint64_t PowerOfTen(int exponent) {
  uint64_t value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

}  // namespace

uint64_t ConvertUnit(const UnitLength& length, int decimals, int unit) {
  const UnitRow& row = UnitOf(unit);
  const uint64_t value = uint64_t(row.inches ? length.inches : length.millimetres) * row.factor;
  const int n = row.digits == 0 ? 0 : row.digits - decimals - 1;
  uint64_t rounding = 0;
  if (length.round) rounding = n > 0 ? 5 * PowerOfTen(n) : 5;
  return (value * 10 + rounding) / 10;
}

bool FormatUnitValue(const UnitLength& length, char (&text)[64], int decimals, int unit) {
  const uint64_t value = ConvertUnit(length, decimals, unit);
  const UnitRow& row = UnitOf(unit);
  const auto whole = static_cast<unsigned long long>(value / row.base);
  if (decimals <= 0 || decimals > 5) {
    std::snprintf(text, sizeof text, "%llu", whole);
  } else {
    const int baseDigits = row.digits - 1;
    const int exponent = baseDigits - decimals;
    const uint64_t fraction = row.digits == 0 ? 0 : value % row.base / (exponent > 0 ? PowerOfTen(exponent) : 1);
    std::snprintf(text, sizeof text, "%llu%c%0*llu", whole, length.decimalSeparator, decimals,
                  static_cast<unsigned long long>(fraction));
  }
  text[63] = 0;
  return true;
}

}  // namespace Qvpf
