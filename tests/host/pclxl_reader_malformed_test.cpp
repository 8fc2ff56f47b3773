// The reader refuses malformed jobs with a message naming the offset of the
// first byte it cannot account for, and keeps what it read before it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "host/pclxl/pclxl_reader.h"
#include "host/pclxl_reader_bytes.h"

namespace {

using qvhost::pclxl::ReadJob;
using qvhost::pclxl::ReadResult;
using qvtest::pclxl::B;
using qvtest::pclxl::Bytes;
using qvtest::pclxl::Cat;
using qvtest::pclxl::kHeader;
using qvtest::pclxl::kUel;
using qvtest::pclxl::Stream;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// One refused operator stream per row. The label doubles as the test name, so it must be unique
// and hold nothing but letters, digits and underscores.
struct MalformedCase {
  const char* label;
  Bytes operators;  // after the stream header
  // Zero is the first byte after the header. The test adds the header's size, so rows stay valid
  // if the header text changes length.
  size_t offset;    // from the end of the stream header
  // A fragment of the expected error, matched as a substring. The offset prefix is checked
  // separately.
  const char* message;
};

// The offset depends on the kind of fault. A cut or unsuitable value is reported at its data type
// tag, a bad attribute id at its id tag, and missing or cut embedded data at the byte after the
// operator. A size that disagrees with its attribute is reported at the operator. In
// point_count_mismatch two four-byte attributes fill bytes 0 to 7, so LinePath stands at 8. Its 2
// points of PointType 0 need 2 bytes each, 4 in all, and 3 are given.
const MalformedCase kStreamCases[] = {
    {"unknown_tag", B({0x41, 0x3F}), 1, "unknown tag 0x3F"},
    {"unknown_data_type", B({0xC6, 0x00}), 0, "unknown tag 0xC6"},
    {"escape_without_uel", B({0x1B, 0x45}), 0, "unknown tag 0x1B"},
    {"value_past_end", B({0xC1, 0x34}), 0, "the uint16 value runs past the end"},
    {"box_past_end", B({0xE3, 1, 0, 2, 0, 3, 0}), 0, "the sint16_box value runs past the end"},
    {"list_without_operator", B({0xC0, 0x01, 0xF8, 0x4B}), 0, "runs past the end of the data without an operator"},
    {"value_without_attribute_id", B({0xC0, 0x01, 0x7A}), 2, "followed by tag 0x7A instead of an attribute id"},
    {"value_at_end", B({0xC0, 0x01}), 0, "the attribute list runs past the end"},
    {"attribute_id_past_end", B({0xC0, 0x01, 0xF9, 0x4B}), 2, "the attribute id runs past the end"},
    {"unknown_attribute", B({0xC0, 0x01, 0xF8, 0x07, 0x7A}), 2, "unknown attribute id 7"},
    {"unknown_two_byte_attribute", B({0xC0, 0x01, 0xF9, 0x00, 0x01, 0x7A}), 2, "unknown attribute id 256"},
    {"scalar_for_xy", B({0xC0, 0x01, 0xF8, 0x4C, 0x6B}), 0, "attribute Point cannot take a ubyte"},
    {"array_for_scalar", B({0xC8, 0xC0, 0x01, 0x00, 0xF8, 0x4B, 0x7A}), 0, "PenWidth cannot take a ubyte_array"},
    {"box_for_xy", B({0xE0, 1, 2, 3, 4, 0xF8, 0x2A, 0x75}), 0, "PageOrigin cannot take a ubyte_box"},
    {"repeated_attribute", B({0xC0, 0x01, 0xF8, 0x4B, 0xC0, 0x02, 0xF8, 0x4B, 0x7A}), 4, "PenWidth is given twice"},
    {"array_length_not_integer", B({0xC8, 0xC2, 1, 0, 0, 0, 0x00}), 1, "ubyte_array has no ubyte or uint16 length"},
    {"array_length_past_end", B({0xC9, 0xC1, 0x05}), 1, "uint16_array's length runs past the end"},
    {"array_elements_past_end", B({0xC9, 0xC0, 0x05, 0x00, 0x00}), 0, "the uint16_array value runs past the end"},
    {"huge_array_count", B({0xCA, 0xC1, 0xFF, 0xFF, 0x00}), 0, "the uint32_array value runs past the end"},
    {"id_without_value", B({0xF8, 0x4B, 0x7A}), 0, "an attribute id without a value"},
    {"data_without_operator", B({0x41, 0xFB, 0x01, 0x00}), 1, "embedded data that no operator reads"},
    {"operator_missing_data", B({0xB1, 0xB2}), 1, "ReadImage is missing its embedded data"},
    {"operator_data_at_end", B({0xBF}), 1, "PassThrough is missing its embedded data"},
    {"data_past_end", B({0xB1, 0xFB, 0x05, 1, 2}), 1, "ReadImage's embedded data of 5 bytes runs past the end"},
    {"long_data_past_end", B({0x5C, 0xFA, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}), 1,
     "ReadStream's embedded data of 4294967295 bytes runs past the end"},
    {"data_length_past_end", B({0xB4, 0xFA, 0x01, 0x00}), 1, "ReadRastPattern's data length runs past the end"},
    {"points_missing_data", B({0xC0, 0x01, 0xF8, 0x4D, 0xC0, 0x00, 0xF8, 0x50, 0x9B, 0x41}), 9,
     "LinePath is missing its embedded data"},
    {"char_size_mismatch", B({0xC2, 0x03, 0x00, 0x00, 0x00, 0xF8, 0xA3, 0x53, 0xFB, 0x02, 0xAA, 0xBB}), 7,
     "ReadChar declares CharDataSize 3 but carries 2 bytes"},
    {"font_header_mismatch", B({0xC1, 0x04, 0x00, 0xF8, 0xA7, 0x50, 0xFB, 0x01, 0x00}), 5,
     "ReadFontHeader declares FontHeaderLength 4 but carries 1 bytes"},
    {"stream_length_mismatch", B({0xC2, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x8C, 0x5C, 0xFB, 0x01, 0x00}), 7,
     "ReadStream declares StreamDataLength 0 but carries 1 bytes"},
    {"point_count_mismatch", B({0xC0, 0x02, 0xF8, 0x4D, 0xC0, 0x00, 0xF8, 0x50, 0x9B, 0xFB, 0x03, 1, 2, 3}), 8,
     "LinePath declares 2 points but carries 3 bytes"},
    {"sint16_point_count_mismatch", B({0xC0, 0x01, 0xF8, 0x4D, 0xC0, 0x03, 0xF8, 0x50, 0x93, 0xFB, 0x02, 1, 2}), 8,
     "BezierPath declares 1 points but carries 2 bytes"},
    {"points_without_type", B({0xC0, 0x01, 0xF8, 0x4D, 0x9D, 0xFB, 0x02, 1, 2}), 4,
     "LineRelPath has packed points without a PointType of 0 to 3"},
    {"unknown_point_type", B({0xC0, 0x01, 0xF8, 0x4D, 0xC0, 0x04, 0xF8, 0x50, 0x9B, 0xFB, 0x02, 1, 2}), 8,
     "without a PointType of 0 to 3"},
    {"list_before_uel", Cat({B({0xC0, 0x01, 0xF8, 0x4B}), B(kUel)}), 0,
     "the attribute list is not followed by an operator"},
};

// GoogleTest finds this overload through the type's namespace and prints the label where it would
// otherwise dump the raw bytes of the struct.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.label; }

class PclxlMalformedStreamTest : public ::testing::TestWithParam<MalformedCase> {};

// Checks the offset twice, as a number in the result and as text at the start of the message, so
// that the two cannot drift apart.
TEST_P(PclxlMalformedStreamTest, RefusesWithTheOffsetOfTheFirstUnaccountedByte) {
  const MalformedCase& c = GetParam();
  const ReadResult result = ReadJob(Stream(c.operators));
  // Stops here if the job was accepted, since the offset and message below mean something only for
  // a refusal.
  ASSERT_FALSE(result.ok);
  // Turns the row's offset into one counted from the first byte of the job, which is how the
  // reader reports it.
  const size_t offset = kHeader.size() + c.offset;
  EXPECT_EQ(result.error_offset, offset);
  // The decimal offset is followed by its hexadecimal form in brackets. The prefix ends at "0x" so
  // the hex digits are not compared here.
  EXPECT_THAT(result.error, StartsWith("offset " + std::to_string(offset) + " (0x"));
  EXPECT_THAT(result.error, HasSubstr(c.message));
}

// Names each test after its label in place of an index, so a failing row can be found and run by
// name.
INSTANTIATE_TEST_SUITE_P(Cases, PclxlMalformedStreamTest, ::testing::ValuesIn(kStreamCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Like the struct above, but for faults in the PJL lines, the stream header and the bytes between
// streams.
struct MalformedJobCase {
  const char* label;
  // The complete job from its first byte; the test puts no header before it.
  Bytes job;
  // Counted from the start of the job, and so compared without any adjustment.
  size_t offset;
  const char* message;
};

// A fault within a PJL line or a stream header is reported at the start of that line, not at the
// byte that causes it. In pjl_prefix_run_on the UEL takes 9 bytes and the wrong 0x53 is the fifth
// byte of the line, yet the offset is 9. A byte that starts neither kind of line is reported where
// it stands: stray_byte has 9 bytes of UEL and 6 of "@PJL\r\n" before it, hence 15.
const MalformedJobCase kJobCases[] = {
    {"stray_byte", Cat({B(kUel), B("@PJL\r\nX")}), 15, "byte 0x58 is neither a PJL line nor a PCL XL stream"},
    {"pjl_prefix_run_on", Cat({B(kUel), B("@PJLSET A=1\r\n")}), 9, "the PJL prefix is followed by 0x53"},
    {"pjl_line_without_end", Cat({B(kUel), B("@PJL EOJ")}), 9, "the PJL line runs past the end"},
    {"escape_in_pjl_line", Cat({B(kUel), B("@PJL SET A=1\x1B%-12345X\n")}), 9, "holds an escape byte"},
    {"other_language", Cat({B(kUel), B("@PJL ENTER LANGUAGE=PCL\r\n")}), 9, "enters language PCL"},
    {"ascii_binding", B("' HP-PCL XL;2;1;\r\n"), 0, "the ASCII binding"},
    {"header_without_end", B(") HP-PCL XL;2;1;"), 0, "the stream header runs past the end"},
    {"header_signature", B(") PCL;2;1;\r\n"), 0, "does not begin with"},
    {"header_without_revision", B(") HP-PCL XL;2\r\n"), 0, "has no class and revision"},
    {"header_trailing_bytes", B(") HP-PCL XL;2;1x\r\n"), 0, "revision is followed by \"x\""},
    {"uel_then_garbage", Cat({qvtest::pclxl::Job(B({0x41, 0x42})), B("\x01")}),
     qvtest::pclxl::Job(B({0x41, 0x42})).size(), "byte 0x01"},
};

void PrintTo(const MalformedJobCase& c, std::ostream* os) { *os << c.label; }

class PclxlMalformedJobTest : public ::testing::TestWithParam<MalformedJobCase> {};

// The job is passed as it stands, so rows can begin with a UEL, a PJL line or a header.
TEST_P(PclxlMalformedJobTest, RefusesWithTheOffsetOfTheLineOrByte) {
  const MalformedJobCase& c = GetParam();
  const ReadResult result = ReadJob(c.job);
  ASSERT_FALSE(result.ok);
  EXPECT_EQ(result.error_offset, c.offset);
  EXPECT_THAT(result.error, HasSubstr(c.message));
}

INSTANTIATE_TEST_SUITE_P(Cases, PclxlMalformedJobTest, ::testing::ValuesIn(kJobCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ReadImage comes last with no data block, so the job is refused. The stream header and the two
// operators before it remain as records, while ReadImage itself leaves none.
TEST(PclxlMalformedTest, KeepsTheRecordsReadBeforeTheFault) {
  const ReadResult result = ReadJob(Stream(B({0x41, 0x43, 0xB1})));
  ASSERT_FALSE(result.ok);
  // Asserted, not expected, because the lines below index into the vector. Record 0 is the stream
  // header.
  ASSERT_EQ(result.records.size(), 3u);
  EXPECT_EQ(result.records[1].name, "BeginSession");
  EXPECT_EQ(result.records[2].name, "BeginPage");
}

}  // namespace
