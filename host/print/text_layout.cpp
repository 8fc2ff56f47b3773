// Plain text laid out as a printer prints it.
#include "host/print/text_layout.h"

#include <algorithm>

#include <win/winnls.h>

namespace qvhost {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kFormFeed = u'\f';
constexpr size_t kTabStop = 8;
constexpr BYTE kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
// A text holds at most one stray control byte in this many.
constexpr size_t kControlShare = 50;

bool IsKeptControl(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == kFormFeed; }
bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }

std::u16string ExpandTabs(std::u16string_view line) {
  std::u16string out;
  for (char16_t c : line) {
    if (c != u'\t') {
      out += c;
      continue;
    }
    out.append(kTabStop - out.size() % kTabStop, u' ');
  }
  return out;
}

// The longest prefix of `text` whose width fits, at least one character
// (a whole surrogate pair).
size_t FittingLength(std::u16string_view text, const TextMeasure& measure, LONG width) {
  size_t low = 1, high = text.size();
  while (low < high) {
    const size_t middle = (low + high + 1) / 2;
    if (measure(text.substr(0, middle)) <= width) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  if (IsHighSurrogate(text[low - 1]) && low < text.size()) low = low > 1 ? low - 1 : low + 1;
  return low;
}

std::vector<std::u16string> WrapLine(std::u16string_view line, const TextMeasure& measure, LONG width) {
  std::vector<std::u16string> lines;
  while (lines.empty() || !line.empty()) {
    if (line.empty() || measure(line) <= width) {
      lines.emplace_back(line);
      break;
    }
    size_t cut = FittingLength(line, measure, width);
    // A break between words when the fitting part ends at or holds a space.
    if (cut < line.size() && line[cut] != u' ') {
      const size_t space = line.substr(0, cut).find_last_of(u' ');
      if (space != std::u16string_view::npos && space > 0) cut = space;
    }
    std::u16string_view shown = line.substr(0, cut);
    shown.remove_suffix(shown.size() - (shown.find_last_not_of(u' ') + 1));
    lines.emplace_back(shown.empty() ? line.substr(0, cut) : shown);
    line.remove_prefix(cut);
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(u' ')));
  }
  return lines;
}

}  // namespace

bool IsTextDocument(std::span<const BYTE> bytes) {
  size_t controls = 0;
  for (BYTE b : bytes) {
    if (b == 0) return false;
    if (b < 0x20 && !IsKeptControl(b)) ++controls;
  }
  return controls * kControlShare <= bytes.size();
}

std::u16string DecodeText(std::span<const BYTE> bytes) {
  if (bytes.size() >= sizeof kByteOrderMark &&
      std::equal(std::begin(kByteOrderMark), std::end(kByteOrderMark), bytes.begin()))
    bytes = bytes.subspan(sizeof kByteOrderMark);
  if (bytes.empty()) return {};
  const auto* text = reinterpret_cast<const char*>(bytes.data());
  // Each byte makes at most one UTF-16 unit, so one call fills the buffer.
  std::u16string wide(bytes.size(), u'\0');
  const int size = static_cast<int>(std::min<size_t>(bytes.size(), 0x7FFFFFFF));
  wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, text, size, wide.data(), size)));
  for (char16_t& c : wide)
    if (IsControl(c) && !IsKeptControl(c)) c = kReplacement;
  return wide;
}

std::vector<TextPage> PaginateText(std::u16string_view text, const TextMeasure& measure, LONG line_width,
                                   int lines_per_page) {
  const size_t page_lines = static_cast<size_t>(std::max(lines_per_page, 1));
  std::vector<TextPage> pages(1);
  bool new_page = false;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.size(), text.find_first_of(u"\r\n\f", at));
    for (std::u16string& line : WrapLine(ExpandTabs(text.substr(at, end - at)), measure, line_width)) {
      if (new_page || pages.back().lines.size() == page_lines) pages.emplace_back();
      new_page = false;
      pages.back().lines.push_back(std::move(line));
    }
    if (end == text.size()) break;
    at = end + 1;
    if (text[end] == u'\r' && at < text.size() && text[at] == u'\n') ++at;
    new_page = text[end] == kFormFeed;
  }
  return pages;
}

}  // namespace qvhost
