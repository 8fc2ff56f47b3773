// An in-memory data facade for tests: current options from a table, every
// other request refused.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/description/data_mgr.h"

namespace qvtest {

class FakeDataMgr : public Qvpf::IDataMgr {
 public:
  // Maps a feature keyword to its current option. Tests fill it directly, and the lookup is exact
  // and case-sensitive. A feature that is not in the table counts as having no current option.
  std::map<std::string, std::string> current_options;

  // A miss clears the output as well as failing, so a caller's old value cannot pass for an
  // answer. With just Duplex in the table, asking for CoilPunch gives an empty string and E_FAIL.
  HRESULT GetCurrentOptionA(const std::string& feature, std::string& option) override {
    const auto found = current_options.find(feature);
    option = found == current_options.end() ? std::string() : found->second;
    return found == current_options.end() ? E_FAIL : S_OK;
  }
  // Fails even for features in the table, so code under test sees the options through the narrow
  // call alone.
  HRESULT GetCurrentOptionW(const std::string&, std::u16string&) override { return E_FAIL; }
  // This refusal and the similar ones below leave their output arguments as the caller passed
  // them, unlike the miss above.
  HRESULT GetGlobalAttributeText(const std::string&, std::string&) override { return E_FAIL; }
  HRESULT GetFeatureAttributeList(const std::string&, const std::string&, std::vector<std::string>&) override {
    return E_FAIL;
  }
  HRESULT GetOptionAttributeList(const std::string&, const std::string&, const std::string&,
                                 std::vector<std::string>&) override {
    return E_FAIL;
  }
  bool GetFeatureDisplayNameW(const std::string&, std::u16string&) override { return false; }
  bool GetOptionDisplayNameW(const std::string&, const std::string&, std::u16string&) override { return false; }
  HANDLE GetPrinter() override { return nullptr; }
  Qvpf::IDeviceModelMgr* GetDeviceModelMgr() override { return nullptr; }
  bool CheckChangeDefault(DWORD, DWORD, const char*, const char*, Qvpf::CWhyCstInfo&) override { return false; }
  bool CheckConstraintsWithRetry(DWORD, DWORD, const char*, const char*, Qvpf::CFinalSolutionsInfo&) override {
    return false;
  }
  bool EvaluateMacro(const std::string&, const std::string&, std::vector<std::string>&) override { return false; }
  // There is no status to return here, so an empty text is the whole answer.
  void LoadResourceString(const std::u16string&, UINT, std::u16string& text) override { text.clear(); }
  HRESULT GetDescriptionList(const std::string&, std::u16string&) override { return E_FAIL; }
  bool ChangeOptionWithCstMessage(const std::string&, const std::string&, Qvpf::ICstHandler*,
                                  Qvpf::CCstMessageCreator*) override {
    return false;
  }
  bool ChangeOptionWithMessageCreator(const std::string&, const std::string&, Qvpf::ICstHandler*, HWND) override {
    return false;
  }
};

}  // namespace qvtest
