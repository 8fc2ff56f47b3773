// The numbers of the stored special pages from the options' "*Value:": a
// later option with the same number wins, paper sizes keep 16 bits and the
// other groups 8, an option without a number is written as 0, and the two
// features of a group share one table.
#include "framework/jobcontrol/special_pages_values.h"

#include <gtest/gtest.h>

#include "support/model_managers.h"

namespace Qvpf {
namespace {

constexpr char kSpecialPagesDescription[] = R"(
*Feature: SPPaperSize
{
    *Option: A4
    {
        *Value: 9
    }
    *Option: Huge
    {
        *Value: 300
    }
    *Option: NoNumber
    {
    }
}
*Feature: SPPaperSize2nd
{
    *Option: Letter
    {
        *Value: " 1x"
    }
}
*Feature: SPPaperColor
{
    *Option: White
    {
        *Value: 2
    }
    *Option: Snow
    {
        *Value: 2
    }
    *Option: Wide
    {
        *Value: 300
    }
}
)";

using G = SpecialPagesValueGroup;

TEST(SpecialPagesValues, NumbersComeFromEachOptionsValue) {
  qvtest::TextModelManager model(kSpecialPagesDescription);
  CSpecialPagesValueTables tables;
  tables.Build(model.manager());
  EXPECT_EQ(tables.Number(G::kPaperSize, "A4"), 9);
  EXPECT_EQ(tables.Number(G::kPaperSize, "Huge"), 300) << "a paper size keeps 16 bits";
  EXPECT_EQ(tables.Number(G::kPaperColor, "Wide"), 44) << "a colour keeps 8 bits";
  EXPECT_EQ(tables.Number(G::kPaperSize, "Letter"), 1) << "the second feature of the group, its leading number";
  EXPECT_EQ(tables.Keyword(G::kPaperSize, 1), "Letter");
  EXPECT_EQ(tables.Keyword(G::kPaperColor, 2), "Snow") << "the later option of the number";
  EXPECT_EQ(tables.Number(G::kPaperColor, "White"), 0) << "replaced, so written as 0";
  EXPECT_EQ(tables.Number(G::kPaperSize, "NoNumber"), 0);
  EXPECT_EQ(tables.Keyword(G::kPaperSize, 0), "") << "no option carries 0";
  EXPECT_EQ(tables.Keyword(G::kUnits, 1), "") << "a feature the description lacks";
}

}  // namespace
}  // namespace Qvpf
