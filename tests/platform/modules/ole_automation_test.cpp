// System strings, variants and task memory.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <win/objbase.h>
#include <win/oleauto.h>
#include <win/winnls.h>

#include "support/xml_documents.h"

namespace {

using qvtest::OwnedBstr;

TEST(OleAutomation, StringsKeepTheirStoredLength) {
  // The length given decides what is stored, not the first NUL: "abcdef" with 3 is cut to "abc",
  // and the NUL inside "a\0b" is kept as an ordinary character.
  const struct {
    const char16_t* text;
    UINT length;
    std::u16string stored;
  } cases[] = {
      {u"abc", 3, u"abc"},
      {u"abcdef", 3, u"abc"},
      {u"a\0b", 3, std::u16string(u"a\0b", 3)},
      {u"", 0, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.length);
    const OwnedBstr text(SysAllocStringLen(c.text, c.length));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text.get()), c.length);
    EXPECT_EQ(std::u16string(text.get(), SysStringLen(text.get())), c.stored);
    // A terminating NUL follows the stored characters and is not counted by SysStringLen.
    EXPECT_EQ(text.get()[c.length], u'\0');
  }
  const OwnedBstr whole(SysAllocString(u"print ticket"));
  EXPECT_EQ(SysStringLen(whole.get()), 12u);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  // 0x80000000 characters of two bytes make 2^32 bytes, which wraps to 0 in 32 bits. The request
  // must fail on its length alone, as the source holds a single character.
  EXPECT_EQ(SysAllocStringLen(u"x", 0x80000000u), nullptr);
}

TEST(OleAutomation, IntegersBecomeSignedDecimalText) {
  // INT_MIN is the delicate case: its positive counterpart does not fit a LONG, so negating it
  // before printing would overflow.
  const struct {
    LONG value;
    std::u16string text;
  } cases[] = {{-5, u"-5"}, {0, u"0"}, {42, u"42"}, {INT_MIN, u"-2147483648"}, {INT_MAX, u"2147483647"}};
  for (const auto& c : cases) {
    BSTR text = nullptr;
    EXPECT_EQ(VarBstrFromI4(c.value, LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, &text), S_OK);
    EXPECT_EQ(qvtest::TakeBstr(text), c.text);
  }
  EXPECT_EQ(VarBstrFromI4(1, 0, 0, nullptr), E_INVALIDARG);
}

TEST(OleAutomation, ClearingAVariantFreesItsString) {
  VARIANT value;
  VariantInit(&value);
  EXPECT_EQ(value.vt, VT_EMPTY);
  // The type tag tells VariantClear which member to free, so it has to match the member filled in.
  // The variant then owns the string, and the test must not free it as well.
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocString(u"owned");
  EXPECT_EQ(VariantClear(&value), S_OK);
  EXPECT_EQ(value.vt, VT_EMPTY);
  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST(OleAutomation, TaskMemoryIsFreedByTheOtherSide) {
  auto* block = static_cast<DWORD*>(CoTaskMemAlloc(sizeof(DWORD)));
  ASSERT_NE(block, nullptr);
  *block = 1;
  CoTaskMemFree(block);
  // A request for no bytes still gives a block, which has to be freed like any other; null is left
  // to mean failure.
  void* empty = CoTaskMemAlloc(0);
  EXPECT_NE(empty, nullptr);
  CoTaskMemFree(empty);
  CoTaskMemFree(nullptr);
}

}  // namespace
