// Wrappers around a constraint handler.
#include "framework/constraints/cst_handler_override.h"

#include <algorithm>
#include <array>

#include "framework/constraints/check_constraints_with_retry.h"
#include "framework/constraints/cst_infos.h"
#include "framework/constraints/option_rules.h"
#include "framework/description/data_mgr.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/feature_names.h"

namespace Qvpf {

// ---------------------------------------------------------------------------
// CCstHandler_Override

bool CCstHandler_Override::CollectConstrainedFeatures(DWORD_PTR context1, DWORD_PTR context2,
                                                      CCstFeaturesInfo& features) {
  return m_pInner->CollectConstrainedFeatures(context1, context2, features);
}

bool CCstHandler_Override::CollectConstrainedOptionsFor(DWORD_PTR context1, DWORD_PTR context2,
                                                        const std::string& feature, CCstOptionsInfo& options) {
  return m_pInner->CollectConstrainedOptionsFor(context1, context2, feature, options);
}

bool CCstHandler_Override::CheckChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                       const std::string& value, CWhyCstInfo& why, bool clear) {
  return m_pInner->CheckChange(context1, context2, feature, value, why, clear);
}

bool CCstHandler_Override::CheckChangeWithSwitchMap(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                                    const std::string& value, CWhyCstInfo& why) {
  return m_pInner->CheckChangeWithSwitchMap(context1, context2, feature, value, why);
}

bool CCstHandler_Override::ResolveChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                         const std::string& value, CFinalSolutionsInfo& solutions) {
  // The inner handler is passed here rather than this wrapper, so the retry works on the inner
  // handler and a derived wrapper's replaced operations stay out of it. A derived class that calls
  // this version adds its own solutions afterwards.
  return CheckConstraintsWithRetry(*m_pInner, context1, context2, feature, value, solutions);
}

void CCstHandler_Override::RefreshConstrainedFeatures() { m_pInner->RefreshConstrainedFeatures(); }

DWORD CCstHandler_Override::GetFeatureConstraintLevel(const std::string& feature) {
  return m_pInner->GetFeatureConstraintLevel(feature);
}

bool CCstHandler_Override::EvaluateMacro(const std::string& text, const std::string& feature,
                                         std::vector<std::string>& options) {
  return m_pInner->EvaluateMacro(text, feature, options);
}

CCstDMM* CCstHandler_Override::GetEngineView() { return m_pInner->GetEngineView(); }

bool CCstHandler_Override::IsSelectableAction(DWORD level) { return m_pInner->IsSelectableAction(level); }

// ---------------------------------------------------------------------------
// The output-bin rule

namespace {

bool Is(IDeviceModelMgr& manager, const std::string& feature, const char* option) {
  return CurrentOptionOf(manager, feature) == option;
}

struct NamedCode {
  const char* name;
  int code;
};

// Scans the table in order and returns the first row whose name matches exactly, or the caller's
// fallback. The fallback decides how an unknown option is treated: an unknown finisher becomes 15,
// which no case handles, while an unknown output method becomes kMethodNone and so follows the
// finisher.
template <size_t N>
int CodeOf(const std::array<NamedCode, N>& table, const std::string& name, int otherwise) {
  for (const NamedCode& row : table) {
    if (name == row.name) return row.code;
  }
  return otherwise;
}

enum Finisher { kNoFinisher = 0, kLight = 1, kB = 2, kC = 3, kD = 4, kCBooklet = 5, kDFold = 6, kSB = 7, kA = 10 };

constexpr std::array<NamedCode, 9> kFinishers = {{{"None", kNoFinisher},
                                                  {"Light", kLight},
                                                  {"BFinisher", kB},
                                                  {"CFinisher", kC},
                                                  {"DFinisher", kD},
                                                  {"CFinisherBooklet", kCBooklet},
                                                  {"DFinisherFold", kDFold},
                                                  {"SBFinisher", kSB},
                                                  {"AFinisher", kA}}};

// The mail bins must stay consecutive from kMailBin1 to kMailBin10, because SelectOutputBin tests
// them as a range and computes the bin number by subtraction.
enum Method {
  kMethodNone = 0,
  kLargeStack = 1,
  kFaceUp = 2,
  kMailBin1 = 3,
  kMailBin10 = 12,
  kFaceDown = 13,
  kTop = 14,
  kHCStack = 18
};

constexpr std::array<NamedCode, 16> kMethods = {{{"None", kMethodNone},
                                                 {"LargeStack", kLargeStack},
                                                 {"FaceUp", kFaceUp},
                                                 {"MailBin1", 3},
                                                 {"MailBin2", 4},
                                                 {"MailBin3", 5},
                                                 {"MailBin4", 6},
                                                 {"MailBin5", 7},
                                                 {"MailBin6", 8},
                                                 {"MailBin7", 9},
                                                 {"MailBin8", 10},
                                                 {"MailBin9", 11},
                                                 {"MailBin10", 12},
                                                 {"FaceDown", 13},
                                                 {"Top", 14},
                                                 {"HCStack", 18}}};

// A staple code set apart from ordinary stapling: Staples() is false for it, the C and D finishers
// send it to the booklet tray, and SBFinisher treats it like any other non-zero staple code.
constexpr WORD kBiFoldWithStaples = 11;

// The settings the rule decides by, read once.
struct OutputBinState {
  // Members are initialized in the order they are declared, whatever the order here, so a new one
  // belongs at the same place in both lists. The flags differ in how they treat an unexpected
  // option: stacker and offsetStacking are true for anything but "False" or "None", while
  // offsetCatchTray and innerTray need exactly "True".
  explicit OutputBinState(IDeviceModelMgr& manager)
      : finisher(CodeOf(kFinishers, CurrentOptionOf(manager, "Finisher"), 15)),
        stacker(!Is(manager, "Stacker", "False")),
        method(CodeOf(kMethods, CurrentOptionOf(manager, "OutputMethod"), kMethodNone)),
        offsetCatchTray(Is(manager, "OffsetCatchTray", "True")),
        offsetStacking(!Is(manager, "OffsetStacking", "None")),
        staple(GetMixSizeStaplePositions(manager)),
        bookletLayout(!Is(manager, "PageLayout", "None") && !Is(manager, "PageLayout", "Poster")),
        foldAndStaple(Is(manager, "BookletFinishing", "FoldAndStaple")),
        punch(GetMixSizePunchPositions(manager)),
        fold(GetFoldingOptions(manager)),
        innerTray(Is(manager, "InnerOutputTray", "True")),
        interposer(UsesInterposer(manager)),
        coilPunch(Is(manager, "PunchHoleInMenu", "CoilPunch") || Is(manager, "PunchHoleInMenu", "CoilPunchTab")) {}

  static bool UsesInterposer(IDeviceModelMgr& manager) {
    // A cover or separator tray counts only while its feature is on: FrontCoverTray at
    // "Interposer" with AddFrontCover off contributes nothing.
    const bool used = (Is(manager, "AddFrontCover", "On") && Is(manager, "FrontCoverTray", "Interposer")) ||
                      (Is(manager, "AddBackCover", "On") && Is(manager, "BackCoverTray", "Interposer")) ||
                      (Is(manager, "InsertSeparators", "On") && Is(manager, "SeparatorTray", "Interposer")) ||
                      Is(manager, "Separators", "Tray8");
    return used || Is(manager, "SP_CNST_6868", "True");
  }
  bool Staples() const { return staple != 0 && staple != kBiFoldWithStaples; }
  bool BiFolds() const { return fold == 4 || fold == 5; }
  bool BookletFoldAndStaple() const { return bookletLayout && foldAndStaple; }
  bool OffsetWithoutCatchTray() const { return offsetStacking && !offsetCatchTray; }

  int finisher;
  bool stacker;
  int method;
  bool offsetCatchTray;
  bool offsetStacking;
  WORD staple;
  bool bookletLayout;  // a page layout other than none and poster
  bool foldAndStaple;
  WORD punch;
  WORD fold;
  bool innerTray;
  bool interposer;
  bool coilPunch;
};

// Finisher A: its side tray takes only the paper sizes the macro lists.
std::string AFinisherBin(IDeviceModelMgr& manager, ICstHandler& handler) {
  if (Is(manager, "SideOutputTray", "False")) return "FinisherTray";
  // The feature that holds the output size depends on the language. With PCL, FitToNewPage at "On"
  // selects OutputPaperSize; with MRQ, OutputPaperSize counts unless it is "SameAsPaperSize". Any
  // other language leaves the name empty.
  const std::string language = CurrentOptionOf(manager, feature::kPdlKind);
  std::string paper;
  if (language == "PCL") paper = Is(manager, "FitToNewPage", "On") ? "OutputPaperSize" : "PaperSize";
  if (language == "MRQ") paper = Is(manager, "OutputPaperSize", "SameAsPaperSize") ? "PaperSize" : "OutputPaperSize";
  std::vector<std::string> sizes;
  if (!handler.EvaluateMacro("@CM_PaperSize_All_CanOutput_OutputBin_AFinisher", paper, sizes)) return "FinisherTray";
  std::string size;
  // Both lookups must succeed before the side tray can be chosen; a failure of either ends in
  // FinisherTray.
  if (FAILED(manager.GetCurrentOptionA(paper, size))) return "FinisherTray";
  // A size found in the macro's list gives FinisherTray, and only a size missing from it gives
  // SideTray.
  return std::find(sizes.begin(), sizes.end(), size) != sizes.end() ? "FinisherTray" : "SideTray";
}

// Within a case the first test that matches wins, so reordering the lines changes the bin for jobs
// that combine settings. With DFinisher, a stapled job with fold 2 goes to FinisherTray, and the
// same job without staples or booklet settings goes to FoldTray.
std::string BinOfFinisher(const OutputBinState& s, IDeviceModelMgr& manager, ICstHandler& handler) {
  switch (s.finisher) {
    case kNoFinisher: return s.stacker ? "HCSTopTray" : s.innerTray ? "CenterTrayLower" : "CenterTray";
    case kLight: return s.Staples() || s.OffsetWithoutCatchTray() ? "FinisherTray" : "CenterTray";
    case kB: return s.Staples() || s.OffsetWithoutCatchTray() ? "FinisherTray" : "CenterTrayALT";
    case kC:
    case kCBooklet:
      if (s.Staples()) return "FinisherTray";
      if (s.staple == kBiFoldWithStaples || s.BookletFoldAndStaple() || s.BiFolds()) return "BookletTray";
      return !IsCenterDefaultOutBinSupported(manager) || s.punch != 0 ? "TopTray" : "CenterTrayALT";
    case kD:
    case kDFold:
      if (s.Staples()) return "FinisherTray";
      if (s.staple == kBiFoldWithStaples || s.BookletFoldAndStaple()) return "BookletTray";
      if (s.fold == 2 || s.fold == 3) return "FoldTray";
      // Folds 4 and 5 must be caught before offset stacking, which would otherwise send them to
      // FinisherTray.
      if (s.BiFolds()) return "BookletTray";
      if (s.offsetStacking) return "FinisherTray";
      // HCSTopTray needs the stacker and none of the other conditions. With the stacker, coil
      // punching alone still gives HCSTopTray, while another punch, fold 1 or the interposer gives
      // TopTray.
      return !s.stacker || (s.punch != 0 && !s.coilPunch) || s.fold == 1 || s.interposer ? "TopTray" : "HCSTopTray";
    case kSB: {
      if (s.punch != 0 || s.staple != 0 || s.BookletFoldAndStaple() || s.BiFolds()) return "FinisherTray";
      std::string type;
      const bool forOffset =
          SUCCEEDED(manager.GetGlobalAttributeText("*SBFinisherType:", type)) && type == "USEFOROFFSET";
      // Offset stacking goes to FinisherTray when there is no catch tray; with a catch tray it
      // does so only if forOffset is true.
      return s.offsetStacking && (forOffset || !s.offsetCatchTray) ? "FinisherTray" : "CenterTrayALT";
    }
    case kA: return AFinisherBin(manager, handler);
    default: return "CenterTray";
  }
}

}  // namespace

// Decides in three stages, each able to end the search: a job saved to a mailbox, then a numbered
// mail bin, then the remaining output methods, of which kMethodNone defers to BinOfFinisher. The
// result is only a name, which ResolveChange compares with the current bin.
std::string SelectOutputBin(IDeviceModelMgr& manager, ICstHandler& handler) {
  const OutputBinState s(manager);
  // Tested before the output method, so OutputMethod is ignored for these jobs. DFinisher, for
  // instance, gives CenterTray here.
  if (Is(manager, "JobType", "SaveToMailBox")) {
    if (s.finisher == kB || s.finisher == kC || s.finisher == kCBooklet || s.finisher == kSB) return "CenterTrayALT";
    return s.finisher == kA ? "FinisherTray" : "CenterTray";
  }
  // MailBin4 has code 6, and 6 - 3 + 1 gives the number 4 again.
  if (s.method >= kMailBin1 && s.method <= kMailBin10) return "MainBin" + std::to_string(s.method - kMailBin1 + 1);
  switch (s.method) {
    case kMethodNone: return BinOfFinisher(s, manager, handler);
    case kLargeStack: return "FinisherTray";
    case kFaceUp: return "SideTray";
    case kFaceDown: return s.finisher == kNoFinisher && s.innerTray ? "CenterTrayUpper" : "CenterTray";
    case kTop: return s.finisher != kNoFinisher ? "TopTray" : "CenterTray";
    case kHCStack: return "HCSTray";
    default: return "CenterTray";
  }
}

bool CCstHandler_OutputBin::ResolveChange(DWORD_PTR, DWORD_PTR, const std::string&, const std::string&,
                                          CFinalSolutionsInfo& solutions) {
  const std::string bin = SelectOutputBin(*m_pManager, *this);
  // When the bin is already the current one, no solution is added and the result is still true,
  // since nothing needs to change.
  if (bin != CurrentOptionOf(*m_pManager, "OutputBin")) solutions.SetSolution("OutputBin", bin);
  return true;
}

// ---------------------------------------------------------------------------
// Margin entries

namespace {

constexpr std::array<const char*, 6> kMarginEntries = {"MarginsEntry1_PaperSize", "MarginsEntry2_PaperSize",
                                                       "MarginsEntry3_PaperSize", "MarginsEntry4_PaperSize",
                                                       "MarginsEntry5_PaperSize", "MarginsEntry6_PaperSize"};
constexpr std::array<const char*, 4> kMarginSides = {"_Left", "_Right", "_Top", "_Bottom"};
constexpr char kNotDefined[] = "NotDefined";
// Holds only for one-digit entry numbers; a tenth entry would lose its last digit.
constexpr size_t kEntryPrefixLength = 13;  // "MarginsEntry1"

// Any result but S_OK, S_FALSE included, gives an empty option, which the collection of hidden
// sizes reads as an entry that owns none.
std::string CurrentOf(IDataMgr& data, const std::string& feature) {
  std::string option;
  if (data.GetCurrentOptionA(feature, option) != S_OK) option.clear();
  return option;
}

}  // namespace

// Compares with the setting still stored in the data manager, so the answer is useful only before
// the change is written. When the current option cannot be read, each non-empty value counts as
// new.
bool CCstHandler_PrintMarginsPaperSize::IsNewValue(const std::string& feature, const std::string& value) {
  return value != CurrentOf(*m_pData, feature);
}

bool CCstHandler_PrintMarginsPaperSize::CollectConstrainedOptionsFor(DWORD_PTR context1, DWORD_PTR context2,
                                                                     const std::string& feature,
                                                                     CCstOptionsInfo& options) {
  if (!CCstHandler_Override::CollectConstrainedOptionsFor(context1, context2, feature, options)) return false;
  for (const char* entry : kMarginEntries) {
    // The entry's own paper size is not added, or its current choice would be hidden from its own
    // list.
    if (feature == entry) continue;
    const std::string owned = CurrentOf(*m_pData, entry);
    // If entry 2 owns "A4", asking for entry 1 hides "A4". "NotDefined" is skipped, so several
    // entries can hold it. Add keeps a higher level that the wrapped handler already reported.
    if (!owned.empty() && owned != kNotDefined) options.Add(owned, kCstHide, "");
  }
  return true;
}

bool CCstHandler_PrintMarginsPaperSize::CheckChangeDefault(DWORD_PTR context1, DWORD_PTR context2,
                                                           const std::string& feature, const std::string& value,
                                                           CWhyCstInfo& why) {
  if (!CCstHandler_Override::CheckChangeDefault(context1, context2, feature, value, why)) return false;
  if (IsNewValue(feature, value)) {
    // Replaces the level found by the call above, whatever it was. AddCondition ignores a feature
    // that is already listed, so a condition that call added for this feature stays as it is.
    why.SetLevel(kCstSilentChange);
    why.AddCondition(feature, value, kCstNormal);
  }
  return true;
}

// A margin without a default in the description keeps its value.
bool CCstHandler_PrintMarginsPaperSize::ResolveChange(DWORD_PTR context1, DWORD_PTR context2,
                                                      const std::string& feature, const std::string& value,
                                                      CFinalSolutionsInfo& solutions) {
  if (!CCstHandler_Override::ResolveChange(context1, context2, feature, value, solutions)) return false;
  // Choosing the stored paper size again leaves the margins alone, so edited margins are not
  // reset.
  if (!IsNewValue(feature, value)) return true;
  const std::string entry = feature.substr(0, kEntryPrefixLength);
  for (const char* side : kMarginSides) {
    std::vector<std::string> defaults;
    if (m_pData->GetFeatureAttributeList(entry + side, "*DefaultOption:", defaults) == S_OK && !defaults.empty())
      solutions.SetSolution(entry + side, defaults.front());
  }
  return true;
}

}  // namespace Qvpf
