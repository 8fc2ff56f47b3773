/*
 * Feeds hand-built byte blocks to ParseRenderData and checks both its return value and what
 * reached the document. A block is a start record, a body of records with code, size and padded
 * data, and an end record; success returns the block's length and failure returns -1. Faults in
 * the structure are found before a record is applied, whereas a record that fails on its content
 * fails the result but leaves the other records in place.
 */
#include "render/context/render_data_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/jobcontrol/render_data_block.h"
#include "render/context/oem_pdev.h"

namespace Qvpf {
namespace {

// A block written word by word, so a test can state each field, right or
// wrong, as it stands in the bytes.
struct WordBlock {
  std::vector<BYTE> data;
  // The value is appended in the machine's own byte order. Negative arguments wrap to DWORD, so -2
  // is stored as 0xFFFFFFFE.
  WordBlock& Word(DWORD value) {
    const auto* bytes = reinterpret_cast<const BYTE*>(&value);
    data.insert(data.end(), bytes, bytes + 4);
    return *this;
  }
  WordBlock& Raw(const std::vector<BYTE>& bytes) {
    data.insert(data.end(), bytes.begin(), bytes.end());
    return *this;
  }
};

const std::vector<BYTE> kCover = {1, 2, 3, 4, 5};  // padded to 8

// Start record, the fax cover record (16 bytes of body) and what the case
// puts after it.
WordBlock Start(DWORD count, DWORD body) { return WordBlock().Word(-2).Word(12).Word(0x10000).Word(count).Word(body); }
// The size field holds the 5 bytes of data without the padding, while the record takes 4 + 4 + 5 +
// 3 = 16 bytes of the body. That is why the callers count 16 for it.
WordBlock CoverRecord(WordBlock bytes) { return bytes.Word(kRecordFaxCoverSheet).Word(5).Raw(kCover).Raw({0, 0, 0}); }
WordBlock End(WordBlock bytes) { return bytes.Word(-1).Word(0); }

LONG Parse(DocumentInfoBase& document, const std::vector<BYTE>& block) {
  return ParseRenderData(document, nullptr, static_cast<ULONG>(block.size()), block.data(), nullptr);
}

TEST(ParseRenderData, AWellFormedBlockIsApplied) {
  // The start record is 20 bytes, the cover record 16 and the end record 8, so the parser has to
  // answer 44.
  const std::vector<BYTE> block = End(CoverRecord(Start(1, 16))).data;
  DocumentInfoBase document;
  EXPECT_EQ(Parse(document, block), static_cast<LONG>(block.size()));
  EXPECT_EQ(document.FaxCover, kCover);
}

struct Refused {
  const char* name;
  std::vector<BYTE> block;
};

class ParseRenderDataRefused : public testing::TestWithParam<Refused> {};

TEST_P(ParseRenderDataRefused, NothingIsApplied) {
  DocumentInfoBase document;
  EXPECT_EQ(Parse(document, GetParam().block), -1);
  EXPECT_TRUE(document.FaxCover.empty());
}

// The count to drop must not exceed the size, since the subtraction is unsigned and would wrap to
// a huge length.
std::vector<BYTE> DropLast(std::vector<BYTE> bytes, size_t drop) {
  bytes.resize(bytes.size() - drop);
  return bytes;
}

// Each block breaks one rule. In RecordPastTheBody the second record's header ends at 16 + 8 = 24,
// past the body of 20. In PaddingPastTheBody the data ends exactly at 16 + 8 + 5 = 29, but padded
// to 8 it needs 32. In RecordSizeWrapsAround, rounding 0xFFFFFFFE up to a multiple of 4 gives 0 in
// 32 bits, so a check made after the rounding would let the record through.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ParseRenderDataRefused,
    testing::Values(
        Refused{"FifteenBytes", DropLast(Start(0, 0).data, 5)},
        Refused{"StartIdNotMinusTwo",
                End(CoverRecord(WordBlock().Word(-3).Word(12).Word(0x10000).Word(1).Word(16))).data},
        Refused{"HeaderLengthBelowTwelve",
                End(CoverRecord(WordBlock().Word(-2).Word(11).Word(0x10000).Word(1).Word(16))).data},
        Refused{"VersionBelowOne", End(CoverRecord(WordBlock().Word(-2).Word(12).Word(0xFFFF).Word(1).Word(16))).data},
        Refused{"NegativeCount", End(CoverRecord(Start(-1, 16))).data},
        Refused{"HeaderLengthPastTheBuffer",
                End(CoverRecord(WordBlock().Word(-2).Word(0x7FFFFFF0).Word(0x10000).Word(1).Word(16))).data},
        Refused{"BodyPastTheBuffer", End(CoverRecord(Start(1, 1000))).data},
        Refused{"RecordPastTheBody", End(CoverRecord(Start(2, 20)).Word(kRecordSecureMarkInfo).Word(8)).data},
        Refused{"PaddingPastTheBody",
                End(CoverRecord(Start(2, 29)).Word(kRecordSecureMarkInfo).Word(5).Raw({1, 2, 3, 4, 5})).data},
        Refused{
            "RecordSizeWrapsAround",
            End(CoverRecord(Start(2, 24)).Word(kRecordSecureMarkInfo).Word(0xFFFFFFFE).Raw({1, 2, 3, 4, 5, 6, 7, 8}))
                .data},
        Refused{"NoEndRecord", CoverRecord(Start(1, 16)).data},
        Refused{"EndRecordCutShort", DropLast(End(CoverRecord(Start(1, 16))).data, 1)},
        Refused{"AnotherRecordAfterTheBody", End(CoverRecord(CoverRecord(Start(1, 16)))).data}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

TEST(ParseRenderData, AnUnknownRecordIsSkippedWithItsPadding) {
  // The unknown record takes 8 + 4 = 12 bytes, its 3 bytes of data padded to 4, which makes 28
  // with the cover record. A parser that skipped only 3 would read the next record's code one byte
  // early and lose the cover.
  const std::vector<BYTE> block =
      End(CoverRecord(Start(2, 28).Word(0x7777).Word(3).Raw({0xFF, 0xFF, 0xFF, 0xFF}))).data;
  DocumentInfoBase document;
  EXPECT_EQ(Parse(document, block), static_cast<LONG>(block.size()));
  EXPECT_EQ(document.FaxCover, kCover);
}

TEST(ParseRenderData, AFailingRecordFailsTheBlockAndTheOthersStay) {
  // A header/footer record of the wrong size and a job-information blob of
  // another magic.
  const std::vector<BYTE> block =
      End(CoverRecord(Start(3, 40).Word(kRecordHeaderFooter).Word(4).Word(1).Word(kRecordJobInfo).Word(4).Word(0)))
          .data;
  DocumentInfoBase document;
  // The cover record stands last, behind both failing ones, so its data in the document proves
  // that parsing went on after the failures.
  EXPECT_EQ(Parse(document, block), -1);
  EXPECT_EQ(document.FaxCover, kCover);
  EXPECT_FALSE(document.JobInfoReceived);
}

TEST(ParseRenderData, RecordsGoingOnAsEscapesTakeTheEscapesAnswer) {
  std::vector<BYTE> info(sizeof(HeaderFooterInfo), 7);
  // The size 768 is written out here while the data is as long as HeaderFooterInfo, so a change to
  // that structure means changing these numbers too.
  const std::vector<BYTE> block = End(Start(1, 8 + 768).Word(kRecordHeaderFooter).Word(768).Raw(info)).data;
  struct Case {
    LONG answer;
    LONG result;
  };
  // Only a positive answer counts as success; 0 fails the block just as -1 does.
  for (const Case c : {Case{1, static_cast<LONG>(block.size())}, Case{0, -1}, Case{-1, -1}}) {
    std::vector<ULONG> seen;
    const RecordEscape escape = [&](ULONG code, ULONG size, const void* data) {
      seen.push_back(code);
      EXPECT_EQ(size, 768u);
      EXPECT_EQ(std::memcmp(data, info.data(), size), 0);
      return c.answer;
    };
    DocumentInfoBase document;
    EXPECT_EQ(ParseRenderData(document, nullptr, static_cast<ULONG>(block.size()), block.data(), escape), c.result)
        << c.answer;
    // The comparison with a one-element list also checks that the escape is called exactly once,
    // including when its answer is a failure.
    EXPECT_EQ(seen, std::vector<ULONG>{kHeaderFooterEscape});
  }
}

}  // namespace
}  // namespace Qvpf
