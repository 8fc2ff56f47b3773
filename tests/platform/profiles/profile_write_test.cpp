// Writing INI files: creation, changes that keep the rest, encodings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include <win/testing.h>
#include <win/windows.h>

#include "profile_test_util.h"

namespace {

// Writes through the profile functions and compares the whole file byte by byte, so a change
// outside the edited line shows as well. Each test has a machine root of its own, where the file
// is either laid down first by WriteBytes or created by the first write. An existing file sets the
// rules for later writes: its byte-order mark decides the encoding, and its own line ends and
// spelling of names are kept.
class ProfileWrite : public ::testing::Test {
 protected:
  std::string File(const std::string& name) { return qvtest::ReadBytes(root_.c_drive(name)); }
  qvtest::TempMachineRoot root_;
};

TEST_F(ProfileWrite, NewFileIsAnsiText) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"DME,1", u"Name", u"Caf\u00E9 \u03A9", u"C:\\new.ini"));
  ASSERT_TRUE(WritePrivateProfileStringW(u"DME,1", u"Size", u"3", u"C:\\new.ini"));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Other", u"k", u"v", u"C:\\new.ini"));
  // 1252 holds the e acute; it lacks Omega, which becomes "?".
  EXPECT_EQ(File("new.ini"), "[DME,1]\r\nName=Caf\xE9 ?\r\nSize=3\r\n[Other]\r\nk=v\r\n");
}

TEST_F(ProfileWrite, ChangesKeepCommentsOrderAndLineEnds) {
  qvtest::WriteBytes(root_.c_drive("a.ini"), "; head\n[A]\nx = 1\n; note\ny=2\n\n[B]\nz=3");
  ASSERT_TRUE(WritePrivateProfileStringW(u"a", u"X", u"10", u"C:\\a.ini"));
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"new", u"n", u"C:\\a.ini"));
  ASSERT_TRUE(WritePrivateProfileStringW(u"B", u"w", u"4", u"C:\\a.ini"));
  // The line "x = 1" is rewritten without its blanks but keeps the file's x, though the caller
  // passed X. The new key goes above the blank line that closes [A]. The last line had no line end
  // and gets one before w=4 follows.
  EXPECT_EQ(File("a.ini"), "; head\n[A]\nx=10\n; note\ny=2\nnew=n\n\n[B]\nz=3\nw=4\n");
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"y", nullptr, u"C:\\a.ini"));
  // A null key removes the section with its header. The blank line above it belongs to [A] and
  // stays.
  ASSERT_TRUE(WritePrivateProfileStringW(u"b", nullptr, nullptr, u"C:\\a.ini"));
  EXPECT_EQ(File("a.ini"), "; head\n[A]\nx=10\n; note\nnew=n\n\n");
}

TEST_F(ProfileWrite, KeepsTheEncodingOfTheFile) {
  qvtest::WriteBytes(root_.c_drive("w.ini"), qvtest::Utf16File("[S]\r\nk=1\r\n"));
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"\u03A9", u"C:\\w.ini"));
  // Omega is kept here, low byte first, where an ANSI file would get "?". The length counts the
  // mark and ten characters of two bytes, 22, since the text holds zero bytes.
  EXPECT_EQ(File("w.ini"), std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xA9\x03\r\0\n\0", 22));
  qvtest::WriteBytes(root_.c_drive("u.ini"), "\xEF\xBB\xBF[S]\r\n");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"\u03A9", u"C:\\u.ini"));
  EXPECT_EQ(File("u.ini"), "\xEF\xBB\xBF[S]\r\nk=\xCE\xA9\r\n");
}

TEST_F(ProfileWrite, WritesThatCannotHappenFail) {
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\missing\\x.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  qvtest::WriteBytes(root_.c_drive("ro.ini"), "[S]\r\nk=1\r\n");
  chmod(root_.c_drive("ro.ini").c_str(), 0444);
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"2", u"C:\\ro.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // A refused write must leave the old content whole.
  EXPECT_EQ(File("ro.ini"), "[S]\r\nk=1\r\n");
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"k", u"v", u"C:\\x.ini"));
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"k", nullptr, u"C:\\absent.ini")) << "nothing to delete";
  EXPECT_EQ(GetFileAttributesW(u"C:\\absent.ini"), INVALID_FILE_ATTRIBUTES) << "and no file made for it";
}

TEST_F(ProfileWrite, SectionIsReplacedOrDeletedWhole) {
  qvtest::WriteBytes(root_.c_drive("s.ini"), "[A]\r\nold=1\r\n; c\r\n\r\n[B]\r\nb=2\r\n");
  // The literal's own terminator supplies the second NUL that ends the list.
  ASSERT_TRUE(WritePrivateProfileSectionW(u"a", u"k1=v1\0k2=v2\0", u"C:\\s.ini"));
  // The old entries and the comment between them are gone, while the header keeps its capital A
  // and the blank line before [B] stays.
  EXPECT_EQ(File("s.ini"), "[A]\r\nk1=v1\r\nk2=v2\r\n\r\n[B]\r\nb=2\r\n");
  ASSERT_TRUE(WritePrivateProfileSectionW(u"C", u"c=3\0", u"C:\\s.ini"));
  // A null list deletes the section, here together with its closing blank line; an empty list is
  // not the same argument.
  ASSERT_TRUE(WritePrivateProfileSectionW(u"A", nullptr, u"C:\\s.ini"));
  EXPECT_EQ(File("s.ini"), "[B]\r\nb=2\r\n[C]\r\nc=3\r\n");
}

}  // namespace
