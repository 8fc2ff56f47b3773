// The legacy code pages against glibc iconv run here on its own, from UTF-8
// rather than from UTF-16 as the layer does.
#include <gtest/gtest.h>

#include <iconv.h>

#include <optional>
#include <string>

#include <win/windows.h>

namespace {

// The whole of `in` converted by iconv (what a stateful page holds back
// flushed), or nullopt at the first sequence it refuses.
std::optional<std::string> Iconv(const char* to, const char* from, const std::string& in) {
  // iconv_open takes the target first and the source second, which is why the parameters here
  // stand in that order.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Four output bytes for each input byte plus eight spare, so one input byte gets 12. If the
  // buffer were too small iconv would fail with E2BIG, and the caller would take that for a
  // refused sequence.
  std::string out(in.size() * 4 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  const size_t result = iconv(cd, &src, &src_left, &dst, &dst_left);
  // A null input makes iconv write out what it still holds and return to its initial state.
  // glibc's CP1255 and CP1258 keep a letter back in case a combining mark follows, so without this
  // call a lone letter would vanish from the output.
  const size_t flushed = iconv(cd, nullptr, nullptr, &dst, &dst_left);
  iconv_close(cd);
  // Tested only after iconv_close, so that the descriptor is released when a conversion fails too.
  if (result == static_cast<size_t>(-1) || flushed == static_cast<size_t>(-1)) return std::nullopt;
  out.resize(out.size() - dst_left);
  return out;
}

// Joins byte pairs with the low byte first: 0x42 0x30 becomes U+3042. The casts to unsigned char
// keep bytes from 0x80 up from being sign-extended into the high half, and an odd last byte is
// dropped.
std::u16string FromUtf16Le(const std::string& bytes) {
  std::u16string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    out.push_back(
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
  return out;
}

// Goes through UTF-8 in two conversions. Only the first can report a refused byte; the second is
// dereferenced unchecked because its input is UTF-8 that iconv has just written.
std::optional<std::u16string> IconvDecode(const char* page, const std::string& bytes) {
  const std::optional<std::string> utf8 = Iconv("UTF-8", page, bytes);
  if (!utf8) return std::nullopt;
  return FromUtf16Le(*Iconv("UTF-16LE", "UTF-8", *utf8));
}

// The first call only asks for the length, the second fills a string of exactly that size. A
// length of zero is how the API reports failure and becomes nullopt.
std::optional<std::u16string> Decode(UINT cp, const std::string& bytes, DWORD flags = 0) {
  const int n = MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (n == 0) return std::nullopt;
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
  return out;
}

// The text's length is passed explicitly, so no terminator is converted or counted. Both calls
// receive `used_default`, and the caller sees what the second leaves there.
std::string Encode(UINT cp, const std::u16string& text, BOOL& used_default) {
  const int n =
      WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, &used_default);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, &used_default);
  return out;
}

// One code page under its Windows number and its iconv name. The tests that generate their own
// bytes leave `utf8` empty and use only the other two fields.
struct Sample {
  UINT cp;
  const char* iconv_name;
  const char* utf8;
};

const Sample kSamples[] = {
    {932, "CP932", "ASCII only 0123"}, {932, "CP932", "日本語のテキスト"},
    {932, "CP932", "ｶﾀｶﾅ ﾊﾝｶｸ"},       {932, "CP932", "表示・ソフト"},  // trail bytes 0x5C
    {932, "CP932", "①②③ ～ ￥"},       {932, "CP932", "A表B\\C"},
    {1252, "CP1252", "café naïve"},    {1252, "CP1252", "€100 – “quoted” ‰"},
    {1252, "CP1252", "ÀÿŒœŠšŸžƒ"},     {1252, "CP1252", "tab\there\r\n"},
    {936, "CP936", "简体中文打印机"},  {949, "CP949", "한국어 프린터"},
    {950, "CP950", "繁體中文印表機"},  {1250, "CP1250", "Łódź Příliš"},
    {1251, "CP1251", "Привет, мир"},   {1253, "CP1253", "Καλημέρα"},
    {1254, "CP1254", "İstanbul ğş"},   {1255, "CP1255", "שלום"},
    {1256, "CP1256", "مرحبا"},         {1257, "CP1257", "Ąžuolas"},
    {1258, "CP1258", "Việt"},          {437, "CP437", "╔═╗ ß"},
    {850, "CP850", "Ærø Ça ÿ"},        {852, "CP852", "Łódź Ů"},
    {866, "CP866", "Привет ░"},        {874, "CP874", "ภาษาไทย"},
    {1361, "JOHAB", "한국어 프린터"},  {28591, "ISO-8859-1", "\xC2\xA0\xC3\xBF"},
};

TEST(LegacyCodePage, SamplesRoundTripAsIconvDoes) {
  for (const Sample& s : kSamples) {
    const std::optional<std::string> bytes = Iconv(s.iconv_name, "UTF-8", s.utf8);
    ASSERT_TRUE(bytes) << s.utf8;
    const std::u16string wide = FromUtf16Le(*Iconv("UTF-16LE", "UTF-8", s.utf8));
    // Starts as TRUE so that the FALSE expected below proves that the layer wrote the flag.
    BOOL used = TRUE;
    EXPECT_EQ(Encode(s.cp, wide, used), *bytes) << s.cp << " " << s.utf8;
    EXPECT_EQ(used, FALSE) << s.utf8;
    EXPECT_EQ(Decode(s.cp, *bytes, MB_ERR_INVALID_CHARS), wide) << s.cp << " " << s.utf8;
  }
}

// Every byte a page defines decodes as iconv says, or as Windows reads the
// bytes iconv lacks (those of 0x80-0x9F of the 125x pages); every other is
// refused by the error flag and becomes "?" without it.
TEST(LegacyCodePage, EverySingleByte) {
  const Sample pages[] = {{1250, "CP1250", ""}, {1251, "CP1251", ""},     {1252, "CP1252", ""}, {1253, "CP1253", ""},
                          {1254, "CP1254", ""}, {1255, "CP1255", ""},     {1256, "CP1256", ""}, {1257, "CP1257", ""},
                          {1258, "CP1258", ""}, {437, "CP437", ""},       {850, "CP850", ""},   {866, "CP866", ""},
                          {20127, "ASCII", ""}, {28591, "ISO-8859-1", ""}};
  for (const Sample& page : pages) {
    // Starts at 1, so the NUL byte is not covered.
    for (int b = 1; b < 256; ++b) {
      const std::string byte(1, static_cast<char>(b));
      std::optional<std::u16string> expected = IconvDecode(page.iconv_name, byte);
      const bool windows_latin = page.cp >= 1250 && page.cp <= 1258;
      // Byte 0x81 of CP1252, which iconv refuses, is thus expected as U+0081. A refused byte above
      // 0x9F keeps its nullopt, and the checks below then expect "?" or an error.
      if (!expected && windows_latin && b >= 0x80 && b <= 0x9F) expected = std::u16string(1, static_cast<char16_t>(b));
      EXPECT_EQ(Decode(page.cp, byte), expected.value_or(u"?")) << page.cp << " byte " << b;
      EXPECT_EQ(Decode(page.cp, byte, MB_ERR_INVALID_CHARS).has_value(), expected.has_value())
          << page.cp << " byte " << b;
    }
  }
}

// Every lead byte with every trail byte: what iconv decodes, the layer
// decodes alike and encodes back as iconv encodes it.
TEST(LegacyCodePage, EveryDoubleByte) {
  const Sample pages[] = {{932, "CP932", ""}, {936, "CP936", ""}, {949, "CP949", ""}, {950, "CP950", ""}};
  for (const Sample& page : pages) {
    int decoded = 0;
    for (int lead = 0x81; lead < 0xFF; ++lead) {
      if (!IsDBCSLeadByteEx(page.cp, static_cast<BYTE>(lead))) continue;
      for (int trail = 0x01; trail < 0x100; ++trail) {
        const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
        const std::optional<std::u16string> expected = IconvDecode(page.iconv_name, pair);
        // Pairs that iconv refuses are passed over: the test says nothing about what the layer
        // makes of them.
        if (!expected) continue;
        ++decoded;
        ASSERT_EQ(Decode(page.cp, pair, MB_ERR_INVALID_CHARS), expected) << page.cp << " " << lead << "/" << trail;
        // The expected bytes come from iconv and not from `pair`, because a page may hold one
        // character under several codes, and encoding then yields just one of them.
        const std::optional<std::string> back = Iconv(page.iconv_name, "UTF-8", *Iconv("UTF-8", page.iconv_name, pair));
        BOOL used = TRUE;
        ASSERT_EQ(Encode(page.cp, *expected, used), back) << page.cp << " " << lead << "/" << trail;
        EXPECT_EQ(used, FALSE);
      }
    }
    // Without this floor the test would pass if no lead byte were recognised or iconv refused
    // every pair.
    EXPECT_GT(decoded, 7000) << page.cp;
  }
}

}  // namespace
