// The names of the features and options that the framework, the render
// plug-in and the host ask the device model for, each spelt once. The
// names are the description's own, case and all.
#pragma once

namespace Qvpf::feature {

inline constexpr char kA3Device[] = "pfsst_A3Device";
inline constexpr char kCustomPageLength[] = "CustomPageLength";
inline constexpr char kCustomPageWidth[] = "CustomPageWidth";
inline constexpr char kDecimalComma[] = "DecimalComma";
inline constexpr char kDelayedPrintTime[] = "DelayedPrintTime";
inline constexpr char kDevmodeEmulation[] = "DevmodeEmulation";
inline constexpr char kDevmodePaperSize[] = "dmPaperSize";
inline constexpr char kDisplayOversizedPaper[] = "DisplayOversizedPaper";
inline constexpr char kDisplayUserSize[] = "pfsst_DisplayUserSize";
inline constexpr char kDocEventCreateJobType[] = "DocEventCreateJobType";
inline constexpr char kDocPropFileName[] = "DocPropFileName";
inline constexpr char kFeatureSet[] = "pfsst_FeatureSet";
inline constexpr char kJobOwnerNameUser[] = "JobOwnerName_User";
inline constexpr char kJobType[] = "JobType";
inline constexpr char kMargins[] = "Margins";
inline constexpr char kMarginShiftPosition[] = "MarginShiftPosition";
inline constexpr char kMarginShiftSide1[] = "MarginShiftSide1";
inline constexpr char kMetafileSpool[] = "MetafileSpool";
inline constexpr char kOffsetStacking[] = "OffsetStacking";
inline constexpr char kOutputBin[] = "OutputBin";
inline constexpr char kOutputColor[] = "OutputColor";
inline constexpr char kOutputMethod[] = "OutputMethod";
inline constexpr char kOutputPaperSize[] = "OutputPaperSize";
inline constexpr char kPaperSize[] = "PaperSize";
inline constexpr char kPdlKind[] = "PDLKind";
inline constexpr char kPosterMode[] = "PosterMode";
inline constexpr char kPrinterPreference[] = "PrinterPreference";
inline constexpr char kRetrieveDocName[] = "RetrieveDocName";
inline constexpr char kSealwise[] = "Sealwise";
inline constexpr char kSelectedFormName[] = "SelectedFormName";
inline constexpr char kSelectedFormType[] = "SelectedFormType";
inline constexpr char kSelectedLocalFormLength[] = "SelectedLocalFormLength";
inline constexpr char kSelectedLocalFormWidth[] = "SelectedLocalFormWidth";
inline constexpr char kSelectedOutputFormCrc[] = "SelectedOutputFormCRC";
inline constexpr char kShareCustomForm[] = "ShareCustomForm";
inline constexpr char kSpecifyJobOwnerNameAdmin[] = "SpecifyJobOwnerName_Admin";
inline constexpr char kSpecifyJobOwnerNameUser[] = "SpecifyJobOwnerName_User";
inline constexpr char kSpecifyMargins[] = "SpecifyMargins";
inline constexpr char kSpecifyMarginsPaperSize[] = "SpecifyMarginsPaperSize";
inline constexpr char kStapleInMenu[] = "StapleInMenu";
inline constexpr char kTransparentProcessMethod[] = "TransparentProcessMethod";
inline constexpr char kTrayComposition[] = "TrayComposition";
inline constexpr char kWatermarkName[] = "wmName";
inline constexpr char kSameAsPaperSize[] = "SameAsPaperSize";

// The header and footer items in the order of their place words (user
// name, user id, document name, page number, date, time): the setting that
// prints each and the one that places it.
struct HeaderFooterItemNames {
  const char* print;
  const char* position;
};
inline constexpr HeaderFooterItemNames kHeaderFooterItemSettings[] = {
    {"HFUserNameToPrint", "HFUserNamePosition"}, {"HFUserIDToPrint", "HFUserIDPosition"},
    {"HFDocNameToPrint", "HFDocNamePosition"},   {"HFPageNumberToPrint", "HFPageNumberPosition"},
    {"HFDateToPrint", "HFDatePosition"},         {"HFTimeToPrint", "HFTimePosition"},
};

}  // namespace Qvpf::feature
