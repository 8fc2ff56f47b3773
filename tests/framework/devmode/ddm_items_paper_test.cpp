// The items of the public DEVMODE fields, the option-table family with its
// fold items, the output size, the user forms and the trays, over the
// sample printer's manager; the tray paper types and a model family with a
// fixed tray module over a description of the test's own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/devmode/items/ddm_items_paper.h"
#include "framework/devmode/items/ddm_multi_ids.h"
#include "framework/model/forms/form.h"
#include "tests/framework/devmode/ddm_test_support.h"

namespace {

using qvtest::DdmManager;
using qvtest::ItemCase;
using qvtest::RunItemCase;
using qvtest::ValueList;

// Copies the characters without a terminator, so the rest of the field must already be zero, and
// the caller must make sure that the text and its zero fit.
void SetField(WCHAR* field, const std::u16string& text) { std::copy(text.begin(), text.end(), field); }

TEST(DdmPaperItems, PublicDevmodeFieldsAreReadAndWrittenInPlace) {
  DdmManager ddm;
  ddm.Build();
  auto& manager = ddm.manager();
  DEVMODEW& dm = ddm.devmode();
  SetField(dm.dmDeviceName, u"QV Color MFP 5500");
  dm.dmSpecVersion = 0x0401;
  dm.dmDriverVersion = 0x0600;
  dm.dmFields = 0x10;
  dm.dmPaperWidth = 2100;
  dm.dmPaperLength = 2970;
  dm.dmPrintQuality = 600;
  // A negative resolution shows whether the 16-bit field is sign-extended when it is read as a
  // LONG.
  dm.dmYResolution = -3;

  // Item 14 joins two fields: dmPrintQuality * 65536 plus the signed dmYResolution. With 600 and
  // -3 the sum is 39321597, whose upper half is 599 because the negative part borrows from it.
  // Packing the two halves bit by bit would give a different number.
  const struct {
    Qvpf::DdmItemId id;
    LONG value;
  } reads[] = {{2, 0x0401}, {3, 0x0600}, {6, 0x10}, {10, 2100}, {9, 2970}, {14, 600 * 65536 - 3}, {20, 600}, {21, -3}};
  for (const auto& read : reads) {
    LONG value = 0;
    EXPECT_EQ(manager.GetItemInt(nullptr, 0, read.id, &value), S_OK) << read.id;
    EXPECT_EQ(value, read.value) << read.id;
  }
  char name[64] = {};
  DWORD length = sizeof name;
  EXPECT_EQ(manager.GetItemText(nullptr, 0, 1, name, &length), S_OK);
  EXPECT_STREQ(name, "QV Color MFP 5500");

  // Read-only fields keep their value; the others take the value unchecked.
  EXPECT_EQ(manager.SetItemInt(nullptr, 0, 2, 7), S_OK);
  EXPECT_EQ(dm.dmSpecVersion, 0x0401);
  EXPECT_EQ(manager.SetItemInt(nullptr, 0, 6, 0x2000), S_OK);
  EXPECT_EQ(dm.dmFields, 0x2000u);
  // dmPaperWidth has 16 bits, so 0x12345 loses its upper part and 0x2345 is stored, with no range
  // error.
  EXPECT_EQ(manager.SetItemInt(nullptr, 0, 10, 0x12345), S_OK);
  EXPECT_EQ(dm.dmPaperWidth, 0x2345);
  dm.dmYResolution = 600;
  // The upper half 0x012C is 300 and goes to dmPrintQuality. The lower half is 0, yet
  // dmYResolution keeps the 600 set just before.
  EXPECT_EQ(manager.SetItemInt(nullptr, 0, 14, 0x012C0000), S_OK);
  EXPECT_EQ(dm.dmPrintQuality, 300);
  EXPECT_EQ(dm.dmYResolution, 600);
  EXPECT_EQ(manager.SetItemInt(nullptr, 0, 21, 1200), S_OK);
  EXPECT_EQ(dm.dmYResolution, 1200);

  // A DEVMODE of the caller's own is the one read.
  DEVMODEW other{};
  other.dmPaperWidth = 1480;
  LONG width = 0;
  // The manager's own DEVMODE still holds width 0x2345 from above, so 1480 can only come from the
  // structure passed in.
  EXPECT_EQ(manager.GetItemInt(&other, sizeof other, 10, &width), S_OK);
  EXPECT_EQ(width, 1480);
}

TEST(DdmPaperItems, FormNameKeepsItsTerminator) {
  DdmManager ddm;
  ddm.Build();
  auto& manager = ddm.manager();
  // dmFormName has 32 places, which leaves 31 characters beside the terminating zero. This is the
  // longest name that fits.
  const std::string fits(31, 'F');
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 19, fits.c_str(), 31), S_OK);
  EXPECT_EQ(std::u16string(ddm.devmode().dmFormName), std::u16string(31, u'F'));
  const std::string full(32, 'G');
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 19, full.c_str(), 32), E_FAIL);
  const std::string longer(40, 'H');
  // The text is measured up to its own zero, so 40 characters are refused although the caller
  // announces 8. The check that follows covers both refusals: the 31 characters written first must
  // still be there, with nothing partly overwritten.
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 19, longer.c_str(), 8), E_FAIL);
  EXPECT_EQ(std::u16string(ddm.devmode().dmFormName), std::u16string(31, u'F'));
  // A short name over a long one must bring its own terminator, or the remaining F characters
  // would show behind it.
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 19, "A4", 2), S_OK);
  EXPECT_EQ(std::u16string(ddm.devmode().dmFormName), u"A4");
}

TEST(DdmPaperItems, FoldAndOffsetItemsFollowTheirOptionTables) {
  DdmManager ddm;
  ddm.Build();
  // FoldingType holds the kind of fold (item 448) and its side (item 450, 0 inside and 1 outside)
  // in one option name, so writing one must carry the other over: kind 4 over
  // "ZTriFoldSingleOutside" gives "BiFoldSingleOutside". Kind 5, the set fold, has no side; it
  // reads side 0, and a side written to it succeeds without effect. Kind 5 also stands for two
  // options, and FoldStapleCount decides which of them a write selects.
  const ItemCase cases[] = {
      {"C-fold outside reads kind and side", {{"FoldingType", "CTriFoldSingleOutside"}}, 448, {}, S_OK, 3},
      {"C-fold outside side", {}, 450, {}, S_OK, 1},
      {"stapled set fold", {{"FoldingType", "BiFoldAndStapleMultiple"}}, 448, {}, S_OK, 5},
      {"set fold", {{"FoldingType", "BiFoldMutiple"}}, 450, {}, S_OK, 0},
      {"side of a single-sheet fold",
       {{"FoldingType", "CTriFoldSingleInside"}},
       450,
       1,
       S_OK,
       0,
       {{"FoldingType", "CTriFoldSingleOutside"}}},
      {"side of a set fold changes nothing",
       {{"FoldingType", "BiFoldMutiple"}},
       450,
       1,
       S_OK,
       0,
       {{"FoldingType", "BiFoldMutiple"}}},
      {"side other than 0 or 1",
       {{"FoldingType", "ZTriFoldSingleInside"}},
       450,
       2,
       E_FAIL,
       0,
       {{"FoldingType", "ZTriFoldSingleInside"}}},
      {"kind keeps the side",
       {{"FoldingType", "ZTriFoldSingleOutside"}},
       448,
       4,
       S_OK,
       0,
       {{"FoldingType", "BiFoldSingleOutside"}}},
      {"set fold with staples",
       {{"FoldStapleCount", "Staple2"}},
       448,
       5,
       S_OK,
       0,
       {{"FoldingType", "BiFoldAndStapleMultiple"}}},
      {"set fold without staples", {{"FoldStapleCount", "None"}}, 448, 5, S_OK, 0, {{"FoldingType", "BiFoldMutiple"}}},
      {"kind without a row", {}, 448, 1, E_FAIL, 0, {{"FoldingType", "BiFoldMutiple"}}},
      {"fold off", {}, 448, 0, S_OK, 0, {{"FoldingType", "Off"}}},
      {"offset per job reads no page offset", {{"OffsetStacking", "OffsetPerJob"}}, 474, {}, S_OK, 0},
      {"page offset waits for no set offset", {}, 474, 1, S_OK, 0, {{"OffsetStacking", "OffsetPerJob"}}},
      {"page offset from none",
       {{"OffsetStacking", "None"}},
       474,
       2,
       S_OK,
       0,
       {{"OffsetStacking", "OffsetPerCollate"}}},
      {"collate offset is no set offset", {}, 331, {}, S_OK, 0},
      {"set offset", {}, 331, 2, S_OK, 0, {{"OffsetStacking", "OffsetPerSet"}}},
      {"offset outside its codes changes nothing", {}, 331, 7, S_OK, 0, {{"OffsetStacking", "OffsetPerSet"}}},
  };
  // The last rows exercise two items over OffsetStacking. Item 474 reads 0 while the option holds
  // a job offset, and a write to it then succeeds without replacing that offset; from "None" it
  // may set "OffsetPerCollate". Item 331 likewise reads 0 for the collate offset. Its unknown code
  // 7 is ignored with S_OK, whereas an unknown fold kind or side fails.
  for (const ItemCase& item : cases) RunItemCase(ddm, item);
  // The list is expected in this order, which is not numeric. Kind 5 appears once although two
  // options map to it.
  EXPECT_EQ(ValueList(ddm.manager(), 448), (std::vector<LONG>{0, 4, 5, 3, 2}));
  EXPECT_EQ(ValueList(ddm.manager(), 450), (std::vector<LONG>{0, 1}));
  EXPECT_EQ(ValueList(ddm.manager(), 331), (std::vector<LONG>{0, 2, 1}));
}

TEST(DdmPaperItems, OutputSizeAndTrayModule) {
  DdmManager ddm;
  ddm.Build();
  // The secure-marking set's paper item, not in the manager's own set.
  Qvpf::CDdmAdpt_PaperSizeForSLW paper(&ddm.manager());
  const struct {
    const char* option;
    LONG value;
  } sizes[] = {{"A4", 9}, {"EnvDL", 27}, {"SpecifySize", 256}};
  for (const auto& size : sizes) {
    ddm.Set({{"PaperSize", size.option}});
    LONG value = 0;
    // The adapter is asked directly, since going through the manager would reach whichever adapter
    // is registered there for item 8.
    EXPECT_EQ(paper.GetValue(nullptr, 0, 8, &value), S_OK) << size.option;
    EXPECT_EQ(value, size.value) << size.option;
  }
  // Writing fails outright, even for a paper number that this adapter can report.
  EXPECT_EQ(paper.SetValue(nullptr, 0, 8, 9), E_FAIL);
  // Item 262 stands for two options. 267 means no fitting, whatever OutputPaperSize holds, so the
  // first row reads 267 despite "A4". Writing a size sets both options; writing 267 turns fitting
  // off and keeps the size, here "A3". Item 4357 counts positions in the option list from 0, so
  // with three tray modules both 3 and -1 are refused and leave the option alone.
  const ItemCase cases[] = {
      {"no fitting", {{"FitToNewPage", "Off"}, {"OutputPaperSize", "A4"}}, 262, {}, S_OK, 267},
      {"fitting to A4", {{"FitToNewPage", "On"}}, 262, {}, S_OK, 9},
      {"fit to A3", {}, 262, 8, S_OK, 0, {{"FitToNewPage", "On"}, {"OutputPaperSize", "A3"}}},
      {"no fitting again", {}, 262, 267, S_OK, 0, {{"FitToNewPage", "Off"}, {"OutputPaperSize", "A3"}}},
      {"tray module position", {{"TrayComposition", "3Tray"}}, 4357, {}, S_OK, 1},
      {"tray module by position", {}, 4357, 2, S_OK, 0, {{"TrayComposition", "4TrayHC"}}},
      {"position past the list", {}, 4357, 3, E_FAIL, 0, {{"TrayComposition", "4TrayHC"}}},
      {"negative position", {}, 4357, -1, E_FAIL, 0, {{"TrayComposition", "4TrayHC"}}},
  };
  for (const ItemCase& item : cases) RunItemCase(ddm, item);
  // The output sizes are the paper sizes, by their paper numbers.
  EXPECT_EQ(ValueList(ddm.manager(), 262), (std::vector<LONG>{267, 1, 5, 7, 3, 8, 9, 11, 13, 20, 27}));
  EXPECT_EQ(ValueList(ddm.manager(), 4357), (std::vector<LONG>{0, 1, 2}));
}

class DdmTrayItems : public ::testing::Test {
 protected:
  // The form is added after the adapters are built, so the tray and form items have to see forms
  // that arrive later. Its sides are in thousandths of a millimetre: 148000 by 210000 is 148 mm by
  // 210 mm. A failed ASSERT_TRUE in SetUp keeps the test body from running without the form.
  void SetUp() override {
    ddm_.Build({{"PaperWidth_Tray1", "21000"}, {"PaperLength_Tray1", "29700"}});
    Qvpf::PaperFormInfo memo;
    memo.formType = Qvpf::kFormTypeLocal;
    memo.formName = u"Memo";
    memo.width = 148000;
    memo.length = 210000;
    memo.imageableArea = {0, 210000, 148000, 0};
    ASSERT_TRUE(Qvpf::CForm::GetInstance(&ddm_.manager())->AddForm(memo));
  }

  DdmManager ddm_;
};

TEST_F(DdmTrayItems, SizesDirectionsDimensionsAndColours) {
  // Item 0x1801 mixes paper numbers with special codes: 273 is undefined, 275 a custom size, and
  // 262 the first user form. Writing 275 builds the size from PaperWidth_Tray1 and
  // PaperLength_Tray1, unless a form is close to it in either orientation: 210000 by 148000 is
  // "Memo" turned, so its name is stored instead of "*Size:". Code 264 would need a third user
  // form, so the write succeeds and changes nothing.
  const ItemCase cases[] = {
      {"custom size", {{"PaperSize_Tray1", "*Size:2100,2970"}}, 0x1801, {}, S_OK, 275},
      {"undefined paper of a tray in use", {{"PaperSize_Tray1", "*Undefined"}}, 0x1801, {}, S_OK, 273},
      {"trays 3 and 4 with the high-capacity module", {{"TrayComposition", "4TrayHC"}}, 0x1803, {}, S_OK, 273},
      {"first user form", {}, 0x1801, 262, S_OK, 0, {{"PaperSize_Tray1", "Memo"}}},
      {"user form past the list changes nothing", {}, 0x1801, 264, S_OK, 0, {{"PaperSize_Tray1", "Memo"}}},
      {"undefined", {}, 0x1801, 273, S_OK, 0, {{"PaperSize_Tray1", "*Undefined"}}},
      {"custom size without a near form",
       {{"PaperWidth_Tray1", "30000"}, {"PaperLength_Tray1", "40000"}},
       0x1801,
       275,
       S_OK,
       0,
       {{"PaperSize_Tray1", "*Size:30000,40000"}}},
      {"custom size near a turned form",
       {{"PaperWidth_Tray1", "210000"}, {"PaperLength_Tray1", "148000"}},
       0x1801,
       275,
       S_OK,
       0,
       {{"PaperSize_Tray1", "Memo"}}},
      {"long edge first", {{"PaperDirection_Tray1", "LEF"}, {"pfsst_FeedDirection", "Normal"}}, 0x1810, {}, S_OK, 1},
      {"reversed feed", {{"pfsst_FeedDirection", "FB"}}, 0x1810, {}, S_OK, 2},
      {"short edge, reversed", {}, 0x1810, 1, S_OK, 0, {{"PaperDirection_Tray1", "SEF"}}},
      {"other direction", {}, 0x1810, 9, S_OK, 0, {{"PaperDirection_Tray1", "*Undefined"}}},
      {"width in tenths of a millimetre", {{"PaperWidth_Tray1", "21000"}}, 0x182E, {}, S_OK, 210},
      {"width written", {}, 0x182E, 297, S_OK, 0, {{"PaperWidth_Tray1", "29700"}}},
      {"colour", {{"PaperColor_Tray1", "Yellow"}}, 0x1897, {}, S_OK, 2},
      {"unlisted colour", {{"PaperColor_Tray1", "Pink"}}, 0x1897, {}, S_OK, 0},
      {"colour written", {}, 0x1897, 3, S_OK, 0, {{"PaperColor_Tray1", "Blue"}}},
      {"colour without an option", {}, 0x1897, 9, E_FAIL, 0, {{"PaperColor_Tray1", "Blue"}}},
      {"position without a feature", {}, 0x1808, {}, S_OK, 0},
  };
  // The direction codes depend on pfsst_FeedDirection: "LEF" reads 1 with normal feed and 2 with
  // "FB", and under "FB" a written 1 becomes "SEF". Dimensions are stored a hundred times finer
  // than the item reports them, so 21000 reads 210 and a written 297 is stored as 29700. Unknown
  // input is treated differently by each item: a direction of 9 becomes "*Undefined", while a
  // colour of 9 fails and keeps the old colour.
  for (const ItemCase& item : cases) RunItemCase(ddm_, item);
}

TEST_F(DdmTrayItems, CustomSizeFollowsANewDimension) {
  // The stored size deliberately disagrees with the stored length. After the width is written,
  // both numbers must come from the current dimensions: 3000 * 100 = 300000, and the 40000 already
  // set. Neither 1 may survive.
  ddm_.Set({{"PaperSize_Tray1", "*Size:1,1"}, {"PaperLength_Tray1", "40000"}});
  EXPECT_EQ(ddm_.manager().SetItemInt(nullptr, 0, 0x182E, 3000), S_OK);
  EXPECT_EQ(ddm_.Option("PaperSize_Tray1"), "*Size:300000,40000");
}

TEST_F(DdmTrayItems, SecondFeederSwapsTraySevenWithPositionSeventeen) {
  // With "HCF2" the settings of tray 7 are read through 0x184D, and the tray's usual item 0x1807
  // answers 0. The size "*Size:1,1" reads as 275, which makes clear where the option ended up.
  ddm_.Set({{"HCFTray", "HCF2"}, {"PaperSize_Tray7", "*Size:1,1"}});
  auto& manager = ddm_.manager();
  LONG value = -1;
  EXPECT_EQ(manager.GetItemInt(nullptr, 0, 0x184D, &value), S_OK);
  EXPECT_EQ(value, 275);
  EXPECT_EQ(manager.GetItemInt(nullptr, 0, 0x1807, &value), S_OK);
  EXPECT_EQ(value, 0);
}

TEST_F(DdmTrayItems, UserFormsByPosition) {
  auto& manager = ddm_.manager();
  // The ids come in runs of twenty positions: widths from 5889, lengths from 5909, names from
  // 5929. The first position is "Memo", with 148000 / 100 = 1480 and 210000 / 100 = 2100.
  // Positions without a form read 0, up to the last length at 5928.
  const struct {
    Qvpf::DdmItemId id;
    LONG value;
  } reads[] = {{5889, 1480}, {5909, 2100}, {5890, 0}, {5928, 0}};
  for (const auto& read : reads) {
    LONG value = -1;
    EXPECT_EQ(manager.GetItemInt(nullptr, 0, read.id, &value), S_OK) << read.id;
    EXPECT_EQ(value, read.value) << read.id;
  }
  LPCWSTR name = nullptr;
  EXPECT_EQ(manager.GetItemString(5929, &name), S_OK);
  EXPECT_EQ(std::u16string(name), u"Memo");
  EXPECT_EQ(manager.GetItemString(5930, &name), S_OK);
  EXPECT_EQ(std::u16string(name), u"");
  // 5949 lies one past the twenty names and fails, unlike an empty position inside the run, which
  // succeeds with an empty text.
  EXPECT_EQ(manager.GetItemString(5949, &name), E_FAIL);
  // The write reports success but the form is left as it was, so the width is read again to show
  // it.
  EXPECT_EQ(manager.SetItemInt(nullptr, 0, 5889, 10), S_OK);
  LONG width = 0;
  manager.GetItemInt(nullptr, 0, 5889, &width);
  EXPECT_EQ(width, 1480);
}

TEST_F(DdmTrayItems, UserFormsAreNumberedByTheirPosition) {
  auto& manager = ddm_.manager();
  ddm_.Set({{"FitToNewPage", "Off"}, {"OutputPaperSize", "A4"}});
  // Nothing at the second local position: nothing changes.
  EXPECT_EQ(manager.SetItemInt(nullptr, 0, 262, 10001), S_OK);
  EXPECT_EQ(ddm_.Option("FitToNewPage"), "Off");
  EXPECT_EQ(manager.SetItemInt(nullptr, 0, 262, 20000), S_OK);
  EXPECT_EQ(ddm_.Option("FitToNewPage"), "Off");
  // The first local form, "Memo", is numbered 10000: fitting is turned on to
  // print on it (whatever the model then answers for the form itself).
  manager.SetItemInt(nullptr, 0, 262, 10000);
  EXPECT_EQ(ddm_.Option("FitToNewPage"), "On");
}

// PaperType_Tray1 is a text feature, so it can hold names that no option lists, such as "Glossy"
// or "*Undefined". Map value 7 exists in BypassPaperType but not in PaperType, which separates a
// lookup in one feature from a lookup in both. The model ID 0x07C5 selects the family with the
// fixed tray module.
constexpr char kPaperText[] = R"(*DXDSpecVersion: 1.0
*ModelName: "Paper"
*ModelID: 0x07C5
*Feature: TrayComposition
{
    *InputType: PickOne
    *OEMDataType: TEMPORARY
    *DefaultOption: 4Tray
    *Option: 4Tray
    {
        *Name: "Four Trays"
    }
    *Option: 4TrayHC
    {
        *Name: "High Capacity"
    }
}
*Feature: PaperType
{
    *InputType: PickOne
    *OEMDataType: TEMPORARY
    *DefaultOption: Plain
    *Option: Plain
    {
        *DdmMap: 1
    }
    *Option: Thick
    {
        *DdmMap: 2
    }
}
*Feature: BypassPaperType
{
    *InputType: PickOne
    *OEMDataType: TEMPORARY
    *DefaultOption: Label
    *Option: Label
    {
        *DdmMap: 7
    }
}
*Feature: PaperType_Tray1
{
    *InputType: Text
    *OEMDataType: TEMPORARY
    *DataType: STR(16)
    *DefaultOption: "Plain"
}
)";

TEST(DdmPaperItems, TrayPaperTypesAndFixedTrayModule) {
  DdmManager ddm(kPaperText);
  ddm.Build();
  // 28 is the code for an undefined paper type: an unknown name reads as 28, and writing 28 stores
  // "*Undefined". 7 is found among the bypass types and stores "Label". 9 is mapped by neither
  // feature, so it fails and the option stays.
  const ItemCase cases[] = {
      {"mapped type", {{"PaperType_Tray1", "Thick"}}, 0x181F, {}, S_OK, 2},
      {"unknown type", {{"PaperType_Tray1", "Glossy"}}, 0x181F, {}, S_OK, 28},
      {"type written", {}, 0x181F, 1, S_OK, 0, {{"PaperType_Tray1", "Plain"}}},
      {"bypass type", {}, 0x181F, 7, S_OK, 0, {{"PaperType_Tray1", "Label"}}},
      {"undefined type", {}, 0x181F, 28, S_OK, 0, {{"PaperType_Tray1", "*Undefined"}}},
      {"type without an option", {}, 0x181F, 9, E_FAIL, 0, {{"PaperType_Tray1", "*Undefined"}}},
      // Family 0x7C0 has a fixed four-tray module.
      {"fixed module reads four trays", {{"TrayComposition", "4TrayHC"}}, 4357, {}, S_OK, 1},
      {"fixed module takes no high-capacity module", {}, 4357, 2, S_OK, 0, {{"TrayComposition", "4Tray"}}},
  };
  for (const ItemCase& item : cases) RunItemCase(ddm, item);
  // The description lists two tray modules, but the fixed module offers position 1 alone. This
  // matches the rows above, where "4TrayHC" reads 1 and writing 2 ends in "4Tray".
  EXPECT_EQ(ValueList(ddm.manager(), 4357), (std::vector<LONG>{1}));
}

// A description may offer an offset the DEVMODE item has no code for.
constexpr char kOffsetText[] = R"(*DXDSpecVersion: 1.0
*ModelName: "Offset"
*ModelID: 0x07C5
*Feature: OffsetStacking
{
    *InputType: Text
    *OEMDataType: TEMPORARY
    *DataType: STR(17)
    *DefaultOption: "None"
}
)";

TEST(DdmPaperItems, AnOffsetOutsideTheItemsTableIsNoValue) {
  DdmManager ddm(kOffsetText);
  ddm.Build();
  // An unknown option has to fail rather than read 0, because 0 is a real answer meaning no
  // offset, as the next line checks on the same item.
  RunItemCase(ddm, {"option outside the table", {{"OffsetStacking", "Sideways"}}, 331, {}, E_FAIL});
  RunItemCase(ddm, {"none", {{"OffsetStacking", "None"}}, 331, {}, S_OK, 0});
}

}  // namespace
