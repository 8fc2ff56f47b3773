// The key of the protected-value scrambling, a configuration value of the
// installation.
#include "framework/base/secure_value_key.h"

#include <string_view>

#include "framework/base/number_text.h"

#ifndef QV_SECURE_VALUE_KEY
#error "QV_SECURE_VALUE_KEY comes from config/secure_value_key.txt through framework/CMakeLists.txt"
#endif

namespace Qvpf {

namespace {

// Turns the configured key text into four key bytes at compile time. IsKeyText feeds the
// static_assert, so a text of the wrong length or with a character that is no hexadecimal digit
// stops the build, and SecureValueKey hands out one constant array made by ParseKey.
constexpr bool IsKeyText(std::string_view text) {
  if (text.size() != 8) return false;
  for (char c : text)
    if (HexDigitValue(c) < 0) return false;
  return true;
}

constexpr std::string_view kKeyText = QV_SECURE_VALUE_KEY;
static_assert(IsKeyText(kKeyText), "config/secure_value_key.txt must hold one line of 8 hexadecimal digits");

constexpr SecureValueKeyBytes ParseKey(std::string_view text) {
  SecureValueKeyBytes key{};
  // The first digit of each pair is the high half: "3F" gives 3 << 4 | 15 = 63.
  for (size_t i = 0; i < key.size(); ++i)
    key[i] = static_cast<BYTE>(HexDigitValue(text[2 * i]) << 4 | HexDigitValue(text[2 * i + 1]));
  return key;
}

}  // namespace

const SecureValueKeyBytes& SecureValueKey() {
  static constexpr SecureValueKeyBytes kKey = ParseKey(kKeyText);
  return kKey;
}

}  // namespace Qvpf
