// The watermark font ("wmLogfont"): a LOGFONTW kept as its 92 bytes, or as
// their 184 hexadecimal digits for text reads and writes. An empty or
// all-zero value stands for the default font: 72 units high, normal weight,
// the character set of string 21090 and the face of string 50109.
#pragma once

#include <array>
#include <memory>
#include <string>

#include <win/wingdi.h>

#include "framework/description/resource_handler.h"
#include "framework/model/feature.h"

namespace Qvpf {

class CFeature_LogFont : public CFeature_PlugIn {
 public:
  CFeature_LogFont(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword, const DDNodeRef* node);

 protected:
  // "DefaultOption" is the default font's 92 bytes.
  HRESULT DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) override;
  // An all-zero value reads as the default font, into a buffer of at least
  // 92 bytes.
  HRESULT DoGetProperty(BYTE* buffer, DWORD* size) override;
  HRESULT DoSetProperty(const BYTE* data, DWORD size) override;
  HRESULT DoGetCurrentOption(LPCSTR* option) override;
  HRESULT DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) override;
  HRESULT DoChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts, const PRINT_FEATURE_OPTION* pairs,
                         DWORD pairCount, DWORD* pairsWritten, DWORD* result) override;
  HRESULT DoSetCurrentOption(LPCSTR option, DWORD_PTR context) override;

  bool m_defaultBuilt = false;
  DWORD m_logFontSize = sizeof(LOGFONTW);
  std::array<BYTE, sizeof(LOGFONTW)> m_defaultLogFont{};
  std::string m_defaultLogFontText;  // 184 lower-case hexadecimal digits
  std::unique_ptr<CResourceHandler> m_resources;

 private:
  void BuildDefault();
  // The default's text in place of an empty or all-"0" text.
  LPCSTR OrDefaultText(LPCSTR option);
};

}  // namespace Qvpf
