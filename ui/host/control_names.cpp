// The table of control names with the class each makes and the values its
// family is built with.
#include "ui/host/control_names.h"

#include <string>
#include <unordered_map>

#include "ui/host/data_mgr.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {
namespace {

// Resolves a control's name to the class that drives it and the values that class is built with.
// Small constexpr helpers fill one group of fields each and leave the rest at the defaults of
// CtrlNameEntry, and their results form a constant table. FindControlName indexes that table on
// its first call and hands out pointers into it, which stay valid for the whole run.
// CreateControlByName then reads the entry: context rule first, then the class, then the
// construction values. The mixed-size picture's row instead carries a function that picks the
// class from the settings.
constexpr CtrlNameEntry Entry(std::string_view name, std::string_view className) {
  // The member initialisers give the starting state: kind -1, zero for the decimal and tray
  // values, empty tab and summary names, no context rule and no class chooser. A row made by this
  // helper alone keeps all of these, so changing a default in the struct changes every plain row
  // at once.
  CtrlNameEntry entry;
  // Both fields are views and own no text. The rows pass string literals, which live for the whole
  // run; a view of a temporary string would dangle once the table is in use.
  entry.name = name;
  // The start of this text also matters, not just the whole: with kind left at -1, KindOf picks
  // the kind from the class name's prefix. "CButton_SP_Move" gets 0 through "CButton", while
  // "CListBox_GraphicsMode" matches no listed prefix and gets 3.
  entry.className = className;
  return entry;
}

// Fixes the kind at 3 where the class name's prefix might give another value.
// "CStaticText_Favorites" would get 0 from the "CStaticText" family if its row were made with
// Entry; through this helper it gets 3. For a class such as "CTreeView_Favorite", which matches no
// family prefix, both ways end at 3.
constexpr CtrlNameEntry Kind3(std::string_view name, std::string_view className) {
  CtrlNameEntry entry = Entry(name, className);
  // KindOf returns a kind of zero or more as it stands and looks at the prefix only for a negative
  // one, so this value wins over the family default.
  entry.kind = 3;
  return entry;
}

// Adds the three numbers of the spin boxes that are built with a decimal setting. They are passed
// on separately and nothing here checks that they agree, so a new row has to give all three on
// purpose. The kind stays at -1, which resolves to 3 for the "CSpinEditBox" names since no family
// prefix matches them.
constexpr CtrlNameEntry Decimal(std::string_view name, std::string_view className, WORD places, DWORD scale,
                                BYTE unitFlag) {
  CtrlNameEntry entry = Entry(name, className);
  // The rows use 0, 1 or 2 places. Zero is also the struct default, so a row with 0 places differs
  // from a plain Entry row only by its scale and unit flag.
  entry.decimalPlaces = places;
  // The scale can't be derived from the places. Rows with 1 place use 10 and rows with 2 places
  // use 100, but rows with 0 places, such as SPN_D016_CenterMarginWidth, also use 10 and not 1.
  // That is why it is a parameter of its own.
  entry.scale = scale;
  // The flag is 1 in the rows of this helper except the two SPN_D074 scale boxes, which pass 0
  // together with 2 places and a scale of 100.
  entry.unitFlag = unitFlag;
  return entry;
}

// Used for the rows whose class is CComboBox_InputBinAndPaperInfo, so that each of them states its
// autoDetail value openly. Passing 0 gives the same entry as a plain Entry call, because 0 is the
// default; the helper still shows that the value was chosen for that row.
constexpr CtrlNameEntry TrayList(std::string_view name, std::string_view className, BYTE autoDetail) {
  CtrlNameEntry entry = Entry(name, className);
  // The two OHPPaperTray rows, on D009 and D060, pass 0 and the other tray lists pass 1. One class
  // serves both cases, so this value is what tells their construction apart.
  entry.autoDetail = autoDetail;
  return entry;
}

// Ties a button to a page or dialog and to the edit box named as its summary.
// BTN_T003_SelectPaper, for example, carries TAB_T003_PaperOutput and EDT_T003_PaperSummary. The
// four parameters have the same type, so the compiler accepts them in the wrong order; keep to
// name, class, tab, summary.
constexpr CtrlNameEntry Summary(std::string_view name, std::string_view className, std::string_view tab,
                                std::string_view summary) {
  CtrlNameEntry entry = Entry(name, className);
  // The value need not begin with TAB_: the two D035 buttons give the dialog name
  // DLG_D035_AddCovers here. It is passed to the control as text and is not looked up in this
  // table.
  entry.tabName = tab;
  // The summary names used by these rows have rows of their own, for example EDT_T006_Watermark
  // with CEditBox_WatermarkSummary. The link is by text alone, so renaming an edit box means
  // changing its own row and the row of the button that names it.
  entry.summaryName = summary;
  return entry;
}

// Works on an entry that another helper has already finished, so a context rule can be combined
// with any other group of values. KeepsContext(Kind3(...)) for the favorites tree view gives an
// entry with kind 3 and the rule kKept. The parameter is a copy, and the changed copy is what goes
// into the table.
constexpr CtrlNameEntry WithContext(CtrlNameEntry entry, CtrlContextRule rule) {
  // The rule is replaced and not merged. If two of the wrappers below were nested, the outer one
  // would decide, since it assigns last.
  entry.context = rule;
  return entry;
}

// For a control that works with the creation context and can't be made by name without it. With a
// null context CreateControlByName returns null, and CreateControl then tries the layout type, so
// the result may be a generic control and not the class in the row. With a context, the pointer is
// stored in the construction arguments.
constexpr CtrlNameEntry RequiresContext(CtrlNameEntry entry) { return WithContext(entry, CtrlContextRule::kRequired); }

// The context acts only as a condition here. BTN_D018_SaveSetting is made by name when a context
// is given, but the arguments of its class then hold a null context. Without one it is refused by
// name, just as under RequiresContext, so code in that class can't expect to find the pointer in
// its arguments.
constexpr CtrlNameEntry RequiresContextNotKept(CtrlNameEntry entry) {
  return WithContext(entry, CtrlContextRule::kRequiredNotKept);
}

// The context is handed on but not demanded: the row is used even when the context is null, and
// the class then receives that null. Classes listed this way therefore have to cope with a missing
// context, unlike those under RequiresContext. The rule is used for the D048 favorites controls.
constexpr CtrlNameEntry KeepsContext(CtrlNameEntry entry) { return WithContext(entry, CtrlContextRule::kKept); }

// The mixed-size picture follows the mixed-size pattern, then the language.
std::string_view MixBitmapClass(CDataMgr& dataMgr) {
  // The order of the tests decides when both conditions hold: with the pattern at "Second" and
  // PDLKind at "MRQ" the result is the _Second class. Swapping the two tests would change the
  // picture for that combination. The returned views point at literals, so they outlive the call.
  if (IsFeatureValue(dataMgr, "pfsst_MixSizeSettingPattern", "Second")) return "CBitmapCtrl_MixBitmap_Second";
  // Reached only when the pattern is not "Second", so the MRQ class never stands for that pattern.
  if (IsFeatureValue(dataMgr, "PDLKind", "MRQ")) return "CBitmapCtrl_MixBitmap_MRQ";
  // The result for each remaining combination of the two features, so the caller gets a non-empty
  // class name whatever the settings are. All three names start with "CBitmapCtrl", which matches
  // no family prefix, so the kind comes out as 3 for each of them.
  return "CBitmapCtrl_MixBitmap";
}

// Makes a row whose class is not known until the control is created. The class name is left empty,
// and CreateControlByName calls the chooser and ignores the class name whenever a chooser is set.
// A change of settings thus shows in the next control that is made, with no change to the table.
constexpr CtrlNameEntry MixBitmap(std::string_view name) {
  // Starts from the bare struct and not from Entry, since there is no fixed class name to give.
  // The other fields keep their defaults, so the row has kind -1 and no context rule.
  CtrlNameEntry entry;
  entry.name = name;
  // Only the address of the function is stored, and that is a constant expression. This lets the
  // table stay constexpr although the function itself needs a CDataMgr and runs much later.
  entry.chooseClass = MixBitmapClass;
  return entry;
}

// The pages and sub-pages, then the dialogs, by page code.
constexpr CtrlNameEntry kControlNames[] = {
    Entry("BTN_C002_Pro_BrowseMonitor", "CButton_BrowseProFile"),
    Entry("BTN_C002_InputImage", "CButton_BrowseProFile"),
    Entry("CMB_C002_PRO_MONITOR", "CComboBox_ProFile"),
    Entry("CMB_C002_PRO_INPUTIMAGE", "CComboBox_ProFile"),
    Entry("RBN_C002_ProFileSettings", "CRadioButtons_ProFileSettings"),
    Entry("BTN_C002_Defaults", "CButton_DefaultProFile"),
    Entry("BTN_C006_Defaults", "CButton_PrintPosition_Default"),
    Entry("TXT_T001_BiDiSetupInfo", "CStaticText_Info"),
    Entry("TXT_T001_InstallableOptionsInfo", "CStaticText_Info"),
    Entry("TXT_T001_AccountingInfo", "CStaticText_Info"),
    Entry("EDT_T003_PaperSummary", "CEditBox_PaperSummary"),
    Entry("EDT_T003_FinishingSummary", "CEditBox_FinishingSummary"),
    Entry("BTN_T003_InvokeEWS", "CButton_PrinterStatus"),
    Entry("BTN_T003_LoadSetting", "CButton_OpenLoadSetting"),
    Summary("BTN_T003_SelectPaper", "CButton_SelectPaper", "TAB_T003_PaperOutput", "EDT_T003_PaperSummary"),
    Entry("BMP_T003_Corporation", "CActionBitmap_Corporation"),
    Entry("BMP_T003_BidiLink", "CActionBitmap_BidiLink"),
    Entry("CMB_T003_OutputMethod", "CComboBox_OutputMethod"),
    Entry("CMB_T003_OutputColor", "CComboBox_OutputColor"),
    Entry("BMP_T003_OutputColor", "CBitmapCtrl_OutputColor"),
    Entry("BMP_T003_Favorites", "CBitmapCtrl_Favorites"),
    Kind3("TXT_T003_Favorites", "CStaticText_Favorites"),
    Entry("CMB_T003_SelectFavoriteName", "CComboBox_SelectFavoriteName"),
    Entry("BTN_T003_SaveSetting", "CButton_OpenSaveSetting"),
    Entry("BTN_T003_EditSetting", "CButton_OpenEditSetting"),
    Entry("BMP_T003_SelectFinishingA", "CBitmapCtrl_FinisherSummaryA"),
    Entry("BMP_T003_SelectFinishingB", "CBitmapCtrl_FinisherSummaryB"),
    Summary("BTN_T003_SelectFinishing", "CButtonSummary", "TAB_T003_PaperOutput", "EDT_T003_FinishingSummary"),
    Entry("BTN_PaperOutputDefaults", "CButton_DefaultPaperOutput"),
    Entry("BTN_T003_JobTypeSetup", "CButton_DOT"),
    Entry("BTN_T005_Defaults", "CButton_PrintPosition_Default"),
    Entry("EDT_T005_ImageShiftSummary", "CEditBox_ImageShiftSummary"),
    Entry("SPN_T005_Brightness", "CSpinEditBox_Density"),
    Entry("EDT_T005_AppZoomValue", "CEditBox_AppZoomValue"),
    Kind3("SLD_T005_AppZoomValue", "CSliderCtrl_AppZoomValue"),
    Entry("CHK_T005_TonerSave", "CCheckBox_TonerSave"),
    Entry("CMB_T005_TonerSave", "CComboBox_TonerSave"),
    Entry("CMB_T006_ImageOrder", "CComboBox_ImageOrder"),
    Entry("BMP_T006_BookletFinishingBitmap", "CBitmapCtrl_NupBooklet"),
    Entry("EDT_T006_Watermark", "CEditBox_WatermarkSummary"),
    Summary("BTN_T006_Watermark", "CButtonSummary", "TAB_T006_LayoutWatermark", "EDT_T006_Watermark"),
    Entry("RBN_T006_PageLayout", "CRadioButtons_PageLayout"),
    Entry("BTN_T006_Defaults", "CButton_DefaultLayoutWatermark"),
    Entry("BTN_T006_OpenBookletFinishing", "CButton_OpenBookletFinishing"),
    Entry("BMP_T009_ImageTypePreview", "CBitmapCtrl_ImageTypePreview"),
    Entry("LST_T009_RGBColorCorrection", "CListBox_GraphicsMode"),
    Entry("LST_T009_CMYKColorCorrection", "CListBox_GraphicsMode"),
    Entry("BMP_T009_Brightness", "CBitmapCtrl_Lightness"),
    Entry("LST_T010_SpecialPagesSummary", "CListView_SP_Summary"),
    Entry("BTN_T010_SpecialPagesEdit", "CButton_SP_Edit"),
    Entry("BTN_T010_SpecialPagesDelete", "CButton_SP_Delete"),
    Entry("BTN_T010_SpecialPagesDeleteAll", "CButton_SP_DeleteAll"),
    Entry("BTN_T010_IncreasePageOrder", "CButton_SP_Move"),
    Entry("BTN_T010_DecreasePageOrder", "CButton_SP_Move"),
    Entry("BTN_T010_SpecialPagesUndo", "CButton_SP_Undo"),
    Entry("BTN_T010_AddCovers", "CButton_SP_AddCovers"),
    Entry("BTN_T010_AddInserts", "CButton_SP_AddInserts"),
    Entry("BTN_T010_AddExceptions", "CButton_SP_AddExceptions"),
    Entry("BTN_T010_OpenSpecialPagesDialog", "CButton_SP_OpenDialog"),
    Entry("BMP_T010_AddCovers", "CActionBitmap_Covers"),
    Entry("BMP_T010_AddInserts", "CActionBitmap_Inserts"),
    Entry("BMP_T010_AddExceptions", "CActionBitmap_Exceptions"),
    Entry("BTN_T010_SpecialPagesHelp", "CButton_SP_Help"),
    Entry("BMP_T011_ImageTypePreview", "CBitmapCtrl_ImageTypePreview"),
    Entry("BTN_T011_Defaults", "CButton_DefaultColor"),
    Entry("BTN_T012_FaxExeTool", "CButton_FaxExeTool"),
    Entry("CMB_T013_SelectFavoriteName", "CComboBox_SelectFavoriteName"),
    Entry("CMB_T013_ImageOrder", "CIconicComboBox_ImageOrder"),
    Entry("BTN_T013_InvokeEWS", "CButton_PrinterStatus"),
    Entry("TXT_T013_PaperSizeZoomInfo", "CStaticText_ZoomInfo_AdvancePaperSelection"),
    Entry("BTN_T013_Defaults", "CButton_DefaultPaperOutput"),
    Entry("BMP_T013_FinishingBitmap", "CFinishingBitmap"),
    Entry("CHK_T013_ApplicationZoom", "CCheckBox_ApplicationZoom"),
    Entry("CMB_T013_PaperSize", "CComboBox_PaperSizeMRQ"),
    Entry("CMB_T013_OutputPaperSize", "CComboBox_PaperSizeMRQ"),
    Entry("EDT_T013_SpecifyZoomValue", "CEditBox_ApplicationZoom"),
    Entry("BTN_T013_JobTypeSetup", "CButton_JobType"),
    Entry("CMB_T013_JobType", "CComboBox_JobType"),
    Entry("SPN_T013_Copies", "CSpinEditBox_Copies"),
    Entry("BTN_T014_NewWatermark", "CButton_NewWM"),
    Entry("BTN_T014_EditWatermark", "CButton_EditWM"),
    Entry("BTN_T014_DeleteWatermark", "CButton_DelWM"),
    Entry("BTN_T014_Defaults", "CButton_DefaultT014"),
    Entry("LST_T014_Watermark", "CListBox_WaterMark"),
    Entry("BMP_T014_wmPreviewBitmap", "CBitmapCtrl_WatermarkPreview"),
    Entry("EDT_T014_FormOverlayName", "CEditBox_FormOverlayName"),
    Entry("BTN_T014_RegisterForm", "CButton_OpenRegisterForm"),
    Entry("BTN_T014_OpenSealwiseSettings", "CButton_OpenSealwiseSettings"),
    Entry("BTN_T016_InvokeEWS", "CButton_PrinterStatus"),
    Entry("TXT_T016_PaperSizeZoomInfo", "CStaticText_ZoomInfo_AdvancePaperSelection"),
    TrayList("CMB_T016_InputBin", "CComboBox_InputBinAndPaperInfo", 1),
    Entry("BMP_T016_FinishingBitmap", "CFinishingBitmap"),
    Entry("TXT_T016_OutputBin", "CStaticText_OutputBin"),
    Entry("BTN_T016_OpenStapleOrPunch", "CButton_DOT"),
    Entry("BMP_T017_Lightness", "CBitmapCtrl_Lightness"),
    Entry("BMP_T017_Contrast", "CBitmapCtrl_Lightness"),
    Entry("BMP_T017_ImageSettingsPreview", "CBitmapCtrl_ImageSettingsPreview"),
    Entry("SPN_T017_Lightness", "CSpinEditBox_Density"),
    Entry("SPN_T017_Contrast", "CSpinEditBox_Density"),
    Entry("SPN_T017_Saturation", "CSpinEditBox_Density"),
    Entry("LST_T017_ImageType", "CListBox_ImageType"),
    Entry("CMB_D001_AccountingSystem", "CComboBox_AccountingSystem"),
    Entry("CMB_D001_SpecifyJobOwnerName", "CComboBox_SpecifyJobOwnerName"),
    Entry("EDT_D001_JobOwnerName", "CEditBox_JobOwnerName_Init"),
    Entry("EDT_D001_JobOwnerNamePassword", "CEditBox_JobOwnerNamePassword"),
    Entry("EDT_D001_AccountID", "CEditBoxSBCS"),
    Entry("EDT_D001_BillingID", "CEditBox_BillingID"),
    Entry("EDT_D001_BillingIDPassword", "CEditBox_BillingIDPassword"),
    Entry("BTN_D001_Defaults", "CButton_DefaultAccounting"),
    Entry("EDT_D002_SecurePrintUserID", "CEditBox_SecurePrintUserID"),
    Entry("EDT_D002_SecurePrintPasscode", "CEditBox_SecurePrintPasscode"),
    Entry("EDT_D002_RetrieveDocName", "CEditBoxMBCS_DocName"),
    Entry("EDT_D003_SecurePrintUserID", "CEditBox_SecurePrintUserID"),
    Entry("EDT_D003_RetrieveDocName", "CEditBoxMBCS_DocName"),
    Entry("EDT_D004_RetrieveDocName", "CEditBoxMBCS_DocName"),
    Entry("EDT_D005_RetrieveDocName", "CEditBoxMBCS_DocName"),
    Entry("EDT_D005_MailboxNumber", "CEditBox_MailBoxNumber"),
    Entry("EDT_D005_MailboxPassword", "CEditBoxSBCS"),
    Entry("EDT_D007_PaperSummary", "CEditBox_PaperSummary"),
    Entry("CMB_D007_PaperSize", "CComboBox_PaperSize"),
    Entry("TXT_D007_ZoomInfo", "CStaticText_ZoomInfo_AdvancePaperSelection"),
    TrayList("CMB_D007_InputBin", "CComboBox_InputBinAndPaperInfo", 1),
    Entry("EDT_D008_SeparatorLocations", "CEditBox_SeparatorLocations"),
    TrayList("CMB_D008_FrontCoverTray", "CComboBox_InputBinAndPaperInfo", 1),
    TrayList("CMB_D008_BackCoverTray", "CComboBox_InputBinAndPaperInfo", 1),
    TrayList("CMB_D008_SeparatorTray", "CComboBox_InputBinAndPaperInfo", 1),
    Entry("EDT_D009_PaperSummary", "CEditBox_PaperSummary"),
    TrayList("CMB_D009_OHPPaperTray", "CComboBox_InputBinAndPaperInfo", 0),
    Kind3("TXT_D010_MixPageSize", "CStaticText_MixPageSize"),
    Entry("TXT_D010_MixSizeInfo", "CStaticText_MixPageInfo"),
    MixBitmap("BMP_D010_MixBitmap"),
    Decimal("SPN_D014_TrimWidth", "CSpinEditBox_TrimWidth", 1, 10, 1),
    Entry("TXT_D014_TrimmingSize", "CStaticText_TrimmingSize"),
    Entry("TXT_D014_UnitTrimWidth", "CStaticText_Units"),
    Entry("RBN_D014_Units", "CRadioButtons_Units"),
    Entry("RBN_D014_FoldingType", "CRadioButtons_FoldingType"),
    Kind3("TXT_D014_BIFOLDSINGLETITLE", "CStaticTextTitle_FoldingType"),
    Kind3("TXT_D014_BIFOLDMULTIPLETITLE", "CStaticTextTitle_FoldingType"),
    Kind3("TXT_D014_CTRIFOLDSINGLETITLE", "CStaticTextTitle_FoldingType"),
    Kind3("TXT_D014_ZTRIFOLDSINGLETITLE", "CStaticTextTitle_FoldingType"),
    Entry("EDT_D016_SheetsPerSubsets", "CEditBox_SheetsPerSubsets"),
    Entry("RBN_D016_Units", "CRadioButtons_BookletCreationUnits"),
    Entry("RBN_D016_Divide", "CRadioButtons_Divide"),
    Entry("RBN_D016_BookletFinishing", "CRadioButtons_BookletFinishing"),
    Entry("TXT_D016_CenterMarginsUnit", "CStaticText_BookletCreationUnits"),
    Entry("BMP_D016_BookletFinishingBitmap", "CBitmapCtrl_NupBooklet"),
    Decimal("SPN_D016_CenterMarginWidth", "CSpinEditBox_CenterMarginWidth", 0, 10, 1),
    RequiresContext(Entry("CMB_D018_SaveSettingName", "CEditComboBox_Favorite_PS")),
    RequiresContext(Entry("BTN_D018_DeleteSetting", "CButton_DeleteSetting")),
    RequiresContextNotKept(Entry("BTN_D018_SaveSetting", "CButton_FavoriteOk_PS")),
    RequiresContext(Entry("BTN_D019_DeleteSetting", "CButton_DeleteSetting")),
    RequiresContext(Entry("CMB_D019_LoadSettingName", "CComboBox_Favorite_PS")),
    Entry("CMB_D022_RGBColorCorrection", "CComboBox_RGBColorCorrection"),
    Entry("CMB_D022_CMYKColorCorrection", "CComboBox_RGBColorCorrection"),
    Entry("BMP_D023_INDICATOR", "CBitmapCtrl_Indicator"),
    Entry("SPN_D023_LowDensity", "CSpinEditBox_Density"),
    Entry("SPN_D023_MiddleDensity", "CSpinEditBox_Density"),
    Entry("SPN_D023_HighDensity", "CSpinEditBox_Density"),
    Decimal("SPN_D024_LeftRightShift", "CSpinEditBox_Decimal", 1, 10, 1),
    Decimal("SPN_D024_UpDownShift", "CSpinEditBox_Decimal", 1, 10, 1),
    Entry("TXT_D024_LeftRightShift", "CStaticText_PrintPositionUnits"),
    Entry("TXT_D024_UpDownShift", "CStaticText_PrintPositionUnits"),
    Entry("RBN_D024_Units", "CRadioButtons_PrintPositionUnits"),
    Entry("BTN_D024_Defaults", "CButton_PrintPosition_Default"),
    Entry("EDT_D025_SheetsPerSubsets", "CEditBox_SheetsPerSubsets"),
    Entry("RBN_D025_Units", "CRadioButtons_BookletFinishingUnits"),
    Entry("TXT_D025_CenterMarginsUnit", "CStaticText_BookletFinishingUnits"),
    Entry("RBN_D025_Divide", "CRadioButtons_Divide"),
    Entry("RBN_D025_BookletFinishing", "CRadioButtons_BookletFinishing"),
    Entry("BMP_D025_BookletFinishingBitmap", "CBitmapCtrl_NupBooklet"),
    Decimal("SPN_D025_CenterMarginWidth", "CSpinEditBox_CenterMarginWidth", 0, 10, 1),
    Entry("BTN_D026_wmOpenStampColor", "CButton_OpenStampColor"),
    Entry("BTN_D026_wmOpenStampFont", "CButton_OpenStampFont"),
    Entry("BTN_D026_wmOpenSelectBitmap", "CButton_OpenSelectBitmap"),
    Entry("BMP_D026_wmPreviewBitmap", "CBitmapCtrl_WatermarkPreview"),
    Decimal("SPN_D026_wmHorizontal", "CSpinEditBox_Decimal", 0, 10, 1),
    Decimal("SPN_D026_wmVertical", "CSpinEditBox_Decimal", 0, 10, 1),
    Entry("RBN_D026_wmPosition", "CRadioButtons_WmPosition"),
    Entry("EDT_D026_wmName", "CEditBox_WmName"),
    Entry("EDT_D026_wmText", "CEditBox_WmName"),
    Entry("BTN_D026_Defaults", "CButton_DefaultWatermark"),
    Entry("RBN_D026_wmUnits", "CRadioButtons_Units"),
    Entry("EDT_D027_EMailAddress", "CEditBox_EmailAddress"),
    Entry("BTN_D027_OK", "CButton_EmailAddressOk"),
    Decimal("SPN_D028_MarginShiftSide1", "CSpinEditBox_Decimal", 0, 10, 1),
    Decimal("SPN_D028_MarginShiftSide2", "CSpinEditBox_Decimal", 0, 10, 1),
    Entry("TXT_D028_MarginShiftSide1_Units", "CStaticText_Units"),
    Entry("TXT_D028_MarginShiftSide2_Units", "CStaticText_Units"),
    Entry("RBN_D028_Units", "CRadioButtons_Units"),
    Entry("TXT_D029_AboutModelName", "CStaticText_VersionInfo"),
    Entry("TXT_D029_VersionInfo", "CStaticText_VersionInfo"),
    Entry("TXT_D029_CommentInfo", "CStaticText_VersionInfo"),
    Entry("TXT_D029_CopyRightInfo", "CStaticText_VersionInfo"),
    Entry("BTN_D029_ExecuteWebSite", "CButton_ExecuteWebSite"),
    Entry("BMP_D029_CORPORATELOGO", "CBitmapCtrl_CorporationLogo"),
    Entry("EDT_D030_JobOwnerNamePassword_Popup", "CEditBox_JobOwnerNamePassword"),
    Entry("EDT_D030_BillingIDPassword_Popup", "CEditBox_BillingIDPassword"),
    Entry("EDT_D030_JobOwnerName_Popup", "CEditBox_JobOwnerName_Popup"),
    Entry("EDT_D030_AccountID_Popup", "CEditBox_AccountID_Popup"),
    Entry("EDT_D030_BillingID_Popup", "CEditBox_BillingID_Popup"),
    Entry("BTN_D030_OK", "CButton_EnterUserDetailsOk"),
    Entry("LST_D032_InstallableOptionList", "CListBox_OptionList"),
    Entry("ST_D032_ProductName", "CStaticText_ProductName"),
    Entry("CMB_D032_SettingsToChange", "CComboBox_SettingsToChange"),
    Entry("BTN_D032_OptionsDefault", "CButton_DefaultOptions"),
    Decimal("SPN_D034_CustomPageWidth", "CSpinEditBox_Decimal", 1, 10, 1),
    Decimal("SPN_D034_CustomPageLength", "CSpinEditBox_Decimal", 1, 10, 1),
    Entry("TXT_D034_UNITCUSTOMPAGEWIDTH", "CStaticText_Units"),
    Entry("TXT_D034_UNITCUSTOMPAGELENGTH", "CStaticText_Units"),
    Entry("RBN_D034_CustomPageUnits", "CRadioButtons_Units"),
    Entry("EDT_D035_CoverPaperSummary", "CEditBox_SPPaperSummary"),
    Entry("EDT_D035_JobSettingReferenceSummary", "CEditBox_SPPaperSummary"),
    Entry("EDT_D035_BackCoverPaperSummary", "CEditBox_SPPaperSummary"),
    Summary("BTN_D035_CoverSelectPaper", "CButton_SPSelectPaper", "DLG_D035_AddCovers", "EDT_D035_CoverPaperSummary"),
    Summary("BTN_D035_BackCoverSelectPaper", "CButton_SPSelectPaper", "DLG_D035_AddCovers",
            "EDT_D035_BackCoverPaperSummary"),
    Entry("BTN_D035_Defaults", "CButton_DefaultSPPaper"),
    Entry("CMB_D035_CoverOptions", "CComboBox_CoverOptions"),
    Entry("EDT_D036_InsertPaperSummary", "CEditBox_SPPaperSummary"),
    Entry("CMB_D036_InsertOptions", "CComboBox_InsertOptions"),
    Entry("EDT_D036_JobSettingReferenceSummary", "CEditBox_SPPaperSummary"),
    Entry("EDT_D036_InsertPages", "CEditBox_Pages"),
    Entry("BTN_D036_OK", "CButton_AddSPPages"),
    Entry("BTN_D036_Defaults", "CButton_DefaultSPPaper"),
    Entry("EDT_D037_ExceptionPaperSummary", "CEditBox_SPPaperSummary"),
    Entry("EDT_D037_JobSettingReferenceSummary", "CEditBox_SPPaperSummary"),
    Entry("EDT_D037_ExceptionPages", "CEditBox_Pages"),
    Entry("BMP_D037_ExceptionDuplex", "CSelectOptionBitmap_NoChange"),
    Entry("CMB_D037_ExceptionDuplex", "CComboBox_NoChange"),
    Entry("BTN_D037_OK", "CButton_AddSPPages"),
    Entry("BTN_D037_Defaults", "CButton_DefaultSPPaper"),
    Entry("BTN_D038_GetPrinterInfomation", "CButton_GetprinterInfomation"),
    Entry("RBN_D038_BiDirectionalCommunication", "CRadioButtons_BiDirectionalCommunication"),
    Entry("EDT_D038_ADCResult", "CEdit_ADCResult"),
    Entry("CMB_D039_SPPaperSize", "CComboBox_NoChange"),
    Entry("CMB_D039_SPPaperSize2nd", "CComboBox_NoChange"),
    Entry("EDT_D039_SPPaperSummary", "CEditBox_SPPaperSummary"),
    Entry("EDT_D039_SPPaperSummary2nd", "CEditBox_SPPaperSummary"),
    Entry("CMB_D039_SPPaperColor", "CComboBox_NoChange"),
    Entry("CMB_D039_SPPaperColor2nd", "CComboBox_NoChange"),
    Entry("CMB_D039_SPPaperType", "CComboBox_NoChange"),
    Entry("CMB_D039_SPPaperType2nd", "CComboBox_NoChange"),
    Entry("BTN_D039_Defaults", "CButton_DefaultSPPaper"),
    Entry("BTN_D039_Defaults2nd", "CButton_DefaultSPPaper"),
    Decimal("SPN_D040_CustomPageWidth", "CSpinEditBox_Decimal", 1, 10, 1),
    Decimal("SPN_D040_CustomPageWidth2nd", "CSpinEditBox_Decimal", 1, 10, 1),
    Decimal("SPN_D040_CustomPageLength", "CSpinEditBox_Decimal", 1, 10, 1),
    Decimal("SPN_D040_CustomPageLength2nd", "CSpinEditBox_Decimal", 1, 10, 1),
    Entry("TXT_D040_CustomPageWidth_Unit", "CStaticText_Units"),
    Entry("TXT_D040_CustomPageWidth_Unit2nd", "CStaticText_Units"),
    Entry("TXT_D040_CustomPageLength_Unit", "CStaticText_Units"),
    Entry("TXT_D040_CustomPageLength_Unit2nd", "CStaticText_Units"),
    Entry("RBN_D040_CustomPageUnits", "CRadioButtons_Units"),
    Entry("RBN_D040_CustomPageUnits2nd", "CRadioButtons_Units"),
    Entry("LST_D045_SpecialPagesSummary", "CListView_SP_Summary"),
    Entry("BTN_D045_SpecialPagesEdit", "CButton_SP_Edit"),
    Entry("BTN_D045_SpecialPagesDelete", "CButton_SP_Delete"),
    Entry("BTN_D045_SpecialPagesDeleteAll", "CButton_SP_DeleteAll"),
    Entry("BTN_D045_IncreasePageOrder", "CButton_SP_Move"),
    Entry("BTN_D045_DecreasePageOrder", "CButton_SP_Move"),
    Entry("BTN_D045_SpecialPagesUndo", "CButton_SP_Undo"),
    Entry("BTN_D045_AddCovers", "CButton_SP_AddCovers"),
    Entry("BTN_D045_AddInserts", "CButton_SP_AddInserts"),
    Entry("BTN_D045_AddExceptions", "CButton_SP_AddExceptions"),
    Entry("BMP_D045_AddCovers", "CActionBitmap_Covers"),
    Entry("BMP_D045_AddInserts", "CActionBitmap_Inserts"),
    Entry("BMP_D045_AddExceptions", "CActionBitmap_Exceptions"),
    Entry("BTN_D045_SpecialPagesHelp", "CButton_SP_Help"),
    Decimal("SPN_D046_TabMarginShiftValue", "CSpinEditBox_TabMarginShiftValue", 1, 10, 1),
    Entry("RBN_D046_Units", "CRadioButtons_TabMarginShiftUnits"),
    Entry("CMB_D046_TabMarginShift", "CComboBox_TabMarginShift"),
    Entry("TXT_D046_TabMarginShiftUnit", "CStaticText_TabMarginShiftUnitsText"),
    Entry("BTN_D047_Browse", "CButton_BrowseForm"),
    Entry("EDT_D047_FormName", "CEditBox_FormName"),
    Entry("EDT_D047_Folder", "CEditBox_FormFolder"),
    KeepsContext(Entry("BTN_D048_FavoriteFileRead", "CButton_FavoriteFileRead")),
    KeepsContext(Entry("BTN_D048_FavoriteFileSave", "CButton_OpenFavoriteFileSave")),
    KeepsContext(Entry("LST_D048_FavoriteList", "CListBox_FavoriteList")),
    KeepsContext(Entry("EDT_D048_FavoriteNameEdit", "CEditBox_SettingName")),
    KeepsContext(Entry("EDT_D048_FavoriteCommentEdit", "CEditBox_CommentEdit")),
    KeepsContext(Entry("BTN_D048_FavoriteUp", "CButton_FavoriteUp")),
    KeepsContext(Entry("BTN_D048_FavoriteDown", "CButton_FavoriteDown")),
    KeepsContext(Entry("BTN_D048_FavoriteDelete", "CButton_FavoriteDelete")),
    KeepsContext(Kind3("TV_D048_FavoriteTreeView", "CTreeView_Favorite")),
    Entry("BMP_D049_ImageSettingsPreview", "CBitmapCtrl_ImageSettingsPreview"),
    Entry("SPN_D049_Lightness", "CSpinEditBox_Density"),
    Entry("SPN_D049_Contrast", "CSpinEditBox_Density"),
    Entry("SPN_D049_Saturation", "CSpinEditBox_Density"),
    Entry("BMP_D049_Lightness", "CBitmapCtrl_Lightness"),
    Entry("BMP_D049_Contrast", "CBitmapCtrl_Lightness"),
    Entry("BMP_D049_Saturation", "CBitmapCtrl_Lightness"),
    Decimal("SPN_D052_CustomFormWidth", "CSpinEditBox_Decimal_CustomForm", 1, 10, 1),
    Decimal("SPN_D052_CustomFormLength", "CSpinEditBox_Decimal_CustomForm", 1, 10, 1),
    Entry("TXT_D052_UNITCUSTOMFORMWIDTH", "CStaticText_Units"),
    Entry("TXT_D052_UNITCUSTOMFORMLENGTH", "CStaticText_Units"),
    Entry("TXT_D052_CustomFormSizeInfo", "CStaticText_FormSizeInfo"),
    Entry("RBN_D052_CustomFormUnits", "CRadioButtons_Units"),
    Kind3("LST_D052_CustomFormListView", "CListView_FormList"),
    Entry("BTN_D052_SaveCustomForm", "CButton_SaveCustomForm"),
    Entry("BTN_D052_DeleteCustomForm", "CButton_DeleteCustomForm"),
    Entry("TXT_D052_CustomFormInfo", "CStaticText_FormInfo"),
    Entry("BTN_D052_OK", "CButton_CustomFormOK"),
    Entry("BTN_D052_Cancel", "CButton_CustomFormCancel"),
    Entry("CHK_D052_AddCustomForm", "CCheckBox_AddCustomForm"),
    Entry("CHK_D052_ShareCustomForm", "CCheckBox_ShareCustomForm"),
    Entry("EDT_D052_CustomFormName", "CEditBox_CustomFormName"),
    Entry("BMP_D052_CustomFormPreview", "CBitmapCtrl_CustomFormPreview"),
    Entry("BTN_D053_Browse", "CButton_BrowseForm"),
    Entry("EDT_D053_FormOverlayName", "CEditBox_FormOverlayName"),
    Entry("EDT_D053_Folder", "CEditBox_FormFolder"),
    Entry("CMB_D054_FontSetupNotAppFontSize", "CEditComboBox_FontSize"),
    Entry("LST_D056_HFPrintedItems", "CListBox_HFPrintedItems"),
    Entry("CMB_D056_HFFont", "CComboBox_HFFont"),
    Entry("CMB_D056_HFFontSize", "CEditComboBox_HFFontSize"),
    Entry("CHK_D056_HFFontBold", "CCheckBox_HFFontBoldItalic"),
    Entry("CHK_D056_HFFontItalic", "CCheckBox_HFFontBoldItalic"),
    Entry("CMB_D056_HFFontColor", "CComboBox_HFFontColor"),
    Entry("CMB_D058_SaveSettingName", "CEditComboBox_Favoriate_PCLMRQ"),
    Entry("EDT_D058_FavoriteCommentSave", "CEditBox_CommentSave"),
    Entry("CHK_D059_BookletTrim", "CCheckBox_TrimWidth"),
    Decimal("SPN_D059_TrimWidth", "CSpinEditBox_TrimWidth", 1, 10, 1),
    Entry("TXT_D059_DisplayTrimWidth", "CStaticText_DisplayTrimWidth"),
    Entry("TXT_D059_UnitTrimWidth", "CStaticText_Units"),
    Entry("RBN_D059_Units", "CRadioButtons_Units"),
    Entry("TXT_D060_PaperSizeZoomInfo", "CStaticText_ZoomInfo_AdvancePaperSelection"),
    Entry("BMP_D060_FinishingBitmap", "CFinishingBitmap"),
    TrayList("CMB_D060_OHPPaperTray", "CComboBox_InputBinAndPaperInfo", 0),
    Entry("TXT_D061_PaperSizeZoomInfo", "CStaticText_ZoomInfo_AdvancePaperSelection"),
    Entry("TXT_D061_CenterMarginInfo", "CStaticText_CenterMarginInfo"),
    Decimal("SPN_D061_CenterMarginWidth", "CSpinEditBox_Decimal", 0, 10, 1),
    Decimal("SPN_D061_TrimWidth", "CSpinEditBox_TrimWidth", 1, 10, 1),
    Entry("TXT_D061_TrimmingSize", "CStaticText_TrimmingSize"),
    Entry("TXT_D061_UnitTrimWidth", "CStaticText_Units"),
    Entry("RBN_D061_Units", "CRadioButtons_Units"),
    Entry("BMP_D061_FinishingBitmap", "CFinishingBitmap"),
    Entry("RBN_D061_PageLayout", "CRadioButtons_PageLayoutMRQ"),
    Entry("CMB_D061_PosterMode", "CIconicComboBox_PosterMode"),
    Entry("TXT_D061_CenterMarginsUnit", "CStaticText_Units"),
    Entry("RBN_D061_Divide", "CRadioButtons_Divide"),
    Entry("SPN_D061_SheetsPerSubsets", "CSpinEditBox_SheetsPerSubsets"),
    Entry("CMB_D061_CreepPaperType", "CComboBox_CreepPaperType"),
    Decimal("SPN_D061_CreepSize", "CSpinEditBox_Decimal", 2, 100, 1),
    Decimal("SPN_D061_CreepMarginSize", "CSpinEditBox_CreepMarginSize", 0, 10, 1),
    TrayList("CMB_D066_InputBin", "CComboBox_InputBinAndPaperInfo", 1),
    Decimal("SPN_D071_MarginsEntry_Left", "CSpinEditBox_MarginLeft", 1, 10, 1),
    Decimal("SPN_D071_MarginsEntry_Right", "CSpinEditBox_MarginRight", 1, 10, 1),
    Decimal("SPN_D071_MarginsEntry_Top", "CSpinEditBox_MarginTop", 1, 10, 1),
    Decimal("SPN_D071_MarginsEntry_Bottom", "CSpinEditBox_MarginBottom", 1, 10, 1),
    Entry("TXT_D071_UnitMargins_Left", "CStaticText_Units"),
    Entry("TXT_D071_UnitMargins_Right", "CStaticText_Units"),
    Entry("TXT_D071_UnitMargins_Top", "CStaticText_Units"),
    Entry("TXT_D071_UnitMargins_Bottom", "CStaticText_Units"),
    Entry("RBN_D071_Units", "CRadioButtons_Units"),
    Entry("LST_D071_MarginsEntryList", "CListBox_MarginsEntry"),
    Entry("CMB_D071_MarginsPaperSize", "CComboBox_MarginsPaperSize"),
    Decimal("SPN_D074_ScaleVertical", "CSpinEditBox_Decimal", 2, 100, 0),
    Decimal("SPN_D074_ScaleHorizontal", "CSpinEditBox_Decimal", 2, 100, 0),
    Entry("EDT_D075_SpecifyURL", "CEditBox_URL"),
    Entry("BTN_D075_OK", "CButton_URLOk"),
    Entry("RBN_D078_Units", "CRadioButtons_CreepSettingUnits"),
    Entry("CMB_D078_CreepPaperType", "CComboBox_CreepPaperType"),
    Decimal("SPN_D078_CreepSize", "CSpinEditBox_Decimal", 2, 100, 1),
    Decimal("SPN_D078_CreepMarginSize", "CSpinEditBox_CreepMarginSize", 0, 10, 1),
    // Page layout, booklets, posters, folding and trimming.
    Entry("SPN_D016_SheetsPerSubsets", "CSpinEditBox_SheetsPerSubsets"),
};

}  // namespace

// Gives the table's own entry and not a copy, so callers may keep the pointer but can't change the
// row through it. The name is used only for the lookup and may be a temporary. A null result is
// normal: it sends CreateControl on to the layout type, so callers must test it before reading any
// field.
const CtrlNameEntry* FindControlName(std::string_view name) {
  // The index is built on the first call and kept until the program ends. The language runs this
  // initialiser once even if several threads arrive together, and afterwards the map is only read.
  // The table it reads is a constant, so a first call during the start-up of another source file
  // also finds it filled.
  static const std::unordered_map<std::string_view, const CtrlNameEntry*> byName = [] {
    // The keys are views of the names inside the rows, so the index copies no text and depends on
    // the table staying where it is. Both live until the program ends.
    std::unordered_map<std::string_view, const CtrlNameEntry*> map;
    // The loop variable has to be a reference: its address is stored, and with a copy every
    // pointer would refer to a local that is gone after the loop. Emplace keeps the first row when
    // a name occurs twice, so a second row with the same name would be ignored without any error.
    // Correct the existing row when a control needs another class.
    for (const CtrlNameEntry& entry : kControlNames) map.emplace(entry.name, &entry);
    // Returned once to initialise the static map. The stored pointers refer to the table rows and
    // not to the map's nodes, so moving the map out of the lambda doesn't disturb them.
    return map;
  }();
  // Hashing the view finds the row without building a std::string. An empty name finds nothing,
  // because no row has an empty name.
  const auto found = byName.find(name);
  // The end iterator must not be read, so the miss is turned into null first. On a hit the mapped
  // value is already the pointer to the row.
  return found == byName.end() ? nullptr : found->second;
}

}  // namespace Qvpf
