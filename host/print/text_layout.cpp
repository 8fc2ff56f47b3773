// Plain text laid out as a printer prints it.
#include "host/print/text_layout.h"

#include <algorithm>
#include <optional>

#include <win/winnls.h>

namespace qvhost {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kFormFeed = u'\f';
constexpr size_t kTabStop = 8;
constexpr BYTE kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr BYTE kUtf16LeMark[] = {0xFF, 0xFE};
constexpr BYTE kUtf16BeMark[] = {0xFE, 0xFF};
// A text holds at most one stray control byte in this many.
constexpr size_t kControlShare = 50;

bool IsKeptControl(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == kFormFeed; }
bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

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

bool StartsWith(std::span<const BYTE> bytes, std::span<const BYTE> mark) {
  return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

// UTF-16 text in the byte order of its mark: an unpaired surrogate or a
// last odd byte becomes U+FFFD.
std::u16string ReadUtf16(std::span<const BYTE> bytes, bool big_endian) {
  std::u16string text;
  text.reserve(bytes.size() / 2 + 1);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    text += static_cast<char16_t>(big_endian ? (bytes[i] << 8) | bytes[i + 1] : bytes[i] | (bytes[i + 1] << 8));
  for (size_t i = 0; i < text.size(); ++i) {
    const bool paired = IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]);
    if (paired)
      ++i;
    else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i]))
      text[i] = kReplacement;
  }
  if (bytes.size() % 2) text += kReplacement;
  return text;
}

// Bytes in a code page; nothing when they are not well formed in it.
std::optional<std::u16string> ReadCodePage(std::span<const BYTE> bytes, UINT code_page, DWORD flags) {
  if (bytes.empty()) return std::u16string();
  const auto* text = reinterpret_cast<const char*>(bytes.data());
  // Each byte makes at most one UTF-16 unit, so one call fills the buffer.
  const int size = static_cast<int>(std::min<size_t>(bytes.size(), 0x7FFFFFFF));
  std::u16string wide(static_cast<size_t>(size), u'\0');
  const int made = MultiByteToWideChar(code_page, flags, text, size, wide.data(), size);
  if (made <= 0) return std::nullopt;
  wide.resize(static_cast<size_t>(made));
  return wide;
}

// A file's characters as a Windows program reads a text file: in the
// encoding of its byte-order mark, else as UTF-8 when the whole file is
// well formed in it, else in the machine's ANSI code page.
std::u16string ReadUnits(std::span<const BYTE> bytes) {
  if (StartsWith(bytes, kUtf8Mark)) return ReadCodePage(bytes.subspan(sizeof kUtf8Mark), CP_UTF8, 0).value_or(u"");
  if (StartsWith(bytes, kUtf16LeMark)) return ReadUtf16(bytes.subspan(sizeof kUtf16LeMark), false);
  if (StartsWith(bytes, kUtf16BeMark)) return ReadUtf16(bytes.subspan(sizeof kUtf16BeMark), true);
  if (auto utf8 = ReadCodePage(bytes, CP_UTF8, MB_ERR_INVALID_CHARS)) return *utf8;
  return ReadCodePage(bytes, CP_ACP, 0).value_or(u"");
}

// The longest prefix of `text` whose width fits, at least one character
// (a whole surrogate pair). Only a window from the start is measured, grown
// until it no longer fits, so a long line costs what its wrapped lines do.
size_t FittingLength(std::u16string_view text, const TextMeasure& measure, LONG width) {
  constexpr size_t kFirstWindow = 256;
  size_t fits = 0, window = std::min(text.size(), kFirstWindow);
  while (measure(text.substr(0, window)) <= width) {
    fits = window;
    if (window == text.size()) return window;
    window = std::min(text.size(), window * 2);
  }
  size_t low = std::max<size_t>(fits, 1), high = std::max(low, window - 1);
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
    size_t cut = line.empty() ? 0 : FittingLength(line, measure, width);
    if (cut == line.size()) {
      lines.emplace_back(line);
      break;
    }
    // A break between words when the fitting part ends at or holds a space.
    if (line[cut] != u' ') {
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
  const std::u16string units = ReadUnits(bytes);
  size_t controls = 0;
  for (char16_t c : units) {
    if (c == 0) return false;
    if (c < 0x20 && !IsKeptControl(c)) ++controls;
  }
  return controls * kControlShare <= units.size();
}

std::u16string DecodeText(std::span<const BYTE> bytes) {
  std::u16string text = ReadUnits(bytes);
  for (char16_t& c : text)
    if (IsControl(c) && !IsKeptControl(c)) c = kReplacement;
  return text;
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
