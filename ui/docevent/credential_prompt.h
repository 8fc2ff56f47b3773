// The credential prompt of a print job through the outside credential tool
// (win/credentialtool.h): the input rules handed to it for each field, and
// its answer read into the caller's credential record. The password never
// reaches a log or a message; with the encoding on, the record holds only
// its protected form.
#pragma once

#include <cstddef>
#include <string>

#include <win/credentialtool.h>
#include <win/windows.h>

#include "framework/base/multi_sz.h"

namespace Qvpf {

// The answers of one prompt as the job information takes them: UTF-16
// texts, each ended by its zero.
struct CredentialRecord {
  WCHAR userId[33];
  WCHAR password[17];  // the protected form when the prompt encodes it
  WCHAR accountId[33];
};
static_assert(sizeof(CredentialRecord) == 166);
static_assert(offsetof(CredentialRecord, password) == 66 && offsetof(CredentialRecord, accountId) == 100);

// What the caller hands one prompt; the tool is filled here.
struct CredentialPromptContext {
  BYTE encodePassword = 0;
  CredentialRecord* record = nullptr;
  ICredentialPromptTool* tool = nullptr;
};

// Flags of a field's rule request: the first set of the first four chooses
// the code range; kRuleNullInvalid refuses an empty value.
inline constexpr DWORD kRuleShiftJis = 0x01;
inline constexpr DWORD kRuleAscii = 0x02;
inline constexpr DWORD kRuleHighLatin = 0x04;
inline constexpr DWORD kRuleDigits = 0x08;
inline constexpr DWORD kRuleNullInvalid = 0x20;

// True when the user confirmed and the record was filled; `cancelled` is
// set when the user cancelled. The caller has initialised COM; this
// uninitialises it once, whatever the outcome.
bool PromptCredentialsViaTool(CredentialPromptContext& context, HWND owner, bool& cancelled);
// The prompt on the created tool.
bool RunCredentialDialog(CredentialPromptContext& context, HWND owner, bool& cancelled);
// Hands the tool the rules of one field; false when it refuses them.
bool SetFieldRules(CredentialPromptContext& context, const char* field, DWORD flags, int minimum, int maximum);
// The code-range, length and empty-value rules of a field, in that order.
void BuildInputRules(DWORD flags, int minimum, int maximum, Qvps::CMultiSzA& rules);
// Converts the key's value into the slot of `slotBytes` bytes with its zero;
// false, the slot unchanged, when the key is missing or the value does not
// fit.
bool GetPromptValue(const Qvps::CMultiSzPairA& answer, const char* key, WCHAR* slot, size_t slotBytes);
// The protected form of a text of at most 64 bytes; 1 on success, 0 on
// failure (an empty or too long text), `out` then untouched.
int EncodeSecretText(const std::string& text, std::string& out);

}  // namespace Qvpf
