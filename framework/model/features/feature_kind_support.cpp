// Small pieces that the feature kinds and the paper information share.
#include "framework/model/features/feature_kind_support.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include <win/prcomoem.h>

#include "framework/description/pre_config_info.h"

namespace Qvpf {

bool IsDefaultOptionName(LPCSTR name) { return Equals(name, "DefaultOption"); }

DWORD* ResultWord(DWORD_PTR context, DWORD& scratch) { return context ? reinterpret_cast<DWORD*>(context) : &scratch; }

// Hands out the pointer without copying the text. "NotDefined" gives size 11, ten characters and
// the NUL.
HRESULT AnswerText(LPCSTR text, DWORD* type, const void** value, DWORD* size) {
  if (!text || !type || !value || !size) return E_FAIL;
  *type = kADT_ASCII;
  *value = text;
  *size = static_cast<DWORD>(std::strlen(text) + 1);
  return S_OK;
}

HRESULT AnswerBytes(const void* bytes, DWORD count, DWORD* type, const void** value, DWORD* size) {
  if (!type || !value || !size) return E_FAIL;
  *type = kADT_BINARY;
  *value = bytes;
  *size = count;
  return S_OK;
}

LONG ReadSignedNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // 2147483648, the magnitude of the lowest LONG, which is one more than the highest.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<LONG>::max()} + 1;
  std::int64_t value = 0;
  // Limiting after each digit keeps the 64-bit product from overflowing, however long the digit
  // run is.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min(value * 10 + (text[i] - '0'), kLimit);
  // The two signs have different limits: "-2147483648" stays as it is, while "2147483648" becomes
  // 2147483647.
  value = negative ? -value : std::min(value, kLimit - 1);
  return static_cast<LONG>(value);
}

std::optional<DWORD> UserCountryCode() {
  DWORD code = 0;
  // With LOCALE_RETURN_NUMBER the call writes a DWORD, but its buffer length counts WCHARs: 4 / 2
  // = 2, which is also the return value on success.
  const int units = sizeof code / sizeof(WCHAR);
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_RETURN_NUMBER | LOCALE_ICOUNTRY, reinterpret_cast<LPWSTR>(&code),
                     units) != units)
    return std::nullopt;
  return code;
}

bool GetPreConfiguredOption(HANDLE printer, const std::string& feature, std::string& option) {
  const CPreConfigInfo preConfig(printer, nullptr);
  // The enforced option is consulted only when there is no default option.
  return preConfig.GetDefaultOption(feature, option) || preConfig.GetEnforcedOption(feature, option);
}

}  // namespace Qvpf
