// An administrator's customization of a feature ("*CustomizeFlag:"): whether
// the feature is locked, whether it has a customized default and which
// option that is. Built on the caller's stack for one question, over the
// device model manager or, where there is none, the feature data cache.
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

class CDMLiteAccess;
class IDeviceModelMgr;

// The flag word of one feature: 0x2 a customized default, 0x4 locked to it,
// exactly 1 no customization.
class CCustomizeState {
 public:
  static constexpr WORD kNone = 0x1;
  static constexpr WORD kDefaultOption = 0x2;
  static constexpr WORD kNotChange = 0x4;

  virtual ~CCustomizeState() = default;

  WORD GetFlags() const { return m_wFlags; }
  void SetFlags(WORD flags) { m_wFlags = flags; }
  void AddFlags(WORD flags) { m_wFlags = static_cast<WORD>(m_wFlags | flags); }

 private:
  WORD m_wFlags = 0;
};

class CCustomizeInfo {
 public:
  // Both sources are borrowed; either may be null.
  explicit CCustomizeInfo(IDeviceModelMgr* manager) : m_pManager(manager) {}
  explicit CCustomizeInfo(CDMLiteAccess* cache) : m_pCache(cache) {}
  virtual ~CCustomizeInfo() = default;

  HRESULT GetAttributeValues(const std::string& feature, const std::string& attribute,
                             std::vector<std::string>& values);
  bool GetCustomizeFlags(const std::string& feature, CCustomizeState& state);
  bool IsLocked(const std::string& feature);
  bool HasCustomizedDefault(const std::string& feature);
  bool GetDefaultOption(const std::string& feature, std::string& option);
  bool IsLockedToOption(const std::string& feature, const std::string& option);
  // Needs the manager.
  bool IsCurrentDefaultOption(const std::string& feature, const std::string& option);

 private:
  IDeviceModelMgr* m_pManager = nullptr;
  CDMLiteAccess* m_pCache = nullptr;
};

// Decimal digits, or "0x"/"0X" and hexadecimal digits; the value keeps its
// low 32 bits. The output is written only on success.
bool ParseWideNumber(const std::u16string& text, int* value);

}  // namespace Qvpf
