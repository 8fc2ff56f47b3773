// The paper-size feature and the features that borrow its papers, over a
// manager bound to the installed sample printer (for its forms database), a
// small description of their own and a core-driver table of their own,
// under either core driver: the option lists from the three sources, the
// DEVMODE written for each kind of form, the current option read back, the
// imageable areas as the paper information reads them, the margins, output
// and preview papers and the custom size's limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <win/devmode_paper.h>
#include <win/testing.h>
#include <win/windows.h>

#include "framework/description/compile_description.h"
#include "framework/description/device_description_plugin_bin.h"
#include "framework/description/dxd_tree.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/features/feature_paper_size.h"
#include "framework/model/features/feature_paper_size_common.h"
#include "framework/model/features/feature_paper_size_uni.h"
#include "framework/model/forms/form.h"
#include "framework/model/paper_info.h"
#include "host/coredriver/core_feature_table.h"
#include "host/coredriver/core_helper_ps.h"
#include "host/coredriver/core_helper_uni.h"
#include "support/core_helpers.h"
#include "support/model_managers.h"
#include "support/sample_printer.h"

namespace {

using qvhost::CoreKind;
using Qvpf::CDeviceModelMgr;
using Qvpf::CForm;
using Qvpf::PaperFormInfo;

// Master units of 600 to the inch: "*PageDimensions:" 4960 is 209973.
constexpr char kPaperText[] = R"(*DXDSpecVersion: 1.2
*MasterUnits: PAIR(600,600)
*MaxLocalForm: 5
*MaxCommonForm: 5
*DefaultStringDLL: StringRes
*Feature: RESDLL
{
    *Option: StringRes
    {
        *Name: qvstr.dll
    }
}
*Feature: PaperSize
{
    *GPDKeywordMap: PaperSize
    *PPDKeywordMap: PageSize
    *DefaultOption: A4
    *Option: Letter
    {
        *Name: "Letter"
        *rcRegisterNameID: Letter
        *dmPaperSize: 1
        *DdmMap: 1
        *PageDimensions: PAIR(5100, 6600)
        *PrintableOrigin: PAIR(100, 100)
        *PrintableArea: PAIR(4900, 6400)
    }
    *Option: A4
    {
        *Name: "A4"
        *rcRegisterNameID: a4
        *DdmMap: 0x9
        *PageDimensions: PAIR(4960, 7015)
        *PrintableOrigin: PAIR(100, 100)
        *PrintableArea: PAIR(4760, 6815)
    }
    *Option: A5
    {
        *Name: "A5"
        *dmPaperSize: 5000
        *DdmMap: 11
    }
    *Option: SpecifySize
    {
        *Name: "Custom Size"
        *GPDKeywordMap: CUSTOMSIZE
        *PPDKeywordMap: CustomPageSize
        *CustPrintableOriginX: 100
        *CustPrintableOriginY: 100
        *MaxPrintableWidth: 4000
    }
}
*Feature: CustomPageWidth
{
    *InputType: Integer
    *MinValue: 900
    *MaxValue: 2970
    *DefaultOption: 2100
}
*Feature: CustomPageLength
{
    *InputType: Integer
    *MinValue: 1270
    *MaxValue: 4320
    *DefaultOption: 2970
}
*Feature: SelectedFormName
{
    *InputType: Text
}
*Feature: SelectedFormType
{
    *DefaultOption: Fixed
    *Option: Fixed
    {
    }
    *Option: Common
    {
    }
    *Option: Local
    {
    }
    *Option: Custom
    {
    }
}
*Feature: pfsst_DisplayUserSize
{
    *InputType: Text
    *DefaultOption: On
}
*Feature: Margins
{
    *InputType: Text
    *DefaultOption: Standard
}
*Feature: SpecifyMargins
{
    *InputType: Text
    *DefaultOption: Off
}
*Feature: SpecifyMarginsPaperSize
{
    *InputType: Text
    *DefaultOption: Off
}
*Feature: Margins_Top
{
    *InputType: Integer
    *DefaultOption: 0
}
*Feature: Margins_Bottom
{
    *InputType: Integer
    *DefaultOption: 0
}
*Feature: Margins_Left
{
    *InputType: Integer
    *DefaultOption: 0
}
*Feature: Margins_Right
{
    *InputType: Integer
    *DefaultOption: 0
}
*Feature: MarginsEntry1_PaperSize
{
    *InputType: Text
}
*Feature: MarginsEntry2_PaperSize
{
    *InputType: Text
}
*Feature: MarginsEntry2_Top
{
    *InputType: Integer
}
*Feature: OutputPaperSize
{
    *InputType: Text
    *DefaultOption: SameAsPaperSize
}
*Feature: SelectedOutputFormCRC
{
    *InputType: Integer
    *DefaultOption: 0
}
*Feature: SelectedLocalFormWidth
{
    *InputType: Integer
}
*Feature: SelectedLocalFormLength
{
    *InputType: Integer
}
*Feature: wmPreviewPaperSize
{
    *InputType: Text
}
)";

// The PostScript core reports sizes in thousandths of a millimetre; its
// imageable areas are taken value for value as left, bottom, right, top.
constexpr char kCoreText[] = R"(core gpd
feature PaperSize A4
option Letter
option A4
option A5
option CUSTOMSIZE

core ppd
feature PageSize A4
option Letter
attribute UNICODE DisplayName "Letter"
attribute SIZE PaperDimension 215900 279400
attribute RECT ImageableArea 4000 275400 211900 4000
option A4
attribute UNICODE DisplayName "A4"
attribute SIZE PaperDimension 210000 297000
attribute RECT ImageableArea 5000 292000 205000 5000
option A5
attribute UNICODE DisplayName "A5"
attribute SIZE PaperDimension 148000 210000
attribute RECT ImageableArea 4000 206000 144000 4000
option CustomPageSize
attribute RECT HWMargins 6000 0 0 4000
feature %CustomPageSize "0 0 0 0 ShortEdge"
option "0 0 0 0 ShortEdge"
option "595 842 0 0 ShortEdge"
)";

// Parses the core-driver table once, on first use. A parse error is recorded as a test failure
// only in the test that triggers the parse. After that every caller gets an empty table, so later
// tests would fail on missing papers and not on the syntax error itself. The table is static, so
// the returned reference stays valid for the whole run.
const qvhost::CoreFeatureTable& PaperCoreTable() {
  static const qvhost::CoreFeatureTable table = [] {
    std::string error;
    auto parsed = qvhost::CoreFeatureTable::Parse(kCoreText, error);
    if (!parsed) ADD_FAILURE() << error;
    return parsed.value_or(qvhost::CoreFeatureTable{});
  }();
  return table;
}

// Variant 0 asks for the unfiltered list. A failed call is recorded but does not stop the test, so
// the comparison in the caller then fails as well, on whatever the list holds.
std::vector<std::string> Options(CDeviceModelMgr& manager, const char* feature) {
  std::vector<std::string> options;
  EXPECT_EQ(manager.GetOptionKeywords(feature, options, 0), S_OK) << feature;
  return options;
}

// The text "(failed)" matches no option name used here, so a failed read shows up as a mismatch in
// the caller's comparison. SUCCEEDED also accepts success codes other than S_OK.
std::string CurrentPaperOption(CDeviceModelMgr& manager, const std::string& feature) {
  std::string option;
  return SUCCEEDED(manager.GetCurrentOptionA(feature, option)) ? option : "(failed)";
}

// Reads an attribute made of N LONGs: 1 for an ID or type, 2 for width and length, 4 for left,
// bottom, right and top. Larger data is accepted and only its first N values are taken. On failure
// the result is all zeros and the test is marked failed but goes on, so callers may index the
// array without a check.
template <size_t N>
std::array<LONG, N> Longs(CDeviceModelMgr& manager, const char* feature, const std::string& option,
                          const char* attribute) {
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  std::array<LONG, N> values{};
  if (manager.GetOptionAttribute(feature, option.c_str(), attribute, &type, &data, &size) != S_OK || !data ||
      size < sizeof values) {
    ADD_FAILURE() << option << " " << attribute;
    return values;
  }
  // Copying the bytes out avoids any assumption about the alignment of the returned pointer and
  // leaves the caller with values of its own.
  std::memcpy(values.data(), data, sizeof values);
  return values;
}

std::u16string WideAttribute(CDeviceModelMgr& manager, const char* feature, const std::string& option,
                             const char* attribute) {
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  if (manager.GetOptionAttribute(feature, option.c_str(), attribute, &type, &data, &size) != S_OK || !data ||
      type != kADT_UNICODE)
    return u"(failed)";
  // The size is in bytes, hence the division. The text ends at the first null character or, if
  // there is none, at the end of the data, so a missing terminator cannot lead the search past the
  // buffer.
  const auto* text = static_cast<const char16_t*>(data);
  return std::u16string(text, std::find(text, text + size / sizeof(char16_t), u'\0'));
}

// Fixture that runs each test once per core driver. The constructor prepares the files and the
// compiled description, Start() binds and initialises the manager, and AddForms() then adds the
// user's forms. A test calls them in that order, and sets the locale before Start() where the
// regional paper matters.
class PaperFeatures : public testing::TestWithParam<CoreKind> {
 protected:
  PaperFeatures() {
    // The form collection is shared by the whole process, so forms left by an earlier test would
    // otherwise appear in this one's lists.
    CForm::DestroyFormCollection();
    std::filesystem::create_directories(machine_.root().c_drive("desc"));
    std::filesystem::copy_file(std::string(QV_RESOURCE_DIR) + "/qvstr.res", machine_.root().c_drive("desc/qvstr.dll"));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the description is compiled from it below.
    std::ofstream(machine_.root().c_drive("desc/paper.dxd"), std::ios::binary) << qvtest::WithStorageClass(kPaperText);
    description_ = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(
        Qvpf::CompileDescription(Qvpf::CDxdTree(u"C:\\desc\\paper.dxd")));
    description_->SetFolderFromPath(u"C:\\desc\\paper.dxd");
    devmode_.dmSize = sizeof devmode_;
  }
  // The body runs before the members are destroyed, so the collection is dropped while the manager
  // and the sample printer still exist.
  ~PaperFeatures() override { CForm::DestroyFormCollection(); }

  bool postscript() const { return GetParam() == CoreKind::kPostScript; }

  // Binds and initialises the manager; forms added before are loaded by the
  // collection's first attach.
  void Start() {
    // Everything the manager works on is handed over before Initialize(). It gets the addresses of
    // the fixture's DEVMODE and private part, so tests can look at devmode_ directly after a
    // change, and values_ reads and writes the same private part.
    manager_.SetPrinter(machine_.printer());
    manager_.SetPublicDevmode(&devmode_);
    manager_.SetPrivateDevmode(part_.data());
    values_.emplace(description_.get(), machine_.printer(), part_);
    // Both helpers exist in every run, but the manager is given only the one under test. That
    // choice is what makes the expected results differ between the two runs.
    if (postscript())
      manager_.SetCoreHelperPS(ps_.get());
    else
      manager_.SetCoreHelperUni(uni_.get());
    manager_.SetDescription(description_.get());
    ASSERT_EQ(manager_.Initialize(true, 0, 0), S_OK);
    // The settings a load would give them.
    for (const auto& [feature, option] : {std::pair{"pfsst_DisplayUserSize", "On"},
                                          {"CustomPageWidth", "2100"},
                                          {"CustomPageLength", "2970"},
                                          {"Margins", "Standard"},
                                          {"SpecifyMargins", "Off"},
                                          {"SelectedOutputFormCRC", "0"}})
      values_->Set(feature, option);
    // The cast checks that the manager built the special paper-size class for this feature. With a
    // class of another kind the lists and geometry tested below would come from different code.
    ASSERT_NE(dynamic_cast<Qvpf::CFeature_PaperSize*>(manager_.FindFeature("PaperSize")), nullptr);
  }

  // A local form 100 x 150 mm ("QVL_1"), one too large for the custom size
  // ("QVL_2"), and a common form of the database.
  void AddForms() {
    // Sizes are in thousandths of a millimetre. "Poster" is 400000 wide and the custom size stops
    // at 297000, so it is stored but missing from every expected list. "Photo" and "Wide" lie
    // within the limits of 90000 to 297000 by 127000 to 432000.
    CForm* forms = CForm::GetInstance(&manager_);
    ASSERT_TRUE(forms->AddForm(Form(Qvpf::kFormTypeLocal, u"Photo", 100000, 150000)));
    ASSERT_TRUE(forms->AddForm(Form(Qvpf::kFormTypeLocal, u"Poster", 400000, 200000)));
    ASSERT_TRUE(forms->AddForm(Form(Qvpf::kFormTypeCommon, u"Wide", 200000, 250000)));
  }

  // The imageable area is the whole sheet, in the order left, bottom, right, top: a 100000 x
  // 150000 form gets {0, 150000, 100000, 0}. Margins seen later on such a form therefore come from
  // the core driver or the description, not from the form.
  static PaperFormInfo Form(LONG type, const std::u16string& name, LONG width, LONG length) {
    PaperFormInfo form;
    form.formType = type;
    form.formName = name;
    form.width = width;
    form.length = length;
    form.imageableArea = {0, length, width, 0};
    return form;
  }

  // The option of the driver's one common form.
  std::string CommonOption() {
    // The number after "QVC_" depends on how many forms the database already holds, so the option
    // is found by its prefix. Taking the first match is enough because AddForms() adds a single
    // common form.
    for (const std::string& option : Options(manager_, "PaperSize"))
      if (option.rfind("QVC_", 0) == 0) return option;
    return "(none)";
  }

  qvtest::SamplePrinterMachine machine_;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
  qvtest::UniHelper uni_{qvhost::CoreHelperUni::Create(PaperCoreTable())};
  qvtest::PsHelper ps_{qvhost::CoreHelperPS::Create(PaperCoreTable())};
  DEVMODEW devmode_{};
  qvtest::PrivatePart part_;
  // The manager's values as its stores keep them.
  std::optional<qvtest::StoredValues> values_;
  // Declared last and so destroyed first: the manager holds pointers to the description, the
  // helpers, the DEVMODE and the private part declared above. Moving it up would let those go
  // while the manager still refers to them.
  CDeviceModelMgr manager_;
};

// The generator turns the parameter into a readable suffix, so a failure names the core driver and
// not just an index.
INSTANTIATE_TEST_SUITE_P(BothCores, PaperFeatures, testing::Values(CoreKind::kUnidrv, CoreKind::kPostScript),
                         [](const auto& info) { return info.param == CoreKind::kUnidrv ? "Unidrv" : "PostScript"; });

// ---------------------------------------------------------------------------
// Option lists

TEST_P(PaperFeatures, ListJoinsDescriptionSizesUserFormsAndTheCustomSize) {
  // ASSERT macros inside a helper only return from that helper. The wrapper stops the test too, so
  // it does not go on with a manager that failed to initialise.
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(AddForms());
  const std::string common = CommonOption();
  ASSERT_NE(common, "(none)");
  // A paper number beyond the database names no form; under the PostScript
  // core A5 is found by the core driver's name instead.
  const std::vector<std::string> sizes =
      postscript() ? std::vector<std::string>{"Letter", "A4", "A5"} : std::vector<std::string>{"Letter", "A4"};
  std::vector<std::string> all = sizes;
  // The order is part of the check: description sizes, common forms, local forms, custom size. The
  // common form comes before "QVL_1" although AddForms() adds it after "Photo".
  all.insert(all.end(), {common, "QVL_1", "SpecifySize"});
  EXPECT_EQ(Options(manager_, "PaperSize"), all);

  const struct {
    DWORD variant;
    std::vector<std::string> options;
  } cases[] = {
      {Qvpf::kPaperListCustom, {"SpecifySize"}},
      {Qvpf::kPaperListLocal, {"QVL_1"}},
      {Qvpf::kPaperListCommon | Qvpf::kPaperListLocal, {common, "QVL_1"}},
      {Qvpf::kPaperListDescription, sizes},
      // The constraint word USER_PAPERSIZE asks for the user's forms only.
      {Qvpf::kPaperListCommon | Qvpf::kPaperListLocal | Qvpf::kPaperListOther, {common, "QVL_1"}},
  };
  // The flags combine as a bit mask, and the result keeps the order of the full list. In the last
  // row kPaperListOther adds nothing, since the description of this fixture has no emulation
  // switch.
  for (const auto& c : cases) {
    std::vector<std::string> options;
    ASSERT_EQ(Qvpf::GetPaperSizeOptions(&manager_, c.variant, options), S_OK);
    EXPECT_EQ(options, c.options) << c.variant;
    // Every caller of the manager gets the same filtered list.
    std::list<std::string> listed;
    ASSERT_EQ(manager_.GetOptionKeywordList("PaperSize", listed, static_cast<int>(c.variant)), S_OK);
    EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.end()), c.options) << c.variant;
  }

  // Turning the user sizes off removes the common form only. The local form and the custom size
  // stay in the list.
  values_->Set("pfsst_DisplayUserSize", "Off");
  all.erase(std::find(all.begin(), all.end(), common));
  EXPECT_EQ(Options(manager_, "PaperSize"), all);
}

TEST_P(PaperFeatures, UserFormsNeedReadableCustomSizeLimits) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(AddForms());
  Qvpf::CustomSizeLimits limits;
  // The limits are the description's MinValue and MaxValue for CustomPageWidth and
  // CustomPageLength, turned from tenths into thousandths of a millimetre: 900 becomes 90000 and
  // 4320 becomes 432000.
  ASSERT_TRUE(Qvpf::GetCustomSizeLimits(&manager_, limits));
  EXPECT_EQ(limits.minWidth, 90000);
  EXPECT_EQ(limits.maxWidth, 297000);
  EXPECT_EQ(limits.minLength, 127000);
  EXPECT_EQ(limits.maxLength, 432000);
}

// ---------------------------------------------------------------------------
// Changes and the current option

TEST_P(PaperFeatures, EachKindOfFormIsWrittenItsOwnWay) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(AddForms());
  const std::string common = CommonOption();
  // The common form's ID is also its paper number, so it serves below as the expected
  // "dmPaperSize" once the form is chosen.
  const DWORD commonNumber = Longs<1>(manager_, "PaperSize", common, "FormID")[0];
  manager_.SetSettingsKind(1);

  // The paper number is read as the manager answers "dmPaperSize", the
  // length and width from the DEVMODE.
  const struct {
    std::string option;
    std::string formName, formType, paper;
    SHORT length, width;
    DWORD fieldsSet, fieldsClear;
  } cases[] = {
      {"QVL_1", "Photo", "Local", "256", 1500, 1000, DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH, DM_FORMNAME},
      {common, "Wide", "Common", std::to_string(commonNumber), 1500, 1000, 0,
       DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME},
      {"A4", "A4", "Fixed", std::to_string(commonNumber), 1500, 1000, 0, 0},
  };
  // The flags are set once, before the loop, because the rows build on each other. "QVL_1" writes
  // 1500 x 1000 in tenths of a millimetre; the common form then clears the length and width flags
  // but leaves the values; "A4" changes none of these fields, so the common form's paper number is
  // still there. Reordering the rows changes the expected values.
  devmode_.dmFields = DM_FORMNAME;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    ASSERT_EQ(manager_.SetCurrentOptionA("PaperSize", c.option), S_OK);
    EXPECT_EQ(values_->Get("SelectedFormName"), c.formName);
    EXPECT_EQ(CurrentPaperOption(manager_, "SelectedFormType"), c.formType);
    EXPECT_EQ(CurrentPaperOption(manager_, "dmPaperSize"), c.paper);
    EXPECT_EQ(devmode_.dmPaperLength, c.length);
    EXPECT_EQ(devmode_.dmPaperWidth, c.width);
    EXPECT_EQ(devmode_.dmFields & c.fieldsSet, c.fieldsSet);
    EXPECT_EQ(devmode_.dmFields & c.fieldsClear, 0u);
    EXPECT_EQ(CurrentPaperOption(manager_, "PaperSize"), c.option);
  }
  // An option that no source offers is refused.
  EXPECT_EQ(manager_.SetCurrentOptionA("PaperSize", "NoSuchPaper"), E_FAIL);
}

TEST_P(PaperFeatures, CustomSizeGoesToTheCoreDriverOrTheDevmode) {
  ASSERT_NO_FATAL_FAILURE(Start());
  manager_.SetSettingsKind(1);
  // The size is the 2100 x 2970 that Start() stored. The PostScript core gets it in points: 210 mm
  // * 72 / 25.4 is 595.3, so 595, and 297 mm gives 841.9, so 842. The core table has to list that
  // exact option text. The Unidrv core gets tenths of a millimetre in the DEVMODE.
  ASSERT_EQ(manager_.SetCurrentOptionA("PaperSize", "SpecifySize"), S_OK);
  EXPECT_EQ(CurrentPaperOption(manager_, "SelectedFormType"), "Custom");
  if (postscript()) {
    EXPECT_EQ(CurrentPaperOption(manager_, "PageSize"), "CustomPageSize");
    EXPECT_EQ(CurrentPaperOption(manager_, "%CustomPageSize"), "595 842 0 0 ShortEdge");
  } else {
    EXPECT_EQ(devmode_.dmPaperSize, DMPAPER_USER);
    EXPECT_EQ(devmode_.dmPaperWidth, 2100);
    EXPECT_EQ(devmode_.dmPaperLength, 2970);
  }
  EXPECT_EQ(CurrentPaperOption(manager_, "PaperSize"), "SpecifySize");
}

TEST_P(PaperFeatures, DevmodePaperFieldsFindTheirForm) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(AddForms());
  // Stores a known option first, which is the answer whenever the DEVMODE leads to no form.
  ASSERT_EQ(manager_.SetCurrentOptionA("PaperSize", "Letter"), S_OK);
  manager_.SetSettingsKind(3);
  const struct {
    DWORD fields;
    SHORT paper, width, length;
    std::string unidrv, postscript;
  } cases[] = {
      {DM_PAPERSIZE, DMPAPER_USER, 1000, 1500, "QVL_1", "QVL_1"},
      // No local form of that size: the Unidrv core's custom record, the
      // stored option under the PostScript core.
      {DM_PAPERSIZE, DMPAPER_USER, 2100, 2970, "SpecifySize", "Letter"},
      {DM_PAPERSIZE, 1, 0, 0, "Letter", "Letter"},
      {0, DMPAPER_USER, 1000, 1500, "SpecifySize", "Letter"},
  };
  // Width and length are in tenths of a millimetre, so 1000 x 1500 matches the 100000 x 150000
  // "Photo". The last row carries the same size without DM_PAPERSIZE, and the local form is then
  // not looked up: the Unidrv core still answers the custom size for DMPAPER_USER, the PostScript
  // core the stored "Letter".
  for (const auto& c : cases) {
    DEVMODEW devmode{};
    devmode.dmSize = sizeof devmode;
    devmode.dmFields = c.fields;
    devmode.dmPaperSize = c.paper;
    devmode.dmPaperWidth = c.width;
    devmode.dmPaperLength = c.length;
    LPCSTR option = nullptr;
    ASSERT_EQ(manager_.GetCurrentOptionEx(&devmode, sizeof devmode, "PaperSize", &option), S_OK);
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option, postscript() ? c.postscript : c.unidrv) << c.paper << " " << c.width;
  }
}

TEST_P(PaperFeatures, PropertySheetsReadTheStoredOption) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(AddForms());
  ASSERT_EQ(manager_.SetCurrentOptionA("PaperSize", "QVL_1"), S_OK);
  manager_.SetSettingsKind(0);
  // Under the Unidrv core a DEVMODE of a user-defined paper stands for the
  // custom size.
  EXPECT_EQ(CurrentPaperOption(manager_, "PaperSize"), postscript() ? "A4" : "SpecifySize");
}

// ---------------------------------------------------------------------------
// Geometry

TEST_P(PaperFeatures, GeometryOfEachKindAgreesWithThePaperInformation) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(AddForms());
  using Area = std::array<LONG, 4>;
  // Unidrv values come from 600 units to the inch, each converted and cut separately before
  // adding. For A4 the origin 100 is 4233 and the printable width 4760 is 201506, so the right
  // edge is 205739. For the custom size, (210000 - 169333) / 2 gives a left margin of 20333, and
  // the right edge is the sheet less that margin, 189667.
  const struct {
    std::string option;
    LONG width, length;
    Area unidrv, postscript;  // left, bottom, right, top
  } cases[] = {
      {"A4",
       postscript() ? 210000 : 209973,
       postscript() ? 297000 : 296968,
       {4233, 292734, 205739, 4233},
       {5000, 292000, 205000, 5000}},
      {"Letter", 215900, 279400, {4233, 275166, 211666, 4233}, {4000, 275400, 211900, 4000}},
      // Origin 4233 each side of the 100000 sheet fits the printable width
      // of 169333, the 210000 custom sheet is centred on it; the PostScript
      // core's hardware margins are 6000 and 4000.
      {"QVL_1", 100000, 150000, {4233, 145767, 95767, 4233}, {6000, 146000, 94000, 4000}},
      {"SpecifySize", 210000, 297000, {20333, 292767, 189667, 4233}, {6000, 293000, 204000, 4000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const auto dimension = Longs<2>(manager_, "PaperSize", c.option, "PaperDimension");
    EXPECT_EQ(dimension[0], c.width);
    EXPECT_EQ(dimension[1], c.length);
    const Area area = Longs<4>(manager_, "PaperSize", c.option, "ImageableArea");
    EXPECT_EQ(area, postscript() ? c.postscript : c.unidrv);
    const auto info = Qvpf::CPaperInfo::Create(&manager_, c.option);
    ASSERT_TRUE(info);
    // The area holds edge positions while the paper information holds distances from each edge, so
    // right and bottom are subtracted from the sheet. For A4 under the Unidrv core the right
    // margin is 209973 - 205739 = 4234, one more than the left because of the separate cuts.
    EXPECT_EQ(info->leftMargin, area[0]);
    EXPECT_EQ(info->topMargin, area[3]);
    EXPECT_EQ(info->rightMargin, dimension[0] - area[2]);
    EXPECT_EQ(info->bottomMargin, dimension[1] - area[1]);
    EXPECT_GT(info->imageableLength, 0);
  }
}

TEST_P(PaperFeatures, SpecifiedMarginsKeepTopAndBottomOnTheirEdges) {
  ASSERT_NO_FATAL_FAILURE(Start());
  values_->Set("SpecifyMargins", "On");
  // Margins are stored in tenths of a millimetre, so 40 becomes 4000 in the area. The four values
  // differ so that any two swapped edges would show.
  values_->Set("Margins_Left", "40");
  values_->Set("Margins_Right", "60");
  values_->Set("Margins_Top", "50");
  values_->Set("Margins_Bottom", "100");
  const auto area = Longs<4>(manager_, "PaperSize", "Letter", "ImageableArea");
  const auto info = Qvpf::CPaperInfo::Create(&manager_, "Letter");
  // The PostScript core keeps the area of its own table whatever margins are stored, so the rest
  // applies to the Unidrv core only.
  if (postscript()) {
    EXPECT_EQ(area, (std::array<LONG, 4>{4000, 275400, 211900, 4000}));
    return;
  }
  EXPECT_EQ(area, (std::array<LONG, 4>{4000, 279400 - 10000, 215900 - 6000, 5000}));
  EXPECT_EQ(info->topMargin, 5000);
  EXPECT_EQ(info->bottomMargin, 10000);
  EXPECT_EQ(info->imageableLength, 279400 - 15000);

  // With "None" and no specified margins the area is the full Letter sheet; the stored Margins_
  // values no longer count.
  values_->Set("Margins", "None");
  values_->Set("SpecifyMargins", "Off");
  EXPECT_EQ(Longs<4>(manager_, "PaperSize", "Letter", "ImageableArea"), (std::array<LONG, 4>{0, 279400, 215900, 0}));
}

TEST_P(PaperFeatures, NamesOfEachKind) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(AddForms());
  EXPECT_EQ(WideAttribute(manager_, "PaperSize", "A4", "FormName"), u"A4");
  EXPECT_EQ(WideAttribute(manager_, "PaperSize", "QVL_1", "FormName"), u"Photo");
  EXPECT_EQ(WideAttribute(manager_, "PaperSize", "A4", "DisplayName"), u"A4");
  EXPECT_EQ(WideAttribute(manager_, "PaperSize", "QVL_1", "DisplayName").rfind(u"Photo (", 0), 0u);
  EXPECT_EQ(Longs<1>(manager_, "PaperSize", "A4", "FormID")[0], 9);
  EXPECT_EQ(Longs<1>(manager_, "PaperSize", "QVL_1", "FormType")[0], Qvpf::kFormTypeLocal);
  // The custom size is no form of the database, so its ID is a fixed number that differs between
  // the core drivers.
  EXPECT_EQ(Longs<1>(manager_, "PaperSize", "SpecifySize", "FormID")[0], postscript() ? 0x7FFF : DMPAPER_USER);
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  EXPECT_EQ(manager_.GetOptionAttribute("PaperSize", "A5x", "PaperDimension", &type, &data, &size), E_FAIL);
}

// ---------------------------------------------------------------------------
// Arithmetic and the form index

TEST(PaperSizeArithmetic, PointsAndMasterUnits) {
  // The value is in thousandths of a millimetre: 297000 * 72 / 25400 is 841.9, which gives 842
  // rounded and 841 cut off. Negative values round by magnitude, so -210000 mirrors 210000.
  const struct {
    LONG value;
    bool round;
    LONG points;
  } toPoints[] = {{210000, true, 595}, {297000, true, 842}, {297000, false, 841}, {-210000, true, -595}, {0, true, 0}};
  for (const auto& c : toPoints)
    EXPECT_EQ(Qvpf::CFeature_PaperSize::ToPoints(c.value, 1000, c.round), c.points) << c.value;
  // The way back is coarser than the unit: 595 * 25400 / 72 is about 209903, yet the result is
  // 209900. A size sent through points and back is therefore not equal to the 210000 it started
  // from.
  EXPECT_EQ(Qvpf::CFeature_PaperSize::FromPoints(595, 1000, true), 209900);
  EXPECT_EQ(Qvpf::CFeature_PaperSize::FromPoints(-595, 1000, true), -209900);

  const struct {
    std::string text;
    bool parsed;
    LONG x, y;
  } pairs[] = {{"PAIR(4960, 7015)", true, 4960, 7015},
               {"PAIR( -5,6)", true, -5, 6},
               {"PAIR(1 2)", false, 0, 0},
               {"4960,7015", false, 0, 0},
               {"PAIR(1,2", false, 0, 0}};
  // Blanks after the bracket or the comma and a minus sign are accepted; the "PAIR(" prefix, the
  // comma and the closing bracket are all required. The numbers are compared only for text that
  // parses.
  for (const auto& c : pairs) {
    LONG x = 0, y = 0;
    EXPECT_EQ(Qvpf::CFeature_PaperSize_Uni::ParsePair(c.text, x, y), c.parsed) << c.text;
    if (!c.parsed) continue;
    EXPECT_EQ(x, c.x) << c.text;
    EXPECT_EQ(y, c.y) << c.text;
  }
}

TEST(PaperSizeRegion, LetterCountries) {
  // The rows sit on both sides of each change in the answer. 55 and 593 are single exceptions
  // between neighbours that use Letter, so the rule cannot be reduced to plain ranges without
  // them.
  const struct {
    DWORD country;
    bool letter;
  } cases[] = {{1, true},   {2, true},   {3, false},   {49, false}, {50, true},  {54, true},
               {55, false}, {56, true},  {59, true},   {60, false}, {81, false}, {499, false},
               {500, true}, {592, true}, {593, false}, {594, true}, {599, true}, {600, false}};
  for (const auto& c : cases) EXPECT_EQ(Qvpf::UsesLetterPaper(c.country), c.letter) << c.country;
}

// The form index of an option, over a database of a given size.
class IndexedPaperSize : public Qvpf::CFeature_PaperSize_Uni {
 public:
  using CFeature_PaperSize_Uni::CFeature_PaperSize_Uni;
  using CFeature_PaperSize_Uni::FindFormIndex;
};

TEST_P(PaperFeatures, FormIndexNeverPassesTheDatabase) {
  ASSERT_NO_FATAL_FAILURE(Start());
  WCHAR letter[] = u"LETTER";
  WCHAR a4[] = u"A4";
  const FORM_INFO_1W forms[] = {{0, letter, {}, {}}, {0, a4, {}, {}}};
  // Built directly, outside the manager's own features, so that the lookup can be given a two-form
  // database in place of the spooler's.
  IndexedPaperSize feature(&manager_, nullptr, "PaperSize", nullptr);
  const struct {
    const char* option;
    DWORD count;
    DWORD index;
  } cases[] = {
      {"Letter", 2, 0},       // "*dmPaperSize:" 1
      {"A4", 2, 1},           // by name, without regard to case
      {"A5", 2, 2},           // "*dmPaperSize:" 5000, far beyond the two forms
      {"Letter", 0, 0},       // an empty database
      {"SpecifySize", 2, 2},  // neither number nor name
  };
  // The index counts from 0 while paper numbers count from 1, so number 1 gives index 0. A result
  // equal to the count means no form was found, and a caller has to test for that before using it
  // as an index.
  for (const auto& c : cases) EXPECT_EQ(feature.FindFormIndex(c.option, forms, c.count), c.index) << c.option;
}

// ---------------------------------------------------------------------------
// Features that borrow the papers

TEST_P(PaperFeatures, DefaultsFollowTheRegion) {
  // 0x0409 is US English, a Letter region. The description names A4 as the default paper, so
  // "Letter" below shows that the region wins over it. The second margins entry starts out as
  // "NotDefined" whatever the region.
  qvtest::SetLocale(0x0409);
  ASSERT_NO_FATAL_FAILURE(Start());
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  const struct {
    const char* feature;
    const char* option;
  } cases[] = {
      {"PaperSize", "Letter"}, {"MarginsEntry1_PaperSize", "Letter"}, {"MarginsEntry2_PaperSize", "NotDefined"}};
  for (const auto& c : cases) {
    ASSERT_EQ(manager_.GetFeatureAttribute(c.feature, "DefaultOption", &type, &data, &size), S_OK) << c.feature;
    EXPECT_STREQ(static_cast<const char*>(data), c.option) << c.feature;
  }
}

TEST_P(PaperFeatures, OutputPaperIsTheDocumentsOrOneThatCanBeOutput) {
  // 0x0411 is Japanese, which makes A4 the regional paper. The fallback checked at the end of this
  // test depends on it.
  qvtest::SetLocale(0x0411);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(AddForms());
  const std::string common = CommonOption();
  std::vector<std::string> expected = {"SameAsPaperSize", "Letter", "A4"};
  if (postscript()) expected.push_back("A5");
  // The custom size is not offered for output, and "SameAsPaperSize" stands first in its place in
  // the list of choices.
  expected.insert(expected.end(), {common, "QVL_1"});
  EXPECT_EQ(Options(manager_, "OutputPaperSize"), expected);

  EXPECT_EQ(WideAttribute(manager_, "OutputPaperSize", "SameAsPaperSize", "DisplayName"), u"Same as Paper Size");
  EXPECT_EQ(WideAttribute(manager_, "OutputPaperSize", "SameAsPaperSize", "FormName"), u"\\");
  // "SameAsPaperSize" has no size of its own; its dimension is read from the paper chosen at that
  // moment, here Letter.
  ASSERT_EQ(manager_.SetCurrentOptionA("PaperSize", "Letter"), S_OK);
  EXPECT_EQ(Longs<2>(manager_, "OutputPaperSize", "SameAsPaperSize", "PaperDimension"),
            (std::array<LONG, 2>{215900, 279400}));

  // The form chosen is checked by its name: a change of the name behind the
  // option resets the choice to the factory default.
  ASSERT_EQ(manager_.SetCurrentOptionA("OutputPaperSize", "QVL_1"), S_OK);
  EXPECT_NE(values_->Get("SelectedOutputFormCRC"), "0");
  EXPECT_EQ(values_->Get("SelectedLocalFormWidth"), "100000");
  EXPECT_EQ(CurrentPaperOption(manager_, "OutputPaperSize"), "QVL_1");
  // Without "@CM_OutputPaperSize" the factory default is the regional paper.
  values_->Set("SelectedOutputFormCRC", "1");
  EXPECT_EQ(CurrentPaperOption(manager_, "OutputPaperSize"), "A4");
  values_->Set("SelectedOutputFormCRC", "0");
  values_->Set("OutputPaperSize", "A4");
  EXPECT_EQ(CurrentPaperOption(manager_, "OutputPaperSize"), "A4");
}

TEST_P(PaperFeatures, OutsideTheUsersSheetsALocalOutputFormIsTheCustomSize) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(AddForms());
  ASSERT_EQ(manager_.SetCurrentOptionA("OutputPaperSize", "QVL_1"), S_OK);
  // Initialises the same manager again with false where Start() passed true. The stored choice is
  // still "QVL_1", but it is now reported as "SpecifySize" with the form's own 100000 x 150000,
  // not the 210000 x 297000 of CustomPageWidth and CustomPageLength.
  ASSERT_EQ(manager_.Initialize(false, 0, 0), S_OK);
  EXPECT_EQ(CurrentPaperOption(manager_, "OutputPaperSize"), "SpecifySize");
  EXPECT_EQ(Longs<2>(manager_, "OutputPaperSize", "SpecifySize", "PaperDimension"),
            (std::array<LONG, 2>{100000, 150000}));
}

TEST_P(PaperFeatures, MarginsEntriesKeepPaperNumbers) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(AddForms());
  const char* entry = "MarginsEntry2_PaperSize";
  // Neither the common form nor the custom size can be given a margins entry; "NotDefined" leads
  // the list for an entry not in use.
  std::vector<std::string> expected = {"NotDefined", "Letter", "A4"};
  if (postscript()) expected.push_back("A5");
  expected.push_back("QVL_1");
  EXPECT_EQ(Options(manager_, entry), expected);
  EXPECT_EQ(WideAttribute(manager_, entry, "NotDefined", "DisplayName"), u"Not Defined");

  ASSERT_EQ(manager_.SetCurrentOptionA(entry, "A4"), S_OK);
  // The entry stores a number, not the option name: A4 is 9, its place in the forms database.
  // Local forms are numbered from 20000 up, which keeps them apart from database positions.
  EXPECT_EQ(values_->Get(entry), "9");
  EXPECT_EQ(CurrentPaperOption(manager_, entry), "A4");
  ASSERT_EQ(manager_.SetCurrentOptionA(entry, "QVL_1"), S_OK);
  EXPECT_GE(std::stoul(values_->Get(entry)), 20000u);
  EXPECT_EQ(CurrentPaperOption(manager_, entry), "QVL_1");
  // A stored value must be a number as a whole and belong to a known form: "9a" is not read as 9,
  // and 12345 names no paper.
  for (const char* stored : {"0", "", "9a", "12345"}) {
    values_->Set(entry, stored);
    EXPECT_EQ(CurrentPaperOption(manager_, entry), "NotDefined") << stored;
  }

  // The Unidrv core applies the entry's margins to its paper.
  if (postscript()) return;
  // Entry 2 is tied to A4 by number 9, and its top margin of 70 tenths of a millimetre becomes
  // 7000. Entry 1 is tied to Letter by number 1; the description has no top margin for it, so
  // Letter gets 0 and not the printable origin of 4233.
  values_->Set(entry, "9");
  values_->Set("SpecifyMargins", "On");
  values_->Set("SpecifyMarginsPaperSize", "On");
  values_->Set("MarginsEntry1_PaperSize", "1");
  values_->Set("MarginsEntry2_Top", "70");
  EXPECT_EQ(Longs<4>(manager_, "PaperSize", "A4", "ImageableArea")[3], 7000);
  EXPECT_EQ(Longs<4>(manager_, "PaperSize", "Letter", "ImageableArea")[3], 0);
}

TEST_P(PaperFeatures, PreviewPapersHaveNoCustomSize) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(AddForms());
  const std::vector<std::string> options = Options(manager_, "wmPreviewPaperSize");
  EXPECT_EQ(std::count(options.begin(), options.end(), "SpecifySize"), 0);
  // With the custom size gone, the local form closes the list. front() and back() need a list that
  // is not empty, which the description's own sizes provide.
  EXPECT_EQ(options.front(), "Letter");
  EXPECT_EQ(options.back(), "QVL_1");
}

}  // namespace
