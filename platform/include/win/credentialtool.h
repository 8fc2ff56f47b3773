// The outside credential tool: an in-process COM component that asks the
// user for a print job's user id, password and account id. Its class and
// interface as the component publishes them.
#pragma once

#include "types.h"
#include "unknwn.h"

// {F2A5AEC9-686E-4C95-BD6D-DD58DD40E3A7}
inline constexpr CLSID CLSID_CredentialPromptTool = {
    0xF2A5AEC9, 0x686E, 0x4C95, {0xBD, 0x6D, 0xDD, 0x58, 0xDD, 0x40, 0xE3, 0xA7}};
// {F8CEAD2F-BF3E-4DA0-A961-297414CFCA4C}
inline constexpr IID IID_ICredentialPromptTool = {
    0xF8CEAD2F, 0xBF3E, 0x4DA0, {0xA9, 0x61, 0x29, 0x74, 0x14, 0xCF, 0xCA, 0x4C}};

struct ICredentialPromptTool : IUnknown {
  // A number of the printer's that the tool interprets; S_OK.
  virtual HRESULT STDMETHODCALLTYPE Initialize(LONG number) = 0;
  // Held for a later version of the tool; never called.
  virtual HRESULT STDMETHODCALLTYPE Reserved() = 0;
  // The input rules of one field ("key=value" strings, each ended by its NUL,
  // the list closed by one more); 0 when accepted.
  virtual HRESULT STDMETHODCALLTYPE SetInputRules(LPCSTR field, LPCSTR rules) = 0;
  // Shows the prompt modally over the owner, starting on the field, and
  // writes the answer ("key=value" strings, the list closed by one more NUL)
  // into the caller's buffer of `size` bytes: 0 when the user confirmed, 1
  // when the user cancelled, any other value a failure.
  virtual HRESULT STDMETHODCALLTYPE ShowPrompt(HWND owner, LPCSTR firstField, LPSTR answer, DWORD size) = 0;

 protected:
  ~ICredentialPromptTool() = default;
};
