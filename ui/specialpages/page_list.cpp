// Reading and writing the page lists typed in the special-pages dialogs.
#include "ui/specialpages/page_list.h"

#include <algorithm>

namespace Qvpf {

namespace {

// Turns typed page lists into number ranges and checks them. Text is split into pieces at commas,
// each piece has the blanks around its hyphens removed, and the remaining blanks separate tokens
// that yield ranges. Parsing and checking share these steps, so both see the same ranges. Digits
// saturate at this ceiling, which lies above the 32-bit range yet leaves room for the next
// multiplication by ten in 64 bits.
constexpr long long kPageNumberCeiling = 1LL << 40;

bool IsPageDigit(char c) { return c >= '0' && c <= '9'; }

// The digits at `at`, saturating; `at` moves past them.
long long ReadPageDigits(const std::string& text, size_t& at) {
  long long value = 0;
  for (; at < text.size() && IsPageDigit(text[at]); ++at)
    value = std::min(value * 10 + (text[at] - '0'), kPageNumberCeiling);
  return value;
}

// Blanks after a hyphen dropped left to right, then blanks before one
// dropped right to left.
std::string SqueezePiece(const std::string& piece) {
  // Two passes are needed because each looks only at the character kept last: "3 - 5" becomes "3
  // -5" going forward and "3-5" going backward.
  std::string forward;
  for (const char c : piece)
    if (!(c == ' ' && !forward.empty() && (forward.back() == '-'))) forward += c;
  std::string backward;
  for (auto it = forward.rbegin(); it != forward.rend(); ++it)
    if (!(*it == ' ' && !backward.empty() && backward.back() == '-')) backward += *it;
  return {backward.rbegin(), backward.rend()};
}

// The number after a hyphen at `at`, when one follows; else `open`.
long long ReadBoundAfterHyphen(const std::string& token, size_t& at, long long open) {
  // The hyphen is consumed even when no number follows, so the caller's loop moves on.
  ++at;
  if (at >= token.size() || token[at] == '-' || !IsPageDigit(token[at])) return open;
  return ReadPageDigits(token, at);
}

// One token can give several ranges. "3-5-8" gives 3 to 5 and then an open start to 8; "5--3"
// gives 5 to an open end and then an open start to 3.
void ParseToken(const std::string& token, std::vector<PageRange>& ranges) {
  size_t at = 0;
  while (at < token.size()) {
    PageRange range{kPageOpenStart, kPageOpenEnd};
    if (token[at] == '-') {
      range.second = ReadBoundAfterHyphen(token, at, kPageOpenEnd);
    } else if (IsPageDigit(token[at])) {
      range.first = ReadPageDigits(token, at);
      // A lone number is a range of one page: "8" becomes 8 to 8.
      range.second = range.first;
      if (at < token.size() && token[at] == '-') range.second = ReadBoundAfterHyphen(token, at, kPageOpenEnd);
    } else {
      return;  // nothing it can read: the token ends
    }
    ranges.push_back(range);
  }
}

// Squeezing must come before the split at blanks, or "3 - 5" would fall into three tokens. "3 5"
// stays two tokens and gives two single pages.
void ParsePiece(const std::string& piece, std::vector<PageRange>& ranges) {
  const std::string squeezed = SqueezePiece(piece);
  size_t at = 0;
  while (at < squeezed.size()) {
    const size_t start = squeezed.find_first_not_of(' ', at);
    if (start == std::string::npos) return;
    const size_t end = std::min(squeezed.find(' ', start), squeezed.size());
    ParseToken(squeezed.substr(start, end - start), ranges);
    at = end;
  }
}

template <class Visit>
void ForEachPiece(const std::string& text, Visit visit) {
  // Leading blanks and commas are skipped here and after each comma, so ", ,3,,5" visits just "3"
  // and "5" and no empty piece.
  size_t at = text.find_first_not_of(" ,");
  while (at != std::string::npos) {
    const size_t comma = text.find(',', at);
    visit(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    at = comma == std::string::npos ? comma : text.find_first_not_of(" ,", comma);
  }
}

}  // namespace

void ParsePageText(const std::string& text, std::vector<PageRange>& ranges) {
  ForEachPiece(text, [&](const std::string& piece) { ParsePiece(piece, ranges); });
}

// The checks run from characters to numbers to ranges, and the first that fails gives the code.
// Empty text is valid, while text of only blanks gives 2.
int CheckPageText(const std::string& text, bool charactersOk, long long minimum, long long maximum) {
  if (text.empty()) return 0;
  if (!charactersOk || text.find_first_not_of("0123456789- ,") != std::string::npos) return 1;
  if (std::none_of(text.begin(), text.end(), IsPageDigit)) return 2;
  for (size_t at = 0; at < text.size();) {
    if (!IsPageDigit(text[at])) {
      ++at;
      continue;
    }
    // A hyphen is not a sign here: "-3" is tested as 3. A saturated number is still caught as long
    // as the maximum is below the ceiling.
    const long long number = ReadPageDigits(text, at);
    if (number < minimum || number > maximum) return 3;
  }
  int code = 0;
  ForEachPiece(text, [&](const std::string& piece) {
    // The visitor cannot stop the walk, so later pieces return at once and the first code stands.
    if (code != 0) return;
    std::vector<PageRange> ranges;
    ParsePiece(piece, ranges);
    // Open bounds are counted over a whole piece, not per range: "5- -3" squeezes to "5--3" and
    // gives 5, while "5-, -3" has one open bound in each piece and passes.
    int open = 0;
    for (const PageRange& range : ranges) {
      if (range.first > range.second) {
        code = 4;
        return;
      }
      open += (range.first == kPageOpenStart) + (range.second == kPageOpenEnd);
      if (open > 1) {
        code = 5;
        return;
      }
    }
  });
  return code;
}

}  // namespace Qvpf
