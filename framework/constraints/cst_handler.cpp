// The constraint engine of one device model manager.
#include "framework/constraints/cst_handler.h"

#include <algorithm>

#include "framework/constraints/constraint_action.h"
#include "framework/constraints/constraint_macro.h"
#include "framework/constraints/constraints_array.h"
#include "framework/constraints/cst_dmm.h"
#include "framework/constraints/cst_handler_override.h"
#include "framework/constraints/macro_switch_map.h"
#include "framework/description/dxd_access.h"

namespace Qvpf {

namespace {

// Follow-up chains are refused at this depth; it also ends cycles.
constexpr int kMaxPropagationDepth = 20;

// Both makers are read each time a handler is created, so setting one affects later handlers and
// leaves existing ones as they are.
CstHandlerMaker g_maker = nullptr;
OutputBinHandlerMaker g_outputBinMaker = nullptr;

}  // namespace

// The view starts without a manager, so reads through it fail until Load or AttachDeviceModelMgr
// supplies one. The arrays borrow the view and the access; those members are declared before the
// arrays and so are destroyed after them.
CCstHandler::CCstHandler(CDeviceDescription_PlugIn* description)
    : m_pDescription(description),
      m_pView(std::make_unique<CCstDMM>(nullptr)),
      m_pAccess(std::make_unique<CDXDAccess>(description)) {}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
CCstHandler::~CCstHandler() = default;

template <typename Info, typename Collect>
void CCstHandler::CollectMerged(Info& info, Collect collect) {
  for (const auto& array : m_arrays) collect(*array, info);
  // Forced results are gathered apart and merged last, so that MergeForced can tell them from the
  // normal ones already in info.
  Info forced;
  for (const auto& array : m_forcedArrays) collect(*array, forced);
  info.MergeForced(forced);
}

bool CCstHandler::CollectConstrainedFeatures(DWORD_PTR context1, DWORD_PTR context2, CCstFeaturesInfo& features) {
  CollectMerged(features, [&](CConstraintsArray& array, CCstFeaturesInfo& into) {
    array.CollectFeatures(context1, context2, into);
  });
  return true;
}

bool CCstHandler::CollectConstrainedOptionsFor(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                               CCstOptionsInfo& options) {
  CollectMerged(options, [&](CConstraintsArray& array, CCstOptionsInfo& into) {
    array.CollectOptions(context1, context2, feature, into);
  });
  return true;
}

// Forced arrays take precedence: when they find a conflict, the normal
// arrays are not asked.
bool CCstHandler::CheckChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                              const std::string& value, CWhyCstInfo& why, bool clear) {
  // With clear set, this pass also empties the pending values, so the normal pass below tries the
  // value on the manager's stored settings alone. The result of the check is the level in why; the
  // return value does not tell a conflict.
  EvaluateConstraints(context1, context2, feature, value, why, true, clear);
  if (why.GetLevel() != kCstNormal) return true;
  return EvaluateConstraints(context1, context2, feature, value, why, false, clear);
}

bool CCstHandler::CheckChangeWithSwitchMap(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                           const std::string& value, CWhyCstInfo& why) {
  CMacroSwitchMap map;
  // The guard is declared after the map and so ends first, which detaches the map from the view
  // before it is destroyed. Both passes below run whatever the first one finds, unlike in
  // CheckChange.
  const auto recording = m_pView->UseSwitchMap(&map);
  EvaluateConstraints(context1, context2, feature, value, why, true, true);
  EvaluateConstraints(context1, context2, feature, value, why, false, true);
  return true;
}

// Works in two rounds on the pending values: the normal arrays first, then the forced arrays over
// every setting the first round decided. If A=1 silently changes B to 2, the first round leaves
// A=1 and B=2 pending and both become solutions. When the result is false, solutions may still
// hold entries.
bool CCstHandler::ResolveChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                const std::string& value, CFinalSolutionsInfo& solutions) {
  // Values left over from an earlier check would be read as current settings and end up among the
  // solutions.
  m_pView->ClearPendingOptions();
  const auto takePending = [&] {
    for (const auto& [pendingFeature, option] : m_pView->GetPendingOptions())
      solutions.SetSolution(pendingFeature, option);
  };
  bool resolved = PropagateChange(context1, context2, feature, value, false, 0);
  if (resolved) {
    takePending();
    resolved = solutions.Contains(feature, value);  // a follow-up may have changed it back
  }
  if (resolved) {
    // The forced arrays see every resulting setting; a refusal of the change
    // itself leaves its stored value pending, which replaces it below.
    m_pView->RemovePendingOption(feature);
    const std::vector<CstFeatureOption> decided = solutions.GetSolutions();
    for (const CstFeatureOption& entry : decided)
      PropagateChange(context1, context2, entry.feature, entry.option, true, 0);
    // If A is stored as 0 and the forced arrays refuse A=1, EvaluateConstraints has left A=0
    // pending. Taking it over replaces A=1, so the test below fails and the change is refused.
    takePending();
    resolved = solutions.Contains(feature, value);
  }
  m_pView->ClearPendingOptions();
  return resolved;
}

void CCstHandler::RefreshConstrainedFeatures() {
  // Emptied first, or levels that no longer apply would survive the new collection.
  m_constrainedFeatures.Clear();
  CollectConstrainedFeatures(0, 0, m_constrainedFeatures);
}

// Answers from the list of the last refresh; a setting changed since then does not show until
// RefreshConstrainedFeatures runs again.
DWORD CCstHandler::GetFeatureConstraintLevel(const std::string& feature) {
  const auto& entries = m_constrainedFeatures.GetEntries();
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const CstFeatureLevel& entry) { return entry.feature == feature; });
  return found == entries.end() ? kCstNormal : found->level;
}

bool CCstHandler::EvaluateMacro(const std::string& text, const std::string& feature,
                                std::vector<std::string>& options) {
  return EvaluateMacroText(text, feature, m_pAccess.get(), m_pView.get(), options);
}

bool CCstHandler::IsSelectableAction(DWORD level) {
  return level != kCstNotAllow && level != kCstDimout && level != kCstHide;
}

// The loaded arrays stay, since they come from the description and read settings through the view.
// The recorded feature levels also stay until the next refresh.
void CCstHandler::AttachDeviceModelMgr(IDeviceModelMgr* manager) { m_pView->AttachDeviceModelMgr(manager); }

bool CCstHandler::EvaluateConstraints(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                      const std::string& value, CWhyCstInfo& why, bool forced, bool clear) {
  std::string remembered;
  // Read before the trial value is set, so it is the feature's earlier pending value or, without
  // one, the stored option.
  m_pView->GetCurrentOption(feature, remembered);
  m_pView->SetPendingOption(feature, value);
  for (const auto& array : ArraysOf(forced)) array->CollectConflicts(context1, context2, feature, value, why);
  // With clear false this leaves an entry for the feature even if it had none before;
  // ResolveChange relies on that to notice a refusal.
  m_pView->SetPendingOption(feature, remembered);
  if (clear) m_pView->ClearPendingOptions();
  return true;
}

// Meant to run once per handler: LoadArrays appends, so a second call would hold every array
// twice. AttachDeviceModelMgr changes the manager without loading again.
void CCstHandler::Load(IDeviceModelMgr* manager) {
  m_pView->AttachDeviceModelMgr(manager);
  LoadConstraintsArray();
  LoadForcedConstraintsArray();
}

void CCstHandler::LoadConstraintsArray() { LoadArrays("*ConstraintsArray:", m_arrays); }

void CCstHandler::LoadForcedConstraintsArray() { LoadArrays("*ForcedConstraintsArray:", m_forcedArrays); }

void CCstHandler::LoadArrays(const char* keyword, Arrays& arrays) {
  DDNodeRef node{};
  for (DWORD i = 0; m_pAccess->FindNode(nullptr, keyword, i, &node); ++i) {
    auto array = std::make_unique<CConstraintsArray>(m_pAccess.get(), m_pView.get());
    array->Parse(node);
    arrays.push_back(std::move(array));
  }
}

// Checks the value, makes it pending, then does the same for each solution the conflict offers,
// depth first. A refusal does not undo what is already pending; ResolveChange clears that at its
// end.
bool CCstHandler::PropagateChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                  const std::string& value, bool forced, int depth) {
  if (depth >= kMaxPropagationDepth) return false;
  std::string current;
  const bool read = SUCCEEDED(m_pView->GetCurrentOption(feature, current));
  // Ends a branch whose setting is already in place: if A=1 asks for B=2 and B=2 asks for A=1, the
  // second A=1 stops here. Depth 0 is exempt because the requested value must be checked even when
  // it is the current one, as in the forced round.
  if (depth > 0 && read && current == value) return true;
  CWhyCstInfo why;
  // Called with clear false, since the pending values of the earlier steps must count in this
  // check.
  EvaluateConstraints(context1, context2, feature, value, why, forced, false);
  if (!IsSelectableAction(why.GetLevel())) return false;
  // EvaluateConstraints has put the old value back, so the accepted one is set again before the
  // follow-ups are judged against it.
  m_pView->SetPendingOption(feature, value);
  if (!IsAutoChangeAction(why.GetLevel())) return true;
  for (const CstFeatureOption& solution : why.GetSolutions()) {
    if (!PropagateChange(context1, context2, solution.feature, solution.option, forced, depth + 1)) return false;
  }
  return true;
}

// Relies on the numeric order of the levels: a new level placed between these two would count as
// an automatic change.
bool CCstHandler::IsAutoChangeAction(DWORD level) { return level >= kCstSilentChange && level <= kCstSelection; }

std::unique_ptr<CConstraintAction> ICstHandler::CreateActionFor(const std::string& feature, const std::string& value,
                                                                CWhyCstInfo& why) {
  CheckChangeDefault(0, 0, feature, value, why);
  return CreateConstraintAction(why.GetLevel());
}

// A maker that is set takes over completely, loading included; otherwise the handler is loaded
// before it is handed out.
std::unique_ptr<ICstHandler> CreateCstHandler(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager) {
  if (g_maker) return g_maker(description, manager);
  auto handler = std::make_unique<CCstHandler>(description);
  handler->Load(manager);
  return handler;
}

void SetCstHandlerMaker(CstHandlerMaker maker) { g_maker = maker; }

std::unique_ptr<ICstHandler> CreateOutputBinHandler(ICstHandler* engine, IDeviceModelMgr* manager) {
  if (g_outputBinMaker) return g_outputBinMaker(engine, manager);
  return std::make_unique<CCstHandler_OutputBin>(engine, manager);
}

void SetOutputBinHandlerMaker(OutputBinHandlerMaker maker) { g_outputBinMaker = maker; }

}  // namespace Qvpf
