// The secure-marking module binding over a fake module that the registry
// names: where it is found, which printers it serves, how it is loaded once
// per context, and what a missing entry answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/testing.h>
#include <win/winuser.h>

#include "fake_module_support.h"
#include "framework/jobcontrol/slw_module.h"
#include "support/fake_slw_install.h"
#include "support/machine_root.h"

namespace {

using namespace Qvpf;
using jobcontrol_test::FakeModuleLog;

class SlwModule : public ::testing::Test {
 protected:
  // The log of message boxes is shared by the process, so it is cleared here; a box left by one
  // test would upset the count in another.
  ~SlwModule() override { qvtest::ui::ResetUi(); }
  // The path is written after the install so that the caller's path is the one that stands. It may
  // name a file that does not exist, which is how a stale install is set up. A failed assertion
  // returns from this helper alone.
  void Install(const char* built, const std::u16string& path = qvtest::kFakeSlwModulePath) {
    ASSERT_TRUE(qvtest::InstallFakeSlwModule(built));
    qvtest::SetMachineText(kSlwInstallKey, u"DRVIFInstallPath", path);
  }

  qvtest::TempMachineRoot root_;
  FakeModuleLog log_;
};

TEST_F(SlwModule, InstalledOnlyWhenThePathNamesAnExistingFile) {
  // This has to come before the install, while the key is still absent.
  EXPECT_FALSE(IsSlwInstalled()) << "no key";
  Install(QV_FAKE_SLW_MODULE, u"C:\\Sealwise\\gone.dll");
  EXPECT_FALSE(IsSlwInstalled());
  // Correcting the path is enough to change the answer, so the registry is read again on each
  // call.
  qvtest::SetMachineText(kSlwInstallKey, u"DRVIFInstallPath", qvtest::kFakeSlwModulePath);
  EXPECT_TRUE(IsSlwInstalled());
}

TEST_F(SlwModule, PrinterIsRegisteredOnlyByAQuotedNameUnderATypeDigitValue) {
  // The value name must have a digit as its sixth character: in TYPE_1 that is the 1, in XTYPE_2
  // it is the underscore. In the data the driver name must stand between two quotes, so a missing
  // quote on either side fails, and so does a longer name that merely begins with it.
  const struct {
    const char16_t* name;
    std::u16string data;
    bool registered;
  } cases[] = {
      {u"TYPE_1", u"\"Other Driver\",\"QV Color Driver\"", true},
      {u"XTYPE_2", u"\"QV Color Driver\"", false},  // the sixth character is not the digit
      {u"TYPE_x", u"\"QV Color Driver\"", false},
      {u"TYPE_3", u"QV Color Driver", false},
      {u"TYPE_4", u"\"QV Color Driver", false},
      {u"TYPE_5", u"QV Color Driver\"", false},
      {u"TYPE_6", u"\"QV Color Driver X\"", false},
  };
  EXPECT_FALSE(IsSlwRegisteredForPrinter("QV Color Driver")) << "no key";
  for (const auto& c : cases) {
    // The key is removed before each case, because the value TYPE_1 from the first would keep the
    // driver registered and turn the later refusals into matches.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kSlwInstallKey);
    qvtest::RegisterSlwDrivers(c.name, c.data);
    EXPECT_EQ(IsSlwRegisteredForPrinter("QV Color Driver"), c.registered)
        << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
  }
  EXPECT_FALSE(IsSlwRegisteredForPrinter(nullptr));
}

// Two contexts are open at once, and the log must show one load before the first and one unload
// after the second is released. Releasing them in the order they were made shows that the module
// does not go with the context that brought it in.
TEST_F(SlwModule, EachContextLoadsTheModuleOnceMoreAndEachReleaseFreesIt) {
  Install(QV_FAKE_SLW_MODULE);
  const SlwHandle first = SlwCreateHandle("Office", "QV Color Driver", "PCLXL", 1033);
  const SlwHandle second = SlwCreateHandle("Office", "QV Color Driver", "QUMAR", 1033);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(SlwGetNumOfOutputs(first), 2);
  EXPECT_EQ(SlwReleaseHandle(first), 1);
  EXPECT_EQ(log_.Calls().back(), "ReleaseHandle 1") << "still loaded for the second context";
  EXPECT_EQ(SlwReleaseHandle(second), 1);
  EXPECT_EQ(log_.Calls(),
            (std::vector<std::string>{"load", "CreateHandle Office|QV Color Driver|PCLXL|1033 -> 1",
                                      "CreateHandle Office|QV Color Driver|QUMAR|1033 -> 2", "GetNumOfOutputs 1",
                                      "ReleaseHandle 1", "ReleaseHandle 2", "unload"}));
}

TEST_F(SlwModule, ModuleGivingNoContextIsFreedAgain) {
  // When the module refuses a context there is no handle for the caller to release, so
  // SlwCreateHandle must undo its own load. The log shows the unload following directly, with no
  // ReleaseHandle between.
  Install(QV_FAKE_SLW_MODULE);
  {
    const jobcontrol_test::ScopedEnv noHandle("QV_FAKE_SLW_NO_HANDLE", "1");
    EXPECT_EQ(SlwCreateHandle("Office", "QV Color Driver", "PCLXL", 1033), nullptr);
  }
  EXPECT_EQ(log_.Calls(),
            (std::vector<std::string>{"load", "CreateHandle Office|QV Color Driver|PCLXL|1033 none", "unload"}));
}

TEST_F(SlwModule, OnlyAnAbsolutePathOfARegularFileIsLoaded) {
  Install(QV_FAKE_SLW_MODULE);
  // The paths are a bare file name, a folder, a path that steps back through "..", and one with
  // forward slashes. The empty log at the end matters as much as the null handles: the path must
  // be refused before loading, since loading already runs the module's code.
  for (const char16_t* path :
       {u"qvslwif.dll", u"C:\\Sealwise", u"C:\\Sealwise\\..\\Sealwise\\qvslwif.dll", u"C:/Sealwise/qvslwif.dll"}) {
    qvtest::SetMachineText(kSlwInstallKey, u"DRVIFInstallPath", path);
    EXPECT_EQ(SlwCreateHandle("Office", "QV Color Driver", "PCLXL", 1033), nullptr);
  }
  EXPECT_EQ(log_.Calls(), std::vector<std::string>()) << "never loaded";
}

TEST_F(SlwModule, MissingEntriesAnswerTheirFailureAndTheDialogWarns) {
  // This module can make a context but lacks some entries, the dialog's among them, so every call
  // below meets a loaded module with a gap in it.
  Install(QV_FAKE_SLW_PARTIAL_MODULE);
  const SlwHandle handle = SlwCreateHandle("Office", "QV Color Driver", "PCLXL", 1033);
  ASSERT_NE(handle, nullptr);
  // A real window is needed because the warning appears just when the dialog has an owner.
  const HWND owner =
      CreateWindowExW(0, u"STATIC", u"owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  BYTE buffer[8] = {};
  LONG enabled = 0;
  EXPECT_EQ(SlwDisplayUI(handle, nullptr, buffer, sizeof buffer, &enabled), -1);
  EXPECT_TRUE(qvtest::ui::MessageBoxLog().empty()) << "no window, no box";
  // The result is -1 with or without an owner; what differs is the box, which tells the user that
  // an unexpected error occurred and the changes are dropped.
  EXPECT_EQ(SlwDisplayUI(handle, owner, buffer, sizeof buffer, &enabled), -1);
  const auto boxes = qvtest::ui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, owner);
  EXPECT_EQ(boxes[0].caption, u"警告");
  EXPECT_EQ(boxes[0].text, u"予期しないエラーが発生しました。\n[隠し印刷の設定]の変更は破棄されます。");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
  // A missing entry gives null while one that exists is found, so the first null comes from the
  // gap and not from a module that failed to load.
  EXPECT_EQ(GetSlwEntry("QVSLW_SetJobInfo"), nullptr);
  EXPECT_NE(GetSlwEntry("QVSLW_AddTM"), nullptr);
  // This releases the sole context and the module goes with it. An entry's address must therefore
  // not be kept and called after the last release.
  SlwReleaseHandle(handle);
  EXPECT_EQ(GetSlwEntry("QVSLW_AddTM"), nullptr) << "freed with the last context";
}

}  // namespace
