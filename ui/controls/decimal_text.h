// Lengths are stored in tenths of a millimetre and shown in the unit the
// "Units" setting chooses; numbers with decimal places are typed and shown
// with the user's one-character decimal separator.
#pragma once

#include <initializer_list>
#include <string>

namespace Qvpf {

class CDataMgr;

inline constexpr int kUnitsMillimeter = 0;
inline constexpr int kUnitsInches = 1;
inline constexpr int kUnitsPoints = 2;

// "Inches" 1, "Point" 2, anything else (or no setting) 0.
int GetUnitsSetting(CDataMgr& dataMgr);

// A length in tenths of a millimetre from a number shown in `units`
// (hundredths of an inch, points or tenths of a millimetre), and back.
int LengthToStored(int shown, int units);
int LengthToDisplay(int stored, int units);

// The text as a number of 1/divisor units; false (value untouched) when the
// text has a separator at its start, a second separator, or (unless
// `allowMore`) more decimals than `places`.
bool ParseDecimalText(const std::u16string& text, int& value, int divisor, int places, const std::u16string& separator,
                      bool allowMore);
// `value` in 1/divisor units with `places` decimals (0 to 3); with
// `omitZeroFraction` a zero fraction is left out.
std::u16string FormatDecimalValue(int value, int divisor, int places, const std::u16string& separator,
                                  bool omitZeroFraction);

// Not empty, and white space only.
bool IsBlankText(const std::u16string& text);

// The format with each "%s" replaced by the next argument and "%%" by "%";
// every other character, "%" directives included, stays as it is, so a
// description's text can never make the filler read what it was not given.
// The result is cut at `limit` characters.
std::u16string FillPlaceholders(const std::u16string& format, std::initializer_list<std::u16string> arguments,
                                size_t limit);

}  // namespace Qvpf
