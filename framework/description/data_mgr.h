// The user interface's data facade as the framework uses it: one object
// through which settings are read and changed, constraints checked and
// resource strings loaded. The facade forwards to the device model manager,
// the constraint handler, the layout handler and the resource handler it is
// bound to; callers receive it from their own caller and never own it.
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

class IDeviceModelMgr;
class ICstHandler;
class CWhyCstInfo;
class CFinalSolutionsInfo;
class CCstMessageCreator;

class IDataMgr {
 public:
  virtual ~IDataMgr() = default;

  // 0 when the feature's current option keyword was stored in `option`,
  // nonzero otherwise.
  virtual HRESULT GetCurrentOptionA(const std::string& feature, std::string& option) = 0;
  // Fails when the feature has no current option.
  virtual HRESULT GetCurrentOptionW(const std::string& feature, std::u16string& option) = 0;
  // A global description value such as "*MaxCommonForm:".
  virtual HRESULT GetGlobalAttributeText(const std::string& keyword, std::string& text) = 0;
  // Appends the attribute's values (such as "*MinLength:") in description order.
  virtual HRESULT GetFeatureAttributeList(const std::string& feature, const std::string& attribute,
                                          std::vector<std::string>& values) = 0;
  virtual HRESULT GetOptionAttributeList(const std::string& feature, const std::string& option,
                                         const std::string& attribute, std::vector<std::string>& values) = 0;
  virtual bool GetFeatureDisplayNameW(const std::string& feature, std::u16string& name) = 0;
  virtual bool GetOptionDisplayNameW(const std::string& feature, const std::string& option, std::u16string& name) = 0;
  virtual HANDLE GetPrinter() = 0;
  // The bound device model manager; not owned by the caller.
  virtual IDeviceModelMgr* GetDeviceModelMgr() = 0;

  // Fills `why` with the action level and the conflicting entries of the
  // change. Callers pass 0 for both context values.
  virtual bool CheckChangeDefault(DWORD context1, DWORD context2, const char* feature, const char* option,
                                  CWhyCstInfo& why) = 0;
  // The settings that the change brings along, checked against the locks of
  // a customized driver.
  virtual bool CheckConstraintsWithRetry(DWORD context1, DWORD context2, const char* feature, const char* option,
                                         CFinalSolutionsInfo& solutions) = 0;
  // Appends the options a constraint macro such as
  // "@CM_NoConstraintMessageFeatures" yields; false when there is no such macro.
  virtual bool EvaluateMacro(const std::string& macro, const std::string& feature,
                             std::vector<std::string>& values) = 0;
  // A missing string leaves the text empty.
  virtual void LoadResourceString(const std::u16string& module, UINT id, std::u16string& text) = 0;
  // The layout description's list of that name; "String" names the string
  // resource module of the constraint messages.
  virtual HRESULT GetDescriptionList(const std::string& name, std::u16string& text) = 0;

  // Runs one change through the constraint action of its level, with the
  // messages the creator makes; true when the setting now holds the option.
  virtual bool ChangeOptionWithCstMessage(const std::string& feature, const std::string& option, ICstHandler* handler,
                                          CCstMessageCreator* creator) = 0;
  // The same with a message creator of the facade's own for the owner window.
  virtual bool ChangeOptionWithMessageCreator(const std::string& feature, const std::string& option,
                                              ICstHandler* handler, HWND owner) = 0;
};

}  // namespace Qvpf
