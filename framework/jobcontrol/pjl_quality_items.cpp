// The PJL header's image-quality and colour items.
#include "framework/jobcontrol/pjl_quality_items.h"

#include <span>
#include <vector>

#include "framework/model/device_model_mgr.h"

namespace Qvpf {

namespace {

// The screen numbers of text, graphics and images for the first rule whose
// every mask shares a bit with the selector's field.
struct ScreenRule {
  // The seven masks stand in the order in which Matches lists the selector's fields: adjustment,
  // colour, quality, image type, screen, guarantee, halftone. Moving one means moving the other.
  WORD masks[7];
  // A zero here would make CPjlScreens::Write leave out that one line.
  int numbers[3];
};

// Even kAny needs a set bit in the field: 255 & 0 is 0, so a field holding none of the listed
// options fails every rule.
constexpr WORD kRec = 1, kOtherAdjust = 2 | 4 | 8, kAny = 255;
constexpr WORD kAuto = 1, kGray = 2;
// kQ3 is 11 and leaves out bit 4, so high-resolution jobs reach only the kHighRes rows, and no job
// can match both groups.
constexpr WORD kQ3 = 1 | 2 | 8, kStd = 1, kHighRes = 4;
constexpr WORD kImg5 = 1 | 2 | 4 | 8 | 32, kCad = 16, kPresentation = 4;
constexpr WORD kScrAuto = 1, kScrFine = 2, kScrStd = 4, kScrGrad = 8;
constexpr WORD kOn = 1, kOff = 2;

// A combination without a row gets no screen lines. Gray output with a kOtherAdjust adjustment has
// none, and neither has quality 8 with the guarantee on, because the kOn rows take kStd alone.
// Quality 1, gray, fine screen and guarantee off, with adjustment 1, gives 3, 3, 3; the same with
// the guarantee on gives 1, 1, 1.
constexpr ScreenRule kBaseScreens[] = {
    {{kRec, kGray, kQ3, kAny, kScrAuto | kScrStd, kOff, kAny}, {5, 5, 5}},
    {{kRec, kGray, kQ3, kAny, kScrFine, kOff, kAny}, {3, 3, 3}},
    {{kRec, kGray, kQ3, kAny, kScrGrad, kOff, kAny}, {6, 6, 6}},
    {{kRec, kGray, kStd, kAny, kAny, kOn, kAny}, {1, 1, 1}},
    {{kRec, kGray, kHighRes, kAny, kScrAuto | kScrStd | kScrGrad, kAny, kAny}, {2, 2, 2}},
    {{kRec, kGray, kHighRes, kAny, kScrFine, kAny, kAny}, {11, 11, 11}},
    {{kRec, kAuto, kQ3, kImg5, kScrAuto | kScrStd, kOff, kAny}, {5, 5, 5}},
    {{kRec, kAuto, kQ3, kCad, kScrStd, kOff, kAny}, {5, 5, 5}},
    {{kRec, kAuto, kQ3, kImg5, kScrFine, kOff, kAny}, {3, 3, 3}},
    {{kRec, kAuto, kQ3, kCad, kScrAuto | kScrFine, kOff, kAny}, {3, 3, 3}},
    {{kRec, kAuto, kQ3, kImg5 | kCad, kScrGrad, kOff, kAny}, {6, 6, 6}},
    {{kRec, kAuto, kStd, kImg5 | kCad, kAny, kOn, kAny}, {1, 1, 1}},
    {{kRec, kAuto, kHighRes, kImg5, kScrAuto | kScrStd | kScrGrad, kAny, kAny}, {2, 2, 2}},
    {{kRec, kAuto, kHighRes, kCad, kScrStd | kScrGrad, kAny, kAny}, {2, 2, 2}},
    {{kRec, kAuto, kHighRes, kImg5, kScrFine, kAny, kAny}, {11, 11, 11}},
    {{kRec, kAuto, kHighRes, kCad, kScrAuto | kScrFine, kAny, kAny}, {11, 11, 11}},
    {{kOtherAdjust, kAuto, kQ3, kAny, kScrAuto | kScrStd, kOff, kAny}, {5, 5, 5}},
    {{kOtherAdjust, kAuto, kQ3, kAny, kScrFine, kOff, kAny}, {3, 3, 3}},
    {{kOtherAdjust, kAuto, kQ3, kAny, kScrGrad, kOff, kAny}, {6, 6, 6}},
    {{kOtherAdjust, kAuto, kStd, kAny, kAny, kOn, kAny}, {1, 1, 1}},
    {{kOtherAdjust, kAuto, kHighRes, kAny, kScrAuto | kScrStd | kScrGrad, kAny, kAny}, {2, 2, 2}},
    {{kOtherAdjust, kAuto, kHighRes, kAny, kScrFine, kAny, kAny}, {11, 11, 11}},
};

// A presentation on automatic screens takes its own text and graphics
// screens on the newer imagers; it comes first so that it wins.
constexpr ScreenRule kPresentationScreens = {{kRec, kAuto, kQ3, kPresentation, kScrAuto, kOff, kAny}, {3, 6, 5}};
// ZeroScreens adds this row for gray standard quality with both the guarantee and halftone
// printing off, the case its narrowed gray rows no longer take.
constexpr ScreenRule kZeroGrayUnguaranteed = {{kRec, kGray, kStd, kAny, kAny, kOff, kOff}, {1, 1, 1}};

// These rows accept gray output only. For the kQ3 qualities there is a row for the fine and the
// gradation screen, but none for automatic or standard, so those two write no screen lines.
constexpr ScreenRule kMonoScreens[] = {
    {{kRec, kGray, kQ3, kAny, kScrFine, kAny, kAny}, {2, 2, 2}},
    {{kRec, kGray, kQ3, kAny, kScrGrad, kAny, kAny}, {1, 1, 1}},
    {{kRec, kGray, kHighRes, kAny, kScrAuto | kScrStd | kScrGrad, kAny, kAny}, {2, 2, 2}},
    {{kRec, kGray, kHighRes, kAny, kScrFine, kAny, kAny}, {11, 11, 11}},
};

std::vector<ScreenRule> RirLaserScreens() {
  std::vector<ScreenRule> rules(std::begin(kBaseScreens), std::end(kBaseScreens));
  // Testing the first number is enough because each base row repeats one number three times. Rows
  // with 5 or 3 become 4, 4, 4, while those with 6, 1, 2 and 11 stay as they are. A base row with
  // mixed numbers would need a test for each number.
  for (ScreenRule& rule : rules)
    if (rule.numbers[0] == 5 || rule.numbers[0] == 3) rule.numbers[0] = rule.numbers[1] = rule.numbers[2] = 4;
  return rules;
}

std::vector<ScreenRule> OrvixV2Screens() {
  // Without this row in front, a presentation on automatic screens would match the kImg5 row,
  // whose mask includes bit 4, and get 5, 5, 5 instead of 3, 6, 5.
  std::vector<ScreenRule> rules{kPresentationScreens};
  rules.insert(rules.end(), std::begin(kBaseScreens), std::end(kBaseScreens));
  return rules;
}

std::vector<ScreenRule> ZeroScreens() {
  // Index 0 holds the presentation rule, so indexes 1 to 3 are the first three base rows: gray,
  // kQ3, guarantee off. The loop depends on those positions, and a row inserted ahead of them
  // would shift the change onto the wrong rules.
  std::vector<ScreenRule> rules = OrvixV2Screens();
  // The unguaranteed gray rules hold for halftone printing only.
  for (size_t i = 1; i <= 3; ++i) rules[i].masks[6] = kOn;
  // With this row, gray standard quality on a fine screen with the guarantee off gives 3 when
  // halftone printing is on and 1 when it is off. Qualities 2 and 8 with halftone off match
  // nothing.
  rules.push_back(kZeroGrayUnguaranteed);
  return rules;
}

std::span<const ScreenRule> ScreensOf(const std::string& imager) {
  // The derived tables are built once, on the first call, and live until the program ends, so the
  // returned span and the rule pointer taken from it stay valid.
  static const std::vector<ScreenRule> kRir = RirLaserScreens();
  static const std::vector<ScreenRule> kOrvixV2 = OrvixV2Screens();
  static const std::vector<ScreenRule> kZero = ZeroScreens();
  if (imager == "Orvix" || imager == "VIRIRE") return kBaseScreens;
  if (imager == "RIRLaser") return kRir;
  if (imager == "OrvixV2") return kOrvixV2;
  if (imager == "ZERO") return kZero;
  if (imager == "Mono") return kMonoScreens;
  // An imager not named above gets an empty table, in which SelectScreens finds no rule.
  return {};
}

bool Matches(const ScreenRule& rule, const ScreenSelector& selector) {
  // This order must stay that of ScreenRule::masks, since the two arrays are compared index by
  // index.
  const WORD fields[7] = {selector.adjustment, selector.color,     selector.quality, selector.imageType,
                          selector.screen,     selector.guarantee, selector.halftone};
  for (size_t i = 0; i < 7; ++i)
    if ((rule.masks[i] & fields[i]) == 0) return false;
  return true;
}

// The first rule that matches the selector, or nullptr.
const ScreenRule* SelectScreens(const ScreenSelector& selector, std::span<const ScreenRule> rules) {
  // Table order decides between overlapping rules, so a special case has to stand before the
  // general row it overrides.
  for (const ScreenRule& rule : rules)
    if (Matches(rule, selector)) return &rule;
  return nullptr;
}

constexpr PjlSwitch kTextSmoothing = {"TGRT", "TextSmoothing", false, false, false};
constexpr PjlSwitch kLineSmoothing = {"GGRT", "LineSmoothing", false, false, false};
constexpr PjlSwitch kTrapping = {"TRAP", "Trapping", false, false, false};
constexpr PjlSwitch kMtfCorrection = {"DSHP", "MTFCorrection", false, false, false};
constexpr PjlSwitch kBarcodeMode = {"AOTB", "BarcodeMode", false, false, false};
constexpr PjlSwitch kPrintAsGray = {"PBLK", "PrintAsGray", false, true, false};
constexpr PjlSwitch kImageEnhancement = {"RET", "ImageEnhancement", true, true, false};
constexpr PjlSwitch kBitmapSmoothing = {"IREC", "BitmapSmoothing", false, true, true};

// The colour-balance rows; a monochrome job starts at "AJKH".
struct BalanceRow {
  const char* code;
  const char* feature;
};
constexpr BalanceRow kBalance[] = {
    {"AJCH", "HighDensity_Cyan"},    {"AJCM", "MiddleDensity_Cyan"},    {"AJCL", "LowDensity_Cyan"},
    {"AJMH", "HighDensity_Magenta"}, {"AJMM", "MiddleDensity_Magenta"}, {"AJML", "LowDensity_Magenta"},
    {"AJYH", "HighDensity_Yellow"},  {"AJYM", "MiddleDensity_Yellow"},  {"AJYL", "LowDensity_Yellow"},
    {"AJKH", "HighDensity_Black"},   {"AJKM", "MiddleDensity_Black"},   {"AJKL", "LowDensity_Black"},
};
// Three rows each for cyan, magenta and yellow come first, which puts "AJKH" at index 9. The
// number has to follow any change to the rows above it; both the monochrome start and the fax test
// rely on it.
constexpr size_t kFirstBlackRow = 9;

}  // namespace

void CPjlTextSmoothing::Write(std::string& text) { WriteSwitch(text, kTextSmoothing); }
void CPjlLineSmoothing::Write(std::string& text) { WriteSwitch(text, kLineSmoothing); }
void CPjlTrapping::Write(std::string& text) { WriteSwitch(text, kTrapping); }
void CPjlMtfCorrection::Write(std::string& text) { WriteSwitch(text, kMtfCorrection); }
void CPjlBarcodeMode::Write(std::string& text) { WriteSwitch(text, kBarcodeMode); }
void CPjlPrintAsGray::Write(std::string& text) { WriteSwitch(text, kPrintAsGray); }
void CPjlImageEnhancement::Write(std::string& text) { WriteSwitch(text, kImageEnhancement); }
void CPjlBitmapSmoothing::Write(std::string& text) { WriteSwitch(text, kBitmapSmoothing); }

void CPjlSkipBlankPages::Write(std::string& text) {
  if (PdlKind() == kPdlPostScript || GetJobType() == kJobForm) return;
  std::string option;
  // An option that can be read but is not "On" is written as OFF; one that cannot be read writes
  // no line.
  if (Read("SkipBlankPages", option)) FormatPjlJobAttr(text, "SBKP", option == "On" ? "ON" : "OFF");
}

void CPjlTransparentProcessing::Write(std::string& text) {
  if (PdlKind() == kPdlPostScript || GetJobType() == kJobForm) return;
  static constexpr PjlOptionValue kModes[] = {{"Standard", "NORMAL"}, {"ROP", "ROP"}, {"Automatic", "BOTH"}};
  WriteMappedAttr(text, "FSCM", "TransparentProcessing", kModes);
}

void CPjlRenderMode::Write(std::string& text) {
  if (!IsUsualCondition()) return;
  std::string color;
  // A colour option that cannot be read counts as gray, as it does in CPjlScreens::Write. A value
  // other than "Gray" or "Auto" writes no line.
  if (!Read("OutputColor", color) || color == "Gray")
    FormatPjlSet(text, "RENDERMODE", "GRAYSCALE", false);
  else if (color == "Auto")
    FormatPjlSet(text, "RENDERMODE", "COLOR", false);
}

void CPjlEconoMode::Write(std::string& text) {
  if (!IsUsualCondition()) return;
  static constexpr PjlOptionValue kModes[] = {
      {"On", "ON"}, {"Off", "OFF"}, {"Light", "MODE1"}, {"Lighter", "MODE2"}, {"Lightest", "MODE3"}};
  WriteMappedSet(text, "ECONOMODE", "TonerSave", kModes);
}

void CPjlGrayGuarantee::Write(std::string& text) {
  if (!IsUsualCondition()) return;
  static constexpr PjlOptionValue kGuarantees[] = {
      {"Off", "OFF"}, {"TextOnly", "TEXT"}, {"GraphicOnly", "GRAPHICS"}, {"TextGraphic", "TEXTGRAPHICS"}};
  std::string guarantee, imager;
  // Both options must be readable, and the imager must be one of the four tested next; otherwise
  // no line is written.
  if (!Read("GrayGuaranteed", guarantee) || !Read("pfsst_ImagerType", imager)) return;
  if (imager != "Orvix" && imager != "OrvixV2" && imager != "ZERO" && imager != "VIRIRE") return;
  // For this imager the chosen guarantee gives way to the quality: "TextOnly" at standard quality
  // with GuaranteePrint off is written as OFF, and high quality turns it off whatever
  // GuaranteePrint says.
  if (imager == "VIRIRE") {
    const std::string quality = ReadOrEmpty("ImageQuality");
    if ((quality == "Standard" && Is("GuaranteePrint", "Off")) || quality == "HighQuality") guarantee = "Off";
  }
  // Gray output overrides the chosen guarantee on all four imagers, so this test comes after the
  // imager's own rule and just before the lookup.
  if (Is("OutputColor", "Gray")) guarantee = "Off";
  if (const char* value = FindPjlValue(kGuarantees, guarantee)) FormatPjlJobAttr(text, "GRGU", value);
}

void CPjlColorBalance::Write(std::string& text) {
  if (PdlKind() == kPdlPostScript || GetJobType() == kJobForm) return;
  if (!Is("AdjustColorBalance", "On")) return;
  const bool fax = GetJobType() == kJobFax;
  // A monochrome job starts at row 9 and writes the three black lines; other jobs go through all
  // twelve rows.
  for (size_t row = Is("ColorSwitch", "Mono") ? kFirstBlackRow : 0; row < std::size(kBalance); ++row) {
    int density = 0;
    // For a fax the colour rows are not read and stay at 0, which is written as "3". A density
    // that cannot be read is also taken as 0.
    if (!(fax && row < kFirstBlackRow) && !ReadInt(kBalance[row].feature, density)) density = 0;
    // A density outside -3 to 3 ends the method; lines already added for earlier rows stay in the
    // text.
    if (density < -3 || density > 3) return;
    // The shift by 3 turns -3 to 3 into 0 to 6: -3 is written as "0", 0 as "3" and 3 as "6".
    FormatPjlJobAttr(text, kBalance[row].code, std::to_string(density + 3));
  }
}

void CPjlScreens::Write(std::string& text) {
  if (!IsUsualCondition()) return;
  // Barcode mode bypasses the rule tables and gives text, graphics and images the same screen, 12.
  if (Is("BarcodeMode", "On")) {
    for (const char* code : {"TSCR", "GSCR", "ISCR"}) FormatPjlJobAttr(text, code, "12");
    return;
  }
  // These bits must agree with kScrAuto, kScrFine, kScrStd and kScrGrad, which the rule masks are
  // built from.
  static constexpr PjlOptionBit kScreenBits[] = {{"Auto", 1}, {"Fineness", 2}, {"Standard", 4}, {"Gradation", 8}};
  ScreenSelector selector{};
  selector.adjustment = ReadImageAdjustmentBit();
  std::string color;
  // A missing colour option is treated as gray (2). A colour that is neither "Auto" nor "Gray"
  // gives 0, which no rule accepts, so no screen lines are written.
  selector.color = GetCurrentOrDefaultOption("OutputColor", color) ? (color == "Auto"   ? 1
                                                                      : color == "Gray" ? 2
                                                                                        : 0)
                                                                   : 2;
  selector.quality = ReadBit("ImageQuality", kPjlQualityBits, true);
  selector.imageType = ReadBit("ImageType", kPjlImageTypeBits, true);
  std::string screen, leafwise;
  // If the option has no value at all, the field keeps the 0 it was initialised with and no rule
  // can match.
  if (GetCurrentOrDefaultOption("Screen", screen)) {
    selector.screen = ReadBit("Screen", kScreenBits, true);
    // Leafwise printing turns the automatic screen into the fine one before the lookup; a screen
    // the user picked outright is left alone.
    if (selector.screen == 1 && GetCurrentOrDefaultOption("LeafwisePrint", leafwise) && leafwise == "On")
      selector.screen = 2;
  }
  // Qualities 2 and 4 count as guarantee off whatever GuaranteePrint holds. A quality 2 job with
  // the option on therefore still matches the kQ3 rows, which ask for kOff.
  selector.guarantee =
      selector.quality == 2 || selector.quality == 4 ? 2 : ReadBit("GuaranteePrint", kPjlOnOffBits, true);
  selector.halftone = ReadBit("HalftonePrint", kPjlOnOffBits, true);
  std::string imager;
  if (!Read("pfsst_ImagerType", imager)) return;
  // For "OrvixV2" with adjustment 1, colour Auto, quality 1, image type 4, an automatic screen,
  // guarantee off and halftone either on or off, the presentation rule matches and the lines are
  // TSCR 3, GSCR 6 and ISCR 5.
  const ScreenRule* rule = SelectScreens(selector, ScreensOf(imager));
  if (!rule) return;
  static constexpr const char* kCodes[] = {"TSCR", "GSCR", "ISCR"};
  for (size_t i = 0; i < std::size(kCodes); ++i)
    if (rule->numbers[i]) FormatPjlJobAttr(text, kCodes[i], std::to_string(rule->numbers[i]));
}

}  // namespace Qvpf
