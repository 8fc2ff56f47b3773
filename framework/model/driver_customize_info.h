// Whether this driver build is a customized edition, worked out from the
// description ("*PDCTID:" with any value, or "*CustomizedDriver:" "True") and
// kept in printer data ("CustomizedDriver") for code that runs without a
// description at hand; and the words of "*CustomizeFlag:" as flags.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

class CCustomizeState;
class CDMLiteAccess;
class IDeviceModelMgr;

class CDriverCustomizeInfo {
 public:
  static constexpr DWORD kNotCustomized = 0;
  static constexpr DWORD kProductId = 1;         // "*PDCTID:" has a value
  static constexpr DWORD kCustomizedDriver = 2;  // "*CustomizedDriver:" is "True"

  // The sources and the printer are borrowed; either source may be null, and
  // with neither the stored printer-data value answers.
  CDriverCustomizeInfo(IDeviceModelMgr* settings, HANDLE printer) : m_pSettings(settings), m_hPrinter(printer) {}
  CDriverCustomizeInfo(CDMLiteAccess* cache, HANDLE printer) : m_pCache(cache), m_hPrinter(printer) {}
  explicit CDriverCustomizeInfo(HANDLE printer) : m_hPrinter(printer) {}
  virtual ~CDriverCustomizeInfo() = default;

  // Detects on first use; `known` (when given) tells whether the state could
  // be worked out. An unknown state answers false.
  bool IsCustomizedDriver(bool* known = nullptr);
  // False, leaving the state undetected, when there is no source and no
  // stored value.
  bool DetectCustomizedDriver();
  // Writes the state to printer data; nothing when it cannot be worked out.
  void StoreCustomizedDriverFlag();
  // An outermost description value from the settings source, else from the
  // feature data cache; E_FAIL with neither.
  HRESULT GetGlobalValue(const std::string& keyword, std::string& value);

 private:
  IDeviceModelMgr* m_pSettings = nullptr;
  CDMLiteAccess* m_pCache = nullptr;
  HANDLE m_hPrinter = nullptr;
  bool m_bDetected = false;
  DWORD m_dwState = kNotCustomized;
};

// One word of "*CustomizeFlag:", compared whole: "DefaultOption" adds 0x2,
// "NotChange" adds 0x2 and 0x4, "None" makes the flags exactly 1; any other
// text leaves them as they are.
void ParseCustomizeFlag(CCustomizeState& state, const std::string& word);

}  // namespace Qvpf
