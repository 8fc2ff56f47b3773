// The items of finishing and page layout over the sample printer's manager:
// punching, stapling, binding edge, mixed sizes, separators, centre margin,
// poster and booklet, N-up order and mixed orientation.
#include <gtest/gtest.h>

#include <vector>

#include <win/windows.h>

#include "tests/framework/devmode/ddm_test_support.h"

namespace {

using qvtest::DdmManager;
using qvtest::ItemCase;
using qvtest::RunItemCase;
using qvtest::ValueList;

TEST(DdmFinishingItems, PunchingAndStapling) {
  DdmManager ddm;
  // Mixed sizes start switched off so that the first rows see the ordinary punch and staple codes.
  // The row that sets the option to True changes what items 326 and 344 read from there on.
  ddm.Build({{"EnableMixSizePrint", "False"}});
  // A row gives the options set first, the item, the value to write or {} to read, the expected
  // result, the value read, and the options expected afterwards. Rows lean on the state left by
  // earlier ones: "four staples written" finds its position in 2Staple, "one staple written" in
  // 1Staple. The bottom edge P_B_L_L reads as 514 for punching but 2570 for four staples. Writing
  // 3 to item 445 keeps whichever coil punch is set, and item 1360 switches between the two. A
  // code without a match returns E_FAIL, while a write to item 343 succeeds and changes nothing.
  const ItemCase cases[] = {
      {"no punching", {{"PunchHoleInMenu", "None"}}, 445, {}, S_OK, 0},
      {"coil punch on tab-coated paper", {{"PunchHoleInMenu", "CoilPunchTab"}}, 445, {}, S_OK, 3},
      {"coil punch keeps tab-coated paper", {}, 445, 3, S_OK, 0, {{"PunchHoleInMenu", "CoilPunchTab"}}},
      {"coil punch keeps plain paper",
       {{"PunchHoleInMenu", "CoilPunch"}},
       445,
       3,
       S_OK,
       0,
       {{"PunchHoleInMenu", "CoilPunch"}}},
      {"hole count without a code", {}, 445, 5, E_FAIL, 0, {{"PunchHoleInMenu", "CoilPunch"}}},
      {"tab-coated paper on", {}, 1360, 1, S_OK, 0, {{"PunchHoleInMenu", "CoilPunchTab"}}},
      {"tab-coated paper off", {}, 1360, 0, S_OK, 0, {{"PunchHoleInMenu", "CoilPunch"}}},
      {"no tab-coated paper to switch off",
       {{"PunchHoleInMenu", "None"}},
       1360,
       0,
       S_OK,
       0,
       {{"PunchHoleInMenu", "None"}}},
      {"punch edge", {{"PunchHoleInMenu", "CoilPunch"}, {"2Staple", "P_B_L_L"}}, 344, {}, S_OK, 514},
      {"punch edge written", {}, 344, 771, S_OK, 0, {{"2Staple", "P_L_L_T"}}},
      {"punching off", {}, 344, 0, S_OK, 0, {{"PunchHoleInMenu", "None"}}},
      {"punch edge without a code", {}, 344, 5, E_FAIL},
      {"four staples on the bottom edge", {{"StapleInMenu", "Staple4"}, {"2Staple", "P_B_L_L"}}, 326, {}, S_OK, 2570},
      {"one staple", {{"StapleInMenu", "Staple1"}, {"1Staple", "P_TR_L_BR"}}, 326, {}, S_OK, 260},
      {"one staple at an unlisted place", {{"1Staple", "Middle"}}, 326, {}, S_OK, 516},
      {"four staples written", {}, 326, 2827, S_OK, 0, {{"StapleInMenu", "Staple4"}, {"2Staple", "P_L_L_T"}}},
      {"one staple written", {}, 326, 259, S_OK, 0, {{"StapleInMenu", "Staple1"}, {"1Staple", "P_TL_L_TR"}}},
      {"staples off", {}, 326, 0, S_OK, 0, {{"StapleInMenu", "Off"}}},
      {"staple code without a position", {}, 326, 12, E_FAIL, 0, {{"StapleInMenu", "Off"}}},
      {"no mixed-size staples", {{"StapleInMenu", "Staple2"}}, 342, {}, S_OK, 0},
      {"mixed-size staples", {{"EnableMixSizePrint", "True"}}, 342, {}, S_OK, 2},
      {"mixed staples read as a staple code", {}, 326, {}, S_OK, 1799},
      {"one mixed staple", {}, 342, 1, S_OK, 0, {{"StapleInMenu", "Staple1"}}},
      {"mixed-size punching", {{"PunchHoleInMenu", "CoilPunch"}}, 343, {}, S_OK, 1},
      {"mixed punching as a punch edge", {}, 344, {}, S_OK, 1542},
      {"mixed punching is read-only", {}, 343, 0, S_OK, 0, {{"PunchHoleInMenu", "CoilPunch"}}},
  };
  // All rows share one manager and must run in table order. A row that fails can therefore make
  // later ones fail too.
  for (const ItemCase& item : cases) RunItemCase(ddm, item);
  // The list need not hold every accepted code: 3 is missing, although rows above read and write
  // it. The order of the entries is compared as well.
  EXPECT_EQ(ValueList(ddm.manager(), 445), (std::vector<LONG>{0, 2, 1}));
  // The rejected 12 is absent here, while the mixed codes 1542 and 1799 stand last.
  EXPECT_EQ(ValueList(ddm.manager(), 326),
            (std::vector<LONG>{0, 774, 259, 260, 516, 515, 257, 514, 771, 1028, 2313, 2570, 2827, 3084, 1542, 1799}));
}

TEST(DdmFinishingItems, BindingSeparatorsMarginAndLayout) {
  DdmManager ddm;
  ddm.Build();
  // Some items share an option. Writing 1 to item 1313 turns None into Blank but leaves Printed
  // alone, whereas 1 to item 441 turns Blank into Printed. Likewise 1 to item 1291 keeps a margin
  // that is already Auto. Item 321 writes PageLayout and BookletLayout together, so that leaving
  // the booklet also turns BookletLayout off. The codes of item 264 depend on the page count:
  // Regular_Vert is 1 with 2Up but 4 with 4Up, so MultipleUp has to be set before the order is
  // read or written.
  const ItemCase cases[] = {
      {"binding edge of position 6", {{"BindingPosition", "6"}}, 325, {}, S_OK, 1},
      {"binding edge of position 7", {{"BindingPosition", "7"}}, 325, {}, S_OK, 4},
      // Without items 7 and 295 the page counts as portrait, one page a sheet.
      {"left edge", {}, 325, 1, S_OK, 0, {{"BindingPosition", "6"}}},
      {"top edge", {}, 325, 2, S_OK, 0, {{"BindingPosition", "8"}}},
      {"no binding", {}, 325, 0, S_OK, 0, {{"BindingPosition", "0"}}},
      {"edge without a position", {}, 325, 5, E_FAIL, 0, {{"BindingPosition", "0"}}},
      {"blank separators", {{"SeparatorOptions", "None"}}, 1313, 1, S_OK, 0, {{"SeparatorOptions", "Blank"}}},
      {"printed separators", {}, 441, 1, S_OK, 0, {{"SeparatorOptions", "Printed"}}},
      {"separators already used", {}, 1313, 1, S_OK, 0, {{"SeparatorOptions", "Printed"}}},
      {"separators not printed", {}, 441, 0, S_OK, 0, {{"SeparatorOptions", "None"}}},
      {"automatic centre margin", {{"CenterMargin", "Off"}}, 1292, 1, S_OK, 0, {{"CenterMargin", "Auto"}}},
      {"centre margin already on", {}, 1291, 1, S_OK, 0, {{"CenterMargin", "Auto"}}},
      {"centre margin off", {}, 1291, 0, S_OK, 0, {{"CenterMargin", "Off"}}},
      {"centre margin without a row", {}, 1292, 2, E_FAIL, 0, {{"CenterMargin", "Off"}}},
      {"booklet", {{"PageLayout", "Booklet"}}, 321, {}, S_OK, 2},
      {"poster", {}, 321, 1, S_OK, 0, {{"PageLayout", "Poster"}, {"BookletLayout", "Off"}}},
      {"booklet written", {}, 321, 2, S_OK, 0, {{"PageLayout", "Booklet"}, {"BookletLayout", "On"}}},
      {"normal layout", {}, 321, 0, S_OK, 0, {{"PageLayout", "None"}, {"BookletLayout", "Off"}}},
      {"two pages in reading order", {{"MultipleUp", "2Up"}, {"ImageOrder", "Regular_Vert"}}, 264, {}, S_OK, 1},
      {"two pages reversed", {{"ImageOrder", "Converse_Horz"}}, 264, {}, S_OK, 2},
      {"four pages reversed downwards", {{"MultipleUp", "4Up"}, {"ImageOrder", "Converse_Vert"}}, 264, {}, S_OK, 6},
      {"order written, page count kept", {}, 264, 4, S_OK, 0, {{"ImageOrder", "Regular_Vert"}, {"MultipleUp", "4Up"}}},
      {"negative order", {}, 264, -1, E_FAIL, 0, {{"ImageOrder", "Regular_Vert"}}},
      {"order without a code", {}, 264, 7, E_FAIL, 0, {{"ImageOrder", "Regular_Vert"}}},
      // The sample's family is not listed: landscape is 2.
      {"landscape mixed", {{"MixPageOrientation", "Landscape"}}, 328, {}, S_OK, 2},
      {"portrait mixed", {}, 328, 1, S_OK, 0, {{"MixPageOrientation", "Portrait"}}},
      {"landscape written", {}, 328, 2, S_OK, 0, {{"MixPageOrientation", "Landscape"}}},
  };
  for (const ItemCase& item : cases) RunItemCase(ddm, item);
  // Poster, code 1, is not listed, although a row above writes it successfully.
  EXPECT_EQ(ValueList(ddm.manager(), 321), (std::vector<LONG>{0, 2}));
  // Landscape comes first, so the list is not sorted by code.
  EXPECT_EQ(ValueList(ddm.manager(), 328), (std::vector<LONG>{2, 1}));
  // The codes run from 0 to 4, which agrees with the row where writing 5 fails and leaves the
  // position unchanged.
  EXPECT_EQ(ValueList(ddm.manager(), 325), (std::vector<LONG>{0, 1, 2, 3, 4}));
}

}  // namespace
