// Binary blocks in INI values: hex text with a byte-sum checksum.
#include <gtest/gtest.h>

#include <string>

#include <win/windows.h>

#include "profile_test_util.h"

namespace {

// Stores byte blocks as hex text in an INI file and reads them back, with the file's bytes
// compared to fix the exact form. The two digits after the data are the sum of the bytes modulo
// 256, so a block of n bytes takes 2n + 2 digits. The reader measures the text against the size
// the caller gives and touches the caller's block only when length, digits and sum all agree.
class ProfileStruct : public ::testing::Test {
 protected:
  qvtest::TempMachineRoot root_;
};

TEST_F(ProfileStruct, WritesUpperCaseHexAndTheSumOfTheBytes) {
  BYTE block[] = {0x01, 0x02, 0xFF, 0xA0};  // sum 0x1A2 -> checksum 0xA2
  ASSERT_TRUE(WritePrivateProfileStructW(u"SLW", u"534C57496E666F", block, sizeof block, u"C:\\s.ini"));
  EXPECT_EQ(qvtest::ReadBytes(root_.c_drive("s.ini")), "[SLW]\r\n534C57496E666F=0102FFA0A2\r\n");
  BYTE back[4] = {};
  // Section and key are found in lower case too, though the file has them in upper case.
  ASSERT_TRUE(GetPrivateProfileStructW(u"slw", u"534c57496e666f", back, sizeof back, u"C:\\s.ini"));
  EXPECT_EQ(std::string(back, back + 4), std::string(block, block + 4));
}

TEST_F(ProfileStruct, ReadRefusesWrongLengthsAndChecksums) {
  qvtest::WriteBytes(root_.c_drive("s.ini"),
                     "[S]\r\nok=0102fffe00\r\nsum=0102FFFE01\r\nshort=0102FF\r\nhex=01G2FFFE00\r\nempty=\r\n");
  // The bytes of "ok" add up to 0x200, so its checksum is 00; "sum" ends in 01 instead. Four bytes
  // need 10 digits, while sizes 3 and 5 would need 8 and 12. The empty value fails even for size
  // 0, as the checksum is missing.
  const struct {
    const char16_t* key;
    UINT size;
    bool ok;
  } cases[] = {{u"ok", 4, true},     {u"ok", 3, false},  {u"ok", 5, false},   {u"sum", 4, false},
               {u"short", 4, false}, {u"hex", 4, false}, {u"empty", 0, false}};
  for (const auto& c : cases) {
    BYTE data[8] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    EXPECT_EQ(GetPrivateProfileStructW(u"S", c.key, data, c.size, u"C:\\s.ini") != FALSE, c.ok)
        << std::string(c.key, c.key + 2) << " " << c.size;
    if (!c.ok) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
      EXPECT_EQ(data[0], 0x55) << "a refused value leaves the block alone";
    }
  }
  BYTE data[4];
  EXPECT_FALSE(GetPrivateProfileStructW(u"S", u"missing", data, 4, u"C:\\s.ini"));
  // A missing key has its own error, apart from the invalid data of a damaged value.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(ProfileStruct, NullBlockDeletesTheKey) {
  BYTE block[] = {7};
  WritePrivateProfileStructW(u"S", u"k", block, 1, u"C:\\s.ini");
  ASSERT_TRUE(WritePrivateProfileStructW(u"S", u"k", nullptr, 0, u"C:\\s.ini"));
  // Only the key goes; its section header stays, although it is now empty.
  EXPECT_EQ(qvtest::ReadBytes(root_.c_drive("s.ini")), "[S]\r\n");
}

}  // namespace
