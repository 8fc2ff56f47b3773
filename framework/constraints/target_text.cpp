// Scanning helpers of the target language.
#include "framework/constraints/target_text.h"

#include <algorithm>
#include <charconv>

#include "framework/base/number_text.h"

namespace Qvpf {

namespace {

constexpr std::string_view kSpaceOrTab = " \t";

bool IsOperator(char c) { return c == '+' || c == '-' || c == '*'; }

// The text after leading blanks and one "+" (from_chars takes only "-").
std::string_view NumberStart(std::string_view text) {
  const size_t first = text.find_first_not_of(kSpaceOrTab);
  if (first == std::string_view::npos) return {};
  text.remove_prefix(first);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return text;
}

}  // namespace

bool HasOption(const std::vector<std::string>& options, std::string_view option) {
  return std::find(options.begin(), options.end(), option) != options.end();
}

// The plus in "A+5" is a sign, the one in "A+B" an operator; a text's last character is never a
// sign.
bool IsSignAt(std::string_view text, size_t position) {
  return position + 1 < text.size() && IsOperator(text[position]) && IsDigit(text[position + 1]);
}

// In "(a+b)*c" with the delimiters "+*", the plus at 2 is passed over because a parenthesis is
// still open, and the star at 5 is the answer.
size_t FindMatching(std::string_view text, size_t start, std::string_view delimiters, bool skipSigns) {
  if (text.empty()) return 0;
  const size_t last = text.size() - 1;
  size_t open = 0, close = 0;
  for (size_t i = start; i < last; ++i) {
    if (text[i] == '(') ++open;
    if (text[i] == ')') ++close;
    // The counts already include this character, so a ")" that is itself the delimiter closes its
    // group before the test.
    if (delimiters.find(text[i]) == std::string_view::npos || close < open) continue;
    if (skipSigns && IsSignAt(text, i)) continue;
    return i;
  }
  return last;
}

// "(a)+(b)" is no group, since its first "(" closes at 2 and not at 6. An unclosed "(a" is one,
// because the scan falls back to the last position.
bool IsGroupAt(std::string_view text, size_t open) {
  return open < text.size() && text[open] == '(' && FindMatching(text, open, ")") == text.size() - 1;
}

std::vector<size_t> FindSplitPoints(std::string_view text, std::string_view delimiters) {
  std::vector<size_t> points;
  if (text.empty()) return points;
  const size_t last = text.size() - 1;
  for (size_t from = 0; from < last;) {
    const size_t point = FindMatching(text, from, delimiters, true);
    // The last position doubles as the not-found answer, so a delimiter there is never a split
    // point. The counts can restart after a point because no parenthesis is open there. "A+B*C"
    // split at "+*" gives 1 and 3.
    if (point >= last) break;
    points.push_back(point);
    from = point + 1;
  }
  return points;
}

std::vector<std::string> SplitListItems(std::string_view text) {
  std::vector<std::string> items;
  const size_t list = text.find("LIST");
  const size_t open = list == std::string_view::npos ? list : text.find('(', list);
  if (open == std::string_view::npos) return items;
  for (size_t start = open + 1; start < text.size();) {
    // Clamping npos to the size ends the loop; otherwise end + 1 would wrap to 0 and the scan
    // would start over.
    const size_t end = std::min(text.find_first_of(",)", start), text.size());
    if (end > start) items.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

double ReadDecimal(std::string_view text) {
  text = NumberStart(text);
  const size_t digits = text.find_first_not_of('-');
  // Only plain decimals: no "inf", "nan" or exponent-only texts.
  if (digits == std::string_view::npos || digits > 1 || !(IsDigit(text[digits]) || text[digits] == '.')) return 0;
  double value = 0;
  // The fixed format stops at an exponent, so "1e3" reads as 1. Text after the number is ignored,
  // and a value out of range gives 0.
  const auto read = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  return read.ec == std::errc() ? value : 0;
}

// Reading stops at the first character that is no digit, so "12.9" gives 12; a number too large
// for int gives 0, not a clamped value.
int ReadInteger(std::string_view text) {
  text = NumberStart(text);
  int value = 0;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
  return read.ec == std::errc() ? value : 0;
}

std::string_view AfterComparison(std::string_view text) {
  const size_t first = text.find_first_not_of("<>=");
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::vector<double> ReadNumberList(std::string_view text, size_t count) {
  std::vector<double> numbers(count, 0.0);
  size_t delimiter = text.find_first_of("(,");
  for (size_t i = 0; i < count && delimiter != std::string_view::npos; ++i) {
    const size_t start = delimiter + 1;
    const size_t end = text.find_first_of(",)", start);
    // An empty entry reads as 0 and keeps its place, unlike in SplitListItems: "(,5)" gives 0 and
    // 5.
    numbers[i] = ReadDecimal(text.substr(start, end == std::string_view::npos ? end : end - start));
    delimiter = end == std::string_view::npos ? end : text.find_first_of("(,", end);
  }
  return numbers;
}

}  // namespace Qvpf
