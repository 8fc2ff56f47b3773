// The one object through which the user interface and the print-time steps
// reach the settings and the layout: it forwards to the device model
// manager, the layout, constraint and resource handlers it is bound to (and
// never owns), routes "UsedPSMemory" to the PostScript core's UI services,
// resolves tray and option pictures, and changes settings through the
// constraint messages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/prcomoem.h>
#include <win/windows.h>

#include "framework/description/data_mgr.h"
#include "framework/description/layout_type.h"
#include "framework/model/device_model_mgr.h"

namespace Qvpf {

class CCstOptionsInfo;
class ILayoutHandler;
class IResourceHandler;

class CDataMgr : public IDataMgr {
 public:
  CDataMgr() = default;
  ~CDataMgr() override = default;
  CDataMgr(const CDataMgr&) = delete;
  CDataMgr& operator=(const CDataMgr&) = delete;

  void SetDeviceModelMgr(IDeviceModelMgr* manager) { m_pDeviceModelMgr = manager; }
  void SetLayoutHandler(ILayoutHandler* handler) { m_pLayoutHandler = handler; }
  void SetCstHandler(ICstHandler* handler) { m_pCstHandler = handler; }
  void SetResourceHandler(IResourceHandler* handler) { m_pResourceHandler = handler; }
  // Only the device property sheet hands the core's UI services over.
  void SetCoreUI(IPrintCoreUI2* coreUI, POEMUIOBJ uiObject) {
    m_pCoreUI = coreUI;
    m_pCoreUIObject = uiObject;
  }
  // The device model manager's bindings, before its Initialize.
  void SetPsHelper(IPrintCoreHelperPS* helper) { m_pDeviceModelMgr->SetCoreHelperPS(helper); }
  void SetUniHelper(IPrintCoreHelperUni* helper) { m_pDeviceModelMgr->SetCoreHelperUni(helper); }
  void SetDescription(CDeviceDescription_PlugIn* description) { m_pDeviceModelMgr->SetDescription(description); }
  void SetPublicDevmode(DEVMODEW* devmode) { m_pDeviceModelMgr->SetPublicDevmode(devmode); }
  void SetPrivateDevmode(BYTE* privatePart) { m_pDeviceModelMgr->SetPrivateDevmode(privatePart); }
  IDeviceModelMgr* GetDeviceModelMgr() override { return m_pDeviceModelMgr; }
  ILayoutHandler* GetLayoutHandler() { return m_pLayoutHandler; }
  ICstHandler* GetCstHandler() { return m_pCstHandler; }
  IResourceHandler* GetResourceHandler() { return m_pResourceHandler; }

  // Settings by feature keyword.
  HRESULT GetCurrentOptionA(const std::string& feature, std::string& option) override;
  HRESULT GetCurrentOptionW(const std::string& feature, std::u16string& option) override;
  HRESULT GetCurrentOptionInt(const std::string& feature, int& value);
  HRESULT SetCurrentOptionA(const std::string& feature, const std::string& option);
  HRESULT SetCurrentOptionW(const std::string& feature, const std::u16string& option);
  HRESULT SetCurrentOptionInt(const std::string& feature, int value);
  HRESULT SetCurrentOptionPair(const PRINT_FEATURE_OPTION& pair, DWORD_PTR context);
  HRESULT SetCurrentOption(LPCSTR feature, LPCSTR option, DWORD_PTR context);
  HRESULT ChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts, const PRINT_FEATURE_OPTION* pairs,
                       DWORD pairCount, DWORD* pairsWritten, DWORD* result);
  HRESULT StoreSettings(HANDLE printer, DWORD kind);
  void LoadSettings(HANDLE printer, DWORD kind, bool mark, bool resetPaperFeatures);
  bool IsSettingsLoaded();
  HANDLE GetPrinter() override;
  void SetPrinterHandle(HANDLE printer) { m_pDeviceModelMgr->SetPrinter(printer); }
  HRESULT GetFeatureProperty(const std::string& feature, BYTE* buffer, DWORD* size);
  HRESULT SetFeatureProperty(const std::string& feature, const BYTE* data, DWORD size);
  HRESULT GetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR* option);
  std::unique_ptr<OptionMap> GetAllCurrentOptions();
  void SetAllCurrentOptions(const OptionMap& options);
  DEVMODEW* GetPublicDevmode();

  // Description values.
  HRESULT GetGlobalAttributeText(const std::string& keyword, std::string& text) override;
  HRESULT GetFeatureAttributeList(const std::string& feature, const std::string& attribute,
                                  std::vector<std::string>& values) override;
  // "*Bitmap:" is the tray picture (GetTrayBitmap).
  HRESULT GetTextEntryAttributes(const std::string& feature, const std::string& attribute,
                                 std::vector<std::string>& values);
  // "*Bitmap:" and "*Icon:" are the option's picture (GetOptionImage).
  HRESULT GetOptionAttributeList(const std::string& feature, const std::string& option, const std::string& attribute,
                                 std::vector<std::string>& values) override;
  HRESULT GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, const void** data, DWORD* size);
  HRESULT GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type, const void** data,
                             DWORD* size);
  DWORD GetInputTypeA(const std::string& feature);
  DWORD GetFeatureTypeA(const std::string& feature);
  HRESULT GetSubstituteFonts(const std::string& deviceFont, std::vector<std::u16string>& faces);
  bool GetFeatureDisplayNameW(const std::string& feature, std::u16string& name) override;
  bool GetOptionDisplayNameW(const std::string& feature, const std::string& option, std::u16string& name) override;

  // Layout and resources.
  // The resource modules the description names, sorted, each once.
  bool GetResourceDllNames(LayoutNames& modules);
  HRESULT GetDefaultResourceDllName(const std::string& kind, std::u16string& module);
  // The module of `modules` that holds the resource, or null.
  HMODULE FindResource(const std::u16string& modules, UINT id, LPCWSTR type);
  bool GetString(CDeviceDescription_PlugIn* description, UINT id, std::u16string& text);
  HRESULT GetDescriptionList(const std::string& name, std::u16string& text) override;
  void LoadResourceString(const std::u16string& module, UINT id, std::u16string& text) override;

  // The layout entries of the windows and their controls; an entry the
  // layout does not hold throws std::invalid_argument.
  bool EnumTopLevels(const std::string& sheet, LayoutNames& names);
  bool EnumTabs(const std::string& sheet, LayoutNames& names);
  // Every entry below one, at all depths.
  bool EnumAllLayout(const std::string& name, LayoutNames& names, bool sort);
  // The entries one level below.
  bool EnumLayout(const std::string& name, LayoutNames& names, bool ordered);
  int GetLayoutLevel(const std::string& name);
  bool GetResource(const std::string& name, const std::string& attribute, std::u16string& module, UINT& id);
  bool GetFeature(const std::string& name, std::string& feature);
  int GetLayoutTypeID(const std::string& name);
  std::string& GetLayoutAttrID(std::string& text, const std::string& attribute, const std::string& name);
  // The model's string of that number from the description's string module.
  bool GetModelResourceString(UINT id, std::u16string& text);
  void GetFeatureKeywords(std::vector<std::string>& features);
  HRESULT GetOptionKeywords(const std::string& feature, std::vector<std::string>& options);

  // Constraints.
  bool CheckChangeDefault(DWORD context1, DWORD context2, const char* feature, const char* option,
                          CWhyCstInfo& why) override;
  bool CheckConstraintsWithRetry(DWORD context1, DWORD context2, const char* feature, const char* option,
                                 CFinalSolutionsInfo& solutions) override;
  bool EvaluateMacro(const std::string& macro, const std::string& feature, std::vector<std::string>& values) override;
  void RefreshConstrainedOptions();
  bool CollectConstrainedOptionsFor(const std::string& feature, CCstOptionsInfo& options);
  // The constraint level of the whole feature; 0 for none.
  DWORD GetConstrainedOptionList(const std::string& feature);

  // A user's change: true when the setting now holds the option (other
  // settings may have changed to solve conflicts); false leaves it as it
  // was, any message already shown.
  bool ChangeOptionWithCstMessage(const std::string& feature, const std::string& option, ICstHandler* handler,
                                  CCstMessageCreator* creator) override;
  bool ChangeOptionWithMessageCreator(const std::string& feature, const std::string& option, ICstHandler* handler,
                                      HWND owner) override;
  bool ChangeOptionWithDefaultCstMessage(const std::string& feature, const std::string& option, ICstHandler* handler,
                                         HWND owner);
  bool ChangeOptionNumberWithCstMessage(const std::string& feature, int number, ICstHandler* handler,
                                        CCstMessageCreator* creator);
  bool ChangeOptionNumberWithDefaultCstMessage(const std::string& feature, int number, ICstHandler* handler,
                                               HWND owner);
  // The same resolution without any message.
  bool ChangeOptionWithCstMessageEx(const std::string& feature, const std::string& option, ICstHandler* handler);

  // The tray picture: its module and picture name, a leading "@" macro
  // replaced by its first result.
  HRESULT GetTrayBitmap(const std::string& feature, std::vector<std::string>& values);
  // An option picture "module=name": both parts, a leading "@" macro on
  // the right replaced by its first result.
  HRESULT GetOptionImage(const std::string& feature, const std::string& option, const std::string& attribute,
                         std::vector<std::string>& values);
  // Tells the PostScript core, as its "%PSMemory" feature, how much printer
  // memory the installed options leave.
  HRESULT SetPSMemory(const std::string& option, DWORD* result);

 private:
  // The first result of an "@" macro in place of the text; the text itself
  // when it is no macro or the macro yields nothing.
  std::string ResolvePictureMacro(const std::string& text);

  IDeviceModelMgr* m_pDeviceModelMgr = nullptr;
  ICstHandler* m_pCstHandler = nullptr;
  ILayoutHandler* m_pLayoutHandler = nullptr;
  IResourceHandler* m_pResourceHandler = nullptr;
  IPrintCoreUI2* m_pCoreUI = nullptr;
  POEMUIOBJ m_pCoreUIObject = nullptr;
};

}  // namespace Qvpf
