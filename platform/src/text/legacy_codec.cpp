// Conversion of the legacy code pages through glibc iconv.
#include "text/legacy_codec.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

#include "text/windows_tables.h"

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

// Runs all of `in` through cd; at each place where conversion stops,
// `fallback` writes what stands for the unit there and answers how many input
// bytes it took.
template <typename Fallback>
std::string ConvertAll(iconv_t cd, std::string_view in, Fallback fallback) {
  std::string out;
  out.reserve(in.size() * 2);
  const char* at = in.data();
  size_t left = in.size();
  while (!ConvertRun(cd, at, left, out)) {
    Flush(cd, out);
    const size_t taken = fallback(std::string_view(at, left), out);
    const size_t skip = left < taken ? left : taken;
    at += skip;
    left -= skip;
  }
  Flush(cd, out);
  return out;
}

void AppendUnit(char16_t unit, std::string& out) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>(unit >> 8));
}

std::string ToUtf16Bytes(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) AppendUnit(unit, bytes);
  return bytes;
}

// Whether iconv leaves a single byte of the page undefined.
bool IconvLacksByte(const CodePage& page, BYTE byte) {
  const iconv_t cd = t_converters.Get(page, true);
  char in = static_cast<char>(byte);
  char* from = &in;
  size_t left = 1;
  char out[8];
  char* to = out;
  size_t room = sizeof out;
  const bool lacks = iconv(cd, &from, &left, &to, &room) == static_cast<size_t>(-1);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  return lacks;
}

// One character through a converter on its own: its bytes, or nullopt.
std::optional<std::string> EncodeOne(iconv_t cd, char16_t unit) {
  std::string in;
  AppendUnit(unit, in);
  const char* from = in.data();
  size_t left = in.size();
  std::string out;
  const bool whole = ConvertRun(cd, from, left, out);
  Flush(cd, out);
  if (!whole) return std::nullopt;
  return out;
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
  // Conversion stops at a single byte or at a lead byte whose pair iconv
  // lacks; only the former can be one of the bytes Windows adds.
  return FromUtf16Bytes(ConvertAll(cd, in, [&](std::string_view rest, std::string& out) -> size_t {
    const auto byte = static_cast<BYTE>(rest.front());
    const bool single = !IsLeadByte(page, byte) || rest.size() == 1;
    const std::optional<char16_t> windows = single ? WindowsByteToUnit(page.id, byte) : std::nullopt;
    if (!windows) invalid = true;
    AppendUnit(windows.value_or(page.unicode_default), out);
    return 1;
  }));
}

std::optional<std::string> EncodeLegacy(const CodePage& page, std::u16string_view in, std::string_view default_char,
                                        bool best_fit, bool& used_default) {
  const iconv_t cd = t_converters.Get(page, false);
  if (cd == kNoConverter) return std::nullopt;
  const auto undefined = [&](BYTE byte) { return IconvLacksByte(page, byte); };
  return ConvertAll(cd, ToUtf16Bytes(in), [&](std::string_view rest, std::string& out) -> size_t {
    const auto unit =
        static_cast<char16_t>(static_cast<BYTE>(rest[0]) | (rest.size() > 1 ? static_cast<BYTE>(rest[1]) << 8 : 0));
    if (const std::optional<BYTE> byte = WindowsUnitToByte(page.id, unit, undefined)) {
      out.push_back(static_cast<char>(*byte));
      return 2;
    }
    const char16_t fit = best_fit ? BestFit(unit) : 0;
    if (const std::optional<std::string> fitted = fit ? EncodeOne(cd, fit) : std::nullopt) {
      out += *fitted;
      return 2;
    }
    used_default = true;
    out.append(default_char);
    return 2;
  });
}

}  // namespace qvplat
