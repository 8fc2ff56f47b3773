// FormatMessageW from a string: inserts bounded by the values given.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

namespace {

constexpr DWORD kFlags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING;  // 0x500

// Inserts travel as integers, so a text is passed as its address and must outlive the call.
DWORD_PTR Text(const char16_t* s) { return reinterpret_cast<DWORD_PTR>(s); }

// Formats with exactly `values` on the heap, so the sanitizer build sees any read past them.
std::u16string Format(const char16_t* pattern, const std::vector<DWORD_PTR>& values, DWORD flags = kFlags) {
  auto args = std::make_unique<DWORD_PTR[]>(values.size() + 1);
  std::copy(values.begin(), values.end(), args.get());
  LPWSTR out = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is really the address of a pointer,
  // which receives a block the caller frees with LocalFree.
  const DWORD n = FormatMessageW(flags, pattern, 0, 0, reinterpret_cast<LPWSTR>(&out), 0,
                                 values.empty() ? nullptr : args.get(), static_cast<DWORD>(values.size()));
  // A failed call leaves the null from above, so there is nothing to free.
  if (!out) return u"<failed>";
  std::u16string text(out);
  EXPECT_EQ(n, text.size());
  EXPECT_EQ(LocalFree(out), nullptr);
  return text;
}

TEST(FormatMessage, FillsInsertsAndEscapes) {
  // An insert without a format is a text, as if !s! followed. The -5 passes through an unsigned
  // pointer-sized value, and !d! reads it back as a signed number. %10 takes both digits, so it is
  // the tenth value and not the first followed by 0; %0 ends the message there.
  const struct {
    const char16_t* pattern;
    std::vector<DWORD_PTR> values;
    const char16_t* expected;
  } cases[] = {
      {u"%1 x %2", {Text(u"A4"), Text(u"210")}, u"A4 x 210"},
      {u"%2%1", {Text(u"a"), Text(u"b")}, u"ba"},
      {u"%1!s! (%2!d! mm)", {Text(u"Letter"), static_cast<DWORD_PTR>(-5)}, u"Letter (-5 mm)"},
      {u"[%1!5s!][%1!-5s!][%1!.2s!]", {Text(u"abc")}, u"[  abc][abc  ][ab]"},
      {u"%1!u! %1!x! %1!X! %1!04x!", {static_cast<DWORD_PTR>(0xBEEF)}, u"48879 beef BEEF beef"},
      {u"%1!08X!", {static_cast<DWORD_PTR>(0x1F)}, u"0000001F"},
      {u"%1.%2", {Text(u"12"), Text(u"5")}, u"12.5"},
      {u"line1\r\nline2%nline3", {}, u"line1\r\nline2\r\nline3"},
      {u"100%% %. %! a% b", {}, u"100% . ! a b"},
      {u"kept%0 dropped", {}, u"kept"},
      {u"%10",
       {Text(u"1"), Text(u"2"), Text(u"3"), Text(u"4"), Text(u"5"), Text(u"6"), Text(u"7"), Text(u"8"), Text(u"9"),
        Text(u"ten")},
       u"ten"},
      {u"%1", {Text(nullptr)}, u"(null)"},
      {u"end%", {}, u"end%"},
      {u"%q", {}, u"%q"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.pattern, c.values), c.expected);
}

TEST(FormatMessage, InsertsBeyondTheValuesStayAsWritten) {
  EXPECT_EQ(Format(u"%1 and %2 and %3!d!", {Text(u"one")}), u"one and %2 and %3!d!");
  EXPECT_EQ(Format(u"%1 %99", {}), u"%1 %99");
  // An unknown type and an excessive width leave the insert as written. In the last one the
  // closing ! is missing, so %1 is filled as plain text and !d remains.
  EXPECT_EQ(Format(u"%1!q! %1!99999s! %1!d", {Text(u"v")}), u"%1!q! %1!99999s! v!d");
  EXPECT_EQ(Format(u"%1 %2", {Text(u"a"), Text(u"b")}, kFlags | FORMAT_MESSAGE_IGNORE_INSERTS), u"%1 %2");
}

TEST(FormatMessage, FixedBufferMustHoldTheWholeText) {
  const DWORD_PTR values[] = {Text(u"abc")};
  WCHAR buffer[8];
  // The result counts 5 units without the NUL, so 6 are needed: 8 are enough, 5 are not, and then
  // the call fails.
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, u"<%1>", 0, 0, buffer, 8, values, 1), 5u);
  EXPECT_EQ(std::u16string(buffer), u"<abc>");
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, u"<%1>", 0, 0, buffer, 5, values, 1), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(FormatMessage, RefusesSourcesOtherThanAString) {
  LPWSTR out = nullptr;
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 5, 0,
                           reinterpret_cast<LPWSTR>(&out), 0, nullptr, 0),
            0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A refusal allocates nothing, so there is no block to free.
  EXPECT_EQ(out, nullptr);
}

}  // namespace
