// Hand-written PJL and PCL XL bytes for the reader's tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace qvtest::pclxl {

using Bytes = std::vector<uint8_t>;

inline Bytes B(std::initializer_list<int> bytes) { return Bytes(bytes.begin(), bytes.end()); }
inline Bytes B(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

inline constexpr std::string_view kUel = "\x1B%-12345X";
// The little-endian stream header with an empty comment.
inline constexpr std::string_view kHeader = ") HP-PCL XL;2;1;\r\n";

// A PCL XL stream alone: the header, then the operators.
inline Bytes Stream(const Bytes& operators) { return Cat({B(kHeader), operators}); }

// A whole job: UEL, PJL entering PCL XL, the stream, UEL, the end of job, UEL.
inline Bytes Job(const Bytes& operators) {
  return Cat({B(kUel), B("@PJL ENTER LANGUAGE=PCLXL\r\n"), Stream(operators), B(kUel), B("@PJL EOJ\r\n"), B(kUel)});
}

}  // namespace qvtest::pclxl
