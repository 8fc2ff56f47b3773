// The reader of a device's installed options through the outside
// device-configuration module: made for one read-back by its caller and
// dropped right after. It keeps what the read-back found: the attribute
// texts it used and the installable options by feature keyword.
#pragma once

#include <array>
#include <map>
#include <string>

#include <win/windows.h>

#include "framework/jobcontrol/adc_module.h"

namespace Qvpf {

class IDataMgr;

class CADCInfomationControl {
 public:
  // Neither is owned.
  CADCInfomationControl(HWND owner, IDataMgr* dataMgr) : m_pDataMgr(dataMgr), m_hOwner(owner) {}
  // A device a read-back left open is closed with the object.
  ~CADCInfomationControl();
  CADCInfomationControl(const CADCInfomationControl&) = delete;
  CADCInfomationControl& operator=(const CADCInfomationControl&) = delete;

  // The eight attribute texts of a read-back; the seventh holds the network
  // address used, the eighth the community name.
  static constexpr size_t kTextCount = 8;
  static constexpr size_t kAddressText = 6;
  static constexpr size_t kCommunityText = 7;

  IDataMgr* GetDataMgr() const { return m_pDataMgr; }
  HWND GetOwner() const { return m_hOwner; }
  AdcDevice GetDevice() const { return m_device; }
  int GetMode() const { return m_mode; }
  const std::string& GetText(size_t index) const { return m_texts.at(index); }
  const std::map<std::string, std::string>& GetOptions() const { return m_options; }

 private:
  IDataMgr* m_pDataMgr;
  AdcDevice m_device = nullptr;
  HWND m_hOwner;
  int m_mode = 0;
  std::array<std::string, kTextCount> m_texts;
  std::map<std::string, std::string> m_options;
};

}  // namespace Qvpf
