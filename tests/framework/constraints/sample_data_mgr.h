// A data facade over a real device model manager, constraint handler and
// resource handler, forwarding every call as the user interface's facade
// does; the user interface's own facade is not built yet.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/constraints/check_constraints_with_retry.h"
#include "framework/constraints/constraint_action.h"
#include "framework/constraints/cst_handler.h"
#include "framework/constraints/cst_message.h"
#include "framework/description/data_mgr.h"
#include "framework/description/device_description_plugin.h"
#include "framework/description/dxd_access.h"
#include "framework/description/resource_handler.h"
#include "framework/model/device_model_mgr.h"

namespace qvtest {

// Lets code written against IDataMgr run on real objects. Reads go to the manager, and checks and
// macros to the handler given at construction; the two methods that change an option take their
// handler from the caller instead. The class owns neither the manager nor the handler, so both
// have to outlive it.
class SampleDataMgr : public Qvpf::IDataMgr {
 public:
  // Needs a manager with a description, because GetDescription() is dereferenced here to find the
  // folder for the resource handler.
  SampleDataMgr(Qvpf::IDeviceModelMgr& manager, Qvpf::ICstHandler& handler)
      : manager_(manager), handler_(handler), resources_(manager.GetDescription()->GetFolder()) {}

  // Like the other plain forwards, this hands the manager's result code back unchanged, so a
  // caller can tell the different failures apart.
  HRESULT GetCurrentOptionA(const std::string& feature, std::string& option) override {
    return manager_.GetCurrentOptionA(feature, option);
  }
  HRESULT GetCurrentOptionW(const std::string& feature, std::u16string& option) override {
    return manager_.GetCurrentOptionW(feature, option);
  }
  HRESULT GetGlobalAttributeText(const std::string& keyword, std::string& text) override {
    return manager_.GetGlobalAttributeText(keyword, text);
  }
  HRESULT GetFeatureAttributeList(const std::string& feature, const std::string& attribute,
                                  std::vector<std::string>& values) override {
    return manager_.GetFeatureAttributeList(feature, attribute, values);
  }
  HRESULT GetOptionAttributeList(const std::string& feature, const std::string& option, const std::string& attribute,
                                 std::vector<std::string>& values) override {
    return manager_.GetOptionAttributeList(feature, option, attribute, values);
  }
  bool GetFeatureDisplayNameW(const std::string& feature, std::u16string& name) override {
    return manager_.GetFeatureDisplayNameW(feature, name);
  }
  bool GetOptionDisplayNameW(const std::string& feature, const std::string& option, std::u16string& name) override {
    return manager_.GetOptionDisplayNameW(feature, option, name);
  }
  HANDLE GetPrinter() override { return manager_.GetPrinter(); }
  // Gives out the address of the referenced manager; the caller must not delete it.
  Qvpf::IDeviceModelMgr* GetDeviceModelMgr() override { return &manager_; }
  bool CheckChangeDefault(DWORD context1, DWORD context2, const char* feature, const char* option,
                          Qvpf::CWhyCstInfo& why) override {
    return handler_.CheckChangeDefault(context1, context2, feature, option, why);
  }
  bool CheckConstraintsWithRetry(DWORD context1, DWORD context2, const char* feature, const char* option,
                                 Qvpf::CFinalSolutionsInfo& solutions) override {
    // The qualification is required: inside the class the unqualified name finds this member,
    // which hides the free function of the same name.
    return Qvpf::CheckConstraintsWithRetry(handler_, context1, context2, feature, option, solutions);
  }
  bool EvaluateMacro(const std::string& macro, const std::string& feature, std::vector<std::string>& values) override {
    return handler_.EvaluateMacro(macro, feature, values);
  }
  // The text is emptied first, so what the caller had in it does not survive a load that leaves it
  // untouched. LoadString's result is not passed on, as the interface has no return value for it.
  void LoadResourceString(const std::u16string& module, UINT id, std::u16string& text) override {
    text.clear();
    resources_.LoadString(module, id, text);
  }
  // Answers for the name "String" alone. For another name the && stops before the description is
  // asked, and the result is E_FAIL.
  HRESULT GetDescriptionList(const std::string& name, std::u16string& text) override {
    Qvpf::CDXDAccess access(manager_.GetDescription());
    return name == "String" && Qvpf::GetDefaultResourceDllName(access, name, text) ? S_OK : E_FAIL;
  }
  // Works in two steps whose order matters: CreateActionFor picks the action and receives "why",
  // and Resolve then uses both to settle the change. The handler is the one passed in, the manager
  // is the facade's own. Handler and creator are dereferenced and must not be null.
  bool ChangeOptionWithCstMessage(const std::string& feature, const std::string& option, Qvpf::ICstHandler* handler,
                                  Qvpf::CCstMessageCreator* creator) override {
    Qvpf::CWhyCstInfo why;
    const std::unique_ptr<Qvpf::CConstraintAction> action = handler->CreateActionFor(feature, option, why);
    return action->Resolve(feature, option, manager_, why, *handler, *creator);
  }
  // Supplies the message creator and leaves the rest to ChangeOptionWithCstMessage. The creator
  // lives on the stack and is given this facade, the module name from the description and the
  // owner window, so it must not be kept beyond the call.
  bool ChangeOptionWithMessageCreator(const std::string& feature, const std::string& option, Qvpf::ICstHandler* handler,
                                      HWND owner) override {
    std::u16string module;
    GetDescriptionList("String", module);
    Qvpf::CCstMessageCreator creator(this, module, owner);
    return ChangeOptionWithCstMessage(feature, option, handler, &creator);
  }

 private:
  Qvpf::IDeviceModelMgr& manager_;
  Qvpf::ICstHandler& handler_;
  Qvpf::CResourceHandler resources_;
};

}  // namespace qvtest
