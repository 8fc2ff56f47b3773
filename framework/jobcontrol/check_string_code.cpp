// The character rules that the device description attaches to a text feature,
// or to one option of it, checked in the device code page.
#include "framework/jobcontrol/check_string_code.h"

#include <cstdlib>
#include <cstring>

#include "framework/jobcontrol/device_code_page.h"
#include "framework/model/device_model_mgr.h"

namespace Qvpf {

namespace {

// Each value is a comma-separated list of hexadecimal numbers; every
// non-zero number gives one byte (its low 8 bits).
void AppendHexBytes(const std::vector<std::string>& values, std::vector<BYTE>& bytes) {
  // The bytes go into one flat list across all the values, in order, and the checks later read
  // that list in pairs or fours, so position carries the meaning. The value "20,7E" appends 0x20
  // and then 0x7E.
  for (const std::string& value : values) {
    const char* at = value.c_str();
    while (true) {
      // strtoul stops at the comma by itself, and text that is no hexadecimal number reads as 0. A
      // zero adds no byte, so the numbers after it move up one place: "81,0,9F" gives 0x81, 0x9F.
      const unsigned long number = std::strtoul(at, nullptr, 16);
      if (number != 0) bytes.push_back(static_cast<BYTE>(number));
      const char* comma = std::strchr(at, ',');
      if (!comma) break;
      at = comma + 1;
    }
  }
}

// With the lead byte on top, 0x81 and 0x40 make 0x8140, so codes compare by lead byte first and by
// trail byte second.
WORD DoubleByteValue(BYTE lead, BYTE trail) { return static_cast<WORD>(lead << 8 | trail); }

}  // namespace

CCheckStringCode::CCheckStringCode(IDeviceModelMgr* manager, const std::string& feature) : m_pManager(manager) {
  ReadLists(feature, nullptr);
}

CCheckStringCode::CCheckStringCode(IDeviceModelMgr* manager, const std::string& feature, const std::string& option)
    : m_pManager(manager) {
  ReadLists(feature, &option);
}

void CCheckStringCode::ReadLists(const std::string& feature, const std::string* option) {
  if (!m_pManager) return;
  const struct {
    const char* attribute;
    std::vector<BYTE>& list;
  } lists[] = {{"*MinMaxSb:", m_singleRanges},
               {"*InhibitCharsSb:", m_singleForbidden},
               {"*MinMaxDb:", m_doubleRanges},
               {"*InhibitCharsDb:", m_doubleForbidden}};
  // A list whose attribute cannot be read stays empty. For the ranges that later means no rule was
  // given; for the forbidden codes it means none are excluded.
  for (const auto& [attribute, list] : lists) {
    std::vector<std::string> values;
    const HRESULT read = option ? m_pManager->GetOptionAttributeList(feature, *option, attribute, values)
                                : m_pManager->GetFeatureAttributeList(feature, attribute, values);
    if (SUCCEEDED(read)) AppendHexBytes(values, list);
  }
}

bool CCheckStringCode::IsValidText(const std::u16string& text, bool singleByteOnly) const {
  const UINT codePage = GetDescriptionCodePage(m_pManager);
  // The length -1 makes the conversion include the closing NUL, so even an empty text needs one
  // byte. A result of 0 is a failed measurement, and the text then passes unchecked.
  const int needed =
      WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return true;
  if (m_singleRanges.empty() && (m_doubleRanges.empty() || singleByteOnly)) return true;

  std::string converted(static_cast<size_t>(needed), '\0');
  BOOL usedDefault = FALSE;
  // The UTF-8 page has no default character to report.
  LPBOOL usedDefaultOut = codePage == CP_UTF8 ? nullptr : &usedDefault;
  const int written = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, converted.data(), needed,
                                          nullptr, usedDefaultOut);
  if (written <= 0 || usedDefault) return false;
  // The written count includes the NUL: "AB" gives 3, and two bytes are kept.
  converted.resize(static_cast<size_t>(written - 1));
  return AreBytesAllowed(converted, singleByteOnly, codePage);
}

bool CCheckStringCode::IsValidDeviceText(const char* text) const {
  if (!text || (m_singleRanges.empty() && m_doubleRanges.empty())) return true;
  return AreBytesAllowed(text, false, GetDescriptionCodePage(m_pManager));
}

bool CCheckStringCode::AreBytesAllowed(std::string_view bytes, bool singleByteOnly, UINT codePage) const {
  for (size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
    const BYTE c = static_cast<BYTE>(bytes[i]);
    // The code page decides whether a byte starts a pair, so both bytes of a pair are taken
    // together and the trail byte never meets the single-byte rules.
    if (!IsDBCSLeadByteEx(codePage, c)) {
      if (!IsSingleAllowed(c)) return false;
      continue;
    }
    // A lead byte at the end, or right before a NUL, is half a character and refuses the text.
    if (singleByteOnly || i + 1 >= bytes.size() || bytes[i + 1] == '\0') return false;
    if (!IsDoubleAllowed(c, static_cast<BYTE>(bytes[i + 1]))) return false;
    ++i;
  }
  return true;
}

bool CCheckStringCode::IsSingleAllowed(BYTE c) const {
  // The forbidden bytes are tested first, so they win over a range that contains them.
  for (BYTE forbidden : m_singleForbidden)
    if (c == forbidden) return false;
  // Ranges are pairs of low and high, both ends included: with 0x20, 0x7E the byte 0x41 passes and
  // 0x80 does not. An odd last byte is ignored, and an empty list allows nothing.
  for (size_t i = 0; i + 1 < m_singleRanges.size(); i += 2)
    if (m_singleRanges[i] <= c && c <= m_singleRanges[i + 1]) return true;
  return false;
}

bool CCheckStringCode::IsDoubleAllowed(BYTE lead, BYTE trail) const {
  for (size_t i = 0; i + 1 < m_doubleForbidden.size(); i += 2)
    if (lead == m_doubleForbidden[i] && trail == m_doubleForbidden[i + 1]) return false;
  // A range takes four bytes, two for each end. A list of another length cannot be split reliably,
  // so it refuses all double-byte characters.
  if (m_doubleRanges.size() % 4 != 0) return false;
  const WORD value = DoubleByteValue(lead, trail);
  // The bytes 81, 40, 9F, FC give the range 0x8140 to 0x9FFC. The code is compared as one number,
  // so 0x82FF lies inside although its trail byte is above 0xFC.
  for (size_t i = 0; i < m_doubleRanges.size(); i += 4) {
    const WORD low = DoubleByteValue(m_doubleRanges[i], m_doubleRanges[i + 1]);
    const WORD high = DoubleByteValue(m_doubleRanges[i + 2], m_doubleRanges[i + 3]);
    if (low <= value && value <= high) return true;
  }
  return false;
}

}  // namespace Qvpf
