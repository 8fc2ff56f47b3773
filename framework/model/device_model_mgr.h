// The one road by which the driver reads and writes a setting: by feature
// keyword, as option text (narrow UTF-8, wide or a number), with the
// description's attributes, display names and device fonts beside it.
//
// Results: S_OK; S_FALSE when a locked feature refused a different option;
// E_FAIL for a keyword without a feature object or a failed model call;
// E_INVALIDARG for null outputs of the array getters.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>
#include <win/prcomoem.h>

namespace Qvpf {

class CDDAttribute;
class CDeviceDescription_PlugIn;
class CSlwInfo;

using OptionMap = std::map<std::string, std::string>;

class IDeviceModelMgr {
 public:
  virtual ~IDeviceModelMgr() = default;

  // Binding, before Initialize.
  virtual void SetCoreHelperPS(IPrintCoreHelperPS* helper) = 0;
  virtual void SetCoreHelperUni(IPrintCoreHelperUni* helper) = 0;
  virtual void SetDescription(CDeviceDescription_PlugIn* description) = 0;
  virtual void SetPublicDevmode(DEVMODEW* devmode) = 0;
  virtual void SetPrivateDevmode(BYTE* privatePart) = 0;
  virtual HRESULT Initialize(bool userContext, DWORD_PTR reserved1, DWORD_PTR reserved2) = 0;

  // Current options.
  virtual HRESULT GetFeatureProperty(const std::string& feature, BYTE* buffer, DWORD* size) = 0;
  virtual HRESULT GetCurrentOptionW(const std::string& feature, std::u16string& option) = 0;
  virtual HRESULT GetCurrentOptionInt(const std::string& feature, int& value) = 0;
  virtual HRESULT GetCurrentOptionA(const std::string& feature, std::string& option) = 0;
  virtual HRESULT GetCurrentOption(LPCSTR feature, LPCSTR* option) = 0;
  virtual HRESULT GetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature,
                                     LPCSTR* option) = 0;
  virtual HRESULT ChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                               const PRINT_FEATURE_OPTION* pairs, DWORD pairCount, DWORD* pairsWritten,
                               DWORD* result) = 0;
  virtual HRESULT SetFeatureProperty(const std::string& feature, const BYTE* data, DWORD size) = 0;
  virtual HRESULT SetCurrentOptionW(const std::string& feature, const std::u16string& option) = 0;
  virtual HRESULT SetCurrentOptionInt(const std::string& feature, int value) = 0;
  virtual HRESULT SetCurrentOptionA(const std::string& feature, const std::string& option) = 0;
  virtual HRESULT SetCurrentOptionPair(const PRINT_FEATURE_OPTION& pair, DWORD_PTR context) = 0;
  virtual HRESULT SetCurrentOption(LPCSTR feature, LPCSTR option, DWORD_PTR context) = 0;
  virtual HRESULT ChangeOptionSimple(DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR option) = 0;

  // Keywords.
  virtual void GetFeatureKeywords(std::vector<std::string>& features) = 0;
  virtual void GetFeatureKeywordList(std::list<std::string>& features) = 0;
  virtual HRESULT GetFeatureKeywordArray(LPCSTR** features, int* count) = 0;
  virtual HRESULT GetOptionKeywords(const std::string& feature, std::vector<std::string>& options,
                                    int variant) = 0;
  virtual HRESULT GetOptionKeywordList(const std::string& feature, std::list<std::string>& options,
                                       int variant) = 0;
  virtual HRESULT GetOptionKeywordArray(LPCSTR feature, LPCSTR** options, int* count, int variant) = 0;

  // Attributes; list values are appended in description order.
  virtual HRESULT GetGlobalAttributeText(const std::string& name, std::string& text) = 0;
  virtual HRESULT GetGlobalAttribute(LPCSTR name, DWORD* type, const void** data, DWORD* size) = 0;
  virtual HRESULT GetDescriptionBlock(LPCSTR keyword, CDDAttribute& reader) = 0;
  virtual HRESULT GetFeatureAttributeList(const std::string& feature, const std::string& attribute,
                                          std::vector<std::string>& values) = 0;
  virtual HRESULT GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, const void** data,
                                      DWORD* size) = 0;
  virtual HRESULT GetOptionAttributeList(const std::string& feature, const std::string& option,
                                         const std::string& attribute, std::vector<std::string>& values) = 0;
  virtual HRESULT GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type,
                                     const void** data, DWORD* size) = 0;
  // 1 document feature, 2 printer feature, 0 without a feature object.
  virtual DWORD GetFeatureTypeA(const std::string& feature) = 0;
  virtual DWORD GetFeatureType(LPCSTR feature) = 0;
  // 11 without a feature object.
  virtual DWORD GetInputTypeA(const std::string& feature) = 0;
  virtual DWORD GetInputType(LPCSTR feature) = 0;
  virtual int GetOptionIndexA(const std::string& feature, const std::string& option) = 0;
  virtual int GetOptionIndex(LPCSTR feature, LPCSTR option) = 0;

  // Display names.
  virtual bool GetFeatureDisplayNameW(const std::string& feature, std::u16string& name) = 0;
  virtual HRESULT GetFeatureDisplayName(LPCSTR feature, LPCWSTR* name) = 0;
  virtual bool GetOptionDisplayNameW(const std::string& feature, const std::string& option,
                                     std::u16string& name) = 0;
  virtual HRESULT GetOptionDisplayName(LPCSTR feature, LPCSTR option, LPCWSTR* name) = 0;

  // Every feature's current option, and all of them set back at once.
  virtual std::unique_ptr<OptionMap> GetAllCurrentOptions() = 0;
  virtual void SetAllCurrentOptions(const OptionMap& options) = 0;
  virtual HRESULT StoreSettings(HANDLE printer, DWORD kind) = 0;
  virtual void LoadSettings(HANDLE printer, DWORD kind, bool mark, bool resetPaperFeatures) = 0;

  virtual void SetPrinter(HANDLE printer) = 0;
  virtual HANDLE GetPrinter() = 0;
  virtual CDeviceDescription_PlugIn* GetDescription() = 0;
  virtual bool IsLoadMarked() = 0;

  // Fonts.
  virtual HRESULT GetFontSubstitution(LPCWSTR truetypeFont, LPCWSTR* deviceFont) = 0;
  virtual HRESULT SetFontSubstitution(LPCWSTR truetypeFont, LPCWSTR deviceFont) = 0;
  virtual DEVMODEW* GetPublicDevmode() = 0;
  virtual HRESULT GetDeviceFontNames(std::vector<std::string>& fonts) = 0;
  virtual HRESULT GetSubstituteFonts(const std::string& deviceFont, std::vector<std::u16string>& faces) = 0;
  virtual HRESULT GetDeviceFontAttributeList(const std::string& font, const std::string& attribute,
                                             std::vector<std::string>& values) = 0;
  virtual HRESULT GetDeviceFontAttribute(LPCSTR font, LPCSTR attribute, DWORD* type, const void** data,
                                         DWORD* size) = 0;

  virtual DWORD GetSettingsKind() = 0;
  virtual bool IsUserContext() = 0;
  virtual bool IsDevmodeEmulation() = 0;
  virtual CSlwInfo* GetSlwInfo() = 0;
  virtual bool IsCustomizedDriver() = 0;
};

}  // namespace Qvpf
