// The control factory over a real layout read from a small description: the
// class a control name makes with the construction values its family takes,
// else the generic class of its layout type, and a plain control base where
// the class is not built. The control classes of the later subsystems do not
// exist yet: recording classes registered under their names stand in.
#include "ui/host/ctr_creator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "described_data_mgr.h"
#include "framework/constraints/cst_handler.h"
#include "framework/description/layout_handler.h"
#include "support/model_managers.h"
#include "ui/host/ctrl_base.h"
#include "ui/host/data_mgr.h"
#include "ui/host/menu.h"
#include "ui/host/menu_action.h"
#include "ui/host/menu_items.h"
#include "ui/host/system_ui_info.h"

namespace {

using Qvpf::CCtrCreator;
using Qvpf::CCtrlArgs;

// A control that remembers the class it was registered for and what the
// factory handed its constructor.
class Recorded : public Qvpf::CCtrlBase {
 public:
  // The base gets the same values a real control would pass on. The whole argument set is kept as
  // well, because the tests read fields that the base does not show them, such as the scale or the
  // menu id.
  Recorded(std::string className, const CCtrlArgs& args)
      : CCtrlBase(args.info, args.dataMgr, args.dialog, args.name, args.textId),
        className_(std::move(className)),
        args_(args) {}
  const std::string& className() const { return className_; }
  const CCtrlArgs& args() const { return args_; }

 private:
  std::string className_;
  // A copy, so it can be read after the factory call has returned; pointers in it still refer to
  // the fixture's objects.
  CCtrlArgs args_;
};

// Lets a string literal be a template argument, which a plain character pointer cannot do. Size
// counts the closing zero, so "CButton" gives 8 and chars can be used as a C string.
template <size_t Size>
struct ClassName {
  // Must stay implicit: Register<"CButton"> converts the literal through it, and taking the array
  // by reference lets the compiler deduce Size.
  constexpr ClassName(const char (&text)[Size]) { std::copy_n(text, Size, chars); }
  // Public because a class type used as a template argument may have only public members.
  char chars[Size];
};

// A maker receives nothing but the construction values, so it could not tell which class it was
// registered for. One instance for each name puts the name into the function itself.
template <ClassName Name>
std::unique_ptr<Qvpf::CCtrlBase> MakeRecorded(const CCtrlArgs& args) {
  return std::make_unique<Recorded>(Name.chars, args);
}

template <ClassName Name>
void Register() {
  // The result is ignored on purpose of no case here: a name that is already claimed is refused
  // and keeps its first maker.
  CCtrCreator::RegisterControlClass(Name.chars, MakeRecorded<Name>);
}

// Every generic class and the named classes of the cases below, except
// those the stand-in cases need unregistered.
void RegisterRecordedClasses() {
  // Three classes are left out and must stay out: CButton_ExecuteWebSite, CEditBox_EmailAddress
  // and CStaticText_MixPageSize. Registering one would turn its case from a plain control base
  // into a recorded class. The generic menu classes are absent because the host builds them
  // itself.
  Register<"CStaticText">();
  Register<"CStaticTextWithGroup">();
  Register<"CStaticTextTitle">();
  Register<"CStaticTextDescription">();
  Register<"CComboBox">();
  Register<"CIconicComboBox">();
  Register<"CListBox">();
  Register<"CEditBox">();
  Register<"CEditBox_Value">();
  Register<"CEditComboBox">();
  Register<"CButton">();
  Register<"CRadioButtons">();
  Register<"CRadioButtons_withGroupBox">();
  Register<"CCheckBox">();
  Register<"CSpinEditBox">();
  Register<"CBitmapCtrl">();
  Register<"CActionBitmap">();
  Register<"CSelectOptionBitmap">();
  Register<"CClickBitmap">();
  Register<"CTimeCtrl">();
  Register<"CSliderCtrl">();
  Register<"CTreeView">();
  Register<"CStaticControl">();
  // From here on come the classes chosen by control name. One class may serve several names, as
  // CButton_PrintPosition_Default does for three buttons.
  Register<"CButton_PrintPosition_Default">();
  Register<"CComboBox_RGBColorCorrection">();
  Register<"CEditBox_WmName">();
  Register<"CEditBoxSBCS">();
  Register<"CButton_PrinterStatus">();
  Register<"CComboBox_InputBinAndPaperInfo">();
  Register<"CSpinEditBox_Decimal">();
  Register<"CSpinEditBox_Density">();
  Register<"CButton_SelectPaper">();
  Register<"CButtonSummary">();
  Register<"CStaticText_Favorites">();
  Register<"CStaticText_VersionInfo">();
  Register<"CRadioButtons_Units">();
  Register<"CTreeView_Favorite">();
  Register<"CListBox_FavoriteList">();
  Register<"CButton_DefaultPaperOutput">();
  Register<"CEditComboBox_Favorite_PS">();
  Register<"CButton_FavoriteOk_PS">();
  Register<"CComboBox_Favorite_PS">();
  Register<"CBitmapCtrl_MixBitmap">();
  Register<"CBitmapCtrl_MixBitmap_Second">();
  Register<"CBitmapCtrl_MixBitmap_MRQ">();
  // Menus and menu entries with classes of their own go through the same registration as controls.
  Register<"CMenu_SPSelectPaper">();
  Register<"CMenuItems_Watermark">();
}

// Each feature exists for one decision of the factory. The Typed ones differ in input type, the
// Action ones in the number of action words, counted as 2, 1 and 3, and NoOption has neither
// action nor option. The constraint at the end hides Watermark while WatermarkShown is Off, which
// the menu test uses.
constexpr const char* kDescription =
    "*Feature: Plain\n{\n    *Option: A\n    {\n    }\n}\n"
    "*Feature: TypedText\n{\n    *InputType: Text\n    *MaxLength: 8\n}\n"
    "*Feature: TypedInteger\n{\n    *InputType: Integer\n    *MaxValue: 9\n}\n"
    "*Feature: TypedOther\n{\n    *InputType: PickOne\n    *Option: A\n    {\n    }\n}\n"
    "*Feature: TwoActions\n{\n    *Action: OpenDialog DLG_D007_AdvancedPaperSelection\n    *Option: A\n    {\n    "
    "}\n}\n"
    "*Feature: OneAction\n{\n    *Action: DefaultAll\n    *Option: A\n    {\n    }\n}\n"
    "*Feature: ThreeActions\n{\n    *Action: OpenDialog\n    {\n        *Target: DLG_D099_Sheet\n"
    "        *ActivePage: CTAB_C002_ProFileSettings\n    }\n"
    "    *Option: A\n    {\n    }\n}\n"
    "*Feature: NoOption\n{\n    *InputType: Text\n    *MaxLength: 4\n}\n"
    "*Feature: pfsst_MixSizeSettingPattern\n{\n    *Option: First\n    {\n    }\n    *Option: Second\n    {\n    }\n}\n"
    "*Feature: PDLKind\n{\n    *Option: PCL\n    {\n    }\n    *Option: MRQ\n    {\n    }\n}\n"
    "*Feature: Watermark\n{\n    *Option: None\n    {\n    }\n    *Option: Draft\n    {\n    }\n}\n"
    "*Feature: WatermarkShown\n{\n    *Option: On\n    {\n    }\n    *Option: Off\n    {\n    }\n}\n"
    "*ConstraintsArray: CA_Hide_Watermark\n{\n    *Constraint: LIST(WatermarkShown.Off, NORMAL, NONE)\n"
    "    *Constraint: LIST(Watermark, HIDE, NONE)\n}\n";

// One entry of each layout keyword, named by its type id, then the named
// controls, the menus and their entries.
constexpr const char* kLayout =
    "*LayoutHierarchy: DOCPROP\n{\n    *Tab: TAB_T900_Types\n}\n"
    "*Tab: TAB_T900_Types\n{\n"
    "    *StaticText: T5\n    {\n    }\n"
    "    *StaticTextWithGroup: T6\n    {\n    }\n"
    "    *StaticTextTitle: T7\n    {\n    }\n"
    "    *StaticTextDescription: T8\n    {\n    }\n"
    "    *ComboBox: T9\n    {\n    }\n"
    "    *IconicComboBox: T10\n    {\n    }\n"
    "    *ListBox: T11\n    {\n    }\n"
    "    *EditBox: T12_Text\n    {\n        *Feature: TypedText\n    }\n"
    "    *EditBox: T12_Integer\n    {\n        *Feature: TypedInteger\n    }\n"
    "    *EditBox: T12_Other\n    {\n        *Feature: TypedOther\n    }\n"
    "    *EditBox: T12_Unbound\n    {\n    }\n"
    "    *EditComboBox: T13\n    {\n    }\n"
    "    *PushButton: T14\n    {\n    }\n"
    "    *RadioButtons: T15\n    {\n    }\n"
    "    *RadioButtonsWithGroup: T16\n    {\n    }\n"
    "    *RadioButton: T17\n    {\n    }\n"
    "    *CheckBox: T18\n    {\n    }\n"
    "    *SpinEditBox: T19\n    {\n    }\n"
    "    *Bitmap: T20\n    {\n    }\n"
    "    *ClickBitmap: T21_TwoActions\n    {\n        *Feature: TwoActions\n    }\n"
    "    *ClickBitmap: T21_OneAction\n    {\n        *Feature: OneAction\n    }\n"
    "    *ClickBitmap: T21_NoOption\n    {\n        *Feature: NoOption\n    }\n"
    "    *ClickBitmap: T21_ThreeActions\n    {\n        *Feature: ThreeActions\n    }\n"
    "    *DateTime: T22\n    {\n    }\n"
    "    *Slider: T23\n    {\n    }\n"
    "    *Tree: T27\n    {\n    }\n"
    "    *Node: T28\n    {\n    }\n"
    "    *SubNode: T29\n    {\n    }\n"
    "    *StaticControl: T30\n    {\n    }\n"
    "    *PropPage: T4\n    {\n    }\n"
    "    *PushButton: BTN_T005_Defaults\n    {\n    }\n"
    "    *PushButton: BTN_D024_Defaults\n    {\n    }\n"
    "    *PushButton: BTN_C006_Defaults\n    {\n    }\n"
    "    *ComboBox: CMB_D022_RGBColorCorrection\n    {\n    }\n"
    "    *ComboBox: CMB_D022_CMYKColorCorrection\n    {\n    }\n"
    "    *EditBox: EDT_D026_wmName\n    {\n    }\n"
    "    *EditBox: EDT_D026_wmText\n    {\n    }\n"
    "    *EditBox: EDT_D001_AccountID\n    {\n    }\n"
    "    *EditBox: EDT_D005_MailboxPassword\n    {\n    }\n"
    "    *PushButton: BTN_T003_InvokeEWS\n    {\n    }\n"
    "    *PushButton: BTN_T013_InvokeEWS\n    {\n    }\n"
    "    *PushButton: BTN_T016_InvokeEWS\n    {\n    }\n"
    "    *ComboBox: CMB_T016_InputBin\n    {\n    }\n"
    "    *ComboBox: CMB_D009_OHPPaperTray\n    {\n    }\n"
    "    *SpinEditBox: SPN_D074_ScaleVertical\n    {\n    }\n"
    "    *SpinEditBox: SPN_D061_CreepSize\n    {\n    }\n"
    "    *SpinEditBox: SPN_D034_CustomPageWidth\n    {\n    }\n"
    "    *SpinEditBox: SPN_T005_Brightness\n    {\n    }\n"
    "    *PushButton: BTN_T003_SelectPaper\n    {\n    }\n"
    "    *PushButton: BTN_T006_Watermark\n    {\n    }\n"
    "    *StaticText: TXT_T003_Favorites\n    {\n    }\n"
    "    *StaticText: TXT_D029_VersionInfo\n    {\n    }\n"
    "    *RadioButtons: RBN_D014_Units\n    {\n    }\n"
    "    *PushButton: BTN_PaperOutputDefaults\n    {\n    }\n"
    "    *PushButton: BTN_D029_ExecuteWebSite\n    {\n    }\n"
    "    *EditBox: EDT_D027_EMailAddress\n    {\n    }\n"
    "    *StaticText: TXT_D010_MixPageSize\n    {\n    }\n"
    "    *ComboBox: CMB_D018_SaveSettingName\n    {\n    }\n"
    "    *PushButton: BTN_D018_SaveSetting\n    {\n    }\n"
    "    *ComboBox: CMB_D019_LoadSettingName\n    {\n    }\n"
    "    *ListBox: LST_D048_FavoriteList\n    {\n    }\n"
    "    *Tree: TV_D048_FavoriteTreeView\n    {\n    }\n"
    "    *Bitmap: BMP_D010_MixBitmap\n    {\n    }\n"
    "    *PushButton: cmb_d022_rgbcolorcorrection\n    {\n    }\n"
    "}\n"
    "*Menu: MN_CoverSelectPaper\n{\n"
    "    *MenuItem: MI_Watermark\n    {\n        *Feature: Watermark\n    }\n"
    "    *MenuItem: MI_Plain\n    {\n        *Feature: Plain\n    }\n"
    "    *MenuItem: MI_Acting\n    {\n        *Feature: TwoActions\n    }\n"
    "    *MenuSeparator: MS_Line\n    {\n    }\n"
    "}\n"
    "*Menu: MN_ContextMenu\n{\n}\n";

// Description and layout are read as one text, so the factory works on real parsed data. The
// creator is given the addresses of the UI information and of the data manager, and the tests
// check that exactly these reach the control.
class ControlFactory : public DescribedDataMgrTest {
 protected:
  // The registration is static and outlives a single test, so once before the first test of the
  // suite is enough.
  static void SetUpTestSuite() { RegisterRecordedClasses(); }

  ControlFactory() : DescribedDataMgrTest(std::string(kDescription) + kLayout) {}

  // The helper returns nothing because ASSERT needs a void function; a failure ends the helper,
  // not the calling test.
  void Set(const std::string& feature, const std::string& option) {
    ASSERT_EQ(dataMgr_.SetCurrentOptionA(feature, option), S_OK) << feature;
  }

  // The window name is the same for every control, so the tests can check that it is passed
  // through. Without a context the control is created as it is outside the saved-settings dialogs.
  std::unique_ptr<Qvpf::CCtrlBase> Create(const std::string& name, void* context = nullptr) {
    return creator_.CreateControl(name, nullptr, "TAB_T900_Types", context);
  }

  // Declared before the creator, which takes its address; the data manager comes from the base
  // class and so exists before both.
  Qvpf::CSystemUIInfo info_{nullptr, nullptr, nullptr, Qvpf::kSheetDocument};
  CCtrCreator creator_{&info_, &dataMgr_};
};

// Null both for no control and for a control that no recorded maker built, so one check covers the
// two. The result points into the control and is valid only as long as its owner.
const Recorded* AsRecorded(const std::unique_ptr<Qvpf::CCtrlBase>& control) {
  return dynamic_cast<const Recorded*>(control.get());
}

// The class made and the kind value it got.
struct Made {
  const char* name;
  const char* className;  // null: nothing is made
  // 0 or 3 in these tables, and not fixed by the layout type: among the static texts a generic one
  // gets 0, TXT_T003_Favorites 3 and TXT_D029_VersionInfo 0 again.
  int textId;
};

// For two types the type alone does not decide. An edit box follows its feature's input type, and
// nothing is made for PickOne or without a feature. A click bitmap with two action words is an
// action bitmap even though its feature has options; otherwise the options decide, and without
// them it is a CClickBitmap.
TEST_F(ControlFactory, EveryLayoutTypeMakesItsGenericClassOrNothing) {
  // The number after the T is the layout type id. The menu and the separator are in the layout
  // too, but CreateControl makes nothing for them; they come from CreateMenuEntry.
  const Made cases[] = {
      {"T5", "CStaticText", 0},
      {"T6", "CStaticTextWithGroup", 0},
      {"T7", "CStaticTextTitle", 3},
      {"T8", "CStaticTextDescription", 0},
      {"T9", "CComboBox", 3},
      {"T10", "CIconicComboBox", 3},
      {"T11", "CListBox", 3},
      {"T12_Text", "CEditBox", 3},
      {"T12_Integer", "CEditBox_Value", 3},
      {"T12_Other", nullptr, 0},
      {"T12_Unbound", nullptr, 0},
      {"T13", "CEditComboBox", 3},
      {"T14", "CButton", 0},
      {"T15", "CRadioButtons", 3},
      {"T16", "CRadioButtons_withGroupBox", 0},
      {"T17", nullptr, 0},
      {"T18", "CCheckBox", 0},
      {"T19", "CSpinEditBox", 3},
      {"T20", "CBitmapCtrl", 3},
      {"T21_TwoActions", "CActionBitmap", 3},
      // One action word (or three) and options: a picture of the options.
      {"T21_OneAction", "CSelectOptionBitmap", 3},
      {"T21_NoOption", "CClickBitmap", 3},
      {"T21_ThreeActions", "CSelectOptionBitmap", 3},
      {"T22", "CTimeCtrl", 3},
      {"T23", "CSliderCtrl", 3},
      {"T27", "CTreeView", 3},
      {"T28", nullptr, 0},
      {"T29", nullptr, 0},
      {"T30", "CStaticControl", 3},
      {"T4", nullptr, 0},
      {"MN_ContextMenu", nullptr, 0},
      {"MS_Line", nullptr, 0},
      // Not in the layout, or differing in case only from a listed name.
      {"T99", nullptr, 0},
      {"t5", nullptr, 0},
  };
  for (const Made& c : cases) {
    const auto control = Create(c.name);
    if (c.className == nullptr) {
      EXPECT_EQ(control, nullptr) << c.name;
      continue;
    }
    const Recorded* made = AsRecorded(control);
    // Stops the test here, because the checks below go through the pointer.
    ASSERT_NE(made, nullptr) << c.name;
    EXPECT_EQ(made->className(), c.className) << c.name;
    EXPECT_EQ(made->GetTextId(), c.textId) << c.name;
    EXPECT_EQ(made->GetName(), c.name);
    // Addresses are compared, not contents: the control must work on the very objects the factory
    // was given.
    EXPECT_EQ(made->GetUIInfo(), &info_);
    EXPECT_EQ(made->GetDataMgr(), &dataMgr_);
    EXPECT_EQ(made->args().windowName, "TAB_T900_Types");
  }
  // Both edit boxes have the same layout type, and this value carries the difference on to the
  // control: 1 for an integer, 0 for text. The temporary control lives until the end of the
  // statement, so reading through it is valid.
  EXPECT_EQ(AsRecorded(Create("T12_Integer"))->args().valueKind, 1);
  EXPECT_EQ(AsRecorded(Create("T12_Text"))->args().valueKind, 0);
}

// The name is looked up before the layout type. CMB_D022_RGBColorCorrection is a plain ComboBox in
// the layout and would otherwise become a CComboBox. The kind value is settled along with the
// name, so it is checked for each entry as well.
TEST_F(ControlFactory, AListedNameMakesItsOwnClassWhateverItsLayoutType) {
  const Made cases[] = {
      {"BTN_T005_Defaults", "CButton_PrintPosition_Default", 0},
      {"BTN_D024_Defaults", "CButton_PrintPosition_Default", 0},
      {"BTN_C006_Defaults", "CButton_PrintPosition_Default", 0},
      {"CMB_D022_RGBColorCorrection", "CComboBox_RGBColorCorrection", 3},
      {"CMB_D022_CMYKColorCorrection", "CComboBox_RGBColorCorrection", 3},
      {"EDT_D026_wmName", "CEditBox_WmName", 3},
      {"EDT_D026_wmText", "CEditBox_WmName", 3},
      {"EDT_D001_AccountID", "CEditBoxSBCS", 3},
      {"EDT_D005_MailboxPassword", "CEditBoxSBCS", 3},
      {"BTN_T003_InvokeEWS", "CButton_PrinterStatus", 0},
      {"BTN_T013_InvokeEWS", "CButton_PrinterStatus", 0},
      {"BTN_T016_InvokeEWS", "CButton_PrinterStatus", 0},
      {"SPN_T005_Brightness", "CSpinEditBox_Density", 3},
      {"TXT_T003_Favorites", "CStaticText_Favorites", 3},
      {"TXT_D029_VersionInfo", "CStaticText_VersionInfo", 0},
      {"RBN_D014_Units", "CRadioButtons_Units", 3},
      {"BTN_PaperOutputDefaults", "CButton_DefaultPaperOutput", 0},
      {"TV_D048_FavoriteTreeView", "CTreeView_Favorite", 3},
      // Names are compared whole and case-sensitively: the layout type
      // decides for a name that differs in case.
      {"cmb_d022_rgbcolorcorrection", "CButton", 0},
  };
  // A listed name still gets the window name, just as a generic control does.
  for (const Made& c : cases) {
    const auto control = Create(c.name);
    const Recorded* made = AsRecorded(control);
    ASSERT_NE(made, nullptr) << c.name;
    EXPECT_EQ(made->className(), c.className) << c.name;
    EXPECT_EQ(made->GetTextId(), c.textId) << c.name;
    EXPECT_EQ(made->args().windowName, "TAB_T900_Types") << c.name;
  }
}

// Each row checks all the values, including those its family does not take, which must stay zero
// or empty. A value that slipped from one family into another would therefore show up.
TEST_F(ControlFactory, FamiliesGetTheirOwnConstructionValues) {
  const struct {
    const char* name;
    WORD places;
    // The power of ten that belongs to the decimal places: 2 places give 100 and 1 place gives 10.
    // The brightness box takes neither, and both stay 0.
    DWORD scale;
    // Independent of the decimal places: the scale and the creep size both have 2 places, but only
    // the creep size has the flag.
    BYTE unitFlag;
    // The two combo box rows differ in this value alone.
    BYTE autoDetail;
    // Filled only for the buttons that go with a summary field, together with the name of that
    // field.
    const char* tab;
    const char* summary;
  } cases[] = {
      {"SPN_D074_ScaleVertical", 2, 100, 0, 0, "", ""},
      {"SPN_D061_CreepSize", 2, 100, 1, 0, "", ""},
      {"SPN_D034_CustomPageWidth", 1, 10, 1, 0, "", ""},
      {"SPN_T005_Brightness", 0, 0, 0, 0, "", ""},
      {"CMB_T016_InputBin", 0, 0, 0, 1, "", ""},
      {"CMB_D009_OHPPaperTray", 0, 0, 0, 0, "", ""},
      {"BTN_T003_SelectPaper", 0, 0, 0, 0, "TAB_T003_PaperOutput", "EDT_T003_PaperSummary"},
      {"BTN_T006_Watermark", 0, 0, 0, 0, "TAB_T006_LayoutWatermark", "EDT_T006_Watermark"},
  };
  for (const auto& c : cases) {
    const auto control = Create(c.name);
    const Recorded* made = AsRecorded(control);
    ASSERT_NE(made, nullptr) << c.name;
    EXPECT_EQ(made->args().decimalPlaces, c.places) << c.name;
    EXPECT_EQ(made->args().scale, c.scale) << c.name;
    EXPECT_EQ(made->args().unitFlag, c.unitFlag) << c.name;
    EXPECT_EQ(made->args().autoDetail, c.autoDetail) << c.name;
    EXPECT_EQ(made->args().tabName, c.tab) << c.name;
    EXPECT_EQ(made->args().summaryName, c.summary) << c.name;
  }
}

// For three of the names a context selects the saved-settings class, and without one the layout
// type decides. The favorite list has its own class either way. Being chosen by the context does
// not mean receiving it: BTN_D018_SaveSetting changes its class but gets a null context.
TEST_F(ControlFactory, TheSavedSettingsDialogsChooseByTheirCreationContext) {
  // Only its address is used, as a pointer that can be recognised again.
  int context = 0;
  const struct {
    const char* name;
    void* context;
    const char* className;
    // The context expected in the construction values, which may be null although one was given.
    void* kept;
  } cases[] = {
      {"CMB_D018_SaveSettingName", &context, "CEditComboBox_Favorite_PS", &context},
      {"CMB_D018_SaveSettingName", nullptr, "CComboBox", nullptr},
      {"CMB_D019_LoadSettingName", &context, "CComboBox_Favorite_PS", &context},
      {"CMB_D019_LoadSettingName", nullptr, "CComboBox", nullptr},
      {"BTN_D018_SaveSetting", &context, "CButton_FavoriteOk_PS", nullptr},
      {"BTN_D018_SaveSetting", nullptr, "CButton", nullptr},
      {"LST_D048_FavoriteList", &context, "CListBox_FavoriteList", &context},
      {"LST_D048_FavoriteList", nullptr, "CListBox_FavoriteList", nullptr},
      // Other names never see the context.
      {"BTN_T005_Defaults", &context, "CButton_PrintPosition_Default", nullptr},
  };
  for (const auto& c : cases) {
    const auto control = Create(c.name, c.context);
    const Recorded* made = AsRecorded(control);
    ASSERT_NE(made, nullptr) << c.name;
    EXPECT_EQ(made->className(), c.className) << c.name << " " << c.context;
    EXPECT_EQ(made->args().context, c.kept) << c.name << " " << c.context;
  }
}

// The pattern is asked first: "Second" gives the same class for both languages, and only "First"
// goes on to look at PDLKind.
TEST_F(ControlFactory, TheMixedSizePictureFollowsThePatternThenTheLanguage) {
  const struct {
    const char* pattern;
    const char* pdl;
    const char* className;
  } cases[] = {
      {"First", "PCL", "CBitmapCtrl_MixBitmap"},
      {"First", "MRQ", "CBitmapCtrl_MixBitmap_MRQ"},
      {"Second", "MRQ", "CBitmapCtrl_MixBitmap_Second"},
      {"Second", "PCL", "CBitmapCtrl_MixBitmap_Second"},
  };
  for (const auto& c : cases) {
    // Both options are set in each round and before the control is made. The class is settled at
    // creation, and a value left from the round before would otherwise take part in the choice.
    Set("pfsst_MixSizeSettingPattern", c.pattern);
    Set("PDLKind", c.pdl);
    const auto control = Create("BMP_D010_MixBitmap");
    ASSERT_NE(AsRecorded(control), nullptr) << c.pattern << " " << c.pdl;
    EXPECT_EQ(AsRecorded(control)->className(), c.className) << c.pattern << " " << c.pdl;
  }
}

// The name is listed but its class has no maker. The control is still created, with its name and
// the kind value of the listed class, so a page does not lose it.
TEST_F(ControlFactory, AClassNotBuiltYetIsAPlainControlBaseOfItsKind) {
  // The class names serve only the failure messages here; the control made cannot tell them.
  const Made cases[] = {
      {"BTN_D029_ExecuteWebSite", "CButton_ExecuteWebSite", 0},
      {"EDT_D027_EMailAddress", "CEditBox_EmailAddress", 3},
      {"TXT_D010_MixPageSize", "CStaticText_MixPageSize", 3},
  };
  for (const Made& c : cases) {
    const auto control = Create(c.name);
    ASSERT_NE(control, nullptr) << c.name;
    // The exact type is compared because a recorded control derives from the same base and would
    // pass a dynamic_cast.
    EXPECT_EQ(typeid(*control), typeid(Qvpf::CCtrlBase)) << c.className;
    EXPECT_EQ(control->GetTextId(), c.textId) << c.name;
    EXPECT_EQ(control->GetName(), c.name);
  }
}

TEST_F(ControlFactory, AClassNameIsClaimedOnce) {
  // The second maker is refused and the first one stays, as the ComboBox entry T9 shows at the
  // end.
  EXPECT_FALSE(CCtrCreator::RegisterControlClass("CComboBox", MakeRecorded<"CListBox">));
  // A null maker is refused even though the name is free, so a later look-up cannot find a class
  // it is unable to make.
  EXPECT_FALSE(CCtrCreator::RegisterControlClass("CNoMaker", nullptr));
  EXPECT_EQ(AsRecorded(Create("T9"))->className(), "CComboBox");
}

// Menu entries have a creation path of their own, which takes the layout type from the caller: 24
// for a menu, 25 for an item and 26 for a separator. Type 14, a push button, gives nothing even
// with the name of an existing item. Among the generic items, a feature with two action words
// makes a CMenuAction and one without makes CMenuItems.
TEST_F(ControlFactory, MenuEntriesByNameElseByTypeAndNoneForAHiddenFeature) {
  const struct {
    int type;
    const char* name;
    const char* className;  // null: nothing
  } cases[] = {
      {24, "MN_CoverSelectPaper", "CMenu_SPSelectPaper"},
      {24, "MN_ContextMenu", "CMenu"},
      {25, "MI_Watermark", "CMenuItems_Watermark"},
      {25, "MI_Plain", "CMenuItems"},
      {25, "MI_Acting", "CMenuAction"},
      {26, "MS_Line", "CMenuSeparator"},
      {14, "MI_Plain", nullptr},
      {25, "MI_NotInLayout", nullptr},
  };
  // The generic menu classes are the host's own.
  const std::map<std::string, const std::type_info*> built = {{"CMenu", &typeid(Qvpf::CMenu)},
                                                              {"CMenuItems", &typeid(Qvpf::CMenuItems)},
                                                              {"CMenuAction", &typeid(Qvpf::CMenuAction)},
                                                              {"CMenuSeparator", &typeid(Qvpf::CMenuSeparator)}};
  for (const auto& c : cases) {
    // The 7 is an arbitrary menu id; every entry made must hand it back unchanged.
    const auto entry = creator_.CreateMenuEntry(nullptr, c.type, c.name, 7);
    if (c.className == nullptr) {
      EXPECT_EQ(entry, nullptr) << c.name;
      continue;
    }
    // The host's own classes are not recorded, so they are told apart by their exact type and
    // asked for the id through CMenuEntry. Entries with a registered class fall through to the
    // recorded values below.
    if (const auto host = built.find(c.className); host != built.end()) {
      ASSERT_NE(entry, nullptr) << c.name;
      EXPECT_EQ(typeid(*entry), *host->second) << c.name;
      // The cast to a reference throws when the entry is not a CMenuEntry, so a wrong type cannot
      // pass unnoticed.
      EXPECT_EQ(dynamic_cast<const Qvpf::CMenuEntry&>(*entry).GetFirstId(), 7) << c.name;
      continue;
    }
    const Recorded* made = AsRecorded(entry);
    ASSERT_NE(made, nullptr) << c.name;
    EXPECT_EQ(made->className(), c.className) << c.name;
    EXPECT_EQ(made->args().menuId, 7) << c.name;
  }
  // A hidden feature yields no entry; a menu of its own class is made
  // whatever the constraints.
  Set("WatermarkShown", "Off");
  // The hiding comes from a constraint between two features, so the constrained states are brought
  // up to date before the factory is asked again.
  dataMgr_.RefreshConstrainedOptions();
  // The same entry was made in the loop above while WatermarkShown was still On, so the constraint
  // alone makes the difference.
  EXPECT_EQ(creator_.CreateMenuEntry(nullptr, 25, "MI_Watermark", 1), nullptr);
  EXPECT_NE(creator_.CreateMenuEntry(nullptr, 24, "MN_CoverSelectPaper", 1), nullptr);
}

}  // namespace
