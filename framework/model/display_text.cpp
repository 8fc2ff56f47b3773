// Display texts.
#include "framework/model/display_text.h"

#include "framework/base/text_convert.h"

namespace Qvpf {

namespace {

// Picks one part of a CR-separated text and shortens texts to a byte limit. The selection walks
// the key and value entries in order and remembers a fallback on the way; the shortening measures
// the converted text again after each cut. Neither keeps any state.
constexpr char16_t kPartSeparator = u'\r';

int MultiByteLength(const std::u16string& text, UINT codePage) {
  // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered here.
  if (text.empty()) return 0;
  return WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
}

bool EndsWithSurrogatePair(const std::u16string& text) {
  if (text.size() < 2) return false;
  const char16_t high = text[text.size() - 2];
  const char16_t low = text.back();
  return high >= 0xD800 && high <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF;
}

}  // namespace

std::u16string SelectDelimitedTextPart(const std::u16string& text, const std::string& key) {
  size_t at = text.find(kPartSeparator);
  if (at == std::u16string::npos) return text;
  const std::u16string defaultPart = text.substr(0, at);
  std::u16string fallback;
  // `at` is the CR that opens an entry.
  while (at + 1 < text.size()) {
    const size_t keyEnd = text.find(kPartSeparator, at + 1);
    // A key with no CR after it has no value, and the walk ends there.
    if (keyEnd == std::u16string::npos) break;
    const std::u16string entryKey = text.substr(at + 1, keyEnd - at - 1);
    const size_t valueEnd = std::min(text.find(kPartSeparator, keyEnd + 1), text.size());
    std::u16string value = text.substr(keyEnd + 1, valueEnd - keyEnd - 1);
    // With "A", CR, "k", CR, "B" the key "k" answers "B" and any other key "A".
    if (WideToUtf8(entryKey) == key) return value;
    if (entryKey.empty()) fallback = std::move(value);
    at = valueEnd;
  }
  return fallback.empty() ? defaultPart : fallback;
}

std::u16string DefaultTextPart(const std::u16string& text) { return text.substr(0, text.find(kPartSeparator)); }

bool TruncateToMultiByteLength(std::u16string& text, UINT codePage, unsigned limit) {
  bool shortened = false;
  // Measured anew each round, since characters differ in bytes: in UTF-8 "aé" takes 3, so a limit
  // of 2 leaves "a".
  while (!text.empty() && static_cast<unsigned>(MultiByteLength(text, codePage)) > limit) {
    text.resize(text.size() - (EndsWithSurrogatePair(text) ? 2 : 1));
    shortened = true;
  }
  return shortened;
}

}  // namespace Qvpf
