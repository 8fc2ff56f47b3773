// Feature values read and written straight from a DEVMODE and from printer
// data, without a device model manager, for code that runs at print time.
// Where the private DEVMODE part keeps each feature comes from the feature
// data caches in printer data when they match the description, otherwise
// from the description itself.
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>
#include <win/prcomoem.h>

namespace Qvpf {

class CDeviceDescription_PlugIn;

class CDMLiteAccess {
 public:
  CDMLiteAccess(HANDLE printer, CDeviceDescription_PlugIn* description, DEVMODEW* publicDevmode,
                BYTE* privatePart, IPrintCoreHelper* coreHelper);
  virtual ~CDMLiteAccess();
  CDMLiteAccess(const CDMLiteAccess&) = delete;
  CDMLiteAccess& operator=(const CDMLiteAccess&) = delete;

  virtual bool LoadFeatureTables();
  virtual HRESULT GetValueInt(const std::string& feature, int& value);
  virtual HRESULT GetValueText(const std::string& feature, std::string& value);
  // 1 when a customized driver refuses the value.
  virtual HRESULT SetValueInt(const std::string& feature, int value);
  virtual HRESULT SetValueText(const std::string& feature, const std::string& value);
  virtual HRESULT GetOptionKeywords(const std::string& feature, std::vector<std::string>& options);
  // As GetFeatureAttributeList, a locked feature's default being its customized one.
  virtual HRESULT GetFeatureAttributeValue(const std::string& feature, const std::string& attribute,
                                           std::vector<std::string>& values);
  virtual HRESULT GetOptionAttributeList(const std::string& feature, const std::string& option,
                                         const std::string& attribute, std::vector<std::string>& values);
  // The value of that outermost statement of the description.
  virtual HRESULT GetGlobalValue(const std::string& keyword, std::string& value);
  virtual DEVMODEW* GetPublicDevmode();
  virtual bool HasDriverCustomization();
  virtual HRESULT GetFeatureAttributeList(const std::string& feature, const std::string& attribute,
                                          std::vector<std::string>& values);
};

}  // namespace Qvpf
