// A document-event object of the sample printer whose device model manager
// is bound to a job DEVMODE of the sample, as the object binds it at the
// start of a document, for the print-time steps that read it.
#pragma once

#include <gtest/gtest.h>

#include <win/testing.h>

#include <string>

#include "framework/description/cdxd_singleton.h"
#include "support/core_helpers.h"
#include "support/model_managers.h"
#include "support/sample_printer.h"
#include "ui/docevent/doc_event.h"

namespace qvtest {

// The object's kind-specific parts are not what these steps read.
class PromptEvent final : public Qvpf::CDocEvent {
 public:
  explicit PromptEvent(HANDLE printer) : CDocEvent(printer, Qvpf::kDocEventUnidrv) {}
  void FindOemDevMode() override {}
  WORD GetCoreExtraSize(const DEVMODEW*) const override { return 0; }
  int GetDevModeQuerySelector(bool) const override { return 3; }
};

class PromptEventTest : public testing::Test {
 protected:
  PromptEventTest() {
    BindManager(event_.DeviceModelMgr(), machine_.printer(), devmode_, part_.data(), uni_.get(),
                Qvpf::CDXDSingleton::GetInstance()->GetDescription(machine_.printer()));
  }
  ~PromptEventTest() override { ui::ResetUi(); }

  void Set(const std::string& feature, const std::string& option) {
    ASSERT_EQ(event_.DeviceModelMgr().SetCurrentOptionA(feature, option), S_OK) << feature << "=" << option;
  }
  std::string Current(const std::string& feature) {
    std::string option;
    event_.DeviceModelMgr().GetCurrentOptionA(feature, option);
    return option;
  }
  std::string JobType() { return event_.JobInfo().GetFieldText(Qvpf::kJobInfoJobType); }
  void SetJobType(const std::string& jobType) {
    ASSERT_TRUE(event_.JobInfo().SetFieldText(Qvpf::kJobInfoJobType, jobType));
  }

  SamplePrinterMachine machine_;
  UniHelper uni_{MakeUniHelper()};
  DEVMODEW devmode_{};
  PrivatePart part_;
  PromptEvent event_{machine_.printer()};
};

}  // namespace qvtest
