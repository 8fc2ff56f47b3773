// The text of one INI file: its lines as read, so that a change rewrites
// only the lines it touches and keeps comments, blank lines and order.
// Section and key names are compared without regard to case; where a name
// occurs twice the first one counts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvplat {

class ProfileFile {
 public:
  ProfileFile() = default;
  explicit ProfileFile(std::u16string_view text);

  std::vector<std::u16string> SectionNames() const;
  // nullopt when the section is missing.
  std::optional<std::vector<std::u16string>> KeyNames(std::u16string_view section) const;
  // The section's entries as "key=value" (names and values trimmed).
  std::optional<std::vector<std::u16string>> Entries(std::u16string_view section) const;
  // Trimmed, without one pair of enclosing quotes; nullopt when missing.
  std::optional<std::u16string> Value(std::u16string_view section, std::u16string_view key) const;

  void SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  void DeleteKey(std::u16string_view section, std::u16string_view key);
  void DeleteSection(std::u16string_view section);
  // The section's entries become these lines (the section is added when missing).
  void ReplaceSection(std::u16string_view section, const std::vector<std::u16string>& lines);

  std::u16string Text() const;

 private:
  struct Line {
    std::u16string text;
    std::u16string ending;  // the line break after it, empty for an unended last line
  };
  struct Span {
    size_t header, end;  // the header's line and one past the section's last line
  };

  std::optional<Span> FindSection(std::u16string_view section) const;
  std::optional<size_t> FindKey(const Span& span, std::u16string_view key) const;
  // Where a new entry of the section goes: after its last line that is not blank.
  size_t InsertionPoint(const Span& span) const;
  void Insert(size_t at, std::u16string text);
  Span AddSection(std::u16string_view section);

  std::vector<Line> lines_;
  std::u16string newline_ = u"\r\n";  // the file's own, for lines added
};

}  // namespace qvplat
