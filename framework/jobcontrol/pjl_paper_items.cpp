// The PJL header's paper-handling and finishing items.
#include "framework/jobcontrol/pjl_paper_items.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "framework/constraints/constraint_macro.h"
#include "framework/model/device_model_mgr.h"

namespace Qvpf {

namespace {

// Options are matched whole, and several may share a value: "Coated" and "Coated1" both give
// COATEDPAPER. "None" has no row because CPjlPaperTypeMedia turns it into OFF itself, and
// "EnvelopeBackside" has none because PaperTypeMedia answers it only on request.
constexpr PjlOptionValue kPaperTypeMedia[] = {
    {"Bond", "HIGHQUALITY"},
    {"BondBackside", "HIGHQUALITYREV"},
    {"FineThick2", "FINETHICK2"},
    {"Plain", "NORMAL"},
    {"PlainS1", "NORMALS1"},
    {"PlainBackside", "USED"},
    {"PlainBacksideS1", "USEDS1"},
    {"Recycled", "RECYCLE"},
    {"RecycledS1", "RECYCLES1"},
    {"RecycledBackside", "RECYCLEREV"},
    {"Thin", "THIN"},
    {"Thick1", "THICK"},
    {"Thick1Backside", "THICKSIDE2"},
    {"Thick1S1", "THICKS1"},
    {"Thick1A", "THICK1A"},
    {"Thick1ABackside", "THICK1AREV"},
    {"Thick1B", "THICK1B"},
    {"Thick1BBackside", "THICK1BREV"},
    {"Thick1C", "THICK1C"},
    {"Thick1CBackside", "THICK1CREV"},
    {"Thick1S", "THICK1S"},
    {"Thick1SBackside", "THICK1SREV"},
    {"Thick2", "SUPERTHICK"},
    {"Thick2Backside", "SUPERTHICKSIDE2"},
    {"Thick2S1", "SUPERTHICKS1"},
    {"Thick2A", "THICK2A"},
    {"Thick2ABackside", "THICK2AREV"},
    {"Thick2B", "THICK2B"},
    {"Thick2BBackside", "THICK2BREV"},
    {"Thick2C", "THICK2C"},
    {"Thick2CBackside", "THICK2CREV"},
    {"Thick2D", "THICK2D"},
    {"Thick2DBackside", "THICK2DREV"},
    {"Thick2S", "THICK2S"},
    {"Thick2SBackside", "THICK2SREV"},
    {"Thick3", "THICK3"},
    {"Thick3Backside", "THICK3REV"},
    {"Thick4", "THICK4"},
    {"Thick4Backside", "THICK4REV"},
    {"Thick_F", "THICK1FINISHER"},
    {"Thick_FA", "THICK1FINISHERA"},
    {"Thick_FB", "THICK1FINISHERB"},
    {"Thick_FC", "THICK1FINISHERC"},
    {"Thick_FS", "THICK1FINISHERS"},
    {"OHP", "TRANSPARENCY"},
    {"Punched", "PREPUNCHED"},
    {"PunchedThick1", "PREPUNCHEDTHICK1"},
    {"PunchedThick2", "PREPUNCHEDTHICK2"},
    {"PunchedThick3", "PREPUNCHEDTHICK3"},
    {"PunchedThick4", "PREPUNCHEDTHICK4"},
    {"LetterHead", "LETTERHEAD"},
    {"PrePrinted", "PREPRINTED"},
    {"Label", "LABELPAPER"},
    {"Label1", "LABELPAPER1"},
    {"Label2", "LABELPAPER2"},
    {"Label3", "LABELPAPER3"},
    {"Tab1", "TABTHICK1"},
    {"Tab2", "TABTHICK2"},
    {"Tab3", "TABTHICK3"},
    {"Tab4", "TABTHICK4"},
    {"Coated", "COATEDPAPER"},
    {"CoatedBackside", "COATEDPAPERREV"},
    {"Coated1", "COATEDPAPER"},
    {"Coated1Backside", "COATEDPAPERREV"},
    {"Coated1A", "COATEDPAPERA"},
    {"Coated1B", "COATEDPAPERB"},
    {"Coated2", "COATEDPAPER2"},
    {"Coated2Backside", "COATEDPAPER2REV"},
    {"Coated3", "COATEDPAPER3"},
    {"Coated3Backside", "COATEDPAPER3REV"},
    {"Coated_F", "COATING1FINISHER"},
    {"TackFilm", "TACKFILM"},
    {"Envelope", "ENVELOPE"},
    {"Hagaki", "POSTCARD"},
    {"HagakiBackside", "POSTCARDREV"},
    {"Glossy", "EXLUSTERPAPER"},
    {"GlossyBackside", "EXLUSTERPAPERREV"},
    {"Custom_PaperType01", "USER1"},
    {"Custom_PaperType02", "USER2"},
    {"Custom_PaperType03", "USER3"},
    {"Custom_PaperType04", "USER4"},
    {"Custom_PaperType05", "USER5"},
    {"Thin_PrePrinted", "PREPRINTEDTHIN"},
    {"Thick1_PrePrinted", "PREPRINTEDTHICK1"},
    {"Thick2_PrePrinted", "PREPRINTEDTHICK2"},
    {"PlainS1_PrePrinted", "PREPRINTEDS1"},
    {"Thick1S1_PrePrinted", "PREPRINTEDTHICK1S1"},
    {"Thick2S1_PrePrinted", "PREPRINTEDTHICK2S1"},
    {"Other", "OTHER"},
};

// The tray names of INPT, SPRT and SLIPSHEETFEEDER; nullptr writes nothing.
struct TrayNames {
  // One row serves three items, each with its own column, so a tray can be known to one item and
  // silent in another.
  std::string_view option;
  const char* input;
  const char* separator;
  const char* feeder;
};
// Variants of a tray share its names: "Tray6A3" and "Tray6HCF2" both give INTRAY6 and TRAY6.
// "Tray5" and "Tray8" can only be separator trays, and "Auto" and "Bypass" only slip-sheet
// feeders.
constexpr TrayNames kTrays[] = {
    {"Auto", nullptr, nullptr, "AUTO"},
    {"NoSeparators", nullptr, "NONE", nullptr},
    {"Tray1", "INTRAY1", "INTRAY1", "TRAY1"},
    {"Tray2", "INTRAY2", "INTRAY2", "TRAY2"},
    {"Tray3", "INTRAY3", "INTRAY3", "TRAY3"},
    {"Tray3HC", "INTRAY3", "INTRAY3", "TRAY3"},
    {"Tray4", "INTRAY4", "INTRAY4", "TRAY4"},
    {"Tray4HC", "INTRAY4", "INTRAY4", "TRAY4"},
    {"Tray5", nullptr, "INTRAY5", nullptr},
    {"Tray6", "INTRAY6", "INTRAY6", "TRAY6"},
    {"Tray6A3", "INTRAY6", "INTRAY6", "TRAY6"},
    {"Tray6HCF2", "INTRAY6", "INTRAY6", "TRAY6"},
    {"Tray6A3HCF35", "INTRAY6", "INTRAY6", "TRAY6"},
    {"Tray6A3HCF31", "INTRAY6", "INTRAY6", "TRAY6"},
    {"Tray7", "INTRAY7", "INTRAY7", "TRAY7"},
    {"Tray7A3", "INTRAY7", "INTRAY7", "TRAY7"},
    {"Tray8", nullptr, "INTRAY8", nullptr},
    {"Bypass", nullptr, nullptr, "SMH"},
};

// Callers have to check both the row and the column they want, since either can be nullptr.
const TrayNames* FindTray(std::string_view option) {
  for (const TrayNames& tray : kTrays)
    if (tray.option == option) return &tray;
  return nullptr;
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// The result points to constant text and need not be freed. Without the flag "EnvelopeBackside"
// finds no row and gives nullptr, so a caller that passes false writes nothing for it.
const char* PaperTypeMedia(const std::string& option, bool withEnvelopeBackside) {
  if (withEnvelopeBackside && option == "EnvelopeBackside") return "ENVELOPEREV";
  return FindPjlValue(kPaperTypeMedia, option);
}

void CPjlPaperTypeMedia::Write(std::string& text) {
  if (!IsUsualCondition()) return;
  // A job saved to the mailbox gets OFF whatever the paper type is, so the setting is not even
  // read.
  if (GetJobType() == kJobSaveToMailBox) {
    FormatPjlJobAttr(text, "APSP", "OFF");
    return;
  }
  std::string paper;
  if (!Read("PaperType", paper)) return;
  // "None" writes an explicit OFF, while a type without a row writes no line at all.
  if (paper == "None")
    FormatPjlJobAttr(text, "APSP", "OFF");
  else if (const char* media = PaperTypeMedia(paper, false))
    FormatPjlJobAttr(text, "APSP", media);
}

void CPjlInputTray::Write(std::string& text) {
  // Is answers false for an unreadable feature, so the two tests lean opposite ways: an unreadable
  // device type stops the item, an unreadable paper type does not.
  if (!IsUsualCondition() || !Is("pfsst_DeviceType", "Printer") || Is("PaperType", "None")) return;
  std::string bin;
  if (!Read("InputBin", bin)) return;
  // "Tray3HC" writes INTRAY3; "Auto" has a row but no input name, so no INPT line is written.
  const TrayNames* tray = FindTray(bin);
  if (tray && tray->input) FormatPjlJobAttr(text, "INPT", tray->input);
}

void CPjlSubstituteTray::Write(std::string& text) {
  if (!IsUsualCondition()) return;
  static constexpr PjlOptionValue kSubstitutes[] = {
      {"Printer", "AUTO"}, {"Display", "OFF"}, {"BypassTray", "SMH"}, {"Nearest", "NEAR2"}, {"EqualLarger", "BIG1"}};
  std::string shift;
  // A tab shift overrides the substitute setting and forces SMH, the value that "BypassTray" has
  // in the table. When the shift cannot be read, the table decides.
  if (Read("TabMarginShift", shift) && shift != "NoShift") {
    FormatPjlJobAttr(text, "SPSE", "SMH");
    return;
  }
  WriteMappedAttr(text, "SPSE", "SubstituteTray", kSubstitutes);
}

void CPjlPaperDirection::Write(std::string& text) {
  if (!IsUsualCondition()) return;
  std::string feed, orientation;
  // An unreadable feed direction counts as "LR", but an unreadable orientation ends the item, as
  // there is no default for it.
  if (!Read("pfsst_FeedDirection", feed)) feed = "LR";
  if (!Read("BypassFeedOrientation", orientation)) return;
  // Feed direction and orientation together pick the value: "LR" with "Portrait" gives LEF and
  // with "Landscape" SEF; for a feed that is neither "LR" nor "RL" the two swap.
  const bool sideways = feed == "LR" || feed == "RL";
  if (orientation == "Portrait")
    FormatPjlSet(text, "PAPERDIRECTION", sideways ? "LEF" : "SEF", false);
  else if (orientation == "Landscape")
    FormatPjlSet(text, "PAPERDIRECTION", sideways ? "SEF" : "LEF", false);
}

void CPjlSlipSheet::Write(std::string& text) {
  if (!IsUsualCondition()) return;
  int copies = 0;
  // Slip sheets go only with a single copy: any other readable count, 0 included, writes OFF and
  // no feeder. An unreadable count is taken as no obstacle.
  if (ReadInt("Copies", copies) && copies != 1) {
    FormatPjlSet(text, "SLIPSHEET", "OFF", false);
    return;
  }
  static constexpr PjlOptionValue kInserts[] = {{"Blank", "BLANK"}, {"Printed", "COPY"}};
  // Stays nullptr when the setting has no matching value, and then neither line is written. MRQ
  // needs two settings, the switch and what the sheet carries, while PCL holds both in
  // "SeparatorOptions", where "None" means OFF.
  const char* slip = nullptr;
  if (PdlKind() == kPdlMrq) {
    std::string enabled;
    if (!Read("OHPInsertEnabled", enabled)) return;
    if (enabled == "Off")
      slip = "OFF";
    else if (enabled == "On")
      slip = ReadMapped("OHPInsertPrint", kInserts);
  } else if (PdlKind() == kPdlPcl) {
    std::string options;
    if (!Read("SeparatorOptions", options)) return;
    slip = options == "None" ? "OFF" : FindPjlValue(kInserts, options);
  }
  if (!slip) return;
  FormatPjlSet(text, "SLIPSHEET", slip, false);
  // Compared through string_view because == on the bare pointers would compare addresses, not
  // text. OFF ends here, since a feeder has meaning only with slip sheets.
  if (std::string_view(slip) == "OFF") return;
  std::string feeder;
  // The SLIPSHEET line is already out, so an unreadable or unnamed tray leaves it standing without
  // a feeder.
  if (!Read("OHPPaperTray", feeder)) return;
  const TrayNames* tray = FindTray(feeder);
  if (tray && tray->feeder) FormatPjlSet(text, "SLIPSHEETFEEDER", tray->feeder, false);
}

void CPjlSeparators::Write(std::string& text) {
  if (!IsUsualCondition()) return;
  std::string separators;
  if (!Read("Separators", separators)) return;
  // "NoSeparators" has a row of its own and writes NONE; a tray without a separator name, such as
  // "Bypass", writes nothing.
  const TrayNames* tray = FindTray(separators);
  if (tray && tray->separator) FormatPjlJobAttr(text, "SPRT", tray->separator);
}

void CPjlDuplex::Write(std::string& text) {
  if (!IsUsualCondition()) return;
  // These values go out unchanged for a mailbox job and for the duplex option "None".
  std::string duplex = "OFF", binding = "LONGEDGE";
  if (GetJobType() != kJobSaveToMailBox) {
    // A booklet is always two-sided on the short edge, so the "Duplex" setting is not consulted.
    if (Is("PageLayout", "Booklet")) {
      duplex = "ON";
      binding = "SHORTEDGE";
    } else {
      std::string option;
      if (!Read("Duplex", option)) return;
      if (option == "DuplexLongEdge" || option == "DuplexShortEdge") {
        duplex = "ON";
        binding = option == "DuplexLongEdge" ? "LONGEDGE" : "SHORTEDGE";
        // The suffix joins the edge name: "DuplexLongEdge" with mixed sizes gives LONGEDGEADJ.
        // Booklets do not reach this line.
        if (Is("EnableMixSizePrint", "True")) binding += "ADJ";
      } else if (option != "None") {
        // An unknown option writes neither line, so DUPLEX and BINDING appear only as a pair.
        return;
      }
    }
  }
  FormatPjlSet(text, "DUPLEX", duplex, false);
  FormatPjlSet(text, "BINDING", binding, false);
}

void CPjlFinishing::Write(std::string& text) {
  if (!IsUsualCondition()) return;
  std::string finisher;
  if (!Read("Finisher", finisher)) return;
  // The fallback is the feature's own "not in use" option, so a feature the model lacks does not
  // count as finishing.
  const auto optionOr = [this](const char* feature, const char* fallback) {
    std::string option;
    return Read(feature, option) ? option : std::string(fallback);
  };
  // One finishing feature in use is enough for ON, but only with a finisher: with "Finisher" at
  // "None" the result is NONE even if stapling is still selected.
  const bool on = finisher != "None" &&
                  (optionOr("StapleInMenu", "Off") != "Off" || optionOr("PunchHoleInMenu", "None") != "None" ||
                   optionOr("FoldingType", "Off") != "Off" || optionOr("ZFoldHalfSheet", "Off") != "Off");
  FormatPjlSet(text, "FINISH", on ? "ON" : "NONE", false);
}

void CPjlOcsnAttr::Write(std::string& text) {
  if (IsFaxOrForm()) return;
  // Offset is assumed possible until a check below rules it out; a check whose settings cannot be
  // read leaves the answer as it stands.
  bool offset = true;
  std::string finisher;
  if (Read("Finisher", finisher) && finisher != "None") {
    // The large stacker takes only the paper types and sizes its macros list.
    const char* paperFeature = Is("InputBin", "Bypass") ? "BypassPaperType" : "PaperType";
    std::string paper, size;
    std::vector<std::string> allowed;
    if (Read(paperFeature, paper) &&
        EvaluateConstraintMacro(Manager().GetDescription(), &Manager(),
                                "@CM_PaperType_CanOutput_OutputMethod_LargeStack", "", allowed))
      offset = Contains(allowed, paper);
    // "SameAsPaperSize" is a reference rather than a size and would not match a size list, so the
    // paper size is read in its place.
    bool sizeRead = Read("OutputPaperSize", size);
    if (sizeRead && size == "SameAsPaperSize") sizeRead = Read("PaperSize", size);
    // The list is shared with the paper check above; emptied so that no paper type is left among
    // the sizes.
    allowed.clear();
    // This check can only withdraw the offset. A paper type refused above stays refused even when
    // the size is allowed.
    if (sizeRead &&
        EvaluateConstraintMacro(Manager().GetDescription(), &Manager(),
                                "@CM_PaperSize_CanOutput_OutputMethod_LargeStack", "", allowed) &&
        !Contains(allowed, size))
      offset = false;
  }
  std::string booklet, folding;
  if ((Read("BookletFinishing", booklet) && booklet != "Off") || (Read("FoldingType", folding) && folding != "Off"))
    offset = false;
  // Applies to all three kinds, PostScript included, and takes precedence over whatever
  // "OffsetStacking" says.
  if (!offset) {
    FormatPjlSet(text, "JOBOFFSET", "OFF", false);
    FormatPjlJobAttr(text, "OCSN", "0");
    return;
  }
  // An unreadable setting becomes empty text, which matches none of the branches, so nothing is
  // written.
  const std::string stacking = ReadOrEmpty("OffsetStacking");
  if (stacking == "OffsetPerPage") {
    FormatPjlSet(text, "JOBOFFSET", "PAGES", false);
    FormatPjlJobAttr(text, "OCSN", ReadOrEmpty("PageOffset"));
  } else if (stacking == "OffsetPerCollate") {
    FormatPjlSet(text, "JOBOFFSET", "COPIES", false);
    FormatPjlJobAttr(text, "OCSN", ReadOrEmpty("CollateOffset"));
  } else if (PdlKind() == kPdlPostScript) {
    // PostScript writes only the per-page and per-collate offsets; the remaining choices are for
    // PCL and MRQ. Of those, "OffsetPerSet" and "OffsetPerJob" write JOBOFFSET without an OCSN
    // line.
    return;
  } else if (stacking == "None") {
    FormatPjlSet(text, "JOBOFFSET", "OFF", false);
    FormatPjlJobAttr(text, "OCSN", "0");
  } else if (stacking == "OffsetPerSet") {
    FormatPjlSet(text, "JOBOFFSET", "SET", false);
  } else if (stacking == "OffsetPerJob") {
    FormatPjlSet(text, "JOBOFFSET", "ON", false);
  }
}

void CPjlNumberInSequence::Write(std::string& text) {
  if (IsFaxOrForm()) return;
  std::string number;
  // The option is written as read, with no table in between, so the check of the line shape is all
  // that limits its text.
  if (Read("NumberInSequence", number)) FormatPjlJobAttr(text, "MDOC", number);
}

void CPjlBookletTrim::Write(std::string& text) {
  if (IsFaxOrForm()) return;
  std::string trim;
  if (!Read("BookletTrim", trim)) return;
  if (trim == "Off") {
    FormatPjlJobAttr(text, "TRMR", "0");
    return;
  }
  // The width left of the longer paper side, in tenths of a millimetre
  // rounded to millimetres, halved, less the trim.
  std::string sizeFeature, size;
  // "StandardPaperSize" holds the name of another feature, whose current option is the size. The
  // dimensions are then looked up under "PaperSize", and fewer than two of them end the item.
  std::vector<std::string> dimension;
  int trimWidth = 0;
  if (!Read("StandardPaperSize", sizeFeature) || !Read(sizeFeature.c_str(), size) ||
      Manager().GetOptionAttributeList("PaperSize", size, "PaperDimension", dimension) != S_OK ||
      dimension.size() < 2 || !ReadInt("TrimWidth", trimWidth))
    return;
  // Taking the larger side makes the order of the two dimensions irrelevant. Text that is not a
  // number counts as 0.
  const long longer =
      std::max(std::strtol(dimension[0].c_str(), nullptr, 10), std::strtol(dimension[1].c_str(), nullptr, 10));
  // Integer steps, so their order matters: a longer side of 29700 gives 297, halved to 148, and a
  // trim of 3 leaves 145.
  const long width = ((longer + 50) / 100) / 2 - trimWidth;
  // A result of 0 or less writes no line, because 0 is the value that stands for trimming switched
  // off.
  if (width > 0) FormatPjlJobAttr(text, "TRMR", std::to_string(width));
}

void CPjlSquareFold::Write(std::string& text) {
  if (IsFaxOrForm()) return;
  static constexpr PjlOptionValue kStrengths[] = {
      {"Stronger", "LEVEL5"}, {"Strong", "LEVEL4"}, {"Normal", "LEVEL3"}, {"Weak", "LEVEL2"}, {"Weaker", "LEVEL1"}};
  std::string fold;
  if (!Read("SquareFold", fold)) return;
  // "SquareFold" only decides between off and on; the level comes from "Strength", so "Normal"
  // there gives LEVEL3. A strength without a row writes nothing.
  if (fold == "Off")
    FormatPjlJobAttr(text, "SQFD", "OFF");
  else
    WriteMappedAttr(text, "SQFD", "Strength", kStrengths);
}

void CPjlBookletType::Write(std::string& text) {
  if (!IsUsualCondition() || !BookletSheets()) return;
  std::string layout, divide, folding;
  // An unreadable layout or division does not stop the item, but the folding type has to be
  // readable and one of the two multiple folds.
  if (Read("PageLayout", layout) && layout != "Booklet") return;
  if (Read("Divide", divide) && divide != "AutoSubsets") return;
  if (!Read("FoldingType", folding) || (folding != "BiFoldMutiple" && folding != "BiFoldAndStapleMultiple")) return;
  // The count is written as the caller gave it, without a range check here.
  FormatPjlJobAttr(text, "BKTP", std::to_string(*BookletSheets()));
}

void CPjlPaperColor::Write(std::string& text) {
  if (!IsUsualCondition()) return;
  static constexpr PjlOptionValue kColors[] = {
      {"White", "White"},      {"Blue", "Blue"},           {"Yellow", "Yellow"},    {"Green", "Green"},
      {"Pink", "Pink"},        {"Clear", "Clear"},         {"Ivory", "Ivory"},      {"Gray", "Gray"},
      {"Buff", "Buff"},        {"Goldenrod", "Goldenrod"}, {"Red", "Red"},          {"Orange", "Orange"},
      {"Other", "Other"},      {"Custom01", "Custom1"},    {"Custom02", "Custom2"}, {"Custom03", "Custom3"},
      {"Custom04", "Custom4"}, {"Custom05", "Custom5"},    {"Auto", "Unspecified"}};
  const char* color = ReadMapped("PaperColor", kColors);
  // Leaving before the first line keeps the begin and end comments paired around a colour.
  if (!color) return;
  WriteFixedLine(text, "@PJL COMMENT VKBbegin");
  // The line carries its own quotes, which the checked line shapes refuse, so it is written as a
  // fixed line. That holds only because the colour comes from the constant table and not from the
  // setting: "Custom01" is written as "Custom1".
  WriteFixedLine(text, std::string("@PJL COMMENT OID_ATT_DEFAULT_MEDIUM_COLOUR \"") + color + "\";");
  WriteFixedLine(text, "@PJL COMMENT VKBend");
}

}  // namespace Qvpf
