// Texts of paper sizes and the checksum of a form name, for the forms and
// paper features and the forms pages.
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

class IResourceHandler;

// The pattern with its %1, %2, ... replaced by the inserts (FormatMessageW);
// empty when the pattern is empty or does not format.
std::u16string FormatInserts(const std::u16string& pattern, const std::vector<std::u16string>& inserts);

// A size in tenths in the user's units: whole values as a plain number ("11"),
// others through string 50128 of `modules` ("%1.%2": whole part, tenths
// digit) with its first "." replaced by `separator`. A missing pattern gives
// an empty text.
void FormatTenths(std::u16string& text, IResourceHandler& resources, const std::u16string& modules,
                  const std::u16string& separator, unsigned tenths);

// "<form name> (<width> x <length> <unit>)" from strings 50126 (millimetres)
// or 50127 (inches) of the description's string module, by the user's
// measurement system; sizes are in thousandths of a millimetre; the form
// name alone when the description cannot be loaded. Answers `text`.
std::u16string& FormatFormDisplayName(std::u16string& text, HANDLE printer, const std::u16string& formName,
                                      const std::u16string& separator, unsigned width, unsigned length);

// CRC-16 of polynomial 0x1021, most significant bit first, each byte with its
// bits reversed, no initial or final XOR; 0 for no bytes.
WORD FormNameCheck(const BYTE* bytes, size_t count);

}  // namespace Qvpf
