/*
 * Checks how a text is stored as a protected value and read back. Encoding scrambles the bytes
 * with a four-byte key that is built in and then writes them as Base64; decoding takes the same
 * steps backwards, with the same scramble. The tests take the key, the scramble and the full path
 * in turn, so a failure in an early test can explain failures in the later ones.
 */
#include "framework/base/secure_value.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/base/encodings.h"
#include "framework/base/secure_value_key.h"

namespace {

using namespace Qvpf;

// The key the build took in is the one of the configuration file.
TEST(SecureValue, KeyComesFromTheConfiguration) {
  std::ifstream file(std::string(QV_SOURCE_DIR) + "/config/secure_value_key.txt");
  ASSERT_TRUE(file);
  std::string line, key_line;
  // The last line that is neither blank nor a '#' comment is taken as the key.
  while (std::getline(file, line))
    if (!line.empty() && line[0] != '#') key_line = line;
  ASSERT_EQ(key_line.size(), 8u);
  const SecureValueKeyBytes& key = SecureValueKey();
  // Two hex digits make one byte: characters 0 and 1 give key[0], characters 6 and 7 give key[3].
  for (size_t i = 0; i < key.size(); ++i) EXPECT_EQ(key[i], std::stoul(key_line.substr(2 * i, 2), nullptr, 16)) << i;
  // An all-zero key would store protected values in the clear.
  EXPECT_NE(key, (SecureValueKeyBytes{0, 0, 0, 0}));
}

TEST(SecureValue, ScrambleUndoesItselfWithAFourByteKey) {
  const std::vector<BYTE> zeros(8, 0);
  std::vector<BYTE> once(8), twice(8);
  int written = 0;
  ASSERT_EQ(ScrambleBytes(zeros.data(), 8, once.data(), &written, 8), kCodecOk);
  EXPECT_EQ(written, 8);
  EXPECT_NE(once, zeros);
  EXPECT_TRUE(std::equal(once.begin(), once.begin() + 4, once.begin() + 4)) << "the key repeats every 4 bytes";
  // There is no separate unscramble; a second pass over the output must restore the input.
  ASSERT_EQ(ScrambleBytes(once.data(), 8, twice.data(), &written, 8), kCodecOk);
  EXPECT_EQ(twice, zeros);
}

TEST(SecureValue, ScrambleStatus) {
  const BYTE in[6] = {1, 2, 3, 4, 5, 6};
  BYTE out[6];
  int written = -1;
  // Room is checked before each block of four and before the last part.
  EXPECT_EQ(ScrambleBytes(in, 6, out, &written, 5), kCodecNoRoom);
  // With room for 5, the first block of 4 fits and the last 2 bytes do not, so written reports 4
  // although the call failed. With room for 3 not even the first block fits, and written is 0.
  EXPECT_EQ(written, 4);
  EXPECT_EQ(ScrambleBytes(in, 6, out, &written, 3), kCodecNoRoom);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(ScrambleBytes(in, 6, out, &written, 6), kCodecOk);
  EXPECT_EQ(written, 6);
  EXPECT_EQ(ScrambleBytes(nullptr, 6, out, &written, 6), kCodecNullPointer);
  EXPECT_EQ(ScrambleBytes(in, 6, nullptr, &written, 6), kCodecNullPointer);
  EXPECT_EQ(ScrambleBytes(in, 6, out, nullptr, 6), kCodecNullPointer);
  EXPECT_EQ(ScrambleBytes(in, 0, out, &written, 6), kCodecBadCount);
  // No room at all is reported as a bad count, not as missing room.
  EXPECT_EQ(ScrambleBytes(in, 6, out, &written, 0), kCodecBadCount);
}

TEST(SecureValue, EncodedFormIsBase64OfTheScrambledBytes) {
  EXPECT_EQ(EncodeSecureValue(""), "");
  // Base64 writes 4 characters for each 3 bytes or part of them: 1 byte gives 4 characters, 4
  // bytes give 8.
  EXPECT_EQ(EncodeSecureValue("a").size(), 4u);
  EXPECT_EQ(EncodeSecureValue("abcd").size(), 8u);
  const std::string encoded = EncodeSecureValue("1234");
  std::vector<BYTE> scrambled(4);
  int written = 0;
  ASSERT_EQ(Base64Decode(encoded.data(), static_cast<int>(encoded.size()), scrambled.data(), &written, 6), kCodecOk);
  ASSERT_EQ(written, 4);
  EXPECT_NE(std::string(scrambled.begin(), scrambled.end()), "1234");
}

TEST(SecureValue, RoundTrips) {
  // Lengths 1 to 5 cover every remainder of the scramble's blocks of 4 and of Base64's groups of
  // 3. The last text is not valid UTF-8, so values must pass through as plain bytes.
  const std::string texts[] = {
      "a",
      "ab",
      "abc",
      "abcd",
      "abcde",
      "passcode 0042",
      "P\xC3\xA4ssw\xC3\xB6rd \xE6\x97\xA5",
      std::string(300, 'x'),
      "\xFF\x80\x01",
  };
  for (const std::string& text : texts) {
    const std::string encoded = EncodeSecureValue(text);
    EXPECT_NE(encoded, text);
    EXPECT_EQ(DecodeSecureValue(encoded), text) << text.size();
  }
}

TEST(SecureValue, DecodeFailuresGiveTheEmptyString) {
  EXPECT_EQ(DecodeSecureValue(""), "");
  EXPECT_EQ(DecodeSecureValue("!!!!"), "");
  EXPECT_EQ(DecodeSecureValue("Z"), "");
  EXPECT_EQ(DecodeSecureValue("===="), "");
  // The value ends at its first NUL.
  EXPECT_EQ(DecodeSecureValue(EncodeSecureValue(std::string("ab\0cd", 5))), "ab");
  // A leading NUL leaves nothing, so the caller sees the same answer as for a failed decode.
  EXPECT_EQ(DecodeSecureValue(EncodeSecureValue(std::string("\0x", 2))), "");
}

}  // namespace
