// Where a statement lands: plain keywords hold one value per list, feature
// constructs merge by name, layout constructs repeat and an exact repeat
// replaces its block; layered files and compiled files follow the same rules.
#include <gtest/gtest.h>

#include "description_test_support.h"
#include "framework/description/compile_description.h"
#include "framework/description/description_cache_file.h"
#include "framework/description/dxd_tree.h"

namespace {

using qvtest::DescriptionFiles;
using qvtest::DescriptionFixture;
using qvtest::DumpTree;
using qvtest::ParseText;

struct MergeCase {
  const char* name;
  std::string text;
  std::string tree;
};

class MergeRules : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeRules, PlacesStatements) { EXPECT_EQ(ParseText(GetParam().text), GetParam().tree); }

const MergeCase kMergeCases[] = {
    {"PlainKeywordOverridesInPlace", "*A: 1\n*B: x\n*A: 2\n", "[*A:|2][*B:|x]"},
    {"FeatureBlocksMerge", "*Feature: F\n{\n*A: 1\n}\n*Feature: F\n{\n*B: 2\n}\n", "[*Feature:|F]{[*A:|1][*B:|2]}"},
    {"OptionRepeatedByNameMerges", "*Feature: F\n{\n*Option: O\n{\n*A: 1\n}\n*Option: O\n{\n*A: 3\n*B: 2\n}\n}\n",
     "[*Feature:|F]{[*Option:|O]{[*A:|3][*B:|2]}}"},
    {"FeaturesWithOtherNamesRepeat", "*Feature: F\n*Feature: G\n", "[*Feature:|F][*Feature:|G]"},
    {"FeatureRepeatWithoutBlockKeepsBlock", "*Feature: F\n{\n*A: 1\n}\n*Feature: F\n", "[*Feature:|F]{[*A:|1]}"},
    {"OtherFeatureConstructsMergeByName", "*MinMaxSb: M\n{\n*A: 1\n}\n*MinMaxSb: M\n{\n*B: 2\n}\n*MinMaxSb: N\n",
     "[*MinMaxSb:|M]{[*A:|1][*B:|2]}[*MinMaxSb:|N]"},
    {"ConstraintExactRepeatIsOneNode", "*Constraint: X\n*Constraint: X\n", "[*Constraint:|X]"},
    {"ConstraintsWithOtherValuesRepeat", "*Constraint: X\n*Constraint: Y\n*Constraint: X\n",
     "[*Constraint:|X][*Constraint:|Y]"},
    {"LayoutExactRepeatReplacesBlock", "*Dialog: D\n{\n*A: 1\n*B: 2\n}\n*Dialog: D\n{\n*C: 3\n}\n",
     "[*Dialog:|D]{[*C:|3]}"},
    {"LayoutRepeatWithoutBlockDropsBlock", "*Tab: T\n{\n*A: 1\n}\n*Tab: T\n", "[*Tab:|T]"},
    {"LayoutConstructsRepeat", "*Tab: T\n*Tab: U\n*MenuSeparator: S\n*MenuSeparator: S\n",
     "[*Tab:|T][*Tab:|U][*MenuSeparator:|S]"},
    {"PlainKeywordWithBlockRepeatsForOtherValue", "*G: a\n{\n*M: 1\n}\n*G: b\n", "[*G:|a]{[*M:|1]}[*G:|b]"},
    {"PlainKeywordWithBlockExactRepeatReplacesBlock", "*G: a\n{\n*M: 1\n}\n*G: a\n{\n*N: 2\n}\n", "[*G:|a]{[*N:|2]}"},
    // The search runs backward from the statement placed last, so the plain
    // *G: found first is the one just added, not the earlier one with a block.
    {"SearchStartsAtCurrentStatement", "*G: a\n{\n*M: 1\n}\n*G: b\n*G: c\n", "[*G:|a]{[*M:|1]}[*G:|c]"},
    {"KeywordsAreCaseSensitive", "*A: 1\n*a: 2\n", "[*A:|1][*a:|2]"},
    {"RulesApplyWithinEachBlock", "*Feature: F\n{\n*A: 1\n*A: 2\n}\n*A: 3\n", "[*Feature:|F]{[*A:|2]}[*A:|3]"},
};

INSTANTIATE_TEST_SUITE_P(Cases, MergeRules, testing::ValuesIn(kMergeCases),
                         [](const testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

const std::string kBaseTree =
    "[*ModelName:|Base Model][*RegSubKey:|QV.Driver]"
    "[*Feature:|Duplex]{[*Name:|Two-sided][*Option:|None]{[*Name:|Off]}}"
    "[*Constraint:|LIST(Duplex.Long,NOTALLOW,Media.Thick)][*Constraint:|LIST(Duplex.Short,NOTALLOW,Media.Thick)]"
    "[*Dialog:|Main]{[*Control:|Duplex][*Control2:|Media]}[*Group:|first]{[*Member:|a]}";

// Defines of base.dxd are unknown to layer.dxdt, so its VENDOR stays as written.
const std::string kLayeredTree =
    "[*ModelName:|Top Model][*RegSubKey:|VENDOR.Layer]"
    "[*Feature:|Duplex]{[*Name:|Two-sided][*Option:|None]{[*Name:|None]}[*Option:|Long]{[*Name:|Long edge]}}"
    "[*Constraint:|LIST(Duplex.Long,NOTALLOW,Media.Thick)][*Constraint:|LIST(Duplex.Short,NOTALLOW,Media.Thick)]"
    "[*Dialog:|Main]{[*Control:|Staple]}[*Group:|first]{[*Member:|b]}"
    "[*Constraint:|LIST(Duplex.Long,NOTALLOW,Media.Film)][*Group:|second][*Extra:|layer]";

TEST(DxdTreeMerge, LayeredFilesFollowTheMergeRules) {
  Qvpf::CDxdTree tree(DescriptionFixture("base.dxd"));
  EXPECT_EQ(DumpTree(tree), kBaseTree);
  tree.MergeFile(DescriptionFixture("layer.dxdt"));
  tree.MergeFile(DescriptionFixture("top.dxds"));
  EXPECT_EQ(DumpTree(tree), kLayeredTree);
}

TEST(DxdTreeMerge, CompiledFileMergesLikeItsText) {
  const DescriptionFiles files;
  const Qvpf::CDxdTree base(DescriptionFixture("base.dxd"));
  files.Write("base.dxdc", Qvpf::CompileDescription(base)->GetBytes());

  Qvpf::CDxdTree tree(files.PathOf("base.dxdc"));
  EXPECT_EQ(DumpTree(tree), kBaseTree);
  tree.MergeFile(DescriptionFixture("layer.dxdt"));
  tree.MergeFile(files.PathOf("base.dxdc"));
  Qvpf::CDxdTree text(DescriptionFixture("base.dxd"));
  text.MergeFile(DescriptionFixture("layer.dxdt"));
  text.MergeFile(DescriptionFixture("base.dxd"));
  EXPECT_EQ(DumpTree(tree), DumpTree(text));
}

TEST(DxdTreeMerge, CompiledFileIsToldByItsFirstTwoBytesAndLength) {
  const DescriptionFiles files;
  // 44 zero bytes are too short to be compiled: read as text, they hold nothing.
  EXPECT_EQ(DumpTree(Qvpf::CDxdTree(files.Write("short.dxd", std::string(44, '\0')))), "");
  // 45 bytes starting with two zeros are taken as an image; this one fails
  // validation and adds nothing.
  std::string invalid(45, 'x');
  invalid[0] = invalid[1] = '\0';
  EXPECT_EQ(DumpTree(Qvpf::CDxdTree(files.Write("bad.dxdc", invalid))), "");
  // One zero byte is not enough: the text after it is read.
  EXPECT_EQ(DumpTree(Qvpf::CDxdTree(files.Write("text.dxd", std::string("\0*A: v\n", 7) + std::string(40, ' ')))),
            "[*A:|v]");
}

}  // namespace
