// The store set over the sample printer: which store holds which feature and
// where, values kept along each route and read back by a new set, stored
// layouts that do not fit, protected values and the document-property file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/base/encodings.h"
#include "framework/base/printer_data.h"
#include "framework/base/secure_value.h"
#include "framework/base/settings_kind.h"
#include "framework/base/text_convert.h"
#include "framework/base/value_state.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/description/device_description_plugin_bin.h"
#include "framework/description/private_temp_folder.h"
#include "framework/description/user_registry_root.h"
#include "framework/devmode/stores/doc_prop_file.h"
#include "framework/devmode/stores/preservation.h"
#include "framework/devmode/stores/preservation_non_dev.h"
#include "framework/devmode/stores/printer_driver_settings.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "support/model_managers.h"
#include "support/sample_printer.h"
#include "ui/specialpages/sp_rule_flags.h"

namespace {

using Qvpf::CPrinterDriverSettings;
using Qvpf::FeatureValueEntry;
namespace Kind = Qvpf::SettingsKind;

// Serves both as the length of the fixture's private part and as the number written into its first
// four bytes, so buffer and claimed size agree unless a test overwrites the latter.
constexpr DWORD kPartSize = 4096;

// Goes through a std::set, so comparisons ignore the order in which a store lists its keywords,
// and a keyword listed twice counts once.
std::set<std::string> KeywordsOf(const Qvpf::CPreservation& store) {
  const std::vector<std::string> keywords = store.GetKeywords();
  return {keywords.begin(), keywords.end()};
}

// The entries of a feature data cache value in printer data.
std::vector<FeatureValueEntry> StoredEntries(HANDLE printer, const std::u16string& name) {
  // The cached value is a header of at least 8 bytes followed by packed entries. A missing or
  // shorter value yields an empty list, which the callers' size checks then report.
  std::vector<BYTE> blob;
  if (!Qvpf::GetPrinterDataBinary(printer, u"", name, blob) || blob.size() < 8) return {};
  // Byte 6 of the header holds the header's own length, so the entries are counted from there.
  // With 12-byte entries, a blob of 32 bytes whose byte 6 is 8 gives (32 - 8) / 12 = 2 entries.
  std::vector<FeatureValueEntry> entries((blob.size() - blob[6]) / sizeof(FeatureValueEntry));
  // Copied rather than cast, because nothing aligns the bytes of the blob for FeatureValueEntry.
  if (!entries.empty()) std::memcpy(entries.data(), blob.data() + blob[6], entries.size() * sizeof(FeatureValueEntry));
  return entries;
}

// Holds one sample machine, its compiled description and one private part per test. The sets a
// test makes share that part, so a value of store zero set through one of them is still there for
// the next, whereas values of the other stores must travel through Save and Load.
class SampleStores : public testing::Test {
 protected:
  // The description is loaded through the machine's own printer handle, so machine_ has to be
  // constructed first; the order of the member declarations sees to that, not the order written
  // here.
  SampleStores() : description_(Qvpf::CDXDSingleton::GetInstance()->LoadDescription(machine_.printer())) {
    // The private part starts with its own size. The rest stays zero until a set is bound to it.
    std::memcpy(part_.data(), &kPartSize, sizeof kPartSize);
  }

  // A set as a new process makes it: over a printer handle of its own.
  std::unique_ptr<CPrinterDriverSettings> MakeSet() {
    // Full access is requested because the tests write printer data through this handle as well as
    // read it.
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE printer = nullptr;
    // EXPECT is used since the ASSERT macros return without a value and so cannot stand in a
    // function that returns something.
    EXPECT_TRUE(OpenPrinterW(machine_.printer_name().c_str(), &printer, &defaults));
    // The fixture keeps the handle, not the set, so it stays open after the set is gone. Tests
    // rely on this when they read printer data back once the saving set has left its scope.
    printers_.push_back(std::make_unique<qvtest::ScopedPrinter>(printer));
    return std::make_unique<CPrinterDriverSettings>(description_.get(), printer, part_.data());
  }
  // Gives the handle of the most recent MakeSet call, whichever set a test is working with. At
  // least one call must come before it, since back() on an empty vector is undefined.
  HANDLE LastPrinter() const { return printers_.back()->get(); }

  std::string Value(CPrinterDriverSettings& set, const char* feature) {
    LPCSTR text = nullptr;
    return SUCCEEDED(set.GetValueText(nullptr, 0, feature, &text)) && text ? text : "<none>";
  }

  // Declared first so that it is constructed before description_, whose initializer uses its
  // printer, and destroyed last, after the description and the opened handles.
  qvtest::SamplePrinterMachine machine_;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
  // Round brackets matter here: they ask for kPartSize zero bytes, whereas braces would list the
  // elements themselves.
  std::vector<BYTE> part_ = std::vector<BYTE>(kPartSize);
  std::vector<std::unique_ptr<qvtest::ScopedPrinter>> printers_;
};

// Compares whole sets, so the test fails both when a store lacks a feature and when it holds one
// that is not listed. A feature added to the sample description therefore has to be entered in
// exactly the row of the store that takes it.
TEST_F(SampleStores, EachStoreHoldsExactlyTheFeaturesOfItsStorageClass) {
  // The position of a row is the store's number: DEVMODE values come first as store 0, the single
  // "UserName" is store 2, and the temporary values are store 6. Order inside a row is free, but
  // moving a row changes the store it is compared with.
  std::set<std::string> expected[Qvpf::kStoreCount] = {
      {"OutputColor", "JobType", "SecurePrintPasscode", "StapleInMenu", "PunchHoleInMenu", "RGBColorCorrection",
       "ColorGamma", "BindingMarginWidth", "CreepAdjustment", "TonerSave", "CustomPageWidth", "CustomPageLength",
       "SelectedFormName", "SelectedFormType", "OutputPaperSize", "MediaType", "DocPropFileName", "PrinterPreference",
       "SecurePrintUserID", "DocEventCreateJobType", "ImageCompression", "ProColorTemperature", "ProGammaCorrection",
       "ProfileInputImage", "ApplicationSpecifyDmColor", "ImageReduction", "ImageReductionResolution", "ProfileMonitor",
       "MonitorICCSetting", "InputImageICCSetting", "ColorModule", "MultipleUp", "ImageOrder", "PageBorder", "Zoom",
       "ZoomPercent", "ReverseOrder", "SkipBlankPages", "FrontCover", "FrontCoverTray", "InsertSheets", "InsertTray",
       "InsertBeforeSheet1", "InsertBeforeSheet2",
       // Booklets and overlay forms.
       "BookletEvenSubsetSheets", "Overlay", "FormName", "NewFormName", "PassThrough", "PageLayout", "BookletLayout",
       "CenterMargin",
       // The colour profiles' switch.
       // The image type, the colour balance and the image settings, kept with the document.
       "ImageType", "AdjustColorBalance", "LowDensity_Cyan", "MiddleDensity_Cyan", "HighDensity_Cyan",
       "LowDensity_Magenta", "MiddleDensity_Magenta", "HighDensity_Magenta", "LowDensity_Yellow",
       "MiddleDensity_Yellow", "HighDensity_Yellow", "LowDensity_Black", "MiddleDensity_Black", "HighDensity_Black",
       "ElementSettingsMode", "LightnessAll", "ContrastAll", "SaturationAll", "LightnessImage", "ContrastImage",
       "SaturationImage", "LightnessText", "ContrastText", "SaturationText", "LightnessGraph", "ContrastGraph",
       "SaturationGraph", "ProFileSettings",
       // The page layout's booklet, trimming, poster, tab-margin and creep settings.
       "BookletFinishing", "Divide", "SheetsPerSubsets", "CenterMarginWidth", "BindEdge", "DrawOutlines", "BookletTrim",
       "TrimWidth", "TrimWidthLongEdgeSize", "PosterMode", "PosterCropMarks", "ImageRotation", "TabMarginShift",
       "TabMarginShiftValue", "Creep", "CreepPaperType", "CreepSize", "CreepMarginSize",
       // Where the stamp goes on an N-up sheet.
       "wmText", "StampOnTop", "StampFirstPageOnly",
       // Headers and footers.
       "HFUserNameToPrint", "HFUserIDToPrint", "HFDocNameToPrint", "HFPageNumberToPrint", "HFDateToPrint",
       "HFTimeToPrint", "HFUserNamePosition", "HFUserIDPosition", "HFDocNamePosition", "HFPageNumberPosition",
       "HFDatePosition", "HFTimePosition", "HFFont", "HFFontSize", "HFFontBold", "HFFontItalic", "HFFontColor",
       // The watermark's look and place.
       "wmType", "wmTimeFormat", "wmBitmap", "wmAngle", "wmDensity", "wmPosition", "wmHorizontal", "wmVertical",
       "wmBorder", "wmRepeatOnWholePage", "wmName",
       // Emphasis printing, kept apart from a watermark.
       "UniversalEmphasisPrint",

       // Secure marking and the document monitor.
       "Sealwise", "SealwiseJobFile", "DocumentMonitor", "DocumentMonitorCopies",
       // The Basic page's application zoom and the switch that follows it.
       "ApplicationZoom", "SpecifyZoomValue", "ApplyZoomToApplication",
       // The separator sheets and the pages they go before.
       "InsertSeparators", "SeparatorLocation01", "SeparatorLocation02", "SeparatorLocation03", "SeparatorLocation04",
       "SeparatorLocation05", "SeparatorLocation06", "SeparatorLocation07", "SeparatorLocation08",
       "SeparatorLocation09", "SeparatorLocation10", "SeparatorLocation11", "SeparatorLocation12",
       "SeparatorLocation13", "SeparatorLocation14", "SeparatorLocation15", "SeparatorLocation16",
       "SeparatorLocation17", "SeparatorLocation18", "SeparatorLocation19", "SeparatorLocation20",
       // A direct fax's cover page, per-recipient sends and data file.
       "FaxCoverPage", "FaxCoverKind", "FaxSendPerRecipient", "FaxDataFile", "FaxCoverFormName",
       // The Watermark/Form page's edge erase.
       "EdgeEraseWidth",
       // Offset stacking with the pages or copies between offsets.
       "OffsetStacking", "PageOffset", "CollateOffset",
       // The folding, the mixed sizes and their pages' orientation.
       "FoldingType", "EnableMixSizePrint", "MixPageOrientation"},
      {"MaxBookletNumber", "AccountingSystem", "AccountMode", "JobOwnerName_Admin", "JobOwnerNamePassword_Admin",
       "AccountIDSelection", "AccountPopup_User", "AccountPopup_Admin", "CapsPapersChanged", "CapsInputBinsChanged",
       "CapsExtentChanged", "CapsOtherChanged", "NormalPaperCreepSize", "ThickPaperCreepSize",
       "DisplayPreviousAccountSettings_User", "HideJobOwnerName_User", "HideAccountID_User",
       "DisplayPreviousAccountSettings_Admin", "HideJobOwnerName_Admin", "HideAccountID_Admin",
       // Each user's own account entries.
       "JobOwnerName_User", "JobOwnerNamePassword_User", "AccountID_User", "BillingID_User", "BillingIDPassword_User",
       // Whether the job owner is the login name or an entered name.
       "SpecifyJobOwnerName_User",
       // Whether each job asks first, set on the Administration page.
       "ConfirmBeforePrinting"},
      {"UserName"},
      {"DepartmentCode"},
      {// The user details offered again for the next job.
       "JobOwnerName_Popup", "AccountID_Popup", "BillingID_Popup"},
      {"Units", "FormFolder", "FormOverlayName", "WarningDisplaying", "BannerText", "SpecialPagesSummary",
       "RememberSheetPosition",
       // The margins editor.
       "SpecifyMargins", "SpecifyMarginsPaperSize", "MarginsEntry1_PaperSize", "MarginsEntry1_Left",
       "MarginsEntry1_Right", "MarginsEntry1_Top", "MarginsEntry1_Bottom", "MarginsEntry2_PaperSize",
       "MarginsEntry2_Left", "MarginsEntry2_Right", "MarginsEntry2_Top", "MarginsEntry2_Bottom",
       "MarginsEntry3_PaperSize", "MarginsEntry3_Left", "MarginsEntry3_Right", "MarginsEntry3_Top",
       "MarginsEntry3_Bottom", "MarginsEntry4_PaperSize", "MarginsEntry4_Left", "MarginsEntry4_Right",
       "MarginsEntry4_Top", "MarginsEntry4_Bottom", "MarginsEntry5_PaperSize", "MarginsEntry5_Left",
       "MarginsEntry5_Right", "MarginsEntry5_Top", "MarginsEntry5_Bottom", "MarginsEntry6_PaperSize",
       "MarginsEntry6_Left", "MarginsEntry6_Right", "MarginsEntry6_Top", "MarginsEntry6_Bottom", "Margins_Left",
       "Margins_Right", "Margins_Top", "Margins_Bottom",
       // The web page opened after printing.
       "LaunchWebBrowser", "SpecifyURL",
       // The e-mail the device sends when a job ends.
       "MailNotify", "EMailAddress"},
      {"ShowSettingsSummary", "SettingName", "PDLKind", "pfsst_ImagerType", "pfsst_DeviceType", "JobID",
       "MinDigitPasscode", "FileNameOneTime", "JobOwnerName_LoginName", "JobOwnerNamePassword_Popup", "AccountSpecify",
       "IsDefultCancelBtnDown", "IsHelpHotKeyDown", "IsDeltaPosActive", "HotKeyTable", "BillingIDPassword_Popup",
       "BannerSheet", "MailboxNumber", "MailboxPassword", "DelayedPrintTime", "RetrieveDocType", "RetrieveDocName",
       "FaxResolution", "FaxPrintReport", "FaxSendMarker", "PJLCollate", "DeviceCollate", "1Staple", "2Staple",
       "PaperType", "ImageAdjustmentMode", "GraphicsMode", "Screen", "GuaranteePrint",
       "HalftonePrint",  // the offsets are kept in the DEVMODE
       "PrintAsGray", "pfsst_FeedDirection", "pfsst_TonerSave", "pfsst_UseComboBoxExtension", "pfsst_FeatureSet",
       "pfsst_JOTA_SpecialPages", "SPPaperSize", "SPPaperType", "SPTray8Inserter", "InsertOptions", "GetTrayInfomation",
       "FoldStapleCount", "FontSubstitutionMode", "BindingPosition", "SeparatorOptions", "FitToNewPage",
       "RGBColorTemperature", "RGBGammaCorrection", "NegativeImage", "GradationCorrection", "WatermarkOptions",
       "wmColor", "wmScale", "FontSetupNotAppFontSize", "HCFTray", "PaperColor", "wmLogfont",
       // The graphics page's density, image settings and print position.
       "TargetColor", "SpecifyPrintPosition", "PrintPosition", "LeftRightShift", "UpDownShift",
       // Saved settings.
       "FavoriteDefaultList", "FavoriteNameSelect", "FavoriteCommentSave", "FavoriteCurrentSelName",
       "SelectFavoriteName", "IsFavoriteChanged", "IsEnableChangeHF", "SettingNameSelect", "Favorites",
       // The header and footer dialog's list of items.
       "HFPrintedItems",
       // The custom paper forms dialog and the margins editor's entry list.
       "pfsst_DisplayUserSize", "DecimalComma", "CustomFormName", "CustomFormWidth", "CustomFormLength",
       "ShareCustomForm", "AddCustomForm", "CustomFormListView", "CustomFormSizeInfo", "SaveCustomForm",
       "IsCustomDlgReadyToClose", "DeleteCustomForm", "MarginsEntryList",
       // The page layout's dialogs and papers.
       "IsOpenBookletCreationDialog", "IsOpenTrimmerSquareFoldDialog", "IsOpenFoldingDialog",
       "IsOpenPosterBookletDialog", "StandardPaperSize", "BookletOutputPaperSize",
       // The paper menu's tray, mixed-size and separator dialogs.
       "IsOpenAdvancedTraySelection", "IsOpenMixSizeDialog", "IsOpenSeparatorsCoversDialog", "ValidTray",
       "pfsst_MixSizeSettingPattern", "FitToOrientation",
       // The special pages' covers, inserts and exceptions.
       "SPPaperSize2nd", "SPPaperColor", "SPPaperColor2nd", "SPPaperType2nd", "SPTray8Inserter2nd", "CoverOptions",
       "CoverPrintingOptions", "BackCoverPrintingOptions", "ExceptionDuplex", "SPCustomPageWidth", "SPCustomPageLength",
       "SPCustomPageWidth2nd", "SPCustomPageLength2nd", "InsertQuantity", "NumberInSequence", "InsertPages",
       "ExceptionPages", "SPPaperSizeNoChange", "SPPaperColorNoChange", "SPPaperTypeNoChange",
       "ExceptionDuplexNoChange", "IsOpenAddExceptionsDialog", "IsOpenAddCoversDialog", "IsOpenAddInsertsDialog",
       "Parentheses_Left", "Parentheses_Right",
       // The saved-settings edit dialog's list, name and comment.
       "FavoriteList", "FavoriteNameEdit", "FavoriteCommentEdit",
       // The watermark editor's state and its preview's paper.
       "IsNewWatermark", "IsOpenWatermarkDialog", "wmOldName", "wmPreviewPaperSize", "wmPreviewOrientation",
       "wmPreviewInColor",
       // The printer tree's switch and timeout, the fax page's mark.
       "DevmodeEmulationDisplaySwitch", "WaitTimeOut", "IsOpenFaxTab",
       // The edge-erase page's mark.
       "IsOpenEdgeErasePropPage"},
      // The trays' papers the read-back from the printer fills.
      {"HardDisk", "SelectAccountingID", "DuplexOption", "Finisher", "HolePunchingSettings", "TrayComposition",
       "InstalledMemory", "RamDisk", "PaperSize_Tray1", "PaperSize_Tray7", "PaperDirection_Tray1", "PaperType_Tray1",
       "PaperWidth_Tray1", "PaperLength_Tray1", "PaperColor_Tray1",
       // The other trays' papers the tray list shows.
       "PaperSize_Tray2", "PaperDirection_Tray2", "PaperType_Tray2", "PaperColor_Tray2", "PaperSize_Tray3",
       "PaperDirection_Tray3", "PaperType_Tray3", "PaperColor_Tray3", "PaperSize_Tray5", "PaperDirection_Tray5",
       "PaperType_Tray5", "PaperColor_Tray5", "PaperSize_Tray6", "PaperDirection_Tray6", "PaperType_Tray6",
       "PaperColor_Tray6", "SeparatorsCoversTray",
       // The fax unit.
       "FaxModule"},
      // How the printer is reached and the outcome of the last read-back.
      {"PrinterAddress", "AutoConfiguration", "BiDirectionalCommunication", "NetworkAddress", "CommunityName",
       "ADCResult"},
  };
  // The special pages' rule flags are kept with the document's own settings.
  expected[5].insert(std::begin(Qvpf::kSPRuleFlags), std::end(Qvpf::kSPRuleFlags));
  // Constructing the set is enough to fill the stores' feature lists; no Load is needed before
  // asking for keywords.
  const auto set = MakeSet();
  // The store number is printed on failure, since the sets alone do not tell which row differed.
  for (DWORD i = 0; i < Qvpf::kStoreCount; ++i) EXPECT_EQ(KeywordsOf(*set->GetStore(i)), expected[i]) << i;
  EXPECT_TRUE(set->GetBindError().empty());
}

// Reads the layouts back from printer data, where constructing a set has left them, and checks
// them against the live stores. The exact neighbours asserted further down pin the stored format:
// a feature inserted between two of them, or one changing its width, shows up here.
TEST_F(SampleStores, LayoutsAreContiguousAndFitThePrivatePart) {
  const auto set = MakeSet();
  // The stores whose layout is looked up here, each with the name of the printer-data value that
  // caches it. The value sits directly under the printer's root key, hence the empty key name in
  // StoredEntries.
  const struct {
    DWORD store;
    std::u16string cache;
  } stores[] = {{0, u"FeatureDataCache_Devmode"},
                {1, u"FeatureDataCache_PrinterData_Ex"},
                {5, u"FeatureDataCache_NonDev"},
                {7, u"FeatureDataCache_UserDeviceOptions_Ex"}};
  // Collects the entries of the four stores in one map. Offsets count from the start of each
  // store's own value area, so comparing two of them makes sense only for features of the same
  // store.
  std::map<std::string, FeatureValueEntry> byName;
  for (const auto& s : stores) {
    SCOPED_TRACE(s.store);
    const std::vector<FeatureValueEntry> entries = StoredEntries(LastPrinter(), s.cache);
    // Stops the test on a mismatch, because an unreadable cache gives an empty list and the loop
    // below would then pass without checking anything.
    ASSERT_EQ(entries.size(), set->GetStore(s.store)->GetKeywords().size());
    DWORD end = 0;
    for (const FeatureValueEntry& entry : entries) {
      // Each value must begin where the one before it ended. A 33-character text at offset 0, two
      // bytes a character, ends at 66, so the next entry has to carry offset 66: no padding and no
      // overlap.
      EXPECT_EQ(entry.offset, end);
      end = entry.offset + entry.GetSize();
      // An entry carries the node index of its feature in the description, not a name, so the
      // keyword is looked up through the description that built the layout.
      byName[description_->GetValueAt(entry.featureIndex)] = entry;
    }
    // After the last entry, end is the sum of the sizes, which has to be what the store asks of a
    // buffer.
    EXPECT_EQ(end, set->GetStore(s.store)->GetRequiredSize());
  }
  EXPECT_LE(set->GetStore(0)->GetRequiredSize() + Qvpf::kPrivateDevmodeHeaderSize, kPartSize);
  // Laid out by the text of "*DMOrder:": 01 first, 20 (a text of 33
  // characters), then 21 (a 32-bit value), 22, 23 to 26, the picture
  // reduction (27 and 28), the profile choice and its two paths (29 to 31),
  // the colour module (32), the page layout's settings (33 to 45, the
  // headers and footers' 330 to 349 among them), the booklet, trimming,
  // poster, tab-margin and creep settings (46 to 64), the profiles' switch
  // (65), the booklet and form settings of the job (72 to 89), and the
  // stamp's placement (90 to 92) last.
  EXPECT_EQ(byName["OutputColor"].offset, 0);
  // Each of these lines fixes two things at once: which feature follows, and how many bytes the
  // earlier one takes. Here PrinterPreference takes a single byte.
  EXPECT_EQ(byName["PrinterPreference"].offset + 1u, byName["SecurePrintUserID"].offset);
  EXPECT_EQ(byName["SecurePrintUserID"].offset + byName["SecurePrintUserID"].GetSize(),
            byName["DocEventCreateJobType"].offset);
  // The gap of 4 is the 32-bit value; it starts right after the 66 bytes of SecurePrintUserID
  // without being aligned to four.
  EXPECT_EQ(byName["DocEventCreateJobType"].offset + 4u, byName["ImageCompression"].offset);
  EXPECT_EQ(byName["ImageCompression"].offset + 1u, byName["ProColorTemperature"].offset);
  EXPECT_EQ(byName["ProfileInputImage"].offset + byName["ProfileInputImage"].GetSize(),
            byName["ApplicationSpecifyDmColor"].offset);
  EXPECT_EQ(byName["ApplicationSpecifyDmColor"].offset + 1u, byName["ImageReduction"].offset);
  EXPECT_EQ(byName["ImageReduction"].offset + 1u, byName["ImageReductionResolution"].offset);
  EXPECT_EQ(byName["ImageReductionResolution"].offset + 1u, byName["ProfileMonitor"].offset);
  EXPECT_EQ(byName["ProfileMonitor"].offset + 1u, byName["MonitorICCSetting"].offset);
  // Each of the two profile settings takes 258 bytes, so ColorModule starts 516 bytes after
  // MonitorICCSetting.
  EXPECT_EQ(byName["MonitorICCSetting"].offset + 258u, byName["InputImageICCSetting"].offset);
  EXPECT_EQ(byName["InputImageICCSetting"].offset + 258u, byName["ColorModule"].offset);
  EXPECT_EQ(byName["ColorModule"].offset + 1u, byName["MultipleUp"].offset);
  // The order numbers are compared as text, so "330" sorts after "33" and before "34". That is why
  // the header and footer positions lie between MultipleUp and ImageOrder instead of at the end.
  EXPECT_EQ(byName["MultipleUp"].offset + 1u, byName["HFUserNamePosition"].offset);
  EXPECT_EQ(byName["HFFontColor"].offset + 1u, byName["ImageOrder"].offset);
  // The same text order places the 340s straight after ImageOrder (34) and ahead of PageBorder
  // (35). HFFontSize ends that group with a four-byte value.
  EXPECT_EQ(byName["ImageOrder"].offset + 1u, byName["HFUserNameToPrint"].offset);
  EXPECT_EQ(byName["HFFontSize"].offset + 4u, byName["PageBorder"].offset);
  EXPECT_EQ(byName["Zoom"].offset + 1u, byName["ZoomPercent"].offset);
  EXPECT_EQ(byName["ZoomPercent"].offset + 2u, byName["ReverseOrder"].offset);
  EXPECT_EQ(byName["InsertBeforeSheet2"].offset + 2u, byName["BookletFinishing"].offset);
  EXPECT_EQ(byName["ImageRotation"].offset + 1u, byName["TabMarginShift"].offset);
  EXPECT_EQ(byName["ProFileSettings"].offset + 1u, byName["BookletEvenSubsetSheets"].offset);
  EXPECT_EQ(byName["CenterMargin"].offset + 1u, byName["wmText"].offset);
  EXPECT_EQ(byName["StampFirstPageOnly"].offset + 1u, byName["Sealwise"].offset);
  // The three bytes cover Sealwise together with the values laid between it and
  // DocumentMonitorCopies.
  EXPECT_EQ(byName["Sealwise"].offset + 3u, byName["DocumentMonitorCopies"].offset);
  // DocumentMonitorCopies is the last value: its single byte ends exactly at the store's required
  // size. A feature laid out behind it makes this line fail.
  EXPECT_EQ(byName["DocumentMonitorCopies"].offset + 1u, set->GetStore(0)->GetRequiredSize());
  // Count is the number of elements and width the bytes of one element. SecurePrintUserID is 33
  // characters of 2 bytes, 66 in total, while SpecialPagesSummary is 8283 single bytes.
  const struct {
    std::string feature;
    WORD count;
    BYTE width;
  } sizes[] = {{"BannerText", 16, 1},
               {"SpecialPagesSummary", 8283, 1},
               {"RememberSheetPosition", 1, 0},
               {"InstalledMemory", 1, 4},
               {"ColorGamma", 1, 4},
               {"DocPropFileName", 260, 2},
               {"SecurePrintUserID", 33, 2}};
  for (const auto& s : sizes) {
    EXPECT_EQ(byName[s.feature].count, s.count) << s.feature;
    EXPECT_EQ(byName[s.feature].width, s.width) << s.feature;
  }
  // A value of no bytes shares its place with the next one (the margins
  // editor's settings follow it).
  EXPECT_EQ(byName["RememberSheetPosition"].offset, byName["SpecifyMargins"].offset);
}

// Saves with one kind and loads with another to show that the stores agree on the place where a
// value is kept. No case uses a feature of store zero, because such a value would come back
// through the shared part_ without any saving.
TEST_F(SampleStores, ValuesSurviveANewSetAlongTheirRoutes) {
  // The cases run in order on one machine, and what an earlier one saved stays. The second depends
  // on it: "bob" is still in the printer data when "alice" is saved for the user, so reading
  // "alice" proves that the user's value takes precedence.
  const struct {
    const char* feature;
    const char* value;
    DWORD saveKind;
    DWORD loadKind;
  } cases[] = {
      {"UserName", "bob", Kind::kPrinterDefault, Kind::kDevmode},                // no user value: printer data
      {"UserName", "alice", Kind::kUserDefault, Kind::kDevmode},                 // the user's value first
      {"Units", "Inches", Kind::kPrinterDefault, Kind::kPrinterDefault},         // printer data
      {"AccountingSystem", "DepartmentID", Kind::kPrinterInit, Kind::kDevmode},  // printer-data package
      {"DepartmentCode", "4711", Kind::kDevmode, Kind::kDevmode},
      {"ConfirmBeforePrinting", "On", Kind::kDevmode, Kind::kJobPopup},  // the printer properties' for the job
      {"JobOwnerName_Popup", "bob", Kind::kJobPopup, Kind::kJobPopup},
      {"HardDisk", "False", Kind::kDeviceOptions, Kind::kDevmode},  // device-option package
      {"PrinterAddress", "c0a80001000000000000000000000000", Kind::kDeviceOptions, Kind::kDevmode},
      {"JobOwnerNamePassword_Admin", "s3cret", Kind::kPrinterInit, Kind::kDriverUpgrade},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + "=" + c.value);
    {
      // The saving set lives in a scope of its own, so it is destroyed before the reading set is
      // made and nothing can be answered from its memory.
      const auto set = MakeSet();
      ASSERT_EQ(set->SetValueText(nullptr, 0, c.feature, c.value), S_OK);
      set->Save(LastPrinter(), c.saveKind);
    }
    // MakeSet also opens a new handle, so LastPrinter below is the handle of the reading set.
    const auto set = MakeSet();
    set->Load(LastPrinter(), c.loadKind);
    EXPECT_EQ(Value(*set, c.feature), c.value);
  }
}

// Stores "Inches" for the user once, then loads twice with the preference off and on. The saved
// value is the same both times; the switch alone decides whether it is used or the default
// "Millimeter" appears.
TEST_F(SampleStores, TheUsersOwnValuesCountOnlyWhenTheUserPrefersThem) {
  {
    const auto set = MakeSet();
    ASSERT_EQ(set->SetValueText(nullptr, 0, "Units", "Inches"), S_OK);
    set->Save(LastPrinter(), Kind::kUserDefault);
  }
  for (const char* preference : {"False", "True"}) {
    SCOPED_TRACE(preference);
    const auto set = MakeSet();
    // Has to be set before Load, which consults the preference while it reads the other stores.
    // The value lies in store zero, that is in part_, so each round must write it again rather
    // than inherit the one before.
    ASSERT_EQ(set->SetValueText(nullptr, 0, "PrinterPreference", preference), S_OK);
    set->Load(LastPrinter(), Kind::kUserDefault);
    // Wrapped in std::string so that the texts are compared and not the two pointers.
    EXPECT_EQ(Value(*set, "Units"), std::string(preference) == "True" ? "Inches" : "Millimeter");
  }
}

// The value is given and returned as hexadecimal text, two digits a byte, but printer data
// receives the raw bytes.
TEST_F(SampleStores, TheSpecialPagesSummaryIsKeptAsBytes) {
  {
    const auto set = MakeSet();
    // Sixteen digits stand for 8 bytes, far fewer than the setting's full length; the rest has to
    // be filled with zeros.
    ASSERT_EQ(set->SetValueText(nullptr, 0, "SpecialPagesSummary", "0a0b000000000000"), S_OK);
    set->Save(LastPrinter(), Kind::kPrinterDefault);
  }
  std::vector<BYTE> bytes;
  // Read directly from printer data, past the store, so that the stored form is checked and not
  // just a round trip that would hide a matching mistake on both sides.
  ASSERT_TRUE(Qvpf::GetPrinterDataBinary(LastPrinter(), u"NonDev", u"SpecialPagesSummary_Ex", bytes));
  // The whole block of the setting's 8,283 bytes, zeros after the given ones.
  std::vector<BYTE> expected(8283, 0);
  expected[0] = 0x0A;
  expected[1] = 0x0B;
  EXPECT_EQ(bytes, expected);
  const auto set = MakeSet();
  set->Load(LastPrinter(), Kind::kPrinterDefault);
  // The text read back covers the whole block: 4 digits for the two given bytes and 2 * 8281
  // zeros, together 16566 digits for 8283 bytes.
  EXPECT_EQ(Value(*set, "SpecialPagesSummary"), "0a0b" + std::string(2 * 8281, '0'));
}

// Loads from a machine on which nothing has been saved yet, so each value has to come from the
// description's defaults.
TEST_F(SampleStores, DefaultsWhereNothingWasKept) {
  const auto set = MakeSet();
  set->Load(LastPrinter(), Kind::kDevmode);
  EXPECT_EQ(Value(*set, "UserName"), "");
  EXPECT_EQ(Value(*set, "AccountingSystem"), "Standard");
  EXPECT_EQ(Value(*set, "TrayComposition"), "2Tray");
  // A default is told apart from a value that was found: the text is there, but the state says
  // that it was filled in.
  EXPECT_EQ(set->GetValueState(2, "UserName"), Qvpf::ValueState::kDefaulted);
  // The rows of the first test end at store 8. Asking for number 9 has to give a plain state
  // rather than reach past the stores.
  EXPECT_EQ(set->GetValueState(9, "UserName"), Qvpf::ValueState::kNotLoaded);
  // An unknown feature fails the call, unlike "UserName" above, which succeeds with an empty text.
  EXPECT_EQ(Value(*set, "NoSuchFeature"), "<none>");
}

// Follows two protected features to the places they are saved in and checks each twice: the clear
// text must not be there, and decoding must give it back, so that a value which was merely dropped
// would fail too.
TEST_F(SampleStores, ProtectedValuesAreNeverKeptInTheClear) {
  {
    const auto set = MakeSet();
    ASSERT_EQ(set->SetValueText(nullptr, 0, "JobOwnerNamePassword_Admin", "s3cret"), S_OK);
    ASSERT_EQ(set->SetValueText(nullptr, 0, "SecurePrintPasscode", "2468"), S_OK);
    // Names the saved setting. It must be set before the save with kSavedSetting, since the name
    // becomes part of the registry key read further down.
    ASSERT_EQ(set->SetValueText(nullptr, 0, "SettingName", "Mine"), S_OK);
    set->Save(LastPrinter(), Kind::kPrinterInit);
    set->Save(LastPrinter(), Kind::kSavedSetting);
  }
  std::u16string kept;
  ASSERT_TRUE(Qvpf::GetPrinterDataString(LastPrinter(), u"DriverSettings", u"JobOwnerNamePassword_Admin", kept));
  // Differing from the clear text would also hold for a damaged value, so the next line decodes it
  // and expects the original.
  EXPECT_NE(kept, u"s3cret");
  EXPECT_EQ(Qvpf::DecodeSecureValue(Qvpf::WideToUtf8(kept)), "s3cret");
  // The package holds cleared bytes where the password lies.
  std::vector<BYTE> package;
  // The same password could also leak through the package, which holds the store's values in one
  // block, so that copy is examined separately.
  ASSERT_TRUE(Qvpf::GetPrinterDataBinary(LastPrinter(), u"DriverSettings", u"PackageData_DriverSettings_Ex", package));
  std::vector<BYTE> plain(package.size());
  // Running the scrambling over the stored bytes gives their plain form. Searching the scrambled
  // bytes instead would prove nothing, because the password could not be recognised in them
  // anyway.
  Qvpf::ScramblePackage(package.data(), plain.data(), static_cast<DWORD>(package.size()));
  const std::u16string clear = u"s3cret";
  const auto* bytes = reinterpret_cast<const BYTE*>(clear.data());
  // The password is searched for as UTF-16 bytes, 6 characters or 12 bytes, and at any byte
  // position, since the values in the package are not aligned.
  EXPECT_EQ(std::search(plain.begin(), plain.end(), bytes, bytes + 2 * clear.size()), plain.end());
  std::u16string saved;
  // The key's last part is the setting's name with each UTF-16 unit as four hexadecimal digits:
  // "Mine" is 004d 0069 006e 0065.
  ASSERT_TRUE(Qvpf::GetPrinterUserString(LastPrinter(), u"Favorite\\004d0069006e0065", u"SecurePrintPasscode", saved));
  EXPECT_EQ(Qvpf::DecodeSecureValue(Qvpf::WideToUtf8(saved)), "2468");

  const auto set = MakeSet();
  // Clearing the bytes in the package must not lose the password: this load has to find the
  // separately kept, protected string.
  set->Load(LastPrinter(), Kind::kDriverUpgrade);
  EXPECT_EQ(Value(*set, "JobOwnerNamePassword_Admin"), "s3cret");
}

// Contrasts a value that a saved setting carries (Units) with one that lives in the temporary
// store (ShowSettingsSummary) and ends with its set.
TEST_F(SampleStores, SavedSettingsAndTemporaryValues) {
  {
    const auto set = MakeSet();
    ASSERT_EQ(set->SetValueText(nullptr, 0, "SettingName", "Fav"), S_OK);
    ASSERT_EQ(set->SetValueText(nullptr, 0, "Units", "Inches"), S_OK);
    ASSERT_EQ(set->SetValueText(nullptr, 0, "ShowSettingsSummary", "On"), S_OK);
    set->Save(LastPrinter(), Kind::kSavedSetting);
    // Saving must not reset the temporary value in the set that holds it.
    EXPECT_EQ(Value(*set, "ShowSettingsSummary"), "On");
  }
  const auto set = MakeSet();
  // A new set starts the temporary values from the default again.
  EXPECT_EQ(Value(*set, "ShowSettingsSummary"), "Off");
  // SettingName is itself a temporary value, so the new set does not know it. Without this line
  // the load would not be told which saved setting to read.
  ASSERT_EQ(set->SetValueText(nullptr, 0, "SettingName", "Fav"), S_OK);
  set->Load(LastPrinter(), Kind::kSavedSetting);
  EXPECT_EQ(Value(*set, "Units"), "Inches");
}

// ---------------------------------------------------------------------------
// Stored layouts that do not fit

TEST_F(SampleStores, StoredLayoutsThatDoNotFitAreRebuiltFromTheDescription) {
  // The layout as a sound set leaves it. Each case below starts from a copy, so the faults do not
  // add up.
  std::vector<BYTE> good;
  {
    const auto set = MakeSet();
    ASSERT_TRUE(Qvpf::GetPrinterDataBinary(LastPrinter(), u"", u"FeatureDataCache_NonDev", good));
  }
  // Kept for its count: a rebuilt cache must have the same number of entries again.
  const std::vector<FeatureValueEntry> entries = StoredEntries(LastPrinter(), u"FeatureDataCache_NonDev");
  ASSERT_GE(entries.size(), 2u);
  Qvpf::DDNodeRef rootFeature{};
  // The first test places AccountingSystem in store 1. Its node index is therefore valid in the
  // description but wrong in the cache of store 5, which is what the last case needs.
  ASSERT_EQ(description_->FindConstruct(nullptr, &rootFeature, "*Feature:", "AccountingSystem"), S_OK);
  // Entries start after the 8-byte header and take 12 bytes each. As the cases use them, bytes 0
  // to 3 are the node index, 4 and 5 the count, 6 the low byte of the offset, 10 the element
  // width, and 11 holds the type in its low six bits.
  const auto entry = [](std::vector<BYTE>& blob, size_t i) { return blob.data() + 8 + i * 12; };
  // Each case breaks one property of an otherwise good layout. For "value past 16 bits", a count
  // of 0xFFFF with width 2 makes 131070 bytes; for "offset out of place", the first entry claims
  // offset 64 although it must start at 0.
  const struct {
    const char* fault;
    void (*mutate)(std::vector<BYTE>&, BYTE* first, DWORD otherFeature);
  } cases[] = {
      {"header length below the header", [](std::vector<BYTE>& b, BYTE*, DWORD) { b[6] = 4; }},
      {"header length past the value", [](std::vector<BYTE>& b, BYTE*, DWORD) { b[6] = 255; }},
      {"cut entry", [](std::vector<BYTE>& b, BYTE*, DWORD) { b.pop_back(); }},
      {"offset out of place", [](std::vector<BYTE>&, BYTE* e, DWORD) { e[6] = 0x40; }},
      {"value past 16 bits", [](std::vector<BYTE>&, BYTE* e, DWORD) { e[4] = 0xFF, e[5] = 0xFF, e[10] = 2; }},
      {"unknown type", [](std::vector<BYTE>&, BYTE* e, DWORD) { e[11] = (e[11] & 0xC0) | 0x3F; }},
      {"element size of another type", [](std::vector<BYTE>&, BYTE* e, DWORD) { e[10] = 8; }},
      {"node index past the description", [](std::vector<BYTE>&, BYTE* e, DWORD) { std::memset(e, 0xFF, 4); }},
      {"node of no feature", [](std::vector<BYTE>&, BYTE* e, DWORD) { e[0] += 1; }},
      {"feature of another store",
       [](std::vector<BYTE>&, BYTE* e, DWORD other) { std::memcpy(e, &other, sizeof other); }},
  };
  // Taken while the cached layout is still good. The set is a temporary that ends with this
  // statement, which is fine because KeywordsOf copies the strings.
  const std::set<std::string> keywords = KeywordsOf(*MakeSet()->GetStore(5));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    std::vector<BYTE> blob = good;
    // The entry pointer is taken before the change and stays valid, since no case makes the vector
    // grow.
    c.mutate(blob, entry(blob, 0), rootFeature.index);
    ASSERT_TRUE(Qvpf::SetPrinterDataBinary(LastPrinter(), u"", u"FeatureDataCache_NonDev", blob));
    // The planted layout is read while this set is constructed, so the set has to be made after
    // the value was written.
    const auto set = MakeSet();
    EXPECT_EQ(KeywordsOf(*set->GetStore(5)), keywords);
    // The rebuilt layout also replaces the faulty one in printer data; otherwise the next set
    // would meet the same fault again.
    EXPECT_EQ(StoredEntries(LastPrinter(), u"FeatureDataCache_NonDev").size(), entries.size());
    // Storing and reading a value shows that the rebuilt offsets work, not merely that the names
    // are back.
    ASSERT_EQ(set->SetValueText(nullptr, 0, "BannerText", "Cover"), S_OK);
    EXPECT_EQ(Value(*set, "BannerText"), "Cover");
  }
  // A value with a header and no entries is a store without values.
  std::vector<BYTE> empty(good.begin(), good.begin() + 8);
  ASSERT_TRUE(Qvpf::SetPrinterDataBinary(LastPrinter(), u"", u"FeatureDataCache_NonDev", empty));
  EXPECT_EQ(MakeSet()->GetStore(5)->GetRequiredSize(), 0u);
}

// Small fits and Huge does not: at two bytes a character, STR(40000) needs 80000 bytes, more than
// a 16-bit offset can reach. The build has to fail instead of letting an offset wrap round.
TEST(StoreBase, ValueAreaBeyondSixteenBitOffsetsFailsWithAMessage) {
  qvtest::SamplePrinterMachine machine;
  const auto description = qvtest::CompileDescriptionText(machine.root(), R"(
*Feature: Small
{
    *OEMDataType: OEMDM
    *DataType: STR(16)
    *DefaultOption: ""
}
*Feature: Huge
{
    *OEMDataType: OEMDM
    *DataType: STR(40000)
    *DefaultOption: ""
}
)");
  Qvpf::CPreservation_NonDev store;
  EXPECT_FALSE(store.BuildFeatureList(description.get(), machine.printer(), "OEMDM", nullptr, nullptr, false));
  // The message names the feature that went too far, so that whoever wrote the description can
  // find it.
  EXPECT_NE(store.GetBuildError().find("Huge"), std::string::npos) << store.GetBuildError();
  // The same description through the whole set: the constructor does not report failure itself, so
  // the store's message has to come out through GetBindError. No private part is needed for this.
  CPrinterDriverSettings set(description.get(), machine.printer(), nullptr);
  EXPECT_NE(set.GetBindError().find("65508"), std::string::npos);
}

// One small description with five features, each differing in the property that decides whether a
// store takes it. The expected sets are exact, so they also state which features stay out.
TEST(StoreBase, KeywordMapsOfTheCoreKeepTheirFeaturesOutOfTheStores) {
  qvtest::SamplePrinterMachine machine;
  const auto description = qvtest::CompileDescriptionText(machine.root(), R"(
*Feature: Mapped
{
    *OEMDataType: OEMDM
    *GPDKeywordMap: Mapped
    *DefaultOption: 1
}
*Feature: MappedForPostScript
{
    *OEMDataType: OEMDM
    *PPDKeywordMap: Other
    *DefaultOption: 1
}
*Feature: MappedTemporary
{
    *OEMDataType: TEMPORARY
    *GPDKeywordMap: Temp
    *DefaultOption: 1
}
*Feature: NoOption
{
    *OEMDataType: OEMDM
}
*Feature: UnknownType
{
    *OEMDataType: OEMDM
    *DataType: QWORD
    *DefaultOption: 1
}
)");
  const CPrinterDriverSettings set(description.get(), machine.printer(), nullptr);
  // Of the four OEMDM features one remains. Mapped is left out for its *GPDKeywordMap, NoOption
  // has no default, and UnknownType has a data type the stores do not know; a *PPDKeywordMap does
  // not exclude a feature.
  EXPECT_EQ(KeywordsOf(*set.GetStore(5)), std::set<std::string>{"MappedForPostScript"});
  // The keyword map does not keep a feature out of the temporary store: MappedTemporary has the
  // same kind of map as Mapped and is still held.
  EXPECT_EQ(KeywordsOf(*set.GetStore(6)), std::set<std::string>{"MappedTemporary"});
}

// ---------------------------------------------------------------------------
// The DEVMODE a value call brings

TEST_F(SampleStores, ADevmodeServesStoreZeroOnlyWhenItHoldsAllItsValues) {
  // A call may bring its own DEVMODE, which then stands in for the bound part. The test offers one
  // that holds store zero's values to the last byte and one that is a single byte short.
  const auto set = MakeSet();
  set->Load(LastPrinter(), Kind::kDevmode);
  const DWORD required = set->GetStore(0)->GetRequiredSize();
  // The bytes between the public DEVMODEW and the driver's private part. They must reach at least
  // past offset 8, where their own length is written below.
  constexpr WORD kCorePart = 16;
  // The smallest DEVMODE that holds everything: public part, core part, private header and the
  // values of store zero, one behind the other.
  const DWORD size = sizeof(DEVMODEW) + kCorePart + Qvpf::kPrivateDevmodeHeaderSize + required;
  for (const DWORD given : {size, size - 1}) {
    SCOPED_TRACE(given);
    // Exactly as many bytes as the DEVMODE claims, so that a read past them
    // is caught by the address sanitizer.
    auto bytes = std::make_unique<BYTE[]>(given);
    std::memset(bytes.get(), 0, given);
    auto* devmode = reinterpret_cast<DEVMODEW*>(bytes.get());
    devmode->dmSize = sizeof(DEVMODEW);
    // Derived from the bytes actually given, so the short DEVMODE is consistent in itself and is
    // refused for what it lacks, not for contradictory sizes.
    devmode->dmDriverExtra = static_cast<WORD>(given - sizeof(DEVMODEW));
    BYTE* extra = bytes.get() + sizeof(DEVMODEW);
    // The length of the core part stands at offset 8 of the extra bytes; the private part begins
    // that many bytes after the public structure.
    std::memcpy(extra + 8, &kCorePart, sizeof kCorePart);
    // For the exact size this is the private header plus the required bytes; for the other it is
    // one less.
    const DWORD partSize = given - sizeof(DEVMODEW) - kCorePart;
    // As in part_, the private part opens with its own size; the signature follows in the next
    // four bytes.
    std::memcpy(extra + kCorePart, &partSize, 4);
    std::memcpy(extra + kCorePart + 4, &Qvpf::kPrivateDevmodeSignature, 4);
    const HRESULT set_ = set->SetValueText(devmode, given, "JobType", "SecurePrint");
    LPCSTR text = nullptr;
    if (given == size) {
      EXPECT_EQ(set_, S_OK);
      // ASSERT, because text stays null if the call fails and must not reach the string
      // comparison.
      ASSERT_EQ(set->GetValueText(devmode, given, "JobType", &text), S_OK);
      EXPECT_STREQ(text, "SecurePrint");
      // The value went into the DEVMODE that was passed in, and the set's own part still has its
      // default. A store that wrote to both would change the user's bound settings by accident.
      EXPECT_EQ(Value(*set, "JobType"), "NormalPrint");  // the bound part is another one
    } else {
      // One missing byte makes store zero refuse the whole DEVMODE, in writing and in reading,
      // even if JobType itself would lie inside it.
      EXPECT_EQ(set_, E_FAIL);
      EXPECT_EQ(set->GetValueText(devmode, given, "JobType", &text), E_FAIL);
    }
    // The later stores answer whatever the DEVMODE.
    EXPECT_EQ(set->GetValueText(devmode, given, "DepartmentCode", &text), S_OK);
  }
}

// Lowers the size claimed at the start of part_ to 64 while the buffer keeps its 4096 bytes; the
// claim is what has to count. Store zero then gives no values, and the other stores go on working.
TEST_F(SampleStores, APrivatePartTooSmallForTheValuesIsNotBound) {
  const DWORD small = 64;
  std::memcpy(part_.data(), &small, sizeof small);
  const auto set = MakeSet();
  set->Load(LastPrinter(), Kind::kDevmode);
  EXPECT_EQ(Value(*set, "JobType"), "<none>");
  EXPECT_EQ(Value(*set, "DepartmentCode"), "");
}

// ---------------------------------------------------------------------------
// The document-property file

class DocPropStores : public SampleStores {
 protected:
  // Where a Windows path of the machine lies on this machine.
  std::string HostPath(const std::u16string& windowsPath) const {
    // Drops the three characters of the drive prefix, so the path has to be a full one on drive C:
    // "C:\elsewhere\doc.tmp" becomes "elsewhere/doc.tmp" below the machine's C drive folder.
    std::string path = Qvpf::WideToUtf8(windowsPath.substr(3));
    std::replace(path.begin(), path.end(), '\\', '/');
    return machine_.root().c_drive(path);
  }
  std::u16string TempFolder() const {
    WCHAR folder[MAX_PATH] = {};
    // GetTempPathW returns the length without the closing null and ends the path with a backslash,
    // so callers append a file name directly.
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    return std::u16string(folder, length);
  }
  static std::u16string PrivateFolder() {
    std::u16string folder;
    // The folder is handed out ready for a file name to be appended, as the tests below do.
    EXPECT_TRUE(Qvpf::GetPrivateTempFolder(folder));
    return folder;
  }
  // Lists a path in the driver's index as if the driver had made the file.
  void Index(const std::u16string& file) {
    // The index is a registry key below the user's root for this printer, with the full file path
    // as the name of each value. Tests list unsuitable files here so that their refusal cannot be
    // put down to a missing entry.
    const std::u16string key = Qvpf::GetUserRegistryRoot(machine_.printer()) + u"\\TempFile";
    HKEY index = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &index, nullptr),
              ERROR_SUCCESS);
    const Qvpf::DocPropIndexEntry entry{};
    EXPECT_EQ(RegSetValueExW(index, file.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(&entry), sizeof entry),
              ERROR_SUCCESS);
    RegCloseKey(index);
  }
  // Saves Units through the file named, then reads it with a new set.
  std::string RoundTrip(const std::u16string& file) {
    {
      const auto set = MakeSet();
      // The name has to be in place before Save, because the stores learn from it which file to
      // write.
      EXPECT_EQ(set->SetValueText(nullptr, 0, "DocPropFileName", Qvpf::WideToUtf8(file).c_str()), S_OK);
      EXPECT_EQ(set->SetValueText(nullptr, 0, "Units", "Inches"), S_OK);
      set->Save(LastPrinter(), Kind::kDocumentSheet);
    }
    // This set is not given the file name again: it finds it in part_, where the first set put it
    // as a value of store zero. Units, in contrast, can reach it only from what was saved.
    const auto set = MakeSet();
    set->Load(LastPrinter(), Kind::kDocumentSheet);
    return Value(*set, "Units");
  }
};

TEST_F(DocPropStores, AFileTheDriverMadeCarriesTheValue) {
  // The driver object is a temporary, yet the file it made stays, together with its place in the
  // index.
  const std::u16string file = Qvpf::CDocPropFile(machine_.printer()).Create(nullptr);
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(RoundTrip(file), "Inches");
  std::ifstream in(HostPath(file));
  // The extra brackets round the first iterator keep the line from being read as the declaration
  // of a function.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Key and value in hexadecimal: "Units" and "Inches".
  EXPECT_NE(text.find("0055006e006900740073=0049006e0063006800650073"), std::string::npos) << text;
  // A byte string is kept as it is.
  {
    // The file name is still in part_ from RoundTrip, so this save goes to the same file.
    const auto set = MakeSet();
    ASSERT_EQ(set->SetValueText(nullptr, 0, "SpecialPagesSummary", "0a0b000000000000"), S_OK);
    set->Save(LastPrinter(), Kind::kDocumentSheet);
  }
  // Opened anew, since the first stream was read before the second save.
  std::ifstream again(HostPath(file));
  const std::string updated((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  // The value is already hexadecimal text, so it is written unchanged. Encoding it like "Inches"
  // would turn each digit into four.
  EXPECT_NE(updated.find("=0a0b000000000000"), std::string::npos) << updated;
}

// A store reads the file's section once and writes all its values at once:
// a later set reads what another one saved, and a save keeps the entries of
// the section it has no value for.
TEST_F(DocPropStores, ASaveKeepsTheSectionsOtherEntriesAndTheNextLoadSeesIt) {
  const std::u16string file = Qvpf::CDocPropFile(machine_.printer()).Create(nullptr);
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(RoundTrip(file), "Inches");
  // Plants an entry whose key is the encoded form of "Foreign", a name no feature has, next to the
  // ones the store wrote in the section.
  ASSERT_TRUE(WritePrivateProfileStringW(u"NonDev", u"0046006f0072006500690067006e", u"kept", file.c_str()));
  const auto reader = MakeSet();
  ASSERT_EQ(reader->SetValueText(nullptr, 0, "DocPropFileName", Qvpf::WideToUtf8(file).c_str()), S_OK);
  // This set has read the section before the writer changes it, and stays alive meanwhile; its
  // copy must not be what the last set gets to see.
  reader->Load(LastPrinter(), Kind::kDocumentSheet);
  EXPECT_EQ(Value(*reader, "Units"), "Inches");
  {
    const auto writer = MakeSet();
    ASSERT_EQ(writer->SetValueText(nullptr, 0, "DocPropFileName", Qvpf::WideToUtf8(file).c_str()), S_OK);
    ASSERT_EQ(writer->SetValueText(nullptr, 0, "Units", "Point"), S_OK);
    writer->Save(LastPrinter(), Kind::kDocumentSheet);
  }
  // Made after the writer is gone, so "Point" can only have come through the file.
  const auto next = MakeSet();
  ASSERT_EQ(next->SetValueText(nullptr, 0, "DocPropFileName", Qvpf::WideToUtf8(file).c_str()), S_OK);
  next->Load(LastPrinter(), Kind::kDocumentSheet);
  EXPECT_EQ(Value(*next, "Units"), "Point");
  WCHAR kept[16] = {};
  // Read with the profile call itself, because no store would hand out a key it has no feature
  // for.
  GetPrivateProfileStringW(u"NonDev", u"0046006f0072006500690067006e", u"", kept, 16, file.c_str());
  EXPECT_EQ(std::u16string(kept), u"kept") << "an entry the store has no value for stays";
}

TEST_F(DocPropStores, AFileTheDriverMadeLiesInItsPrivateFolder) {
  const std::u16string file = Qvpf::CDocPropFile(machine_.printer()).Create(nullptr);
  // rfind with start position 0 can match only at the beginning, so 0 means that the path starts
  // with the private folder.
  EXPECT_EQ(file.rfind(PrivateFolder(), 0), 0u) << Qvpf::WideToUtf8(file);
}

// Offers files that each break one condition: wrong folder, a path leading out again, a link, a
// folder in place of a file, and a file that is not indexed. The driver must neither read nor
// write them, however plausible the name in the DEVMODE looks.
TEST_F(DocPropStores, FilesTheDriverDidNotMakeAreIgnored) {
  const std::u16string made = Qvpf::CDocPropFile(machine_.printer()).Create(nullptr);
  ASSERT_FALSE(made.empty());
  const std::u16string outside = TempFolder() + u"outside.tmp";
  // The stream is a temporary and closes at the end of the statement, so the nine bytes are on
  // disk before the driver looks.
  std::ofstream(HostPath(outside)) << "[NonDev]\n";
  std::filesystem::create_directories(machine_.root().c_drive("elsewhere"));
  std::ofstream(machine_.root().c_drive("elsewhere/doc.tmp")) << "[NonDev]\n";
  const std::u16string unindexed = PrivateFolder() + u"planted.tmp";
  std::ofstream(HostPath(unindexed)) << "[NonDev]\n";
  const std::u16string link = PrivateFolder() + u"link.tmp";
  std::filesystem::create_symlink(HostPath(outside), HostPath(link));
  const std::u16string folder = PrivateFolder() + u"folder.tmp";
  std::filesystem::create_directories(HostPath(folder));
  struct Case {
    const char* what;
    std::u16string file;
    bool indexed;
  };
  // All but the last are entered in the index, so that the place or the kind of the file is what
  // rules them out. The path climbing out does begin with the private folder, so comparing the
  // beginning alone would accept it.
  const Case cases[] = {
      {"in the user's temporary folder", outside, true},
      {"in another folder", u"C:\\elsewhere\\doc.tmp", true},
      {"climbing out of the private folder", PrivateFolder() + u"..\\outside.tmp", true},
      {"a link in the private folder", link, true},
      {"a folder in the private folder", folder, true},
      {"not in the index", unindexed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.indexed) Index(c.file);
    // Nothing reaches the file; the value falls back to the description.
    EXPECT_EQ(RoundTrip(c.file), "Millimeter");
  }
  // The properly made file was never named in a case and must not have been chosen as a
  // substitute.
  EXPECT_EQ(std::filesystem::file_size(HostPath(made)), 0u);
  // "[NonDev]" and the line feed make 9 bytes. The link and the climbing path were both ways by
  // which the file might have been reached.
  EXPECT_EQ(std::filesystem::file_size(HostPath(outside)), 9u) << "the link's target is untouched";
}

// MailboxNumber and MailboxPassword belong to the temporary store and normally end with their set.
// Here they have to pass from the sheet to the job through the document's file, without turning up
// in other documents or in the printer's defaults.
TEST_F(DocPropStores, OneDocumentValuesTravelInTheDocumentsFileAlone) {
  const std::u16string file = Qvpf::CDocPropFile(machine_.printer()).Create(nullptr);
  ASSERT_FALSE(file.empty());
  const std::string name = Qvpf::WideToUtf8(file);
  struct Case {
    const char* what;
    DWORD save;
    DWORD load;
    bool named;  // the loading DEVMODE names the file
    const char* number;
  };
  // The file keeps its contents from row to row, so the last two rows are strict: "4711" is in the
  // file, and the load must still give nothing, once for want of a name and once because of the
  // kind.
  const Case cases[] = {
      {"document sheet to job", Kind::kDocumentSheet, Kind::kJobPopup, true, "4711"},
      {"file kind to job", Kind::kDocPropFile, Kind::kJobPopup, true, "4711"},
      {"file kind to document sheet", Kind::kDocPropFile, Kind::kDocumentSheet, true, "4711"},
      {"a job whose DEVMODE names no file", Kind::kDocPropFile, Kind::kJobPopup, false, ""},
      {"the printer's defaults", Kind::kDocPropFile, Kind::kPrinterDefault, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      const auto set = MakeSet();
      ASSERT_EQ(set->SetValueText(nullptr, 0, "DocPropFileName", name.c_str()), S_OK);
      ASSERT_EQ(set->SetValueText(nullptr, 0, "MailboxNumber", "4711"), S_OK);
      ASSERT_EQ(set->SetValueText(nullptr, 0, "MailboxPassword", "b0xpass"), S_OK);
      set->Save(LastPrinter(), c.save);
    }
    const auto set = MakeSet();
    // An empty name has to be set explicitly, since part_ still holds the one the saving set
    // wrote.
    ASSERT_EQ(set->SetValueText(nullptr, 0, "DocPropFileName", c.named ? name.c_str() : ""), S_OK);
    set->Load(LastPrinter(), c.load);
    EXPECT_EQ(Value(*set, "MailboxNumber"), c.number);
    // The password follows the number: an empty expected number means that neither may arrive.
    EXPECT_EQ(Value(*set, "MailboxPassword"), *c.number ? "b0xpass" : "");
  }
  {
    // A saved setting chosen afterwards keeps the document's values and its name.
    const auto set = MakeSet();
    ASSERT_EQ(set->SetValueText(nullptr, 0, "DocPropFileName", name.c_str()), S_OK);
    set->Load(LastPrinter(), Kind::kJobPopup);
    // Set after the job's values were loaded, as when a user picks a setting in the open dialog.
    // The second load must leave the temporary store as it is, including this name.
    ASSERT_EQ(set->SetValueText(nullptr, 0, "SettingName", "Fav"), S_OK);
    set->Load(LastPrinter(), Kind::kSavedSetting);
    EXPECT_EQ(Value(*set, "SettingName"), "Fav");
    EXPECT_EQ(Value(*set, "MailboxNumber"), "4711");
  }
  std::ifstream in(HostPath(file));
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("[Temp]"), std::string::npos) << text;
  // The file holds its values in hexadecimal, so the clear password is searched for in that form;
  // looking for the plain letters would not find it even if it were unprotected.
  EXPECT_EQ(text.find(Qvpf::WideToUtf8(Qvpf::HexEncodeWide(u"b0xpass"))), std::string::npos)
      << "the password is kept in protected form: " << text;
  std::u16string stored;
  // The user's registry must not have a copy, or the values would outlast the document and show up
  // in the next one.
  EXPECT_FALSE(Qvpf::GetPrinterUserString(LastPrinter(), u"Temp", u"MailboxNumber", stored));
}

}  // namespace
