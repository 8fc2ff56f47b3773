// The plug-in's sheets over the sample printer's real settings and layout:
// the protocol of the sheet calls, the pages of the layout's sheets, and what
// applying a sheet stores for the way it was opened.
#include <gtest/gtest.h>

#include <win/compstui.h>
#include <win/prcomoem.h>

#include <string>

#include "framework/base/text_convert.h"
#include "framework/constraints/cst_handler.h"
#include "framework/description/layout_handler.h"
#include "framework/devmode/stores/doc_prop_file.h"
#include "support/core_helpers.h"
#include "support/model_managers.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_base.h"
#include "ui/host/prop_sheet.h"

namespace {

using Qvpf::PropSheetCallback;

// Sends a sheet the reasons of its protocol in turn: init builds the pages, set-result stores the
// settings and destroy removes the pages. A data manager wired by hand to the model manager, the
// layout and the constraint handler stands behind the sheets. What was really stored is read back
// through a second manager over the same printer, because the first one also holds values that
// were never applied.
class SampleSheets : public testing::Test {
 protected:
  SampleSheets() {
    // The layout and the constraint handler are both built over the same model manager the data
    // manager gets, so all of them work on one set of settings.
    EXPECT_TRUE(layout_.Initialize(model_.description(), &model_.manager()));
    cstHandler_ = Qvpf::CreateCstHandler(model_.description(), &model_.manager());
    dataMgr_.SetDeviceModelMgr(&model_.manager());
    dataMgr_.SetLayoutHandler(&layout_);
    dataMgr_.SetCstHandler(cstHandler_.get());
    params_.cbSize = sizeof(params_);
    params_.hPrinter = model_.printer();
    // Points into printerName_, so that string must not be changed while a sheet may read the
    // name.
    params_.pPrinterName = printerName_.data();
  }

  // Each result points at the one shared params_, so the flags of the latest call also apply to
  // blocks made earlier. A test that reuses an older block has to keep the flags the same.
  PROPSHEETUI_INFO Call(WORD reason, DWORD flags) {
    params_.dwFlags = flags;
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof(info);
    info.Version = 0x0100;
    info.Reason = reason;
    info.lParamInit = reinterpret_cast<LPARAM>(&params_);
    return info;
  }

  // The result of the read is dropped, so a feature that cannot be read looks like an empty
  // option.
  std::string Current(const std::string& feature) {
    std::string option;
    dataMgr_.GetCurrentOptionA(feature, option);
    return option;
  }

  static std::vector<std::string> PageNames(const Qvpf::CPropSheet& sheet) {
    std::vector<std::string> names;
    for (const auto& page : sheet.GetPages()) names.push_back(page->GetName());
    return names;
  }

  // dataMgr_ is given plain pointers to the members above it. Being declared after them, it is
  // destroyed before them, and that order has to stay.
  qvtest::SampleModelManager model_;
  Qvpf::CLayoutHandler layout_;
  std::unique_ptr<Qvpf::ICstHandler> cstHandler_;
  Qvpf::CDataMgr dataMgr_;
  std::u16string printerName_ = u"Sample";
  OEMUIPSPARAM params_{};
};

TEST_F(SampleSheets, TheCallbackRefusesAnotherProtocolAndAnswersTheHeaderAndUnknownReasons) {
  Qvpf::CDocumentPropSheet sheet(&dataMgr_);
  // A valid reason with another version: the callback must look at the version before it acts, so
  // no pages may exist afterwards.
  PROPSHEETUI_INFO wrong = Call(PROPSHEETUI_REASON_INIT, 0);
  wrong.Version = 0x0200;
  SetLastError(0);
  EXPECT_EQ(PropSheetCallback(&sheet, &wrong, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(sheet.GetPages().empty());
  // Cleared again, since the first refusal left the same code and would hide a missing one here.
  SetLastError(0);
  EXPECT_EQ(PropSheetCallback(&sheet, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  PROPSHEETUI_INFO_HEADER header{};
  PROPSHEETUI_INFO info = Call(PROPSHEETUI_REASON_GET_INFO_HEADER, 0);
  // Starts at a value that is not zero, to show that answering the header resets it.
  info.Result = 77;
  EXPECT_EQ(PropSheetCallback(&sheet, &info, reinterpret_cast<LPARAM>(&header)), 0);
  ASSERT_NE(header.pTitle, nullptr);
  EXPECT_EQ(std::u16string(header.pTitle), u"OEM UI Page");
  EXPECT_EQ(info.Result, 0u);
  PROPSHEETUI_INFO other = Call(PROPSHEETUI_REASON_GET_ICON, 0);
  EXPECT_EQ(PropSheetCallback(&sheet, &other, 0), 0);
}

TEST_F(SampleSheets, EachSheetShowsTheTabsOfItsLayoutSheetAgainAfterADestroy) {
  // The tabs are compared as a sequence, so their order on the sheet counts as well as their
  // names.
  const struct {
    DWORD kind;
    std::vector<std::string> tabs;
  } cases[] = {
      {Qvpf::kSheetDocument,
       {"TAB_T013_Basic", "TAB_T003_PaperOutput", "TAB_T004_Finishing", "TAB_T005_Graphics", "TAB_T006_LayoutWatermark",
        "TAB_T010_SpecialPages", "TAB_T014_WatermarkForm", "TAB_T007_Advanced", "TAB_T012_Fax"}},
      {Qvpf::kSheetDevice, {"TAB_T001_Configuration", "TAB_T006_Administration", "TAB_T008_AdvancedConfiguration"}}};
  for (const auto& c : cases) {
    Qvpf::CPropSheet sheet(&dataMgr_, c.kind);
    // The second round runs on the same sheet object, so destroy must leave it ready for another
    // init without doubling the tabs.
    for (int round = 0; round < 2; ++round) {
      PROPSHEETUI_INFO init = Call(PROPSHEETUI_REASON_INIT, 0);
      EXPECT_EQ(PropSheetCallback(&sheet, &init, 0), 0);
      EXPECT_EQ(PageNames(sheet), c.tabs) << c.kind;
      ASSERT_NE(sheet.GetUIInfo(), nullptr);
      EXPECT_EQ(sheet.GetUIInfo()->GetSheetKind(), c.kind);
      // The same object is expected and not an equal one: the pages share the sheet's information.
      EXPECT_EQ(sheet.GetPages().front()->GetUIInfo(), sheet.GetUIInfo());
      PROPSHEETUI_INFO destroy = Call(PROPSHEETUI_REASON_DESTROY, 0);
      EXPECT_EQ(PropSheetCallback(&sheet, &destroy, 0), 0);
      EXPECT_TRUE(sheet.GetPages().empty());
    }
  }
}

TEST_F(SampleSheets, TheNoPermissionFlagOfEachSheetKindMakesItsPagesReadOnly) {
  // Each kind is tried with its own flag and with the other kind's, which must have no effect.
  const struct {
    DWORD kind, flags;
    bool editable;
  } cases[] = {{Qvpf::kSheetDocument, 0, true},
               {Qvpf::kSheetDocument, Qvpf::kDocumentNoPermission, false},
               {Qvpf::kSheetDocument, Qvpf::kDeviceNoPermission, true},
               {Qvpf::kSheetDevice, Qvpf::kDeviceNoPermission, false},
               {Qvpf::kSheetDevice, Qvpf::kDocumentNoPermission, true}};
  for (const auto& c : cases) {
    Qvpf::CPropSheet sheet(&dataMgr_, c.kind);
    // Goes to Init directly, without the callback and its protocol checks. Zero means success.
    ASSERT_EQ(sheet.Init(Call(PROPSHEETUI_REASON_INIT, c.flags)), 0);
    EXPECT_EQ(sheet.GetUIInfo()->IsEditable(), c.editable) << c.kind << " " << c.flags;
    ASSERT_FALSE(sheet.GetPages().empty());
    EXPECT_EQ(sheet.GetPages().front()->IsEditable(), c.editable);
    EXPECT_EQ(sheet.GetUIInfo()->GetPrinterName(), u"Sample");
  }
}

TEST_F(SampleSheets, AnApplicationsSheetKeepsItsOwnDocumentPropertiesFileAndReplacesAForeignOne) {
  Qvpf::CDocumentPropSheet sheet(&dataMgr_);
  PROPSHEETUI_INFO init = Call(PROPSHEETUI_REASON_INIT, 0);
  ASSERT_EQ(PropSheetCallback(&sheet, &init, 0), 0);
  // Flags of 0 mean an application opened the sheet. The rest of the test depends on that, so any
  // other host kind ends it.
  ASSERT_EQ(sheet.GetUIInfo()->GetUIHostKind(nullptr, nullptr), Qvpf::kHostApplication);
  ASSERT_EQ(sheet.SetResult(init, nullptr), 0);
  const std::string first = Current("DocPropFileName");
  ASSERT_FALSE(first.empty());
  Qvpf::CDocPropFile files(model_.printer());
  EXPECT_TRUE(files.IsOwnFile(Qvpf::Utf8ToWide(first)));
  // Applying a second time must keep the name from the first time and not make a new file.
  ASSERT_EQ(sheet.SetResult(init, nullptr), 0);
  EXPECT_EQ(Current("DocPropFileName"), first);

  // A name that came in with a document's settings and points elsewhere is
  // never taken as the sheet's file.
  ASSERT_EQ(dataMgr_.SetCurrentOptionA("DocPropFileName", "/etc/passwd"), S_OK);
  ASSERT_EQ(sheet.SetResult(init, nullptr), 0);
  const std::string replaced = Current("DocPropFileName");
  EXPECT_NE(replaced, "/etc/passwd");
  EXPECT_TRUE(files.IsOwnFile(Qvpf::Utf8ToWide(replaced)));
}

// What a second manager over the same printer finds after loading the
// settings of a kind.
std::string LoadedOption(qvtest::SampleModelManager& model, DWORD kind, const std::string& feature) {
  // The manager is declared last, so it is destroyed before the helper, the private part and the
  // DEVMODE it is bound to. Having a DEVMODE of its own, it does not see what the first manager
  // holds but has not stored.
  qvtest::UniHelper uni = qvtest::MakeUniHelper();
  qvtest::PrivatePart part;
  DEVMODEW devmode{};
  Qvpf::CDeviceModelMgr loading;
  qvtest::BindManager(loading, model.printer(), devmode, part.data(), uni.get(), model.description());
  loading.LoadSettings(model.printer(), kind, false, false);
  std::string option;
  loading.GetCurrentOptionA(feature, option);
  return option;
}

TEST_F(SampleSheets, ApplyingPrintingPreferencesStoresTheSettingsWithTheHostKindAndCancelStoresNothing) {
  Qvpf::CDocumentPropSheet sheet(&dataMgr_);
  PROPSHEETUI_INFO init = Call(PROPSHEETUI_REASON_INIT, Qvpf::kDocumentUserDefault);
  ASSERT_EQ(PropSheetCallback(&sheet, &init, 0), 0);
  // Either of two kinds may come out for these flags. The test keeps the one it got and uses it
  // for loading and for the last check.
  const DWORD hostKind = sheet.GetUIInfo()->GetUIHostKind(nullptr, nullptr);
  ASSERT_TRUE(hostKind == Qvpf::kHostPrintingPreferences || hostKind == Qvpf::kHostPrintingDefaults) << hostKind;
  const std::string before = LoadedOption(model_, hostKind, "UserName");
  ASSERT_EQ(before, "");

  // Cancel: the sheet goes away without a result.
  ASSERT_EQ(dataMgr_.SetCurrentOptionA("UserName", "alice"), S_OK);
  PROPSHEETUI_INFO destroy = Call(PROPSHEETUI_REASON_DESTROY, Qvpf::kDocumentUserDefault);
  ASSERT_EQ(PropSheetCallback(&sheet, &destroy, 0), 0);
  EXPECT_EQ(LoadedOption(model_, hostKind, "UserName"), before);

  // Opens the sheet again. "alice" is still the current value from before the cancel, so the apply
  // below has it to store.
  ASSERT_EQ(PropSheetCallback(&sheet, &init, 0), 0);
  PROPSHEETUI_INFO apply = Call(PROPSHEETUI_REASON_SET_RESULT, Qvpf::kDocumentUserDefault);
  ASSERT_EQ(PropSheetCallback(&sheet, &apply, 0), 0);
  EXPECT_EQ(LoadedOption(model_, hostKind, "UserName"), "alice");
  EXPECT_EQ(Current("PrinterPreference"), hostKind == Qvpf::kHostPrintingPreferences ? "True" : "False");
}

TEST_F(SampleSheets, ApplyingWithoutTheSettingsHelpersStoresNothing) {
  // This manager has only a layout, neither a model manager nor a constraint handler. That is
  // enough to build the pages but not to store anything.
  Qvpf::CDataMgr unbound;
  unbound.SetLayoutHandler(&layout_);
  Qvpf::CPropSheet sheet(&unbound, Qvpf::kSheetDocument);
  PROPSHEETUI_INFO init = Call(PROPSHEETUI_REASON_INIT, 0);
  ASSERT_EQ(PropSheetCallback(&sheet, &init, 0), 0);
  EXPECT_FALSE(sheet.GetPages().empty());
  PROPSHEETUI_INFO apply = Call(PROPSHEETUI_REASON_SET_RESULT, 0);
  EXPECT_EQ(PropSheetCallback(&sheet, &apply, 0), E_FAIL);
  Qvpf::CPropSheet never(&dataMgr_, Qvpf::kSheetDocument);
  // Before any init the sheet has no printer to store for.
  EXPECT_EQ(PropSheetCallback(&never, &apply, 0), E_FAIL);
  // The failure is also put into the block's Result. That member is unsigned, so it is cast back
  // to compare with the negative E_FAIL.
  EXPECT_EQ(static_cast<LONG>(apply.Result), E_FAIL);
}

}  // namespace
