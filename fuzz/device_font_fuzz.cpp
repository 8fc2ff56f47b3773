// Device-font metrics come from the device data file, the substitution
// table from printer data and the Shift-JIS glyph set from the string
// module. The first byte picks which one the rest is: every width lookup
// stays inside the metrics block, a font record that is taken names only
// parts inside it, a table that parses ends with its closing empty name and
// answers its pairs from within itself, and a glyph set that is made lies
// in its area with each run's handles inside it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "render/entry/device_font_table.h"
#include "render/pclxl/device_fonts.h"
#include "render/pclxl/font_substitution.h"

namespace {

void Metrics(const BYTE* bytes, DWORD size) {
  Qvpf::DeviceFontReader reader{};
  if (Qvpf::ParseDeviceFontRecord(bytes, &reader, size) != 0) std::abort();
  volatile WORD sum = 0;
  for (DWORD code = 0; code <= 0xFFFF; code += code < 0x300 ? 1 : 97)
    sum = sum + Qvpf::GetGlyphAdvanceWidth(&reader, static_cast<WORD>(code));
}

void Record(const BYTE* bytes, DWORD size) {
  Qvpf::FontRecordMetrics metrics{};
  if (!Qvpf::ReadFontRecordMetrics(bytes, size, metrics)) return;
  WORD widths[Qvpf::kWidthTableSize];
  Qvpf::BuildWidthTable(widths, bytes, metrics);
}

void GlyphSet(const BYTE* bytes, DWORD size) {
  static std::vector<std::max_align_t> area(Qvpf::kShiftJisGlyphSetArea / sizeof(std::max_align_t));
  auto* start = reinterpret_cast<BYTE*>(area.data());
  const FD_GLYPHSET* set = Qvpf::GlyphSetFromResource(bytes, size, start, Qvpf::kShiftJisGlyphSetArea);
  if (!set) return;
  const BYTE* end = start + Qvpf::kShiftJisGlyphSetArea;
  ULONG glyphs = 0;
  for (ULONG run = 0; run < set->cRuns; ++run) {
    const WCRUN& r = set->awcrun[run];
    const auto* last = reinterpret_cast<const BYTE*>(r.phg + r.cGlyphs);
    if (reinterpret_cast<const BYTE*>(r.phg) < start || last > end || r.wcLow + r.cGlyphs > 0x10000u) std::abort();
    glyphs += r.cGlyphs;
  }
  if (glyphs != set->cGlyphsSupported || set->cjThis > Qvpf::kShiftJisGlyphSetArea) std::abort();
}

void Table(const BYTE* bytes, DWORD size) {
  Qvpf::FontSubstitutionTable table;
  if (!Qvpf::ParseFontSubstitutionTable(bytes, size, table)) return;
  if (table.empty() || table.back() != 0 || table.size() * 2 > size) std::abort();
  const Qvpf::SubstitutionCandidate candidates[] = {{u"Courier", 0x30, 0, 400, 0}, {u"Helvetica", 0x21, 0, 700, 1}};
  for (size_t at = 0; at < table.size() && table[at] != 0; ++at) {
    const char16_t* face = table.data() + at;
    const char16_t* device = Qvpf::FindSubstitutePair(table, face);
    if (device && (device < table.data() || device >= table.data() + table.size())) std::abort();
    DWORD index = 0;
    Qvpf::SubstitutionFace wanted{face, 0, 0x22, 400, false};
    if (Qvpf::FindSubstituteByScore(&table, wanted, candidates, index) == Qvpf::kSubstituteFound && index >= 2)
      std::abort();
    at += std::char_traits<char16_t>::length(face);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x10000) return 0;
  // A copy of exactly the input's size, so a read past it is caught.
  const DWORD rest = static_cast<DWORD>(size - 1);
  auto bytes = std::make_unique<BYTE[]>(rest ? rest : 1);
  if (rest) std::memcpy(bytes.get(), data + 1, rest);
  using Reader = void (*)(const BYTE*, DWORD);
  constexpr Reader kReaders[] = {Metrics, Table, Record, GlyphSet};
  kReaders[data[0] % std::size(kReaders)](bytes.get(), rest);
  return 0;
}
