// The PJL and PCL XL reader on well-formed jobs: every data type in both
// byte orders, PJL lines, the stream header, each group of operators with
// their embedded data, and the unusual content the driver writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/pclxl/pclxl_reader.h"
#include "host/pclxl/pclxl_tags.h"
#include "host/pclxl_reader_bytes.h"

namespace {

using qvhost::pclxl::ReadJob;
using qvhost::pclxl::ReadResult;
using qvhost::pclxl::Record;
using qvhost::pclxl::RecordKind;
using qvtest::pclxl::B;
using qvtest::pclxl::Bytes;
using qvtest::pclxl::Cat;
using qvtest::pclxl::Job;
using qvtest::pclxl::Stream;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Pair;

// Leaves out UEL, PJL and stream header records, so tests can compare the operator sequence
// whatever wraps the stream.
std::vector<std::string> OperatorNames(const ReadResult& result) {
  std::vector<std::string> names;
  for (const Record& record : result.records)
    if (record.kind == RecordKind::kOperator) names.emplace_back(record.name);
  return names;
}

// Returns the first operator record without checking that it is the sole one. The reference points
// into the result, which must outlive it. With no operator it throws, which GoogleTest reports as
// a failure of the running test.
const Record& OnlyOperator(const ReadResult& result) {
  for (const Record& record : result.records)
    if (record.kind == RecordKind::kOperator) return record;
  throw std::runtime_error("no operator");
}

// One typed value and what the reader should make of it. The value is joined to an attribute id
// and an operator to form the shortest complete stream that carries it.
struct ValueCase {
  const char* label;
  Bytes value;  // data type tag and value, little-endian
  // Must accept the form of the value, scalar, array, xy or box, since the reader refuses a
  // mismatch. It must also fit the one-byte id the test writes.
  int attribute;
  // Ends the attribute list; a list with no operator after it is refused. The operators used here
  // can be read without embedded data.
  int op;
  const char* type;
  // Doubles hold each 32-bit integer and each real32 exactly, so one type serves all rows and
  // equality needs no tolerance. In uint16_box the last pair of bytes, 4 and 1, gives 4 + 1 * 256
  // = 260, and in sint16 the bytes FE FF give -2.
  std::vector<double> elements;
};

// Each data type through an attribute that takes its form.
const ValueCase kValueCases[] = {
    {"ubyte", B({0xC0, 0x05}), 0x4B, 0x7A, "ubyte", {5}},
    {"uint16", B({0xC1, 0x34, 0x12}), 0x4B, 0x7A, "uint16", {0x1234}},
    {"uint32", B({0xC2, 0x78, 0x56, 0x34, 0x12}), 0x4B, 0x7A, "uint32", {0x12345678}},
    {"uint32_max", B({0xC2, 0xFF, 0xFF, 0xFF, 0xFF}), 0x4B, 0x7A, "uint32", {4294967295.0}},
    {"sint16", B({0xC3, 0xFE, 0xFF}), 0x4B, 0x7A, "sint16", {-2}},
    {"sint32", B({0xC4, 0x00, 0x00, 0x00, 0x80}), 0x4B, 0x7A, "sint32", {-2147483648.0}},
    {"real32", B({0xC5, 0x00, 0x00, 0xC0, 0x3F}), 0x4B, 0x7A, "real32", {1.5}},
    {"ubyte_array", B({0xC8, 0xC0, 0x03, 1, 2, 3}), 0x4A, 0x70, "ubyte_array", {1, 2, 3}},
    {"empty_array", B({0xC8, 0xC0, 0x00}), 0x4A, 0x70, "ubyte_array", {}},
    {"uint16_array_uint16_length",
     B({0xC9, 0xC1, 0x02, 0x00, 0x10, 0x00, 0x20, 0x00}),
     0x4A,
     0x70,
     "uint16_array",
     {16, 32}},
    {"uint32_array", B({0xCA, 0xC0, 0x01, 0x01, 0x00, 0x00, 0x01}), 0x4A, 0x70, "uint32_array", {0x01000001}},
    {"sint16_array", B({0xCB, 0xC0, 0x02, 0xFF, 0xFF, 0x02, 0x00}), 0x4A, 0x70, "sint16_array", {-1, 2}},
    {"sint32_array", B({0xCC, 0xC0, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}), 0x4A, 0x70, "sint32_array", {-1}},
    {"real32_array", B({0xCD, 0xC0, 0x01, 0x00, 0x00, 0x80, 0xBF}), 0x4A, 0x70, "real32_array", {-1.0}},
    {"ubyte_xy", B({0xD0, 0x01, 0xFF}), 0x4C, 0x6B, "ubyte_xy", {1, 255}},
    {"uint16_xy", B({0xD1, 0x58, 0x02, 0x58, 0x02}), 0x4C, 0x6B, "uint16_xy", {600, 600}},
    {"uint32_xy", B({0xD2, 1, 0, 0, 0, 0, 0, 1, 0}), 0x4C, 0x6B, "uint32_xy", {1, 65536}},
    {"sint16_xy", B({0xD3, 0x9C, 0xFF, 0x64, 0x00}), 0x4C, 0x6B, "sint16_xy", {-100, 100}},
    {"sint32_xy", B({0xD4, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}), 0x4C, 0x6B, "sint32_xy", {-1, 65536}},
    {"real32_xy", B({0xD5, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0}), 0x4C, 0x6B, "real32_xy", {1.0, -2.0}},
    {"ubyte_box", B({0xE0, 1, 2, 3, 4}), 0x42, 0xA0, "ubyte_box", {1, 2, 3, 4}},
    {"uint16_box", B({0xE1, 1, 0, 2, 0, 3, 0, 4, 1}), 0x42, 0xA0, "uint16_box", {1, 2, 3, 260}},
    {"uint32_box", B({0xE2, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}), 0x42, 0xA0, "uint32_box", {1, 2, 3, 4}},
    {"sint16_box", B({0xE3, 0xFF, 0xFF, 0xFE, 0xFF, 3, 0, 4, 0}), 0x42, 0xA0, "sint16_box", {-1, -2, 3, 4}},
    {"sint32_box",
     B({0xE4, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}),
     0x42,
     0xA0,
     "sint32_box",
     {-1, 0, 1, 2}},
    {"real32_box",
     B({0xE5, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40}),
     0x42,
     0xA0,
     "real32_box",
     {0, 1, 2, 3}},
};

// Shows the label in failure output in place of the struct's bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.label; }

class PclxlValueTest : public ::testing::TestWithParam<ValueCase> {};

// Reads one value through the whole reader and checks its id, name, position, type and elements.
TEST_P(PclxlValueTest, ReadsTheTypedValueOfItsAttribute) {
  const ValueCase& c = GetParam();
  // 0xF8 introduces a one-byte attribute id, which follows its value in the stream; the operator
  // comes last.
  const ReadResult result = ReadJob(Stream(Cat({c.value, B({0xF8, c.attribute, c.op})})));
  ASSERT_TRUE(result.ok) << result.error;
  const Record& op = OnlyOperator(result);
  // Guards the indexing below and shows that the value was read as one attribute, with no bytes
  // left over to form another.
  ASSERT_EQ(op.attributes.size(), 1u);
  EXPECT_EQ(op.attributes[0].id, c.attribute);
  // The expected name comes from the tag table, so rows need not repeat it. The lookup is
  // dereferenced unchecked, so a row's id must be in that table.
  EXPECT_EQ(op.attributes[0].name, qvhost::pclxl::FindAttribute(static_cast<uint16_t>(c.attribute))->name);
  // An attribute's offset is that of its value's data type tag, the first byte after the header,
  // and not that of the id tag behind it.
  EXPECT_EQ(op.attributes[0].offset, qvtest::pclxl::kHeader.size());
  EXPECT_EQ(op.attributes[0].value.TypeName(), c.type);
  // Compares count and order as well as values; the empty_array row therefore expects no elements
  // at all.
  EXPECT_THAT(op.attributes[0].value.elements, ElementsAreArray(c.elements));
}

// Labels become test names, so they must be unique and free of spaces and punctuation other than
// the underscore.
INSTANTIATE_TEST_SUITE_P(EachDataType, PclxlValueTest, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The opening "(" selects high byte first for everything after the header. The bytes are chosen so
// that the wrong order shows: 12 34 must give 0x1234, and the array length 00 01 must mean 1,
// since 256 elements would run past the end. The data length 00 00 00 02 must match CharDataSize,
// or ReadChar is refused.
TEST(PclxlReaderTest, BigEndianStreamReadsValuesIdsAndLengthsHighByteFirst) {
  const Bytes stream = Cat({B("( HP-PCL XL;2;0;\r\n"), B({0xC1, 0x12, 0x34, 0xF9, 0x00, 0xA2}),  // CharCode, 2-byte id
                            B({0xC9, 0xC1, 0x00, 0x01, 0x01, 0x02, 0xF8, 0x4A}),                 // LineDashStyle
                            B({0xC2, 0x00, 0x00, 0x00, 0x02, 0xF8, 0xA3}),                       // CharDataSize
                            B({0x53, 0xFA, 0x00, 0x00, 0x00, 0x02, 0xAA, 0xBB})});               // ReadChar
  const ReadResult result = ReadJob(stream);
  ASSERT_TRUE(result.ok) << result.error;
  // The header and a single ReadChar: all three attributes gather in one list and belong to the
  // operator that ends it.
  ASSERT_EQ(result.records.size(), 2u);
  EXPECT_EQ(result.records[0].binding, '(');
  EXPECT_EQ(result.records[0].protocol_revision, 0);
  const Record& read_char = result.records[1];
  EXPECT_EQ(read_char.Find("CharCode")->value.Int(), 0x1234);
  EXPECT_THAT(read_char.Find("LineDashStyle")->value.elements, ElementsAre(0x0102));
  EXPECT_THAT(read_char.data, ElementsAre(0xAA, 0xBB));
  // The record keeps which length form introduced its data, here the four-byte one.
  EXPECT_EQ(read_char.data_tag, qvhost::pclxl::kDataLength);
}

// The lines vary on purpose: quoted and unquoted values, spaces around the equals sign, CR LF and
// bare LF endings, an empty command, and PJL after the stream as well as before it.
TEST(PclxlReaderTest, PjlLinesAroundTheStreamKeepTheirCommandsVariablesAndComments) {
  // Built apart from the rest of the job so that its size gives the expected offset of the stream
  // header.
  const Bytes head = Cat({B(qvtest::pclxl::kUel), B("@PJL JOB NAME=\"My doc\" START=1\r\n"), B("@PJL SET COPIES = 2\n"),
                          B("@PJL COMMENT QVJOBINFO user=a b\r\n"), B("@PJL\r\n"), B("@PJL INFO ID\r\n"),
                          B("@PJL ENTER LANGUAGE=PCLXL\r\n")});
  const Bytes job = Cat({head, B(") HP-PCL XL;2;1;Comment text\r\n"), B({0x41, 0x42}), B(qvtest::pclxl::kUel),
                         B("@PJL EOJ\r\n"), B(qvtest::pclxl::kUel)});
  const ReadResult result = ReadJob(job);
  ASSERT_TRUE(result.ok) << result.error;
  std::vector<RecordKind> kinds;
  for (const Record& record : result.records) kinds.push_back(record.kind);
  using K = RecordKind;
  // Each UEL, PJL line, header and operator makes one record in job order, so the indexes used
  // below follow from this list.
  EXPECT_THAT(kinds, ElementsAre(K::kUel, K::kPjl, K::kPjl, K::kPjl, K::kPjl, K::kPjl, K::kPjl, K::kStreamHeader,
                                 K::kOperator, K::kOperator, K::kUel, K::kPjl, K::kUel));
  const auto& r = result.records;
  EXPECT_EQ(r[1].pjl_command, "JOB");
  // The quotes are removed and the space inside them does not split the value.
  EXPECT_THAT(r[1].pjl_variables, ElementsAre(Pair("NAME", "My doc"), Pair("START", "1")));
  EXPECT_THAT(r[2].pjl_variables, ElementsAre(Pair("COPIES", "2")));
  EXPECT_EQ(r[3].pjl_command, "COMMENT");
  // The text keeps the line as written but without its line ending.
  EXPECT_EQ(r[3].text, "@PJL COMMENT QVJOBINFO user=a b");
  // A comment's "user=a" is free text and must not turn up as a variable.
  EXPECT_TRUE(r[3].pjl_variables.empty());
  // A bare "@PJL" line is valid and still makes a record, with an empty command.
  EXPECT_EQ(r[4].pjl_command, "");
  // A word with no equals sign is kept apart from the variables.
  EXPECT_THAT(r[5].pjl_words, ElementsAre("ID"));
  // Looked up in lower case although the job has it in capitals, so the lookup must ignore case.
  EXPECT_EQ(*r[6].PjlVariable("language"), "PCLXL");
  EXPECT_EQ(r[7].binding, ')');
  EXPECT_EQ(r[7].protocol_class, 2);
  EXPECT_EQ(r[7].protocol_revision, 1);
  // Everything after the third semicolon up to the line end, spaces included.
  EXPECT_EQ(r[7].comment, "Comment text");
  EXPECT_EQ(r[7].offset, head.size());
  EXPECT_EQ(r[11].pjl_command, "EOJ");
  // The closing UEL is the last thing in the job, so it starts its own length before the end.
  EXPECT_EQ(r[12].offset, job.size() - qvtest::pclxl::kUel.size());
}

// Walks one job through each group of operators and then spot-checks records by position. Scope
// matters as well as syntax: an operator moved out of its page or its begin and end pair may
// change the outcome.
TEST(PclxlReaderTest, OperatorGroupsReadTheirAttributesInOrderAndTheirDataBlocks) {
  // Attributes come before their operator and embedded data after it, so each line reads value,
  // id, operator, data. Declared sizes must agree with the data: LinePath's 2 points of ubyte
  // pairs need exactly 4 bytes.
  const Bytes ops = Cat({
      // Session and page.
      B({0xD1, 0x58, 0x02, 0x58, 0x02, 0xF8, 0x89, 0xC0, 0x00, 0xF8, 0x86, 0xC0, 0x03, 0xF8, 0x8F, 0x41}),
      B({0xC0, 0x00, 0xF8, 0x88, 0xC0, 0x01, 0xF8, 0x82, 0x48}),
      B({0xC0, 0x00, 0xF8, 0x28, 0xC0, 0x02, 0xF8, 0x25, 0x43}),
      // Colour and graphics state.
      B({0xC0, 0x02, 0xF8, 0x03, 0xC0, 0x02, 0xF8, 0x02, 0xC8, 0xC0, 0x06, 0, 0, 0, 255, 255, 255, 0xF8, 0x06, 0x6A}),
      B({0xC8, 0xC0, 0x03, 10, 20, 30, 0xF8, 0x0B, 0x63, 0x61, 0x60}),
      // A path with packed ubyte points after the operator.
      B({0x85, 0xD3, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x4C, 0x6B}),
      B({0xC1, 0x02, 0x00, 0xF8, 0x4D, 0xC0, 0x00, 0xF8, 0x50, 0x9B, 0xFB, 0x04, 1, 2, 3, 4, 0x84, 0x86}),
      // Text.
      B({0xC9, 0xC0, 0x02, 0x41, 0x00, 0x42, 0x00, 0xF8, 0xAB, 0xCB, 0xC0, 0x02, 0x10, 0x00, 0x10, 0x00, 0xF8, 0xAF,
         0xA8}),
      // An image, its blocks in both length forms.
      B({0xC1, 0x04, 0x00, 0xF8, 0x6C, 0xC1, 0x02, 0x00, 0xF8, 0x6B, 0xB0}),
      B({0xC1, 0x00, 0x00, 0xF8, 0x6D, 0xC1, 0x01, 0x00, 0xF8, 0x63, 0xC0,
         0x00, 0xF8, 0x65, 0xB1, 0xFB, 0x04, 1,    2,    3,    4}),
      B({0xC1, 0x01, 0x00, 0xF8, 0x6D, 0xC1, 0x01, 0x00, 0xF8, 0x63, 0xC0, 0x00, 0xF8,
         0x65, 0xB1, 0xFA, 0x04, 0x00, 0x00, 0x00, 5,    6,    7,    8,    0xB2}),
      // A raster pattern.
      B({0xC1, 0x08, 0x00, 0xF8, 0x6C, 0xC1, 0x01, 0x00, 0xF8, 0x6B, 0xB3}),
      B({0xC1, 0x00, 0x00, 0xF8, 0x6D, 0xC1, 0x01, 0x00, 0xF8, 0x63, 0xC0, 0x00, 0xF8, 0x65, 0xB4, 0xFB, 0x01, 0xFF,
         0xB5}),
      // A font header and a character.
      B({0xC8, 0xC0, 0x02, 'F', '1', 0xF8, 0xA8, 0x4F, 0xC1, 0x03, 0x00, 0xF8, 0xA7, 0x50, 0xFB, 0x03, 9, 8, 7, 0x51}),
      B({0x52, 0xC1, 0xFF, 0xFF, 0xF8, 0xA2, 0xC2, 0x01, 0x00, 0x00, 0x00, 0xF8, 0xA3, 0x53, 0xFB, 0x01, 0x5A, 0x54}),
      // A user stream, executed.
      B({0xC8, 0xC0, 0x05, 'M',  'A',  'C',  'R',  'O',  0xF8, 0x8B, 0x5B, 0xC2, 0x02, 0x00, 0x00, 0x00, 0xF8, 0x8C,
         0x5C, 0xFB, 0x02, 0x41, 0x42, 0x5D, 0xC8, 0xC0, 0x05, 'M',  'A',  'C',  'R',  'O',  0xF8, 0x8B, 0x5E}),
      // Bytes passed through, the end of the page and session.
      B({0xBF, 0xFB, 0x02, 0x1B, 0x45, 0x44, 0x49, 0x42}),
  });
  const ReadResult result = ReadJob(Job(ops));
  ASSERT_TRUE(result.ok) << result.error;
  // The user stream's data holds 0x41 and 0x42, the tags of BeginSession and EndSession. They must
  // stay data, so neither name appears between ReadStream and EndStream.
  EXPECT_THAT(
      OperatorNames(result),
      ElementsAre("BeginSession", "OpenDataSource", "BeginPage", "SetColorSpace", "SetBrushSource", "PushGS", "PopGS",
                  "NewPath", "SetCursor", "LinePath", "CloseSubPath", "PaintPath", "Text", "BeginImage", "ReadImage",
                  "ReadImage", "EndImage", "BeginRastPattern", "ReadRastPattern", "EndRastPattern", "BeginFontHeader",
                  "ReadFontHeader", "EndFontHeader", "BeginChar", "ReadChar", "EndChar", "BeginStream", "ReadStream",
                  "EndStream", "ExecStream", "PassThrough", "EndPage", "CloseDataSource", "EndSession"));
  // Pointers into the result's records, valid while the result is left unchanged. Positions match
  // the list above, so an operator added in the middle shifts every later index.
  std::vector<const Record*> ops_read;
  for (const Record& record : result.records)
    if (record.kind == RecordKind::kOperator) ops_read.push_back(&record);
  const Record& session = *ops_read[0];
  std::vector<std::string> session_attributes;
  for (const auto& attribute : session.attributes) session_attributes.emplace_back(attribute.name);
  // Stream order, not id order: the ids are 0x89, 0x86 and 0x8F.
  EXPECT_THAT(session_attributes, ElementsAre("UnitsPerMeasure", "Measure", "ErrorReport"));
  EXPECT_THAT(ops_read[3]->Find("PaletteData")->value.elements, ElementsAre(0, 0, 0, 255, 255, 255));
  EXPECT_THAT(ops_read[9]->data, ElementsAre(1, 2, 3, 4));
  EXPECT_EQ(ops_read[9]->data_tag, qvhost::pclxl::kDataLengthByte);
  // Elements are whole uint16 values, so the bytes 41 00 42 00 make two characters, not four.
  EXPECT_THAT(ops_read[12]->Find("TextData")->value.elements, ElementsAre('A', 'B'));
  EXPECT_THAT(ops_read[14]->data, ElementsAre(1, 2, 3, 4));
  EXPECT_THAT(ops_read[15]->data, ElementsAre(5, 6, 7, 8));
  EXPECT_EQ(ops_read[15]->data_tag, qvhost::pclxl::kDataLength);
  // The operator tag takes 1 byte, the 0xFA tag 1 and the length 4, so the data starts 6 bytes on.
  // With the 0xFB form it would be 3.
  EXPECT_EQ(ops_read[15]->data_offset, ops_read[15]->offset + 6);
  EXPECT_EQ(ops_read[20]->Find("FontName")->value.Text(), "F1");
  // The value is tagged uint16, so FF FF reads as 65535 and not as -1.
  EXPECT_EQ(ops_read[24]->Find("CharCode")->value.Int(), 0xFFFF);
  EXPECT_THAT(ops_read[24]->data, ElementsAre(0x5A));
  EXPECT_EQ(ops_read[29]->Find("StreamName")->value.Text(), "MACRO");
  // The same two bytes are refused as an unknown tag when they stand where a tag is due; inside a
  // counted block the reader carries them unexamined.
  EXPECT_THAT(ops_read[30]->data, ElementsAre(0x1B, 0x45));
}

// These operators stand outside any session or page, and ReadImage has no BeginImage before it;
// the reader is expected to take them all the same.
TEST(PclxlReaderTest, TakesTheUnusualContentTheDriverWrites) {
  const Bytes mirror = B({0xC8, 0xC0, 0x09, 'M', 'I', 'R', 'R', 'O', 'R', '!', '!', '!', 0xF8, 0x81, 0x47});
  // FF 7F is 32767, the largest sint16, on both axes. It is sent three times in a row, and each
  // must stay a record of its own.
  const Bytes origin_step = B({0xD3, 0xFF, 0x7F, 0xFF, 0x7F, 0xF8, 0x2A, 0x75});
  // A JPEG block with PadBytesMultiple 3 and a delta-row block: both carried as they are.
  const Bytes jpeg_block = B({0xC1, 0x00, 0x00, 0xF8, 0x6D, 0xC1, 0x08, 0x00, 0xF8, 0x63, 0xC0, 0x02,
                              0xF8, 0x65, 0xC0, 0x03, 0xF8, 0x6E, 0xB1, 0xFB, 0x02, 0xFF, 0xD8});
  // One sint16 point needs 4 bytes: FF FF 01 00 is (-1, 1).
  const Bytes path_points =
      B({0xC1, 0x01, 0x00, 0xF8, 0x4D, 0xC0, 0x03, 0xF8, 0x50, 0x9D, 0xFB, 0x04, 0xFF, 0xFF, 0x01, 0x00});
  // Without NumberOfPoints, LinePath carries no packed points, so the reader must not demand a
  // data block after it.
  const Bytes no_points = B({0xD3, 0x0A, 0x00, 0x0A, 0x00, 0xF8, 0x45, 0x9B});  // EndPoint, no data
  const ReadResult result =
      ReadJob(Job(Cat({mirror, origin_step, origin_step, origin_step, jpeg_block, path_points, no_points, mirror})));
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_THAT(OperatorNames(result), ElementsAre("Comment", "SetPageOrigin", "SetPageOrigin", "SetPageOrigin",
                                                 "ReadImage", "LineRelPath", "LinePath", "Comment"));
  // The helper returns the first of the eight operators, which is the leading comment.
  EXPECT_EQ(OnlyOperator(result).Find("CommentData")->value.Text(), "MIRROR!!!");
}

// Neither the UEL and PJL wrapping nor any content is required: a bare stream is a complete job,
// and zero bytes read as a success with no records.
TEST(PclxlReaderTest, AStreamWithoutPjlAndAnEmptyJobReadAsTheyAre) {
  const ReadResult alone = ReadJob(Stream(B({0x41, 0x42})));
  ASSERT_TRUE(alone.ok) << alone.error;
  EXPECT_THAT(OperatorNames(alone), ElementsAre("BeginSession", "EndSession"));
  const ReadResult empty = ReadJob(Bytes{});
  EXPECT_TRUE(empty.ok);
  EXPECT_TRUE(empty.records.empty());
}

}  // namespace
