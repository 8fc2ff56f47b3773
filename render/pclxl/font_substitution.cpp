// Which resident font of the printer stands in for a TrueType face.
#include "render/pclxl/font_substitution.h"

#include <algorithm>
#include <cwctype>
#include <iterator>
#include <new>

#include <win/winspool.h>

#include "render/context/device_data_store.h"

namespace Qvpf {

namespace {

// Picks the printer font that replaces a TrueType face. A table of face and device name pairs,
// read from the printer's settings or else built from its device data, is asked first; depending
// on the mode, a scoring by character set, name, family and style follows when the table gives no
// answer. Candidates hold one score each, and most rounds add only to those at the top, so an
// earlier round outranks a later one. The first candidate at the final top wins, and its position
// is the result.
constexpr int kDeviceNameField = 0;
constexpr int kTrueTypeNamesField = 2;

// Equivalent face names; a face belongs to the first group with a member
// that matches it over the shorter length.
constexpr const char16_t* kFaceGroup1[] = {u"QV リョービ 本明朝-L", u"平成明朝", u"ＭＳ 明朝"};
constexpr const char16_t* kFaceGroup2[] = {u"QV リョービ P本明朝-L", u"ＭＳ Ｐ明朝"};
constexpr const char16_t* kFaceGroup3[] = {u"@QV リョービ 本明朝-L", u"@平成明朝", u"@ＭＳ 明朝"};
constexpr const char16_t* kFaceGroup4[] = {u"@QV リョービ P本明朝-L", u"@ＭＳ Ｐ明朝"};
constexpr const char16_t* kFaceGroup5[] = {u"QV リョービ ゴシック-B", u"平成角ゴシック", u"ＭＳ ゴシック"};
constexpr const char16_t* kFaceGroup6[] = {u"QV リョービ Pゴシック-B", u"ＭＳ Ｐゴシック"};
constexpr const char16_t* kFaceGroup7[] = {u"@QV リョービ ゴシック-B", u"@平成角ゴシック", u"@ＭＳ ゴシック"};
constexpr const char16_t* kFaceGroup8[] = {u"@QV リョービ Pゴシック-B", u"@ＭＳ Ｐゴシック"};
// Members match by prefix, so "Arial Black" falls into this group through "Arial".
constexpr const char16_t* kFaceGroup9[] = {u"Arial", u"CS Triumvirate", u"Helv", u"Helvetica", u"Swiss"};
constexpr const char16_t* kFaceGroup10[] = {u"Courier New", u"CS Courier", u"Courier"};
constexpr const char16_t* kFaceGroup11[] = {u"Times New Roman", u"CS Times Roman", u"Tms Rmn", u"Times Roman",
                                            u"TimesRoman",      u"Times",          u"TmsRmn",  u"Varitimes",
                                            u"Dutch",           u"TimesNewRomanPS"};
constexpr const char16_t* kFaceGroup12[] = {u"Bookman Old Style", u"ITC Bookman", u"Bookman"};
constexpr const char16_t* kFaceGroup13[] = {u"Century", u"Classic"};
constexpr const char16_t* kFaceGroup14[] = {u"Century Schoolbook", u"NewCenturySchlbk", u"NewCenturySchoolBook",
                                            u"New Century SchoolBook", u"CenturySchoolBook"};
constexpr const char16_t* kFaceGroup15[] = {u"Book Antiqua",      u"Modern",           u"Bookman Antiqua",
                                            u"Zapf Calligraphic", u"ZapfCalligraphic", u"Paratino"};
// The search stops at the first group that matches, so the order of the groups is part of the
// result.
constexpr std::span<const char16_t* const> kFaceGroups[] = {
    kFaceGroup1, kFaceGroup2,  kFaceGroup3,  kFaceGroup4,  kFaceGroup5,  kFaceGroup6,  kFaceGroup7,  kFaceGroup8,
    kFaceGroup9, kFaceGroup10, kFaceGroup11, kFaceGroup12, kFaceGroup13, kFaceGroup14, kFaceGroup15,
};

// Swiss faces that look Roman, and Swiss faces that look Modern.
constexpr const char16_t* kSwissRoman[] = {u"Century", u"Century Gothic", u"Colonna MT", u"Footlight MT Light",
                                           u"Garamond"};
constexpr const char16_t* kSwissModern[] = {u"Arial", u"Arial Black", u"Arial Narrow", u"Arial Rounded MT Bold",
                                            u"Kino MT"};

// The upper four bits of a Windows pitch-and-family byte give the family and the lowest two the
// pitch.
constexpr BYTE kFamilyRoman = 0x10, kFamilySwiss = 0x20, kFamilyModern = 0x30;
constexpr BYTE kFixedPitch = 1, kVariablePitch = 2;

using Scores = std::vector<BYTE>;

char16_t FoldCase(char16_t c) { return static_cast<char16_t>(std::towupper(c)); }

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

// Equal over the shorter of the two lengths, without regard to case.
bool PrefixMatch(std::u16string_view a, std::u16string_view b) {
  // "Arial" and "Arial Black" are compared over five characters and match. An empty name would
  // match everything, so callers keep empty names out.
  size_t n = std::min(a.size(), b.size());
  return EqualNoCase(a.substr(0, n), b.substr(0, n));
}

bool InList(std::span<const char16_t* const> list, std::u16string_view name) {
  return std::any_of(list.begin(), list.end(), [&](const char16_t* m) { return EqualNoCase(m, name); });
}

BYTE TopScore(const Scores& s) { return s.empty() ? 0 : *std::max_element(s.begin(), s.end()); }

// Adds to every candidate at the top score when the step starts.
template <typename Score>
void ScoreTop(Scores& scores, std::span<const SubstitutionCandidate> candidates, Score score) {
  // The top is fixed before the loop, since a candidate raised on the way would otherwise shut out
  // its equals further on. The scores fit a byte: by table the highest sum is 2 + 16 + 97 = 115.
  BYTE top = TopScore(scores);
  for (size_t i = 0; i < scores.size(); ++i)
    if (scores[i] == top) scores[i] = static_cast<BYTE>(scores[i] + score(candidates[i]));
}

// The Windows character sets ANSI, default, symbol and OEM count as one group here.
bool Western(BYTE charSet) { return charSet == 0 || charSet == 1 || charSet == 2 || charSet == 255; }

void ScoreCharsetMatch(Scores& scores, std::span<const SubstitutionCandidate> candidates,
                       const SubstitutionFace& face) {
  ScoreTop(scores, candidates, [&](const SubstitutionCandidate& c) {
    bool both_western = Western(c.charSet) && Western(face.charSet);
    bool same_other = !Western(c.charSet) && !Western(face.charSet) && c.charSet == face.charSet;
    return both_western || same_other ? 16 : 0;
  });
}

void ScoreStyleMatch(Scores& scores, std::span<const SubstitutionCandidate> candidates, const SubstitutionFace& face) {
  ScoreTop(scores, candidates, [&](const SubstitutionCandidate& c) {
    bool italic = c.italic != 0;
    // An upright font may stand in for an italic face at a small loss, but an italic font for an
    // upright face gets nothing.
    int score = italic == face.italic ? 57 : (face.italic ? 45 : 0);
    if (c.weight <= face.weight) score += 30;
    // One point is lost for each full 100 of difference in weight. For an upright face of 700, an
    // upright 400 gets 57 + 30 - 3 + 10 = 94 and an upright 900 only 57 - 2 + 10 = 65, so lighter
    // is preferred to heavier.
    score -= std::abs(int{c.weight} - int{face.weight}) / 100;
    // The fixed 10 keeps the sum above zero as long as the weights differ by less than 1000.
    return score + 10;
  });
}

void ScoreNameGroups(Scores& scores, std::span<const SubstitutionCandidate> candidates, const SubstitutionFace& face) {
  std::span<const char16_t* const> group;
  for (auto g : kFaceGroups)
    if (std::any_of(g.begin(), g.end(), [&](const char16_t* m) { return PrefixMatch(m, face.name); })) {
      group = g;
      break;
    }
  // Needs a face name that is not empty, which FindSubstituteByScore checks. A leading "@" marks a
  // vertical face, and only candidates of the same direction gain points below.
  bool face_vertical = face.name.front() == u'@';
  for (size_t i = 0; i < candidates.size(); ++i) {
    const std::u16string& name = candidates[i].name;
    if (name.empty() || (name.front() == u'@') != face_vertical) continue;
    bool in_group = std::any_of(group.begin(), group.end(), [&](const char16_t* m) { return PrefixMatch(m, name); });
    // Unlike the other rounds this one adds to candidates below the top too. The group is asked
    // first, so an equal name counts 4 only outside the face's group; a face without a group
    // leaves the span empty and nothing is in it.
    scores[i] = static_cast<BYTE>(scores[i] + (in_group ? 2 : EqualNoCase(name, face.name) ? 4 : 1));
  }
}

int ScoreFamilyMatch(const SubstitutionFace& face, const SubstitutionCandidate& c) {
  int score = 0;
  BYTE pitch = face.pitchAndFamily & 0x3;
  // The candidate's low bit has the sense of Windows text metrics, where a set bit means variable
  // pitch. The face's two bits have the sense of a font request, where 1 means fixed and 2
  // variable, so the two cannot be compared directly.
  bool proportional = c.pitchAndFamily & 1;
  if ((proportional && pitch == kVariablePitch) || (!proportional && pitch == kFixedPitch)) score += 16;
  BYTE family = face.pitchAndFamily & 0xF0, candidate_family = c.pitchAndFamily & 0xF0;
  if (family == candidate_family) score += 8;
  if (family == kFamilySwiss) {
    if (candidate_family == kFamilyRoman && InList(kSwissRoman, face.name)) score += 4;
    if (candidate_family == kFamilyModern && InList(kSwissModern, face.name)) score += 4;
  }
  return score;
}

DWORD FirstAtTop(const Scores& scores, DWORD& index) {
  // Of equal candidates the earliest wins. There must be at least one, or the index would name a
  // candidate that does not exist.
  index = static_cast<DWORD>(std::find(scores.begin(), scores.end(), TopScore(scores)) - scores.begin());
  return kSubstituteFound;
}

void Append(FontSubstitutionTable& table, const std::u16string& name) {
  table.insert(table.end(), name.begin(), name.end());
  table.push_back(0);
}

}  // namespace

bool ParseFontSubstitutionTable(const BYTE* bytes, DWORD size, FontSubstitutionTable& table) {
  table.clear();
  // The table is made of 16-bit units, so an odd number of bytes cannot be one.
  if (!bytes || size % 2 != 0) return false;
  std::vector<char16_t> units(size / 2);
  std::copy_n(bytes, size, reinterpret_cast<BYTE*>(units.data()));
  size_t at = 0;
  // Each pair is two zero-terminated names; an empty face name closes.
  while (at < units.size() && units[at] != 0) {
    for (int name = 0; name < 2; ++name) {
      auto end = std::find(units.begin() + at, units.end(), u'\0');
      // Either name of a pair running to the end without its zero spoils the whole table, which
      // stays empty.
      if (end == units.end()) return false;
      at = static_cast<size_t>(end - units.begin()) + 1;
    }
  }
  // The names ended with the data and the closing empty name is missing; data of size 0 ends here
  // too.
  if (at >= units.size()) return false;
  // The closing zero is kept, because FindSubstitutePair stops at it, and whatever follows it is
  // dropped.
  table.assign(units.begin(), units.begin() + at + 1);
  return true;
}

std::unique_ptr<FontSubstitutionTable> ReadFontSubstitutionTable(HANDLE printer) {
  DWORD size = 0, type = 0, needed = 0;
  // The size is stored as a value of its own and read first. If either value is missing or the
  // pairs do not parse, the table is built from the device data instead.
  if (GetPrinterDataExW(printer, u"PrinterDriverData", u"FontSubTableSize", &type, reinterpret_cast<BYTE*>(&size),
                        sizeof size, &needed) == ERROR_SUCCESS &&
      size != 0) {
    std::vector<BYTE> bytes(size);
    auto table = std::make_unique<FontSubstitutionTable>();
    if (GetPrinterDataExW(printer, u"PrinterDriverData", u"FontSubTable", &type, bytes.data(), size, &needed) ==
            ERROR_SUCCESS &&
        ParseFontSubstitutionTable(bytes.data(), std::min(size, needed), *table))
      return table;
  }
  DeviceDataStore* store = LoadDeviceData(printer);
  if (!store) return nullptr;
  auto table = BuildDefaultFontSubstitutionTable(store);
  // The table holds copies of the names, so the store can go before it is returned.
  UnloadDeviceData(store);
  return table;
}

std::unique_ptr<FontSubstitutionTable> BuildDefaultFontSubstitutionTable(DeviceDataStore* store) {
  if (!store || !store->ddd) return nullptr;
  auto table = std::make_unique<FontSubstitutionTable>();
  // Records are numbered from 1, and the first number not found ends the list.
  for (int index = 1;; ++index) {
    std::unique_ptr<DeviceDataRecord> record;
    uint16_t status = FindDeviceDataObject(0, store->ddd.get(), store->cdd.get(), kFontRecordKind, index, record);
    if (status == kDeviceDataNotFound) break;
    // Any other failure, or a record too short to have the face names, gives up the whole table
    // and not just this record.
    if (status != kDeviceDataDone || record->fields.size() <= kTrueTypeNamesField) return nullptr;
    const std::u16string& device_name = record->fields[kDeviceNameField].text;
    if (device_name.empty()) return nullptr;
    for (const std::u16string& face : record->fields[kTrueTypeNamesField].texts) {
      Append(*table, face);
      Append(*table, device_name);
    }
  }
  // The closing empty name. Without any records the table is this zero alone, and lookups find
  // nothing.
  table->push_back(0);
  return table;
}

const char16_t* FindSubstitutePair(const FontSubstitutionTable& table, const char16_t* face) {
  if (!face) return nullptr;
  std::u16string_view wanted(face);
  for (size_t at = 0; at < table.size() && table[at] != 0;) {
    // Reading without bounds relies on the zeros that both makers of the table put in. The name
    // must match exactly, case included, and the answer points into the table, so it lasts only as
    // long as the table does.
    std::u16string_view name(table.data() + at);
    const char16_t* device = table.data() + at + name.size() + 1;
    if (name == wanted) return device;
    // Steps over both names and their zeros: "Arial" with "Helv" takes 5 + 1 + 4 + 1 = 11 units.
    at += name.size() + 1 + std::u16string_view(device).size() + 1;
  }
  return nullptr;
}

DWORD FindSubstituteByTable(const FontSubstitutionTable* table, const SubstitutionFace& face,
                            std::span<const SubstitutionCandidate> candidates, DWORD& index) {
  const char16_t* device = table ? FindSubstitutePair(*table, face.name.c_str()) : nullptr;
  if (!device) return kSubstituteNone;
  Scores scores(candidates.size(), 0);
  for (size_t i = 0; i < candidates.size(); ++i)
    if (candidates[i].name == device) scores[i] += 2;
  BYTE top = TopScore(scores);
  // The table names a device font that is not among the candidates.
  if (top == 0) return kSubstituteNone;
  ScoreCharsetMatch(scores, candidates, face);
  // An unchanged top means that no candidate of that name fits the face's character set. The index
  // is left alone, and the caller may go on to scoring.
  if (TopScore(scores) == top) return kSubstituteNone;
  ScoreStyleMatch(scores, candidates, face);
  return FirstAtTop(scores, index);
}

DWORD FindSubstituteByScore(const FontSubstitutionTable* table, const SubstitutionFace& face,
                            std::span<const SubstitutionCandidate> candidates, DWORD& index) {
  if (FindSubstituteByTable(table, face, candidates, index) == kSubstituteFound) return kSubstituteFound;
  if (candidates.empty()) return kSubstituteNone;
  Scores scores(candidates.size(), 0);
  for (size_t i = 0; i < candidates.size(); ++i)
    if (candidates[i].charSet == face.charSet) scores[i] += 16;
  BYTE before = TopScore(scores);
  if (!face.name.empty()) {
    ScoreNameGroups(scores, candidates, face);
    BYTE after = TopScore(scores);
    // A top that rose by at most 1 means the names told nothing, and pitch and family decide. From
    // 16, a rise to 17 leads here, while 18 means a group match and skips this round.
    if (after == before || after == static_cast<BYTE>(before + 1))
      ScoreTop(scores, candidates, [&](const SubstitutionCandidate& c) { return ScoreFamilyMatch(face, c); });
  }
  ScoreStyleMatch(scores, candidates, face);
  // With at least one candidate this path always answers with a font, however poor the match.
  return FirstAtTop(scores, index);
}

DWORD FindSubstituteDeviceFont(DWORD mode, const FontSubstitutionTable* table, const SubstitutionFace& face,
                               std::span<const SubstitutionCandidate> candidates, DWORD& index) {
  // Mode 2 trusts the table alone, mode 0 falls back to scoring, and any other mode fails without
  // looking at the candidates.
  if (mode == 2) return FindSubstituteByTable(table, face, candidates, index);
  if (mode == 0) return FindSubstituteByScore(table, face, candidates, index);
  return kSubstituteFailed;
}

}  // namespace Qvpf
