/*
 * Checks LoadStringW against a compiled sample module and against a hand-made resource file. The
 * fixture holds one reference on the sample for the length of a test, and its helper turns a call
 * into an answer and a text that a table of cases can compare. Further tests cover the in-place
 * form, refused arguments, and blocks whose counts do not match their bytes. The expected values
 * rest on string ids being split into blocks of sixteen, numbered from 1.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <win/windows.h>

#include "platform/modules/resource_test_util.h"

namespace {

using qvtest::ModuleRef;

class LoadString : public ::testing::Test {
 protected:
  LoadString() : sample_(qvtest::OnZ(qvtest::FixtureModule("sample.res"))) {}
  // The check sits here because a fatal assertion cannot be used in a constructor; when it fails,
  // the test body is skipped.
  void SetUp() override { ASSERT_NE(sample_.get(), nullptr) << GetLastError(); }

  // The answer and the buffer's text for a buffer of `size` characters.
  std::pair<int, std::u16string> Load(UINT id, int size) {
    // The '#' filling and four spare characters expose a missing NUL: size 3 must leave "on", NUL,
    // then "####", while an unterminated copy would compare as "on#####".
    std::u16string buffer(static_cast<size_t>(size) + 4, u'#');
    const int n = LoadStringW(sample_.get(), id, buffer.data(), size);
    return {n, buffer.substr(0, std::char_traits<char16_t>::length(buffer.c_str()))};
  }

  ModuleRef sample_;
};

TEST_F(LoadString, CopiesCutsAndTerminates) {
  struct Case {
    UINT id;
    int size;
    int answer;
    std::u16string text;
  } cases[] = {
      {1, 16, 3, u"one"},       {1, 4, 3, u"one"},         {1, 3, 2, u"on"},  // cut to the buffer, with its NUL
      {1, 1, 0, u""},           {2, 16, 8, u"say \"hi\""}, {17, 16, 9, u"seventeen"},  // block 2
      {4106, 16, 6, u"%1: %2"}, {65535, 16, 4, u"last"},                               // the last block, 4096
      {0x10001, 16, 3, u"one"},                                                        // ids are 16-bit
      {0, 16, 0, u""},                              // empty entry of a block that exists
      {3, 16, 0, u""},          {100, 16, 0, u""},  // a block that does not exist
  };
  for (const Case& c : cases) {
    const auto [n, text] = Load(c.id, c.size);
    EXPECT_EQ(n, c.answer) << c.id << " in " << c.size;
    EXPECT_EQ(text, c.text) << c.id << " in " << c.size;
  }
}

TEST_F(LoadString, BufferSizeZeroGivesTheStringInPlace) {
  const WCHAR* text = nullptr;
  EXPECT_EQ(LoadStringW(sample_.get(), 17, reinterpret_cast<LPWSTR>(&text), 0), 9);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text, 9), u"seventeen");
  // The same bytes the string table resource holds: nothing is copied.
  const HRSRC block = FindResourceW(sample_.get(), MAKEINTRESOURCEW(2), RT_STRING);
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(sample_.get(), block)));
  // Id 16 is empty and takes just its count word; the count of 17 follows, so its text starts at
  // byte 4.
  EXPECT_EQ(reinterpret_cast<const BYTE*>(text), data + 4);
  text = nullptr;
  EXPECT_EQ(LoadStringW(sample_.get(), 3, reinterpret_cast<LPWSTR>(&text), 0), 0);
  EXPECT_EQ(text, nullptr);
}

TEST_F(LoadString, RefusesBadArguments) {
  EXPECT_EQ(LoadStringW(sample_.get(), 1, nullptr, 16), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  WCHAR buffer[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(LoadStringW(sample_.get(), 1, buffer, -1), 0);
  // A negative size leaves the buffer alone, while the null module below still empties it.
  EXPECT_EQ(buffer[0], u'x');
  EXPECT_EQ(LoadStringW(nullptr, 1, buffer, 4), 0);
  EXPECT_EQ(buffer[0], u'\0');
}

TEST(LoadStringBlocks, ShortBlocksGiveNoString) {
  // A block whose counts run past its bytes, and one that stops early.
  std::vector<BYTE> overlong;
  // Id 0 is empty, then id 1 claims 0x7FFF characters with one present. Id 2 can be reached only
  // by stepping over that string, so it fails too.
  qvtest::PutWord(overlong, 0);
  qvtest::PutWord(overlong, 0x7FFF);
  qvtest::PutWord(overlong, u'a');
  std::vector<BYTE> early;
  // Id 16 is whole, but the block ends at byte 4, where the count of id 17 would start.
  qvtest::PutWord(early, 1);
  qvtest::PutWord(early, u'z');
  const qvtest::ResourceFolder folder;
  const std::u16string path =
      folder.Write("short.res", qvtest::ResourceFileBytes({{qvtest::OrdinalId(6), qvtest::OrdinalId(1), overlong},
                                                           {qvtest::OrdinalId(6), qvtest::OrdinalId(2), early}}));
  const ModuleRef module(path);
  ASSERT_NE(module.get(), nullptr) << GetLastError();
  WCHAR buffer[8];
  EXPECT_EQ(LoadStringW(module.get(), 1, buffer, 8), 0);
  EXPECT_EQ(LoadStringW(module.get(), 2, buffer, 8), 0);
  EXPECT_EQ(LoadStringW(module.get(), 16, buffer, 8), 1);
  EXPECT_EQ(std::u16string(buffer), u"z");
  EXPECT_EQ(LoadStringW(module.get(), 17, buffer, 8), 0);
}

}  // namespace
