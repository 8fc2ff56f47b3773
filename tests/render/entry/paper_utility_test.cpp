// The paper lookups over real device model managers: the installed sample
// printer's papers, and a small description with the output paper and the
// user's margin settings.
#include "render/paper/paper_utility.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "render/context/render_context.h"
#include "support/model_managers.h"

namespace Qvpf {
namespace {

// Select writes through the same manager that paper_ points to, so a lookup made after it already
// sees the new paper and the utility needs no rebuilding between cases.
class SamplePaperTest : public testing::Test {
 protected:
  // A failed ASSERT leaves only this helper and not the calling test, so the lookups after a
  // refused option still run, on the paper selected before.
  void Select(const std::string& paper) { ASSERT_EQ(model_.manager().SetCurrentOptionA("PaperSize", paper), S_OK); }

  // model_ has to stand before paper_: members are built in this order and destroyed in reverse,
  // so the manager exists when its address is taken and outlives the utility that holds it.
  qvtest::SampleModelManager model_;
  CLmPaperUtility paper_{&model_.manager()};
};

// The loop walks through papers with a database form and ends on SpecifySize, which has a code and
// an option name but no form.
TEST_F(SamplePaperTest, PaperCodesFormNamesAndTheDefaultPaper) {
  const struct {
    const char* option;
    SHORT code;
    const char16_t* form;  // null: no database form
  } cases[] = {
      {"A4", 9, u"A4"},
      {"Letter", 1, u"Letter"},
      {"Env10", 20, u"Envelope #10"},
      {"SpecifySize", 256, nullptr},
  };
  for (const auto& c : cases) {
    Select(c.option);
    EXPECT_EQ(paper_.GetPaperSize(), c.code) << c.option;
    std::string name;
    ASSERT_TRUE(paper_.GetPaperSizeName(name));
    EXPECT_EQ(name, c.option);
    WCHAR form[32];
    // The buffer is not initialised, so its text is compared only for papers where a form is
    // expected.
    ASSERT_EQ(paper_.GetFormName(c.option, form), c.form != nullptr) << c.option;
    if (c.form) {
      EXPECT_EQ(std::u16string(form), c.form);
    }
  }
  // The loop leaves SpecifySize selected, so the answer A4 shows that the default comes from the
  // printer's description and not from the current choice.
  SHORT code = 0;
  std::string option;
  paper_.GetDefaultPaper(code, option);
  EXPECT_EQ(code, 9);
  EXPECT_EQ(option, "A4");
}

TEST_F(SamplePaperTest, DimensionsAndImageableAreaInThousandthsOfAMillimetre) {
  // Master units of 1200 to the inch: A4 is 9921 x 14031, its printable
  // area 9521 x 13631 from 200 x 200 (the far edges are the origin and the
  // size, each converted on its own).
  LONG width = 0, height = 0;
  ASSERT_TRUE(paper_.GetPaperDimension("A4", width, height));
  // A master unit is 25400 / 1200 = 21.17 thousandths of a millimetre, so 9921 units make
  // 209994.5. The tolerance of 1 accepts either whole number beside it.
  EXPECT_NEAR(width, 9921 * 25400.0 / 1200, 1);
  EXPECT_NEAR(height, 14031 * 25400.0 / 1200, 1);
  LONG left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_TRUE(paper_.GetImageableArea("A4", left, top, right, bottom));
  EXPECT_NEAR(left, 200 * 25400.0 / 1200, 1);
  EXPECT_NEAR(top, 200 * 25400.0 / 1200, 1);
  // The far edges get a tolerance of 2 because two rounded numbers are added. The origin 200 gives
  // 4233.33 and the width 9521 gives 201527.83; if both are cut to whole numbers the sum is
  // 205760, which is 1.17 below the exact 205761.17 and would miss a tolerance of 1.
  EXPECT_NEAR(right, 9721 * 25400.0 / 1200, 2);
  EXPECT_NEAR(bottom, 13831 * 25400.0 / 1200, 2);
  EXPECT_FALSE(paper_.GetPaperDimension("NoSuchPaper", width, height));
}

// The limit is exclusive and holds for width and height separately: 999 off in both directions
// still finds Letter, while 1000 off in one of them finds nothing. Code 0 stands for no match.
TEST_F(SamplePaperTest, APaperIsFoundByDimensionWithinOneMillimetre) {
  LONG width = 0, height = 0;
  ASSERT_TRUE(paper_.GetPaperDimension("Letter", width, height));
  const struct {
    LONG width, height;
    SHORT code;
  } cases[] = {
      {width, height, 1}, {width + 999, height - 999, 1}, {width + 1000, height, 0}, {width, height - 1000, 0},
      {1, 1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(paper_.FindPaperCodeByDimension(c.width, c.height), c.code) << c.width;
}

// Pick-one features with their options (the first the default), integer
// margins and a paper feature without a default.
std::string MarginsDescription() {
  // The map is walked in key order, so the features reach the text alphabetically. Within a
  // feature the order of the options matters, because the first one is written as its default.
  const std::map<std::string, std::vector<std::string>> pickOne = {
      {"SpecifyMargins", {"Off", "On"}},
      {"SpecifyMarginsPaperSize", {"Off", "On"}},
      {"OutputPaperSize", {"INITIAL", "Letter", "SpecifySize"}},
  };
  // PaperSize deliberately has no *DefaultOption line, since the default-paper test relies on
  // that. The measures are in 600 units to the inch: Letter's 5100 x 6600 is 8.5 x 11 inches, and
  // its printable width of 4900 leaves 100 on either side.
  std::string text = R"(*MasterUnits: PAIR(600,600)
*Feature: PaperSize
{
    *GPDKeywordMap: PaperSize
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
    *Option: A5
    {
        *Name: "A5"
        *rcRegisterNameID: A5
        *dmPaperSize: 11
        *DdmMap: 11
        *PageDimensions: PAIR(3496, 4960)
        *PrintableOrigin: PAIR(100, 100)
        *PrintableArea: PAIR(3296, 4760)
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
)";
  for (const auto& [name, options] : pickOne) {
    text += "*Feature: " + name + "\n{\n    *InputType: PickOne\n    *DefaultOption: " + options.front() + "\n";
    for (const std::string& option : options) text += "    *Option: " + option + "\n    {\n    }\n";
    text += "}\n";
  }
  // The lambda appends to the text it captured by reference. It writes no default option, so a
  // margin has no stated value until a test sets one in the range 0 to 999.
  const auto integer = [&](const std::string& name) {
    text += "*Feature: " + name + "\n{\n    *InputType: Integer\n    *MinValue: 0\n    *MaxValue: 999\n}\n";
  };
  for (const char* side : {"Left", "Right", "Top", "Bottom"}) integer(std::string("Margins_") + side);
  // Each entry adds one text feature and four integer ones, named like MarginsEntry2_PaperSize and
  // MarginsEntry2_Left. The tests build the same names, so a change of the pattern has to be made
  // in both places.
  for (int entry = 1; entry <= 6; ++entry) {
    const std::string prefix = "MarginsEntry" + std::to_string(entry) + "_";
    // The entry's paper is kept as its DEVMODE code.
    text += "*Feature: " + prefix + "PaperSize\n{\n    *InputType: Text\n}\n";
    for (const char* side : {"Left", "Right", "Top", "Bottom"}) integer(prefix + side);
  }
  return text;
}

class MarginsPaperTest : public testing::Test {
 protected:
  // The values are applied in the key order of the map and not in the order written at the call,
  // so settings that depend on each other's order need separate calls. The first refused value
  // ends the helper and leaves the rest unset.
  void Set(const std::map<std::string, std::string>& values) {
    for (const auto& [keyword, value] : values)
      ASSERT_EQ(model_.manager().SetCurrentOptionA(keyword, value), S_OK) << keyword << " " << value;
  }
  // The prefix carries its underscore: "Margins_" addresses the default entry and "MarginsEntry1_"
  // the first entry for a paper.
  void SetMargins(const std::string& prefix, int left, int right, int top, int bottom) {
    Set({{prefix + "Left", std::to_string(left)},
         {prefix + "Right", std::to_string(right)},
         {prefix + "Top", std::to_string(top)},
         {prefix + "Bottom", std::to_string(bottom)}});
  }

  qvtest::TextModelManager model_{MarginsDescription()};
  CLmPaperUtility paper_{&model_.manager()};
};

// A4 is not even an option of this description, which offers Letter and A5, so the answer is a
// fixed fallback and not a pick from the list.
TEST_F(MarginsPaperTest, WithoutADefaultOptionTheDefaultPaperIsA4) {
  SHORT code = 0;
  std::string option;
  paper_.GetDefaultPaper(code, option);
  EXPECT_EQ(code, 9);
  EXPECT_EQ(option, "A4");
}

TEST_F(MarginsPaperTest, TheInitialOutputPaperIsThePaperItself) {
  Set({{"PaperSize", "A5"}});
  std::string name;
  // INITIAL resolves to the selected A5, in name and code alike, while the other two options
  // answer for themselves. The code expected for A5 here is 267, although its *dmPaperSize is 11
  // and the margin entries store 11, so the two kinds of code must not be mixed.
  const struct {
    const char* output;
    SHORT code;
    const char* name;
  } cases[] = {{"INITIAL", 267, "A5"}, {"Letter", 1, "Letter"}, {"SpecifySize", 256, "SpecifySize"}};
  for (const auto& c : cases) {
    Set({{"OutputPaperSize", c.output}});
    EXPECT_EQ(paper_.GetOutputPaperSize(), c.code) << c.output;
    ASSERT_TRUE(paper_.GetOutputPaperSizeName(name));
    EXPECT_EQ(name, c.name);
  }
}

TEST_F(MarginsPaperTest, TheFirstEntryOfThePaperGivesTheMarginsElseTheDefaultEntry) {
  Set({{"PaperSize", "A5"}});
  SetMargins("Margins_", 10, 11, 12, 13);
  SetMargins("MarginsEntry1_", 20, 21, 22, 23);
  SetMargins("MarginsEntry2_", 30, 31, 32, 33);
  SetMargins("MarginsEntry4_", 40, 41, 42, 43);
  // Entries 2 and 4 both name paper 11, so the result shows which one wins. The codes are written
  // straight into the value store, past the manager's option setter.
  model_.values().Set(
      {{"MarginsEntry1_PaperSize", "1"}, {"MarginsEntry2_PaperSize", "11"}, {"MarginsEntry4_PaperSize", "11"}});
  MarginSpec margins{};
  // SpecifyMargins is still at its default Off here, so the lookup refuses although every margin
  // it could use is already filled in.
  EXPECT_FALSE(paper_.GetSpecifiedMargins(margins));

  // The size code tells where the margins came from: an entry reports its own paper code, and the
  // default entry reports 256. In the last row A5 has matching entries, but they are passed over
  // because margins per paper are off.
  const struct {
    const char* perPaper;
    const char* paper;
    SHORT sizeCode;
    SHORT left, right, top, bottom;
  } cases[] = {
      {"On", "A5", 11, 30, 31, 32, 33},     // entry 2, ahead of entry 4
      {"On", "Letter", 1, 20, 21, 22, 23},  // entry 1
      {"Off", "A5", 256, 10, 11, 12, 13},   // the default entry
  };
  Set({{"SpecifyMargins", "On"}});
  for (const auto& c : cases) {
    Set({{"SpecifyMarginsPaperSize", c.perPaper}, {"PaperSize", c.paper}});
    ASSERT_TRUE(paper_.GetSpecifiedMargins(margins)) << c.paper;
    EXPECT_EQ(std::tuple(margins.paperSizeCode, margins.left, margins.right, margins.top, margins.bottom),
              std::tuple(c.sizeCode, c.left, c.right, c.top, c.bottom))
        << c.perPaper << " " << c.paper;
  }
  // No entry names the paper: the default entry.
  model_.values().Set("MarginsEntry1_PaperSize", "0");
  // Letter matched entry 1 in the loop above. With that entry's code at 0 the same settings fall
  // through to the default entry, which answers with 256 and a left margin of 10 instead of 1 and
  // 20.
  Set({{"SpecifyMarginsPaperSize", "On"}, {"PaperSize", "Letter"}});
  ASSERT_TRUE(paper_.GetSpecifiedMargins(margins));
  EXPECT_EQ(std::tuple(margins.paperSizeCode, margins.left), std::tuple(SHORT{256}, SHORT{10}));
}

}  // namespace
}  // namespace Qvpf
