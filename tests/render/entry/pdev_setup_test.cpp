/*
 * Checks the rules that change printer settings according to the process's command line, the kind
 * of core and other settings. A generated description feeds one model manager per test; a test
 * writes settings into it, sets the command line, runs a rule and reads the settings back from the
 * same manager. Cases in a loop share that manager, so each loop first puts back the settings that
 * an earlier case may have changed.
 */
#include "render/entry/pdev_setup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <win/testing.h>

#include "framework/base/core_kind.h"
#include "framework/devmode/modify_devmode.h"
#include "support/model_managers.h"

namespace Qvpf {
namespace {

// The settings the PDEV set-up reads and writes, as pick-one features (the
// first option is the default), and the watermark name as text.
const std::map<std::string, std::vector<std::string>> kSettings = {
    {"TTOption", {"SubDev", "Bitmap"}},
    {"TrueTypeFont", {"UsePrinterFont", "UseTrueTypeFont"}},
    {"PDLKind", {"PCL", "MRQ"}},
    {"Sealwise", {"Off", "On"}},
    {"MetafileSpool", {"False", "True"}},
    {"HFDateToPrint", {"Off", "On"}},
    {"ApplicationSpecifyDmColor", {"Off", "On"}},
    {"OutputColor", {"Auto", "Gray", "Color"}},
};

// The option blocks stay empty because these tests work with option names only. A setting that a
// rule reads or writes has to be listed in kSettings, or Set and Get fail on its keyword.
std::string Description() {
  std::string text;
  for (const auto& [name, options] : kSettings) {
    text += "*Feature: " + name + "\n{\n    *InputType: PickOne\n    *DefaultOption: " + options.front() + "\n";
    for (const std::string& option : options) text += "    *Option: " + option + "\n    {\n    }\n";
    text += "}\n";
  }
  text += "*Feature: wmName\n{\n    *InputType: Text\n}\n";
  return text;
}

class PdevSetupTest : public testing::Test {
 protected:
  PdevSetupTest() { SetPostScriptCore(false); }
  ~PdevSetupTest() override { qvtest::Reset(); }

  void Set(const std::map<std::string, std::string>& values) {
    for (const auto& [keyword, value] : values)
      ASSERT_EQ(manager().SetCurrentOptionA(keyword, value), S_OK) << keyword << " " << value;
  }
  // EXPECT is used because ASSERT cannot stand in a function that returns a value. A failed read
  // is therefore reported and the comparison after it still runs.
  std::string Get(const std::string& keyword) {
    std::string value;
    EXPECT_EQ(manager().GetCurrentOptionA(keyword, value), S_OK) << keyword;
    return value;
  }
  CDeviceModelMgr& manager() { return model_.manager(); }
  HANDLE printer() { return manager().GetPrinter(); }

  qvtest::TextModelManager model_{Description()};
};

TEST_F(PdevSetupTest, HostRulesInThePrintHostOnly) {
  // The second and fourth rows show both conditions of the Sealwise rule: with MRQ it is switched
  // off in the print host but stays on in writer.exe. The third row keeps it on with PCL.
  const struct {
    const char16_t* commandLine;
    std::map<std::string, std::string> values;
    const char* metafileSpool;
    const char* sealwise;
  } cases[] = {
      {u"C:\\Windows\\splwow64.exe 8192", {{"HFDateToPrint", "On"}}, "True", "Off"},
      {u"C:\\Windows\\splwow64.exe 8192", {{"PDLKind", "MRQ"}, {"Sealwise", "On"}}, "False", "Off"},
      {u"C:\\Windows\\SPLWOW64 8192", {{"PDLKind", "PCL"}, {"Sealwise", "On"}}, "False", "On"},
      {u"C:\\Apps\\writer.exe", {{"HFDateToPrint", "On"}, {"PDLKind", "MRQ"}, {"Sealwise", "On"}}, "False", "On"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.values.size() << " settings");
    // Without this reset the True that the first case leaves in MetafileSpool would still be there
    // in the second, which expects False. The case's own values come second so that they override
    // the base.
    Set({{"HFDateToPrint", "Off"}, {"PDLKind", "PCL"}, {"Sealwise", "Off"}, {"MetafileSpool", "False"}});
    Set(c.values);
    qvtest::SetCommandLine(c.commandLine);
    ApplyHostRules(manager(), printer());
    EXPECT_EQ(Get("MetafileSpool"), c.metafileSpool);
    EXPECT_EQ(Get("Sealwise"), c.sealwise);
  }
}

TEST_F(PdevSetupTest, AWatermarkNameSpoolsMetafilesInThePrintHost) {
  qvtest::SetCommandLine(u"splwow64.exe");
  ASSERT_EQ(manager().SetCurrentOptionW("wmName", u"Draft"), S_OK);
  ApplyHostRules(manager(), printer());
  EXPECT_EQ(Get("MetafileSpool"), "True");
}

TEST_F(PdevSetupTest, ColourRuleRemembersTheOutputColourOnlyWhenTheApplicationMaySpecifyIt) {
  Set({{"OutputColor", "Gray"}});
  std::string saved;
  // ApplicationSpecifyDmColor is at its default Off for this call, so the string stays empty
  // although the output colour is already Gray.
  ApplyAppColorRule(manager(), saved);
  EXPECT_EQ(saved, "");
  Set({{"ApplicationSpecifyDmColor", "On"}});
  ApplyAppColorRule(manager(), saved);
  EXPECT_EQ(saved, "Gray");
}

TEST_F(PdevSetupTest, ApplicationOverridesMatchTheProcessNameInAnyCaseUnderTheUnidrvCore) {
  // The modifier works on the fixture's manager, so what the check changes through it can be read
  // back with Get.
  CModifyDevmode modify(&manager(), nullptr);
  // The first row has a quoted path with a space, odd letter case and a document argument, and
  // still matches. The third shows that the whole name counts: FrameMaker2 only begins with the
  // listed name and changes nothing.
  const struct {
    const char16_t* commandLine;
    bool unidrvCore;
    const char* trueType;
    const char* ttOption;
  } cases[] = {
      {u"\"C:\\Program Files\\Adobe\\fRAMEmAKER.exe\" doc.fm", true, "UseTrueTypeFont", "Bitmap"},
      {u"C:\\Apps\\FrameMaker.exe", false, "UsePrinterFont", "SubDev"},
      {u"C:\\Apps\\FrameMaker2.exe", true, "UsePrinterFont", "SubDev"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "unidrv " << c.unidrvCore);
    Set({{"TrueTypeFont", "UsePrinterFont"}, {"TTOption", "SubDev"}});
    qvtest::SetCommandLine(c.commandLine);
    CheckDevmodeConsistency(modify, c.unidrvCore);
    EXPECT_EQ(Get("TrueTypeFont"), c.trueType);
    EXPECT_EQ(Get("TTOption"), c.ttOption);
  }
}

}  // namespace
}  // namespace Qvpf
