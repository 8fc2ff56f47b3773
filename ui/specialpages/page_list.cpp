#include "ui/specialpages/page_list.h"

#include <algorithm>
#include <limits>

namespace Qvpf {

namespace {

constexpr long long kOpenStart = std::numeric_limits<int>::min();
constexpr long long kOpenEnd = std::numeric_limits<int>::max();

std::string WithoutBlanks(const std::string& text) {
  std::string kept;
  for (const char c : text)
    if (c != ' ' && c != '\t') kept += c;
  return kept;
}

// Decimal digits up to the first other character, kept apart from the open
// ends however large they are.
long long ReadPageNumber(const std::string& text) {
  constexpr long long kCeiling = 1LL << 40;
  long long value = 0;
  for (size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min(value * 10 + (text[i] - '0'), kCeiling);
  return value;
}

}  // namespace

void ParsePageList(const std::string& text, std::vector<PageRange>& ranges) {
  ranges.clear();
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string piece = WithoutBlanks(text.substr(start, comma == std::string::npos ? comma : comma - start));
    start = comma == std::string::npos ? text.size() + 1 : comma + 1;
    if (piece.empty()) continue;
    const size_t hyphen = piece.find('-', 1);
    if (piece.front() == '-') {
      ranges.emplace_back(kOpenStart, ReadPageNumber(piece.substr(1)));
    } else if (hyphen == std::string::npos) {
      ranges.emplace_back(ReadPageNumber(piece), ReadPageNumber(piece));
    } else {
      const std::string last = piece.substr(hyphen + 1);
      ranges.emplace_back(ReadPageNumber(piece.substr(0, hyphen)), last.empty() ? kOpenEnd : ReadPageNumber(last));
    }
  }
}

}  // namespace Qvpf
