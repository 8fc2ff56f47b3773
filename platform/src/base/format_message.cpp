// FormatMessageW: message texts with their inserts.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <win/winbase.h>

#include "base/string_out.h"

namespace {

// A printf conversion of an insert, as written between the two "!".
struct Conversion {
  std::string flags;
  std::string width, precision;  // digits, at most three each
  // The default makes an insert without a !fmt! part print as a string.
  char type = 's';
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Reads up to three digits; false when a fourth follows.
bool ReadDigits(std::u16string_view spec, size_t& i, std::string& out) {
  while (i < spec.size() && IsDigit(spec[i])) {
    // The limit keeps a width or precision at 999 or less, so std::stoul cannot overflow on it
    // later.
    if (out.size() == 3) return false;
    out.push_back(static_cast<char>(spec[i++]));
  }
  return true;
}

// Takes flags, width, precision, a size letter and the type in printf's order. Anything else, an
// empty text included, gives nullopt, and Insert then copies the mark as written.
std::optional<Conversion> ParseConversion(std::u16string_view spec) {
  Conversion c;
  size_t i = 0;
  while (i < spec.size() && std::u16string_view(u"-+ #0").find(spec[i]) != std::u16string_view::npos)
    c.flags.push_back(static_cast<char>(spec[i++]));
  if (!ReadDigits(spec, i, c.width)) return std::nullopt;
  if (i < spec.size() && spec[i] == u'.') {
    ++i;
    c.precision.push_back('0');  // "." alone is a precision of 0, as in printf
    std::string digits;
    if (!ReadDigits(spec, i, digits)) return std::nullopt;
    if (!digits.empty()) c.precision = digits;
  }
  if (i < spec.size() && (spec[i] == u'l' || spec[i] == u'w')) ++i;  // wide is the default here
  // Exactly one unit must be left. That is tested first, so spec[i] is not read past the end.
  if (i + 1 != spec.size() || std::u16string_view(u"sdiuxX").find(spec[i]) == std::u16string_view::npos)
    return std::nullopt;
  c.type = static_cast<char>(spec[i]);
  return c;
}

std::u16string Pad(std::u16string text, const Conversion& c) {
  const size_t width = c.width.empty() ? 0 : std::stoul(c.width);
  if (text.size() >= width) return text;
  const std::u16string fill(width - text.size(), u' ');
  return c.flags.find('-') != std::string::npos ? text + fill : fill + text;
}

std::u16string FormatValue(DWORD_PTR value, const Conversion& c) {
  if (c.type == 's') {
    const auto* text = reinterpret_cast<LPCWSTR>(value);
    std::u16string s = text ? std::u16string(text) : std::u16string(u"(null)");
    // The precision cuts before the width pads: 5.2s turns abcd into ab with three blanks before
    // it.
    if (!c.precision.empty()) s.resize(std::min<size_t>(s.size(), std::stoul(c.precision)));
    return Pad(std::move(s), c);
  }
  // The size letter is left out because the value is narrowed to 32 bits below, to match a plain
  // int conversion. For 04x the format is %04x, and 255 gives 00ff.
  std::string format = "%" + c.flags + c.width + (c.precision.empty() ? "" : "." + c.precision) + c.type;
  const bool is_signed = c.type == 'd' || c.type == 'i';
  const auto low = static_cast<unsigned>(value);
  // This first call only measures. The second writes its terminator over the string's own, hence
  // size + 1.
  const int n = is_signed ? std::snprintf(nullptr, 0, format.c_str(), static_cast<int>(low))
                          : std::snprintf(nullptr, 0, format.c_str(), low);
  std::string out(static_cast<size_t>(n), '\0');
  if (is_signed)
    std::snprintf(out.data(), out.size() + 1, format.c_str(), static_cast<int>(low));
  else
    std::snprintf(out.data(), out.size() + 1, format.c_str(), low);
  return std::u16string(out.begin(), out.end());
}

// Walks the text once: Run copies plain units and hands each % to Escape, which passes numbered
// marks to Insert; all of them advance i_ and add to out_. An object serves a single Run, and the
// text and args must outlive it because only a view and a pointer are kept.
class MessageFormatter {
 public:
  MessageFormatter(std::u16string_view text, const DWORD_PTR* args, DWORD count, bool ignore_inserts)
      : text_(text), args_(args), count_(args ? count : 0), ignore_inserts_(ignore_inserts) {}

  std::u16string Run() {
    while (i_ < text_.size()) {
      const char16_t c = text_[i_++];
      if (c != u'%') {
        out_.push_back(c);
      } else if (!Escape()) {
        break;  // %0
      }
    }
    return out_;
  }

 private:
  // Handles the mark after a "%"; false when it ends the message.
  bool Escape() {
    if (i_ >= text_.size()) {
      out_.push_back(u'%');
      return true;
    }
    const char16_t c = text_[i_];
    // Tested before the digits, so Insert starts on 1 to 9 and number - 1 cannot wrap below zero.
    if (c == u'0') return false;
    if (IsDigit(c)) {
      Insert();
      return true;
    }
    ++i_;
    if (c == u'n') {
      out_ += u"\r\n";
    } else if (c == u'%' || c == u'.' || c == u'!' || c == u' ') {
      out_.push_back(c);
    } else {
      out_.push_back(u'%');
      out_.push_back(c);
    }
    return true;
  }

  // %N or %N!fmt! with i_ on the first digit; a mark it cannot fill is
  // copied as written.
  void Insert() {
    const size_t start = i_ - 1;
    DWORD number = text_[i_++] - u'0';
    // At most two digits are read: %12 is insert 12, and %123 is insert 12 followed by a plain 3.
    if (i_ < text_.size() && IsDigit(text_[i_])) number = number * 10 + (text_[i_++] - u'0');
    std::optional<Conversion> conversion = Conversion{};
    if (i_ < text_.size() && text_[i_] == u'!') {
      const size_t close = text_.find(u'!', i_ + 1);
      // Without a closing ! the opening one stays plain text, and the insert prints as a string.
      if (close != std::u16string_view::npos) {
        conversion = ParseConversion(text_.substr(i_ + 1, close - i_ - 1));
        i_ = close + 1;
      }
    }
    // Null args give a count of 0, so every numbered mark ends up here. ignore_inserts_ concerns
    // these marks alone; %n and the other escapes are still replaced.
    if (ignore_inserts_ || !conversion || number > count_) {
      out_.append(text_.substr(start, i_ - start));
      return;
    }
    out_ += FormatValue(args_[number - 1], *conversion);
  }

  std::u16string_view text_;
  const DWORD_PTR* args_;
  DWORD count_;
  bool ignore_inserts_;
  size_t i_ = 0;
  std::u16string out_;
};

}  // namespace

DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD, DWORD, LPWSTR buffer, DWORD size, const DWORD_PTR* args,
                     DWORD arg_count) {
  if (!(flags & FORMAT_MESSAGE_FROM_STRING) || !source || !buffer || (flags & FORMAT_MESSAGE_MAX_WIDTH_MASK)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string text =
      MessageFormatter(static_cast<LPCWSTR>(source), args, arg_count, flags & FORMAT_MESSAGE_IGNORE_INSERTS).Run();
  if (!(flags & FORMAT_MESSAGE_ALLOCATE_BUFFER)) {
    if (!qvplat::CopyWithNul(text, buffer, size)) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    return static_cast<DWORD>(text.size());
  }
  // Here size is the least number of units to allocate, and buffer is really the address of the
  // caller's pointer. The caller owns the block and frees it with LocalFree.
  const SIZE_T chars = std::max<SIZE_T>(size, text.size() + 1);
  auto* allocated = static_cast<LPWSTR>(LocalAlloc(LMEM_FIXED, chars * sizeof(WCHAR)));
  if (!allocated) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  qvplat::CopyWithNul(text, allocated, static_cast<DWORD>(chars));
  *reinterpret_cast<LPWSTR*>(buffer) = allocated;
  return static_cast<DWORD>(text.size());
}
