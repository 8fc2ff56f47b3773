// The text form of a read job, in process and through `qvhost decode`.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/pclxl/pclxl_reader.h"
#include "host/pclxl/pclxl_text.h"
#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace {

using qvhost::pclxl::FormatJob;
using qvhost::pclxl::FormatValue;
using qvhost::pclxl::ReadJob;
using qvhost::pclxl::Value;
using ::testing::HasSubstr;

// Ends in a slash, so a file name can be appended directly.
const std::string kFixtures = std::string(QV_TEST_FIXTURES) + "/pclxl/";

// The hand-written job in small_job.pxl, one record a line.
constexpr const char* kSmallJobText =
    "00000000 UEL\n"
    "00000009 PJL @PJL SET COPIES=1\n"
    "0000001c PJL @PJL ENTER LANGUAGE=PCLXL\n"
    "00000037 STREAM ) class 2 revision 1 \"QV\"\n"
    "0000005a BeginSession UnitsPerMeasure=uint16_xy(600, 600) Measure=ubyte(0) ErrorReport=ubyte(0)\n"
    "0000005f BeginPage MediaSize=ubyte(2)\n"
    "00000067 SetPenWidth PenWidth=real32(1.5)\n"
    "00000070 Comment CommentData=ubyte_array(\"QV1\")\n"
    "0000007a LineRelPath NumberOfPoints=uint16(2) PointType=ubyte(3) data=FB[8]\n"
    "00000085 EndPage\n"
    "00000086 EndSession\n"
    "00000087 UEL\n"
    "00000090 PJL @PJL EOJ\n"
    "0000009a UEL\n";

// Binary mode keeps CR LF pairs as they are, which the offsets depend on. A file that cannot be
// opened gives an empty vector, which reads as a valid empty job, so the text comparison is what
// fails.
std::vector<uint8_t> ReadJobFixture(const std::string& name) {
  std::ifstream file(kFixtures + name, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Compares the whole text, offsets included. An operator's line shows where its tag stands, not
// its attributes: LineRelPath at 0x7a takes a tag, two bytes of length form and 8 of data, which
// puts EndPage at 0x85.
TEST(PclxlTextTest, ASmallJobReadsAsOneRecordALine) {
  EXPECT_EQ(FormatJob(ReadJob(ReadJobFixture("small_job.pxl"))), kSmallJobText);
}

// The records before the fault are still printed, then the error. LineRelPath's tag is at 0x7a, so
// its data block, and the reported offset, begin at 0x7b, or 123.
TEST(PclxlTextTest, ARefusedJobEndsWithItsError) {
  const std::string text = FormatJob(ReadJob(ReadJobFixture("cut_job.pxl")));
  EXPECT_THAT(text, HasSubstr("00000070 Comment CommentData=ubyte_array(\"QV1\")\n"));
  EXPECT_THAT(text, ::testing::EndsWith("error: offset 123 (0x7b): LineRelPath's embedded data of 8 bytes runs past "
                                        "the end of the data\n"));
}

// The value is given as its data type tag and elements, with no job around it.
struct ValueTextCase {
  Value value;
  const char* text;
};

// Nine significant digits tell any two real32 values apart, hence 0.100000001. A ubyte array is
// quoted when it is plain text; a quote mark inside or unprintable bytes turn it into numbers.
// Other array types stay numbers even when the elements would be letters.
TEST(PclxlTextTest, ValuesShowTheirTypeAndElements) {
  const ValueTextCase cases[] = {
      {{0xC0, {7}}, "ubyte(7)"},
      {{0xC5, {0.1f}}, "real32(0.100000001)"},
      {{0xD3, {-100, 20}}, "sint16_xy(-100, 20)"},
      {{0xE5, {0, 0.5, 2, -3}}, "real32_box(0, 0.5, 2, -3)"},
      {{0xC4, {-2147483648.0}}, "sint32(-2147483648)"},
      {{0xC8, {'M', 'A', 'C', 'R', 'O'}}, "ubyte_array(\"MACRO\")"},
      {{0xC8, {'a', '"', 'b'}}, "ubyte_array(97, 34, 98)"},
      {{0xC8, {1, 2}}, "ubyte_array(1, 2)"},
      {{0xC8, {}}, "ubyte_array()"},
      {{0xC9, {65, 66}}, "uint16_array(65, 66)"},
  };
  for (const ValueTextCase& c : cases) EXPECT_EQ(FormatValue(c.value), c.text);
}

// Exit code 0 means read whole, 1 a job that is faulty or unreadable, and 2 a command line without
// a file.
TEST(PclxlTextTest, QvhostDecodePrintsAJobFileAndNamesTheOffsetOfAFault) {
  const qvtest::TempMachineRoot root;
  const qvtest::ProgramRun good = qvtest::RunQvhost(root.path(), {"decode", kFixtures + "small_job.pxl"});
  EXPECT_EQ(good.exit_code, 0) << good.err;
  EXPECT_EQ(good.out, kSmallJobText);
  EXPECT_EQ(good.err, "");

  // Here the records go to standard output and the error, led by the file name, to standard error,
  // whereas FormatJob puts both in one text.
  const qvtest::ProgramRun cut = qvtest::RunQvhost(root.path(), {"decode", kFixtures + "cut_job.pxl"});
  EXPECT_EQ(cut.exit_code, 1);
  EXPECT_THAT(cut.out, ::testing::EndsWith("00000070 Comment CommentData=ubyte_array(\"QV1\")\n"));
  EXPECT_THAT(cut.err, HasSubstr("cut_job.pxl: offset 123 (0x7b): LineRelPath's embedded data of 8 bytes"));

  const qvtest::ProgramRun missing = qvtest::RunQvhost(root.path(), {"decode", kFixtures + "no_such_job.pxl"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_THAT(missing.err, HasSubstr("cannot read"));

  EXPECT_EQ(qvtest::RunQvhost(root.path(), {"decode"}).exit_code, 2);
}

}  // namespace
