// The text of one INI file.
#include "profiles/profile_file.h"

#include "base/case_fold.h"

namespace qvplat {

namespace {

// Holds an INI text as a list of lines, each with its own line break, and answers questions by
// parsing lines again on demand instead of keeping a parsed model. Lookups go in two steps:
// FindSection gives a range of line indexes, and FindKey searches inside it. Changes build on the
// same range and then edit the list, so a range found earlier is stale once lines are inserted or
// erased before its end. Text joins the lines again, so lines that were not edited come out
// exactly as they were read.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// What a line is: a section header, an entry, or nothing that counts
// (blank, or a comment starting with ";").
struct Parsed {
  enum Kind { kOther, kSection, kEntry } kind = kOther;
  std::u16string_view name;   // section or key
  std::u16string_view value;  // entries only
  bool has_value = false;
};

// The views in the result point into the given line, so they hold only while that text is
// unchanged.
Parsed ParseLine(std::u16string_view line) {
  const std::u16string_view text = Trim(line);
  Parsed p;
  if (text.empty() || text.front() == u';') return p;
  if (text.front() == u'[') {
    const size_t close = text.find(u']');
    p.kind = Parsed::kSection;
    // Without a closing bracket the name runs to the end of the line, and text after the bracket
    // is ignored: both "[ Fonts ] x" and "[Fonts" name the section "Fonts".
    p.name = Trim(text.substr(1, close == std::u16string_view::npos ? std::u16string_view::npos : close - 1));
    return p;
  }
  p.kind = Parsed::kEntry;
  // The first equals sign divides the entry, so "a = b=c" has the key "a" and the value "b=c". A
  // line without one is a key with has_value false.
  const size_t equals = text.find(u'=');
  p.name = Trim(text.substr(0, equals));
  if (equals != std::u16string_view::npos) {
    p.has_value = true;
    p.value = Trim(text.substr(equals + 1));
  }
  return p;
}

// The size check keeps a lone quote character from being taken as both its own opening and closing
// quote.
std::u16string_view Unquote(std::u16string_view value) {
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

std::u16string EntryText(std::u16string_view key, std::u16string_view value) {
  std::u16string line(key);
  line += u'=';
  line += value;
  return line;
}

}  // namespace

ProfileFile::ProfileFile(std::u16string_view text) {
  bool newline_seen = false;
  size_t i = 0;
  // Each round takes at least one character, since an empty line still has its break to consume.
  // For "a\r\nb" the first round gives "a" with "\r\n" and the second "b" with an empty ending; a
  // text that ends in a break gets no extra empty line.
  while (i < text.size()) {
    size_t end = i;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    size_t next = end;
    // Taking an optional "\r" and then an optional "\n" accepts "\r\n", "\n" and a lone "\r" as
    // one break each.
    if (next < text.size() && text[next] == u'\r') ++next;
    if (next < text.size() && text[next] == u'\n') ++next;
    Line line{std::u16string(text.substr(i, end - i)), std::u16string(text.substr(end, next - end))};
    // The first break found becomes the one for added lines; a text without any keeps the default.
    if (!newline_seen && !line.ending.empty()) {
      newline_ = line.ending;
      newline_seen = true;
    }
    lines_.push_back(std::move(line));
    i = next;
  }
}

std::optional<ProfileFile::Span> ProfileFile::FindSection(std::u16string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Parsed p = ParseLine(lines_[i].text);
    if (p.kind != Parsed::kSection || !EqualsNoCase(p.name, section)) continue;
    // The section runs up to the next header of whatever name, or to the end of the file. With
    // "[A]", "x=1", "[B]" the span of A is {0, 2}.
    size_t end = i + 1;
    while (end < lines_.size() && ParseLine(lines_[end].text).kind != Parsed::kSection) ++end;
    return Span{i, end};
  }
  return std::nullopt;
}

std::optional<size_t> ProfileFile::FindKey(const Span& span, std::u16string_view key) const {
  for (size_t i = span.header + 1; i < span.end; ++i) {
    const Parsed p = ParseLine(lines_[i].text);
    if (p.kind == Parsed::kEntry && EqualsNoCase(p.name, key)) return i;
  }
  return std::nullopt;
}

std::vector<std::u16string> ProfileFile::SectionNames() const {
  std::vector<std::u16string> names;
  for (const auto& line : lines_) {
    const Parsed p = ParseLine(line.text);
    if (p.kind == Parsed::kSection) names.emplace_back(p.name);
  }
  return names;
}

std::optional<std::vector<std::u16string>> ProfileFile::KeyNames(std::u16string_view section) const {
  const auto span = FindSection(section);
  if (!span) return std::nullopt;
  std::vector<std::u16string> keys;
  for (size_t i = span->header + 1; i < span->end; ++i) {
    const Parsed p = ParseLine(lines_[i].text);
    if (p.kind == Parsed::kEntry) keys.emplace_back(p.name);
  }
  return keys;
}

std::optional<std::vector<std::u16string>> ProfileFile::Entries(std::u16string_view section) const {
  const auto span = FindSection(section);
  if (!span) return std::nullopt;
  std::vector<std::u16string> entries;
  for (size_t i = span->header + 1; i < span->end; ++i) {
    const Parsed p = ParseLine(lines_[i].text);
    if (p.kind != Parsed::kEntry) continue;
    // A key without an equals sign is listed bare, so "flag" and "flag=" stay distinct here.
    entries.push_back(p.has_value ? EntryText(p.name, p.value) : std::u16string(p.name));
  }
  return entries;
}

std::optional<std::u16string> ProfileFile::Value(std::u16string_view section, std::u16string_view key) const {
  const auto span = FindSection(section);
  if (!span) return std::nullopt;
  const auto at = FindKey(*span, key);
  if (!at) return std::nullopt;
  // A key without an equals sign yields an empty string, not nullopt, which is kept for a missing
  // section or key.
  return std::u16string(Unquote(ParseLine(lines_[*at].text).value));
}

size_t ProfileFile::InsertionPoint(const Span& span) const {
  // Stops right after the header at the latest. With the header at 0, an entry at 1, a blank line
  // at 2 and the next header at 3, the result is 2, so the blank line still parts the sections.
  size_t at = span.end;
  while (at > span.header + 1 && Trim(lines_[at - 1].text).empty()) --at;
  return at;
}

void ProfileFile::Insert(size_t at, std::u16string text) {
  // An unended last line must get a break first, or the new text would run on in the same line
  // when the file is written.
  if (at > 0 && lines_[at - 1].ending.empty()) lines_[at - 1].ending = newline_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), newline_});
}

ProfileFile::Span ProfileFile::AddSection(std::u16string_view section) {
  std::u16string header = u"[";
  header += section;
  header += u']';
  Insert(lines_.size(), std::move(header));
  // Computed after the insertion, so the span covers just the new header: a file of three lines
  // gives {3, 4}.
  return Span{lines_.size() - 1, lines_.size()};
}

void ProfileFile::SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  const auto found = FindSection(section);
  const Span span = found ? *found : AddSection(section);
  if (const auto at = FindKey(span, key)) {
    // The key keeps the spelling it has in the file, while blanks around the equals sign and old
    // quotes go. EntryText builds a new string before the assignment, so the view into the old
    // text is still valid when it is read.
    lines_[*at].text = EntryText(ParseLine(lines_[*at].text).name, value);
    return;
  }
  Insert(InsertionPoint(span), EntryText(key, value));
}

void ProfileFile::DeleteKey(std::u16string_view section, std::u16string_view key) {
  const auto span = FindSection(section);
  if (!span) return;
  if (const auto at = FindKey(*span, key)) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
}

void ProfileFile::DeleteSection(std::u16string_view section) {
  const auto span = FindSection(section);
  if (!span) return;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(span->header),
               lines_.begin() + static_cast<std::ptrdiff_t>(span->end));
}

void ProfileFile::ReplaceSection(std::u16string_view section, const std::vector<std::u16string>& lines) {
  const auto found = FindSection(section);
  const Span span = found ? *found : AddSection(section);
  const size_t keep_end = InsertionPoint(span);  // blank lines before the next section stay
  // Comments between the header and keep_end are erased along with the entries. The header's index
  // lies before the erased range and stays valid for the insertions below.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(span.header + 1),
               lines_.begin() + static_cast<std::ptrdiff_t>(keep_end));
  size_t at = span.header + 1;
  for (const auto& line : lines) Insert(at++, line);
}

std::u16string ProfileFile::Text() const {
  std::u16string text;
  // The endings are stored per line, so a file with mixed breaks keeps them.
  for (const auto& line : lines_) {
    text += line.text;
    text += line.ending;
  }
  return text;
}

}  // namespace qvplat
