// Asking the outside credential tool for a job's credentials, with each
// field's input rules, and taking its answer.
#include "ui/docevent/credential_prompt.h"

#include <string.h>

#include <win/objbase.h>

#include <algorithm>
#include <vector>

#include "framework/base/com_ref.h"
#include "framework/base/debug_log.h"
#include "framework/base/number_text.h"
#include "framework/base/printer_module.h"
#include "framework/base/secure_value.h"
#include "framework/base/text_convert.h"

namespace Qvpf {
namespace {

// The printer module's string that holds the number the tool starts with.
constexpr UINT kToolNumberString = 8308;
constexpr int kToolNumberLength = 1024;
constexpr DWORD kAnswerSize = 1024;
// The protected form is made of at most this many bytes of text.
constexpr size_t kSecretTextLimit = 64;

// The code range of the first flag of these that is set.
struct CodeRange {
  DWORD flag;
  const char* rule;
};
constexpr CodeRange kCodeRanges[] = {
    {kRuleShiftJis, "CodeRange=0x20-0x7e,0xa1-0xdf,0x8140-0xfcfc"},
    {kRuleHighLatin, "CodeRange=0xa0-0xff"},
    {kRuleAscii, "CodeRange=0x20-0x7e"},
    {kRuleDigits, "CodeRange=0x30-0x39"},
};

// The rules of each field, in the order the tool receives them.
struct FieldRules {
  const char* field;
  DWORD flags;
  int minimum;
  int maximum;
};
constexpr FieldRules kFieldRules[] = {
    {"UserID", 0x31, 1, 32},
    {"Password", 0x02, 4, 12},
    {"AccountID", 0x12, 0, 32},
};

// Whatever leaves the prompt, COM is uninitialised once.
struct ComUninitializer {
  ComUninitializer() = default;
  ComUninitializer(const ComUninitializer&) = delete;
  ComUninitializer& operator=(const ComUninitializer&) = delete;
  ~ComUninitializer() { CoUninitialize(); }
};

// A buffer that held a secret is wiped before it goes.
template <typename T, size_t N>
struct WipedArray {
  T data[N] = {};
  WipedArray() = default;
  WipedArray(const WipedArray&) = delete;
  WipedArray& operator=(const WipedArray&) = delete;
  ~WipedArray() { explicit_bzero(data, sizeof data); }
};

struct WipedString : std::string {
  ~WipedString() { explicit_bzero(data(), size()); }
};

LONG ToolNumber() {
  LONG number = 0;
  if (!LoadPrinterDll()) return number;
  WCHAR text[kToolNumberLength] = {};
  if (LoadStringW(GetPrinterDllModule(), kToolNumberString, text, kToolNumberLength) <= 0) return number;
  if (!ParseSignedDecimal(WideToAnsi(text).c_str(), number)) number = 0;
  return number;
}

// The password slot gets the protected form of the answered password, an
// empty password stays empty; a password that cannot be read or whose
// protected form does not fit empties the slot, so that no earlier answer
// stands for this one.
void StoreEncodedPassword(const Qvps::CMultiSzPairA& answer, CredentialRecord& record) {
  WipedArray<WCHAR, 17> clear;
  WipedString encoded;
  const bool read = GetPromptValue(answer, "Password", clear.data, sizeof clear.data);
  WipedString narrow;
  if (read) narrow.assign(WideToAnsi(clear.data));
  std::u16string wide;
  if (read && !narrow.empty() && EncodeSecretText(narrow, encoded)) wide = AnsiToWide(encoded);
  const bool stored = read && (narrow.empty() || (!wide.empty() && wide.size() < std::size(record.password)));
  explicit_bzero(record.password, sizeof record.password);
  if (stored) wide.copy(record.password, wide.size());
}

}  // namespace

bool PromptCredentialsViaTool(CredentialPromptContext& context, HWND owner, bool& cancelled) {
  const ComUninitializer uninitialize;
  void* object = nullptr;
  if (FAILED(CoCreateInstance(CLSID_CredentialPromptTool, nullptr, CLSCTX_INPROC_SERVER, IID_ICredentialPromptTool,
                              &object)) ||
      object == nullptr) {
    DebugLog(kLogLevelWarn, __FILE__, __LINE__, __func__, "the credential tool could not be created");
    return false;
  }
  const ComRef<ICredentialPromptTool> tool(static_cast<ICredentialPromptTool*>(object));
  context.tool = tool.get();
  const bool confirmed = RunCredentialDialog(context, owner, cancelled);
  context.tool = nullptr;
  return confirmed;
}

bool RunCredentialDialog(CredentialPromptContext& context, HWND owner, bool& cancelled) {
  context.tool->Initialize(ToolNumber());
  for (const FieldRules& rules : kFieldRules) {
    if (SetFieldRules(context, rules.field, rules.flags, rules.minimum, rules.maximum)) continue;
    DebugLog(kLogLevelWarn, __FILE__, __LINE__, __func__, "the credential tool refused the rules of %s", rules.field);
    return false;
  }
  // Two zero bytes past the tool's part close the answer whatever it wrote.
  WipedArray<char, kAnswerSize + 2> answer;
  const HRESULT shown = context.tool->ShowPrompt(owner, "UserID", answer.data, kAnswerSize);
  if (shown == 1) cancelled = true;
  if (shown != 0) {
    DebugLog(kLogLevelNotice, __FILE__, __LINE__, __func__, "the credential prompt ended with %ld",
             static_cast<long>(shown));
    return false;
  }
  Qvps::CMultiSzPairA pairs('=');
  pairs.Assign(answer.data);
  CredentialRecord& record = *context.record;
  GetPromptValue(pairs, "UserID", record.userId, sizeof record.userId);
  GetPromptValue(pairs, "AccountID", record.accountId, sizeof record.accountId);
  if (context.encodePassword)
    StoreEncodedPassword(pairs, record);
  else
    GetPromptValue(pairs, "Password", record.password, sizeof record.password);
  return true;
}

bool SetFieldRules(CredentialPromptContext& context, const char* field, DWORD flags, int minimum, int maximum) {
  Qvps::CMultiSzA rules;
  BuildInputRules(flags, minimum, maximum, rules);
  return context.tool->SetInputRules(field, rules.GetBuffer()) == 0;
}

void BuildInputRules(DWORD flags, int minimum, int maximum, Qvps::CMultiSzA& rules) {
  for (const CodeRange& range : kCodeRanges) {
    if (!(flags & range.flag)) continue;
    rules.Add(range.rule);
    break;
  }
  rules.Add(("ValidLength=" + std::to_string(minimum) + "-" + std::to_string(maximum)).c_str());
  rules.Add(flags & kRuleNullInvalid ? "NullValid=False" : "NullValid=True");
}

bool GetPromptValue(const Qvps::CMultiSzPairA& answer, const char* key, WCHAR* slot, size_t slotBytes) {
  const char* value = answer.GetValue(key);
  if (value == nullptr || 2 * strlen(value) + 2 > slotBytes) return false;
  // Converted aside first: a failing conversion leaves the slot as it was.
  const size_t units = slotBytes / sizeof(WCHAR);
  std::vector<WCHAR> converted(units);
  const bool done = MultiByteToWideChar(CP_ACP, 0, value, -1, converted.data(), static_cast<int>(units)) > 0;
  if (done) std::copy(converted.begin(), converted.end(), slot);
  explicit_bzero(converted.data(), converted.size() * sizeof(WCHAR));
  return done;
}

int EncodeSecretText(const std::string& text, std::string& out) {
  if (text.size() > kSecretTextLimit) return 0;
  std::string encoded = EncodeSecureValue(text);
  if (encoded.empty()) return 0;
  out = std::move(encoded);
  return 1;
}

}  // namespace Qvpf
