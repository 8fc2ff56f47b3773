// The core driver's UI side with the UI plug-in this build makes, installed
// as the sample printer's configuration module: the start sequence, the
// DEVMODE it makes with the plug-in, the sheets through the common
// property-sheet UI and what applying or cancelling them stores, the core's
// UI services the plug-in is given, and starts that fail with a clear
// message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <win/commctrl.h>
#include <win/devmode_paper.h>
#include <win/testing.h>
#include <win/windows.h>

#include "framework/base/driver_info.h"
#include "framework/base/sheet_invocation.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "host/coredriver/core_devmode.h"
#include "host/coredriver/core_feature_table.h"
#include "host/coredriver/core_helper_uni.h"
#include "host/coreui/core_ui.h"
#include "host/coreui/core_ui_services.h"
#include "host/coreui/sheet_settings.h"
#include "host/machine/machine_paths.h"
#include "support/sample_printer.h"

namespace {

namespace ui = qvtest::ui;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// Every test starts from its own machine with the built plug-in installed, as gtest makes a new
// fixture object per test. What one test stores through a sheet therefore cannot satisfy the
// expectations of another.
class CoreUiTest : public testing::Test {
 protected:
  // machine_ is a member, so it is ready before this body runs. The check is an EXPECT because a
  // fatal gtest assertion expands to a return statement, which a constructor does not allow; after
  // a failed install the test body still runs.
  CoreUiTest() {
    std::string error;
    EXPECT_TRUE(qvhost::InstallBuiltUiPlugin(machine_.printer_name(), error)) << error;
  }
  // The body of a destructor runs before the members go, so the UI state is reset while machine_
  // still exists.
  ~CoreUiTest() override { ui::ResetUi(); }

  // A failed start is recorded here with its message but does not stop the test, so a caller has
  // to assert the returned pointer before using it.
  std::unique_ptr<qvhost::CoreUi> Load() {
    std::string error;
    auto core = qvhost::CoreUi::Load(machine_.printer_name(), error);
    EXPECT_TRUE(core) << error;
    return core;
  }

  // The kind the plug-in stores a sheet's settings with, as it works it
  // out for a sheet without an owner window.
  DWORD StoredKind(DWORD sheet_type) {
    return Qvpf::GetSheetInvocationSource(nullptr, Qvpf::GetPrinterDriverName(machine_.printer()), sheet_type, nullptr);
  }

  // A setting as the core keeps it after a sheet: in its DEVMODE and in the
  // stores of the kind.
  std::string Stored(DWORD kind, const std::vector<BYTE>& devmode, const std::string& feature) {
    // The settings object is made anew for each question, so the answer comes from the DEVMODE and
    // the stores and not from what a sheet still holds in memory. Open takes the DEVMODE first,
    // then Load picks the kind.
    qvhost::SheetSettings settings;
    std::string error;
    EXPECT_TRUE(settings.Open(machine_.printer(), &devmode, error)) << error;
    settings.Load(kind);
    return settings.Current(feature);
  }

  // Without a tab control the count stays 0 and the list is empty, so a caller that compares
  // titles fails there and not on a null window.
  static std::vector<std::u16string> TabTitles(HWND sheet) {
    HWND tabs = ui::FindByClass(sheet, WC_TABCONTROLW);
    std::vector<std::u16string> titles;
    const int count = tabs ? static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
    for (int i = 0; i < count; ++i) {
      // The buffer is cleared for each tab, so a title can't carry over from the one before. It
      // holds 63 characters and the closing zero.
      WCHAR text[64] = {};
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = 64;
      SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      titles.emplace_back(text);
    }
    return titles;
  }

  // The fatal assertion leaves only this function, not the dialog handler that called it. It needs
  // a void return type.
  static void Press(HWND sheet, int button) {
    HWND control = ui::FindById(sheet, button);
    ASSERT_TRUE(control);
    EXPECT_TRUE(ui::Click(control));
  }

  qvtest::SamplePrinterMachine machine_;
};

// A Unidrv helper over the sample model's core table, released with the
// object.
struct HelperReleaser {
  // The object is given up through Release and not deleted, so another holder of a reference is
  // not cut off. unique_ptr skips the deleter for a null pointer, which makes the null result of
  // SampleHelper harmless here.
  void operator()(qvhost::CoreHelperUni* helper) const { helper->Release(); }
};
using HelperPtr = std::unique_ptr<qvhost::CoreHelperUni, HelperReleaser>;

// A table that does not load is recorded as a failure and gives a null helper, so the table is not
// dereferenced in that case.
HelperPtr SampleHelper() {
  std::string error;
  const auto table = qvhost::CoreFeatureTable::Load(qvhost::SampleCoreTablePath(), error);
  EXPECT_TRUE(table) << error;
  return HelperPtr(table ? qvhost::CoreHelperUni::Create(*table) : nullptr);
}

struct ServicesReleaser {
  void operator()(qvhost::CoreUiServices* services) const { services->Release(); }
};
using ServicesPtr = std::unique_ptr<qvhost::CoreUiServices, ServicesReleaser>;

TEST_F(CoreUiTest, LoadsTheConfigurationModuleTakesItsSignatureAndHandsItTheHelpersOnce) {
  const auto core = Load();
  ASSERT_TRUE(core);
  EXPECT_THAT(core->library_path(), EndsWith("\\qvui.so"));
  EXPECT_EQ(core->signature(), Qvpf::kPrivateDevmodeSignature);
  // The plug-in holds the core's UI services already: a second offer is refused.
  const HelperPtr helper = SampleHelper();
  // Declared after the helper and so destroyed before it: the services are released while the
  // helper they were created with is still held.
  const ServicesPtr services(qvhost::CoreUiServices::Create(helper.get(), core->ui_object()));
  EXPECT_EQ(core->plugin().PublishDriverInterface(services.get()), E_FAIL);
}

TEST_F(CoreUiTest, AStartThatCannotBeMadeSaysWhy) {
  // Each row gets one step further than the row before: no module at all, a module without the
  // entry point, and one whose entry point offers no object of the wanted class.
  const struct {
    const char* module;  // installed as the configuration module; null: none
    const char* message;
  } cases[] = {
      {nullptr, "cannot be loaded"},
      {QV_RECORDING_PLUGIN_NOENTRY, "has no export DllGetClassObject"},
      {QV_RECORDING_PLUGIN, "has no class object of the UI plug-in class"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module ? c.module : "no module");
    // A separate machine for each row, because the fixture's machine_ already has the working
    // plug-in installed and the row without a module would find that one.
    qvtest::SamplePrinterMachine machine;
    std::string error;
    if (c.module) {
      ASSERT_TRUE(qvhost::InstallUiPlugin(machine.printer(), qvhost::HostPathToWindows(c.module), error));
    }
    EXPECT_EQ(qvhost::CoreUi::Load(machine.printer_name(), error), nullptr);
    EXPECT_THAT(error, HasSubstr(c.message));
  }
  std::string error;
  // The name of the printer is checked before any module matters, so this failure has its own
  // message.
  EXPECT_EQ(qvhost::CoreUi::Load(u"No Such Printer", error), nullptr);
  EXPECT_THAT(error, HasSubstr("cannot be opened"));
}

TEST_F(CoreUiTest, TheDevmodeHoldsThePluginsDefaultPartAndAnApplicationsSettingsMerged) {
  const auto core = Load();
  ASSERT_TRUE(core);
  std::vector<BYTE> devmode;
  std::string error;
  ASSERT_TRUE(core->MakeDevmode(nullptr, devmode, error)) << error;
  qvhost::CoreDevmode layout(core->printer(), 0, nullptr);
  OEM_DMEXTRAHEADER header{};
  // The header is copied out of the byte buffer into a local, so reading its fields does not
  // depend on how the plug-in's part is aligned.
  std::memcpy(&header, layout.PluginPart(devmode), sizeof header);
  EXPECT_EQ(header.dwSignature, core->signature());
  // The buffer is the public DEVMODEW, the Unidrv part and the plug-in's part with nothing left
  // over. The size the plug-in writes in its header must equal what remains after taking off the
  // first two.
  EXPECT_EQ(header.dwSize, devmode.size() - sizeof(DEVMODEW) - qvhost::CoreDevmode::kUnidrvPartSize);

  // Only the public part with a single field flagged, and dmDriverExtra is zero. The merge has to
  // take the paper size from it and supply the private parts itself, which is why the merged size
  // equals that of the default DEVMODE.
  DEVMODEW application{};
  application.dmSize = sizeof application;
  application.dmFields = DM_PAPERSIZE;
  application.dmPaperSize = 11;  // A5
  std::vector<BYTE> merged;
  ASSERT_TRUE(core->MakeDevmode(&application, merged, error)) << error;
  EXPECT_EQ(merged.size(), devmode.size());
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(merged.data())->dmPaperSize, 11);

  // Four bytes end inside dmDeviceName, before the dmSize field itself, so no usable DEVMODE can
  // be that short and the call must refuse it.
  DEVMODEW short_one{};
  short_one.dmSize = 4;
  EXPECT_FALSE(core->MakeDevmode(&short_one, merged, error));
  EXPECT_THAT(error, HasSubstr("could not make the DEVMODE"));
}

TEST_F(CoreUiTest, TheDocumentSheetShowsTheLayoutsTabsAndOnlyOkStoresItsSettingsWithTheHostKind) {
  const auto core = Load();
  ASSERT_TRUE(core);
  std::vector<BYTE> devmode;
  std::string error;
  ASSERT_TRUE(core->MakeDevmode(nullptr, devmode, error)) << error;
  // Kept to compare with after the cancelled sheet, since DocumentPropertySheets takes the DEVMODE
  // by reference and may rewrite it.
  const std::vector<BYTE> before = devmode;
  const DWORD kind = StoredKind(1);
  // Opened from the printer's defaults the sheet marks its settings as the
  // printer's preference, which shows that it applied them for that kind.
  ASSERT_EQ(kind, 2u);
  // The setting must not be there yet, or finding it after OK would prove nothing.
  ASSERT_NE(Stored(kind, devmode, "PrinterPreference"), "True");

  std::vector<std::u16string> titles;
  // The answer is registered before the sheet is opened, because the sheet call returns only once
  // the sheet is closed. The titles are read first, while the window still exists, and then the
  // button is pressed.
  ui::AnswerNextDialog([&](HWND sheet) {
    titles = TabTitles(sheet);
    Press(sheet, IDCANCEL);
  });
  // Starts with the opposite of the expected answer, so the check below passes only if the call
  // really writes its result.
  DWORD result = CPSUI_OK;
  EXPECT_GT(core->DocumentPropertySheets(nullptr, qvhost::kSheetUserDefault, devmode, result), 0);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_CANCEL));
  EXPECT_THAT(titles, ElementsAre(u"Basic", u"Paper/Output", u"Finishing", u"Graphics", u"Layout", u"Special Pages",
                                  u"Watermark/Form", u"Advanced", u"Fax"));
  EXPECT_EQ(devmode, before) << "cancel leaves the DEVMODE";
  EXPECT_NE(Stored(kind, devmode, "PrinterPreference"), "True") << "cancel stores nothing";

  ui::AnswerNextDialog([&](HWND sheet) { Press(sheet, IDOK); });
  // result still holds CPSUI_CANCEL from the first sheet, so CPSUI_OK has to come from this call.
  EXPECT_GT(core->DocumentPropertySheets(nullptr, qvhost::kSheetUserDefault, devmode, result), 0);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_OK));
  // Only the size is compared, as OK may change the contents, the stored preference among them.
  EXPECT_EQ(devmode.size(), before.size());
  EXPECT_EQ(Stored(kind, devmode, "PrinterPreference"), "True");
}

TEST_F(CoreUiTest, TheDeviceSheetShowsThePrinterPropertiesTabs) {
  const auto core = Load();
  ASSERT_TRUE(core);
  std::vector<std::u16string> titles;
  ui::AnswerNextDialog([&](HWND sheet) {
    titles = TabTitles(sheet);
    Press(sheet, IDCANCEL);
  });
  // Preset to OK so that the cancel has to be reported by the call.
  DWORD result = CPSUI_OK;
  EXPECT_GT(core->DevicePropertySheets(nullptr, 0, result), 0);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_CANCEL));
  EXPECT_THAT(titles, ElementsAre(u"Configuration", u"Administration", u"Advanced Configuration"));
}

// Every item the layout names for a control of a page is in that page's
// dialog template, so no control of the sheets is left without its window.
TEST_F(CoreUiTest, EveryControlOfTheSheetsFindsItsItemsInItsPagesTemplate) {
  // Opened without a DEVMODE: the test needs only the layout and its resource numbers, not the
  // settings of a document.
  qvhost::SheetSettings settings;
  std::string error;
  ASSERT_TRUE(settings.Open(machine_.printer(), nullptr, error)) << error;
  const std::u16string module_path = qvhost::ConfigModuleOf(machine_.printer());
  // Cuts after the last backslash and keeps it, so "C:\a\qvui.so" gives "C:\a\" and the file name
  // can be appended directly. With no backslash rfind returns npos, npos + 1 wraps to 0 and the
  // folder is empty.
  const std::u16string folder = module_path.substr(0, module_path.rfind(u'\\') + 1);
  // Loaded as a data file, the library only supplies its dialog templates and none of its code is
  // run.
  HMODULE strings = LoadLibraryExW((folder + u"qvstr.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(strings);
  // The pages are child windows, as inside a sheet.
  HWND sheet_window = qvtest::CreateTestWindow(nullptr, nullptr, u"Sheet");
  for (const char* sheet : {"DOCPROP", "DEVPROP"}) {
    for (const qvhost::SheetControl& control : settings.Controls(sheet)) {
      SCOPED_TRACE(control.name);
      const UINT page_template = settings.Item(control.page, "Resource");
      // The null dialog procedure leaves the page with default handling. The plug-in's own page
      // code is not involved, so the test checks the template alone.
      HWND page = CreateDialogParamW(strings, MAKEINTRESOURCEW(page_template), sheet_window, nullptr, 0);
      ASSERT_TRUE(page) << page_template;
      // GetDlgItem is asked only for numbers the layout gives. A control must have its own item,
      // so zero is a failure here, while a zero title or sub-resource below means that the control
      // has none and is skipped.
      EXPECT_NE(control.item, 0u);
      EXPECT_TRUE(GetDlgItem(page, static_cast<int>(control.item)));
      for (const char* kind : {"Title", "SubResource"}) {
        if (const UINT item = settings.Item(control.name, kind)) {
          EXPECT_TRUE(GetDlgItem(page, static_cast<int>(item))) << kind;
        }
      }
      // Each control gets its own page window, destroyed before the next, so an item can't be
      // found in the page of an earlier control.
      DestroyWindow(page);
    }
  }
  DestroyWindow(sheet_window);
  FreeLibrary(strings);
}

TEST_F(CoreUiTest, PasswordsAndValuesMarkedForProtectionAreSecrets) {
  qvhost::SheetSettings settings;
  std::string error;
  ASSERT_TRUE(settings.Open(machine_.printer(), nullptr, error)) << error;
  // The two rows that expect false matter as much as the others: they fail if every feature were
  // reported as a secret.
  const struct {
    const char* feature;
    bool secret;
  } cases[] = {
      {"SecurePrintPasscode", true}, {"BillingIDPassword_Admin", true}, {"UserName", false}, {"PaperSize", false}};
  for (const auto& c : cases) EXPECT_EQ(settings.IsSecret(c.feature), c.secret) << c.feature;
}

// Here the services are built directly on a helper and a UI object, with no plug-in loaded.
// Members are initialised in the order of their declaration, not of the initialiser list, so
// uiobj_ and helper_ must stay declared before services_, which takes both addresses; destruction
// then releases services_ first.
class CoreUiServicesTest : public testing::Test {
 protected:
  CoreUiServicesTest() : helper_(SampleHelper()), services_(qvhost::CoreUiServices::Create(helper_.get(), &uiobj_)) {}

  // The multi-string answer of a call that follows the size protocol.
  template <typename Call>
  std::vector<std::string> Answer(Call call) {
    // The first call passes no buffer and must fail with E_OUTOFMEMORY while reporting the size
    // needed; the second gets exactly that many bytes and must succeed.
    DWORD needed = 0;
    EXPECT_EQ(call(nullptr, 0, &needed), E_OUTOFMEMORY);
    std::vector<char> bytes(needed);
    EXPECT_EQ(call(bytes.data(), needed, &needed), S_OK);
    std::vector<std::string> items;
    // Steps over each string and its zero until it meets an empty one. For the bytes A 0 B C 0 0
    // it takes "A" at 0, "BC" at 2 and stops at 5. The step runs after the body, so back() is the
    // string just added.
    for (size_t at = 0; at < bytes.size() && bytes[at]; at += items.back().size() + 1) items.emplace_back(&bytes[at]);
    return items;
  }

  qvtest::SamplePrinterMachine machine_;
  OEMUIOBJ uiobj_{sizeof(OEMUIOBJ), nullptr};
  HelperPtr helper_;
  ServicesPtr services_;
};

TEST_F(CoreUiServicesTest, OptionsAreReadAndSetThroughTheCoreHelperAsMultiStrings) {
  const auto features = Answer(
      [&](PSTR out, DWORD size, PDWORD needed) { return services_->EnumFeatures(&uiobj_, 0, out, size, needed); });
  ASSERT_FALSE(features.empty());
  const std::string feature = features.front();
  const auto options = Answer([&](PSTR out, DWORD size, PDWORD needed) {
    return services_->EnumOptions(&uiobj_, 0, feature.c_str(), out, size, needed);
  });
  // options[1] is used as the new value below, so the feature needs at least two options.
  ASSERT_GE(options.size(), 2u);

  // Feature and option each end in a zero and one more zero closes the list: "A" and "B" give the
  // five bytes A 0 B 0 0. The length must be taken from size(), because strlen would stop after
  // the feature.
  const std::string change = feature + '\0' + options[1] + '\0' + '\0';
  // Preset to a value that is not expected, so the call has to write its result.
  DWORD result = 99;
  ASSERT_EQ(services_->SetOptions(&uiobj_, SETOPTIONS_FLAG_RESOLVE_CONFLICT, change.data(),
                                  static_cast<DWORD>(change.size()), &result),
            S_OK);
  EXPECT_EQ(result, SETOPTIONS_RESULT_NO_CONFLICT);
  // A request lists feature names only, while the answer lists pairs of feature and option. The
  // unknown feature is left out of the answer and does not make the call fail.
  const std::string asked = feature + '\0' + "NoSuchFeature" + '\0' + '\0';
  EXPECT_THAT(Answer([&](PSTR out, DWORD size, PDWORD needed) {
                return services_->GetOptions(&uiobj_, 0, asked.data(), static_cast<DWORD>(asked.size()), out, size,
                                             needed);
              }),
              ElementsAre(feature, options[1]));
  LPCSTR current = nullptr;
  ASSERT_EQ(helper_->GetOption(nullptr, 0, feature.c_str(), &current), S_OK);
  EXPECT_STREQ(current, options[1].c_str()) << "the plug-in's helper sees the same settings";
  // A null request asks for all features. Each one answers with its name and its option, hence
  // twice the number of features.
  EXPECT_EQ(Answer([&](PSTR out, DWORD size, PDWORD needed) {
              return services_->GetOptions(&uiobj_, 0, nullptr, 0, out, size, needed);
            }).size(),
            2 * features.size());
}

TEST_F(CoreUiServicesTest, ABadListOrAnotherSheetsObjectChangesNothing) {
  const auto features = Answer(
      [&](PSTR out, DWORD size, PDWORD needed) { return services_->EnumFeatures(&uiobj_, 0, out, size, needed); });
  ASSERT_FALSE(features.empty());
  const std::string feature = features.front();
  LPCSTR before = nullptr;
  ASSERT_EQ(helper_->GetOption(nullptr, 0, feature.c_str(), &before), S_OK);
  // Copied into a string because the pointer is the helper's, and the calls below might change or
  // free what it points to.
  const std::string kept = before;
  OEMUIOBJ other{sizeof(OEMUIOBJ), nullptr};
  // The first four rows pair the right UI object with a bad list. The last two carry a valid list
  // that sets the option already in force, so only the UI object can be the reason for their
  // refusal.
  const struct {
    std::string bytes;
    POEMUIOBJ uiobj;
  } cases[] = {
      {feature + '\0' + "NoSuchOption" + '\0' + '\0', &uiobj_},
      {feature + '\0' + '\0', &uiobj_},               // a feature without its option
      {feature + '\0' + "Never" + "Ends", &uiobj_},   // no closing zero inside the size
      {std::string(1, '\0'), &uiobj_},                // nothing to set
      {feature + '\0' + kept + '\0' + '\0', &other},  // another sheet's UI object
      {feature + '\0' + kept + '\0' + '\0', nullptr},
  };
  // All rows share one helper, so the option is read back after each of them. A partly applied
  // list would show at the row that caused it, whose index the message gives.
  for (const auto& c : cases) {
    DWORD result = 0;
    EXPECT_EQ(services_->SetOptions(c.uiobj, 0, c.bytes.data(), static_cast<DWORD>(c.bytes.size()), &result),
              E_INVALIDARG)
        << (&c - cases);
    LPCSTR now = nullptr;
    ASSERT_EQ(helper_->GetOption(nullptr, 0, feature.c_str(), &now), S_OK);
    EXPECT_EQ(now, kept);
  }
  DWORD needed = 0;
  char out[8];
  EXPECT_EQ(services_->EnumFeatures(&other, 0, out, sizeof out, &needed), E_INVALIDARG);
  EXPECT_EQ(services_->GetFeatureAttribute(&uiobj_, 0, feature.c_str(), "DisplayName", nullptr, nullptr, 0, &needed),
            E_NOTIMPL)
      << "the Unidrv core has no attribute getters";
}

}  // namespace
