#include "text/legacy_codec.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace qvplat {

namespace {

constexpr const char* kUtf16 = "UTF-16LE";
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// One open converter per page and direction per thread, since an iconv_t
// keeps state and must not be used by two threads at once.
class ConverterCache {
 public:
  ConverterCache() = default;
  ConverterCache(const ConverterCache&) = delete;
  ConverterCache& operator=(const ConverterCache&) = delete;
  ~ConverterCache() {
    for (const Entry& entry : entries_) iconv_close(entry.cd);
  }

  // Reset to the initial shift state; kNoConverter when iconv lacks the page.
  iconv_t Get(const CodePage& page, bool to_unicode) {
    for (const Entry& entry : entries_) {
      if (entry.page == page.id && entry.to_unicode == to_unicode) {
        iconv(entry.cd, nullptr, nullptr, nullptr, nullptr);
        return entry.cd;
      }
    }
    const iconv_t cd = to_unicode ? iconv_open(kUtf16, page.iconv_name) : iconv_open(page.iconv_name, kUtf16);
    if (cd != kNoConverter) entries_.push_back({page.id, to_unicode, cd});
    return cd;
  }

 private:
  struct Entry {
    UINT page;
    bool to_unicode;
    iconv_t cd;
  };
  std::vector<Entry> entries_;
};

thread_local ConverterCache t_converters;

// Writes out what a stateful page (1255, 1258: a base letter waits for its
// combining mark) still holds, and returns cd to its initial state.
void Flush(iconv_t cd, std::string& out) {
  char chunk[64];
  char* to = chunk;
  size_t room = sizeof chunk;
  iconv(cd, nullptr, nullptr, &to, &room);
  out.append(chunk, static_cast<size_t>(to - chunk));
}

// Converts as far as the input allows: true when all of it was converted,
// false when `in` stands on a sequence iconv cannot convert or that the input
// cuts short.
bool ConvertRun(iconv_t cd, const char*& in, size_t& left, std::string& out) {
  char chunk[1024];
  while (left > 0) {
    char* to = chunk;
    size_t room = sizeof chunk;
    const size_t result = iconv(cd, const_cast<char**>(&in), &left, &to, &room);
    const int error = errno;
    out.append(chunk, static_cast<size_t>(to - chunk));
    if (result == static_cast<size_t>(-1) && error != E2BIG) return false;
  }
  return true;
}

// Runs all of `in` through cd; each place where conversion stops is stepped
// over by `step` input bytes (one unit of the source) and written as
// `replacement`.
std::string ConvertAll(iconv_t cd, std::string_view in, size_t step, std::string_view replacement, bool& replaced) {
  std::string out;
  out.reserve(in.size() * 2);
  const char* at = in.data();
  size_t left = in.size();
  while (!ConvertRun(cd, at, left, out)) {
    Flush(cd, out);
    replaced = true;
    out.append(replacement);
    const size_t skip = left < step ? left : step;
    at += skip;
    left -= skip;
  }
  Flush(cd, out);
  return out;
}

std::string ToUtf16Bytes(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

std::u16string FromUtf16Bytes(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    text.push_back(
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  return text;
}

}  // namespace

std::optional<std::u16string> DecodeLegacy(const CodePage& page, std::string_view in, bool& invalid) {
  const iconv_t cd = t_converters.Get(page, true);
  if (cd == kNoConverter) return std::nullopt;
  const std::string replacement = ToUtf16Bytes(std::u16string_view(&page.unicode_default, 1));
  return FromUtf16Bytes(ConvertAll(cd, in, 1, replacement, invalid));
}

std::optional<std::string> EncodeLegacy(const CodePage& page, std::u16string_view in, std::string_view default_char,
                                        bool& used_default) {
  const iconv_t cd = t_converters.Get(page, false);
  if (cd == kNoConverter) return std::nullopt;
  return ConvertAll(cd, ToUtf16Bytes(in), 2, default_char, used_default);
}

}  // namespace qvplat
