/*
 * Checks how a driver's ".cfg" file turns into tables of enforced options, default options and
 * displayed settings, and into a generated description file. The fixture installs a printer that
 * carries the chosen file, and Load reads it into a CPreConfigInfo. Small helpers then query the
 * tables or generate the file, turning a miss into a marker text that can be compared. The fixture
 * holds one printer at a time, so Load has to run before the printer is used directly. Generated
 * files are deleted once read, because one test expects to find none in the private folder.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "description_printer.h"
#include "description_test_support.h"
#include "fake_data_mgr.h"
#include "framework/base/text_convert.h"
#include "framework/description/dxd_tree.h"
#include "framework/description/pre_config_info.h"
#include "framework/description/private_temp_folder.h"

namespace {

using Qvpf::CPreConfigInfo;
using qvtest::DescriptionPrinter;

// A driver whose name holds a blank, "-" and "/": its section is
// "QV_Pre_Config_Model_1".
constexpr char16_t kPreConfigDriverName[] = u"QV Pre-Config/Model 1";

// Binary mode keeps the line ends as stored, which the exact text comparisons need. A file that
// cannot be opened gives an empty string.
std::string FixtureText(const std::string& name) {
  std::ifstream in(std::string(QV_TEST_FIXTURES) + "/preconfig/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The driver with one ".cfg" dependent file holding a fixture.
class PreConfigTest : public ::testing::Test {
 protected:
  // One machine root at a time: the old one is gone before the next is set up.
  CPreConfigInfo Load(const std::string& cfg) {
    // Assigning the new printer alone would build it before the old one is destroyed.
    m_pPrinter.reset();
    m_pPrinter = std::make_unique<DescriptionPrinter>(
        kPreConfigDriverName, std::vector<DescriptionPrinter::File>{{"model.cfg", FixtureText(cfg)}});
    // With a null path the file is found through the printer's driver. A path that is given, even
    // an empty one, is used as it stands, which the test of missing files relies on.
    return CPreConfigInfo(m_pPrinter->printer(), nullptr);
  }
  // Valid after Load, since there is no printer before it.
  HANDLE printer() const { return m_pPrinter->printer(); }

  std::unique_ptr<DescriptionPrinter> m_pPrinter;
};

// The result of the query is ignored. The marker survives when the query leaves the string alone,
// which tells a missing entry from an empty option.
std::string Enforced(const CPreConfigInfo& info, const std::string& feature) {
  std::string option = "(none)";
  info.GetEnforcedOption(feature, option);
  return option;
}

std::string Default(const CPreConfigInfo& info, const std::string& feature) {
  std::string option = "(none)";
  info.GetDefaultOption(feature, option);
  return option;
}

// Returns the text of the generated file, or a marker when there was nothing to generate.
std::string Generate(const CPreConfigInfo& info) {
  std::u16string path;
  if (!info.GenerateDescriptionFile(path)) return "(nothing)";
  const std::string text = qvtest::ReadWindowsFile(path);
  // A file left behind would match the DXD* search in NothingToGenerateMakesNoFile.
  DeleteFileW(path.c_str());
  return text;
}

TEST_F(PreConfigTest, DriverSectionGivesTheTablesAndTheExactText) {
  const CPreConfigInfo info = Load("full.cfg");
  // A switched-on group outweighs a later single entry for the same setting.
  EXPECT_EQ(Enforced(info, "Duplex"), "DuplexLongEdge");
  EXPECT_EQ(Enforced(info, "DuplexOption"), "True");
  EXPECT_EQ(Enforced(info, "CoilPunch"), "True");
  EXPECT_EQ(Enforced(info, "Finisher"), "AFinisher");
  EXPECT_EQ(Default(info, "InstalledMemory"), "512MB");
  EXPECT_EQ(Default(info, "HolePunchingSettings"), "2_4_Holes");
  // A free value that would change the generated statements is skipped.
  EXPECT_EQ(Enforced(info, "InstalledMemory"), "(none)");
  // A group switched off adds nothing; the DEFAULT section is not read.
  EXPECT_EQ(Enforced(info, "BannerSheet"), "(none)");
  EXPECT_EQ(Enforced(info, "OutputColor"), "(none)");
  // Keywords are exact.
  EXPECT_EQ(Enforced(info, "duplex"), "(none)");
  EXPECT_TRUE(info.IsDisplayed("UseTrueTypeFontReplaceBitmapFont"));
  // False has three causes here: a setting that is hidden, an entry that is refused and no entry
  // at all.
  EXPECT_FALSE(info.IsDisplayed("JobType"));
  EXPECT_FALSE(info.IsDisplayed("CoverType"));  // "Banner.display=7" is refused
  EXPECT_FALSE(info.IsDisplayed("Stacker"));    // no entry at all

  // Compares the complete text, so the order of the blocks and their blanks count too.
  EXPECT_EQ(Generate(info), FixtureText("full.expected.dxd"));
}

TEST_F(PreConfigTest, GeneratedFileIsPrivateAndParsesAsDescription) {
  const CPreConfigInfo info = Load("full.cfg");
  std::u16string path;
  ASSERT_TRUE(info.GenerateDescriptionFile(path));
  std::u16string privateFolder;
  ASSERT_TRUE(Qvpf::GetPrivateTempFolder(privateFolder));
  // Searching backward from position 0 can match at the start alone, so this tests that the path
  // begins with the folder and the DXD prefix.
  EXPECT_EQ(path.rfind(privateFolder + u"DXD", 0), 0u) << Qvpf::WideToUtf8(path);

  const Qvpf::CDxdTree tree(path);
  // The tree was read in full by its constructor, so the file can go before the checks below, and
  // a failed one leaves nothing behind.
  DeleteFileW(path.c_str());
  const std::string dump = qvtest::DumpTree(tree);
  // The parser drops the blanks inside the parentheses.
  EXPECT_NE(dump.find("[*ForcedConstraintsArray:|PreConfig_JobType_display_HIDE]{[*Constraint:|LIST(JobType,HIDE,"
                      "NONE)]}"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("[*Feature:|InstalledMemory]{[*DefaultOption:|512MB]}"), std::string::npos) << dump;
}

TEST_F(PreConfigTest, GroupStandsForItsEntries) {
  // Kept as text, because the next Load removes the printer this came from.
  const std::string entries = Generate(Load("monocolor_entries.cfg"));
  const CPreConfigInfo group = Load("monocolor.cfg");
  EXPECT_EQ(Enforced(group, "OutputColor"), "Gray");
  EXPECT_EQ(Generate(group), entries);
  // The searched text runs across the end of one block into the next, so it also fixes the order
  // of the two blocks.
  EXPECT_NE(entries.find("*Constraint: LIST(OutputColor.!Gray, SILENTCHANGE, OutputColor.Gray)\n"
                         "*Constraint: LIST(AllProp:OPEN, SILENTCHANGE, OutputColor.Gray)\n"
                         "*Constraint: LIST(Printing:START, SILENTCHANGE, OutputColor.Gray)\n}\n"
                         "*ConstraintsArray: PreConfig_OutputColor_dimout_Gray\n{\n"
                         "*Constraint: LIST(OutputColor.!Gray, DIMOUT, NONE)\n}\n"),
            std::string::npos)
      << entries;
}

TEST_F(PreConfigTest, NothingToGenerateMakesNoFile) {
  struct Case {
    const char* cfg;
    const char* why;
  };
  for (const Case& c : {Case{"monocolor_off.cfg", "a group switched off"},
                        Case{"no_entries.cfg", "no kind, and an option the setting lacks"}}) {
    const CPreConfigInfo info = Load(c.cfg);
    EXPECT_EQ(Generate(info), "(nothing)") << c.why;
    std::u16string folder;
    ASSERT_TRUE(Qvpf::GetPrivateTempFolder(folder));
    WIN32_FIND_DATAW found{};
    // Looks for a file by the generated prefix, so an empty file created and then abandoned would
    // be noticed as well.
    EXPECT_EQ(FindFirstFileW((folder + u"DXD*").c_str(), &found), INVALID_HANDLE_VALUE) << c.why;
  }
}

// In full.cfg the driver's own section has entries and DEFAULT is ignored. Here that section gives
// nothing, so DEFAULT supplies the memory size.
TEST_F(PreConfigTest, SectionFallsBackToDefault) {
  // The driver's section exists but is empty.
  EXPECT_EQ(Default(Load("empty_section.cfg"), "InstalledMemory"), "512MB");
  const CPreConfigInfo shown = Load("show.cfg");
  EXPECT_TRUE(shown.IsDisplayed("JobType"));
}

TEST_F(PreConfigTest, MissingOrEmptyFileLeavesTablesEmpty) {
  // The result is dropped on purpose: the call is needed for the printer, whose driver now has a
  // file full of entries.
  Load("full.cfg");
  // Falling back to the driver's file would make Duplex enforced, so the empty answers show that a
  // wrong path is not replaced.
  const CPreConfigInfo noFile(printer(), u"C:\\nowhere\\model.cfg");
  EXPECT_EQ(Generate(noFile), "(nothing)");
  EXPECT_EQ(Enforced(noFile, "Duplex"), "(none)");
  const CPreConfigInfo emptyPath(printer(), u"");
  EXPECT_EQ(Generate(emptyPath), "(nothing)");
  // An empty file, given by its path.
  const std::u16string other = m_pPrinter->PathOf("model.cfg");
  // Overwrites the driver's own file, so the entries of full.cfg are gone from here on.
  qvtest::WriteWindowsFile(other, "");
  EXPECT_EQ(Generate(CPreConfigInfo(printer(), other.c_str())), "(nothing)");
}

TEST_F(PreConfigTest, InEffectNeedsTheCurrentOptionAndTheTable) {
  const CPreConfigInfo info = Load("full.cfg");
  qvtest::FakeDataMgr data;
  // Finisher is set to something other than its enforced AFinisher, and CoilPunch is left out, so
  // each fails for its own reason below.
  data.current_options = {{"Duplex", "DuplexLongEdge"}, {"InstalledMemory", "512MB"}, {"Finisher", "Light"}};
  EXPECT_TRUE(Qvpf::IsPreConfigEnforcedInEffect(info, "Duplex", "DuplexLongEdge", &data));
  EXPECT_FALSE(Qvpf::IsPreConfigEnforcedInEffect(info, "Duplex", "None", &data));
  EXPECT_FALSE(Qvpf::IsPreConfigEnforcedInEffect(info, "Finisher", "AFinisher", &data));  // current differs
  EXPECT_FALSE(Qvpf::IsPreConfigEnforcedInEffect(info, "CoilPunch", "True", &data));      // no current option
  // The option is current, but it stands in the table of defaults and not in the enforced one. The
  // Duplex check below is the reverse case.
  EXPECT_FALSE(Qvpf::IsPreConfigEnforcedInEffect(info, "InstalledMemory", "512MB", &data));
  EXPECT_TRUE(Qvpf::IsPreConfigDefaultInEffect(info, "InstalledMemory", "512MB", &data));
  EXPECT_FALSE(Qvpf::IsPreConfigDefaultInEffect(info, "Duplex", "DuplexLongEdge", &data));
  // Without a data manager there is no current option to compare, and the answer is false.
  EXPECT_FALSE(Qvpf::IsPreConfigDefaultInEffect(info, "InstalledMemory", "512MB", nullptr));
}

}  // namespace
