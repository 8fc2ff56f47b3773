// The process's one device description: found among the driver's dependent
// files, taken from a current cache file or built from the text files and the
// administrator's pre-configuration, then kept until the process ends.
#pragma once

#include <memory>
#include <string>

#include <win/windows.h>

#include "framework/description/device_description_plugin_bin.h"

namespace Qvpf {

class CDxdFileInfo;

class CDXDSingleton {
 public:
  // The process's holder, made on the first call and destroyed at exit.
  static CDXDSingleton* GetInstance();

  virtual ~CDXDSingleton();
  CDXDSingleton(const CDXDSingleton&) = delete;
  CDXDSingleton& operator=(const CDXDSingleton&) = delete;

  // The description, loaded for the driver of the first printer that asks;
  // later calls answer the same object whatever printer they name. The
  // caller never owns it. Blocks while another thread loads. A description
  // text error is thrown as std::invalid_argument and leaves no description,
  // so the next request loads again; callers at the plug-in boundary turn it
  // into their own failure result.
  virtual CDeviceDescription_PlugIn* GetDescription(HANDLE printer);
  // Whether the description is the one this holder keeps until the process
  // ends (never loads one).
  virtual bool HoldsDescription(const CDeviceDescription_PlugIn* description);

  // A 32-bit identity of the description sources (the files in merge order,
  // the files they include, then the ".cfg" file) from directory facts only: each one's name,
  // attributes, last-write time and size. A missing source counts as 0.
  virtual DWORD ComputeSourceIdentity(const CDxdFileInfo& files, const std::u16string& cfgPath);

  // One load for the printer's driver, not kept: the cache file at location
  // 0, else 1, whose identity matches; otherwise the text files merged with
  // the pre-configuration, compiled and written to the cache. Throws as
  // GetDescription does.
  std::unique_ptr<CDeviceDescription_PlugIn_bin> LoadDescription(HANDLE printer);

 private:
  CDXDSingleton() = default;

  std::unique_ptr<CDeviceDescription_PlugIn_bin> m_pDescription;
  HANDLE m_hPrinter = nullptr;
};

// The process's description as GetDescription answers it, for a caller that
// goes on without one: null when it does not load, and the next call loads
// again.
CDeviceDescription_PlugIn* FindPrinterDescription(HANDLE printer);

}  // namespace Qvpf
