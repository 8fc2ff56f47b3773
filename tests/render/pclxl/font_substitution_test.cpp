// The font substitution table in its stored bytes, its pairs, and the choice
// of a device font for a TrueType face by the table and by the scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "render/pclxl/font_substitution.h"
#include "support/sample_printer.h"

namespace {

using namespace Qvpf;

// Copies by the string's length, so zeros between the names survive, two bytes to a unit in the
// machine's own byte order.
std::vector<BYTE> Stored(std::u16string units) {
  std::vector<BYTE> bytes(units.size() * 2);
  std::memcpy(bytes.data(), units.data(), bytes.size());
  return bytes;
}

// The length is given because a constructor that takes only the literal would stop at the first
// zero. The names and their zeros take 12 + 8 + 6 + 10 units, and the closing empty name makes 37.
const std::u16string kTwoPairs(u"Courier New\0Courier\0Arial\0Helvetica\0\0", 37);

TEST(FontSubstitution, StoredTablesByTable) {
  const struct {
    const char* what;
    std::vector<BYTE> bytes;
    bool ok;
  } cases[] = {
      {"two pairs", Stored(kTwoPairs), true},
      {"empty table", Stored(std::u16string(1, u'\0')), true},
      {"odd length",
       [] {
         // One byte more makes 75, which cannot be a whole number of 16-bit units.
         auto b = Stored(kTwoPairs);
         b.push_back(0);
         return b;
       }(),
       false},
      {"no closing empty name", Stored(kTwoPairs.substr(0, kTwoPairs.size() - 1)), false},
      {"device name runs past the end", Stored(std::u16string(u"Arial\0Helv", 10)), false},
      {"nothing", {}, false},
  };
  for (const auto& c : cases) {
    FontSubstitutionTable table;
    EXPECT_EQ(ParseFontSubstitutionTable(c.bytes.data(), static_cast<DWORD>(c.bytes.size()), table), c.ok) << c.what;
    // A table without pairs still holds its closing zero, so after a good parse it is not empty in
    // the vector's sense. A refused one leaves the vector empty, as it came in.
    EXPECT_EQ(table.empty(), !c.ok) << c.what;
  }
}

TEST(FontSubstitution, PairsMatchExactly) {
  FontSubstitutionTable table;
  auto bytes = Stored(kTwoPairs);
  ASSERT_TRUE(ParseFontSubstitutionTable(bytes.data(), static_cast<DWORD>(bytes.size()), table));
  // The lookup returns a pointer or null, so the name is wrapped in a string to compare its text
  // and not its address.
  EXPECT_EQ(std::u16string(FindSubstitutePair(table, u"Arial")), u"Helvetica");
  EXPECT_EQ(std::u16string(FindSubstitutePair(table, u"Courier New")), u"Courier");
  // Case counts here, unlike in the usual matching of font names.
  EXPECT_EQ(FindSubstitutePair(table, u"arial"), nullptr);
  EXPECT_EQ(FindSubstitutePair(table, u"Courier"), nullptr);  // a device name is not a face
}

// The printer's stored table, and the table of the device data in place of
// one that is missing, empty or malformed: the sample's resident fonts,
// each paired with the faces it stands in for.
TEST(FontSubstitution, PrinterTableOrTheDeviceDataDefault) {
  qvtest::SamplePrinterMachine machine;
  constexpr char16_t kSamplePairs[] =
      u"Courier New\0Courier\0Nimbus Mono PS\0Courier\0"
      u"Courier New Bold\0Courier Bd\0Nimbus Mono PS Bold\0Courier Bd\0"
      u"Arial\0Helvetica\0Nimbus Sans\0Helvetica\0"
      u"Arial Bold\0Helvetica Bd\0Nimbus Sans Bold\0Helvetica Bd\0"
      u"Times New Roman\0Times Rm\0Nimbus Roman\0Times Rm\0"
      u"Times New Roman Bold\0Times Bd\0Nimbus Roman Bold\0Times Bd\0";  // the literal's zero closes
  // Taking the array from begin to end keeps the zero the literal ends with; a string built from
  // its pointer would stop after the first name.
  const FontSubstitutionTable kDefault(std::begin(kSamplePairs), std::end(kSamplePairs));
  const FontSubstitutionTable kStored(kTwoPairs.begin(), kTwoPairs.end());
  // The full table is 37 units, or 74 bytes. The size 73 splits a unit, and 72 drops the closing
  // zero.
  const struct {
    const char* what;
    std::vector<BYTE> bytes;
    DWORD size;  // "FontSubTableSize"; 0 leaves it out
    const FontSubstitutionTable& expected;
  } cases[] = {
      {"stored", Stored(kTwoPairs), 74, kStored},
      {"size 0", Stored(kTwoPairs), 0, kDefault},
      {"odd length", Stored(kTwoPairs), 73, kDefault},
      {"no closing empty name", Stored(kTwoPairs.substr(0, 36)), 72, kDefault},
  };
  for (const auto& c : cases) {
    DWORD size = c.size;
    // The stored bytes are cut to the stored size, so the two values agree with each other: 73
    // stores the first 73 of 74 bytes, and 0 stores an empty value beside a size of 0.
    std::vector<BYTE> bytes(c.bytes.begin(), c.bytes.begin() + std::min<size_t>(c.size, c.bytes.size()));
    ASSERT_EQ(SetPrinterDataExW(machine.printer(), u"PrinterDriverData", u"FontSubTableSize", REG_DWORD,
                                reinterpret_cast<BYTE*>(&size), sizeof size),
              ERROR_SUCCESS);
    ASSERT_EQ(SetPrinterDataExW(machine.printer(), u"PrinterDriverData", u"FontSubTable", REG_BINARY, bytes.data(),
                                static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    auto table = ReadFontSubstitutionTable(machine.printer());
    // A bad stored table must not give null; the default is handed out in its place.
    ASSERT_NE(table, nullptr) << c.what;
    EXPECT_EQ(*table, c.expected) << c.what;
  }
}

// The order matters, since the tests name the chosen font by its index here. The character set is
// the third field, while in SubstitutionFace it is the second: Mincho has 128 third, the face MS
// Mincho has it second.
const std::vector<SubstitutionCandidate> kCandidates = {
    {u"Courier", 0x30, 0, 400, 0},      {u"Helvetica", 0x21, 0, 400, 0}, {u"Helvetica Bd", 0x21, 0, 700, 0},
    {u"Helvetica It", 0x21, 0, 400, 1}, {u"CG Times", 0x11, 0, 400, 0},  {u"Mincho", 0x11, 128, 400, 0},
};

DWORD Pick(DWORD mode, const FontSubstitutionTable* table, const SubstitutionFace& face, DWORD& index) {
  // No candidate has index 99, so finding it afterwards shows that the call left the index alone.
  index = 99;
  return FindSubstituteDeviceFont(mode, table, face, kCandidates, index);
}

TEST(FontSubstitution, ChoiceByTableAndScore) {
  FontSubstitutionTable table;
  auto bytes = Stored(std::u16string(u"Courier New\0Courier\0MS Mincho\0Courier\0\0", 39));
  ASSERT_TRUE(ParseFontSubstitutionTable(bytes.data(), static_cast<DWORD>(bytes.size()), table));
  // In mode 2 only the table decides: Arial has no pair and gets nothing, although mode 0 finds a
  // Helvetica for it. MS Mincho has a pair, but Courier is of character set 0 and the face of 128,
  // so the pair is refused. Mode 0 picks by score, where weight, slant and character set move the
  // choice between candidates. Mode 1 is an error, not a miss.
  const struct {
    const char* what;
    DWORD mode;
    SubstitutionFace face;
    DWORD status;
    DWORD index;
  } cases[] = {
      {"table pair", 2, {u"Courier New", 0, 0x31, 400, false}, kSubstituteFound, 0},
      {"pair of another character-set class", 2, {u"MS Mincho", 128, 0x11, 400, false}, kSubstituteNone, 99},
      {"no pair, table only", 2, {u"Arial", 0, 0x22, 400, false}, kSubstituteNone, 99},
      {"prefix of group 9", 0, {u"Arial Narrow", 0, 0x22, 400, false}, kSubstituteFound, 1},
      {"bold face", 0, {u"Arial", 0, 0x22, 700, false}, kSubstituteFound, 2},
      {"italic face", 0, {u"Arial", 0, 0x22, 400, true}, kSubstituteFound, 3},
      {"character set first", 0, {u"Some Mincho", 128, 0x12, 400, false}, kSubstituteFound, 5},
      {"Roman by family", 0, {u"Georgia", 0, 0x12, 400, false}, kSubstituteFound, 4},
      {"unknown mode", 1, {u"Courier New", 0, 0x31, 400, false}, kSubstituteFailed, 99},
  };
  for (const auto& c : cases) {
    DWORD index = 0;
    EXPECT_EQ(Pick(c.mode, &table, c.face, index), c.status) << c.what;
    EXPECT_EQ(index, c.index) << c.what;
  }
  DWORD index = 0;
  // Without a table, mode 2 reports that nothing was found rather than a failure.
  EXPECT_EQ(Pick(2, nullptr, {u"Courier New", 0, 0x31, 400, false}, index), kSubstituteNone);
}

}  // namespace
