// Text made ready for display, comparison or a URL, and the name of the user
// the process runs for.
#include "framework/base/text_cleanup.h"

#include <algorithm>
#include <vector>

namespace Qvpf {

namespace {

// Cleans captions and plain text, encodes bytes for a URL and reads the current user name. The
// text functions build and return a new string and leave their input alone; GetCurrentUserName
// instead fills its argument and reports success. Letters and digits are tested by ASCII range, so
// the process locale has no influence on the encoding.
bool IsAlphaNumeric(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Removes each "(&x)" group; searching goes on after the group, so a group
// that only forms once another is gone stays.
std::u16string RemoveAccessKeyGroups(const std::u16string& caption) {
  std::u16string out;
  out.reserve(caption.size());
  for (size_t i = 0; i < caption.size();) {
    // The bound on i + 3 keeps a group cut off at the end of the caption, such as "(&S", from
    // being read past its last character.
    if (caption[i] == u'(' && i + 3 < caption.size() && caption[i + 1] == u'&' && caption[i + 3] == u')') {
      i += 4;
      continue;
    }
    out.push_back(caption[i++]);
  }
  return out;
}

}  // namespace

std::u16string StripAccessKeys(const std::u16string& caption) {
  // Groups must go before the lone marks: "Save (&S)" becomes "Save ", whereas dropping the mark
  // first would leave "Save (S)".
  const std::u16string grouped = RemoveAccessKeyGroups(caption);
  std::u16string out;
  out.reserve(grouped.size());
  for (size_t i = 0; i < grouped.size(); ++i) {
    if (grouped[i] != u'&') {
      out.push_back(grouped[i]);
    } else if (i + 1 < grouped.size() && grouped[i + 1] == u'&') {
      out.push_back(u'&');
      // Skips the second mark of the pair, which would otherwise be judged again: "A&&&B" gives
      // "A&B".
      ++i;
    }
  }
  return out;
}

std::u16string RemoveLineFeeds(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text)
    if (c != u'\n') out.push_back(c);
  return out;
}

std::string ToUpperAscii(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string UrlEncode(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (char c : bytes) {
    // Where char is signed, a byte above 0x7F would give a negative index into kHex. As unsigned,
    // 0xE9 gives "%E9".
    const auto b = static_cast<unsigned char>(c);
    if (IsAlphaNumeric(b)) {
      out.push_back(c);
    } else if (b == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0x0F]);
    }
  }
  return out;
}

bool GetCurrentUserName(std::u16string& name) {
  DWORD length = 0;
  // This call is expected to fail; it only delivers the needed length, which includes the
  // terminating NUL.
  GetUserNameW(nullptr, &length);
  if (length == 0) return false;
  std::vector<WCHAR> buffer(length, u'\0');
  if (!GetUserNameW(buffer.data(), &length)) return false;
  name.assign(buffer.begin(), std::find(buffer.begin(), buffer.end(), u'\0'));
  return true;
}

}  // namespace Qvpf
