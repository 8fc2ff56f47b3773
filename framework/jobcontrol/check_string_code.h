// The character rules that the device description attaches to a text
// feature, or to one option of it, checked in the device code page: which
// single-byte and double-byte codes are allowed and which are never.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

class IDeviceModelMgr;

class CCheckStringCode {
 public:
  // The rules of the feature itself ("*CodeRange:" followed).
  CCheckStringCode(IDeviceModelMgr* manager, const std::string& feature);
  // The rules of one option of the feature.
  CCheckStringCode(IDeviceModelMgr* manager, const std::string& feature, const std::string& option);
  virtual ~CCheckStringCode() = default;
  CCheckStringCode(const CCheckStringCode&) = delete;
  CCheckStringCode& operator=(const CCheckStringCode&) = delete;

  // Converts the text to the device code page without best-fit characters;
  // a character the page cannot hold refuses the text. Without single-byte
  // ranges the text passes when there are no double-byte ranges either or
  // when only single-byte characters are asked for.
  bool IsValidText(const std::u16string& text, bool singleByteOnly) const;
  // A text already in the device code page; a null text passes, as does any
  // text when the description gives no ranges.
  bool IsValidDeviceText(const char* text) const;

 private:
  void ReadLists(const std::string& feature, const std::string* option);
  bool AreBytesAllowed(std::string_view bytes, bool singleByteOnly, UINT codePage) const;
  bool IsSingleAllowed(BYTE c) const;
  bool IsDoubleAllowed(BYTE lead, BYTE trail) const;

  IDeviceModelMgr* m_pManager;  // borrowed
  std::vector<BYTE> m_singleRanges;
  std::vector<BYTE> m_singleForbidden;
  std::vector<BYTE> m_doubleRanges;
  std::vector<BYTE> m_doubleForbidden;
};

}  // namespace Qvpf
