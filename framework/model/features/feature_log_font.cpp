// The watermark font ("wmLogfont").
#include "framework/model/features/feature_log_font.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/base/encodings.h"
#include "framework/base/text_convert.h"
#include "framework/description/device_description_plugin.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/features/feature_kind_support.h"

namespace Qvpf {

namespace {

constexpr UINT kCharacterSetId = 21090;
constexpr UINT kFaceNameId = 50109;
constexpr LONG kDefaultHeight = 72;
constexpr LONG kNormalWeight = 400;
constexpr BYTE kProofQuality = 2;

// An empty text counts as zero too, since both lengths are 0. "0000" is zero, "00a0" is not.
bool IsZeroText(LPCSTR text) { return !text || std::strspn(text, "0") == std::strlen(text); }

// No bytes at all count as zero, whether through a null pointer or a count of 0.
bool IsZeroBytes(const BYTE* bytes, DWORD count) {
  return !bytes || std::all_of(bytes, bytes + count, [](BYTE b) { return b == 0; });
}

CDeviceDescription_PlugIn* DescriptionOf(CDeviceModelMgr* manager) {
  return manager ? manager->GetDescription() : nullptr;
}

}  // namespace

CFeature_LogFont::CFeature_LogFont(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                                   const DDNodeRef* node)
    : CFeature_PlugIn(manager, models, keyword, node, false) {
  // Without a manager or a description the handler gets an empty folder name, and BuildDefault
  // then loads no strings.
  CDeviceDescription_PlugIn* description = DescriptionOf(manager);
  m_resources = std::make_unique<CResourceHandler>(description ? description->GetFolder() : std::u16string());
}

// Runs when a default is first needed. The bytes and the text are both made here from one font,
// and each must be used only after this call.
void CFeature_LogFont::BuildDefault() {
  if (m_defaultBuilt) return;
  // Set before the strings are read, so a string that cannot be loaded is not asked for again; the
  // default then stays without it.
  m_defaultBuilt = true;
  CDeviceDescription_PlugIn* description = DescriptionOf(m_pManager);
  std::u16string characterSet, faceName;
  if (description) {
    m_resources->GetString(description, kCharacterSetId, characterSet);
    m_resources->GetString(description, kFaceNameId, faceName);
  }
  LOGFONTW font{};
  font.lfHeight = kDefaultHeight;
  font.lfWeight = kNormalWeight;
  // Text such as "128" becomes character set 128. An empty string gives 0, and only the low byte
  // of a larger number is kept.
  font.lfCharSet = static_cast<BYTE>(ReadSignedNumber(WideToUtf8(characterSet)));
  font.lfQuality = kProofQuality;
  // At most 31 characters, so that the last element keeps the NUL from the zeroed structure.
  const size_t faceLength = std::min<size_t>(faceName.size(), LF_FACESIZE - 1);
  std::copy_n(faceName.begin(), faceLength, font.lfFaceName);
  std::memcpy(m_defaultLogFont.data(), &font, sizeof font);
  m_defaultLogFontText = HexEncodeBytes(m_defaultLogFont.data(), m_defaultLogFont.size());
}

// Returns the caller's own pointer for a real value. Otherwise it returns text held by this
// object, which stays unchanged once built. Null is accepted and gives the default.
LPCSTR CFeature_LogFont::OrDefaultText(LPCSTR option) {
  if (!IsZeroText(option)) return option;
  BuildDefault();
  return m_defaultLogFontText.c_str();
}

HRESULT CFeature_LogFont::DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) {
  if (!IsDefaultOptionName(name)) return CFeature_PlugIn::DoGetAttribute(name, type, value, size);
  BuildDefault();
  return AnswerBytes(m_defaultLogFont.data(), m_logFontSize, type, value, size);
}

HRESULT CFeature_LogFont::DoGetProperty(BYTE* buffer, DWORD* size) {
  // Taken before the base call, which replaces *size with the length of the value.
  const DWORD capacity = size ? *size : 0;
  const HRESULT result = CFeature_PlugIn::DoGetProperty(buffer, size);
  // Also leaves a pure size query, with no buffer, as the base answered it. At most one font's
  // length of bytes is examined, and a value of length 0 counts as zero.
  if (FAILED(result) || !buffer || !size || !IsZeroBytes(buffer, std::min(*size, m_logFontSize))) return result;
  // Only a buffer that holds a whole font takes the default.
  if (capacity < m_logFontSize) return result;
  // For example, a 100-byte buffer that came back with 92 zero bytes now gets the default font and
  // size 92. A 40-byte buffer has already returned with its zeros.
  BuildDefault();
  std::memcpy(buffer, m_defaultLogFont.data(), m_logFontSize);
  *size = m_logFontSize;
  return result;
}

HRESULT CFeature_LogFont::DoSetProperty(const BYTE* data, DWORD size) {
  // Has to come before the zero test, which would take a null pointer for an all-zero value. Null
  // with size 0 is allowed and stores the default.
  if (!data && size) return E_INVALIDARG;
  if (!IsZeroBytes(data, size)) return CFeature_PlugIn::DoSetProperty(data, size);
  BuildDefault();
  // Stores the real default bytes, so that other readers of the property find a usable font and
  // not zeros.
  return CFeature_PlugIn::DoSetProperty(m_defaultLogFont.data(), m_logFontSize);
}

HRESULT CFeature_LogFont::DoGetCurrentOption(LPCSTR* option) {
  const HRESULT result = CFeature_PlugIn::DoGetCurrentOption(option);
  // Only the answer is replaced; the stored value is not rewritten by a read.
  if (SUCCEEDED(result) && option) *option = OrDefaultText(*option);
  return result;
}

HRESULT CFeature_LogFont::DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) {
  const HRESULT result = CFeature_PlugIn::DoGetCurrentOptionEx(devmode, devmodeSize, option);
  if (SUCCEEDED(result) && option) *option = OrDefaultText(*option);
  return result;
}

HRESULT CFeature_LogFont::DoSetCurrentOption(LPCSTR option, DWORD_PTR context) {
  // Writes replace a zero text as well, so the default's digits are what gets stored.
  return CFeature_PlugIn::DoSetCurrentOption(OrDefaultText(option), context);
}

HRESULT CFeature_LogFont::DoChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                                         const PRINT_FEATURE_OPTION* pairs, DWORD pairCount, DWORD* pairsWritten,
                                         DWORD* result) {
  // Without a first pair there is nothing to replace, and the base decides what the call means.
  if (!pairs || pairCount == 0)
    return CFeature_PlugIn::DoChangeOption(devmode, devmodeSize, resolveConflicts, pairs, pairCount, pairsWritten,
                                           result);
  // The caller's array is const, so the replacement goes into a copy that lives until the base
  // call returns. Only the first pair is changed.
  std::vector<PRINT_FEATURE_OPTION> changed(pairs, pairs + pairCount);
  changed[0].pszOption = OrDefaultText(changed[0].pszOption);
  return CFeature_PlugIn::DoChangeOption(devmode, devmodeSize, resolveConflicts, changed.data(), pairCount,
                                         pairsWritten, result);
}

}  // namespace Qvpf
