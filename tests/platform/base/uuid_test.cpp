// UUIDs and their text form.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <win/rpc.h>

namespace {

// Converts UUIDs to text and back, checking the form, the field order and the refusals. Narrow
// turns the UTF-16 text into a std::string that IsUuidText, std::stoul and the failure messages
// can use. Text from UuidToStringW belongs to the caller and goes back through RpcStringFreeW.
std::string Narrow(const WCHAR* s) { return std::string(s, s + std::char_traits<char16_t>::length(s)); }

// xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx with lower-case hex digits.
bool IsUuidText(const std::string& s) {
  // 32 hex digits and 4 dashes.
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    // Dashes follow groups of 8, 4, 4 and 4 digits.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const bool hex = (s[i] >= '0' && s[i] <= '9') || (s[i] >= 'a' && s[i] <= 'f');
    if (dash ? s[i] != '-' : !hex) return false;
  }
  return true;
}

TEST(Uuid, TextIsTheLowerCase36CharacterFormOfTheFields) {
  // The first three fields print as numbers, high digit first; Data4 prints byte by byte, with a
  // dash after its second byte.
  UUID id{0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
  RPC_WSTR text = nullptr;
  ASSERT_EQ(UuidToStringW(&id, &text), RPC_S_OK);
  EXPECT_EQ(Narrow(text), "01234567-89ab-cdef-0123-456789abcdef");
  EXPECT_EQ(RpcStringFreeW(&text), RPC_S_OK);
  EXPECT_EQ(text, nullptr);
}

TEST(Uuid, CreatedIdsAreDistinctAndRoundTrip) {
  std::set<std::string> seen;
  for (int i = 0; i < 500; ++i) {
    UUID id{};
    ASSERT_EQ(UuidCreate(&id), RPC_S_OK);
    RPC_WSTR text = nullptr;
    ASSERT_EQ(UuidToStringW(&id, &text), RPC_S_OK);
    const std::string s = Narrow(text);
    EXPECT_TRUE(IsUuidText(s)) << s;
    // The fields start at offsets 0, 9 and 14, just past the dashes at 8 and 13.
    EXPECT_EQ(std::stoul(s.substr(0, 8), nullptr, 16), id.Data1);
    EXPECT_EQ(std::stoul(s.substr(9, 4), nullptr, 16), id.Data2);
    EXPECT_EQ(std::stoul(s.substr(14, 4), nullptr, 16), id.Data3);
    // The version is the first digit of the third group.
    EXPECT_EQ(std::stoul(s.substr(14, 1), nullptr, 16), 4u) << "a random (version 4) UUID";
    UUID back{};
    ASSERT_EQ(UuidFromStringW(text, &back), RPC_S_OK);
    EXPECT_TRUE(back == id);
    RpcStringFreeW(&text);
    // insert answers false for a text already in the set, so a repeated id fails here.
    EXPECT_TRUE(seen.insert(s).second);
  }
}

TEST(Uuid, FromStringRefusesOtherForms) {
  // After the first entry: braces around a good id, one digit short, one too many, no dashes, and
  // a last digit that is not hex.
  const char16_t* bad[] = {u"",
                           u"{01234567-89ab-cdef-0123-456789abcdef}",
                           u"01234567-89ab-cdef-0123-456789abcde",
                           u"01234567-89ab-cdef-0123-456789abcdef0",
                           u"0123456789abcdef0123456789abcdef",
                           u"01234567-89ab-cdef-0123-456789abcdeg"};
  for (const char16_t* s : bad) {
    UUID id{};
    EXPECT_EQ(UuidFromStringW(const_cast<RPC_WSTR>(s), &id), RPC_S_INVALID_STRING_UUID) << Narrow(s);
  }
  // Upper-case digits are accepted on input although the output is lower case.
  UUID upper{};
  EXPECT_EQ(UuidFromStringW(const_cast<RPC_WSTR>(u"01234567-89AB-CDEF-0123-456789ABCDEF"), &upper), RPC_S_OK);
  EXPECT_EQ(upper.Data1, 0x01234567u);
  EXPECT_EQ(upper.Data4[7], 0xEF);
}

}  // namespace
