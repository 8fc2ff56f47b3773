// Reading INI files: values, defaults, lists and their truncation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/windows.h>

#include "profile_test_util.h"

namespace {

// Reads INI files of known bytes through the profile functions and checks values, counts and the
// closing NULs. SetUp writes this text as drv.cfg into a fresh machine root before each test, and
// tests that need another encoding or content add files of their own. Get wraps the string reader
// and also checks that the returned count is the string's length; Split takes NUL-separated lists
// apart. The text repeats a section and a key in other case on purpose: look-ups stop at the
// first, lists show both.
constexpr char kIni[] =
    "; driver settings\r\n"
    "top=ignored\r\n"
    "[Log]\r\n"
    "Log = 0x7 \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "Empty=\r\n"
    ";Log=commented\r\n"
    "log=second key of the same name\r\n"
    "\r\n"
    "[ Paths ]\r\n"
    "Include=C:\\a=b\r\n"
    "bare line\r\n"
    "[LOG]\r\n"
    "Log=second section of the same name\r\n"
    "Extra=only here\r\n";

class ProfileRead : public ::testing::Test {
 protected:
  void SetUp() override { qvtest::WriteBytes(root_.c_drive("drv.cfg"), kIni); }

  // The marked default keeps a key that is not found, which gives "<default>", apart from one with
  // an empty value, which gives "".
  static std::u16string Get(const char16_t* section, const char16_t* key, const char16_t* def = u"<default>",
                            const char16_t* file = u"C:\\drv.cfg") {
    WCHAR buffer[261];
    const DWORD n = GetPrivateProfileStringW(section, key, def, buffer, 261, file);
    EXPECT_EQ(n, std::u16string(buffer).size());
    return buffer;
  }
  // A NUL-separated list as its strings.
  static std::vector<std::u16string> Split(const WCHAR* list) {
    std::vector<std::u16string> items;
    // Each step skips a string and its NUL; the walk ends at an empty string, so the list has to
    // close with two NULs.
    for (const WCHAR* p = list; *p; p += items.back().size() + 1) items.emplace_back(p);
    return items;
  }

  qvtest::TempMachineRoot root_;
};

using List = std::vector<std::u16string>;

// Blanks around names and values go first, then one matching pair of quotes, single or double,
// whose inner blanks stay; a lone quote is kept. The first equals sign divides the line, so
// Include gives "C:\a=b". A line that begins with a semicolon cannot be found as a key.
TEST_F(ProfileRead, ValuesAreTrimmedUnquotedAndFoundWithoutRegardToCase) {
  const struct {
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
  } cases[] = {
      {u"Log", u"Log", u"0x7"},           {u"log", u"LOG", u"0x7"},  // the first section and the first key win
      {u"Log", u"Quoted", u"  spaced  "}, {u"Log", u"Single", u"x"},
      {u"Log", u"Half", u"\"open"},       {u"Log", u"Empty", u""},
      {u"Log", u"Extra", u"<default>"},  // only in the second [LOG]
      {u"Paths", u"include", u"C:\\a=b"}, {u"Log", u";Log", u"<default>"},
      {u"None", u"Log", u"<default>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Get(c.section, c.key), c.value);
}

TEST_F(ProfileRead, MissingFileGivesTheDefaultWithoutTrailingBlanks) {
  EXPECT_EQ(Get(u"Log", u"Log", u"0  ", u"C:\\none.cfg"), u"0");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A null default counts as an empty one.
  EXPECT_EQ(Get(u"Log", u"Log", nullptr, u"C:\\none.cfg"), u"");
  qvtest::WriteBytes(root_.c_drive("Windows/qv.ini"), "[A]\r\nk=in windows\r\n");
  EXPECT_EQ(Get(u"A", u"k", u"", u"qv.ini"), u"in windows") << "a bare name is in the Windows folder";
}

TEST_F(ProfileRead, ValueTooLongIsCutToSizeMinusOne) {
  WCHAR buffer[4];
  // The value has 6 characters; a buffer of 4 takes 3 and the NUL. A count of size minus one is
  // thus the caller's sign of a cut.
  EXPECT_EQ(GetPrivateProfileStringW(u"Paths", u"Include", u"", buffer, 4, u"C:\\drv.cfg"), 3u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\");
  EXPECT_EQ(GetPrivateProfileStringW(u"Paths", u"Include", u"", buffer, 0, u"C:\\drv.cfg"), 0u);
}

TEST_F(ProfileRead, ListsSectionsKeysAndEntries) {
  WCHAR buffer[400];
  DWORD n = GetPrivateProfileSectionNamesW(buffer, 400, u"C:\\drv.cfg");
  EXPECT_EQ(Split(buffer), (List{u"Log", u"Paths", u"LOG"}));
  // The names with a NUL each take 4 + 6 + 4 = 14.
  EXPECT_EQ(n, 14u) << "all but the final NUL";
  EXPECT_EQ(buffer[n], u'\0');
  GetPrivateProfileStringW(nullptr, nullptr, u"", buffer, 400, u"C:\\drv.cfg");
  EXPECT_EQ(Split(buffer), (List{u"Log", u"Paths", u"LOG"}));
  GetPrivateProfileStringW(u"log", nullptr, u"", buffer, 400, u"C:\\drv.cfg");
  // Both spellings of the repeated key are listed, but the comment is not, nor is Extra from the
  // second section.
  EXPECT_EQ(Split(buffer), (List{u"Log", u"Quoted", u"Single", u"Half", u"Empty", u"log"}));
  n = GetPrivateProfileSectionW(u"paths", buffer, 400, u"C:\\drv.cfg");
  EXPECT_EQ(Split(buffer), (List{u"Include=C:\\a=b", u"bare line"}));
  // The entries have 14 and 9 characters, and a NUL each makes 25.
  EXPECT_EQ(n, 25u);
  EXPECT_EQ(GetPrivateProfileSectionW(u"none", buffer, 400, u"C:\\drv.cfg"), 0u);
  EXPECT_EQ(buffer[0], u'\0');
  // An empty list also gets its second NUL, so a caller that walks it stops at once.
  EXPECT_EQ(buffer[1], u'\0');
}

TEST_F(ProfileRead, ListTooLongEndsInTwoNuls) {
  WCHAR buffer[8];
  // The filling shows that the closing NULs are really written and were not there before.
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  // The whole list needs 15 places. A cut list gives up two places for its NULs, so 8 leaves 6:
  // "Log", its NUL and "Pa".
  EXPECT_EQ(GetPrivateProfileSectionNamesW(buffer, 8, u"C:\\drv.cfg"), 6u);
  EXPECT_EQ(std::u16string(buffer, 8), std::u16string(u"Log\0Pa\0\0", 8));
  WCHAR tiny[1] = {u'#'};
  EXPECT_EQ(GetPrivateProfileSectionNamesW(tiny, 1, u"C:\\drv.cfg"), 0u);
  EXPECT_EQ(tiny[0], u'\0');
}

TEST_F(ProfileRead, NarrowSectionReaderUsesTheAnsiPage) {
  qvtest::WriteBytes(root_.c_drive("n.cfg"), "[QV-1]\r\nName=Caf\xE9\r\nGroup=A\r\n");
  char buffer[64];
  const DWORD n = GetPrivateProfileSectionA("qv-1", buffer, 64, "C:\\n.cfg");
  // The byte E9 has to come back unchanged. The length is explicit because of the inner NULs: 9 +
  // 1 + 7 + 1 = 18.
  EXPECT_EQ(std::string(buffer, n), std::string("Name=Caf\xE9\0Group=A\0", 18));
  EXPECT_EQ(buffer[n], '\0');
  EXPECT_EQ(GetPrivateProfileSectionA("none", buffer, 64, "C:\\n.cfg"), 0u);
}

TEST_F(ProfileRead, Utf16FilesAreRead) {
  qvtest::WriteBytes(root_.c_drive("w.ini"), qvtest::Utf16File("[S]\r\nk=wide\r\n"));
  EXPECT_EQ(Get(u"S", u"k", u"", u"C:\\w.ini"), u"wide");
  // The byte-order mark makes this UTF-8, so C3 A9 is one character; in the ANSI page it would be
  // two. The lines end in a bare line feed, which is accepted too.
  qvtest::WriteBytes(root_.c_drive("u.ini"), "\xEF\xBB\xBF[S]\nk=caf\xC3\xA9\n");
  EXPECT_EQ(Get(u"S", u"k", u"", u"C:\\u.ini"), u"caf\u00E9");
}

TEST_F(ProfileRead, IntReadsTheLeadingNumber) {
  qvtest::WriteBytes(root_.c_drive("i.ini"), "[N]\r\na=42\r\nb=-3\r\nc=12abc\r\nd=abc\r\ne=\r\n");
  const struct {
    const char16_t* key;
    UINT value;
  } cases[] = {{u"a", 42}, {u"b", static_cast<UINT>(-3)}, {u"c", 12}, {u"d", 0}, {u"e", 0}, {u"missing", 7}};
  // The default of 7 stands in for a missing key only; a value that is there but has no leading
  // digits gives 0. The -3 comes back in unsigned form.
  for (const auto& c : cases) EXPECT_EQ(GetPrivateProfileIntW(u"N", c.key, 7, u"C:\\i.ini"), c.value);
}

}  // namespace
