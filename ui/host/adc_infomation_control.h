// The reader of a device's installed options through the outside
// device-configuration module: made for one read-back by its caller and
// dropped right after. It asks the module for the device's address,
// community name, installable options and input trays, and writes what it
// found into the settings through the data manager. Results are the
// module's codes: 0 success, 8 success with the module's own reservation,
// 1 when the read-back could not run; any other code is the module's.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/jobcontrol/adc_module.h"

namespace Qvpf {

class CDataMgr;

// The module's record of one input tray. Only these fields are read; the
// rest of the record belongs to the module.
struct AdcInputTrayRecord {
  BYTE reserved1[8];
  LONG dimensions[2];  // the paper's first and second dimension, in the unit of "PaperDimension"
  BYTE reserved2[408];
  char paperType[64];   // may lack a terminator: read inside the field only
  char paperColor[64];  // likewise
};
static_assert(offsetof(AdcInputTrayRecord, dimensions) == 8);
static_assert(offsetof(AdcInputTrayRecord, paperType) == 424);
static_assert(offsetof(AdcInputTrayRecord, paperColor) == 488);
static_assert(sizeof(AdcInputTrayRecord) == 552);

using AdcResults = std::map<std::string, std::string>;

// The module's codes 0 and 8 both count as success.
inline bool IsAdcSuccess(DWORD code) { return code == 0 || code == 8; }

class CADCInfomationControl {
 public:
  // Neither is owned; `owner` may be null (the private data escape).
  CADCInfomationControl(HWND owner, CDataMgr* dataMgr) : m_pDataMgr(dataMgr), m_hOwner(owner) {}
  // Never closes a device: every read-back closes the one it opened.
  virtual ~CADCInfomationControl() = default;
  CADCInfomationControl(const CADCInfomationControl&) = delete;
  CADCInfomationControl& operator=(const CADCInfomationControl&) = delete;

  // Mode 1 reads the address back and stores it with the community name
  // and the options; mode 2 only answers the address; mode 3 updates the
  // options and answers the stored address. `address` takes the address
  // the device reported, and stays as it was when none was read.
  virtual DWORD ReadDeviceConfiguration(WORD mode, std::string& address);
  // A mode-1 read-back that records its outcome: the capability-change
  // settings, the bidirectional-communication setting and "ADCResult".
  virtual DWORD RefreshFromDevice(std::string& address);
  // After the device was opened and selected with `result`: reads the
  // address (and in mode 1 the community name) the device answers.
  virtual bool ReadBackAddress(DWORD result);
  // Fills the results from the device and writes them; false (nothing
  // written) when a locked setting would change or no option was read.
  virtual bool UpdateInstallableOptions();

  // The private data escape's read-back at an address with a community
  // name in the system code page; the stored community name is kept.
  DWORD ReadDeviceConfigurationAt(const std::string& address, const std::string& community);

  // The option mapping: each keyword of the list that names a known
  // setting gets the option the device's answers give.
  void ApplyInstallableOptions(const std::vector<std::string>& keywords);
  // The trays' paper settings; S_OK, or E_FAIL with `trays` untouched
  // when the count or a tray cannot be read.
  HRESULT ReadInputTrays(AdcResults& trays);

  const AdcResults& GetResults() const { return m_results; }
  const std::string& GetNetworkAddress() const { return m_networkAddress; }

  // Device answers, as the mapping reads them: empty (or no value) when
  // the module's answer was neither 0 nor 8.
  std::string ReadBoolean(const char* name);
  bool ReadInteger(const char* name, LONG& value);
  // The value already found when not empty, else the current setting.
  HRESULT GetPendingOrCurrentOption(const std::string& feature, std::string& option);

 private:
  bool PrepareDeviceConfigRequest();
  DWORD SetDeviceConfigAttributes();
  // A string value into a zero-filled buffer with room to spare; false for
  // a failed call and for an answer longer than `limit` bytes.
  bool ReadString(const char* name, size_t limit, std::string& text);
  void CloseDevice();
  bool IsLockRefused();
  void StoreResults(const AdcResults& results);
  void SetCapsChanged();

  CDataMgr* m_pDataMgr;
  AdcDevice m_device = nullptr;
  HWND m_hOwner;
  WORD m_langId = 0;
  WORD m_mode = 0;
  std::string m_deviceModule;
  std::string m_sysObjectId;
  std::string m_modulePath;
  std::string m_addResoModule;
  std::string m_driverName;
  std::string m_portName;
  std::string m_networkAddress;
  std::string m_communityName;
  AdcResults m_results;
  bool m_bEscape = false;
};

// Writes the changes the opening rules ("AllProp" "OPEN") force, in the
// order the constraints give them.
void ApplyAllPropOpenChanges(CDataMgr& dataMgr);

// An address a device or an outside caller gives, before it is stored or
// opened: an IPv4 literal, a bracketed IPv6 literal or a host name, each
// with an optional port, at most 255 characters.
bool IsValidDeviceAddress(const std::string& address);

}  // namespace Qvpf
