// The credential tool's answer comes from an outside program. Whatever it
// writes into its buffer, the record's slots are only ever filled with
// values that fit them, each ended by its zero, and reading never leaves
// the buffer.
#include <win/credentialtool.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ui/docevent/credential_prompt.h"

namespace {

// A tool that accepts every rule and answers the fuzz input, cut to the
// buffer the prompt offers.
class AnsweringTool final : public ICredentialPromptTool {
 public:
  AnsweringTool(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE Initialize(LONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Reserved() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetInputRules(LPCSTR, LPCSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ShowPrompt(HWND, LPCSTR, LPSTR answer, DWORD size) override {
    if (m_size) std::memcpy(answer, m_data, m_size < size ? m_size : size);
    return S_OK;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
};

template <size_t N>
void RequireEnded(const WCHAR (&slot)[N]) {
  for (const WCHAR unit : slot)
    if (unit == 0) return;
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const BYTE encode : {BYTE{0}, BYTE{1}}) {
    AnsweringTool tool(data, size);
    Qvpf::CredentialRecord record{};
    Qvpf::CredentialPromptContext context{encode, &record, &tool};
    bool cancelled = false;
    if (!Qvpf::RunCredentialDialog(context, nullptr, cancelled) || cancelled) std::abort();
    RequireEnded(record.userId);
    RequireEnded(record.password);
    RequireEnded(record.accountId);
  }
  return 0;
}
