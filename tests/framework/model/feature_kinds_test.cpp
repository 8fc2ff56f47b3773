// The feature kinds over a manager bound to the installed sample printer and
// a small description that names every special keyword: each kind's own
// answer, the bin and slot kept in step under the PostScript core, the
// watermark font's default, the warnings kept in the user's registry, and the
// defaults taken from the locale and the administrator's pre-configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <win/objbase.h>
#include <win/testing.h>
#include <win/windows.h>

#include "framework/base/current_user_reg_access.h"
#include "framework/base/driver_info.h"
#include "framework/base/encodings.h"
#include "framework/base/printer_data.h"
#include "framework/description/compile_description.h"
#include "framework/description/device_description_plugin_bin.h"
#include "framework/description/dxd_tree.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/feature.h"
#include "framework/model/keyword_value_pair.h"
#include "framework/model/regional_paper.h"
#include "framework/model/resource_text.h"
#include "host/coredriver/core_helper_ps.h"
#include "host/coredriver/core_helper_uni.h"
#include "support/core_helpers.h"
#include "support/model_managers.h"
#include "support/sample_printer.h"

namespace {

using Qvpf::CDeviceModelMgr;
namespace FeatureType = Qvpf::FeatureType;
namespace InputType = Qvpf::InputType;

// The warning test reads this key directly to see what the manager left there: a value named by
// the printer's id, and a second one with "IsInitialized" appended to that name.
constexpr char16_t kDontShowAgainKey[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DontShowMeThisDialogAgain";

// Tests edit this text, so its layout matters. A feature is cut from its "*Feature:" line to the
// first closing brace at the start of a line, which is why inner braces stay indented, and
// "STR(600)" may stand here just once. Upper and Main share Tray1 and the macro returns Main, so
// the choice of a bin for that slot has something to exclude; Manual has no slot.
constexpr char kKindsText[] = R"(*CustomizedDriver: True
*DefaultStringDLL: StringRes
*Feature: RESDLL
{
    *Option: StringRes
    {
        *Name: qvstr.dll
    }
}
*Feature: PDLKind
{
    *InputType: Text
}
*Feature: pfsst_FeatureSet
{
    *InputType: Text
}
*Feature: AccountingSystem
{
    *DefaultOption: Off
    *Option: Off
    {
    }
    *Option: Standard
    {
    }
}
*Feature: InputBin
{
    *DefaultOption: Auto
    *Option: Auto
    {
        *PPDKeywordMap: Auto
    }
    *Option: Upper
    {
        *PPDKeywordMap: Tray1
    }
    *Option: Main
    {
        *PPDKeywordMap: Tray1
    }
    *Option: Lower
    {
        *PPDKeywordMap: Tray2
    }
    *Option: Manual
    {
    }
}
*Feature: DefaultSource
{
    *Option: Auto
    {
    }
}
*Feature: FormFolder
{
    *InputType: Text
}
*Feature: wmLogfont
{
    *InputType: Text
    *DataType: STR(256)
}
*Feature: SpecialPagesSummary
{
    *InputType: Text
    *DataType: STR(600)
}
*Feature: WarningDisplaying
{
    *DefaultOption: Show
    *Option: Show
    {
    }
    *Option: NotShow
    {
    }
}
*Feature: FunctionSettings
{
    *InputType: Text
}
*Feature: Stacker
{
    *InputType: Text
}
*Feature: OffsetStacking
{
    *InputType: Text
}
*Feature: PunchHoleInMenu
{
    *InputType: Text
}
*Feature: StapleInMenu
{
    *InputType: Text
}
*Feature: FoldingType
{
    *InputType: Text
}
*Feature: AddFrontCover
{
    *InputType: Text
}
*Feature: FrontCoverTray
{
    *InputType: Text
}
*Feature: AddBackCover
{
    *InputType: Text
}
*Feature: BackCoverTray
{
    *InputType: Text
}
*Feature: InsertSeparators
{
    *InputType: Text
}
*Feature: SeparatorTray
{
    *InputType: Text
}
*Feature: TrueTypeFont
{
    *DefaultOption: UsePrinterFont
    *Option: UsePrinterFont
    {
    }
}
*Feature: TTOption
{
    *DefaultOption: Download
    *Option: Download
    {
    }
}
*Feature: ApplicationZoom
{
    *InputType: Text
}
*Feature: PaperSize
{
    *InputType: Text
}
*Feature: OutputPaperSize
{
    *InputType: Text
}
*Feature: SpecifyZoomValue
{
    *InputType: Integer
}
*Feature: IndependentScaling
{
    *DefaultOption: Off
    *Option: Off
    {
    }
    *Option: On
    {
    }
}
*Feature: ColorSwitch
{
    *InputType: Text
}
*Feature: OutputColor
{
    *InputType: Text
}
*Feature: wmPreviewInColor
{
    *DefaultOption: On
    *Option: On
    {
    }
    *Option: Off
    {
    }
}
*Feature: Units
{
    *DefaultOption: Points
    *Option: Points
    {
    }
}
*Feature: RegionalPaperSetting
{
    *DefaultOption: Mm
    *Option: Mm
    {
    }
}
*Feature: SwitchPaperSize
{
    *DefaultOption: GCO
    *Option: GCO
    {
    }
}
*Feature: MarginShiftPosition
{
    *CustomizeFlag: NotChange
    *CustomizedDefault: NoShift
    *Option: NoShift
    {
    }
    *Option: Portrait_Left
    {
    }
}
*ConstraintMacro: CM_InputBin_CannotSelectWhen_HCFTray
{
    *Return: Main
}
)";

// The paper sizes the zoom is fitted with, as the paper-size feature reports
// them; every other attribute list is the manager's own.
class KindsManager : public CDeviceModelMgr {
 public:
  HRESULT GetOptionAttributeList(const std::string& feature, const std::string& option, const std::string& attribute,
                                 std::vector<std::string>& values) override {
    // Both sides of A3 are about 1.414 times those of A4 (297000 / 210000 and 420000 / 297000),
    // which is where the expected zoom of 141 comes from.
    static const std::map<std::string, std::vector<std::string>> kGeometry = {
        {"A4|PaperDimension", {"210000", "297000"}},
        {"A4|ImageableArea", {"293000", "4000", "206000", "4000"}},
        {"A3|PaperDimension", {"297000", "420000"}},
        {"A3|ImageableArea", {"416000", "4000", "293000", "4000"}},
    };
    // Other features keep the base class's answer; replacing those as well would hide the
    // description from the kinds under test.
    if (feature != "PaperSize") return CDeviceModelMgr::GetOptionAttributeList(feature, option, attribute, values);
    const auto found = kGeometry.find(option + "|" + attribute);
    // A paper without an entry, such as "Postcard", fails and leaves the list untouched; the zoom
    // test uses this for a size that cannot be fitted.
    if (found == kGeometry.end()) return E_FAIL;
    values.insert(values.end(), found->second.begin(), found->second.end());
    return S_OK;
  }
};

// A failed read becomes the text "(failed)", so tables can expect a failure like an ordinary
// option and it cannot be mistaken for an empty one.
std::string CurrentOptionOf(CDeviceModelMgr& manager, const std::string& feature) {
  std::string option;
  return SUCCEEDED(manager.GetCurrentOptionA(feature, option)) ? option : "(failed)";
}

// Reads the "DefaultOption" attribute as text. Data of another type need not end in a zero, so it
// is reported by its size: the 600-byte summary gives "(600 bytes)".
std::string Default(CDeviceModelMgr& manager, const char* feature) {
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  if (FAILED(manager.GetFeatureAttribute(feature, "DefaultOption", &type, &data, &size)) || !data) return "(failed)";
  if (type != kADT_ASCII) return "(" + std::to_string(size) + " bytes)";
  return static_cast<const char*>(data);
}

// The constructor only prepares the files, the compiled description and the stored values.
// Initializing the manager is left to Start, so a test can first set the locale or write
// pre-configuration. Changes made through values() go past manager_ into the same private part,
// which is how tests stage a value altered behind its back.
class FeatureKinds : public testing::Test {
 protected:
  FeatureKinds() {
    std::filesystem::create_directories(machine_.root().c_drive("desc"));
    // The description's RESDLL feature names qvstr.dll, so the string resources are laid beside
    // the description under that name.
    std::filesystem::copy_file(std::string(QV_RESOURCE_DIR) + "/qvstr.res", machine_.root().c_drive("desc/qvstr.dll"));
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the tree below reads it.
    std::ofstream(machine_.root().c_drive("desc/kinds.dxd"), std::ios::binary) << qvtest::WithStorageClass(kKindsText);
    const Qvpf::CDxdTree tree(u"C:\\desc\\kinds.dxd");
    description_ = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(Qvpf::CompileDescription(tree));
    description_->SetFolderFromPath(u"C:\\desc\\kinds.dxd");
    // The rest of the structure is zero, but the size must be true: a DEVMODE whose dmSize ends
    // before its source field is refused, as the form source test shows.
    devmode_.dmSize = sizeof devmode_;
    values_ = std::make_unique<qvtest::StoredValues>(description_.get(), machine_.printer(), part_);
  }

  // Binds the printer, both DEVMODE parts, one core and the description before Initialize. Which
  // core is given decides several answers, such as PluginType and whether the slot follows the
  // bin.
  void Start(bool postscript = false) {
    manager_.SetPrinter(machine_.printer());
    manager_.SetPublicDevmode(&devmode_);
    manager_.SetPrivateDevmode(part_.data());
    if (postscript)
      manager_.SetCoreHelperPS(ps_.get());
    else
      manager_.SetCoreHelperUni(uni_.get());
    manager_.SetDescription(description_.get());
    ASSERT_EQ(manager_.Initialize(true, 0, 0), S_OK);
  }

  // An entry of the administrator's section of the driver's settings file.
  void PreConfigure(const char16_t* entry, const char16_t* value) {
    // The file is found through the printer, so the entry lands in the settings of the installed
    // sample driver. An empty path would leave nowhere to write.
    const std::u16string cfg = Qvpf::FindDriverDependentFile(machine_.printer(), u".cfg");
    ASSERT_FALSE(cfg.empty());
    ASSERT_TRUE(WritePrivateProfileStringW(u"DEFAULT", entry, value, cfg.c_str()));
  }

  // A manager over the kinds without these features, which it cannot read;
  // its values lie in a private part of its own.
  struct Without {
    // Members are destroyed in reverse order, so the manager goes first and the description,
    // private part and stored values it was built around outlive it.
    std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description;
    qvtest::PrivatePart part;
    std::unique_ptr<qvtest::StoredValues> values;
    KindsManager manager;
  };
  // Returned by pointer because the manager is given the addresses of the private part and the
  // description; the object must stay where it was built.
  std::unique_ptr<Without> StartWithout(const std::vector<std::string>& features) {
    std::string text = qvtest::WithStorageClass(kKindsText);
    for (const std::string& feature : features) {
      // The newline and brace after the name make the match exact. Each name has to be in the
      // text, since erase throws when the search finds nothing.
      const size_t block = text.find("*Feature: " + feature + "\n{\n");
      // The 3 covers the closing newline, brace and newline, so the cut ends just before the next
      // statement.
      text.erase(block, text.find("\n}\n", block) + 3 - block);
    }
    std::ofstream(machine_.root().c_drive("desc/without.dxd"), std::ios::binary | std::ios::trunc) << text;
    auto without = std::make_unique<Without>();
    without->description = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(
        Qvpf::CompileDescription(Qvpf::CDxdTree(u"C:\\desc\\without.dxd")));
    without->description->SetFolderFromPath(u"C:\\desc\\without.dxd");
    without->values =
        std::make_unique<qvtest::StoredValues>(without->description.get(), machine_.printer(), without->part);
    KindsManager& manager = without->manager;
    manager.SetPrinter(machine_.printer());
    // The public DEVMODE is shared with manager_; only the private part is separate.
    manager.SetPublicDevmode(&devmode_);
    manager.SetPrivateDevmode(without->part.data());
    manager.SetCoreHelperUni(uni_.get());
    manager.SetDescription(without->description.get());
    // EXPECT instead of ASSERT, because a fatal assertion can only stand in a function returning
    // void.
    EXPECT_EQ(manager.Initialize(true, 0, 0), S_OK);
    return without;
  }

  // The manager's values as the stores over its private part keep them.
  qvtest::StoredValues& values() { return *values_; }

  // Declared first, so the machine is set up before the members that use its printer and is torn
  // down after them.
  qvtest::SamplePrinterMachine machine_;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
  // Both cores are created for each test, and Start hands over just one of them.
  qvtest::UniHelper uni_{qvhost::CoreHelperUni::Create(qvtest::SampleCoreTable())};
  qvtest::PsHelper ps_{qvhost::CoreHelperPS::Create(qvtest::SampleCoreTable())};
  DEVMODEW devmode_{};
  qvtest::PrivatePart part_;
  std::unique_ptr<qvtest::StoredValues> values_;
  // Declared last and so destroyed first, while the helpers, DEVMODE, private part and description
  // it points to still exist.
  KindsManager manager_;
};

// ---------------------------------------------------------------------------
// Every kind in one table

TEST_F(FeatureKinds, EachKeywordAnswersAsItsOwnKind) {
  // The form folder's default begins with the public documents folder, and that beginning is left
  // out if the folder does not exist.
  std::filesystem::create_directories(machine_.root().c_drive("Users/Public/Documents"));
  Start();
  // Where a kind works out its own answer, the stored value differs from the expected one:
  // FS_Default against FS_HCStacker, 100 against 141, On against Off. A keyword treated as a plain
  // feature would return the stored value and fail.
  values().Assign({{"PDLKind", "PCL"},
                   {"pfsst_FeatureSet", "ZRT"},
                   {"InputBin", "Upper"},
                   {"DefaultSource", "Auto"},
                   {"wmLogfont", "000"},
                   {"WarningDisplaying", "NotShow"},
                   {"FunctionSettings", "FS_Default"},
                   {"Stacker", "True"},
                   {"ApplicationZoom", "Off"},
                   {"PaperSize", "A4"},
                   {"OutputPaperSize", "A3"},
                   {"SpecifyZoomValue", "100"},
                   {"IndependentScaling", "On"},
                   {"ColorSwitch", "Mono"},
                   {"MarginShiftPosition", "Portrait_Left"}});
  // Set after Start: the manager was given the address of this structure, so it sees the change
  // without being initialized again.
  devmode_.dmDefaultSource = 15;  // DMBIN_FORMSOURCE

  const std::string defaultFont = CurrentOptionOf(manager_, "wmLogfont");
  // One table for two kinds of question, since some keywords differ from a plain feature in their
  // default and others in their current option.
  const struct {
    const char* feature;
    bool isDefault;  // the "DefaultOption" attribute, else the current option
    std::string expected;
  } cases[] = {
      {"OSType", false, "Windows10OrLater"},
      {"PluginType", false, "UniDrv"},
      {"AccountingSystem", true, "Standard"},
      {"InputBin", false, "Upper"},  // under the Unidrv core no slot is followed
      {"DefaultSource", false, "FormSource"},
      {"FormFolder", true, "C:\\Users\\Public\\Documents\\QV Printer Driver\\Form Files"},
      {"SpecialPagesSummary", true, "(600 bytes)"},
      {"WarningDisplaying", false, "Show"},  // nobody chose yet: the default
      {"FunctionSettings", false, "FS_HCStacker"},
      {"TrueTypeFont", true, "UseTrueTypeFontReplacePrinterFont"},
      {"TTOption", true, "SubDev"},
      {"SpecifyZoomValue", false, "141"},
      {"IndependentScaling", false, "Off"},
      {"wmPreviewInColor", true, "Off"},
      {"Units", true, "Inches"},
      {"RegionalPaperSetting", true, "Inch"},
      {"SwitchPaperSize", true, "Taiwan"},
      {"MarginShiftPosition", false, "Portrait_Left"},  // the lock does not hold it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.feature);
    EXPECT_EQ(c.isDefault ? Default(manager_, c.feature) : CurrentOptionOf(manager_, c.feature), c.expected);
  }
  // The font is written as two hex digits per byte: LOGFONTW has 92 bytes, hence 184 digits. The
  // height comes first, low byte first, so 72 is 48 00 00 00.
  EXPECT_EQ(defaultFont.size(), 184u);
  EXPECT_EQ(defaultFont.substr(0, 8), "48000000");  // a height of 72
}

TEST_F(FeatureKinds, ComputedKindsAreKnownOnlyToTheManagerAndRefuseWrites) {
  Start(true);
  std::vector<std::string> keywords;
  // The list must leave the computed names out although FindFeature knows them; code that walks
  // the list would otherwise meet keywords that refuse to be written.
  manager_.GetFeatureKeywords(keywords);
  for (const char* computed : {"OSType", "CPUType", "PluginType"}) {
    SCOPED_TRACE(computed);
    EXPECT_EQ(std::count(keywords.begin(), keywords.end(), computed), 0);
    ASSERT_NE(manager_.FindFeature(computed), nullptr);
    EXPECT_EQ(manager_.SetCurrentOption(computed, "x", 0), E_FAIL);
    EXPECT_EQ(manager_.GetInputTypeA(computed), InputType::kComputed);
    EXPECT_EQ(manager_.GetFeatureTypeA(computed), FeatureType::kNone);
    std::vector<std::string> values;
    EXPECT_EQ(manager_.GetFeatureAttributeList(computed, "DefaultOption", values), E_FAIL);
  }
  EXPECT_EQ(CurrentOptionOf(manager_, "PluginType"), "PScript");
  // The vectors are compared element by element, so the order of the options counts as well as
  // their names.
  const struct {
    const char* feature;
    std::vector<std::string> options;
  } lists[] = {
      {"OSType", {"Windows2000", "WindowsXP", "Windows2003", "WindowsVista", "Windows10OrLater"}},
      {"CPUType", {"Intelx86", "AMD64"}},
      {"PluginType", {"PScript", "UniDrv"}},
  };
  for (const auto& list : lists) {
    std::vector<std::string> options;
    ASSERT_EQ(manager_.GetOptionKeywords(list.feature, options, 0), S_OK);
    EXPECT_EQ(options, list.options) << list.feature;
  }

  const struct {
    DWORD major, minor;
    std::string os;
  } versions[] = {
      {5, 0, "Windows2000"}, {5, 1, "WindowsXP"}, {5, 2, "Windows2003"}, {6, 1, "WindowsVista"}, {4, 0, "(failed)"}};
  for (const auto& v : versions) {
    // The manager is not started again between the rows, so the version has to be looked up at
    // each question. Version 6.1 still answers WindowsVista, while 4.0 has no name and fails.
    qvtest::SetOsVersion(v.major, v.minor, 1000);
    EXPECT_EQ(CurrentOptionOf(manager_, "OSType"), v.os) << v.major << "." << v.minor;
  }
  const struct {
    WORD architecture;
    std::string cpu;
  } processors[] = {
      {PROCESSOR_ARCHITECTURE_INTEL, "Intelx86"}, {PROCESSOR_ARCHITECTURE_AMD64, "AMD64"}, {5, "(failed)"}};
  for (const auto& p : processors) {
    // The processor is also asked for anew each time. A number outside the two known ones fails
    // instead of falling back to either.
    qvtest::SetProcessorArchitecture(p.architecture);
    EXPECT_EQ(CurrentOptionOf(manager_, "CPUType"), p.cpu) << p.architecture;
  }
}

// ---------------------------------------------------------------------------
// Bin and slot under the PostScript core

TEST_F(FeatureKinds, BinAndSlotStayInStepUnderThePostScriptCore) {
  Start(true);
  ASSERT_EQ(manager_.SetCurrentOptionA("InputBin", "Lower"), S_OK);
  // Lower maps to Tray2, so this single write has to reach both the stored bin and the core's
  // slot.
  EXPECT_EQ(values().Get("InputBin"), "Lower");
  EXPECT_EQ(CurrentOptionOf(manager_, "InputSlot"), "Tray2");

  // A slot changed behind the bin's back: the first bin of that slot, in
  // key order, that the macro does not exclude ("Main" is).
  ASSERT_EQ(manager_.SetCurrentOptionA("InputSlot", "Tray1"), S_OK);
  EXPECT_EQ(CurrentOptionOf(manager_, "InputBin"), "Upper");
  // The question about the bin also repairs it: the corrected option is in the private part now,
  // not merely in the answer. Reading is therefore not free of side effects under this core.
  EXPECT_EQ(values().Get("InputBin"), "Upper");
  EXPECT_EQ(CurrentOptionOf(manager_, "InputSlot"), "Tray1");

  // A slot no bin maps to follows the bin instead.
  ASSERT_EQ(manager_.SetCurrentOptionA("InputSlot", "Tray3"), S_OK);
  // The bin is asked before the slot. No bin maps to Tray3, so Upper stays, and the slot is back
  // at Upper's Tray1 by the next line.
  EXPECT_EQ(CurrentOptionOf(manager_, "InputBin"), "Upper");
  EXPECT_EQ(CurrentOptionOf(manager_, "InputSlot"), "Tray1");

  // A bin without a slot of its own is consistent with any slot.
  values().Set("InputBin", "Manual");
  // Manual has no PPDKeywordMap, so there is nothing to compare with the slot, and neither side is
  // changed.
  EXPECT_EQ(CurrentOptionOf(manager_, "InputBin"), "Manual");
  EXPECT_EQ(CurrentOptionOf(manager_, "InputSlot"), "Tray1");

  // The same for a job's DEVMODE, into whose private part the correction is
  // written.
  qvtest::JobDevmode job(true);
  // Lower would need Tray2, so the answer Upper below shows that the job's bin was corrected and
  // not simply read.
  values().Set(job, "InputBin", "Lower");
  LPCSTR option = nullptr;
  ASSERT_EQ(manager_.GetCurrentOptionEx(job.get(), job.size(), "InputBin", &option), S_OK);
  EXPECT_STREQ(option, "Upper");
  EXPECT_EQ(values().Get(job, "InputBin"), "Upper");
  // Correcting the job leaves the manager's own bin alone, still at the Manual set above.
  EXPECT_EQ(values().Get("InputBin"), "Manual");
  // ChangeOption is a second way to write the bin and has to move the slot too: Auto maps to the
  // slot Auto.
  const PRINT_FEATURE_OPTION pair{"InputBin", "Auto"};
  DWORD written = 0, result = 0;
  ASSERT_EQ(manager_.ChangeOption(&devmode_, sizeof devmode_, FALSE, &pair, 1, &written, &result), S_OK);
  EXPECT_EQ(CurrentOptionOf(manager_, "InputSlot"), "Auto");
}

TEST_F(FeatureKinds, UnderTheUnidrvCoreTheBinIsAPlainFeature) {
  Start();
  ASSERT_EQ(manager_.SetCurrentOptionA("InputBin", "Lower"), S_OK);
  EXPECT_EQ(CurrentOptionOf(manager_, "InputBin"), "Lower");
  LPCSTR slot = nullptr;
  // Asked of the core helper itself, past the manager, to show that writing Lower did not reach
  // the core.
  ASSERT_EQ(uni_->GetOption(nullptr, 0, "InputBin", &slot), S_OK);
  EXPECT_STREQ(slot, "Auto");  // the core's own bin is left alone
}

// ---------------------------------------------------------------------------
// The watermark font

TEST_F(FeatureKinds, AnEmptyOrZeroFontStandsForTheDefaultFont) {
  Start();
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  ASSERT_EQ(manager_.GetFeatureAttribute("wmLogfont", "DefaultOption", &type, &data, &size), S_OK);
  ASSERT_EQ(size, sizeof(LOGFONTW));
  LOGFONTW font{};
  // Copied into a real LOGFONTW because the attribute comes back as untyped bytes; the size check
  // above makes sure the copy fills it exactly.
  std::memcpy(&font, data, sizeof font);
  EXPECT_EQ(font.lfHeight, 72);
  EXPECT_EQ(font.lfWeight, 400);
  EXPECT_EQ(font.lfQuality, 2);
  EXPECT_EQ(font.lfCharSet, 0);  // string 21090
  EXPECT_EQ(std::u16string(font.lfFaceName), u"DejaVu Sans");
  // Kept as text, so the comparisons below do not depend on how long the returned pointer stays
  // valid.
  const std::string defaultText = Qvpf::HexEncodeBytes(static_cast<const BYTE*>(data), size);

  // Texts: empty or only "0" are written and read as the default's digits.
  for (const char* zero : {"", "0", "0000"}) {
    SCOPED_TRACE(zero);
    // The write must already replace the zero text, so that the default's digits are what gets
    // stored.
    ASSERT_EQ(manager_.SetCurrentOptionA("wmLogfont", zero), S_OK);
    EXPECT_EQ(values().Get("wmLogfont"), defaultText);
    // Now the zero text is put in the store past the manager, so the replacement has to happen on
    // reading as well.
    values().Set("wmLogfont", zero);
    EXPECT_EQ(CurrentOptionOf(manager_, "wmLogfont"), defaultText);
  }
  // One digit other than zero is enough for the text to count as a font; it is kept as it stands,
  // however short.
  ASSERT_EQ(manager_.SetCurrentOptionA("wmLogfont", "0a"), S_OK);
  EXPECT_EQ(CurrentOptionOf(manager_, "wmLogfont"), "0a");

  // Bytes: all zero is stored as the default and reads back as it.
  const BYTE zeros[sizeof(LOGFONTW)] = {};
  ASSERT_EQ(manager_.SetFeatureProperty("wmLogfont", zeros, sizeof zeros), S_OK);
  EXPECT_EQ(values().Get("wmLogfont"), defaultText);
  // Two zero digits for each byte, a full font of zeros placed in the store without passing the
  // manager's write.
  values().Set("wmLogfont", std::string(2 * sizeof(LOGFONTW), '0'));
  BYTE buffer[sizeof(LOGFONTW)] = {};
  DWORD bufferSize = sizeof buffer;
  ASSERT_EQ(manager_.GetFeatureProperty("wmLogfont", buffer, &bufferSize), S_OK);
  EXPECT_EQ(Qvpf::HexEncodeBytes(buffer, bufferSize), defaultText);
  // A short zero value in a short buffer is answered as stored, never past it.
  values().Set("wmLogfont", "0000");
  // Filled with 9 so that bytes left unwritten would show. "0000" stands for two bytes; the 92
  // bytes of the default would not fit here, so the stored zeros are returned instead.
  BYTE small[2] = {9, 9};
  DWORD smallSize = sizeof small;
  ASSERT_EQ(manager_.GetFeatureProperty("wmLogfont", small, &smallSize), S_OK);
  EXPECT_EQ(smallSize, 2u);
  // The bytes are unsigned, so the sum is 0 only when both are.
  EXPECT_EQ(small[0] + small[1], 0);
}

// ---------------------------------------------------------------------------
// Warnings kept in the user's registry

TEST_F(FeatureKinds, WarningChoiceIsKeptUnderThePrintersIdentity) {
  Start();
  std::u16string id, keyPath;
  ASSERT_TRUE(Qvpf::GetOrCreatePrinterId(machine_.printer(), &id));
  Qvpf::CCurrentUserRegAccess answers(kDontShowAgainKey);
  std::u16string text;

  // Without the printer's own key only the models take the option.
  ASSERT_EQ(manager_.SetCurrentOptionA("WarningDisplaying", "NotShow"), S_OK);
  EXPECT_EQ(values().Get("WarningDisplaying"), "NotShow");
  // The write above succeeded, yet without the printer's user key nothing reaches the registry.
  // The next question therefore answers Show, even though NotShow lies in the private part.
  EXPECT_FALSE(answers.GetString(id + u"IsInitialized", text));
  EXPECT_EQ(CurrentOptionOf(manager_, "WarningDisplaying"), "Show");

  ASSERT_TRUE(Qvpf::GetPrinterUserKeyPath(machine_.printer(), keyPath));
  // With the key in place the same write now takes effect in the registry; the order of these
  // steps is what separates the two halves of the test.
  ASSERT_TRUE(Qvpf::EnsurePrinterUserKey(machine_.printer(), keyPath));
  ASSERT_EQ(manager_.SetCurrentOptionA("WarningDisplaying", "NotShow"), S_OK);
  ASSERT_TRUE(answers.GetString(id, text));
  // The printer's id holds "no" for a warning that is not to be shown, and the second value marks
  // that a choice was made.
  EXPECT_EQ(text, u"no");
  ASSERT_TRUE(answers.GetString(id + u"IsInitialized", text));
  EXPECT_EQ(text, u"On");
  values().Set("WarningDisplaying", "Show");  // the registry is what counts
  EXPECT_EQ(CurrentOptionOf(manager_, "WarningDisplaying"), "NotShow");
  // Reading also brings the private part back in line: the Show put there two lines above has been
  // replaced by the registry's answer.
  EXPECT_EQ(values().Get("WarningDisplaying"), "NotShow");

  const PRINT_FEATURE_OPTION pair{"WarningDisplaying", "Show"};
  DWORD written = 0, result = 0;
  ASSERT_EQ(manager_.ChangeOption(nullptr, 0, FALSE, &pair, 1, &written, &result), S_OK);
  // Choosing Show removes the value named by the id instead of writing another word, so a failed
  // read is the expected result.
  EXPECT_FALSE(answers.GetString(id, text));
  EXPECT_EQ(CurrentOptionOf(manager_, "WarningDisplaying"), "Show");
}

TEST_F(FeatureKinds, WarningsNeedAPrinterIdentity) {
  // These are the steps of Start without SetPrinter, so the manager has no printer whose id could
  // name the answer.
  manager_.SetPublicDevmode(&devmode_);
  manager_.SetPrivateDevmode(part_.data());
  manager_.SetCoreHelperUni(uni_.get());
  manager_.SetDescription(description_.get());
  ASSERT_EQ(manager_.Initialize(true, 0, 0), S_OK);
  EXPECT_EQ(manager_.SetCurrentOption("WarningDisplaying", "NotShow", 0), E_FAIL);
  LPCSTR option = nullptr;
  EXPECT_EQ(manager_.GetCurrentOption("WarningDisplaying", &option), E_FAIL);
  // The refused write must not leave half its work behind, with the private part changed and the
  // registry not.
  EXPECT_NE(values().Get("WarningDisplaying"), "NotShow");  // nothing stored
}

// ---------------------------------------------------------------------------
// Derived current options

TEST_F(FeatureKinds, FinishingFunctionFollowsTheFirstRuleThatHolds) {
  Start();
  // Rows that meet two rules fix their order: the stacker comes before stapling, punching before
  // stapling, and stapling before folding. Covers count when set to "On" but separators when set
  // to "True", which is why the last row ends at FS_Default.
  const struct {
    std::map<std::string, std::string> settings;
    std::string function;
  } cases[] = {
      {{}, "FS_Default"},
      {{{"Stacker", "False"}, {"OffsetStacking", "None"}, {"PunchHoleInMenu", "None"}, {"StapleInMenu", "Off"}},
       "FS_Default"},
      {{{"Stacker", "On"}, {"StapleInMenu", "On"}}, "FS_HCStacker"},
      {{{"OffsetStacking", "Shift"}}, "FS_Offset"},
      {{{"OffsetStacking", "Shift"}, {"PunchHoleInMenu", "2Holes"}}, "FS_Punch_Offset"},
      {{{"PunchHoleInMenu", "2Holes"}, {"StapleInMenu", "On"}}, "FS_Punch"},
      {{{"StapleInMenu", "On"}, {"FoldingType", "BiFoldMutiple"}}, "FS_Staple"},
      {{{"FoldingType", "BiFoldAndStapleMultiple"}}, "FS_SaddleStaple"},
      {{{"FoldingType", "BiFoldSingleOutside"}}, "FS_BiFold"},
      {{{"FoldingType", "CTriFoldSingleInside"}}, "FS_CFold"},
      {{{"FoldingType", "ZTriFoldSingleOutside"}}, "FS_ZFold"},
      {{{"FoldingType", "Other"}}, "FS_Default"},
      {{{"AddFrontCover", "On"}, {"FrontCoverTray", "Tray1"}}, "FS_Default"},
      {{{"AddFrontCover", "On"}, {"FrontCoverTray", "Interposer"}}, "FS_Interposer"},
      {{{"AddBackCover", "On"}, {"BackCoverTray", "Interposer"}}, "FS_Interposer"},
      {{{"InsertSeparators", "True"}, {"SeparatorTray", "Interposer"}}, "FS_Interposer"},
      {{{"InsertSeparators", "On"}, {"SeparatorTray", "Interposer"}}, "FS_Default"},
  };
  // A job without finishing, as a model that has these features starts.
  const std::map<std::string, std::string> plain = {
      {"Stacker", "False"}, {"OffsetStacking", "None"}, {"PunchHoleInMenu", "None"}, {"StapleInMenu", "Off"}};
  for (const auto& c : cases) {
    // Each row is laid over the plain job, so it names just the settings that matter to it.
    std::map<std::string, std::string> settings = plain;
    for (const auto& [feature, value] : c.settings) settings[feature] = value;
    // Assign has to drop what the previous row set. If the back cover's Interposer row were still
    // in force, the last row would give FS_Interposer.
    values().Assign(settings);
    EXPECT_EQ(CurrentOptionOf(manager_, "FunctionSettings"), c.function)
        << c.function << " after " << c.settings.size();
  }

  // Settings that cannot be read never hold.
  const auto unread = StartWithout({"Stacker", "OffsetStacking", "PunchHoleInMenu", "StapleInMenu"});
  // With the four features gone their rules are passed over and not treated as errors, so the
  // folding rule further down can still be reached.
  EXPECT_EQ(CurrentOptionOf(unread->manager, "FunctionSettings"), "FS_Default");
  unread->values->Set("FoldingType", "BiFoldSingleOutside");
  EXPECT_EQ(CurrentOptionOf(unread->manager, "FunctionSettings"), "FS_BiFold");
}

TEST_F(FeatureKinds, FittedZoomAndFormSourceNeedTheirSettings) {
  Start();
  values().Assign(
      {{"ApplicationZoom", "On"}, {"PaperSize", "A4"}, {"OutputPaperSize", "A3"}, {"SpecifyZoomValue", "75"}});
  // With ApplicationZoom on, the stored number is the answer; once it is off below, 75 is ignored
  // and the zoom is fitted from the two papers.
  EXPECT_EQ(CurrentOptionOf(manager_, "SpecifyZoomValue"), "75");
  values().Set("ApplicationZoom", "Off");
  EXPECT_EQ(CurrentOptionOf(manager_, "SpecifyZoomValue"), "141");
  LPCSTR option = nullptr;
  ASSERT_EQ(manager_.GetCurrentOptionEx(&devmode_, sizeof devmode_, "SpecifyZoomValue", &option), S_OK);
  EXPECT_STREQ(option, "141");
  values().Set("OutputPaperSize", "A4");
  // Input and output paper are the same, so the ratio is 1 and the zoom 100.
  EXPECT_EQ(CurrentOptionOf(manager_, "SpecifyZoomValue"), "100");
  values().Set("OutputPaperSize", "Postcard");  // no geometry: nothing fits
  EXPECT_EQ(CurrentOptionOf(manager_, "SpecifyZoomValue"), "0");

  // Without an output paper size to read nothing is fitted.
  const auto unread = StartWithout({"OutputPaperSize"});
  unread->values->Set({{"ApplicationZoom", "Off"}, {"PaperSize", "A4"}});
  // Unlike an output paper without geometry, which gives "0", an output paper that cannot be read
  // makes the whole question fail.
  EXPECT_EQ(CurrentOptionOf(unread->manager, "SpecifyZoomValue"), "(failed)");

  // The form source by the DEVMODE given, never read past the size it holds:
  // a DEVMODE cut before its source cannot hold the value either.
  values().Set("DefaultSource", "Auto");
  qvtest::JobDevmode given(false);
  // The private part says Auto while the public part says 15, so FormSource can only come from the
  // DEVMODE's own source field.
  values().Set(given, "DefaultSource", "Auto");
  given.get()->dmDefaultSource = 15;
  // The second row ends one byte into the two-byte source field, so the field is there only in
  // part and must not be read. The third is too short for the fixed public part altogether.
  const struct {
    const DEVMODEW* devmode;
    DWORD size;
    const char* source;  // null: the read fails
  } cases[] = {{given.get(), given.size(), "FormSource"},
               {given.get(), offsetof(DEVMODEW, dmDefaultSource) + 1, nullptr},
               {given.get(), 4, nullptr},
               {nullptr, 0, "Auto"}};  // the manager's DEVMODE, whose source is not the form's
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    if (!c.source) {
      EXPECT_EQ(manager_.GetCurrentOptionEx(c.devmode, c.size, "DefaultSource", &option), E_FAIL);
      continue;
    }
    ASSERT_EQ(manager_.GetCurrentOptionEx(c.devmode, c.size, "DefaultSource", &option), S_OK);
    EXPECT_STREQ(option, c.source);
  }
  // A public part that ends before the source holds no form source.
  const WORD publicSize = given.get()->dmSize;
  // The buffer is still full size here; it is dmSize that now ends just before the source. Both
  // lengths have to cover the field before it is used.
  given.get()->dmSize = offsetof(DEVMODEW, dmDefaultSource);
  EXPECT_NE(manager_.GetCurrentOptionEx(given.get(), given.size(), "DefaultSource", &option), S_OK);
  given.get()->dmSize = publicSize;
}

// ---------------------------------------------------------------------------
// Defaults from the locale and the administrator

TEST_F(FeatureKinds, LocaleDefaultsFollowTheUsersCountry) {
  // The last locale has no row of its own and shows the fallback answers. They differ from the row
  // above only in the two TrueType columns, so those columns tell a fallback from a wrong match.
  const struct {
    LCID locale;
    std::string units, regional, switchPaper, trueType, ttOption;
  } cases[] = {
      {0x0409, "Inches", "Inch", "Taiwan", "UseTrueTypeFontReplacePrinterFont", "SubDev"},
      {0x0411, "Millimeter", "Mm", "Taiwan", "UseTrueTypeFontReplacePrinterFont", "SubDev"},
      {0x0804, "Millimeter", "Kai", "GCO", "UseTrueTypeFontReplacePrinterFont", "SubDev"},
      {0x0416, "Millimeter", "Legal", "Taiwan", "UseTrueTypeFontReplacePrinterFont", "SubDev"},
      {0x0408, "Millimeter", "Legal13", "Taiwan", "UseTrueTypeFont", "Bitmap"},
      {0x0419, "Millimeter", "Legal13", "Taiwan", "UseTrueTypeFont", "Bitmap"},
      {0x0422, "Millimeter", "Legal13", "Taiwan", "UseTrueTypeFontReplacePrinterFont", "SubDev"},  // not listed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    qvtest::SetLocale(c.locale);
    // A new manager for each locale, initialized after the locale is set, so no answer can be left
    // over from the row before.
    KindsManager manager;
    manager.SetPrinter(machine_.printer());
    manager.SetPrivateDevmode(part_.data());
    manager.SetCoreHelperUni(uni_.get());
    manager.SetDescription(description_.get());
    ASSERT_EQ(manager.Initialize(true, 0, 0), S_OK);
    // The two TrueType defaults follow the locale only for PCL, so the language is set before they
    // are asked for.
    values().Set("PDLKind", "PCL");
    EXPECT_EQ(Default(manager, "Units"), c.units);
    EXPECT_EQ(Default(manager, "RegionalPaperSetting"), c.regional);
    EXPECT_EQ(Default(manager, "SwitchPaperSize"), c.switchPaper);
    EXPECT_EQ(Default(manager, "TrueTypeFont"), c.trueType);
    EXPECT_EQ(Default(manager, "TTOption"), c.ttOption);
    // The lookup takes no argument and goes by the locale set above; null means that it is not
    // listed.
    const Qvpf::RegionalPaperDefaults* row = Qvpf::FindRegionalPaperDefaults();
    EXPECT_EQ(row == nullptr, c.locale == 0x0422);
  }
}

TEST_F(FeatureKinds, TrueTypeDefaultsNeedPclAndTheUnidrvCoreForTrueTypeFont) {
  // This locale's defaults, UseTrueTypeFont and Bitmap, differ from the description's
  // UsePrinterFont and Download, so each answer below shows its source.
  qvtest::SetLocale(0x0408);
  Start(true);
  values().Set("PDLKind", "PCL");
  EXPECT_EQ(Default(manager_, "TrueTypeFont"), "UsePrinterFont");  // a plain feature here
  EXPECT_EQ(Default(manager_, "TTOption"), "Bitmap");
  // Changed without starting again: the default is worked out at each question, and for PS it
  // falls back to the description's Download.
  values().Set("PDLKind", "PS");
  EXPECT_EQ(Default(manager_, "TTOption"), "Download");
}

TEST_F(FeatureKinds, PreConfiguredOptionsComeBeforeTheLocale) {
  // Written before Start, so the entries are in the file by the time the manager is initialized.
  // The suffixes differ on purpose: both ".default" and ".enforced" entries supply a default.
  PreConfigure(u"Font_subst.default", u"2");
  PreConfigure(u"Paper_Setting.enforced", u"2");
  PreConfigure(u"Paper_Switch_8K16K.default", u"1");
  PreConfigure(u"IndependentScaling.display", u"show");
  Start();
  values().Assign({{"PDLKind", "PCL"}, {"IndependentScaling", "On"}});
  EXPECT_EQ(Default(manager_, "TrueTypeFont"), "UsePrinterFont");
  EXPECT_EQ(Default(manager_, "TTOption"), "UsePrinterFont");  // the choice made for TrueTypeFont
  EXPECT_EQ(Default(manager_, "RegionalPaperSetting"), "Kai");
  EXPECT_EQ(Default(manager_, "SwitchPaperSize"), "GCO");
  // The "show" entry lets the stored On through; without it the same stored value answers Off, as
  // the table of all kinds expects.
  EXPECT_EQ(CurrentOptionOf(manager_, "IndependentScaling"), "On");
}

TEST_F(FeatureKinds, AccountingDefaultKeepsTheDescriptionsOnlyWithItsComponent) {
  // The accounting default looks for a component registered with this class and interface, so both
  // ids must match the ones it asks for.
  constexpr CLSID kAccountingClass = {0xF2A5AEC9, 0x686E, 0x4C95, {0xBD, 0x6D, 0xDD, 0x58, 0xDD, 0x40, 0xE3, 0xA7}};
  constexpr IID kAccountingInterface = {0xF8CEAD2F, 0xBF3E, 0x4DA0, {0xA9, 0x61, 0x29, 0x74, 0x14, 0xCF, 0xCA, 0x4C}};
  Start();
  // The temporary manager lives until the end of this statement, and Default returns its own copy
  // of the text, so nothing is left pointing into it.
  EXPECT_EQ(Default(StartWithout({"pfsst_FeatureSet"})->manager, "AccountingSystem"), "Off");  // no feature set
  values().Set("pfsst_FeatureSet", "QV");
  EXPECT_EQ(Default(manager_, "AccountingSystem"), "Standard");  // the component is missing
  // Registered after the manager was started, and the next question already sees it, so the
  // component is looked for each time.
  qvtest::RegisterComClass(kAccountingClass, kAccountingInterface);
  EXPECT_EQ(Default(manager_, "AccountingSystem"), "Off");
  // The component is still registered here, so Standard is due to the feature set alone.
  values().Set("pfsst_FeatureSet", "ZRT");
  EXPECT_EQ(Default(manager_, "AccountingSystem"), "Standard");
}

TEST_F(FeatureKinds, SummaryBufferHasTheSizeOfItsDataType) {
  // Only a length above zero is taken from the data type. A zero length, a type without a length
  // and no type at all fall back to 8283 bytes.
  const struct {
    const char* dataType;
    DWORD size;
  } cases[] = {{"STR(600)", 600}, {"STR(0)", 8283}, {"STR", 8283}, {"", 8283}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dataType);
    std::string text = kKindsText;
    const size_t at = text.find("STR(600)");
    // The 8 is the length of "STR(600)". The replacement starts at this position, so the position
    // stays valid for the search below.
    text.replace(at, 8, c.dataType);
    // For the empty row the nearest "*DataType:" before it, 10 characters long, is turned into a
    // comment statement, so the feature has no data type.
    if (!*c.dataType) text.replace(text.rfind("*DataType:", at), 10, "*Comment:");
    std::ofstream(machine_.root().c_drive("desc/summary.dxd"), std::ios::binary | std::ios::trunc) << text;
    // Declared before the manager, which keeps a pointer to it, and so destroyed after it.
    Qvpf::CDeviceDescription_PlugIn_bin description(Qvpf::CompileDescription(Qvpf::CDxdTree(u"C:\\desc\\summary.dxd")));
    KindsManager manager;
    manager.SetCoreHelperUni(uni_.get());
    manager.SetDescription(&description);
    // No printer and no DEVMODE are set; the description and a core are enough to work out this
    // default.
    ASSERT_EQ(manager.Initialize(true, 0, 0), S_OK);
    DWORD type = 0, size = 0;
    const void* data = nullptr;
    ASSERT_EQ(manager.GetFeatureAttribute("SpecialPagesSummary", "DefaultOption", &type, &data, &size), S_OK);
    ASSERT_EQ(size, c.size);
    const BYTE* bytes = static_cast<const BYTE*>(data);
    // The buffer is handed out empty, so its full length is checked and not just its first byte.
    EXPECT_TRUE(std::all_of(bytes, bytes + size, [](BYTE b) { return b == 0; }));
  }
}

// ---------------------------------------------------------------------------
// Folder paths and the small helpers

TEST_F(FeatureKinds, FolderPathsLeaveOutWhatIsMissing) {
  // This user has no documents folder yet, which the checks below rely on until one is created
  // near the end.
  qvtest::SetUserName(u"alice");
  // The row with the documents folder must come last, because the folder stays on the disk once it
  // is made.
  const struct {
    bool documents;
    UINT textId;
    std::u16string path;
  } cases[] = {
      {false, 26105, u"\\QV Printer Driver\\Form Files"},
      {false, 0, u"\\QV Printer Driver"},
      {false, 65000, u"\\QV Printer Driver"},  // no such string
      {true, 26105, u"C:\\Users\\Public\\Documents\\QV Printer Driver\\Form Files"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.textId);
    if (c.documents) std::filesystem::create_directories(machine_.root().c_drive("Users/Public/Documents"));
    // Id 0 and an id without a string both drop the last part of the path; the driver's own folder
    // name remains.
    Qvpf::ResourceText text(description_.get(), c.textId);
    EXPECT_EQ(text.GetFolderPath(), c.path);
  }
  // Without a description neither the folder name nor the string can be had, so just the documents
  // folder is left.
  Qvpf::ResourceText withoutDescription(nullptr, 26105);
  EXPECT_EQ(withoutDescription.GetFolderPath(), u"C:\\Users\\Public\\Documents");
  // The public folder exists by now but does not stand in for the user's own, so the result is
  // empty until that folder is created.
  EXPECT_EQ(Qvpf::GetKnownFolderPath(), u"");
  std::filesystem::create_directories(machine_.root().c_drive("Users/alice/Documents"));
  EXPECT_EQ(Qvpf::GetKnownFolderPath(), u"C:\\Users\\alice\\Documents");

  const Qvpf::KeywordValuePair pair("PaperSize", "A4");
  EXPECT_EQ(pair.keyword + "=" + pair.value, "PaperSize=A4");
}

}  // namespace
