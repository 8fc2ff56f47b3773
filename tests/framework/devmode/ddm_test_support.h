// The DEVMODE-bound manager over the installed sample printer, or over a
// description text of a test, with its adapter set built, and the tables the
// adapter tests are written in: features set first, one item read or
// written, the answer and the features afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <win/windows.h>

#include "framework/description/cdxd_singleton.h"
#include "framework/description/device_description_plugin_bin.h"
#include "framework/devmode/items/device_model_mgr_ddm.h"
#include "support/core_helpers.h"
#include "support/model_managers.h"
#include "support/sample_printer.h"

namespace qvtest {

using FeatureOptions = std::vector<std::pair<std::string, std::string>>;

class DdmManager {
 public:
  // The sample printer's description.
  DdmManager() : description_(Qvpf::CDXDSingleton::GetInstance()->LoadDescription(machine_.printer())) { Bind(); }
  // A description of the test's own, bound to the sample printer.
  explicit DdmManager(const std::string& text) : description_(CompileDescriptionText(machine_.root(), text)) { Bind(); }

  Qvpf::CDeviceModelMgrDdm& manager() { return manager_; }
  DEVMODEW& devmode() { return devmode_; }
  HANDLE printer() const { return machine_.printer(); }

  // Features the adapter set depends on ("PDLKind") are set before it is built.
  void Build(const FeatureOptions& options = {}) {
    Set(options);
    manager_.EnsureDdmAdapters();
  }
  void Set(const FeatureOptions& options) {
    for (const auto& [feature, option] : options)
      ASSERT_EQ(manager_.SetCurrentOptionA(feature, option), S_OK) << feature << " " << option;
  }
  std::string Option(const std::string& feature) {
    std::string option;
    EXPECT_EQ(manager_.GetCurrentOptionA(feature, option), S_OK) << feature;
    return option;
  }

 private:
  void Bind() {
    const DWORD size = sizeof part_;
    std::memcpy(part_, &size, sizeof size);
    BindManager(manager_, machine_.printer(), devmode_, part_, uni_.get(), description_.get());
  }

  SamplePrinterMachine machine_;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
  UniHelper uni_{MakeUniHelper()};
  DEVMODEW devmode_{};
  BYTE part_[4096] = {};
  Qvpf::CDeviceModelMgrDdm manager_;
};

// One integer item read (no `set`) or written through the manager.
struct ItemCase {
  const char* what;
  FeatureOptions given;
  Qvpf::DdmItemId id;
  std::optional<LONG> set;
  HRESULT result;
  LONG value = 0;             // read: the value; written: unused
  FeatureOptions expected{};  // the features afterwards
};

inline void RunItemCase(DdmManager& ddm, const ItemCase& item) {
  SCOPED_TRACE(item.what);
  ddm.Set(item.given);
  if (item.set) {
    EXPECT_EQ(ddm.manager().SetItemInt(nullptr, 0, item.id, *item.set), item.result);
  } else {
    LONG value = -12345;
    EXPECT_EQ(ddm.manager().GetItemInt(nullptr, 0, item.id, &value), item.result);
    if (SUCCEEDED(item.result)) {
      EXPECT_EQ(value, item.value);
    }
  }
  for (const auto& [feature, option] : item.expected) EXPECT_EQ(ddm.Option(feature), option) << feature;
}

// The item's value list through the manager.
inline std::vector<LONG> ValueList(Qvpf::CDeviceModelMgrDdm& manager, Qvpf::DdmItemId id) {
  std::list<LONG> values;
  manager.GetItemValueList(id, values);
  return {values.begin(), values.end()};
}

}  // namespace qvtest
