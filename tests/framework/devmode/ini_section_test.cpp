// Whole-section reading of INI-style files and picking entries by prefix.
#include <gtest/gtest.h>

#include <string>

#include "framework/base/ini_section.h"
#include "tests/framework/devmode/cfg_file_fixture.h"

namespace {

// Entries 1..5 of a section text.
constexpr WCHAR kSection[] = u"Log=0\0LOGOUT.DDMID=12\0other=1\0logout.ddmid=7\0LogOut.DdmId=\0";

// Entries count from 1; the result is the number of the matching entry, and value receives its
// text after the prefix. From entry 3 on, the prefix first fits entry 4, giving 7. With all set
// the search runs on to the last match, entry 5, whose text is empty. No match gives 0 and a null
// value, which keeps it apart from an empty text.
TEST(SplitDmeList, FindsTheEntryAfterThePrefix) {
  const struct {
    int start;
    BOOL all;
    const WCHAR* prefix;
    int number;
    const char16_t* value;
  } kCases[] = {
      {1, FALSE, u"logout.ddmid=", 2, u"12"},                                  // case ignored
      {3, FALSE, u"LOGOUT.DDMID=", 4, u"7"},                                   // from the start entry on
      {2, FALSE, u"LOGOUT.DDMID=", 2, u"12"},                                  // the start entry itself counts
      {0, FALSE, u"Log=", 1, u"0"},                                            // below 1 counts as 1
      {1, TRUE, u"logout.ddmid=", 5, u""},                                     // the last match
      {5, TRUE, u"logout.ddmid=", 5, u""},    {6, FALSE, u"Log", 0, nullptr},  // past the end
      {1, FALSE, u"missing=", 0, nullptr},    {1, TRUE, u"LOGOUT.DDMID=12x", 0, nullptr},  // longer than every entry
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " all " << c.all << " case #" << (&c - kCases));
    // value starts out holding a block, so a row without a match proves that the call drops the
    // old text.
    Qvpf::GlobalText value(static_cast<WCHAR*>(GlobalAlloc(GPTR, 4)));
    EXPECT_EQ(Qvpf::SplitDmeList(c.start, c.all, kSection, c.prefix, value), c.number);
    if (!c.value) {
      EXPECT_EQ(value, nullptr);
      continue;
    }
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::u16string(value.get()), c.value);
  }
}

// A list without entries yields no match even for an empty prefix, and a null list is accepted as
// an empty one.
TEST(SplitDmeList, EmptyOrAbsentSectionMatchesNothing) {
  Qvpf::GlobalText value;
  EXPECT_EQ(Qvpf::SplitDmeList(1, TRUE, u"\0", u"", value), 0);
  EXPECT_EQ(Qvpf::SplitDmeList(1, TRUE, nullptr, u"a=", value), 0);
  EXPECT_EQ(value, nullptr);
}

using IniFile = qvtest::CfgFile;

TEST_F(IniFile, FileSizeIsZeroForAFileThatCannotBeOpened) {
  const std::string text = "[A]\nk=v\n";
  // The text is 8 bytes long, so this holds only while Write stores line feeds unchanged.
  EXPECT_EQ(Qvpf::GetFileSizeOf(Write(text).c_str()), text.size());
  EXPECT_EQ(Qvpf::GetFileSizeOf(u"C:\\drv\\missing.cfg"), 0u);
  EXPECT_EQ(Qvpf::GetFileSizeOf(u"C:\\drv"), 0u);
  EXPECT_EQ(Qvpf::GetFileSizeOf(u"C:\\drv\\*.cfg"), 0u);
}

// The section name is matched without regard to case, and the neighbouring sections stay out of
// the text.
TEST_F(IniFile, ReadsTheWholeSectionAsAList) {
  const std::u16string path = Write("[Other]\nx=1\n[dme,1]\nbin.merge=0\nLOGOUT.DDMID=3\n[Empty]\n");
  const Qvpf::GlobalText section = Qvpf::ReadIniSection(path.c_str(), u"DME,1");
  ASSERT_NE(section, nullptr);
  // The explicit length keeps the embedded NULs, at which the plain constructor would stop: 11 + 1
  // + 14 + 1 + 1 characters, and the literal's own terminator makes 29.
  const std::u16string expected(u"bin.merge=0\0LOGOUT.DDMID=3\0\0", 29);
  EXPECT_EQ(std::u16string(section.get(), expected.size()), expected);
  Qvpf::GlobalText value;
  // The list goes into SplitDmeList as it is; both use the same form of NUL-separated entries.
  EXPECT_EQ(Qvpf::SplitDmeList(1, FALSE, section.get(), u"logout.ddmid=", value), 2);
  EXPECT_EQ(std::u16string(value.get()), u"3");

  // A section without lines gives an empty text, not null, which is kept for an absent one.
  const Qvpf::GlobalText empty = Qvpf::ReadIniSection(path.c_str(), u"Empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty.get()[0], u'\0');
}

TEST_F(IniFile, MissingFileOrSectionGivesNoText) {
  const std::u16string path = Write("[A]\nk=v\n");
  EXPECT_EQ(Qvpf::ReadIniSection(path.c_str(), u"B"), nullptr);
  // The whole name has to match: "A," does not find [A].
  EXPECT_EQ(Qvpf::ReadIniSection(path.c_str(), u"A,"), nullptr);
  EXPECT_EQ(Qvpf::ReadIniSection(u"C:\\drv\\missing.cfg", u"A"), nullptr);
  EXPECT_EQ(Qvpf::ReadIniSection(Write("").c_str(), u"A"), nullptr);
}

}  // namespace
