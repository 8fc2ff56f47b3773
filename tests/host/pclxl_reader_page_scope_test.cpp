// The reader keeps a page's graphics state as a printer does: each page
// starts from the defaults at BeginPage, so a page that leans on the colour
// space, palette or pattern of the page before fails, and an image is
// decoded in the colour space of its own page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "host/pclxl/pclxl_image.h"
#include "host/pclxl/pclxl_reader.h"
#include "host/pclxl_reader_bytes.h"

namespace {

using qvhost::pclxl::DecodedImage;
using qvhost::pclxl::DecodeImage;
using qvhost::pclxl::ReadJob;
using qvhost::pclxl::ReadResult;
using qvtest::pclxl::B;
using qvtest::pclxl::Bytes;
using qvtest::pclxl::Cat;
using qvtest::pclxl::Stream;
using ::testing::HasSubstr;

Bytes ScopeU8(int value, int id) { return B({0xC0, value, 0xF8, id}); }
Bytes ScopeU16(int value, int id) { return B({0xC1, value & 0xFF, value >> 8, 0xF8, id}); }
Bytes S16(int value, int id) { return B({0xC3, value & 0xFF, (value >> 8) & 0xFF, 0xF8, id}); }

const Bytes kBeginPage = B({0x43});
const Bytes kEndPage = B({0x44});
const Bytes kPushGs = B({0x61});
const Bytes kPopGs = B({0x60});
const Bytes kGraySpace = Cat({ScopeU8(1, 0x03), B({0x6A})});
const Bytes kRgbSpace = Cat({ScopeU8(2, 0x03), B({0x6A})});
// RGB with the two-entry palette a 1-bit image takes.
const Bytes kRgbPalette =
    Cat({ScopeU8(2, 0x03), ScopeU8(2, 0x02), B({0xC8, 0xC0, 6, 0, 0, 0, 255, 255, 255, 0xF8, 0x06, 0x6A})});

// A 2 x 1 image: 1-bit indexed, or 8-bit direct in the page's colour space.
Bytes Image(bool indexed, int rows_bytes) {
  Bytes data(static_cast<size_t>(rows_bytes + 3) / 4 * 4, 0x80);
  const auto n = static_cast<int>(data.size());
  return Cat({ScopeU8(indexed ? 1 : 0, 0x64), ScopeU8(indexed ? 0 : 2, 0x62), ScopeU16(2, 0x6C), ScopeU16(1, 0x6B),
              B({0xB0}), ScopeU16(0, 0x6D), ScopeU16(1, 0x63), ScopeU8(0, 0x65), B({0xB1, 0xFB, n}), data, B({0xB2})});
}
const Bytes kIndexedImage = Image(true, 1);

// A 1 x 1 gray pattern of the persistence given, and its selection.
Bytes Pattern(int persistence) {
  return Cat({ScopeU8(0, 0x64), ScopeU8(2, 0x62), ScopeU16(1, 0x6C), ScopeU16(1, 0x6B),
              B({0xD1, 1, 0, 1, 0, 0xF8, 0x67}), S16(7, 0x69), ScopeU8(persistence, 0x68), B({0xB3}), ScopeU16(0, 0x6D),
              ScopeU16(1, 0x63), ScopeU8(0, 0x65), B({0xB4, 0xFB, 4, 0, 0, 0, 0}), B({0xB5})});
}
const Bytes kSelectPattern = Cat({S16(7, 0x08), B({0x63})});

struct ScopeCase {
  const char* label;
  Bytes operators;
  const char* error;  // empty when the job is read whole
};
void PrintTo(const ScopeCase& c, std::ostream* out) { *out << c.label; }

const ScopeCase kCases[] = {
    {"each page sets its palette",
     Cat({kBeginPage, kRgbPalette, kIndexedImage, kEndPage, kBeginPage, kRgbPalette, kIndexedImage, kEndPage}), ""},
    {"the second page leans on the first page's palette",
     Cat({kBeginPage, kRgbPalette, kIndexedImage, kEndPage, kBeginPage, kIndexedImage, kEndPage}),
     "BeginImage of indexed 1-bit pixels needs a palette of 2 bytes, but the page's colour space has no palette"},
    {"a palette of the wrong size",
     Cat({kBeginPage, kRgbPalette, Image(true, 1), kEndPage, kBeginPage,
          Cat({ScopeU8(1, 0x03), ScopeU8(2, 0x02), B({0xC8, 0xC0, 4, 0, 1, 2, 3, 0xF8, 0x06, 0x6A})}), kIndexedImage,
          kEndPage}),
     "needs a palette of 2 bytes, but the page's colour space has 4 bytes"},
    {"PopGS brings the saved colour space back",
     Cat({kBeginPage, kRgbPalette, kPushGs, kRgbSpace, kPopGs, kIndexedImage, kEndPage}), ""},
    {"PopGS without PushGS", Cat({kBeginPage, kPushGs, kPopGs, kPopGs, kEndPage}), "PopGS without a PushGS"},
    {"a session pattern outlives its page",
     Cat({kBeginPage, Pattern(2), kSelectPattern, kEndPage, kBeginPage, kSelectPattern, kEndPage}), ""},
    {"a temporary pattern ends with its page",
     Cat({kBeginPage, Pattern(0), kSelectPattern, kEndPage, kBeginPage, kSelectPattern, kEndPage}),
     "SetBrushSource selects pattern 7, which is not defined on this page"},
    {"BeginPage inside a page", Cat({kBeginPage, kBeginPage}), "BeginPage inside the page begun at offset"},
    {"EndPage outside a page", Cat({kBeginPage, kEndPage, kEndPage}), "EndPage without a BeginPage"},
};

class PclxlPageScopeTest : public ::testing::TestWithParam<ScopeCase> {};

TEST_P(PclxlPageScopeTest, HoldsEachPagesOwnState) {
  const ScopeCase& c = GetParam();
  const ReadResult result = ReadJob(Stream(c.operators));
  if (*c.error == '\0') {
    EXPECT_TRUE(result.ok) << result.error;
    return;
  }
  ASSERT_FALSE(result.ok);
  EXPECT_THAT(result.error, HasSubstr(c.error));
  // The operator at fault is named by its offset, and nothing after it was read.
  EXPECT_THAT(result.error, HasSubstr("offset " + std::to_string(result.error_offset)));
  ASSERT_FALSE(result.records.empty());
  EXPECT_LT(result.records.back().offset, result.error_offset);
}

INSTANTIATE_TEST_SUITE_P(Jobs, PclxlPageScopeTest, ::testing::ValuesIn(kCases));

TEST(PclxlPageScopeImageTest, AnImageIsDecodedInItsOwnPagesColourSpace) {
  // Page 1 draws in RGB; page 2 sets nothing, so its image is grey: one byte a pixel.
  const ReadResult result =
      ReadJob(Stream(Cat({kBeginPage, kRgbSpace, Image(false, 6), kEndPage, kBeginPage, Image(false, 2), kEndPage})));
  ASSERT_TRUE(result.ok) << result.error;
  std::vector<size_t> images;
  for (size_t i = 0; i < result.records.size(); ++i)
    if (result.records[i].name == "BeginImage") images.push_back(i);
  ASSERT_EQ(images.size(), 2u);
  const DecodedImage first = DecodeImage(result.records, images[0]);
  const DecodedImage second = DecodeImage(result.records, images[1]);
  ASSERT_TRUE(first.ok) << first.error;
  ASSERT_TRUE(second.ok) << second.error;
  EXPECT_EQ(first.row_bytes, 6u);
  EXPECT_EQ(second.row_bytes, 2u);
  // A grey page after a grey space stays grey.
  EXPECT_TRUE(ReadJob(Stream(Cat({kBeginPage, kGraySpace, Image(false, 2), kEndPage}))).ok);
}

}  // namespace
