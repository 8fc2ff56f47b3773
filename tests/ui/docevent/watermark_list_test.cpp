// The named watermark definitions over the sample printer: the predefined
// ones of its description applied to the settings, the user's own saved to
// and read back from the user's registry, their order kept through removals
// and repaired when the registry holds nonsense.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <win/testing.h>

#include "framework/base/current_user_reg_access.h"
#include "support/model_managers.h"
#include "ui/docevent/watermark_list.h"

namespace {

using Qvpf::CCurrentUserRegAccess;
using Qvpf::CWaterMarkList;
using Qvpf::CWaterMarkPreDef;
using Qvpf::WatermarkNames;

// Checks how CWaterMarkList offers predefined watermarks and the user's own under one selection by
// name. A test puts values into the manager's settings, saves or selects a name, then looks at the
// settings or straight at the registry values, so both ends of the round trip are seen. User
// definitions live in registry subkeys that outlast a test, which is why the fixture empties them
// before and after. The predefined definitions are also loaded on their own from a small model
// text.
LOGFONTW CurrentFont(Qvpf::IDeviceModelMgr& manager) {
  LOGFONTW font{};
  DWORD size = sizeof font;
  EXPECT_EQ(manager.GetFeatureProperty("wmLogfont", reinterpret_cast<BYTE*>(&font), &size), S_OK);
  return font;
}

class WatermarkList : public testing::Test {
 protected:
  // The orders and counts below assume an empty user list, so leftovers of an interrupted run are
  // removed first. RemoveAll also succeeds when there is nothing to remove.
  void SetUp() override { ASSERT_EQ(list().User().RemoveAll(), S_OK); }
  void TearDown() override {
    list().User().RemoveAll();
    qvtest::Reset();
  }
  Qvpf::CDeviceModelMgr& manager() { return sample_.manager(); }
  CWaterMarkList& list() { return CWaterMarkList::GetInstance(manager()); }
  std::u16string Wide(const char* feature) {
    std::u16string value;
    EXPECT_EQ(manager().GetCurrentOptionW(feature, value), S_OK) << feature;
    return value;
  }
  std::string Narrow(const char* feature) {
    std::string value;
    EXPECT_EQ(manager().GetCurrentOptionA(feature, value), S_OK) << feature;
    return value;
  }
  // Opens a definition's subkey directly, past the list, so that a test can read what was stored
  // or damage it. The subkey is the name with four hex digits for each UTF-16 unit: "AB" is
  // 00410042.
  CCurrentUserRegAccess Definition(const std::u16string& subKey) {
    return CCurrentUserRegAccess(list().User().KeyPath() + u"\\" + subKey);
  }
  DWORD Order(const std::u16string& subKey) {
    // 99 lies far above the places a list of five can use, so a value that was not read cannot
    // pass for a real one.
    DWORD order = 99;
    EXPECT_TRUE(Definition(subKey).GetDword(u"Order", order)) << std::string(subKey.begin(), subKey.end());
    return order;
  }
  // The text goes into the settings first because saving takes its values from there; the other
  // settings of the moment are saved with it.
  void SaveText(const std::u16string& name, const std::u16string& text) {
    ASSERT_EQ(manager().SetCurrentOptionW("wmText", text), S_OK);
    ASSERT_EQ(list().SaveAsUserDefinition(manager(), name), S_OK) << std::string(name.begin(), name.end());
  }
  WatermarkNames UserNames() {
    WatermarkNames names;
    EXPECT_EQ(list().User().EnumUserWatermarks(names), S_OK);
    return names;
  }

  qvtest::SampleModelManager sample_;
};

TEST(WatermarkFontConstants, NamesNumbersAndJoinedFlags) {
  const struct {
    const char* text;
    LONG value;
  } constants[] = {{"FW_BOLD", 700}, {"550", 550}, {"FW_NORMAL", 400}, {"SHIFTJIS_CHARSET", 128}, {"nonsense", 0}};
  // A constant may be given by name or as a plain number, and an unknown word yields 0 instead of
  // an error.
  for (const auto& c : constants) EXPECT_EQ(CWaterMarkPreDef::FontConstant(c.text), c.value) << c.text;
  // The named flags are joined by OR: VARIABLE_PITCH is 2 and FF_SWISS is 32, together 34.
  EXPECT_EQ(CWaterMarkPreDef::ReadFlags("VARIABLE_PITCH|FF_SWISS"), 34);
  // FF_ROMAN is 16 and FIXED_PITCH is 1, so the stray bars add nothing to 17.
  EXPECT_EQ(CWaterMarkPreDef::ReadFlags("|FF_ROMAN||FIXED_PITCH|"), 17) << "empty pieces are skipped";
  EXPECT_EQ(CWaterMarkPreDef::ReadFlags(""), 0);
}

TEST(WatermarkPredefined, TheFirstOfARepeatedNameAndTheDefaultsOfMissingValues) {
  qvtest::TextModelManager model(R"(
*Feature: WaterMarkDefaultList
{
    *OEMDataType: NODATA
    *Option: First
    {
        *Name: "Mark"
        *Text: "FIRST"
    }
    *Option: Second
    {
        *Name: "Mark"
        *Text: "SECOND"
    }
    *Option: Bare
    {
        *Name: "Plain"
    }
}
*Feature: wmName
{
    *InputType: Text
    *DefaultOption: ""
}
*Feature: wmText
{
    *InputType: Text
    *DefaultOption: "FROM THE DEFAULT"
}
)");
  CWaterMarkPreDef predefined;
  // The definitions are read from the model here, so this has to come before GetNames and Apply.
  predefined.Load(model.manager());
  // Names come from the *Name entries, not from the option keywords, and the repeated "Mark" is
  // listed once.
  EXPECT_EQ(predefined.GetNames(), (WatermarkNames{u"Mark", u"Plain"}));
  const struct {
    const char16_t* name;
    const char16_t* text;
  } cases[] = {{u"Mark", u"FIRST"}, {u"Plain", u"FROM THE DEFAULT"}};
  for (const auto& c : cases) {
    // "Mark" is applied first and leaves FIRST in wmText. "Plain" has no *Text, so it must put the
    // feature's default back over that value instead of leaving it.
    ASSERT_EQ(predefined.Apply(model.manager(), c.name), S_OK);
    std::u16string name, text;
    model.manager().GetCurrentOptionW("wmName", name);
    model.manager().GetCurrentOptionW("wmText", text);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(text, c.text);
  }
  EXPECT_EQ(predefined.Apply(model.manager(), u"Absent"), E_FAIL);
}

TEST_F(WatermarkList, APredefinedNameWritesItsWholeDefinition) {
  ASSERT_EQ(list().Select(manager(), u"Confidential"), S_OK);
  EXPECT_EQ(Wide("wmName"), u"Confidential");
  EXPECT_EQ(Wide("wmText"), u"CONFIDENTIAL") << "the description's string";
  EXPECT_EQ(Narrow("wmType"), "Text");
  EXPECT_EQ(Narrow("wmAngle"), "45");
  // The colour is a decimal COLORREF with red in its low byte, so pure red is 255.
  EXPECT_EQ(Narrow("wmColor"), "255");
  const LOGFONTW font = CurrentFont(manager());
  EXPECT_EQ(font.lfHeight, 72);
  EXPECT_EQ(font.lfWeight, 700);
  // 34 is VARIABLE_PITCH with FF_SWISS, 2 + 32.
  EXPECT_EQ(font.lfPitchAndFamily, 34);
  EXPECT_NE(font.lfFaceName[0], 0);

  // Selected right after "Confidential", so a red colour left over from it would show up below.
  ASSERT_EQ(list().Select(manager(), u"Draft"), S_OK);
  EXPECT_EQ(Wide("wmText"), u"DRAFT");
  EXPECT_EQ(Narrow("wmColor"), "0") << "left out, so the setting's default";
  EXPECT_EQ(Narrow("wmBorder"), "Square");
  EXPECT_EQ(list().Select(manager(), u"Nowhere"), E_FAIL);
  // The empty name means no watermark: it is accepted, clears wmName and takes the border of
  // "Draft" back to Off.
  ASSERT_EQ(list().Select(manager(), u""), S_OK);
  EXPECT_EQ(Wide("wmName"), u"");
  EXPECT_EQ(Narrow("wmBorder"), "Off");
}

TEST_F(WatermarkList, AUserDefinitionIsSavedUnderItsHexNameAndAppliedBack) {
  // The saved definition starts from "Confidential", whose bold font must come back later, with
  // the angle changed from 45 to 30 to tell the two apart.
  ASSERT_EQ(list().Select(manager(), u"Confidential"), S_OK);
  ASSERT_EQ(manager().SetCurrentOptionA("wmAngle", "30"), S_OK);
  SaveText(u"AB", u"MINE");
  // The first definition saved into an empty list takes place 0.
  EXPECT_EQ(Order(u"00410042"), 0u);
  std::u16string stored;
  EXPECT_TRUE(Definition(u"00410042").GetString(u"wmText", stored));
  EXPECT_EQ(stored, u"MINE");
  DWORD size = 0;
  // With a null buffer only the size is asked for; the font is stored as a whole LOGFONTW.
  EXPECT_TRUE(Definition(u"00410042").GetBinary(u"wmLogfont", nullptr, size));
  EXPECT_EQ(size, sizeof(LOGFONTW));

  // Clearing the settings first makes sure that the values checked next come from the registry and
  // not from the save.
  ASSERT_EQ(list().Select(manager(), u""), S_OK);
  ASSERT_EQ(list().Select(manager(), u"AB"), S_OK);
  EXPECT_EQ(Wide("wmName"), u"AB");
  EXPECT_EQ(Wide("wmText"), u"MINE");
  EXPECT_EQ(Narrow("wmAngle"), "30");
  EXPECT_EQ(CurrentFont(manager()).lfWeight, 700);
  EXPECT_FALSE(list().IsCurrentModified(manager()));
  // A single changed setting is enough for the current mark to count as modified against its saved
  // definition.
  ASSERT_EQ(manager().SetCurrentOptionA("wmDensity", "55"), S_OK);
  EXPECT_TRUE(list().IsCurrentModified(manager()));

  WatermarkNames names;
  ASSERT_EQ(list().GetNames(names), S_OK);
  // Predefined names come first, then the user's.
  EXPECT_EQ(names, (WatermarkNames{u"Confidential", u"Draft", u"AB"}));
  EXPECT_EQ(list().SaveAsUserDefinition(manager(), u"Draft"), E_FAIL) << "a predefined name";
  EXPECT_EQ(list().SaveAsUserDefinition(manager(), u""), E_FAIL);
}

TEST_F(WatermarkList, AFullListRefusesANewNameAndWritesNothing) {
  EXPECT_EQ(list().MaxUserCount(manager()), 5u) << "the sample's list offers six options";
  // The five names take places 0 to 4 and fill the list, so U3 has place 2.
  for (const char16_t* name : {u"U1", u"U2", u"U3", u"U4", u"U5"}) SaveText(name, name);
  ASSERT_EQ(manager().SetCurrentOptionW("wmText", u"SIXTH"), S_OK);
  EXPECT_EQ(list().SaveAsUserDefinition(manager(), u"U6"), E_FAIL);
  // The subkey of "U6" is 0055 for the letter and 0036 for the digit; the refusal must come before
  // the key is created.
  EXPECT_FALSE(Definition(u"00550036").KeyExists());
  EXPECT_EQ(list().SaveAsUserDefinition(manager(), u"U3"), S_OK) << "an existing name is saved over";
  // Saving over an existing name keeps its place instead of moving it to the end.
  EXPECT_EQ(Order(u"00550033"), 2u);
  // Two predefined names and five of the user's.
  EXPECT_EQ(list().Count(), 7u);
}

TEST_F(WatermarkList, RemovingKeepsTheOrderWithoutGaps) {
  for (const char16_t* name : {u"W", u"X", u"Y", u"Z"}) SaveText(name, name);
  // W, X, Y and Z hold places 0 to 3. With X gone, W keeps 0 while Y moves from 2 to 1 and Z from
  // 3 to 2.
  ASSERT_EQ(list().DeleteUserDefinition(manager(), u"X"), S_OK);
  EXPECT_EQ(UserNames(), (WatermarkNames{u"W", u"Y", u"Z"}));
  EXPECT_EQ(Order(u"0057"), 0u);
  EXPECT_EQ(Order(u"0059"), 1u);
  EXPECT_EQ(Order(u"005a"), 2u);
  EXPECT_EQ(list().DeleteUserDefinition(manager(), u"X"), E_FAIL);
  EXPECT_EQ(list().DeleteUserDefinition(manager(), u"Draft"), E_FAIL);
  ASSERT_EQ(list().DeleteAllUserDefinitions(manager()), S_OK);
  EXPECT_TRUE(UserNames().empty());
  // The parent key goes as well, not only the definitions below it.
  EXPECT_FALSE(CCurrentUserRegAccess(list().User().KeyPath()).KeyExists());
  EXPECT_EQ(list().User().RemoveAll(), S_OK) << "nothing to remove";
}

TEST_F(WatermarkList, OrdersOutOfRangeOrTakenTwiceComeAfterTheValidOnes) {
  for (const char16_t* name : {u"W", u"X", u"Y", u"Z"}) SaveText(name, name);
  const struct {
    const char16_t* subKey;
    DWORD order;
  } broken[] = {{u"0057", 7}, {u"0058", 0}, {u"0059", 0}, {u"005a", 0xFFFFFFFF}};
  // With four definitions the valid places are 0 to 3. W at 7 and Z at 0xFFFFFFFF are out of
  // range, the latter being -1 if taken as signed, and X and Y both claim 0.
  for (const auto& b : broken) ASSERT_TRUE(Definition(b.subKey).SetDword(u"Order", b.order));
  const WatermarkNames names = UserNames();
  ASSERT_EQ(names.size(), 4u) << "no definition is lost";
  EXPECT_EQ(names.front(), u"X") << "the one valid place";
  ASSERT_EQ(list().DeleteUserDefinition(manager(), u"Y"), S_OK);
  EXPECT_EQ(UserNames().size(), 3u);
  // Deleting also repairs: the three that remain are written back with places below 3.
  for (const char16_t* subKey : {u"0057", u"0058", u"005a"}) EXPECT_LT(Order(subKey), 3u);
}

TEST_F(WatermarkList, AStoredFontOfTheWrongSizeIsLeftOut) {
  ASSERT_EQ(list().Select(manager(), u"Draft"), S_OK);
  SaveText(u"Short", u"SHORT FONT");
  // A LOGFONTW takes 92 bytes, so these 80 cannot be a whole one.
  const std::vector<BYTE> shortFont(80, 0x41);
  ASSERT_TRUE(Definition(u"00530068006f00720074").SetBinary(u"wmLogfont", shortFont.data(), 80));
  // This puts a font of weight 700 into the settings, so the check below can tell that the short
  // one did not replace it.
  ASSERT_EQ(list().Select(manager(), u"Confidential"), S_OK);
  ASSERT_EQ(list().User().Apply(manager(), u"Short"), S_OK);
  EXPECT_EQ(Wide("wmText"), u"SHORT FONT");
  EXPECT_EQ(CurrentFont(manager()).lfWeight, 700) << "the font in the settings stays";
  EXPECT_TRUE(list().IsCurrentModified(manager())) << "a font the definition lacks differs";
}

TEST_F(WatermarkList, ABitmapDefinitionMovesATransparentPostScriptMarkToTheBackground) {
  ASSERT_EQ(manager().SetCurrentOptionA("wmType", "Bitmap"), S_OK);
  SaveText(u"Logo", u"");
  // The type goes back to Text, so that applying "Logo" is what turns the mark into a bitmap.
  ASSERT_EQ(manager().SetCurrentOptionA("wmType", "Text"), S_OK);
  ASSERT_EQ(manager().SetCurrentOptionA("PDLKind", "PS"), S_OK);
  ASSERT_EQ(manager().SetCurrentOptionA("WatermarkOptions", "Transparency"), S_OK);
  ASSERT_EQ(list().User().Apply(manager(), u"Logo"), S_OK);
  EXPECT_EQ(Narrow("WatermarkOptions"), "Background");
  // The same steps with PCL. Transparency has to be set again because the first Apply changed it
  // to Background.
  ASSERT_EQ(manager().SetCurrentOptionA("PDLKind", "PCL"), S_OK);
  ASSERT_EQ(manager().SetCurrentOptionA("wmType", "Text"), S_OK);
  ASSERT_EQ(manager().SetCurrentOptionA("WatermarkOptions", "Transparency"), S_OK);
  ASSERT_EQ(list().User().Apply(manager(), u"Logo"), S_OK);
  EXPECT_EQ(Narrow("WatermarkOptions"), "Transparency") << "only the PostScript core";
}

}  // namespace
