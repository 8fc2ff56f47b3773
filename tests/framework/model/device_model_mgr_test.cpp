// The device model manager over the sample printer under both core drivers,
// over small descriptions of its own for customization, resets and the
// building rules, and with a mocked constraint engine for its hooks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <win/windows.h>

#include "framework/base/core_kind.h"
#include "framework/base/secure_value.h"
#include "framework/base/settings_kind.h"
#include "framework/base/text_convert.h"
#include "framework/base/value_state.h"
#include "framework/constraints/constraint_macro.h"
#include "framework/constraints/cst_handler.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/description/device_description_plugin_bin.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/feature.h"
#include "framework/model/features/feature_custom_size.h"
#include "framework/model/features/feature_paper_size_common.h"
#include "host/coredriver/core_helper_ps.h"
#include "host/coredriver/core_helper_uni.h"
#include "support/core_helpers.h"
#include "support/machine_root.h"
#include "support/model_managers.h"
#include "support/sample_printer.h"

namespace {

using qvhost::CoreKind;
using Qvpf::CDeviceModelMgr;
namespace FeatureType = Qvpf::FeatureType;
namespace InputType = Qvpf::InputType;
namespace SettingsKind = Qvpf::SettingsKind;
namespace ValueState = Qvpf::ValueState;
using ::testing::_;
using ::testing::Return;

using qvtest::PsHelper;
using qvtest::SampleCoreTable;
using qvtest::UniHelper;

std::vector<std::string> Keywords(CDeviceModelMgr& manager) {
  std::vector<std::string> keywords;
  manager.GetFeatureKeywords(keywords);
  return keywords;
}

// The sample's features whose value nothing keeps: no storage class (or
// "NODATA") and no counterpart in a core driver.
bool KeepsNoValue(const std::string& feature) {
  static const std::set<std::string> kNone = {
      "RESDLL", "UpdatePrinterInformation", "SecurePrintSettings", "Cancel", "Help", "WaterMarkDefaultList",
      "Watermark", "PJLInfo", "OK", "FormBrowseFilter", "FormBrowseTitle", "RegisterForm", "SealwiseSettings",
      // The graphics page's buttons and names.
      "ProFileBrowseTitle", "DensitySettings", "ImageSettings", "ColorSettings", "ColorAdjustment", "ProFileDefaults",
      "PrintPositionTitle", "AdjustPrintPosition",
      // The read-back's buttons and list, and the versions' menu entry.
      "InstallableOptionList", "DeviceInformation", "GetPrinterInfomation", "InstallableOptions",
      "InstallableOptionsDefault", "OpenVersions", "ExecuteWebSite", "CorporateLogo",
      // The custom paper forms' OK and the margins editor's button and its other sizes' name.
      "CustomFormOK", "MarginsSettings", "MarginsEntry_OtherSize",
      // Page layout: buttons, the preview picture and display texts.
      "CenterMarginInfo", "LayoutPreview", "OpenBookletFinishing", "OpenTrimmerSquareFold", "OpenFolding", "InputRange",
      "Units_Millimeter", "Units_Inches", "Units_Points", "BiFoldSingleTitle", "BiFoldMultipleTitle",
      "CTriFoldSingleTitle", "ZTriFoldSingleTitle", "TrimmingSize", "OpenPosterBooklet", "OpenTabMarginShift",
      "OpenBookletFinishingDialog",
      // The Paper page's button to the save dialog.
      "SaveSetting",
      // The paper/output page's menu buttons and finisher pictures.
      "SelectPaper", "SelectFinishing", "FinishingPictureA", "FinishingPictureB",
      // The Paper/Output page's status button, logo and status link.
      "InvokeEWS", "Corporation", "BidiLink",
      // The paper menu's dialog entries and the mixed-size dialog's texts and picture.
      "AdvancedPaperSelection", "AdvancedTraySelection", "MixedSizeSettings", "SeparatorsCovers", "MixSizeInfo_A",
      "MixSizeInfo_B", "MixSizePicture",
      // The special-pages page's list and buttons.
      "SPSummaryList", "SPEdit", "SPDelete", "SPDeleteAll", "SPMoveUp", "SPMoveDown", "SPUndo", "OpenAddCovers",
      // The special-pages dialogs' paper menu buttons and their defaults.
      "SPSelectPaper", "SPBackSelectPaper", "SPDefaults",
      // The Basic page's finishing picture.
      "FinishingPreview",
      // The special-pages page's other dialog buttons, the dialogs' paper menus and their OK.
      "OpenAddInserts", "OpenAddExceptions", "OpenSPAdvancedPaperSelection", "InsertSelectPaper",
      "ExceptionSelectPaper", "SPAddPagesOK",
      // The saved-settings edit dialog's button, tree, buttons and file texts.
      "EditSetting", "FavoriteTreeView", "FavoriteUp", "FavoriteDown", "FavoriteDelete", "OpenFavoriteFileRead",
      "OpenFavoriteFileSave", "FavoriteFileType", "FavoriteFileFilter", "FavoriteFileReadTitle",
      "FavoriteFileSaveTitle",
      // The Advanced page's defaults button and the fax page's phone book.
      "Defaults", "FaxExeTool",
      // The font substitution table's no-substitution label.
      "DontSubstiture",
      // The watermark editor's buttons, menu and preview, and the header/footer and font set-up buttons.
      "SelectWatermark", "NewWatermark", "EditWatermark", "DeleteWatermark", "OpenStampFont", "OpenStampColor",
      "OpenSelectBitmap", "WatermarkPreview", "DefaultWatermark", "DefaultWatermarkForm", "OpenHeaderFooter",
      "OpenFontSetup",
      // The special pages' custom-size buttons and dialog button.
      "OpenSPSpecifyPaperSize", "OpenSPSpecifyPaperSize2nd", "OpenSpecialPagesDialog",
      // The Watermark/Form page's edge-erase button.
      "OpenEdgeErase",
      // The Configuration page's accounting button and the form dialogs' browse buttons.
      "AccountingSettings", "FormBrowse",
      // The Basic page's custom-size button.
      "OpenSpecifyPaperSize"};
  return kNone.count(feature) > 0;
}

std::string Current(CDeviceModelMgr& manager, const std::string& feature) {
  std::string option;
  return SUCCEEDED(manager.GetCurrentOptionA(feature, option)) ? option : "(failed)";
}

// A manager bound to one printer, DEVMODE, private part, core helper and
// description.
struct Binding {
  HANDLE printer = nullptr;
  DEVMODEW* devmode = nullptr;
  BYTE* part = nullptr;
  IPrintCoreHelperUni* uni = nullptr;
  IPrintCoreHelperPS* ps = nullptr;
  Qvpf::CDeviceDescription_PlugIn* description = nullptr;
};

void Bind(CDeviceModelMgr& manager, const Binding& b) {
  manager.SetPrinter(b.printer);
  manager.SetPublicDevmode(b.devmode);
  manager.SetPrivateDevmode(b.part);
  if (b.uni) manager.SetCoreHelperUni(b.uni);
  if (b.ps) manager.SetCoreHelperPS(b.ps);
  manager.SetDescription(b.description);
}

// ---------------------------------------------------------------------------
// The sample printer under each core

class SampleManager : public testing::TestWithParam<CoreKind> {
 protected:
  SampleManager() : description_(Qvpf::CDXDSingleton::GetInstance()->LoadDescription(machine_.printer())) {
    devmode_.dmSize = sizeof devmode_;
    devmode_.dmScale = 150;
    binding_ = {machine_.printer(), &devmode_, part_.data(), nullptr, nullptr, description_.get()};
    if (GetParam() == CoreKind::kUnidrv)
      binding_.uni = uni_.get();
    else
      binding_.ps = ps_.get();
    Bind(manager_, binding_);
  }

  bool postscript() const { return GetParam() == CoreKind::kPostScript; }

  qvtest::SamplePrinterMachine machine_;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
  UniHelper uni_{qvhost::CoreHelperUni::Create(SampleCoreTable())};
  PsHelper ps_{qvhost::CoreHelperPS::Create(SampleCoreTable())};
  DEVMODEW devmode_{};
  qvtest::PrivatePart part_;
  qvtest::StoredValues values_{description_.get(), machine_.printer(), part_};
  Binding binding_;
  CDeviceModelMgr manager_;
};

TEST_P(SampleManager, EveryFeatureIsReadAndWrittenAsNarrowWideAndInteger) {
  ASSERT_EQ(manager_.Initialize(true, 0, 0), S_OK);
  EXPECT_EQ(Qvpf::IsPostScriptCore(), postscript());
  const std::vector<std::string> keywords = Keywords(manager_);
  ASSERT_GT(keywords.size(), 30u);
  // The user's choice of warnings is kept only under the printer's own key.
  std::u16string keyPath;
  ASSERT_TRUE(Qvpf::GetPrinterUserKeyPath(machine_.printer(), keyPath));
  ASSERT_TRUE(Qvpf::EnsurePrinterUserKey(machine_.printer(), keyPath));
  // What the stores keep of a text, in the form of the feature's data type,
  // as a store set of its own keeps it; the text itself for a feature no
  // store holds, none for a text the stores refuse.
  qvtest::PrivatePart scratchPart;
  Qvpf::CPrinterDriverSettings scratch(description_.get(), machine_.printer(), scratchPart.data());
  const auto keptFor = [&](const std::string& feature, const std::string& text) -> std::optional<std::string> {
    LPCSTR kept = nullptr;
    if (FAILED(scratch.GetValueText(nullptr, 0, feature.c_str(), &kept))) return text;
    if (FAILED(scratch.SetValueText(nullptr, 0, feature.c_str(), text.c_str())) ||
        FAILED(scratch.GetValueText(nullptr, 0, feature.c_str(), &kept)) || !kept)
      return std::nullopt;
    return std::string(kept);
  };
  for (const std::string& feature : keywords) {
    // The paper sizes answer from forms and their own rules (their tests
    // cover both cores).
    const Qvpf::CFeature* object = manager_.FindFeature(feature.c_str());
    if (dynamic_cast<const Qvpf::CFeature_PaperSize_Common*>(object) ||
        dynamic_cast<const Qvpf::CFeature_CustomSize*>(object))
      continue;
    // A BIT value has no bytes of its own in its store; the stores' own
    // tests cover it.
    if (feature == "RememberSheetPosition") continue;
    SCOPED_TRACE(feature);
    std::vector<std::string> options;
    ASSERT_EQ(manager_.GetOptionKeywords(feature, options, 0), S_OK);
    const std::string first = options.empty() ? "12" : options.front();
    const std::string last = options.empty() ? "7" : options.back();
    const std::optional<std::string> firstKept = keptFor(feature, first);
    const std::optional<std::string> lastKept = keptFor(feature, last);
    if (KeepsNoValue(feature)) {
      EXPECT_EQ(manager_.SetCurrentOptionA(feature, first), E_FAIL);
      continue;
    }
    // A feature of a kind of its own keeps the text as it is.
    const std::string firstExpected = firstKept.value_or(first), lastExpected = lastKept.value_or(last);

    ASSERT_EQ(manager_.SetCurrentOptionA(feature, first), S_OK);
    EXPECT_EQ(Current(manager_, feature), firstExpected);
    ASSERT_EQ(manager_.SetCurrentOptionW(feature, Qvpf::Utf8ToWide(last)), S_OK);
    std::u16string wide;
    ASSERT_EQ(manager_.GetCurrentOptionW(feature, wide), S_OK);
    EXPECT_EQ(wide, Qvpf::Utf8ToWide(lastExpected));
    int number = -1;
    ASSERT_EQ(manager_.GetCurrentOptionInt(feature, number), S_OK);
    EXPECT_EQ(number, static_cast<int>(std::strtoll(lastExpected.c_str(), nullptr, 10)));
    if (manager_.GetInputTypeA(feature) == InputType::kInteger) {
      ASSERT_EQ(manager_.SetCurrentOptionInt(feature, -5), S_OK);
      EXPECT_EQ(Current(manager_, feature), "-5");
      ASSERT_EQ(manager_.GetCurrentOptionInt(feature, number), S_OK);
      EXPECT_EQ(number, -5);
    }
  }
  // Description features land in the stores, mapped ones in the core.
  EXPECT_EQ(values_.Get("OutputColor"), "Color");
  EXPECT_EQ(values_.Get("Duplex"), "(none)");
  LPCSTR core = nullptr;
  ASSERT_EQ(postscript() ? ps_->GetOption(nullptr, 0, "Duplex", &core) : uni_->GetOption(nullptr, 0, "Duplex", &core),
            S_OK);
  EXPECT_STREQ(core, postscript() ? "DuplexTumble" : "HORIZONTAL");
  EXPECT_EQ(Current(manager_, "Duplex"), "DuplexShortEdge");
}

TEST_P(SampleManager, KeywordsListDescriptionFeaturesThenCoreOnlyOnes) {
  ASSERT_EQ(manager_.Initialize(true, 0, 0), S_OK);
  const std::vector<std::string> keywords = Keywords(manager_);
  ASSERT_GE(keywords.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(keywords.begin(), keywords.begin() + 4),
            (std::vector<std::string>{"RESDLL", "PaperSize", "CustomPageWidth", "CustomPageLength"}));
  // A core feature of a description feature's keyword is that feature's,
  // listed once.
  const std::string coreOnly = postscript() ? "ColorModel" : "ColorMode";
  EXPECT_EQ(keywords.back(), coreOnly);
  for (const char* shared : {"MediaType", "InstalledMemory", "Resolution"})
    EXPECT_EQ(std::count(keywords.begin(), keywords.end(), shared), 1) << shared;
  // Mapped core keywords, "%" keywords and RESDLL of the core never appear.
  for (const char* hidden : {"PageSize", "InputSlot", "%Orientation", "%MetafileSpooling"})
    EXPECT_EQ(std::count(keywords.begin(), keywords.end(), hidden), 0) << hidden;
  EXPECT_EQ(std::count(keywords.begin(), keywords.end(), "RESDLL"), 1);
  EXPECT_EQ(std::count(keywords.begin(), keywords.end(), "Duplex"), 1);

  LPCSTR* array = nullptr;
  int count = 0;
  ASSERT_EQ(manager_.GetFeatureKeywordArray(&array, &count), S_OK);
  EXPECT_EQ(static_cast<size_t>(count), keywords.size());
  EXPECT_EQ(manager_.GetFeatureKeywordArray(nullptr, &count), E_INVALIDARG);
  EXPECT_EQ(manager_.GetFeatureKeywordArray(&array, nullptr), E_INVALIDARG);
  std::list<std::string> list;
  manager_.GetFeatureKeywordList(list);
  EXPECT_EQ(list.size(), keywords.size());

  // Kinds: description features are documents or printer properties by
  // "*Featuretype:", core-only ones pick-one lists.
  EXPECT_EQ(manager_.GetInputTypeA("PaperSize"), InputType::kPickOne);
  EXPECT_EQ(manager_.GetInputTypeA("CustomPageWidth"), InputType::kInteger);
  EXPECT_EQ(manager_.GetInputTypeA(coreOnly), InputType::kPickOne);
  EXPECT_EQ(manager_.GetFeatureTypeA(coreOnly), FeatureType::kDocument);
}

TEST_P(SampleManager, KeywordWithoutFeatureObject) {
  LPCSTR option = nullptr;
  EXPECT_EQ(manager_.GetCurrentOption("%Orientation", &option), E_FAIL);  // not ready yet
  ASSERT_EQ(manager_.Initialize(true, 0, 0), S_OK);
  // Under the PostScript core the core driver refuses it itself.
  EXPECT_TRUE(FAILED(manager_.GetCurrentOption("NoSuchFeature", &option)));
  EXPECT_EQ(manager_.SetCurrentOptionA("NoSuchFeature", "X"), E_FAIL);
  EXPECT_EQ(manager_.GetCurrentOption(nullptr, &option), E_FAIL);
  EXPECT_EQ(manager_.GetCurrentOption("OutputColor", nullptr), E_FAIL);
  EXPECT_EQ(manager_.GetFeatureType("NoSuchFeature"), FeatureType::kNone);
  EXPECT_EQ(manager_.GetInputType("NoSuchFeature"), InputType::kComputed);
  EXPECT_EQ(manager_.GetOptionIndex("NoSuchFeature", "X"), 0);
  LPCSTR* options = nullptr;
  int count = 0;
  EXPECT_EQ(manager_.GetOptionKeywordArray("NoSuchFeature", &options, &count, 0), E_FAIL);
  EXPECT_EQ(manager_.GetOptionKeywordArray("OutputColor", nullptr, &count, 0), E_INVALIDARG);
  int number = 9;
  EXPECT_EQ(manager_.GetCurrentOptionInt("NoSuchFeature", number), E_FAIL);
  EXPECT_EQ(number, 0);

  // Only the PostScript core answers for keywords without an object.
  if (postscript()) {
    ASSERT_EQ(manager_.GetCurrentOption("%Orientation", &option), S_OK);
    EXPECT_STREQ(option, "Portrait");
    EXPECT_EQ(manager_.SetCurrentOptionA("%Orientation", "Landscape"), S_OK);
    EXPECT_EQ(Current(manager_, "%Orientation"), "Landscape");
  } else {
    EXPECT_EQ(manager_.GetCurrentOption("%Orientation", &option), E_FAIL);
  }

  // Option indexes; an option not in the list gives the list's length.
  std::vector<std::string> colors;
  ASSERT_EQ(manager_.GetOptionKeywords("OutputColor", colors, 0), S_OK);
  EXPECT_EQ(colors, (std::vector<std::string>{"Auto", "Gray", "Color"}));
  EXPECT_EQ(manager_.GetOptionIndexA("OutputColor", "Gray"), 1);
  EXPECT_EQ(manager_.GetOptionIndexA("OutputColor", "Sepia"), 3);
}

TEST_P(SampleManager, ActivateRebindsAndKeepsTheFeatures) {
  EXPECT_EQ(manager_.Activate(true, 0, 0), E_FAIL);  // nothing built yet
  ASSERT_EQ(manager_.Initialize(false, 0, 0), S_OK);
  EXPECT_FALSE(manager_.IsUserContext());
  // The stores work on the private part given; a temporary value lies in
  // a block of the store set's own.
  ASSERT_EQ(manager_.SetCurrentOptionA("OutputColor", "Gray"), S_OK);
  EXPECT_EQ(values_.Get("OutputColor"), "Gray");
  ASSERT_EQ(manager_.SetCurrentOptionA("ShowSettingsSummary", "On"), S_OK);
  Qvpf::CFeature* color = manager_.FindFeature("OutputColor");
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(Current(manager_, "AppZoomValue"), "150");  // a public-DEVMODE field
  ASSERT_EQ(manager_.SetCurrentOptionA("Duplex", "DuplexShortEdge"), S_OK);
  EXPECT_EQ(Current(manager_, "Duplex"), "DuplexShortEdge");

  DEVMODEW other = devmode_;
  other.dmScale = 75;
  qvtest::PrivatePart otherPart;
  UniHelper uni(qvhost::CoreHelperUni::Create(SampleCoreTable()));
  PsHelper ps(qvhost::CoreHelperPS::Create(SampleCoreTable()));
  Binding again = binding_;
  again.devmode = &other;
  again.part = otherPart.data();
  again.uni = binding_.uni ? uni.get() : nullptr;
  again.ps = binding_.ps ? ps.get() : nullptr;
  Bind(manager_, again);
  ASSERT_EQ(manager_.Activate(true, 0, 0), S_OK);
  EXPECT_TRUE(manager_.IsUserContext());
  EXPECT_EQ(manager_.FindFeature("OutputColor"), color);
  EXPECT_EQ(Current(manager_, "AppZoomValue"), "75");
  // The same store set, now over the other part.
  EXPECT_EQ(Current(manager_, "ShowSettingsSummary"), "On");
  ASSERT_EQ(manager_.SetCurrentOptionA("OutputColor", "Auto"), S_OK);
  EXPECT_EQ(qvtest::StoredValues(description_.get(), machine_.printer(), otherPart).Get("OutputColor"), "Auto");
  EXPECT_EQ(values_.Get("OutputColor"), "Gray");
  // The new helper answers: it starts from the table's default.
  EXPECT_EQ(Current(manager_, "Duplex"), "None");
  ASSERT_EQ(manager_.Initialize(true, 0, 0), S_OK);
  EXPECT_EQ(manager_.FindFeature("OutputColor"), color);
}

TEST_P(SampleManager, PaperGeometryOfAKeywordWithoutObjectComesFromTheCore) {
  ASSERT_EQ(manager_.Initialize(true, 0, 0), S_OK);
  std::vector<std::string> values;
  if (!postscript()) {
    EXPECT_EQ(manager_.GetOptionAttributeList("PageSize", "A4", "ImageableArea", values), E_FAIL);
    return;
  }
  ASSERT_EQ(manager_.GetOptionAttributeList("PageSize", "A4", "ImageableArea", values), S_OK);
  EXPECT_EQ(values, (std::vector<std::string>{"12", "830", "583", "12"}));
  values.clear();
  ASSERT_EQ(manager_.GetOptionAttributeList("PageSize", "A4", "PaperDimension", values), S_OK);
  EXPECT_EQ(values, (std::vector<std::string>{"595", "842"}));
  // Actions and text limits need a feature object.
  values.clear();
  EXPECT_EQ(manager_.GetOptionAttributeList("PageSize", "A4", "*Action:", values), S_OK);
  EXPECT_EQ(manager_.GetOptionAttributeList("PageSize", "A4", "*MinMaxSb:", values), S_OK);
  EXPECT_TRUE(values.empty());
}

TEST_P(SampleManager, StoreAndLoadReachTheSettingsOwnerWithTheKind) {
  ASSERT_EQ(manager_.Initialize(true, 0, 0), S_OK);
  EXPECT_EQ(manager_.GetSettingsKind(), SettingsKind::kNone);
  // A document-sheet save keeps the user name in the user's settings of the
  // printer; the loads of the DEVMODE and of the job pop-up read it again.
  std::u16string keyPath;
  ASSERT_TRUE(Qvpf::GetPrinterUserKeyPath(machine_.printer(), keyPath));
  ASSERT_TRUE(Qvpf::EnsurePrinterUserKey(machine_.printer(), keyPath));
  ASSERT_EQ(manager_.SetCurrentOptionA("UserName", "alice"), S_OK);
  EXPECT_EQ(manager_.StoreSettings(machine_.printer(), SettingsKind::kDocumentSheet), S_OK);
  ASSERT_EQ(manager_.SetCurrentOptionA("UserName", "bob"), S_OK);
  manager_.LoadSettings(machine_.printer(), SettingsKind::kDevmode, true, false);
  EXPECT_EQ(Current(manager_, "UserName"), "alice");
  EXPECT_EQ(manager_.GetSettingsKind(), SettingsKind::kDevmode);
  EXPECT_TRUE(manager_.IsLoadMarked());
  // The job pop-up's load goes the same way to the user's settings, where a
  // value changed since the last load stays as it is.
  ASSERT_EQ(manager_.SetCurrentOptionA("UserName", "bob"), S_OK);
  manager_.LoadSettings(machine_.printer(), SettingsKind::kJobPopup, false, false);
  EXPECT_TRUE(manager_.IsLoadMarked());  // never cleared
  EXPECT_EQ(manager_.GetSettingsKind(), SettingsKind::kJobPopup);
  EXPECT_EQ(Current(manager_, "UserName"), "bob");
}

INSTANTIATE_TEST_SUITE_P(Cores, SampleManager, testing::Values(CoreKind::kUnidrv, CoreKind::kPostScript),
                         [](const auto& info) { return info.param == CoreKind::kUnidrv ? "Unidrv" : "PostScript"; });

// ---------------------------------------------------------------------------
// Small descriptions under the Unidrv core

// WithStorageClass gives the features a store: the private part's, but
// printer data's for AccountingSystem and none for Notice. DuplexMode, which
// the core keeps, has a temporary text of the description besides.
constexpr char kEdgeText[] = R"(*CustomizedDriver: True
*Feature: Staple
{
    *InputType: PickOne
    *CustomizeFlag: NotChange
    *CustomizedDefault: Off
    *DefaultOption: On
    *Option: On
    {
    }
    *Option: Off
    {
    }
}
*Feature: Tone
{
    *CustomizeFlag: DefaultOption
    *CustomizedDefault: Dark
    *DefaultOption: Light
    *Featuretype: PRINTER_PROPERTY
    *Option: Light
    {
    }
    *Option: Dark
    {
    }
}
*Feature: Gone
{
    *GPDKeywordMap: NoSuchCoreFeature
}
*Feature: Units
{
    *DefaultOption: Millimeter
    *Option: Millimeter
    {
    }
    *Option: Inches
    {
    }
}
*Feature: AccountingSystem
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *DefaultOption: Standard
    *Option: Standard
    {
    }
    *Option: Other
    {
    }
}
*Feature: Passcode
{
    *InputType: Text
    *CustomizeFlag: NotChange
    *Security: Encrypt
    *CustomizedDefault: "PROTECTED"
}
*Feature: SettingName
{
    *InputType: Text
}
*Feature: DuplexMode
{
    *OEMDataType: TEMPORARY
    *DataType: STR(16)
    *DefaultOption: Off
    *GPDKeywordMap: Duplex
    *Option: Off
    {
        *GPDKeywordMap: NONE
    }
    *Option: Book
    {
        *GPDKeywordMap: VERTICAL
    }
}
*Feature: Notice
{
    *OEMDataType: NODATA
    *InputType: Text
}
)";

std::string EdgeSource(bool customized) {
  std::string text = kEdgeText;
  const std::string protectedValue = Qvpf::EncodeSecureValue("2468");
  text.replace(text.find("PROTECTED"), 9, protectedValue);
  if (!customized) text.replace(text.find("True"), 4, "False");
  return text;
}

std::string EdgeText(bool customized) { return qvtest::WithStorageClass(EdgeSource(customized)); }

// The manager over a small description on the sample printer, whose stores
// keep their values in the private part and the printer's data.
class EdgeManager : public testing::Test {
 protected:
  void Start(bool customized = true) { StartWith(EdgeText(customized)); }
  void StartWith(const std::string& text) {
    description_ = qvtest::CompileDescriptionText(machine_.root(), text);
    Bind(manager_, {machine_.printer(), &devmode_, part_.data(), uni_.get(), nullptr, description_.get()});
    ASSERT_EQ(manager_.Initialize(true, 0, 0), S_OK);
    values_.emplace(description_.get(), machine_.printer(), part_);
  }
  // The values of the private part, as a store set of its own reads and
  // writes them.
  qvtest::StoredValues& part() { return *values_; }

  qvtest::SamplePrinterMachine machine_;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
  UniHelper uni_{qvhost::CoreHelperUni::Create(SampleCoreTable())};
  DEVMODEW devmode_{};
  qvtest::PrivatePart part_;
  std::optional<qvtest::StoredValues> values_;
  CDeviceModelMgr manager_;
};

TEST_F(EdgeManager, LockedFeatureAnswersItsCustomizedDefaultAndRefusesOthers) {
  Start();
  EXPECT_TRUE(manager_.IsCustomizedDriver());
  part().Set("Staple", "On");
  EXPECT_EQ(Current(manager_, "Staple"), "Off");
  EXPECT_EQ(manager_.SetCurrentOption("Staple", "On", 0), S_FALSE);
  EXPECT_EQ(manager_.SetCurrentOptionA("Staple", "On"), E_FAIL);
  EXPECT_EQ(manager_.ChangeOptionSimple(nullptr, 0, "Staple", "On"), S_FALSE);
  EXPECT_EQ(part().Get("Staple"), "On");  // untouched
  EXPECT_EQ(manager_.SetCurrentOptionA("Staple", "Off"), S_OK);
  EXPECT_EQ(part().Get("Staple"), "Off");
  const BYTE bytes[] = {1, 2};
  EXPECT_EQ(manager_.SetFeatureProperty("Staple", bytes, 2), E_FAIL);

  // A customized default without a lock.
  std::vector<std::string> values;
  ASSERT_EQ(manager_.GetFeatureAttributeList("Tone", "DefaultOption", values), S_OK);
  ASSERT_EQ(manager_.GetFeatureAttributeList("Tone", "*FactoryDefault:", values), S_OK);
  ASSERT_EQ(manager_.GetFeatureAttributeList("Tone", "*CustomizeFlag:", values), S_OK);
  EXPECT_EQ(values, (std::vector<std::string>{"Dark", "Light", "DefaultOption"}));
  EXPECT_EQ(manager_.SetCurrentOptionA("Tone", "Light"), S_OK);
  EXPECT_EQ(manager_.GetFeatureTypeA("Tone"), FeatureType::kPrinter);
  EXPECT_EQ(manager_.GetFeatureTypeA("Staple"), FeatureType::kDocument);

  // A protected customized default is used decoded, its size that of the text.
  part().Set("Passcode", "1111");
  EXPECT_EQ(Current(manager_, "Passcode"), "2468");
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  ASSERT_EQ(manager_.GetFeatureAttribute("Passcode", "DefaultOption", &type, &data, &size), S_OK);
  EXPECT_EQ(type, static_cast<DWORD>(kADT_ASCII));
  EXPECT_EQ(size, 5u);
  EXPECT_STREQ(static_cast<const char*>(data), "2468");
}

TEST_F(EdgeManager, WithoutCustomizedDriverNothingIsLocked) {
  Start(false);
  EXPECT_FALSE(manager_.IsCustomizedDriver());
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  ASSERT_EQ(manager_.GetFeatureAttribute("Staple", "*CustomizeFlag:", &type, &data, &size), S_OK);
  EXPECT_STREQ(static_cast<const char*>(data), "None");
  EXPECT_EQ(type, static_cast<DWORD>(kADT_ASCII));
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(manager_.SetCurrentOptionA("Staple", "On"), S_OK);
  EXPECT_EQ(Current(manager_, "Staple"), "On");
  EXPECT_EQ(part().Get("Staple"), "On");
  std::vector<std::string> values;
  ASSERT_EQ(manager_.GetFeatureAttributeList("Tone", "DefaultOption", values), S_OK);
  EXPECT_EQ(values, (std::vector<std::string>{"Light"}));
}

TEST_F(EdgeManager, FeaturesWhoseCoreCounterpartIsMissingGetNoObject) {
  Start();
  const std::vector<std::string> keywords = Keywords(manager_);
  EXPECT_EQ(std::count(keywords.begin(), keywords.end(), "Gone"), 0);
  EXPECT_EQ(manager_.FindFeature("Gone"), nullptr);
  ASSERT_GE(keywords.size(), 3u);
  EXPECT_EQ(keywords[2], "Units");  // the feature after it is kept
  // Duplex is mapped by DuplexMode, so the core's Duplex is not a keyword.
  EXPECT_EQ(std::count(keywords.begin(), keywords.end(), "Duplex"), 0);
  EXPECT_EQ(keywords.back(), "MediaType");
}

TEST_F(EdgeManager, MappedFeatureTranslatesOptionsBothWays) {
  Start();
  ASSERT_EQ(manager_.SetCurrentOptionA("DuplexMode", "Book"), S_OK);
  LPCSTR core = nullptr;
  ASSERT_EQ(uni_->GetOption(nullptr, 0, "Duplex", &core), S_OK);
  EXPECT_STREQ(core, "VERTICAL");
  EXPECT_EQ(Current(manager_, "DuplexMode"), "Book");
  std::vector<std::string> options;
  ASSERT_EQ(manager_.GetOptionKeywords("DuplexMode", options, 0), S_OK);
  EXPECT_EQ(options, (std::vector<std::string>{"Off", "Book"}));
  // Under the Unidrv core a value the core refuses is kept by the
  // description's own store; the core keeps its option.
  EXPECT_EQ(manager_.SetCurrentOptionA("DuplexMode", "Sideways"), S_OK);
  ASSERT_EQ(uni_->GetOption(nullptr, 0, "Duplex", &core), S_OK);
  EXPECT_STREQ(core, "VERTICAL");
  // A change of several pairs reaches the core with the first one translated.
  const PRINT_FEATURE_OPTION pairs[] = {{"DuplexMode", "Off"}, {"Orientation", "LANDSCAPE_CC90"}};
  DWORD written = 0, result = 0;
  ASSERT_EQ(manager_.ChangeOption(nullptr, 0, FALSE, pairs, 2, &written, &result), S_OK);
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(Current(manager_, "DuplexMode"), "Off");
  EXPECT_EQ(Current(manager_, "Orientation"), "LANDSCAPE_CC90");
}

TEST_F(EdgeManager, LoadsResetTheFeaturesOfTheirKind) {
  Start();
  HANDLE printer = machine_.printer();
  // Units and Tone live in the private part, AccountingSystem in printer
  // data, from where each load reads it again.
  const auto reset = [&](DWORD kind, bool resetPaper) {
    part().Set({{"Units", "Millimeter"}, {"Tone", "Light"}});
    EXPECT_EQ(manager_.SetCurrentOptionA("AccountingSystem", "Other"), S_OK);
    manager_.LoadSettings(printer, kind, false, resetPaper);
    return part().Get("Units") + "," + Current(manager_, "AccountingSystem") + "," + part().Get("Tone");
  };
  // An upgrade applies every customized default, and resets a value whose
  // store fell back to the description's default: printer data keeps none
  // yet.
  EXPECT_EQ(reset(SettingsKind::kDriverUpgrade, false), "Millimeter,Standard,Dark");
  ASSERT_EQ(manager_.SetCurrentOptionA("AccountingSystem", "Other"), S_OK);
  ASSERT_EQ(manager_.StoreSettings(printer, SettingsKind::kDevmode), S_OK);
  // The units reset to the user's measurement system (en-US: inches).
  // Every other kind also sets the customized defaults of temporary
  // features, of which there is none.
  EXPECT_EQ(reset(SettingsKind::kUserDefault, false), "Inches,Other,Light");
  EXPECT_EQ(reset(SettingsKind::kJobPopup, false), "Millimeter,Other,Light");
  EXPECT_EQ(reset(SettingsKind::kJobPopup, true), "Inches,Other,Light");
  // Initialisation applies every customized default and the initial ones.
  EXPECT_EQ(reset(SettingsKind::kPrinterInit, false), "Millimeter,Standard,Dark");
  // An upgrade keeps the value printer data holds.
  EXPECT_EQ(reset(SettingsKind::kDriverUpgrade, false), "Millimeter,Other,Dark");
  EXPECT_EQ(manager_.GetSettingsKind(), SettingsKind::kDriverUpgrade);
}

TEST_F(EdgeManager, ReadsAndWritesInEveryForm) {
  Start();
  EXPECT_EQ(manager_.SetCurrentOptionInt("SettingName", -5), S_OK);
  EXPECT_EQ(part().Get("SettingName"), "-5");
  const struct {
    const char* text;
    int number;
  } numbers[] = {{"12abc", 12}, {"abc", 0}, {"-7", -7}};
  for (const auto& n : numbers) {
    part().Set("SettingName", n.text);
    int value = 99;
    ASSERT_EQ(manager_.GetCurrentOptionInt("SettingName", value), S_OK);
    EXPECT_EQ(value, n.number) << n.text;
  }
  ASSERT_EQ(manager_.SetCurrentOptionW("SettingName", u"Größe"), S_OK);
  EXPECT_EQ(part().Get("SettingName"),
            "Gr\xC3\xB6\xC3\x9F"
            "e");

  part().Set("Staple", "On");
  const std::unique_ptr<Qvpf::OptionMap> all = manager_.GetAllCurrentOptions();
  EXPECT_EQ(all->at("Staple"), "Off");            // locked
  EXPECT_EQ(all->at("Orientation"), "PORTRAIT");  // from the core
  ASSERT_NE(manager_.FindFeature("Notice"), nullptr);
  EXPECT_EQ(all->count("Notice"), 0u);  // no store keeps its value
  part().Set("Tone", "Dark");
  manager_.SetAllCurrentOptions({{"Units", "Inches"}, {"Tone", "Light"}});
  EXPECT_EQ(part().Get("Units"), "Inches");
  EXPECT_EQ(part().Get("Tone"), "Light");
}

// ---------------------------------------------------------------------------
// Saved settings (kind 5) on the installed sample printer

TEST(DeviceModelMgrNamedSettings, KindFiveCarriesTheCoreFeaturesOfTheNamedSetting) {
  qvtest::SamplePrinterMachine machine;
  std::filesystem::create_directories(machine.root().c_drive("desc"));
  // The setting's name is a temporary value, which the stores hand on to
  // the stores of the named setting.
  std::string text = EdgeSource(false);
  const std::string name = "*Feature: SettingName\n{\n";
  text.insert(text.find(name) + name.size(),
              "    *OEMDataType: TEMPORARY\n    *DataType: STR(64)\n    *DefaultOption: \"\"\n");
  auto description = qvtest::CompileDescriptionText(machine.root(), qvtest::WithStorageClass(text));
  DEVMODEW devmode{};
  devmode.dmSize = sizeof devmode;

  UniHelper first(qvhost::CoreHelperUni::Create(SampleCoreTable()));
  qvtest::PrivatePart firstPart;
  CDeviceModelMgr storing;
  Bind(storing, {machine.printer(), &devmode, firstPart.data(), first.get(), nullptr, description.get()});
  ASSERT_EQ(storing.Initialize(true, 0, 0), S_OK);
  ASSERT_EQ(storing.SetCurrentOptionA("SettingName", "Fav1"), S_OK);
  ASSERT_EQ(storing.SetCurrentOptionA("Units", "Inches"), S_OK);
  const PRINT_FEATURE_OPTION resolution{"Resolution", "1200dpi"};
  DWORD written = 0, result = 0;
  ASSERT_EQ(first->SetOptions(nullptr, 0, TRUE, &resolution, 1, &written, &result), S_OK);
  EXPECT_EQ(storing.StoreSettings(machine.printer(), SettingsKind::kSavedSetting), S_OK);

  UniHelper second(qvhost::CoreHelperUni::Create(SampleCoreTable()));
  qvtest::PrivatePart secondPart;
  CDeviceModelMgr loading;
  Bind(loading, {machine.printer(), &devmode, secondPart.data(), second.get(), nullptr, description.get()});
  ASSERT_EQ(loading.Initialize(true, 0, 0), S_OK);
  ASSERT_EQ(loading.SetCurrentOptionA("SettingName", "Fav1"), S_OK);
  LPCSTR option = nullptr;
  ASSERT_EQ(second->GetOption(nullptr, 0, "Resolution", &option), S_OK);
  EXPECT_STREQ(option, "600dpi");
  loading.LoadSettings(machine.printer(), SettingsKind::kSavedSetting, false, false);
  ASSERT_EQ(second->GetOption(nullptr, 0, "Resolution", &option), S_OK);
  EXPECT_STREQ(option, "1200dpi");
  EXPECT_EQ(loading.GetSettingsKind(), SettingsKind::kSavedSetting);
  // The description's values come with the named setting too.
  EXPECT_EQ(Current(loading, "Units"), "Inches");
}

// ---------------------------------------------------------------------------
// Initialisation order and failures

TEST(DeviceModelMgrInitialize, NeedsADescriptionAndACoreModel) {
  qvtest::TempMachineRoot root;
  auto description = qvtest::CompileDescriptionText(root, EdgeText(false));
  UniHelper uni(qvhost::CoreHelperUni::Create(SampleCoreTable()));
  PsHelper ps(qvhost::CoreHelperPS::Create(SampleCoreTable()));

  CDeviceModelMgr noCore;
  Bind(noCore, {nullptr, nullptr, nullptr, nullptr, nullptr, description.get()});
  EXPECT_EQ(noCore.Initialize(true, 0, 0), E_FAIL);
  EXPECT_EQ(noCore.Activate(true, 0, 0), E_FAIL);
  EXPECT_EQ(noCore.GetSlwInfo(), nullptr);

  CDeviceModelMgr noDescription;
  Bind(noDescription, {nullptr, nullptr, nullptr, uni.get(), nullptr, nullptr});
  EXPECT_EQ(noDescription.Initialize(true, 0, 0), E_FAIL);

  // With both helpers the PostScript one is bound first and kept.
  CDeviceModelMgr both;
  Bind(both, {nullptr, nullptr, nullptr, uni.get(), ps.get(), description.get()});
  ASSERT_EQ(both.Initialize(true, 0, 0), S_OK);
  EXPECT_TRUE(Qvpf::IsPostScriptCore());
  EXPECT_EQ(Keywords(both).back(), "InstalledMemory");
  EXPECT_NE(both.GetSlwInfo(), nullptr);
  EXPECT_EQ(both.GetDmeConfig(), nullptr);  // the printer has no ".cfg" file
  EXPECT_FALSE(both.IsDevmodeEmulation());
  EXPECT_EQ(both.GetCoreHelperPS(), ps.get());
  EXPECT_EQ(both.GetCoreHelperUni(), uni.get());

  CDeviceModelMgr uniOnly;
  Bind(uniOnly, {nullptr, nullptr, nullptr, uni.get(), nullptr, description.get()});
  ASSERT_EQ(uniOnly.Initialize(true, 0, 0), S_OK);
  EXPECT_FALSE(Qvpf::IsPostScriptCore());
  // No public DEVMODE: no public-DEVMODE features.
  EXPECT_EQ(uniOnly.FindFeature("AppZoomValue"), nullptr);
}

TEST(DeviceModelMgrInitialize, PlainStateAndDevmodeItemsOfTheBase) {
  CDeviceModelMgr manager;
  EXPECT_EQ(manager.GetSettingsKind(), SettingsKind::kNone);
  manager.SetPublicPaperSize(9, 1);
  SHORT paper = 0;
  DWORD given = 0;
  manager.GetPublicPaperSize(&paper, &given);
  EXPECT_EQ(paper, 9);
  EXPECT_EQ(given, 1u);
  manager.SetSettingsKind(SettingsKind::kDocumentSheet);
  EXPECT_EQ(manager.GetSettingsKind(), SettingsKind::kDocumentSheet);
  // Without DEVMODE items every item call fails and leaves what the caller
  // handed in as it was: the DEVMODE, and each out value.
  DEVMODEW devmode{};
  devmode.dmSize = sizeof devmode;
  devmode.dmPaperSize = 9;
  const DEVMODEW before = devmode;
  const auto untouched = [&] { return std::memcmp(&devmode, &before, sizeof devmode) == 0; };
  LONG value = 77;
  EXPECT_EQ(manager.GetItemInt(&devmode, sizeof devmode, 1, &value), E_FAIL);
  EXPECT_EQ(value, 77);
  EXPECT_EQ(manager.SetItemInt(&devmode, sizeof devmode, 1, 2), E_FAIL);
  EXPECT_EQ(manager.SetItemText(&devmode, sizeof devmode, 1, "x", 1), E_FAIL);
  EXPECT_TRUE(untouched());
  char text[4] = "abc";
  DWORD length = sizeof text;
  EXPECT_EQ(manager.GetItemText(&devmode, sizeof devmode, 1, text, &length), E_FAIL);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(length, sizeof text);
  LOGFONTW font{};
  font.lfHeight = 12;
  EXPECT_EQ(manager.GetItemLogFontW(1, &font), E_FAIL);
  EXPECT_EQ(font.lfHeight, 12);
  EXPECT_EQ(manager.SetItemLogFontW(1, font), E_FAIL);
  DWORD type = 5;
  EXPECT_EQ(manager.GetItemValueType(1, &type), 0u);
  EXPECT_EQ(type, 5u);
  std::list<LONG> list{3};
  EXPECT_FALSE(manager.GetItemValueList(1, list));
  EXPECT_EQ(list, std::list<LONG>{3});
  std::list<Qvpf::DdmItemId> ids;
  manager.GetAllItemIds(ids);
  EXPECT_TRUE(ids.empty());
  EXPECT_FALSE(manager.SkipStartupRules());
  Pr_NotStealModule();
}

// ---------------------------------------------------------------------------
// Macros and the constraint engine

// The macros of the small description: one that narrows the units, one that
// yields a value list, one whose switch finds no case and that has no
// "*Return:" of its own.
constexpr char kMacroText[] = R"(
*ConstraintMacro: CM_Units
{
    *Return: LIST(Inches,yard)
}
*Macro: M
{
    *Return: LIST(A,B)
}
*ConstraintMacro: Empty
{
    *Switch: NoSuchFeature
    {
        *Case: Other
        {
            *Return: A
        }
    }
}
)";

class MacroManager : public EdgeManager {
 protected:
  void StartWithMacros() { StartWith(EdgeText(true) + kMacroText); }
};

TEST_F(MacroManager, MacrosNarrowOptionListsAndResolveValues) {
  StartWithMacros();
  std::vector<std::string> options;
  ASSERT_EQ(manager_.GetOptionKeywords("Units", options, 0), S_OK);
  EXPECT_EQ(options, (std::vector<std::string>{"Inches"}));
  options.clear();
  ASSERT_EQ(manager_.GetOptionKeywords("Staple", options, 0), S_OK);
  EXPECT_EQ(options, (std::vector<std::string>{"On", "Off"}));

  const struct {
    std::string value;
    bool resolved;
    std::string after;
  } cases[] = {
      {"@M", true, "A"}, {"@Empty", false, "@Empty"}, {"@Nothing", false, "@Nothing"}, {"plain", true, "plain"}};
  for (const auto& c : cases) {
    std::string value = c.value;
    EXPECT_EQ(manager_.ResolveMacroValue(value), c.resolved) << c.value;
    EXPECT_EQ(value, c.after);
  }
}

class MockCstHandler : public Qvpf::ICstHandler {
 public:
  MOCK_METHOD(bool, CollectConstrainedFeatures, (DWORD_PTR, DWORD_PTR, Qvpf::CCstFeaturesInfo&), (override));
  MOCK_METHOD(bool, CollectConstrainedOptionsFor, (DWORD_PTR, DWORD_PTR, const std::string&, Qvpf::CCstOptionsInfo&),
              (override));
  MOCK_METHOD(bool, CheckChange,
              (DWORD_PTR, DWORD_PTR, const std::string&, const std::string&, Qvpf::CWhyCstInfo&, bool), (override));
  MOCK_METHOD(bool, CheckChangeWithSwitchMap,
              (DWORD_PTR, DWORD_PTR, const std::string&, const std::string&, Qvpf::CWhyCstInfo&), (override));
  MOCK_METHOD(Qvpf::CCstDMM*, GetEngineView, (), (override));
  MOCK_METHOD(bool, IsSelectableAction, (DWORD), (override));
  MOCK_METHOD(bool, ResolveChange,
              (DWORD_PTR, DWORD_PTR, const std::string&, const std::string&, Qvpf::CFinalSolutionsInfo&), (override));
  MOCK_METHOD(void, RefreshConstrainedFeatures, (), (override));
  MOCK_METHOD(DWORD, GetFeatureConstraintLevel, (const std::string&), (override));
  MOCK_METHOD(bool, EvaluateMacro, (const std::string&, const std::string&, std::vector<std::string>&), (override));
};

MockCstHandler* g_nextHandler = nullptr;

std::unique_ptr<Qvpf::ICstHandler> HandOutMock(Qvpf::CDeviceDescription_PlugIn* description,
                                               Qvpf::IDeviceModelMgr* manager) {
  EXPECT_NE(description, nullptr);
  EXPECT_NE(manager, nullptr);
  return std::unique_ptr<Qvpf::ICstHandler>(std::exchange(g_nextHandler, nullptr));
}

MockCstHandler* g_nextOutputBinRule = nullptr;

std::unique_ptr<Qvpf::ICstHandler> HandOutOutputBinRule(Qvpf::ICstHandler* engine, Qvpf::IDeviceModelMgr* manager) {
  EXPECT_NE(engine, nullptr);
  EXPECT_NE(manager, nullptr);
  return std::unique_ptr<Qvpf::ICstHandler>(std::exchange(g_nextOutputBinRule, nullptr));
}

class ConstraintHooks : public testing::Test {
 protected:
  ConstraintHooks() : description_(Qvpf::CDXDSingleton::GetInstance()->LoadDescription(machine_.printer())) {
    Bind(manager_, {machine_.printer(), nullptr, part_.data(), uni_.get(), nullptr, description_.get()});
    EXPECT_EQ(manager_.Initialize(true, 0, 0), S_OK);
  }
  ~ConstraintHooks() override {
    Qvpf::SetCstHandlerMaker(nullptr);
    Qvpf::SetOutputBinHandlerMaker(nullptr);
    delete std::exchange(g_nextHandler, nullptr);
    delete std::exchange(g_nextOutputBinRule, nullptr);
  }
  MockCstHandler& InstallEngine() {
    g_nextHandler = new MockCstHandler;
    Qvpf::SetCstHandlerMaker(&HandOutMock);
    return *g_nextHandler;
  }
  // An output-bin rule that proposes these changes.
  void InstallOutputBinRule(const std::vector<std::pair<std::string, std::string>>& proposed) {
    g_nextOutputBinRule = new MockCstHandler;
    EXPECT_CALL(*g_nextOutputBinRule, ResolveChange(0, 0, std::string(), std::string(), _))
        .WillOnce(
            [proposed](DWORD_PTR, DWORD_PTR, const std::string&, const std::string&, Qvpf::CFinalSolutionsInfo& s) {
              for (const auto& [feature, option] : proposed) s.SetSolution(feature, option);
              return true;
            });
    Qvpf::SetOutputBinHandlerMaker(&HandOutOutputBinRule);
  }

  qvtest::SamplePrinterMachine machine_;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
  UniHelper uni_{qvhost::CoreHelperUni::Create(SampleCoreTable())};
  qvtest::PrivatePart part_;
  qvtest::StoredValues values_{description_.get(), machine_.printer(), part_};
  CDeviceModelMgr manager_;
};

TEST_F(ConstraintHooks, WithoutAnEngineEverythingIsSelectableAndNothingIsApplied) {
  // As for a printer whose description does not load.
  Qvpf::SetCstHandlerMaker(
      [](Qvpf::CDeviceDescription_PlugIn*, Qvpf::IDeviceModelMgr*) { return std::unique_ptr<Qvpf::ICstHandler>(); });
  // A choice kept with the job pop-up's settings.
  ASSERT_EQ(manager_.SetCurrentOptionA("JobOwnerName_Popup", "bob"), S_OK);
  ASSERT_EQ(manager_.StoreSettings(machine_.printer(), SettingsKind::kJobPopup), S_OK);
  ASSERT_EQ(manager_.SetCurrentOptionA("JobOwnerName_Popup", "alice"), S_OK);
  EXPECT_FALSE(manager_.UpdateConstraints());
  EXPECT_TRUE(manager_.IsFeatureSelectable("OutputColor"));
  Qvpf::CFinalSolutionsInfo solutions;
  EXPECT_FALSE(manager_.ApplyPrintingStartConstraints(solutions));
  EXPECT_FALSE(manager_.ApplyStartupRules());
  // The job pop-up's settings were loaded before the rules.
  EXPECT_EQ(manager_.GetSettingsKind(), SettingsKind::kJobPopup);
  EXPECT_EQ(Current(manager_, "JobOwnerName_Popup"), "bob");
}

TEST_F(ConstraintHooks, DimmedAndHiddenFeaturesAreNotSelectable) {
  MockCstHandler& engine = InstallEngine();
  EXPECT_CALL(engine, RefreshConstrainedFeatures()).Times(1);
  const struct {
    const char* feature;
    DWORD level;
    bool selectable;
  } cases[] = {{"A", Qvpf::kCstDimout, false},
               {"B", Qvpf::kCstHide, false},
               {"C", Qvpf::kCstNotAllow, true},
               {"D", Qvpf::kCstNormal, true}};
  for (const auto& c : cases) {
    EXPECT_CALL(engine, GetFeatureConstraintLevel(std::string(c.feature))).WillOnce(Return(c.level));
    EXPECT_EQ(manager_.IsFeatureSelectable(c.feature), c.selectable) << c.feature;
  }
}

TEST_F(ConstraintHooks, StartupRulesApplyWhatThePrintingStartProposes) {
  MockCstHandler& engine = InstallEngine();
  EXPECT_CALL(engine, ResolveChange(0, 0, std::string("Printing"), std::string("START"), _))
      .WillOnce([](DWORD_PTR, DWORD_PTR, const std::string&, const std::string&, Qvpf::CFinalSolutionsInfo& s) {
        s.SetSolution("OutputColor", "Gray");
        s.SetSolution("Duplex", "DuplexLongEdge");
        s.SetSolution("OutputColor", "Color");
        return true;
      });
  EXPECT_TRUE(manager_.ApplyStartupRules());
  EXPECT_EQ(manager_.GetSettingsKind(), SettingsKind::kJobPopup);
  EXPECT_EQ(values_.Get("OutputColor"), "Color");
  EXPECT_EQ(Current(manager_, "Duplex"), "DuplexLongEdge");
  LPCSTR core = nullptr;
  ASSERT_EQ(uni_->GetOption(nullptr, 0, "Duplex", &core), S_OK);
  EXPECT_STREQ(core, "VERTICAL");
}

TEST_F(ConstraintHooks, OutputBinRuleRunsBeforeThePrintingStart) {
  // One proposed change is made before the printing-start constraints run.
  MockCstHandler& engine = InstallEngine();
  InstallOutputBinRule({{"OutputColor", "Gray"}});
  EXPECT_CALL(engine, ResolveChange(0, 0, std::string("Printing"), std::string("START"), _))
      .WillOnce([&](DWORD_PTR, DWORD_PTR, const std::string&, const std::string&, Qvpf::CFinalSolutionsInfo&) {
        EXPECT_EQ(values_.Get("OutputColor"), "Gray");
        return true;
      });
  Qvpf::CFinalSolutionsInfo solutions;
  EXPECT_TRUE(manager_.ApplyPrintingStartConstraints(solutions));
}

TEST_F(ConstraintHooks, OutputBinRuleWithSeveralChangesRefusesTheStart) {
  MockCstHandler& engine = InstallEngine();
  EXPECT_CALL(engine, ResolveChange(_, _, _, _, _)).Times(0);
  InstallOutputBinRule({{"OutputColor", "Gray"}, {"Duplex", "DuplexLongEdge"}});
  values_.Set("OutputColor", "Color");
  const std::string duplex = Current(manager_, "Duplex");
  EXPECT_FALSE(manager_.ApplyStartupRules());
  EXPECT_EQ(values_.Get("OutputColor"), "Color");
  EXPECT_EQ(Current(manager_, "Duplex"), duplex);
}

}  // namespace
