// The first group of the PJL header's job-attribute items.
#include "framework/jobcontrol/pjl_attribute_items.h"

#include <cstdio>
#include <span>

#include "framework/jobcontrol/check_string_code.h"
#include "framework/jobcontrol/job_info_block.h"
#include "framework/jobcontrol/job_text_rules.h"
#include "framework/jobcontrol/pjl_paper_items.h"
#include "framework/model/device_model_mgr.h"

namespace Qvpf {

namespace {

bool IsLargeMixedPaper(const std::string& size) {
  return size == "A3" || size == "B4" || size == "Tabloid" || size == "8KAI" || size == "8KAI_GCO";
}

bool MatchesMasks(std::span<const WORD> masks, std::span<const WORD> selection) {
  for (size_t i = 0; i < masks.size(); ++i)
    if ((masks[i] & selection[i]) == 0) return false;
  return true;
}

}  // namespace

// --- Identification and accounting ---------------------------------------

void CPjlDateTimeComment::Write(std::string& text) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char line[64];
  std::snprintf(line, sizeof(line), "@PJL COMMENT DATE=%02d/%02d/%04d", now.wMonth, now.wDay, now.wYear);
  WriteFixedLine(text, line);
  std::snprintf(line, sizeof(line), "@PJL COMMENT TIME=%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
  WriteFixedLine(text, line);
}

void CPjlDocumentNameComment::Write(std::string& text) {
  std::string name = FieldText(kJobInfoDocumentName);
  WORD status = 0;
  if (!CheckRuleText(kRuleCommentName, name, status)) return;
  if (!CCheckStringCode(&Manager(), "PJLInfo", "ACNA").IsValidDeviceText(name.c_str())) return;
  WriteTextLine(text, "@PJL COMMENT DNAME=", name);
}

void CPjlJcid::Write(std::string& text) {
  if (!WriteFromMonitorJob(text)) WriteFromJobId(text);
}

bool CPjlJcid::WriteFromMonitorJob(std::string& text) {
  std::string jobscope;
  const std::string monitorJob = FieldText(kJobInfoMonitorJobId);
  if (!Read("UseJobscope", jobscope) || jobscope == "Off" || monitorJob.empty()) return false;
  return WriteClientId(text, monitorJob);
}

bool CPjlJcid::WriteFromJobId(std::string& text) {
  std::string id;
  if (!Read("JobID", id) || id.empty()) return false;
  return WriteClientId(text, id);
}

bool CPjlJcid::WriteClientId(std::string& text, const std::string& id) {
  FormatPjlJobAttr(text, "JCID", id);
  return true;
}

void CPjlPreparedAttr::Write(std::string& text) { FormatPjlJobAttrRaw(text, FieldText(kJobInfoHelperHostAddress)); }

void CPjlCnam::Write(std::string& text) {
  std::string maxLength;
  if (!ReadOptionAttribute("PJLInfo", "CNAM", "*MaxLength:", maxLength)) return;
  SetRuleMaxLength(kRuleClientHost, static_cast<DWORD>(std::strtol(maxLength.c_str(), nullptr, 10)));
  std::string host = FieldText(kJobInfoHostName);
  WORD status = 0;
  const bool valid = CheckRuleText(kRuleClientHost, host, status) &&
                     CCheckStringCode(&Manager(), "PJLInfo", "CNAM").IsValidDeviceText(host.c_str());
  FormatPjlJobAttr(text, "CNAM", valid ? host : std::string("UnknownHost"));
}

void CPjlLuna::Write(std::string& text) {
  if (GetJobType() == kJobForm) return;
  std::u16string account;
  if (Block().GetFieldSize(kLunaTextField) <= 522 && AccountText(kLunaTextField, 261, account)) {
    FormatPjlJobAttrWide(text, "LUNA", account);
    return;
  }
  const std::string user = FieldText(kJobInfoUserName);
  if (user.empty()) return;
  FormatPjlJobAttr(text, "LUNA", IsBlankText(user, 0) == kBlankText ? std::string("UnknownUser") : user);
}

void CPjlAcidAcep::Write(std::string& text) {
  if (IsFaxOrForm() || !IsAccountingSystemOn() || !IsBillingIdInUse()) return;
  const JobAccountRecord record = AccountRecord();
  const bool popup = IsAccountPopupOn();
  const std::u16string billingId = AccountSlot(popup ? record.popupBillingId : record.billingId);
  const std::u16string billingPassword = AccountSlot(popup ? record.popupBillingPassword : record.billingPassword);
  std::u16string account;
  if (Block().GetFieldSize(kAcidTextField) <= 130 && AccountText(kAcidTextField, 65, account))
    FormatPjlJobAttrWide(text, "ACID", account);
  else if (!billingId.empty())
    FormatPjlJobAttrWide(text, "ACID", billingId);
  if (Block().GetFieldSize(kAcepTextField) <= 130 && AccountText(kAcepTextField, 65, account))
    FormatPjlJobAttrWide(text, "ACEP", account);
  else if (!billingId.empty())
    FormatPjlJobAttrWide(text, "ACEP", billingPassword);
}

void CPjlJcrq::Write(std::string& text) {
  const std::string address = FieldText(kJobInfoMailAddress);
  if (!address.empty()) FormatPjlJobAttr(text, "JCRQ", address);
}

void CPjlBanr::Write(std::string& text) {
  static constexpr PjlOptionValue kBanner[] = {{"Printer", "DEVICE"}, {"StartPage", "START"}, {"None", "OFF"}};
  const int type = GetJobType();
  if (type == kJobSecurePrint || type == kJobDelayedPrint || type == kJobSaveToMailBox) {
    FormatPjlJobAttr(text, "BANR", "OFF");
    return;
  }
  if (!IsFaxOrForm()) WriteMappedAttr(text, "BANR", "BannerSheet", kBanner);
}

// --- Fax --------------------------------------------------------------------

void CPjlFax::Write(std::string& text) {
  if (GetJobType() != kJobFax) return;
  static constexpr struct {
    std::string_view option;
    const char* resolution;
    const char* fare;
  } kResolutions[] = {{"Standard", "200", "NORMAL"},
                      {"Fine", "200", "FINE"},
                      {"Superfine400dpi", "400", "SUPERFINE"},
                      {"Superfine600dpi", "600", "ULTRAFINE"}};
  static constexpr PjlOptionValue kReport[] = {{"Always", "ON"}, {"OnError", "ONERROR"}, {"NoReport", "OFF"}};
  static constexpr PjlOptionValue kMarker[] = {{"On", "ON"}, {"Off", "OFF"}};
  std::string resolution;
  Read("FaxResolution", resolution);
  for (const auto& row : kResolutions) {
    if (row.option != resolution) continue;
    FormatPjlSet(text, "RESOLUTION", row.resolution, false);
    FormatPjlJobAttr(text, "FARE", row.fare);
  }
  WriteMappedAttr(text, "TRRE", "FaxPrintReport", kReport);
  WriteMappedAttr(text, "TXHE", "FaxSendMarker", kMarker);
  // The fax module's lines: each ends in the header's terminator, the last
  // one too when the module left off its line feed.
  const std::string jobText = FieldText(kJobInfoFaxText);
  std::string_view rest = jobText;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    WriteModuleLine(text, line);
  }
}

// --- Layout and booklet -----------------------------------------------------

void CPjlNlpp::Write(std::string& text) {
  static constexpr PjlOptionValue kPoster[] = {{"1x2", "P2"}, {"1x3", "P3"}, {"1x4", "P4"},
                                               {"2x2", "P4"}, {"3x3", "P9"}, {"4x4", "P16"}};
  std::string layout;
  if (PdlKind() != kPdlPostScript && Read("PageLayout", layout)) {
    if (layout == "Poster") {
      WriteMappedAttr(text, "NLPP", "PosterMode", kPoster);
      return;
    }
    std::string nToNlpp;
    if (layout == "Booklet" && (!Read("pfsst_Set_N_toNlpp", nToNlpp) || nToNlpp == "Off")) {
      FormatPjlJobAttr(text, "NLPP", "N2");
      return;
    }
  }
  const WORD pages = FieldWord(kJobInfoPagesPerSide);
  FormatPjlJobAttr(text, "NLPP", pages < 2 ? std::string("1") : "N" + std::to_string(pages));
}

void CPjlBklt::Write(std::string& text) {
  if (IsFaxOrForm() || PdlKind() == kPdlPostScript) return;
  static constexpr PjlOptionValue kDivide[] = {
      {"NoSubsets", "NONEDIVIDE"}, {"AutoSubsets", "AUTODIVIDE"}, {"CustomSubsets", "MANUALDIVIDE"}};
  std::string layout;
  if (Read("PageLayout", layout) && layout != "Booklet") {
    FormatPjlJobAttr(text, "BKLT", "OFF");
    return;
  }
  if (Is("BookletFinishing", "Off")) {
    FormatPjlJobAttr(text, "BKLT", "OFF");
    return;
  }
  WriteMappedAttr(text, "BKLT", "Divide", kDivide);
}

namespace {

// The booklet items BKDN and BKSG: a booklet (or an unreadable layout) whose
// finishing is neither "Off" nor unreadable.
bool IsFinishedBooklet(std::string_view layout, bool layoutRead, std::string_view finishing, bool finishingRead) {
  return (!layoutRead || layout == "Booklet") && finishingRead && finishing != "Off";
}

}  // namespace

void CPjlBkdn::Write(std::string& text) {
  if (IsFaxOrForm() || PdlKind() == kPdlPostScript) return;
  std::string layout, finishing, divide;
  const bool layoutRead = Read("PageLayout", layout);
  const bool finishingRead = Read("BookletFinishing", finishing);
  if (!IsFinishedBooklet(layout, layoutRead, finishing, finishingRead)) return;
  if (!Read("Divide", divide)) return;
  if (divide == "AutoSubsets") {
    const std::string number = ReadOrEmpty("MaxBookletNumber");
    const size_t underscore = number.rfind('_');
    if (underscore != std::string::npos) FormatPjlJobAttr(text, "BKDN", number.substr(underscore + 1));
  } else if (divide == "CustomSubsets") {
    int sheets = 0;
    if (ReadInt("SheetsPerSubsets", sheets)) FormatPjlJobAttr(text, "BKDN", std::to_string(sheets));
  }
}

void CPjlBksg::Write(std::string& text) {
  if (IsFaxOrForm() || PdlKind() == kPdlPostScript) return;
  static constexpr PjlOptionValue kEdge[] = {{"LeftTop", "LEFT"}, {"RightBottom", "RIGHT"}};
  std::string layout, finishing;
  const bool layoutRead = Read("PageLayout", layout);
  const bool finishingRead = Read("BookletFinishing", finishing);
  if (!IsFinishedBooklet(layout, layoutRead, finishing, finishingRead)) return;
  WriteMappedAttr(text, "BKSG", "BindEdge", kEdge);
}

void CPjlTabs::Write(std::string& text) {
  if (IsFaxOrForm()) return;
  std::string shift;
  if (!Read("TabMarginShift", shift)) return;
  if (shift == "NoShift") {
    FormatPjlJobAttr(text, "TABS", "OFF");
    return;
  }
  int value = 0;
  if (ReadInt("TabMarginShiftValue", value)) FormatPjlJobAttr(text, "TABS", std::to_string(value));
}

void CPjlIext::Write(std::string& text) {
  if (PdlKind() == kPdlPostScript || GetJobType() == kJobForm) return;
  static constexpr PjlOptionValue kMargins[] = {{"Standard", "STANDARD"}, {"None", "EXTEND"}};
  std::string margins, shift;
  if (Read("Margins", margins)) {
    if (const char* value = FindPjlValue(kMargins, margins)) FormatPjlJobAttr(text, "IEXT", value);
    return;
  }
  if (Read("TabMarginShift", shift)) FormatPjlJobAttr(text, "IEXT", shift == "NoShift" ? "STANDARD" : "EXTEND");
}

void CPjlMsda::Write(std::string& text) {
  if (GetJobType() == kJobForm) return;
  static constexpr PjlOptionValue kBind[] = {{"Pattern1", "ROTSEFLAND"}, {"Pattern2", "ROTLEFPORT"}};
  std::string fit, mixed, bind;
  if (!Is("pfsst_MixSizeSettingPattern", "Second")) return;
  if (!Read("FitToOrientation", fit) || !Read("EnableMixSizePrint", mixed) || !Read("BindPosition", bind)) return;
  if (fit != "On" || mixed != "True") {
    FormatPjlJobAttr(text, "MSDA", "OFF");
    return;
  }
  if (const char* value = FindPjlValue(kBind, bind)) FormatPjlJobAttr(text, "MSDA", value);
}

// --- Paper path and finishing -----------------------------------------------

void CPjlOutputBin::Write(std::string& text) {
  if (PdlKind() == kPdlPostScript || IsFaxOrForm()) return;
  static constexpr std::string_view kNormalBins[] = {
      "MAINTRAY", "MAINTRAY2", "MAINTRAY3", "FOLDERTRAY", "BOOKLETTRAY", "OUTBIN1",  "OUTBIN2",   "OUTBIN3",  "OUTBIN4",
      "OUTBIN5",  "OUTBIN6",   "OUTBIN7",   "OUTBIN8",    "OUTBIN9",     "OUTBIN10", "OUTBIN101", "OUTBIN104"};
  std::string bin;
  if (!Read("PJLOutputBin", bin)) return;
  if (bin == "SIDETRAY") {
    FormatPjlSet(text, "OUTBIN", bin, false);
    FormatPjlJobAttr(text, "PODR", Is("PageOrder", "BackToFront") ? "INVERSE" : "NORMAL");
    return;
  }
  for (std::string_view normal : kNormalBins) {
    if (bin != normal) continue;
    FormatPjlSet(text, "OUTBIN", bin, false);
    FormatPjlJobAttr(text, "PODR", "NORMAL");
  }
}

void CPjlCopies::Write(std::string& text) {
  if (PdlKind() == kPdlPostScript || GetJobType() == kJobForm) return;
  std::string copies, collate, deviceCollate;
  if (!Read("Copies", copies) || !Read("PJLCollate", collate)) return;
  if (collate == "Off") {
    FormatPjlSet(text, "COPIES", copies, false);
    FormatPjlSet(text, "QTY", "1", false);
    return;
  }
  if (!Read("DeviceCollate", deviceCollate)) return;
  FormatPjlSet(text, "COPIES", "1", false);
  FormatPjlSet(text, "QTY", deviceCollate == "True" ? copies : std::string("1"), false);
}

void CPjlStaple::Write(std::string& text) {
  if (PdlKind() == kPdlPostScript || IsFaxOrForm()) return;
  if (Is("FoldingType", "BiFoldAndStapleMultiple")) {
    WriteStaple(text, "SADDLE");
    return;
  }
  std::string staple;
  if (!Read("StapleInMenu", staple)) return;
  if (staple == "Off") {
    WriteStaple(text, "NONE");
    return;
  }
  const bool mixed = Is("EnableMixSizePrint", "True");
  if (mixed && Is("pfsst_MixSizeSettingPattern", "Second") && Is("FitToOrientation", "On")) {
    WriteMixedSecondPattern(text, staple);
    return;
  }
  if (staple == "Staple1") mixed ? WriteMixedSingle(text) : WriteSingle(text);
  if (staple == "Staple2") mixed ? WriteMixedDual(text) : WriteDual(text);
  if (staple == "Staple4") mixed ? WriteMixedQuad(text) : WriteQuad(text);
}

bool CPjlStaple::IsEffectivePortrait() {
  bool portrait = true;
  std::string orientation, multipleUp;
  if (Read("Orientation", orientation)) portrait = orientation == "Portrait";
  if (Read("MultipleUp", multipleUp) && multipleUp != "None" &&
      (multipleUp == "2Up" || multipleUp == "6Up" || multipleUp == "8Up" || multipleUp == "32Up"))
    portrait = !portrait;
  return portrait;
}

bool CPjlStaple::IsLargeMixedSize() {
  std::string size;
  return Read("MixPageSize_RM", size) && IsLargeMixedPaper(size);
}

void CPjlStaple::WriteSingle(std::string& text) {
  static constexpr PjlOptionValue kSingle[] = {
      {"P_TL_L_TR", "TOPLEFT"}, {"P_BL_L_TL", "BOTTOMLEFT"}, {"P_TR_L_BR", "TOPRIGHT"}, {"P_BR_L_BL", "BOTTOMRIGHT"}};
  std::string corner;
  if (!Read("1Staple", corner)) return;
  if (corner == "P_TL_L_TL") {
    WriteStaple(text, IsEffectivePortrait() ? "TOPLEFT" : "BOTTOMLEFT");
    return;
  }
  if (const char* position = FindPjlValue(kSingle, corner)) WriteStaple(text, position);
}

void CPjlStaple::WriteDual(std::string& text) {
  static constexpr PjlOptionValue kDual[] = {
      {"P_L_L_T", "LEFTDUAL"}, {"P_T_L_R", "TOPDUAL"}, {"P_B_L_L", "BOTTOMDUAL"}, {"P_R_L_B", "RIGHTDUAL"}};
  if (const char* position = ReadMapped("2Staple", kDual)) WriteStaple(text, position);
}

void CPjlStaple::WriteQuad(std::string& text) {
  static constexpr PjlOptionValue kQuad[] = {
      {"P_L_L_T", "LEFTQUAD"}, {"P_T_L_R", "TOPQUAD"}, {"P_B_L_L", "BOTTOMQUAD"}, {"P_R_L_B", "RIGHTQUAD"}};
  if (const char* position = ReadMapped("2Staple", kQuad)) WriteStaple(text, position);
}

void CPjlStaple::WriteMixedSingle(std::string& text) {
  std::string orientation;
  if (Read("Orientation", orientation)) WriteStaple(text, orientation == "Portrait" ? "TOPLEFT" : "BOTTOMLEFT");
}

void CPjlStaple::WriteMixedMulti(std::string& text, const char* large, const char* portrait, const char* other) {
  if (IsLargeMixedSize()) {
    WriteStaple(text, large);
    return;
  }
  std::string orientation;
  if (Read("Orientation", orientation)) WriteStaple(text, orientation == "Portrait" ? portrait : other);
}

void CPjlStaple::WriteMixedDual(std::string& text) { WriteMixedMulti(text, "LEFTDUAL", "TOPDUAL", "BOTTOMDUAL"); }

void CPjlStaple::WriteMixedQuad(std::string& text) { WriteMixedMulti(text, "LEFTQUAD", "TOPQUAD", "BOTTOMQUAD"); }

void CPjlStaple::WriteMixedSecondPattern(std::string& text, const std::string& stapleOption) {
  const bool single = stapleOption == "Staple1";
  const bool large = IsLargeMixedSize();
  if (ReadOrEmpty("BindPosition") == "Pattern1") {
    if (large)
      WriteStaple(text, single ? "TOPLEFT" : "LEFTDUAL");
    else
      WriteStaple(text, single ? "TOPRIGHT" : "TOPDUAL");
    return;
  }
  if (large)
    WriteStaple(text, single ? "BOTTOMLEFT" : "LEFTDUAL");
  else
    WriteStaple(text, single ? "TOPLEFT" : "TOPDUAL");
}

void CPjlPunch::Write(std::string& text) {
  if (PdlKind() == kPdlPostScript || IsFaxOrForm()) return;
  static constexpr PjlOptionValue kPositions[] = {
      {"P_L_L_T", "LEFT"}, {"P_T_L_R", "TOP"}, {"P_B_L_L", "BOTTOM"}, {"P_R_L_B", "RIGHT"}};
  std::string punch, size, orientation;
  const bool punchRead = Read("PunchHoleInMenu", punch);
  if (Is("EnableMixSizePrint", "True") && punchRead) {
    if (punch == "None") {
      FormatPjlSet(text, "PUNCH", "NONE", false);
      return;
    }
    if (Read("MixPageSize_RM", size)) {
      if (IsLargeMixedPaper(size)) {
        FormatPjlSet(text, "PUNCH", "LEFT", false);
        return;
      }
      if (Is("pfsst_MixSizeSettingPattern", "Second") && Is("FitToOrientation", "On")) {
        FormatPjlSet(text, "PUNCH", "TOP", false);
        return;
      }
      if (Read("Orientation", orientation)) {
        FormatPjlSet(text, "PUNCH", orientation == "Portrait" ? "TOP" : "BOTTOM", false);
        return;
      }
    }
  }
  if (!punchRead) return;
  if (punch == "None") {
    FormatPjlSet(text, "PUNCH", "NONE", false);
    return;
  }
  WriteMappedSet(text, "PUNCH", "2Staple", kPositions);
}

void CPjlPnhn::Write(std::string& text) {
  if (PdlKind() == kPdlPostScript || IsFaxOrForm()) return;
  static constexpr PjlOptionValue kHoles[] = {
      {"2Hole", "TWO"}, {"3Hole", "THREE"}, {"4Hole", "FOUR"}, {"CoilPunch", "COIL"}, {"CoilPunchTab", "COIL"}};
  WriteMappedAttr(text, "PNHN", "PunchHoleInMenu", kHoles);
}

void CPjlFold::Write(std::string& text) {
  if (PdlKind() == kPdlPostScript || IsFaxOrForm()) return;
  static constexpr PjlOptionValue kZFold[] = {{"LeftBind", "ZFOLDLEFT"}, {"RightBind", "ZFOLDRIGHT"}};
  static constexpr PjlOptionValue kFolds[] = {{"Off", "OFF"},
                                              {"BiFoldSingleInside", "BIFOLDINSIDE"},
                                              {"BiFoldSingleOutside", "BIFOLDOUTSIDE"},
                                              {"BiFoldMutiple", "BIFOLDMULTIOUTSIDE"},
                                              {"BiFoldAndStapleMultiple", "BIFOLDMULTIOUTSIDE"},
                                              {"CTriFoldSingleInside", "LETTERCFOLDINSIDE"},
                                              {"CTriFoldSingleOutside", "LETTERCFOLDOUTSIDE"},
                                              {"ZTriFoldSingleInside", "LETTERZFOLDINSIDE"},
                                              {"ZTriFoldSingleOutside", "LETTERZFOLDOUTSIDE"}};
  std::string halfSheet, orientation;
  if (Read("ZFoldHalfSheet", halfSheet) && Read("ZFoldHalfSheetOrientation", orientation) && halfSheet == "On") {
    if (const char* value = FindPjlValue(kZFold, orientation)) {
      FormatPjlJobAttr(text, "FOLD", value);
      return;
    }
  }
  WriteMappedAttr(text, "FOLD", "FoldingType", kFolds);
}

namespace {

bool IsTabPaper(std::string_view paper) {
  return paper == "Tab1" || paper == "Tab2" || paper == "Tab3" || paper == "Tab4";
}

bool IsTabOrCoatedPaper(std::string_view paper) {
  return IsTabPaper(paper) || paper == "Coated1" || paper == "Coated1Backside" || paper == "Coated1A" ||
         paper == "Coated1B";
}

}  // namespace

void CPjlFace::Write(std::string& text) {
  if (IsFaxOrForm()) return;
  static constexpr PjlOptionValue kFaces[] = {
      {"FaceUp", "UP"}, {"FaceDownReverse", "DOWN_REVERSE"}, {"FaceDown", "DOWN"}, {"FaceUpReverse", "UP_REVERSE"}};
  std::string option;
  if (!Read("OutputOption", option)) return;
  if (const char* value = FindPjlValue(kFaces, option)) {
    FormatPjlJobAttr(text, "FACE", value);
    return;
  }
  if (option != "Auto") return;
  const std::string punch = ReadOrEmpty("PunchHoleInMenu");
  const bool coil = punch == "CoilPunch" || punch == "CoilPunchTab";
  bool stock = false;
  if (PdlKind() != kPdlPostScript && Is("InputBin", "Bypass"))
    stock = IsTabPaper(ReadOrEmpty("BypassPaperType"));
  else
    stock = IsTabOrCoatedPaper(ReadOrEmpty("PaperType"));
  stock = stock || Is("SP_CNST_PaperType_Tab", "True") || Is("SP_CNST_PaperType_Coated", "True");
  FormatPjlJobAttr(text, "FACE", coil && stock ? "UP" : "OFF");
}

void CPjlTrch::Write(std::string& text) {
  if (PdlKind() == kPdlPostScript || IsFaxOrForm()) return;
  std::string bin;
  if (Read("InputBin", bin)) FormatPjlJobAttr(text, "TRCH", bin == "Auto" ? "ON" : "OFF");
}

void CPjlTabd::Write(std::string& text) {
  if (PdlKind() == kPdlPostScript || IsFaxOrForm()) return;
  static constexpr PjlOptionValue kTabs[] = {{"Others", "OFF"}, {"TabStock", "LEFT"}};
  WriteMappedAttr(text, "TABD", "InterposerPaperType", kTabs);
}

void CPjlMsip::Write(std::string& text) {
  if (PdlKind() == kPdlPostScript || IsFaxOrForm()) return;
  std::string paper;
  if (!Read("BypassPaperType", paper)) return;
  if (paper == "None") {
    FormatPjlJobAttr(text, "MSIP", "OFF");
    return;
  }
  if (const char* media = PaperTypeMedia(paper, true)) FormatPjlJobAttr(text, "MSIP", media);
}

// --- Image quality ------------------------------------------------------------

namespace {

// quality, colour, halftone, guarantee; then RESOLUTION, BITSPERPIXEL and
// the DRDM and DDQM codes.
struct RasterRow {
  WORD masks[4];
  int resolution;
  int bitsPerPixel;
  int drdm;
  int ddqm;
};

constexpr RasterRow kOrvixRaster[] = {
    {{1, 1, 255, 2}, 600, 8, 1, 0},     {{1, 1, 255, 1}, 600, 1, 1, 0},      {{1, 2, 1, 2}, 600, 8, 1, 0},
    {{1, 2, 1, 1}, 600, 1, 1, 0},       {{1, 2, 2, 2}, 600, 8, 1, 0},        {{1, 2, 2, 1}, 600, 1, 1, 0},
    {{2, 255, 255, 255}, 600, 8, 1, 0}, {{4, 255, 255, 255}, 1200, 1, 1, 0},
};
constexpr RasterRow kVirireRaster[] = {
    {{1, 1, 255, 2}, 300, 8, 2, 0},     {{1, 1, 255, 1}, 600, 1, 1, 0},      {{1, 2, 1, 2}, 300, 8, 2, 0},
    {{1, 2, 1, 1}, 600, 1, 1, 0},       {{1, 2, 2, 2}, 300, 8, 2, 0},        {{1, 2, 2, 1}, 600, 1, 1, 0},
    {{2, 255, 255, 255}, 300, 8, 4, 0}, {{4, 255, 255, 255}, 1200, 1, 1, 0},
};
constexpr RasterRow kZeroRaster[] = {
    {{1, 1, 255, 2}, 600, 8, 1, 1},     {{1, 1, 255, 1}, 600, 1, 1, 1},      {{1, 2, 1, 2}, 600, 8, 1, 1},
    {{1, 2, 1, 1}, 600, 1, 1, 1},       {{1, 2, 2, 2}, 600, 1, 1, 1},        {{1, 2, 2, 1}, 600, 1, 1, 1},
    {{2, 255, 255, 255}, 600, 8, 1, 1}, {{4, 255, 255, 255}, 1200, 1, 1, 1}, {{8, 255, 255, 255}, 600, 8, 1, 2},
};
constexpr RasterRow kOrvixV2Raster[] = {
    {{1, 1, 255, 2}, 600, 8, 1, 1},     {{1, 1, 255, 1}, 600, 1, 1, 1},      {{1, 2, 1, 2}, 600, 8, 1, 1},
    {{1, 2, 1, 1}, 600, 1, 1, 1},       {{1, 2, 2, 2}, 600, 8, 1, 1},        {{1, 2, 2, 1}, 600, 1, 1, 1},
    {{2, 255, 255, 255}, 600, 8, 1, 1}, {{4, 255, 255, 255}, 1200, 1, 1, 1}, {{8, 255, 255, 255}, 600, 8, 1, 2},
};
constexpr RasterRow kMonoRaster[] = {
    {{1, 2, 1, 2}, 600, 1, 1, 0}, {{1, 2, 1, 1}, 600, 1, 1, 0},        {{1, 2, 2, 2}, 600, 1, 1, 0},
    {{1, 2, 2, 1}, 600, 1, 1, 0}, {{4, 255, 255, 255}, 1200, 1, 1, 0},
};

struct RasterTable {
  std::string_view imager;
  std::span<const RasterRow> rows;
};
constexpr RasterTable kRasterTables[] = {{"Orvix", kOrvixRaster},     {"VIRIRE", kVirireRaster},
                                         {"RIRLaser", kVirireRaster}, {"ZERO", kZeroRaster},
                                         {"Mono", kMonoRaster},       {"OrvixV2", kOrvixV2Raster}};

// The names of the rows' DRDM and DDQM codes; nullptr writes nothing.
constexpr const char* kDrdmNames[] = {nullptr, "RASTER", "QCIFAST", nullptr, "QCIQUALITY"};
constexpr const char* kDdqmNames[] = {nullptr, "STANDARD", "HIGHQUALITY"};

// adjust, colour, quality, image type, guarantee; then TCPR, GCPR, ICPR,
// TUCR, GUCR, IUCR of table A and of table B.
struct ColorProcessingRow {
  WORD masks[5];
  int a[6];
  int b[6];
};

constexpr ColorProcessingRow kColorProcessing[] = {
    {{1, 1, 11, 1, 2}, {24, 24, 25, 24, 24, 25}, {3, 3, 4, 3, 3, 4}},
    {{1, 1, 11, 4, 2}, {26, 26, 27, 26, 26, 27}, {5, 5, 6, 5, 5, 6}},
    {{1, 1, 11, 2, 2}, {22, 22, 22, 22, 22, 22}, {1, 1, 1, 1, 1, 1}},
    {{1, 1, 11, 8, 2}, {23, 23, 23, 23, 23, 23}, {2, 2, 2, 2, 2, 2}},
    {{1, 1, 11, 32, 2}, {32, 32, 32, 32, 32, 32}, {11, 11, 11, 11, 11, 11}},
    {{1, 1, 11, 16, 2}, {36, 36, 36, 36, 36, 36}, {13, 13, 13, 13, 13, 13}},
    {{1, 1, 1, 1, 1}, {3, 3, 4, 0, 0, 0}, {3, 3, 4, 0, 0, 0}},
    {{1, 1, 1, 4, 1}, {5, 5, 6, 0, 0, 0}, {5, 5, 6, 0, 0, 0}},
    {{1, 1, 1, 2, 1}, {1, 1, 1, 0, 0, 0}, {1, 1, 1, 0, 0, 0}},
    {{1, 1, 1, 8, 1}, {2, 2, 2, 0, 0, 0}, {2, 2, 2, 0, 0, 0}},
    {{1, 1, 1, 32, 1}, {11, 11, 11, 0, 0, 0}, {11, 11, 11, 0, 0, 0}},
    {{1, 1, 1, 16, 1}, {13, 13, 13, 0, 0, 0}, {13, 13, 13, 0, 0, 0}},
    {{1, 1, 4, 1, 255}, {3, 3, 4, 0, 0, 0}, {3, 3, 4, 0, 0, 0}},
    {{1, 1, 4, 4, 255}, {5, 5, 6, 0, 0, 0}, {5, 5, 6, 0, 0, 0}},
    {{1, 1, 4, 2, 255}, {1, 1, 1, 0, 0, 0}, {1, 1, 1, 0, 0, 0}},
    {{1, 1, 4, 8, 255}, {2, 2, 2, 0, 0, 0}, {2, 2, 2, 0, 0, 0}},
    {{1, 1, 4, 32, 255}, {11, 11, 11, 0, 0, 0}, {11, 11, 11, 0, 0, 0}},
    {{1, 1, 4, 16, 255}, {13, 13, 13, 0, 0, 0}, {13, 13, 13, 0, 0, 0}},
    {{2, 1, 3, 255, 2}, {29, 29, 22, 29, 29, 22}, {8, 8, 1, 8, 8, 1}},
    {{2, 1, 1, 255, 1}, {8, 8, 1, 0, 0, 0}, {8, 8, 1, 0, 0, 0}},
    {{2, 1, 4, 255, 255}, {8, 8, 1, 0, 0, 0}, {8, 8, 1, 0, 0, 0}},
    {{4, 1, 3, 255, 2}, {29, 29, 22, 29, 29, 22}, {8, 8, 1, 8, 8, 1}},
    {{4, 1, 1, 255, 1}, {8, 8, 1, 0, 0, 0}, {8, 8, 1, 0, 0, 0}},
    {{4, 1, 4, 255, 255}, {8, 8, 1, 0, 0, 0}, {8, 8, 1, 0, 0, 0}},
    {{8, 1, 3, 255, 2}, {28, 28, 28, 28, 28, 28}, {7, 7, 7, 7, 7, 7}},
    {{8, 1, 1, 255, 1}, {7, 7, 7, 0, 0, 0}, {7, 7, 7, 0, 0, 0}},
    {{8, 1, 4, 255, 255}, {7, 7, 7, 0, 0, 0}, {7, 7, 7, 0, 0, 0}},
};

constexpr const char* kColorProcessingCodes[] = {"TCPR", "GCPR", "ICPR", "TUCR", "GUCR", "IUCR"};

}  // namespace

void CPjlRasterMode::Write(std::string& text) {
  if (PdlKind() == kPdlPostScript || IsFaxOrForm()) return;
  std::string imager;
  if (!Read("pfsst_ImagerType", imager)) return;
  const bool zeroLike = imager == "ZERO" || imager == "OrvixV2";
  if (Is("BarcodeMode", "On")) {
    FormatPjlSet(text, "RESOLUTION", "600", false);
    FormatPjlSet(text, "BITSPERPIXEL", "1", false);
    FormatPjlSet(text, "IMAGEADAPT", "ON", false);
    FormatPjlJobAttr(text, "DRDM", "RASTER");
    if (zeroLike) FormatPjlJobAttr(text, "DDQM", "STANDARD");
    return;
  }
  std::string color;
  const WORD colorBit = Read("OutputColor", color) ? (color == "Auto" ? 1 : color == "Gray" ? 2 : 0) : 2;
  const WORD selection[4] = {ReadBit("ImageQuality", kPjlQualityBits, false), colorBit,
                             ReadBit("HalftonePrint", kPjlOnOffBits, false),
                             ReadBit("GuaranteePrint", kPjlOnOffBits, false)};
  for (const RasterTable& table : kRasterTables) {
    if (table.imager != imager) continue;
    for (const RasterRow& row : table.rows) {
      if (!MatchesMasks(row.masks, selection)) continue;
      if (row.resolution) FormatPjlSet(text, "RESOLUTION", std::to_string(row.resolution), false);
      if (row.bitsPerPixel) FormatPjlSet(text, "BITSPERPIXEL", std::to_string(row.bitsPerPixel), false);
      if (selection[0] == 2)
        FormatPjlSet(text, "IMAGEADAPT", "ON", false);
      else if (selection[3] != 0)
        FormatPjlSet(text, "IMAGEADAPT", selection[3] == 1 ? "OFF" : "ON", false);
      if (const char* drdm = kDrdmNames[row.drdm]) FormatPjlJobAttr(text, "DRDM", drdm);
      if (const char* ddqm = kDdqmNames[row.ddqm]) FormatPjlJobAttr(text, "DDQM", ddqm);
      return;
    }
  }
}

void CPjlColorProcessing::Write(std::string& text) {
  if (PdlKind() == kPdlPostScript || IsFaxOrForm()) return;
  if (Is("BarcodeMode", "On")) {
    std::string color;
    if (!Read("OutputColor", color) || color == "Gray") return;
    for (const char* code : {"TCPR", "GCPR", "ICPR"}) FormatPjlJobAttr(text, code, "14");
    return;
  }
  const WORD selection[5] = {ReadImageAdjustmentBit(), ReadBit("OutputColor", kPjlColorBits, true),
                             ReadBit("ImageQuality", kPjlQualityBits, true),
                             ReadBit("ImageType", kPjlImageTypeBits, true),
                             ReadBit("GuaranteePrint", kPjlOnOffBits, true)};
  std::string imager;
  if (!Read("pfsst_ImagerType", imager)) return;
  const bool tableA = imager == "Orvix" || imager == "OrvixV2" || imager == "VIRIRE" || imager == "RIRLaser";
  if (!tableA && imager != "ZERO") return;
  for (const ColorProcessingRow& row : kColorProcessing) {
    if (!MatchesMasks(row.masks, selection)) continue;
    const int* values = tableA ? row.a : row.b;
    for (size_t i = 0; i < std::size(kColorProcessingCodes); ++i)
      if (values[i]) FormatPjlJobAttr(text, kColorProcessingCodes[i], std::to_string(values[i]));
    return;
  }
}

void CPjlGren::Write(std::string& text) {
  if (PdlKind() == kPdlPostScript || GetJobType() == kJobForm) return;
  std::string imager, gradation;
  if (Read("pfsst_ImagerType", imager) && imager != "Orvix" && imager != "OrvixV2") return;
  if (Is("GuaranteePrint", "On") || Is("ImageQuality", "HighResolution")) {
    FormatPjlJobAttr(text, "GREN", "OFF");
    return;
  }
  if (Read("GradationCorrection", gradation)) FormatPjlJobAttr(text, "GREN", gradation == "On" ? "ON" : "OFF");
}

void CPjlEmod::Write(std::string& text) {
  if (PdlKind() != kPdlMrq) return;
  static constexpr PjlOptionValue kLeafwise[] = {{"On", "ON"}, {"Off", "OFF"}};
  WriteMappedAttr(text, "EMOD", "LeafwisePrint", kLeafwise);
}

}  // namespace Qvpf
