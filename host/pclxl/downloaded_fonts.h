// The soft fonts a job sends, kept as a printer keeps them: each font's
// header and character data by name, from BeginFontHeader to RemoveFont.
// A TrueType font is put back together as a TrueType file: the header's
// tables with "glyf", "loca" and the metrics made from the characters at
// their glyph ids.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/pclxl/pclxl_reader.h"

namespace qvhost::pclxl {

struct JobFont {
  std::string name;
  std::vector<uint8_t> header;  // every ReadFontHeader's data in order
  // The character data by character code; the components sent with code
  // 0xFFFF by glyph id.
  std::map<uint16_t, std::vector<uint8_t>> characters;
  std::map<uint16_t, std::vector<uint8_t>> components;

  uint8_t Technology() const { return header.size() > 4 ? header[4] : 0; }
  // The TrueType glyph id of a character; none for a bitmap font.
  std::optional<uint16_t> GlyphId(uint16_t code) const;
  // The font as a TrueType file; empty with `error` set when it cannot be
  // rebuilt.
  std::vector<uint8_t> TrueTypeFile(std::string& error) const;
};

class JobFonts {
 public:
  // Takes the font operators; false for any other record.
  bool Apply(const Record& record);
  const JobFont* Find(const std::string& name) const;
  // Every font removed so far, in the order of removal; Finish adds the
  // fonts still held.
  const std::vector<JobFont>& History() const { return history_; }
  void Finish();

 private:
  std::map<std::string, JobFont> fonts_;
  std::vector<JobFont> history_;
  std::string header_;     // the font whose header is being read
  std::string character_;  // the font whose characters are being read
};

}  // namespace qvhost::pclxl
