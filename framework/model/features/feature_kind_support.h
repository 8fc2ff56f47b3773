// Small pieces that the feature kinds and the paper information share:
// attribute answers, lenient number reading, the user's country and the
// administrator's pre-configured option of a feature.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <win/windows.h>

#include "framework/base/narrow_text.h"

namespace Qvpf {

// The attribute name that the "default" overrides of the kinds answer.
bool IsDefaultOptionName(LPCSTR name);

// The result word a model writes: the caller's (the context), or a scratch word.
DWORD* ResultWord(DWORD_PTR context, DWORD& scratch);
// A narrow text that outlives the call as an attribute answer (type 5, the
// size counting the NUL).
HRESULT AnswerText(LPCSTR text, DWORD* type, const void** value, DWORD* size);
// Bytes that outlive the call as a binary attribute answer (type 7).
HRESULT AnswerBytes(const void* bytes, DWORD count, DWORD* type, const void** value, DWORD* size);

// Blanks, an optional sign and decimal digits, up to the first other
// character; 0 without digits, limited to the 32-bit range.
LONG ReadSignedNumber(std::string_view text);

// The user's country as the international dialling code; none when the
// locale does not say.
std::optional<DWORD> UserCountryCode();

// The pre-configuration's default option of the feature, else its enforced
// one, over the printer's driver settings file.
bool GetPreConfiguredOption(HANDLE printer, const std::string& feature, std::string& option);

}  // namespace Qvpf
