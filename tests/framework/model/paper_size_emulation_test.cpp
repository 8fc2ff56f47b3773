// The paper-size feature while the driver emulates another driver's DEVMODE:
// every form of the spooler's forms database that is neither a description
// size nor one of the driver's own common forms is offered too, after the
// user forms and the custom size, shown by its database name, and written
// as its database position. Over a manager bound to the installed sample
// printer (its driver's ".cfg" given the emulation section here), a small
// description and a core-driver table of its own, under either core driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <win/profileapi.h>
#include <win/windows.h>
#include <win/winspool.h>

#include "framework/base/driver_info.h"
#include "framework/description/compile_description.h"
#include "framework/description/device_description_plugin_bin.h"
#include "framework/description/dxd_tree.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/features/feature_paper_size.h"
#include "framework/model/forms/form.h"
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

// "Letter" is described under a name of its own, so that the name shown in
// emulation (the database's) can be told from the description's. A5 names
// no form under the Unidrv core (its paper number is beyond the database)
// and is found by the core driver's name under the PostScript core.
constexpr char kEmulationPaperText[] = R"(*DXDSpecVersion: 1.2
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
        *Name: "US Letter"
        *dmPaperSize: 1
        *PageDimensions: PAIR(5100, 6600)
    }
    *Option: A4
    {
        *Name: "A4"
        *rcRegisterNameID: a4
        *PageDimensions: PAIR(4960, 7015)
    }
    *Option: A5
    {
        *Name: "A5"
        *dmPaperSize: 5000
    }
    *Option: SpecifySize
    {
        *Name: "Custom Size"
        *GPDKeywordMap: CUSTOMSIZE
        *PPDKeywordMap: CustomPageSize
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
*Feature: DevmodeEmulation
{
    *InputType: Text
    *DefaultOption: On
}
)";

constexpr char kEmulationCoreText[] = R"(core gpd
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
option A4
attribute UNICODE DisplayName "A4"
attribute SIZE PaperDimension 210000 297000
option A5
attribute UNICODE DisplayName "A5"
attribute SIZE PaperDimension 148000 210000
option CustomPageSize
feature %CustomPageSize "0 0 0 0 ShortEdge"
option "0 0 0 0 ShortEdge"
)";

// A3's position in the database, and so its paper number.
constexpr SHORT kA3 = 8;

// The custom size's limits of the description, thousandths of a millimetre.
constexpr LONG kMinWidth = 90000, kMaxWidth = 297000, kMinLength = 127000, kMaxLength = 432000;

const qvhost::CoreFeatureTable& EmulationCoreTable() {
  static const qvhost::CoreFeatureTable table = [] {
    std::string error;
    auto parsed = qvhost::CoreFeatureTable::Parse(kEmulationCoreText, error);
    if (!parsed) ADD_FAILURE() << error;
    return parsed.value_or(qvhost::CoreFeatureTable{});
  }();
  return table;
}

std::vector<std::string> Options(CDeviceModelMgr& manager, DWORD variant = 0) {
  std::vector<std::string> options;
  EXPECT_EQ(Qvpf::GetPaperSizeOptions(&manager, variant, options), S_OK) << variant;
  return options;
}

bool Lists(const std::vector<std::string>& options, const std::string& option) {
  return std::find(options.begin(), options.end(), option) != options.end();
}

std::string CurrentEmulatedOption(CDeviceModelMgr& manager, const std::string& feature) {
  std::string option;
  return SUCCEEDED(manager.GetCurrentOptionA(feature, option)) ? option : "(failed)";
}

LONG Number(CDeviceModelMgr& manager, const std::string& option, const char* attribute) {
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  LONG value = -1;
  if (manager.GetOptionAttribute("PaperSize", option.c_str(), attribute, &type, &data, &size) == S_OK && data &&
      size >= sizeof value)
    std::memcpy(&value, data, sizeof value);
  return value;
}

std::u16string Wide(CDeviceModelMgr& manager, const std::string& option, const char* attribute) {
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  if (manager.GetOptionAttribute("PaperSize", option.c_str(), attribute, &type, &data, &size) != S_OK || !data ||
      type != kADT_UNICODE)
    return u"(failed)";
  const auto* text = static_cast<const char16_t*>(data);
  return std::u16string(text, std::find(text, text + size / sizeof(char16_t), u'\0'));
}

// The forms database as the spooler enumerates it.
std::vector<FORM_INFO_1W> DatabaseForms(HANDLE printer, std::vector<BYTE>& buffer) {
  DWORD needed = 0, returned = 0;
  EnumFormsW(printer, 1, nullptr, 0, &needed, &returned);
  buffer.assign(needed, 0);
  if (needed == 0 || !EnumFormsW(printer, 1, buffer.data(), needed, &needed, &returned)) return {};
  std::vector<FORM_INFO_1W> forms(returned);
  std::memcpy(forms.data(), buffer.data(), returned * sizeof(FORM_INFO_1W));
  return forms;
}

class EmulatedPapers : public testing::TestWithParam<CoreKind> {
 protected:
  EmulatedPapers() {
    CForm::DestroyFormCollection();
    std::filesystem::create_directories(machine_.root().c_drive("desc"));
    std::filesystem::copy_file(std::string(QV_RESOURCE_DIR) + "/qvstr.res", machine_.root().c_drive("desc/qvstr.dll"));
    std::ofstream(machine_.root().c_drive("desc/paper.dxd"), std::ios::binary)
        << qvtest::WithStorageClass(kEmulationPaperText);
    description_ = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(
        Qvpf::CompileDescription(Qvpf::CDxdTree(u"C:\\desc\\paper.dxd")));
    description_->SetFolderFromPath(u"C:\\desc\\paper.dxd");
    devmode_.dmSize = sizeof devmode_;
  }
  ~EmulatedPapers() override {
    manager_.reset();
    CForm::DestroyFormCollection();
  }

  bool postscript() const { return GetParam() == CoreKind::kPostScript; }

  // Writes the form-database mode into the emulation section of the
  // installed driver's ".cfg" (the section is missing until then).
  void SetFormDbMode(const char16_t* mode) {
    const std::u16string cfg = Qvpf::FindDriverDependentFile(machine_.printer(), u".cfg");
    ASSERT_FALSE(cfg.empty());
    ASSERT_TRUE(WritePrivateProfileStringW(u"DME,1", u"formdb.mode", mode, cfg.c_str()));
  }

  // A fresh manager, which reads the driver's ".cfg" as it initialises,
  // bound like the driver's; the forms added are loaded by the collection's
  // first attach.
  void Start() {
    manager_.reset();
    CForm::DestroyFormCollection();
    manager_ = std::make_unique<CDeviceModelMgr>();
    manager_->SetPrinter(machine_.printer());
    manager_->SetPublicDevmode(&devmode_);
    manager_->SetPrivateDevmode(part_.data());
    values_.emplace(description_.get(), machine_.printer(), part_);
    if (postscript())
      manager_->SetCoreHelperPS(ps_.get());
    else
      manager_->SetCoreHelperUni(uni_.get());
    manager_->SetDescription(description_.get());
    ASSERT_EQ(manager_->Initialize(true, 0, 0), S_OK);
    for (const auto& [feature, option] : {std::pair{"pfsst_DisplayUserSize", "On"},
                                          {"DevmodeEmulation", "On"},
                                          {"CustomPageWidth", "2100"},
                                          {"CustomPageLength", "2970"}})
      values_->Set(feature, option);
    ASSERT_NE(dynamic_cast<Qvpf::CFeature_PaperSize*>(manager_->FindFeature("PaperSize")), nullptr);
  }

  // In emulation, with a local form "Photo" ("QVL_1") and one common form
  // of the driver's own, "Wide", added after the database's predefined forms.
  void StartEmulated() {
    ASSERT_NO_FATAL_FAILURE(SetFormDbMode(u"1"));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(manager_->IsDevmodeEmulation());
    CForm* forms = CForm::GetInstance(manager_.get());
    ASSERT_TRUE(forms->AddForm(Form(Qvpf::kFormTypeLocal, u"Photo", 100000, 150000)));
    ASSERT_TRUE(forms->AddForm(Form(Qvpf::kFormTypeCommon, u"Wide", 200000, 250000)));
    common_ = "QVC_" + std::to_string(DatabaseForms(machine_.printer(), buffer_).size());
  }

  static PaperFormInfo Form(LONG type, const std::u16string& name, LONG width, LONG length) {
    PaperFormInfo form;
    form.formType = type;
    form.formName = name;
    form.width = width;
    form.length = length;
    form.imageableArea = {0, length, width, 0};
    return form;
  }

  // The list without the database's other forms.
  std::vector<std::string> OwnOptions() const {
    std::vector<std::string> options = {"Letter", "A4"};
    if (postscript()) options.push_back("A5");
    options.insert(options.end(), {common_, "QVL_1", "SpecifySize"});
    return options;
  }

  // The database's built-in forms that fit the custom size's limits, in
  // database order, but for those a description size stands for.
  std::vector<std::string> OtherOptions() {
    std::vector<std::u16string> described = {u"Letter", u"A4"};
    if (postscript()) described.push_back(u"A5");
    std::vector<std::string> options;
    const std::vector<FORM_INFO_1W> forms = DatabaseForms(machine_.printer(), buffer_);
    for (size_t i = 0; i < forms.size(); ++i) {
      const FORM_INFO_1W& form = forms[i];
      if (form.Flags != FORM_BUILTIN || std::find(described.begin(), described.end(), form.pName) != described.end())
        continue;
      if (form.Size.cx < kMinWidth || form.Size.cx > kMaxWidth || form.Size.cy < kMinLength ||
          form.Size.cy > kMaxLength)
        continue;
      options.push_back("QVC_" + std::to_string(i + 1));
    }
    return options;
  }

  qvtest::SamplePrinterMachine machine_;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
  qvtest::UniHelper uni_{qvhost::CoreHelperUni::Create(EmulationCoreTable())};
  qvtest::PsHelper ps_{qvhost::CoreHelperPS::Create(EmulationCoreTable())};
  DEVMODEW devmode_{};
  qvtest::PrivatePart part_;
  // The manager's values as its stores keep them.
  std::optional<qvtest::StoredValues> values_;
  std::unique_ptr<CDeviceModelMgr> manager_;
  std::string common_;
  std::vector<BYTE> buffer_;
};

INSTANTIATE_TEST_SUITE_P(BothCores, EmulatedPapers, testing::Values(CoreKind::kUnidrv, CoreKind::kPostScript),
                         [](const auto& info) { return info.param == CoreKind::kUnidrv ? "Unidrv" : "PostScript"; });

// "QVC_8" is the database's A3, a built-in form no description size names.
TEST_P(EmulatedPapers, OtherFormsNeedTheSwitchAndTheFormDatabaseMode) {
  const struct {
    const char16_t* mode;  // null: no emulation section
    const char* emulation;
    bool emulated;
  } cases[] = {
      {nullptr, "On", false}, {u"0", "On", false}, {u"2", "On", false}, {u"1", "Off", false}, {u"1", "On", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.emulation) + " mode " + (c.mode ? std::string(c.mode, c.mode + 1) : "none"));
    if (c.mode) {
      ASSERT_NO_FATAL_FAILURE(SetFormDbMode(c.mode));
    }
    ASSERT_NO_FATAL_FAILURE(Start());
    values_->Set("DevmodeEmulation", c.emulation);
    EXPECT_EQ(manager_->IsDevmodeEmulation(), c.emulated);
    EXPECT_EQ(Lists(Options(*manager_), "QVC_8"), c.emulated);
    EXPECT_EQ(Wide(*manager_, "QVC_8", "FormName"), c.emulated ? u"A3" : u"(failed)");
  }
}

TEST_P(EmulatedPapers, OtherFormsComeLastAndOnlyWithTheirFlag) {
  ASSERT_NO_FATAL_FAILURE(StartEmulated());
  const std::vector<std::string> own = OwnOptions();
  const std::vector<std::string> others = OtherOptions();
  ASSERT_TRUE(Lists(others, "QVC_8"));
  EXPECT_FALSE(Lists(others, "QVC_76"));  // A3 rotated: wider than the custom size allows
  EXPECT_EQ(Lists(others, "QVC_11"), !postscript());

  std::vector<std::string> all = own;
  all.insert(all.end(), others.begin(), others.end());
  EXPECT_EQ(Options(*manager_), all);
  EXPECT_EQ(Options(*manager_, Qvpf::kPaperListOther), others);
  EXPECT_EQ(Options(*manager_, 0x0F), own);
  EXPECT_EQ(Options(*manager_, Qvpf::kPaperListCommon), std::vector<std::string>{common_});

  // Without the user sizes neither the driver's common forms nor the
  // database's other ones are offered.
  values_->Set("pfsst_DisplayUserSize", "Off");
  std::vector<std::string> shown = own;
  shown.erase(std::find(shown.begin(), shown.end(), common_));
  EXPECT_EQ(Options(*manager_), shown);

  // Switched off, the next list drops the other forms and their records.
  values_->Set("pfsst_DisplayUserSize", "On");
  values_->Set("DevmodeEmulation", "Off");
  EXPECT_EQ(Options(*manager_), own);
  EXPECT_EQ(Number(*manager_, "QVC_8", "FormID"), -1);
}

TEST_P(EmulatedPapers, DatabaseFormsShowTheirDatabaseNames) {
  ASSERT_NO_FATAL_FAILURE(StartEmulated());
  std::vector<PaperFormInfo> others;
  ASSERT_TRUE(CForm::GetInstance(manager_.get())->GetForms(others, CForm::kCommonForms, true));
  const auto a3 = std::find_if(others.begin(), others.end(), [](const auto& form) { return form.formName == u"A3"; });
  ASSERT_NE(a3, others.end());
  ASSERT_EQ(a3->displayName.rfind(u"A3 (", 0), 0u);

  Options(*manager_);
  EXPECT_EQ(Number(*manager_, "QVC_8", "FormID"), 8);
  EXPECT_EQ(Number(*manager_, "QVC_8", "FormType"), Qvpf::kFormTypeCommon);
  EXPECT_EQ(Wide(*manager_, "QVC_8", "DisplayNameBase"), a3->displayName);
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  ASSERT_EQ(manager_->GetOptionAttribute("PaperSize", "QVC_8", "PaperDimension", &type, &data, &size), S_OK);
  std::array<LONG, 2> dimension{};
  std::memcpy(dimension.data(), data, sizeof dimension);
  EXPECT_EQ(dimension, (std::array<LONG, 2>{297000, 420000}));

  // In emulation a form of the database, the description's included, shows
  // its database name; user forms and the custom size keep their own.
  const std::u16string wide = Wide(*manager_, common_, "DisplayNameBase");
  const std::u16string photo = Wide(*manager_, "QVL_1", "DisplayNameBase");
  ASSERT_EQ(wide.rfind(u"Wide (", 0), 0u);
  ASSERT_EQ(photo.rfind(u"Photo (", 0), 0u);
  const struct {
    std::string option;
    std::u16string emulated, plain;
  } cases[] = {
      {"Letter", u"Letter", u"US Letter"},
      {"A4", u"A4", u"A4"},
      {common_, u"Wide", wide},
      {"QVL_1", photo, photo},
      {"QVC_8", u"A3", u"(failed)"},
      {"SpecifySize", u"Custom Size", u"Custom Size"},
  };
  for (const auto& c : cases) EXPECT_EQ(Wide(*manager_, c.option, "DisplayName"), c.emulated) << c.option;
  values_->Set("DevmodeEmulation", "Off");
  Options(*manager_);
  for (const auto& c : cases) EXPECT_EQ(Wide(*manager_, c.option, "DisplayName"), c.plain) << c.option;
}

TEST_P(EmulatedPapers, ChoosingADatabaseFormWritesItsPosition) {
  ASSERT_NO_FATAL_FAILURE(StartEmulated());
  manager_->SetSettingsKind(1);
  const std::string commonNumber = std::to_string(Number(*manager_, common_, "FormID"));
  // The paper number is read as the manager answers "dmPaperSize".
  const struct {
    std::string option;
    std::string formName, formType, paper;
    DWORD fieldsSet, fieldsClear;
  } cases[] = {
      {"QVL_1", "Photo", "Local", "256", DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH, DM_FORMNAME},
      {"QVC_8", "A3", "Common", "8", 0, DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME},
      {common_, "Wide", "Common", commonNumber, 0, DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME},
      {"QVC_8", "A3", "Common", "8", 0, DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME},
      {"Letter", "Letter", "Fixed", "8", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    devmode_.dmFields = DM_FORMNAME | DM_PAPERLENGTH | DM_PAPERWIDTH;
    ASSERT_EQ(manager_->SetCurrentOptionA("PaperSize", c.option), S_OK);
    EXPECT_EQ(values_->Get("SelectedFormName"), c.formName);
    EXPECT_EQ(CurrentEmulatedOption(*manager_, "SelectedFormType"), c.formType);
    EXPECT_EQ(CurrentEmulatedOption(*manager_, "dmPaperSize"), c.paper);
    EXPECT_EQ(devmode_.dmFields & c.fieldsSet, c.fieldsSet);
    EXPECT_EQ(devmode_.dmFields & c.fieldsClear, 0u);
    EXPECT_EQ(CurrentEmulatedOption(*manager_, "PaperSize"), c.option);
  }

  // A DEVMODE of the database's paper number finds the form; switched off,
  // it finds nothing, so the stored option stands, and the form cannot be
  // chosen.
  manager_->SetSettingsKind(3);
  DEVMODEW devmode{};
  devmode.dmSize = sizeof devmode;
  devmode.dmFields = DM_PAPERSIZE;
  devmode.dmPaperSize = kA3;
  LPCSTR option = nullptr;
  ASSERT_EQ(manager_->GetCurrentOptionEx(&devmode, sizeof devmode, "PaperSize", &option), S_OK);
  EXPECT_STREQ(option, "QVC_8");

  values_->Set("DevmodeEmulation", "Off");
  Options(*manager_);
  ASSERT_EQ(manager_->GetCurrentOptionEx(&devmode, sizeof devmode, "PaperSize", &option), S_OK);
  EXPECT_STREQ(option, "Letter");  // the option stored last
  EXPECT_EQ(manager_->SetCurrentOptionA("PaperSize", "QVC_8"), E_FAIL);
}

}  // namespace
