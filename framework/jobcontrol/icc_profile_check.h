// The check of a colour-profile file the user picks: its path fits the
// feature's "*MaxLength:" (in UTF-8 bytes) and its ICC header names an RGB
// monitor or scanner profile whose reference space is XYZ or Lab.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

class IDeviceModelMgr;

class CCommCheckICCProFile {
 public:
  enum Status : LONG {
    kValidAcsp = 1,
    kValidNicc = 2,
    kCannotOpen = -2,
    kShortHeader = -3,
    kWrongSignature = -5,
    kWrongSpaceOrClass = -6,
    kWrongReferenceSpace = -7,
    kPathLength = -10,
  };

  // The manager is borrowed and outlives the check.
  CCommCheckICCProFile(IDeviceModelMgr* manager, std::string feature, std::u16string path);
  virtual ~CCommCheckICCProFile() = default;
  CCommCheckICCProFile(const CCommCheckICCProFile&) = delete;
  CCommCheckICCProFile& operator=(const CCommCheckICCProFile&) = delete;

  // True when the file passes; Status() tells why it did not.
  bool CheckProfile();
  LONG Status() const { return m_status; }

 private:
  DWORD MaxLength() const;

  std::string m_feature;
  std::u16string m_path;
  IDeviceModelMgr* m_manager;
  LONG m_status = 0;
};

}  // namespace Qvpf
