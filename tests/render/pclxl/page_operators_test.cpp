/*
 * Checks the bytes that the page operators write. The row coder is tested in four ways: against
 * packets written out by hand, by unpacking with the host's reader, against a plain byte-by-byte
 * coder kept here, and through the neighbour masks. The operator tests write into a job through
 * its context and output state, which the calls share, and then compare the decoded operators, or
 * the raw bytes, with the expected sequence. Calls in one test therefore depend on those before
 * them. The last tests cover the downloaded font list, the choice of image compression and the
 * swap of colour bytes.
 */
#include "render/pclxl/page_operators.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "decoded_job.h"
#include "host/pclxl/pclxl_image.h"
#include "render/pclxl/output_state.h"
#include "render/pclxl/pclxl_codes.h"
#include "render/pclxl/row_words.h"

namespace {

using ::testing::ElementsAre;
using Bytes = std::vector<BYTE>;

Bytes Packed(const Bytes& row) {
  Bytes out(row.size() * 2 + 2);
  const WORD length = Qvpf::RleCompressRow(out.data(), row.data(), DWORD(row.size()));
  // With no output buffer the coder only measures. Both calls have to agree, since a caller that
  // reserves the measured length would otherwise lose bytes or overrun.
  EXPECT_EQ(Qvpf::RleCompressRow(nullptr, row.data(), DWORD(row.size())), length);
  out.resize(length);
  return out;
}

Bytes Join(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// In {5, 5, 5, 7} the run of three is coded 1 - 3, or 0xFE, and the lone 7 follows as a literal
// with length byte 0. A run stops at 127 bytes (0x82), so 128 equal bytes need a second packet,
// while 128 distinct ones still fit in one literal (0x7F).
TEST(PageOperators, RowsPackAsPackBits) {
  Bytes distinct129(129), distinct128(128);
  std::iota(distinct129.begin(), distinct129.end(), 0);
  std::iota(distinct128.begin(), distinct128.end(), 0);
  const struct {
    Bytes row;
    Bytes packed;
  } cases[] = {
      {{}, {}},
      {{9}, {0, 9}},
      {{5, 5, 5, 7}, {0xFE, 5, 0, 7}},
      {{1, 2, 3}, {2, 1, 2, 3}},
      {{1, 1, 2}, {0xFF, 1, 0, 2}},
      {Bytes(128, 4), {0x82, 4, 0, 4}},
      {distinct129, Join(Join({0x7E}, Bytes(distinct129.begin(), distinct129.begin() + 127)), {1, 127, 128})},
      {distinct128, Join({0x7F}, distinct128)},
      {{1, 2, 2, 2}, {0, 1, 0xFE, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(Packed(c.row), c.packed) << c.row.size();
}

// Rows that meet the coder's limits and its eight-byte steps at every offset.
std::vector<std::pair<std::string, Bytes>> EdgeRows() {
  std::vector<std::pair<std::string, Bytes>> rows;
  auto add = [&rows](std::string name, Bytes row) { rows.emplace_back(std::move(name), std::move(row)); };
  for (const size_t size : {1, 2, 3, 7, 8, 9, 15, 16, 17, 126, 127, 128, 129, 130, 254, 255, 256, 257, 1001}) {
    add("equal " + std::to_string(size), Bytes(size, 0xE0));
    Bytes distinct(size), alternating(size);
    for (size_t i = 0; i < size; ++i) {
      // Steps of 7 keep neighbours different even where the byte wraps round.
      distinct[i] = BYTE(i * 7 + 1);
      alternating[i] = i % 2 ? 0xFF : 0;
    }
    add("distinct " + std::to_string(size), distinct);
    add("alternating " + std::to_string(size), alternating);
  }
  for (const size_t run : {2, 3, 127, 128, 129, 255}) {
    Bytes row;
    for (BYTE value = 1; value <= 5; ++value) {
      row.insert(row.end(), run, value);
      row.push_back(BYTE(value + 100));
    }
    add("runs of " + std::to_string(run) + " between singles", row);
  }
  for (size_t at = 0; at < 20; ++at) {
    Bytes row(150);
    std::iota(row.begin(), row.end(), BYTE(0));
    row[at + 1] = row[at];
    add("pair at " + std::to_string(at) + " in a literal", row);
    // Filled again because the pair set above has changed the row. With `at` 0 the last two bytes
    // become 149, 149.
    std::iota(row.begin(), row.end(), BYTE(0));
    row[row.size() - 2 - at] = row[row.size() - 1 - at];
    add("pair " + std::to_string(at) + " before the end", row);
  }
  Bytes pairsAndSingles;
  // For values below 90 the complement is 166 or more, so it matches neither the pair before it
  // nor the one after, and each pair stays exactly two long.
  for (BYTE value = 0; value < 90; ++value) pairsAndSingles.insert(pairsAndSingles.end(), {value, value, BYTE(~value)});
  add("pairs and singles", pairsAndSingles);
  return rows;
}

TEST(PageOperators, EdgeRowsRoundTripThroughTheReader) {
  for (const auto& [name, row] : EdgeRows()) {
    const Bytes packed = Packed(row);
    // Alternating pairs and single bytes are the longest coding: 4 bytes for 3.
    EXPECT_LE(packed.size(), row.size() + row.size() / 3 + 2) << name;
    std::vector<uint8_t> unpacked;
    // Stops the test on failure, as a row that did not unpack leaves nothing useful to compare.
    ASSERT_TRUE(qvhost::pclxl::UnpackRunLength(packed, row.size(), unpacked)) << name;
    EXPECT_EQ(unpacked, row) << name;
  }
}

// The row coder as it was before it read masks of equal neighbours, a byte
// at a time and with none of the coder's own helpers: every output byte of
// today's coder must stay the same.
namespace reference {

// `end` must not lie past the row. The caller sets it at most 127 bytes on, and that is what
// limits a run.
DWORD RunFrom(const BYTE* row, DWORD at, DWORD end) {
  DWORD next = at + 1;
  while (next < end && row[next] == row[at]) ++next;
  return next - at;
}

// Returns where the next equal pair starts, or `end` if none starts before it. The second test is
// against `count`, not `end`, so a pair whose first byte is the last in the window is still seen:
// with a window of 127 and bytes 126 and 127 equal, the literal stops at 126 and leaves the pair
// whole.
DWORD NextEqualPair(const BYTE* row, DWORD at, DWORD end, DWORD count) {
  for (; at < end && at + 1 < count; ++at)
    if (row[at] == row[at + 1]) return at;
  return end;
}

// Without `out` it still advances `length`, so measuring and writing take the same path. `size` is
// 1 to 128, which gives length bytes 0 to 0x7F.
void PutLiteral(BYTE* out, DWORD& length, const BYTE* bytes, DWORD size) {
  if (out) {
    out[length] = BYTE(size - 1);
    std::memcpy(out + length + 1, bytes, size);
  }
  length += 1 + size;
}

void PutRun(BYTE* out, DWORD& length, BYTE value, DWORD size) {
  if (out) {
    out[length] = BYTE(1 - int(size));
    out[length + 1] = value;
  }
  length += 2;
}

WORD RleCompressRow(BYTE* out, const BYTE* row, DWORD count) {
  if (!row) return 0;
  DWORD length = 0;
  for (DWORD i = 0; i < count;) {
    const DWORD end = std::min<DWORD>(count, i + 127);
    // A last byte alone has to be caught before the next test, which reads row[i + 1].
    if (i + 1 == count) {
      PutLiteral(out, length, row + i, 1);
      ++i;
    } else if (row[i] == row[i + 1]) {
      const DWORD run = RunFrom(row, i, end);
      PutRun(out, length, row[i], run);
      i += run;
    } else {
      DWORD literal = NextEqualPair(row, i + 1, end, count) - i;
      // Takes in a single byte that the window would leave behind: for 128 distinct bytes the
      // window ends at 127, 0 + 127 + 1 equals the count, and the literal grows to 128. A literal
      // that stopped at a pair cannot meet this condition, because both bytes of the pair are
      // still to come.
      if (i + literal + 1 == count) ++literal;
      PutLiteral(out, length, row + i, literal);
      i += literal;
    }
  }
  // The length is returned in 16 bits, so rows must be short enough to code to at most 65535
  // bytes.
  return WORD(length);
}

}  // namespace reference

// The packets of an expected coding, written out: a run of N equal bytes is
// 1-N and the byte, a literal of N bytes is N-1 and the bytes.
Bytes RunOf(int count, BYTE value) { return {BYTE(1 - count), value}; }
Bytes Literal(const Bytes& row, size_t from, size_t count) {
  return Join({BYTE(count - 1)}, Bytes(row.begin() + long(from), row.begin() + long(from + count)));
}
Bytes Packets(std::initializer_list<Bytes> packets) {
  Bytes out;
  for (const Bytes& packet : packets) out = Join(out, packet);
  return out;
}

Bytes Distinct(size_t size) {
  Bytes row(size);
  for (size_t i = 0; i < size; ++i) row[i] = BYTE(i * 7 + 1);
  return row;
}

// Runs of one length between single bytes: value v repeated, then v + 100.
Bytes RunsBetweenSingles(size_t run) {
  Bytes row;
  for (BYTE value = 1; value <= 3; ++value) {
    row.insert(row.end(), run, value);
    row.push_back(BYTE(value + 100));
  }
  return row;
}

// 0, 1, 2, ... with the byte at `at` repeated once after it.
Bytes PairInALiteral(size_t at) {
  // `at` may be at most 148, where the pair is the last two of the 150 bytes.
  Bytes row(150);
  std::iota(row.begin(), row.end(), BYTE(0));
  row[at + 1] = row[at];
  return row;
}

// With a pair at 0 the 150 bytes split into a run of 2 and literals of 127 and 21. In runs of 128
// the coder takes 127, and the byte left over differs from the single after it, so both share the
// literal {1, 1, 101}. In runs of 129 the two left over form a run again.
TEST(PageOperators, EdgeRowsPackToTheBytesWrittenOut) {
  const Bytes d128 = Distinct(128), d129 = Distinct(129), d255 = Distinct(255), d257 = Distinct(257);
  const Bytes pair0 = PairInALiteral(0), pair1 = PairInALiteral(1), pair19 = PairInALiteral(19);
  const Bytes pair148 = PairInALiteral(148);
  const auto runs = [](BYTE v, Bytes run) { return Packets({run, {0, BYTE(v + 100)}}); };
  const struct {
    const char* name;
    Bytes row;
    Bytes packed;
  } cases[] = {
      // Runs stop at 127 bytes; a last byte alone is a literal of one.
      {"equal 2", Bytes(2, 0xE0), RunOf(2, 0xE0)},
      {"equal 127", Bytes(127, 0xE0), RunOf(127, 0xE0)},
      {"equal 128", Bytes(128, 0xE0), Packets({RunOf(127, 0xE0), {0, 0xE0}})},
      {"equal 129", Bytes(129, 0xE0), Packets({RunOf(127, 0xE0), RunOf(2, 0xE0)})},
      {"equal 254", Bytes(254, 0xE0), Packets({RunOf(127, 0xE0), RunOf(127, 0xE0)})},
      {"equal 255", Bytes(255, 0xE0), Packets({RunOf(127, 0xE0), RunOf(127, 0xE0), {0, 0xE0}})},
      {"equal 257", Bytes(257, 0xE0), Packets({RunOf(127, 0xE0), RunOf(127, 0xE0), RunOf(3, 0xE0)})},
      // Literals stop at 127 bytes, but one that would leave a single byte
      // behind takes it (128 bytes).
      {"distinct 128", d128, Literal(d128, 0, 128)},
      {"distinct 129", d129, Packets({Literal(d129, 0, 127), Literal(d129, 127, 2)})},
      {"distinct 255", d255, Packets({Literal(d255, 0, 127), Literal(d255, 127, 128)})},
      {"distinct 257", d257, Packets({Literal(d257, 0, 127), Literal(d257, 127, 127), Literal(d257, 254, 3)})},
      {"alternating 4", {0, 0xFF, 0, 0xFF}, {3, 0, 0xFF, 0, 0xFF}},
      // A pair of equal bytes ends a literal and is a run of its own.
      {"pair at 0", pair0, Packets({RunOf(2, 0), Literal(pair0, 2, 127), Literal(pair0, 129, 21)})},
      {"pair at 1", pair1, Packets({{0, 0}, RunOf(2, 1), Literal(pair1, 3, 127), Literal(pair1, 130, 20)})},
      {"pair at 19", pair19,
       Packets({Literal(pair19, 0, 19), RunOf(2, 19), Literal(pair19, 21, 127), Literal(pair19, 148, 2)})},
      {"pair at the end", pair148, Packets({Literal(pair148, 0, 127), Literal(pair148, 127, 21), RunOf(2, 148)})},
      {"runs of 2", RunsBetweenSingles(2), Packets({runs(1, RunOf(2, 1)), runs(2, RunOf(2, 2)), runs(3, RunOf(2, 3))})},
      {"runs of 128", RunsBetweenSingles(128),
       Packets({RunOf(127, 1), {1, 1, 101}, RunOf(127, 2), {1, 2, 102}, RunOf(127, 3), {1, 3, 103}})},
      {"runs of 129", RunsBetweenSingles(129),
       Packets({RunOf(127, 1), runs(1, RunOf(2, 1)), RunOf(127, 2), runs(2, RunOf(2, 2)), RunOf(127, 3),
                runs(3, RunOf(2, 3))})},
      {"pairs and singles", {4, 4, 0xFB, 5, 5, 0xFA}, {0xFF, 4, 0, 0xFB, 0xFF, 5, 0, 0xFA}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Packed(c.row), c.packed) << c.name;
    // The reference coder has to give the same written-out bytes, so that the comparison on random
    // rows below rests on a coder that is itself checked.
    Bytes earlier(c.row.size() * 2 + 2);
    earlier.resize(reference::RleCompressRow(earlier.data(), c.row.data(), DWORD(c.row.size())));
    EXPECT_EQ(earlier, c.packed) << c.name << ": the earlier coder";
  }
}

// A row of runs, literal stretches over few or many values, alternations and
// pairs, with lengths around the coder's packet limits and window.
Bytes MixedRow(std::mt19937& random) {
  // The C++ standard fixes the sequence of mt19937, and a plain remainder keeps the rows the same
  // with any library, which the standard distributions do not promise.
  const auto below = [&random](unsigned bound) { return unsigned(random() % bound); };
  static constexpr unsigned kLengths[] = {2, 3, 18, 31, 32, 33, 63, 64, 65, 126, 127, 128, 129, 300};
  // One row in four is shorter than 70 bytes and may be empty; the others go up to 2999.
  const size_t size = below(4) == 0 ? below(70) : below(3000);
  Bytes row;
  while (row.size() < size) {
    const unsigned length = below(2) ? kLengths[below(std::size(kLengths))] : 1 + below(40);
    const BYTE value = BYTE(below(256));
    switch (below(4)) {
      case 0:  // a run
        row.insert(row.end(), length, value);
        break;
      case 1: {  // a literal stretch; few values make chance pairs
        const unsigned values = below(2) ? 3 : 256;
        for (unsigned k = 0; k < length; ++k) row.push_back(BYTE(value + below(values)));
        break;
      }
      case 2:  // alternating bytes
        for (unsigned k = 0; k < length; ++k) row.push_back(k % 2 ? value : BYTE(~value));
        break;
      default:  // a pair after a single byte
        row.insert(row.end(), {BYTE(~value), value, value});
    }
  }
  // The last stretch may run over, so the row is cut to size, and a run, pair or alternation can
  // end at any point.
  row.resize(size);
  return row;
}

TEST(PageOperators, RowCoderMatchesTheEarlierCoderOnMixedRows) {
  constexpr BYTE kGuard = 0xA5;
  constexpr size_t kGuardBytes = 32;
  std::mt19937 random(27);
  // The seed is fixed, so the row number in a failure message finds the same row again.
  for (int n = 0; n < 40000; ++n) {
    const Bytes row = MixedRow(random);
    const DWORD size = DWORD(row.size());
    Bytes expected(size * 2 + 2);
    expected.resize(reference::RleCompressRow(expected.data(), row.data(), size));
    // Exactly the coded length, then guard bytes that must stay untouched.
    Bytes out(expected.size() + kGuardBytes, kGuard);
    // The buffer is as long as the expected coding and 32 guard bytes more, so a coder that stores
    // in wide steps and writes past its own last byte is caught even if the length it returns is
    // right.
    const WORD length = Qvpf::RleCompressRow(out.data(), row.data(), size);
    ASSERT_EQ(length, expected.size()) << "row " << n << " of " << size;
    ASSERT_EQ(Qvpf::RleCompressRow(nullptr, row.data(), size), length) << "row " << n;
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), out.begin())) << "row " << n << " of " << size;
    ASSERT_TRUE(std::all_of(out.begin() + length, out.end(), [](BYTE b) { return b == kGuard; })) << "row " << n;
  }
}

TEST(PageOperators, EqualNeighbourMasksMarkEachByteEqualToTheNext) {
  std::mt19937 random(64);
  for (int n = 0; n < 2000; ++n) {
    // 65 bytes because bit 63 compares byte 63 with byte 64. Rows take 256, 3 or 4 different
    // values in turn, giving sparse masks and dense ones. Bytes 7, 7, 7, 1 set bits 0 and 1, the
    // lowest bit standing for the first byte.
    Bytes bytes(65);
    const unsigned values = n % 3 == 0 ? 256 : 2 + n % 3;
    for (BYTE& b : bytes) b = BYTE(random() % values);
    uint64_t expected = 0;
    for (unsigned k = 0; k < 64; ++k)
      if (bytes[k] == bytes[k + 1]) expected |= uint64_t(1) << k;
    ASSERT_EQ(Qvpf::EqualNeighbourMaskWords(bytes.data()), expected) << n;
#if defined(__SSE2__)
    ASSERT_EQ(Qvpf::EqualNeighbourMaskSse2(bytes.data()), expected) << n;
#endif
  }
}

TEST(PageOperators, BeginPageAndImageOperators) {
  qvtest::PclxlJob job;
  // With 0x8000 for both source and size the page takes its custom size, 210 by 297, and no
  // MediaSource is written. The second page passes 4 and 2, which are written as they are, and its
  // zero dimensions do not appear.
  EXPECT_EQ(Qvpf::EmitBeginPage(job.context(), 0x8000, 0x8000, 210.0f, 297.0f), 0);
  EXPECT_EQ(Qvpf::OutByte(job.state(), Qvpf::pclxl::kEndPage), 0);
  EXPECT_EQ(Qvpf::EmitBeginPage(job.context(), 4, 2, 0, 0), 0);
  EXPECT_EQ(Qvpf::EmitBeginImage(job.context(), 0, 2, 300, 20, 600, 40), 0);
  // The pad argument 4 is not written here, as the block is compressed; the uncompressed block
  // below does write its 1. The last argument announces the data length, so exactly that many
  // bytes must be put out next.
  EXPECT_EQ(Qvpf::EmitReadImage(job.context(), 0, 1, 1, 4, 3), 0);
  EXPECT_EQ(Qvpf::OutBytes(job.state(), 3, "abc"), 3);
  EXPECT_EQ(Qvpf::EmitReadImage(job.context(), 1, 1, 0, 1, 2), 0);
  EXPECT_EQ(Qvpf::OutBytes(job.state(), 2, "ab"), 2);
  EXPECT_THAT(job.Operators(),
              ElementsAre("BeginPage Orientation=ubyte(0) CustomMediaSize=real32_xy(210, 297) "
                          "CustomMediaSizeUnits=ubyte(1)",
                          "EndPage", "BeginPage Orientation=ubyte(0) MediaSource=ubyte(4) MediaSize=ubyte(2)",
                          "BeginImage ColorMapping=ubyte(0) ColorDepth=ubyte(2) SourceWidth=uint16(300) "
                          "SourceHeight=uint16(20) DestinationSize=uint16_xy(600, 40)",
                          "ReadImage StartLine=uint16(0) BlockHeight=uint16(1) CompressMode=ubyte(1) data=FB[3]",
                          "ReadImage StartLine=uint16(1) BlockHeight=uint16(1) CompressMode=ubyte(0) "
                          "PadBytesMultiple=ubyte(1) data=FB[2]"));
}

TEST(PageOperators, PassThroughChecksItsCountAgainstTheBlock) {
  qvtest::PclxlJob job;
  // The block opens with its own count in two bytes, low byte first. Ten bytes leave room for 8,
  // so a count of 9 is refused, as are a count of 0 and a block too short to hold the count.
  // Refused calls write nothing: the finished job holds only the one good block.
  Bytes block = {9, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(Qvpf::EmitPassThrough(job.context(), DWORD(block.size()), block.data()), -1);
  block[0] = 8;
  EXPECT_EQ(Qvpf::EmitPassThrough(job.context(), DWORD(block.size()), block.data()), 8);
  block[0] = 0;
  EXPECT_EQ(Qvpf::EmitPassThrough(job.context(), DWORD(block.size()), block.data()), -1);
  EXPECT_EQ(Qvpf::EmitPassThrough(job.context(), 1, block.data()), -1);
  EXPECT_EQ(job.Finish(), Join({0xBF, 0xFA, 8, 0, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(PageOperators, FontOperatorsAndTheSetFontCache) {
  qvtest::PclxlJob job;
  const BYTE name[] = {'F', '1'};
  const BYTE data[] = {1, 2, 3};
  EXPECT_EQ(Qvpf::EmitBeginFontHeader(job.context(), 2, name), 0);
  EXPECT_EQ(Qvpf::EmitReadFontHeader(job.context(), 3, data), 0);
  EXPECT_EQ(Qvpf::EmitReadChar(job.context(), 65, 3, data), 0);
  EXPECT_EQ(Qvpf::EmitSetFont(job.context(), 2, name, 12.0f, 590), 0);
  job.context()->pclxl.graphics.text.unknown = 0;  // the text output clears it once its state is written
  // Same font, size and symbol set as the state already written, so the call succeeds but puts out
  // no operator; the change to 10 does.
  EXPECT_EQ(Qvpf::EmitSetFont(job.context(), 2, name, 12.0f, 590), 0);
  EXPECT_EQ(Qvpf::EmitSetFont(job.context(), 2, name, 10.0f, 590), 0);
  EXPECT_EQ(Qvpf::EmitRemoveFont(job.context(), 2, name), 0);
  const std::string setFont = "SetFont FontName=ubyte_array(\"F1\") CharSize=real32(";
  EXPECT_THAT(job.Operators(), ElementsAre("BeginFontHeader FontName=ubyte_array(\"F1\") FontFormat=ubyte(0)",
                                           "ReadFontHeader FontHeaderLength=uint16(3) data=FB[3]",
                                           "ReadChar CharCode=uint16(65) CharDataSize=uint32(3) data=FB[3]",
                                           setFont + "12) SymbolSet=uint16(590)", setFont + "10) SymbolSet=uint16(590)",
                                           "RemoveFont FontName=ubyte_array(\"F1\")"));
}

std::vector<std::string> FontNames(Qvpf::RenderContext* context) {
  std::vector<std::string> names;
  for (auto* node = context->pclxl.downloadedFonts; node; node = node->next) names.push_back(node->name);
  return names;
}

TEST(PageOperators, DownloadedFontListKeepsTheLastUsedFirst) {
  qvtest::PclxlJob job;
  bool present = true;
  // Each new font goes to the front, so adding C, B, A gives A, B, C. Finding B again moves it
  // ahead without adding a node, and `present` tells the two outcomes apart.
  for (const char* name : {"C", "B", "A"}) {
    ASSERT_EQ(Qvpf::FindOrAddDownloadedFont(job.context(), 1, false, 0, name, &present), 0);
    EXPECT_FALSE(present);
  }
  ASSERT_EQ(Qvpf::FindOrAddDownloadedFont(job.context(), 1, false, 0, "B", &present), 0);
  EXPECT_TRUE(present);
  EXPECT_THAT(FontNames(job.context()), ElementsAre("B", "A", "C"));
  EXPECT_EQ(Qvpf::RemoveDownloadedFont(job.context(), "C"), 0);
  EXPECT_EQ(Qvpf::RemoveDownloadedFont(job.context(), "Z"), -1);
  EXPECT_THAT(FontNames(job.context()), ElementsAre("B", "A"));
  EXPECT_EQ(job.context()->pclxl.downloadedFontCount, 2);

  // E has room for two glyphs. It was added last, so it is the head of the list that the calls
  // below pass on.
  ASSERT_EQ(Qvpf::FindOrAddDownloadedFont(job.context(), 2, true, 2, "E", &present), 0);
  WORD slot = 0;
  bool downloaded = true;
  const struct {
    WORD glyph;
    WORD slot;
    bool downloaded;
  } glyphs[] = {{40, 0, false}, {41, 1, false}, {40, 0, true}};
  for (const auto& g : glyphs) {
    Qvpf::GlyphSlotFor(g.glyph, &slot, "E", &downloaded, job.context()->pclxl.downloadedFonts);
    EXPECT_EQ(slot, g.slot);
    EXPECT_EQ(downloaded, g.downloaded);
  }
  // A value no slot here can have: with the table full, the slot must be left as it was and the
  // glyph reported as not downloaded.
  slot = 77;
  Qvpf::GlyphSlotFor(42, &slot, "E", &downloaded, job.context()->pclxl.downloadedFonts);  // table full
  EXPECT_EQ(slot, 77);
  EXPECT_FALSE(downloaded);
  // Releases the list without writing operators, so the RemoveFont for C is the only one in the
  // job; the failed removal of Z wrote none either.
  Qvpf::FreeDownloadedFonts(job.context());
  EXPECT_THAT(job.Operators(), ElementsAre("RemoveFont FontName=ubyte_array(\"C\")"));
}

// Read the cases in pairs that differ in one value: the first with 1000 gets method 1 and with
// 5000 gets 4; changing 0xCC to 0x66 then gives 8, and a false first value gives 1 again. The
// function returns true exactly where it settles on method 1.
TEST(PageOperators, ImageCompressionChoice) {
  const struct {
    Qvpf::ImageBlockInfo block;
    BYTE method;
  } cases[] = {
      {{true, 24, 4, 4, 1000, 2, 0xCC}, 1},  {{true, 24, 4, 4, 5000, 2, 0xCC}, 4}, {{true, 24, 4, 4, 5000, 2, 0x66}, 8},
      {{false, 24, 4, 4, 5000, 2, 0xCC}, 1}, {{true, 8, 11, 8, 5000, 2, 0xCC}, 8}, {{true, 1, 10, 7, 5000, 2, 0xCC}, 7},
      {{true, 1, 11, 4, 5000, 2, 0xCC}, 7},  {{true, 1, 10, 6, 5000, 2, 0xCC}, 6}, {{true, 8, 3, 6, 5000, 2, 0xCC}, 1},
      {{true, 24, 4, 2, 5000, 2, 0xCC}, 1},
  };
  for (const auto& c : cases) {
    BYTE method = 0;
    EXPECT_EQ(Qvpf::ChooseImageCompression(c.block, nullptr, &method), c.method == 1);
    EXPECT_EQ(method, c.method) << int(c.block.requestedMethod) << " " << int(c.block.pixelFormat);
  }
}

TEST(PageOperators, SwapRedBlueExchangesTheOuterBytesOfEachPixel) {
  // Two pixels of three bytes, changed in place: 1, 2, 3 becomes 3, 2, 1, and the middle byte
  // stays where it is.
  Bytes pixels = {1, 2, 3, 4, 5, 6};
  Qvpf::SwapRedBlue(pixels.data(), 1, 2);
  EXPECT_EQ(pixels, (Bytes{3, 2, 1, 6, 5, 4}));
}

}  // namespace
