/*
 * Checks the conversions between data and text: hexadecimal for UTF-16 text and for bytes, and
 * Base64. The wide decoder returns what it could read, the byte decoder returns an HRESULT and
 * uses its capacity argument both ways, and the Base64 pair returns a status and writes a count.
 * One table of known pairs serves both Base64 directions, and a round trip over many lengths ties
 * them together.
 */
#include "framework/base/encodings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Qvpf;

// Works on the string's length, so NUL bytes inside it are kept.
std::vector<BYTE> Bytes(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }

TEST(Encodings, HexWide) {
  EXPECT_EQ(HexEncodeWide(u"A"), u"0041");
  // Each UTF-16 unit becomes four lower-case digits. U+1F5A8 lies beyond 16 bits and is encoded as
  // its surrogates D83D and DDA8.
  EXPECT_EQ(HexEncodeWide(u"\u00E9\uFFFF\U0001F5A8"), u"00e9ffffd83ddda8");
  EXPECT_EQ(HexEncodeWide(u""), u"");

  // A length that is no multiple of four gives nothing, even if the first group is good: "0041004"
  // is empty, not "A". A bad digit ends the decoding and keeps the units before it. A zero unit is
  // left out, so "00000041" is just "A".
  const struct {
    std::u16string hex;
    std::u16string text;
  } cases[] = {
      {u"00410042", u"AB"},           {u"0041004", u""}, {u"0041zz42", u"A"}, {u"00000041", u"A"},
      {u"00E900e9", u"\u00E9\u00E9"}, {u"", u""},        {u"004G", u""},      {u"0041 042", u"A"},
  };
  for (const auto& c : cases) EXPECT_EQ(HexDecodeWide(c.hex), c.text);

  // Holds no zero unit, since decoding would drop it and the texts would differ.
  const std::u16string text = u"Key \u65E5\U0001F5A8=\u00FF";
  EXPECT_EQ(HexDecodeWide(HexEncodeWide(text)), text);
}

TEST(Encodings, HexEncodeBytes) {
  const BYTE bytes[] = {0x00, 0x0A, 0x7F, 0xFF};
  EXPECT_EQ(HexEncodeBytes(bytes, 4), "000a7fff");
  EXPECT_EQ(HexEncodeBytes(bytes, 0), "");
  EXPECT_EQ(HexEncodeBytes(nullptr, 4), "");
}

// The text is taken in pairs, and an odd last digit is a byte of its own: "0a1" is 0A 01. A pair
// may hold a blank, a sign or the start of "0x", and is read as a number: "-1" becomes FF, the low
// byte of minus one.
TEST(Encodings, HexDecodeBytes) {
  const struct {
    std::string hex;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"0a1", {0x0A, 0x01}},
      {"000a7fff", {0x00, 0x0A, 0x7F, 0xFF}},
      {"FfeE", {0xFF, 0xEE}},
      {" f", {0x0F}},
      {"-1", {0xFF}},
      {"+a", {0x0A}},
      {"a ", {0x0A}},
      {"0x", {0x00}},
      {"", {}},
  };
  for (const auto& c : cases) {
    BYTE out[8] = {};
    DWORD capacity = 8;
    EXPECT_EQ(HexDecodeBytes(c.hex, out, capacity), S_OK) << c.hex;
    EXPECT_EQ(std::vector<BYTE>(out, out + c.bytes.size()), c.bytes) << c.hex;
    // On success the capacity is left as it was, not set to the number of bytes written.
    EXPECT_EQ(capacity, 8u) << c.hex;
  }
}

TEST(Encodings, HexDecodeBytesFailures) {
  BYTE out[2] = {0x55, 0x55};
  DWORD capacity = 1;
  // Three digits need two bytes. The call reports that number in capacity and leaves the output
  // alone, so a caller can allocate and try again.
  EXPECT_EQ(HexDecodeBytes("0a1", out, capacity), E_OUTOFMEMORY);
  EXPECT_EQ(capacity, 2u);
  EXPECT_EQ(out[0], 0x55);

  // In "0azz" the first pair is good, yet out[0] keeps 0x55: nothing is stored unless the whole
  // text can be read.
  for (const char* bad : {"zz", "0azz", "  ", "-"}) {
    // Set again each round because the call may change it.
    capacity = 2;
    EXPECT_EQ(HexDecodeBytes(bad, out, capacity), E_FAIL) << bad;
    EXPECT_EQ(out[0], 0x55) << bad;
  }
  capacity = 2;
  EXPECT_EQ(HexDecodeBytes("0a", nullptr, capacity), E_POINTER);
}

// RFC 4648 section 10, and the two characters beyond the letters and digits.
const struct {
  std::string bytes;
  std::string base64;
} kRfc4648[] = {
    {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},      {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF", "+/8="}, {std::string("\0\0\0", 3), "AAAA"},
};

TEST(Encodings, Base64EncodeMatchesRfc4648) {
  for (const auto& v : kRfc4648) {
    const std::vector<BYTE> in = Bytes(v.bytes);
    // One character more than the capacity passed below; the '#' in it shows a write past the end.
    std::string out(v.base64.size() + 1, '#');
    int written = -1;
    EXPECT_EQ(
        Base64Encode(in.data(), static_cast<int>(in.size()), out.data(), &written, static_cast<int>(v.base64.size())),
        kCodecOk);
    EXPECT_EQ(out.substr(0, static_cast<size_t>(written)), v.base64);
    EXPECT_EQ(out.back(), '#') << "no terminator is written";
  }
}

TEST(Encodings, Base64EncodeStatus) {
  const BYTE one = 'f';
  char out[8];
  int written = 0;
  // One byte still takes a full group of four characters, so 3 is too small and 4 is just enough.
  EXPECT_EQ(Base64Encode(&one, 1, out, &written, 3), kCodecNoRoom);
  EXPECT_EQ(Base64Encode(&one, 1, out, &written, 4), kCodecOk);
  EXPECT_EQ(Base64Encode(nullptr, 1, out, &written, 8), kCodecNullPointer);
  EXPECT_EQ(Base64Encode(&one, 1, nullptr, &written, 8), kCodecNullPointer);
  EXPECT_EQ(Base64Encode(&one, 1, out, nullptr, 8), kCodecNullPointer);
  // Zero is refused as a count for the input as well as for the room.
  EXPECT_EQ(Base64Encode(&one, 0, out, &written, 8), kCodecBadCount);
  EXPECT_EQ(Base64Encode(&one, 1, out, &written, 0), kCodecBadCount);
}

// Decodes exactly `text` (no terminator after it in memory).
int Decode(const std::string& text, std::string& bytes, int capacity = 64) {
  // A copy without the string's NUL, so the decoder has to go by the count.
  const std::vector<char> in(text.begin(), text.end());
  std::vector<BYTE> out(static_cast<size_t>(capacity));
  int written = -1;
  const int status = Base64Decode(in.data(), static_cast<int>(in.size()), out.data(), &written, capacity);
  // The count is used only on success; after a failure the result is empty.
  bytes.assign(out.begin(), out.begin() + (status == kCodecOk ? written : 0));
  return status;
}

TEST(Encodings, Base64DecodeMatchesRfc4648) {
  for (const auto& v : kRfc4648) {
    std::string bytes;
    EXPECT_EQ(Decode(v.base64, bytes), kCodecOk) << v.base64;
    EXPECT_EQ(bytes, v.bytes) << v.base64;
  }
}

// White space is skipped, and padding or a NUL ends the data. Missing padding is accepted: "Zg"
// carries 12 bits, enough for one byte, and "Zm8" carries 18, enough for two.
TEST(Encodings, Base64DecodeText) {
  const struct {
    const char* what;
    std::string text;
    std::string bytes;
  } cases[] = {
      {"blank inside a group", "Zm 9v", "foo"},
      {"white space around", "\t Zm9v\r\nYmFy\n", "foobar"},
      {"padded one byte", "Zg==", "f"},
      {"unpadded two characters", "Zg", "f"},
      {"unpadded three characters", "Zm8", "fo"},
      {"unpadded after a full group", "Zm9vYg", "foob"},
      {"padding ends the data", "Zg==Zm9v", "f"},
      {"NUL ends the data", std::string("Zm9v\0Zm9v", 9), "foo"},
      {"NUL inside a group", std::string("Zm8\0", 4), "fo"},
  };
  for (const auto& c : cases) {
    std::string bytes;
    EXPECT_EQ(Decode(c.text, bytes), kCodecOk) << c.what;
    EXPECT_EQ(bytes, c.bytes) << c.what;
  }
}

// "Zm9vY" leaves one character over, whose 6 bits cannot fill a byte. Padding is refused where no
// group has at least two characters. Characters above 127 are negative where char is signed, so
// they test the lookup as well.
TEST(Encodings, Base64DecodeRefusesWhatIsNotBase64) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"punctuation", "Zm9v!A=="}, {"byte above 127", "Zm\x80v"},      {"byte 255", "\xFF\xFF\xFF\xFF"},
      {"URL alphabet", "Zm-_"},    {"padding first", "=Zg="},          {"padding second", "Z==="},
      {"one character", "Zm9vY"},  {"padding after a group", "Zm9v="},
  };
  for (const auto& c : cases) {
    std::string bytes;
    EXPECT_EQ(Decode(c.text, bytes), kCodecNotBase64) << c.what;
  }
}

TEST(Encodings, Base64DecodeStatus) {
  std::string bytes;
  EXPECT_EQ(Decode("Zm9v", bytes, 2), kCodecNoRoom);
  EXPECT_EQ(Decode("Zm9v", bytes, 3), kCodecOk);
  // The single byte in this text would fit into 2, yet the call is refused.
  EXPECT_EQ(Decode("Zg=", bytes, 2), kCodecNoRoom);  // room is judged by the text's length
  BYTE out[4];
  int written = 0;
  EXPECT_EQ(Base64Decode(nullptr, 4, out, &written, 4), kCodecNullPointer);
  EXPECT_EQ(Base64Decode("Zm9v", 4, nullptr, &written, 4), kCodecNullPointer);
  EXPECT_EQ(Base64Decode("Zm9v", 4, out, nullptr, 4), kCodecNullPointer);
  EXPECT_EQ(Base64Decode("Zm9v", 0, out, &written, 4), kCodecBadCount);
  EXPECT_EQ(Base64Decode("Zm9v", 4, out, &written, 0), kCodecBadCount);
}

TEST(Encodings, Base64RoundTripsEveryLength) {
  std::vector<BYTE> data(300);
  // 37 is odd, so the first 256 entries take every byte value once.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 37 + 11);
  for (int n = 1; n <= static_cast<int>(data.size()); ++n) {
    // Four characters for each started group of three bytes: n = 4 gives 8. The way back reserves
    // 3 bytes per group, 6 here, and the returned count cuts that to 4.
    std::string text(static_cast<size_t>(4 * ((n + 2) / 3)), '\0');
    int chars = 0;
    ASSERT_EQ(Base64Encode(data.data(), n, text.data(), &chars, static_cast<int>(text.size())), kCodecOk);
    std::vector<BYTE> back(static_cast<size_t>(3 * ((chars + 3) / 4)));
    int bytes = 0;
    ASSERT_EQ(Base64Decode(text.data(), chars, back.data(), &bytes, static_cast<int>(back.size())), kCodecOk);
    ASSERT_EQ(std::vector<BYTE>(back.begin(), back.begin() + bytes), std::vector<BYTE>(data.begin(), data.begin() + n))
        << n;
  }
}

}  // namespace
