// The registration of the page layout, booklet and trimming dialogs and
// controls with the factories.
#include "ui/dialogs/layout_dialog_classes.h"

#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/creep_controls.h"
#include "ui/controls/poster_booklet_controls.h"
#include "ui/controls/radio_buttons.h"
#include "ui/controls/sheets_per_subsets_spin.h"
#include "ui/controls/unit_wrapped_controls.h"
#include "ui/dialogs/booklet_creation_dialog.h"
#include "ui/dialogs/folding_dialog.h"
#include "ui/dialogs/layout_watermark_page.h"
#include "ui/dialogs/trimmer_dialog.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/dsp_creator.h"

namespace Qvpf {

namespace {

// Pairs the names of the layout, booklet, folding and trimming dialogs, and of the controls that
// go with them, with the functions that make the objects. Two constant tables hold the pairs, and
// one function walks them, handing the dialog rows to CDspCreator and the control rows to
// CCtrCreator. No dialog or control is built here; the factories receive only a name and a
// function pointer.
struct LayoutDialogClass {
  const char* name;
  CDspCreator::DialogMaker maker;
};
// Several names may lead to one class: the four poster booklet names all make CDlgPosterBooklet,
// and the eleven names come down to five classes. The compiler cannot match a name against its
// class, so a mistyped name still builds. The names are string literals, so their pointers stay
// valid after the registration.
constexpr LayoutDialogClass kLayoutDialogs[] = {
    {"DLG_D016_BookletCreation", &CDlgBookletCreation::MakeAs<CDlgBookletCreation>},
    {"DLG_D025_BookletFinishing", &CDlgBookletCreation::MakeAs<CDlgBookletCreation>},
    {"DLG_D059_TrimmerSquareFold", &CDlgTrimmerSquareFold::MakeAs<CDlgTrimmerSquareFold>},
    {"DLG_D014_Folding", &CDlgFolding::MakeAs<CDlgFolding>},
    {"DLG_D014_FoldingWithTrimmer", &CDlgFolding::MakeAs<CDlgFolding>},
    {"DLG_D061_PosterBooklet", &CDlgPosterBooklet::MakeAs<CDlgPosterBooklet>},
    {"DLG_D061_PosterBookletWithTrimmer", &CDlgPosterBooklet::MakeAs<CDlgPosterBooklet>},
    {"DLG_D061_PosterBooklet_Creep", &CDlgPosterBooklet::MakeAs<CDlgPosterBooklet>},
    {"DLG_D061_PosterBookletWithTrimmer_Creep", &CDlgPosterBooklet::MakeAs<CDlgPosterBooklet>},
    {"DLG_D009_TransparencySeparators", &CDlgTransparencySeparators::MakeAs<CDlgTransparencySeparators>},
    {"DLG_D060_TransparencySeparators", &CDlgTransparencySeparators::MakeAs<CDlgTransparencySeparators>},
};

// Kept apart from LayoutDialogClass because a control's maker takes a single CCtrlArgs, so the two
// kinds of function do not fit one table.
struct LayoutControlClass {
  const char* name;
  CCtrCreator::ControlMaker maker;
};
// Radio buttons and static texts are made through the base class's MakeAs, with the wanted class
// as template argument; the others have a static Make of their own. Either way the class stands in
// its row twice, as text and as code, and both must change together.
constexpr LayoutControlClass kLayoutControls[] = {
    {"CRadioButtons_BookletCreationUnits", &CRadioButtons::MakeAs<CRadioButtons_BookletCreationUnits>},
    {"CRadioButtons_Divide", &CRadioButtons::MakeAs<CRadioButtons_Divide>},
    {"CRadioButtons_BookletFinishing", &CRadioButtons::MakeAs<CRadioButtons_BookletFinishing>},
    {"CStaticText_BookletCreationUnits", &CStaticText::MakeAs<CStaticText_BookletCreationUnits>},
    {"CEditBox_SheetsPerSubsets", &CEditBox_SheetsPerSubsets::Make},
    {"CSpinEditBox_SheetsPerSubsets", &CSpinEditBox_SheetsPerSubsets::Make},
    {"CSpinEditBox_CenterMarginWidth", &CSpinEditBox_CenterMarginWidth::Make},
    {"CCheckBox_TrimWidth", &CCheckBox_TrimWidth::Make},
    {"CSpinEditBox_TrimWidth", &CSpinEditBox_TrimWidth::Make},
    {"CStaticText_DisplayTrimWidth", &CStaticText::MakeAs<CStaticText_DisplayTrimWidth>},
    {"CStaticText_TrimmingSize", &CStaticText::MakeAs<CStaticText_TrimmingSize>},
    {"CRadioButtons_FoldingType", &CRadioButtons::MakeAs<CRadioButtons_FoldingType>},
    {"CStaticTextTitle_FoldingType", &CStaticText::MakeAs<CStaticTextTitle_FoldingType>},
    {"CStaticText_CenterMarginInfo", &CStaticText::MakeAs<CStaticText_CenterMarginInfo>},
    {"CRadioButtons_PageLayoutMRQ", &CRadioButtons::MakeAs<CRadioButtons_PageLayoutMRQ>},
    {"CRadioButtons_PrintPositionUnits", &CRadioButtons::MakeAs<CRadioButtons_PrintPositionUnits>},
    {"CStaticText_PrintPositionUnits", &CStaticText::MakeAs<CStaticText_PrintPositionUnits>},
    {"CRadioButtons_BookletFinishingUnits", &CRadioButtons::MakeAs<CRadioButtons_BookletFinishingUnits>},
    {"CStaticText_BookletFinishingUnits", &CStaticText::MakeAs<CStaticText_BookletFinishingUnits>},
    {"CRadioButtons_TabMarginShiftUnits", &CRadioButtons::MakeAs<CRadioButtons_TabMarginShiftUnits>},
    {"CSpinEditBox_TabMarginShiftValue", &CSpinEditBox_TabMarginShiftValue::Make},
    {"CStaticText_TabMarginShiftUnitsText", &CStaticText::MakeAs<CStaticText_TabMarginShiftUnitsText>},
    {"CComboBox_TabMarginShift", &CComboBox_TabMarginShift::Make},
    {"CButton_PrintPosition_Default", &CButton_PrintPosition_Default::Make},
    {"CRadioButtons_CreepSettingUnits", &CRadioButtons::MakeAs<CRadioButtons_CreepSettingUnits>},
    {"CComboBox_CreepPaperType", &CComboBox_CreepPaperType::Make},
    {"CSpinEditBox_CreepMarginSize", &CSpinEditBox_CreepMarginSize::Make},
    {"CRadioButtons_PageLayout", &CRadioButtons::MakeAs<CRadioButtons_PageLayout>},
    {"CButton_OpenBookletFinishing", &CButton_OpenBookletFinishing::Make},
};

}  // namespace

// A row reaches its factory only when this runs, so it has to run before a dialog or control is
// asked for by one of these names. Both loops cover their whole table, so a new row needs no
// change here.
void RegisterLayoutDialogClasses() {
  for (const LayoutDialogClass& entry : kLayoutDialogs) CDspCreator::RegisterDialog(entry.name, entry.maker);
  for (const LayoutControlClass& entry : kLayoutControls) CCtrCreator::RegisterControlClass(entry.name, entry.maker);
}

}  // namespace Qvpf
