/*
 * Checks the TrueType and bitmap glyph download code, the split of a font matrix into angle and
 * scales, and the text run emitter. The TrueType tests read a real font, patch its big-endian
 * bytes at offsets found through its table directory, and describe the result first, since the
 * segment and glyph calls work from the described info. The tests of printer output drive a job
 * through its context and compare the decoded operators. Within one job the order of calls
 * matters, because state written earlier decides what later calls still write.
 */
#include "render/pclxl/font_download.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "decoded_job.h"
#include "render/pclxl/text_output.h"

namespace {

using Bytes = std::vector<BYTE>;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Tests that read this font first assert that its bytes are not empty, so a machine without it
// fails there and not on an index inside the helpers.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A path that cannot be opened gives an empty vector, because the iterator of a stream without a
// file is at its end from the start.
Bytes ReadFont(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Big-endian, as sfnt tables store their numbers: the bytes 00 01 00 00 give 0x00010000. Nothing
// checks the range, so `at + 3` must lie inside the vector.
DWORD Get32(const Bytes& b, size_t at) {
  return DWORD(b[at]) << 24 | DWORD(b[at + 1]) << 16 | DWORD(b[at + 2]) << 8 | b[at + 3];
}
WORD Get16(const Bytes& b, size_t at) { return WORD(b[at] << 8 | b[at + 1]); }
void Put16(Bytes& b, size_t at, WORD v) { b[at] = BYTE(v >> 8), b[at + 1] = BYTE(v); }
// The high half goes first, so 0x00010002 is stored as 00 01 00 02.
void Put32(Bytes& b, size_t at, DWORD v) { Put16(b, at, WORD(v >> 16)), Put16(b, at + 2, WORD(v)); }

// The directory entry of a table of a single font.
size_t Entry(const Bytes& font, const char* tag) {
  // The directory is a 12-byte header with the table count at offset 4, then 16-byte records of
  // tag, checksum, offset and length. The result is the position of the record itself, so callers
  // add 8 to reach the table's offset and 12 to reach its length.
  for (size_t i = 0; i < Get16(font, 4); ++i)
    if (std::memcmp(font.data() + 12 + 16 * i, tag, 4) == 0) return 12 + 16 * i;
  // A missing tag marks the test as failed but does not stop it; the caller goes on with position
  // 0.
  ADD_FAILURE() << "no table " << tag;
  return 0;
}
// Like Entry, this expects a bare font with its directory at byte 0, not the output of Collection.
size_t TableAt(const Bytes& font, const char* tag) { return Get32(font, Entry(font, tag) + 8); }

// The font as the only member of a collection whose member offset is `member`.
Bytes Collection(const Bytes& font, DWORD member = 16) {
  // Tag, version, a member count of 1, and four bytes for the member's offset: 16 bytes in all,
  // which is why 16 is the offset of a sound member.
  Bytes out = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  Put32(out, 12, member);
  Bytes moved = font;
  // Table offsets in a collection count from the start of the whole file, so each grows by the 16
  // bytes put in front: a table at 1000 is then found at 1016. Unshifted, every table would be
  // read 16 bytes too early.
  for (size_t i = 0; i < Get16(font, 4); ++i) Put32(moved, 12 + 16 * i + 8, Get32(font, 12 + 16 * i + 8) + 16);
  out.insert(out.end(), moved.begin(), moved.end());
  return out;
}

const std::u16string kFace = u"DejaVu Sans";

// The cast requires a 16-bit WCHAR. The tests expect 0 for a font that was described and -1 for
// one that was refused.
int Describe(const Bytes& file, Qvpf::TrueTypeInfo& info, const std::u16string& face = kFace) {
  return Qvpf::DescribeTrueTypeFile(file.data(), DWORD(file.size()), reinterpret_cast<const WCHAR*>(face.c_str()),
                                    &info);
}

TEST(FontDownload, ASoundFontOrCollectionMemberIsDescribed) {
  const Bytes font = ReadFont(kDejaVuSans);
  ASSERT_FALSE(font.empty());
  Qvpf::TrueTypeInfo info{};
  ASSERT_EQ(Describe(font, info), 0);
  // The expected counts are read straight from the font's bytes, so the test holds for whichever
  // release of the font is installed.
  EXPECT_EQ(info.numGlyphs, Get16(font, TableAt(font, "maxp") + 4));
  EXPECT_EQ(info.numberOfHMetrics, Get16(font, TableAt(font, "hhea") + 34));
  ASSERT_NE(Qvpf::FindTrueTypeTable(info, "glyf"), nullptr);
  EXPECT_EQ(Qvpf::FindTrueTypeTable(info, "glyf")->offset, TableAt(font, "glyf"));
  // A tag the description does not hold gives null, so callers have to test the result before
  // using it.
  EXPECT_EQ(Qvpf::FindTrueTypeTable(info, "GPOS"), nullptr);

  const Bytes collection = Collection(font);
  ASSERT_EQ(Describe(collection, info), 0);
  // For a collection this field holds the file's own tag, the bytes of "ttcf", and not the version
  // of the member; the member's directory is found through offsetTable.
  EXPECT_EQ(info.sfntVersion, 0x74746366u);
  EXPECT_EQ(info.offsetTable, 16u);
  // A leading @ asks for the vertical form of a face, which lives in the same font, so it must
  // match the plain name. A different family name must not.
  EXPECT_EQ(Describe(collection, info, u"@DejaVu Sans"), 0);
  EXPECT_EQ(Describe(collection, info, u"DejaVu Serif"), -1);
}

// Damaged fonts are not described, so their text goes as bitmaps.
TEST(FontDownload, ADamagedFontIsNotDescribed) {
  const Bytes font = ReadFont(kDejaVuSans);
  ASSERT_FALSE(font.empty());
  const size_t hhea = TableAt(font, "hhea");
  const WORD glyphs = Get16(font, TableAt(font, "maxp") + 4);
  // Renaming the maxp tag hides that table without moving the others. A length equal to the file's
  // size must end past the file, because the table does not start at 0. Forty bytes hold the
  // directory header, one full record and 12 bytes of the next.
  const struct {
    const char* name;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"loca past glyf",
       [&](Bytes& f) {
         // The word at offset 50 of head gives the loca format: 0 means 16-bit offsets stored
         // halved, otherwise they are full 32-bit offsets.
         const bool longOffsets = Get16(f, TableAt(f, "head") + 50) != 0;
         // loca has one entry more than there are glyphs, so entry number `glyphs` is the last one
         // and marks the end of the last outline.
         const size_t last = TableAt(f, "loca") + size_t(glyphs) * (longOffsets ? 4 : 2);
         // Eight bytes beyond the length of glyf: a length of 1000 makes 1008, written as 1008 in
         // the long form and as 504 in the short.
         const DWORD past = Get32(f, Entry(f, "glyf") + 12) + 8;
         longOffsets ? Put32(f, last, past) : Put16(f, last, WORD(past / 2));
       }},
      {"numberOfHMetrics 0", [&](Bytes& f) { Put16(f, hhea + 34, 0); }},
      {"numberOfHMetrics above numGlyphs", [&](Bytes& f) { Put16(f, hhea + 34, WORD(glyphs + 1)); }},
      {"a table past the file", [&](Bytes& f) { Put32(f, Entry(f, "hmtx") + 12, DWORD(f.size())); }},
      {"no maxp", [&](Bytes& f) { std::memcpy(f.data() + Entry(f, "maxp"), "xxxx", 4); }},
      {"a cut directory", [&](Bytes& f) { f.resize(40); }},
  };
  for (const auto& c : cases) {
    // Each case starts from an undamaged copy, so one fault cannot hide behind another.
    Bytes damaged = font;
    c.damage(damaged);
    Qvpf::TrueTypeInfo info{};
    EXPECT_EQ(Describe(damaged, info), -1) << c.name;
  }
  Qvpf::TrueTypeInfo info{};
  // This offset is 256 below 2^32, so adding a directory of 16 records, 12 + 256 bytes, would wrap
  // in 32 bits and look like a position near the start of the file.
  EXPECT_EQ(Describe(Collection(font, 0xFFFFFF00), info), -1) << "member past the file";
  // The collection is 16 bytes longer than the font, so this member starts 8 bytes before the end,
  // too few for its 12-byte directory header.
  EXPECT_EQ(Describe(Collection(font, DWORD(font.size() + 8)), info), -1) << "member inside the file's last bytes";
}

// Gives each test its own job, so no cached printer state passes from one test to the next.
class FontJob : public ::testing::Test {
 protected:
  Qvpf::RenderContext* context() { return job_.context(); }
  std::vector<std::string> Operators() { return job_.Operators(); }
  qvtest::PclxlJob job_;
};

// The glyph id of the font's first composite glyph, with its outline's place.
WORD FirstComposite(const Bytes& font, size_t& outline) {
  // The outline position is an absolute offset in the font, ready for patching. It stays untouched
  // when no composite is found, and the result is then 0, so callers must rule out 0 first.
  const bool longOffsets = Get16(font, TableAt(font, "head") + 50) != 0;
  const size_t loca = TableAt(font, "loca"), glyf = TableAt(font, "glyf");
  for (WORD id = 0; id < Get16(font, TableAt(font, "maxp") + 4); ++id) {
    // Short entries are doubled: a stored 300 means byte 600 of glyf. The entry after a glyph's
    // own gives its end, and it exists for the last glyph too.
    const size_t start = longOffsets ? Get32(font, loca + 4 * id) : 2 * size_t(Get16(font, loca + 2 * id));
    const size_t end = longOffsets ? Get32(font, loca + 4 * id + 4) : 2 * size_t(Get16(font, loca + 2 * id + 2));
    // Equal offsets mean a glyph without an outline, whose bytes must not be read. The outline
    // starts with a signed contour count, and its top bit is set when the count is negative, which
    // marks a composite.
    if (end > start && (font[glyf + start] & 0x80)) return outline = glyf + start, id;
  }
  return 0;
}

TEST_F(FontJob, ACompositeSendsItsPartsAsCodeFFFFAndOneNamingItselfFails) {
  Bytes font = ReadFont(kDejaVuSans);
  ASSERT_FALSE(font.empty());
  size_t outline = 0;
  const WORD composite = FirstComposite(font, outline);
  ASSERT_NE(composite, 0);
  Qvpf::TrueTypeInfo info{};
  ASSERT_EQ(Describe(font, info), 0);
  ASSERT_EQ(Qvpf::DownloadTrueTypeGlyph(context(), composite, 7, info), 0);
  // Offset 12 is past the 10-byte glyph header and the component's 2-byte flags, where the
  // component's glyph id lies.
  Put16(font, outline + 12, composite);  // the first component names its composite
  ASSERT_EQ(Describe(font, info), 0);
  // A glyph that contains itself would recurse without end, so it has to be refused even though
  // the description above succeeds.
  EXPECT_EQ(Qvpf::DownloadTrueTypeGlyph(context(), composite, 8, info), -1);
  const auto lines = Operators();
  ASSERT_GE(lines.size(), 2u);
  // The composite goes first under the code asked for, and a part follows under 65535, so parts
  // never take up a code of their own.
  EXPECT_THAT(lines[0], HasSubstr("ReadChar CharCode=uint16(7)"));
  EXPECT_THAT(lines[1], HasSubstr("ReadChar CharCode=uint16(65535)"));
}

TEST(FontDownload, TheSegmentKeepsItsTableCountAndLeavesAMissingTablesEntryZero) {
  Bytes font = ReadFont(kDejaVuSans);
  ASSERT_FALSE(font.empty());
  // Only the tag changes, so the directory still has its old number of records while a lookup of
  // fpgm finds nothing.
  std::memcpy(font.data() + Entry(font, "fpgm"), "xxxx", 4);
  Qvpf::TrueTypeInfo info{};
  ASSERT_EQ(Describe(font, info), 0);
  const char* tags[] = {"cvt ", "fpgm", "gdir", "head", "hhea", "hmtx", "maxp", "prep"};
  DWORD tables = 0;
  // Tables are padded to four bytes in the segment, so a length of 5 counts as 8. Tags without a
  // table add nothing here, but their directory entries are still counted in the size below.
  for (const char* tag : tags)
    if (const auto* table = Qvpf::FindTrueTypeTable(info, tag)) tables += (table->length + 3) & ~3u;
  const DWORD size = 12 + 16 * 8 + tables;
  // Six bytes come before the font data: a 16-bit segment identifier and the 32-bit size, which
  // leaves out those six bytes.
  Bytes segment(6 + size, 0);
  EXPECT_EQ(Qvpf::WriteTrueTypeSegment(info, size, segment.data(), tags, 8), 0);
  EXPECT_EQ(Get16(segment, 0), 0x4754);
  EXPECT_EQ(Get32(segment, 2), size);
  const size_t directory = 6 + 12;
  EXPECT_EQ(Get16(segment, 6 + 4), 8);
  // The missing fpgm leaves no gap: gdir moves up into entry 1, and the unused entry is the eighth
  // one, all zero. The count above stays 8 all the same.
  EXPECT_EQ(std::string(segment.begin() + directory + 16, segment.begin() + directory + 20), "gdir");
  EXPECT_EQ(Get32(segment, directory + 16 + 8), 0u);
  EXPECT_EQ(Bytes(segment.begin() + directory + 7 * 16, segment.begin() + directory + 8 * 16), Bytes(16, 0));
  // Each entry's checksum is the sum of its table's words, as it lies in the segment.
  for (int i = 0; i < 6; ++i) {
    const size_t entry = directory + 16 * size_t(i);
    // gdir has an entry but no table data in the segment, so there is nothing to sum.
    if (std::string(segment.begin() + entry, segment.begin() + entry + 4) == "gdir") continue;
    DWORD sum = 0;
    for (DWORD at = 0; at < ((Get32(segment, entry + 12) + 3) & ~3u); at += 4)
      sum += Get32(segment, 6 + Get32(segment, entry + 8) + at);
    EXPECT_EQ(Get32(segment, entry + 4), sum) << i;
  }
}

// The turn of a font by an escapement, as the engine builds its matrix.
float Cos(double degrees) { return float(std::cos(degrees * M_PI / 180)); }
float Sin(double degrees) { return float(std::sin(degrees * M_PI / 180)); }

TEST(TextTransform, TheFontMatrixGivesWholeDegreesScaleAndShear) {
  // The last row is a mirror and comes out as a negative vertical scale at angle 0, while negating
  // both axes, in the row before it, is read as a turn by 180 with positive scales.
  const struct {
    float m11, m12, m21, m22;
    int angle;
    float scaleX, scaleY, shearX;
  } cases[] = {
      {2, 0, 0, 2, 0, 2, 2, 0},
      {Cos(30), -Sin(30), Sin(30), Cos(30), 30, 1, 1, 0},
      {Cos(60), -Sin(60), Sin(60), Cos(60), 60, 1, 1, 0},
      {Cos(45), -Sin(45), Sin(45), Cos(45), 45, 1, 1, 0},
      {0, -3, 3, 0, 90, 3, 3, 0},
      {-1, 0, 0, -1, 180, 1, 1, 0},
      {1, 0, 0, -1, 0, 1, -1, 0},
  };
  for (const auto& c : cases) {
    Qvpf::TextFontInfo run{};
    EXPECT_EQ(Qvpf::DecomposeFontTransform(c.m11, c.m12, c.m21, c.m22, &run), 0);
    // The angle must be exact, although the sines and cosines are rounded floats; the scales and
    // the shear get a tolerance.
    EXPECT_EQ(run.charAngle, c.angle) << c.m11 << " " << c.m12;
    EXPECT_NEAR(run.charScaleX, c.scaleX, 1e-4) << c.angle;
    EXPECT_NEAR(run.charScaleY, c.scaleY, 1e-4) << c.angle;
    EXPECT_NEAR(run.charShearX, c.shearX, 1e-4) << c.angle;
  }
  EXPECT_EQ(Qvpf::AngleOfVector(1, 0), 0);
  EXPECT_EQ(Qvpf::AngleOfVector(0, 1), 90);
  EXPECT_EQ(Qvpf::AngleOfVector(-1, 0), 180);
  EXPECT_EQ(Qvpf::AngleOfVector(0, -1), 270);
  // A tiny rounding error must not push the angle off 0. Directions below the x axis count on to
  // 270 rather than turning negative.
  EXPECT_EQ(Qvpf::AngleOfVector(1, 1e-9f), 0);
  EXPECT_EQ(Qvpf::AngleOfVector(-1, -1), 225);
}

// Sends runs of glyphs through one job. run_ keeps its values between calls, so a test can change
// a single field and see which operators that brings back.
class TextRunJob : public FontJob {
 protected:
  int Run(std::vector<GLYPHPOS> positions, ULONG charInc = 0, FLONG accel = SO_HORIZONTAL) {
    STROBJ string{};
    string.cGlyphs = ULONG(positions.size());
    string.ulCharInc = charInc;
    string.flAccel = accel;
    // Character codes are all 0, so the text arrays show only how many glyphs were sent; the
    // spacing arrays carry what is under test.
    std::vector<WORD> codes(positions.size(), 0);
    return Qvpf::EmitTextRun(context(), &string, ULONG(positions.size()), positions.data(), codes.data(), run_);
  }
  static GLYPHPOS At(LONG x, LONG y) { return GLYPHPOS{0, nullptr, POINTL{x, y}}; }
  Qvpf::TextFontInfo run_{0, 1, 1, 0, 0, 0, 0, 0, "F:PL", 100, 590};
};

// The first run writes the full state and the second only a cursor and text, with spacings 30 - 10
// = 20, 45 - 30 = 15 and 0 for the last glyph. The third has a new scale, which brings the angle
// back as well, and runs leftwards with -20. The last moves down from 80 to 95 and so gets
// YSpacingData.
TEST_F(TextRunJob, TheStateIsWrittenOnceAndAChangedScaleWritesTheAngleAgain) {
  ASSERT_EQ(Run({At(10, 20)}), 0);
  ASSERT_EQ(Run({At(10, 40), At(30, 40), At(45, 40)}), 0);
  run_.charScaleX = 2;
  ASSERT_EQ(Run({At(30, 60), At(10, 60)}, 20, SO_HORIZONTAL | SO_REVERSED), 0);
  ASSERT_EQ(Run({At(10, 80), At(10, 95)}), 0);
  const auto lines = Operators();
  EXPECT_THAT(lines,
              ElementsAre(HasSubstr("SetCharBoldValue"), HasSubstr("SetCharShear"), HasSubstr("SetCharScale"),
                          HasSubstr("SetCharSubMode"), HasSubstr("SetCharAttributes"), HasSubstr("SetFont"),
                          HasSubstr("SetCursor"), HasSubstr("SetCharAngle"),
                          "Text TextData=uint16_array(0) XSpacingData=sint16_array(0)", HasSubstr("SetCursor"),
                          "Text TextData=uint16_array(0, 0, 0) XSpacingData=sint16_array(20, 15, 0)",
                          HasSubstr("SetCharScale CharScale=real32_xy(2, 1)"), "SetCharAngle CharAngle=uint16(0)",
                          HasSubstr("SetCursor"), "Text TextData=uint16_array(0, 0) XSpacingData=sint16_array(-20, 0)",
                          HasSubstr("SetCursor"), "Text TextData=uint16_array(0, 0) YSpacingData=sint16_array(15, 0)"));
}

}  // namespace

namespace {

TEST_F(FontJob, ABitmapGlyphGoesWithItsOffsetsSizeAndRows) {
  struct {
    // GLYPHBITS declares a single byte of bitmap, so the six row bytes copied below run on into
    // `more`.
    GLYPHBITS bits;
    BYTE more[4];
  } glyph{};
  // The origin's y is negative above the baseline, and the glyph record stores it with the sign
  // turned, as a top of 5.
  glyph.bits.ptlOrigin = {2, -5};
  glyph.bits.sizlBitmap = {9, 3};
  // Nine pixels need two bytes a row, so three rows take six bytes.
  const BYTE rows[] = {0xFF, 0x80, 0x01, 0x00, 0xAA, 0x80};
  std::memcpy(glyph.bits.aj, rows, sizeof rows);
  GLYPHDEF def{};
  def.pgb = &glyph.bits;
  const GLYPHPOS position{7, &def, POINTL{0, 0}};
  const Qvpf::TextFontInfo run{};
  ASSERT_EQ(Qvpf::DownloadBitmapGlyph(context(), nullptr, position, 3, run), 0);
  // The reader expects a stream header before the operators, so one is put in front of what the
  // job returns.
  static const std::string kHeader = ") HP-PCL XL;2;1;test\r\n";
  std::vector<uint8_t> bytes(kHeader.begin(), kHeader.end());
  const auto stream = job_.Finish();
  bytes.insert(bytes.end(), stream.begin(), stream.end());
  const auto read = qvhost::pclxl::ReadJob(bytes);
  ASSERT_TRUE(read.ok) << read.error;
  ASSERT_FALSE(read.records.empty());
  const auto& record = read.records.back();
  EXPECT_EQ(record.name, "ReadChar");
  // The code is the 3 passed to the call, not the glyph handle 7 in the position.
  EXPECT_EQ(record.Find("CharCode")->value.Int(), 3);
  // Format 0, class 0, left 2, top 5, 9 x 3, then rows of 2 bytes.
  EXPECT_THAT(record.data, ElementsAre(0, 0, 0, 2, 0, 5, 0, 9, 0, 3, 0xFF, 0x80, 0x01, 0x00, 0xAA, 0x80));
}

}  // namespace

namespace {

TEST(FontDownload, BoldMarginsGrowWithThePointSizeAndThickenTheGlyph) {
  // Margins are in the order left, top, right, bottom. When the growth along an axis is odd, the
  // extra pixel goes to the top and the right: 60 gives 0 and 1 across, 180 gives 1 and 2.
  const struct {
    float size;
    Qvpf::BoldMargins margins;
  } cases[] = {
      {50, {0, 0, 0, 0, false}}, {60, {0, 1, 1, 0, true}},  {150, {1, 1, 1, 1, true}}, {180, {1, 2, 2, 1, true}},
      {220, {2, 2, 2, 2, true}}, {300, {3, 3, 3, 3, true}}, {350, {3, 4, 4, 3, true}},
  };
  for (const auto& c : cases) {
    const Qvpf::BoldMargins m = Qvpf::ComputeBoldMargins(c.size, 600);
    EXPECT_EQ(std::vector<LONG>({m.left, m.top, m.right, m.bottom}),
              std::vector<LONG>({c.margins.left, c.margins.top, c.margins.right, c.margins.bottom}))
        << c.size;
    EXPECT_EQ(m.embolden, c.margins.embolden) << c.size;
  }
  // One pixel grows into its 3 x 3 block.
  const BYTE dot = 0x80;
  // One pixel with a margin of 1 on each side makes rows of three set bits, 0xE0, each row in a
  // byte of its own.
  EXPECT_EQ(Qvpf::EmboldenGlyphBitmap(&dot, 1, 1, {1, 1, 1, 1, true}), (Bytes{0xE0, 0xE0, 0xE0}));
}

}  // namespace
