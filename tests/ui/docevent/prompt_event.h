// A document-event object of the sample printer whose device model manager
// is bound to a job DEVMODE of the sample, as the object binds it at the
// start of a document, for the print-time steps that read it.
#pragma once

#include <gtest/gtest.h>

#include <win/testing.h>

#include <win/winreg.h>

#include <cstdlib>
#include <string>

#include "framework/description/cdxd_singleton.h"
#include "support/core_helpers.h"
#include "support/model_managers.h"
#include "support/sample_printer.h"
#include "ui/docevent/doc_event.h"

namespace qvtest {

// The Windows form of a path of this machine: on drive Z:.
inline std::u16string WindowsPathOf(const std::string& posix) {
  std::u16string path = u"Z:";
  for (const char c : posix) path.push_back(c == '/' ? u'\\' : static_cast<char16_t>(c));
  return path;
}

// The credential tool's program (a Windows path) as its class's registered
// server.
inline void RegisterCredentialTool(const std::u16string& program) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                            u"SOFTWARE\\Classes\\CLSID\\{F2A5AEC9-686E-4C95-BD6D-DD58DD40E3A7}\\LocalServer32", 0,
                            nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(program.c_str()),
                           static_cast<DWORD>((program.size() + 1) * sizeof(WCHAR))),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// What the test tool answers next ("key=value" entries separated by ";")
// and the status it ends with; the recorder of its arguments.
inline void AnswerCredentialPrompt(const std::string& answer, int status = 0) {
  setenv("QV_FAKE_TOOL_ANSWER", answer.c_str(), 1);
  setenv("QV_FAKE_TOOL_EXIT", std::to_string(status).c_str(), 1);
}
inline void RecordCredentialToolArguments(const std::string& file) { setenv("QV_FAKE_TOOL_ARGS", file.c_str(), 1); }
inline void ClearCredentialPromptAnswers() {
  for (const char* name : {"QV_FAKE_TOOL_ANSWER", "QV_FAKE_TOOL_EXIT", "QV_FAKE_TOOL_ARGS"}) unsetenv(name);
}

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
  ~PromptEventTest() override {
    ui::ResetUi();
    ClearCredentialPromptAnswers();
  }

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
