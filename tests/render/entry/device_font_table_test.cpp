// Font records' metrics: every part a record names must lie inside it, and
// the width table by character code.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/context/render_context.h"
#include "render/entry/device_font_table.h"
#include "render/pclxl/device_fonts.h"

namespace {

using namespace Qvpf;

// A font record built byte by byte: a header of zeros, with the variable parts appended behind it
// and found through offsets in the header.
struct Record {
  std::vector<BYTE> bytes = std::vector<BYTE>(kFontMetricsHeaderSize, 0);
  // Writes the low n bytes of v at a byte offset, lowest byte first, so 900 in two bytes becomes
  // 0x84 0x03. The fields lie at odd offsets, hence the byte loop. A write past the end grows the
  // record with zeros.
  void Put(DWORD at, DWORD v, int n) {
    if (bytes.size() < at + n) bytes.resize(at + n);
    for (int i = 0; i < n; ++i) bytes[at + i] = static_cast<BYTE>(v >> (8 * i));
  }
  // Returns the offset where the part begins, ready to be stored in the header. It must be taken
  // before the insert, as the size changes with it.
  DWORD Append(std::vector<BYTE> part) {
    DWORD at = static_cast<DWORD>(bytes.size());
    bytes.insert(bytes.end(), part.begin(), part.end());
    return at;
  }
};

// Codes 65..67 with widths 500, -3 and 700; default character 66; a face,
// driver information, extended metrics and two kerning pairs.
Record GoodRecord() {
  Record r;
  r.Put(29, 65, 1);
  r.Put(30, 67, 1);
  // The default character is stored relative to the first code: 65 + 1 = 66.
  r.Put(31, 1, 1);
  r.Put(27, 900, 2);
  r.Put(39, r.Append({'C', 'o', 'u', 'r', 'i', 'e', 'r', 0}), 4);
  // The text is read as a hexadecimal number; the font block test expects it back as the key
  // 0x12A.
  r.Put(73, r.Append({'1', '2', 'A', 0}), 4);
  r.Put(53, r.Append(std::vector<BYTE>(kExtTextMetricSize, 1)), 4);
  // Signed 16-bit widths, low byte first: 0x01F4 is 500, 0xFFFD is -3 and 0x02BC is 700, one for
  // each code from 65 to 67.
  r.Put(57, r.Append({0xF4, 0x01, 0xFD, 0xFF, 0xBC, 0x02}), 4);
  // A count of 2, then pairs of two characters and a signed amount: "AV" by -16 and "To" by -8.
  // The table must stay the last part, because a case below finds its count at 10 bytes from the
  // end.
  r.Put(65, r.Append({2, 0, 'A', 'V', 0xF0, 0xFF, 'T', 'o', 0xF8, 0xFF}), 4);
  return r;
}

// The spoiled offsets miss by little where they can: the extent table needs 3 * 2 = 6 bytes and
// has 4, the kerning count needs 2 and has 1, and a count of 3 pairs needs 2 + 3 * 4 = 14 bytes
// where 10 remain.
TEST(DeviceFontTable, RecordsWithPartsOutsideAreRefused) {
  const struct {
    const char* what;
    std::function<void(Record&)> spoil;
  } cases[] = {
      {"short header", [](Record& r) { r.bytes.resize(kFontMetricsHeaderSize - 1); }},
      {"face past the record", [](Record& r) { r.Put(39, 0x10000, 4); }},
      {"face not ended",
       [](Record& r) {
         // Points the name at the very last byte and makes that byte a letter, so the record ends
         // before a terminating zero is found.
         r.Put(39, static_cast<DWORD>(r.bytes.size()) - 1, 4);
         r.bytes.back() = 'x';
       }},
      {"extent table past the record", [](Record& r) { r.Put(57, static_cast<DWORD>(r.bytes.size()) - 4, 4); }},
      {"kerning pairs past the record", [](Record& r) { r.Put(r.bytes.size() - 10, 3, 2); }},
      {"kerning table at the end", [](Record& r) { r.Put(65, static_cast<DWORD>(r.bytes.size()) - 1, 4); }},
      {"driver information past the record", [](Record& r) { r.Put(73, 0xFFFFFFFF, 4); }},
      {"extended metrics past the record", [](Record& r) { r.Put(53, static_cast<DWORD>(r.bytes.size()) - 51, 4); }},
      {"last code before the first", [](Record& r) { r.Put(30, 60, 1); }},
  };
  FontRecordMetrics m{};
  Record good = GoodRecord();
  // The untouched record has to pass first; otherwise the refusals below could come from a mistake
  // in GoodRecord and not from the spoiled part.
  ASSERT_TRUE(ReadFontRecordMetrics(good.bytes.data(), static_cast<DWORD>(good.bytes.size()), m));
  EXPECT_EQ(m.kernPairCount, 2);
  for (const auto& c : cases) {
    // A fresh record for each case, so the damage of one does not carry into the next.
    Record r = GoodRecord();
    c.spoil(r);
    EXPECT_FALSE(ReadFontRecordMetrics(r.bytes.data(), static_cast<DWORD>(r.bytes.size()), m)) << c.what;
  }
}

TEST(DeviceFontTable, WidthTableByCode) {
  const struct {
    const char* what;
    bool extents;
    BYTE charSet;
    // A negative width is stored as 0, and codes outside 65..67 take the width of the default
    // character. With 66 as default and -3 as its width, both b and other are 0 in the first case.
    WORD a, b, other;  // codes 65, 66 and any code outside the table
  } cases[] = {
      {"extent table", true, 0, 500, 0, 0},  // 66 is -3; the default character is 66
      {"maximum width", false, 0, 900, 900, 900},
      {"half the maximum for a double-byte set", false, 0x80, 450, 450, 450},
  };
  for (const auto& c : cases) {
    Record r = GoodRecord();
    r.Put(19, c.charSet, 1);
    // An extent offset of 0 means that the record has no table. The codes then share the maximum
    // width of 900, or 900 / 2 = 450 when the character set is 0x80.
    if (!c.extents) r.Put(57, 0, 4);
    FontRecordMetrics m{};
    ASSERT_TRUE(ReadFontRecordMetrics(r.bytes.data(), static_cast<DWORD>(r.bytes.size()), m)) << c.what;
    // Left uninitialised, so the entries checked below must have been written by BuildWidthTable,
    // including code 200, which lies outside the record's range.
    WORD table[kWidthTableSize];
    BuildWidthTable(table, r.bytes.data(), m);
    EXPECT_EQ(table[65], c.a) << c.what;
    EXPECT_EQ(table[66], c.b) << c.what;
    EXPECT_EQ(table[200], c.other) << c.what;
  }
  Record r = GoodRecord();
  // Relative again: 65 + 2 = 67, whose width is 700. Code 0 takes that width as a code outside the
  // range, code 67 has it from the table itself.
  r.Put(31, 2, 1);  // the default character is 67
  FontRecordMetrics m{};
  ASSERT_TRUE(ReadFontRecordMetrics(r.bytes.data(), static_cast<DWORD>(r.bytes.size()), m));
  WORD table[kWidthTableSize];
  BuildWidthTable(table, r.bytes.data(), m);
  EXPECT_EQ(table[0], 700);
  EXPECT_EQ(table[67], 700);
}

// The engine's metrics of a record: the edge numbers of its pitch, weight,
// strike-out position and kerning, and the names the name table gives.
struct Metrics {
  // Filled with 0xCD so that a field left unwritten shows up as garbage and does not pass for a
  // zero.
  std::vector<BYTE> area = std::vector<BYTE>(kIfiMetricsArea, 0xCD);
  const IFIMETRICS& ifi() const { return *reinterpret_cast<const IFIMETRICS*>(area.data()); }
  // The offset counts bytes from the start of the area, not characters, and the text must end with
  // a zero.
  std::u16string Name(PTRDIFF at) const { return reinterpret_cast<const char16_t*>(area.data() + at); }
};

// Runs the three steps in the order they depend on each other: metrics from the record, widths
// from the metrics, then the engine's structure from both. Returns the bytes used, or 0 when the
// result does not fit the area. Without a row the names come from the record itself.
ULONG Fill(Record r, Metrics& out, const DeviceFontNameRow* row = nullptr) {
  FontRecordMetrics m{};
  EXPECT_TRUE(ReadFontRecordMetrics(r.bytes.data(), static_cast<DWORD>(r.bytes.size()), m));
  WORD widths[kWidthTableSize];
  BuildWidthTable(widths, r.bytes.data(), m);
  return FillIfiMetrics(out.area.data(), kIfiMetricsArea, widths, r.bytes.data(), m, row);
}

TEST(DeviceFontTable, IfiMetricsFollowTheRecord) {
  // Where GoodRecord keeps its extended metrics.
  const DWORD etm = GoodRecord().bytes[53];
  // The etm offset above is read from a single byte, which holds only while the extended metrics
  // begin below 256 in GoodRecord. The two ascent cases pin down a rule with a switch in it: 1000
  // gives a quarter, 250, while 800 gives a half, 400.
  const struct {
    const char* what;
    std::function<void(Record&)> change;
    std::function<void(const IFIMETRICS&)> check;
  } cases[] = {
      {"pitch nibble 0 is fixed", [](Record& r) { r.Put(24, 0x30, 1); },
       [](const IFIMETRICS& ifi) {
         EXPECT_EQ(ifi.jWinPitchAndFamily, 0x30 | FIXED_PITCH);
         EXPECT_EQ(ifi.flInfo & 0x401000u, 0x401000u);
         EXPECT_EQ(ifi.panose.bProportion, 3);  // modern
       }},
      {"a fixed double-byte face", [](Record& r) { r.Put(24, 0x30, 1), r.Put(19, 0x80, 1); },
       [](const IFIMETRICS& ifi) {
         // The double-byte set changes how a fixed pitch is reported: the constant-width flag must
         // be absent, although the single-byte face above has it.
         EXPECT_EQ(ifi.flInfo & ULONG{FM_INFO_CONSTANT_WIDTH}, 0u);
         EXPECT_EQ(ifi.flInfo & 0x10400000u, 0x10400000u);
         EXPECT_EQ(ifi.wcDefaultChar, 0xFF65);
       }},
      {"proportional", [](Record& r) { r.Put(24, 0x21, 1); },
       [](const IFIMETRICS& ifi) {
         EXPECT_EQ(ifi.jWinPitchAndFamily, 0x20 | VARIABLE_PITCH);
         // Compares the whole flag word, not a mask as in the cases above, so an unexpected extra
         // flag fails as well.
         EXPECT_EQ(ifi.flInfo, 0x82010u);
         EXPECT_EQ(ifi.panose.bSerifStyle, 11);  // swiss
       }},
      {"weight 0", [](Record& r) { r.Put(17, 0, 2); },
       [](const IFIMETRICS& ifi) {
         // A weight of 0 counts as not given and becomes the normal 400. The next case shows the
         // same fallback for a value above 1000.
         EXPECT_EQ(ifi.usWinWeight, 400);
         EXPECT_EQ(ifi.panose.bWeight, 5);
       }},
      {"weight above 1000", [](Record& r) { r.Put(17, 1200, 2); },
       [](const IFIMETRICS& ifi) { EXPECT_EQ(ifi.usWinWeight, 400); }},
      {"lower-case ascent 1000", [&](Record& r) { r.Put(etm + 18, 1000, 2); },
       [](const IFIMETRICS& ifi) { EXPECT_EQ(ifi.fwdStrikeoutPosition, 250); }},
      {"lower-case ascent 800", [&](Record& r) { r.Put(etm + 18, 800, 2); },
       [](const IFIMETRICS& ifi) { EXPECT_EQ(ifi.fwdStrikeoutPosition, 400); }},
      {"no kerning table", [](Record& r) { r.Put(65, 0, 4); },
       [](const IFIMETRICS& ifi) { EXPECT_EQ(ifi.cKerningPairs, 0u); }},
      {"average from the widths", [](Record& r) { r.Put(25, 0, 2); },
       [](const IFIMETRICS& ifi) {
         // The -3 of code 66 enters the sum as 0, and the added 1 rounds: 1201 / 3 is 400 in whole
         // numbers. The average is worked out only because the record's own value was set to 0.
         EXPECT_EQ(ifi.fwdAveCharWidth, 400);  // (500 + 0 + 700 + 1) / 3
         EXPECT_EQ(ifi.fwdMaxCharInc, 900);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Record r = GoodRecord();
    c.change(r);
    Metrics out;
    const ULONG size = Fill(r, out);
    // Guards the check that follows: a result of 0 would mean a refused fill, whose fields are not
    // worth reading.
    ASSERT_GT(size, sizeof(IFIMETRICS));
    EXPECT_EQ(out.ifi().cjThis, size);
    c.check(out.ifi());
  }
}

TEST(DeviceFontTable, SimulationsAndNamesFitTheArea) {
  Record r = GoodRecord();
  Metrics out;
  ASSERT_GT(Fill(r, out), 0u);
  const IFIMETRICS& ifi = out.ifi();
  EXPECT_EQ(out.Name(ifi.dpwszFaceName), u"Courier");
  const auto* sim = reinterpret_cast<const FONTSIM*>(out.area.data() + ifi.dpFontSim);
  const auto diff = [&](PTRDIFF at) {
    // Two offsets add up here: dpFontSim counts from the start of the metrics, while the offsets
    // inside FONTSIM count from that structure.
    return *reinterpret_cast<const FONTDIFF*>(out.area.data() + ifi.dpFontSim + at);
  };
  // GoodRecord leaves the weight at 0, which becomes 400, so the bold simulation has 700.
  EXPECT_EQ(diff(sim->dpBold).usWinWeight, ifi.usWinWeight + 300);
  EXPECT_EQ(diff(sim->dpBold).fsSelection & FM_SEL_BOLD, FM_SEL_BOLD);
  EXPECT_EQ(diff(sim->dpItalic).fsSelection & FM_SEL_ITALIC, FM_SEL_ITALIC);
  EXPECT_EQ(diff(sim->dpItalic).ptlCaret.y, 3);
  // The bold italic simulation is one unit wider than the plain face.
  EXPECT_EQ(diff(sim->dpBoldItalic).fwdMaxCharInc, ifi.fwdMaxCharInc + 1);
  // A record's own name of 32 characters or more, as face and family, with
  // the simulations passes the area: refused.
  Record longName = GoodRecord();
  // The 40 letters are appended without an end; the single zero appended next lands right behind
  // them and closes the name. The record itself is therefore valid, and only the size of the
  // result makes Fill return 0.
  longName.Put(39, longName.Append(std::vector<BYTE>(40, 'F')), 4);
  longName.Append({0});
  Metrics full;
  EXPECT_EQ(Fill(longName, full), 0u);
}

TEST(DeviceFontTable, KerningPairsInWideCharactersEndWithAZeroPair) {
  Record r = GoodRecord();
  // Appends a second table and points the header at it; the old one stays in the record unused. It
  // holds one pair with the amount 0xFFF6, which is -10.
  r.Put(65, r.Append({1, 0, 0x80, 'e', 0xF6, 0xFF}), 4);  // 0x80 is the euro sign in 1252
  FontRecordMetrics m{};
  ASSERT_TRUE(ReadFontRecordMetrics(r.bytes.data(), static_cast<DWORD>(r.bytes.size()), m));
  // Preset to ones so that the zeros of the closing pair must have been written by the conversion.
  FD_KERNINGPAIR pairs[3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  // The size returned counts the closing pair: one real pair plus one of zeros.
  EXPECT_EQ(ConvertKerningPairs(pairs, r.bytes.data(), m), 2 * sizeof(FD_KERNINGPAIR));
  EXPECT_EQ(pairs[0].wcFirst, 0x20AC);
  EXPECT_EQ(pairs[0].wcSecond, u'e');
  EXPECT_EQ(pairs[0].fwdKern, -10);
  EXPECT_EQ(pairs[1].wcFirst, 0);
  EXPECT_EQ(pairs[1].fwdKern, 0);
}

TEST(DeviceFontTable, FontBlockTakesTheNameTableRow) {
  RenderContext context{};
  // The context needs a heap for the font blocks. They are not freed one by one; destroying the
  // heap at the end of the test releases them.
  context.heap = HeapCreate(0, 0, 0);
  const struct {
    const char* device;
    const char16_t* face;
    const char16_t* family;
  } cases[] = {
      {"Helvetica Obl", u"Helvetica Ob", u"Helvetica Ob"},
      {"Times Bd It", u"Times BdIt", u"Times Roman"},
      {"Unlisted", u"Unlisted", u"Unlisted"},  // no row: the record's own name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    Record r = GoodRecord();
    // The + 1 takes the terminating zero along, without which the name would run on or the record
    // be refused.
    std::vector<BYTE> name(c.device, c.device + std::char_traits<char>::length(c.device) + 1);
    // The new name goes behind the other parts and the header is pointed at it, so the rest of
    // GoodRecord stays valid and only the name differs between cases.
    r.Put(39, r.Append(name), 4);
    DeviceFontBlock* block = BuildDeviceFontIfiMetrics(context, r.bytes.data(), static_cast<DWORD>(r.bytes.size()));
    ASSERT_NE(block, nullptr);
    const IFIMETRICS* ifi = DeviceFontIfiMetrics(block);
    const auto* base = reinterpret_cast<const BYTE*>(ifi);
    // Name offsets count in bytes from the start of the IFIMETRICS, not from the block that holds
    // it.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(base + ifi->dpwszFaceName)), c.face);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(base + ifi->dpwszFamilyName)), c.family);
    EXPECT_EQ(block->key, 0x12Au);  // the driver information's text
    EXPECT_EQ(block->kernCount, 2u);
    EXPECT_EQ(DeviceFontWidth(block, 65), 500);
  }
  // The same damage as in the refusal test, here to show that a record that cannot be read gives a
  // null block.
  Record bad = GoodRecord();
  bad.Put(57, static_cast<DWORD>(bad.bytes.size()) - 4, 4);  // the extent table runs past the record
  EXPECT_EQ(BuildDeviceFontIfiMetrics(context, bad.bytes.data(), static_cast<DWORD>(bad.bytes.size())), nullptr);
  HeapDestroy(context.heap);
}

// A glyph-set resource: the header, then (first, count) per run, then the handles.
std::vector<BYTE> GlyphSetResource(DWORD declared, DWORD glyphs, std::vector<std::pair<WORD, WORD>> runs,
                                   std::vector<WORD> handles) {
  // A glyph set has a header of its own, so the zeros that Record starts with are dropped.
  Record r;
  r.bytes.clear();
  r.Put(4, GS_16BIT_HANDLES, 4);
  r.Put(8, glyphs, 4);
  r.Put(12, static_cast<DWORD>(runs.size()), 4);
  // The writes go to the current end and grow the resource, two words for each run. The first run
  // thus begins at byte 16, right behind the four header numbers.
  for (auto [first, count] : runs)
    r.Put(static_cast<DWORD>(r.bytes.size()), first, 2), r.Put(static_cast<DWORD>(r.bytes.size()), count, 2);
  for (WORD handle : handles) r.Put(static_cast<DWORD>(r.bytes.size()), handle, 2);
  // Written last because the true size is known only now. A declared value other than 0 takes its
  // place, which lets a case state a wrong size.
  r.Put(0, declared ? declared : static_cast<DWORD>(r.bytes.size()), 4);
  return r.bytes;
}

TEST(DeviceFontTable, GlyphSetResourceBecomesTheGlyphSetItDescribes) {
  // Elements of max_align_t give the area the alignment that a structure holding pointers needs; a
  // plain byte vector does not promise it.
  std::vector<std::max_align_t> area(kShiftJisGlyphSetArea / sizeof(std::max_align_t));
  auto* bytes = reinterpret_cast<BYTE*>(area.data());
  // "A", "B" and the two hiragana "a" and "i", with their code page 932 codes.
  const std::vector<BYTE> good = GlyphSetResource(0, 4, {{0x41, 2}, {0x3042, 2}}, {0x41, 0x42, 0x82A0, 0x82A1});
  FD_GLYPHSET* set = GlyphSetFromResource(good.data(), static_cast<ULONG>(good.size()), bytes, kShiftJisGlyphSetArea);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->cGlyphsSupported, 4u);
  ASSERT_EQ(set->cRuns, 2u);
  EXPECT_EQ(set->flAccel, static_cast<FLONG>(GS_16BIT_HANDLES));
  EXPECT_EQ(set->awcrun[1].wcLow, 0x3042);
  // Run 1 must find its own handles: the two of run 0 come first in the resource, so its second
  // handle is the fourth one, 0x82A1.
  EXPECT_EQ(set->awcrun[1].phg[1], HGLYPH{0x82A1});
  EXPECT_EQ(set->awcrun[0].phg[0], HGLYPH{0x41});

  // The cases aim at one fault each. Thus the empty run is followed by one of 4, which keeps the
  // total right, and the run from 0xFFFE would end at 0x10001, past the last 16-bit character. The
  // declared size of 200 stands against 32 bytes really there, and the short header has 12 of its
  // 16 bytes.
  const struct {
    const char* what;
    std::vector<BYTE> resource;
    size_t area;
  } bad[] = {
      {"a size beyond the resource", GlyphSetResource(200, 4, {{0x41, 2}, {0x3042, 2}}, {1, 2, 3, 4}),
       kShiftJisGlyphSetArea},
      {"runs holding more glyphs than counted", GlyphSetResource(0, 3, {{0x41, 2}, {0x3042, 2}}, {1, 2, 3, 4}),
       kShiftJisGlyphSetArea},
      {"runs holding fewer glyphs than counted", GlyphSetResource(0, 4, {{0x41, 2}, {0x3042, 1}}, {1, 2, 3, 4}),
       kShiftJisGlyphSetArea},
      {"handles missing", GlyphSetResource(0, 4, {{0x41, 2}, {0x3042, 2}}, {1, 2}), kShiftJisGlyphSetArea},
      {"a run past the last character", GlyphSetResource(0, 4, {{0xFFFE, 4}}, {1, 2, 3, 4}), kShiftJisGlyphSetArea},
      {"an empty run", GlyphSetResource(0, 4, {{0x41, 0}, {0x42, 4}}, {1, 2, 3, 4}), kShiftJisGlyphSetArea},
      {"a set larger than its area", good, 64},
      {"a header cut short", std::vector<BYTE>(good.begin(), good.begin() + 12), kShiftJisGlyphSetArea},
  };
  // The cases reuse the area that the good set was built in, so only the null result tells that a
  // resource was refused.
  for (const auto& c : bad)
    EXPECT_EQ(GlyphSetFromResource(c.resource.data(), static_cast<ULONG>(c.resource.size()), bytes, c.area), nullptr)
        << c.what;
}

}  // namespace
