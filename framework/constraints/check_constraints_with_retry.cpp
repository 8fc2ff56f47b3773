// The resolution of a change in a customized driver.
#include "framework/constraints/check_constraints_with_retry.h"

#include <algorithm>
#include <vector>

#include "framework/constraints/cst_dmm.h"
#include "framework/constraints/cst_handler.h"
#include "framework/constraints/target_text.h"
#include "framework/model/customize_info.h"
#include "framework/model/device_model_mgr.h"

namespace Qvpf {

namespace {

using Pairs = std::vector<CstFeatureOption>;

// One resolution under test: the handler with the contexts it hands on.
struct Resolution {
  // The struct is filled by position in CheckConstraintsWithRetry, so the order of these three
  // members matters. The handler is borrowed, and a Resolution lives only for that one call.
  ICstHandler& handler;
  DWORD_PTR context1;
  DWORD_PTR context2;

  // The view is dereferenced without a null test, so a handler passed in here must already have
  // its engine view.
  CCstDMM& View() const { return *handler.GetEngineView(); }
  bool Selectable(const std::string& feature, const std::string& value, bool clear) const {
    // Callers that have just placed pending options in the view pass false for clear, while the
    // paper size search, which places none, passes true.
    return IsChangeSelectable(handler, context1, context2, feature, value, clear);
  }
};

bool Contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// The pairs must not be the solutions' own list, because Clear runs before they are read. Callers
// pass a copy or a temporary.
void ReplaceSolutions(CFinalSolutionsInfo& solutions, const Pairs& pairs) {
  solutions.Clear();
  for (const CstFeatureOption& pair : pairs) solutions.SetSolution(pair.feature, pair.option);
}

// Moves the pairs of locked features out of the copy; answers their
// keywords in solution order.
std::vector<std::string> TakeLockedSolutions(IDeviceModelMgr* manager, Pairs& pairs) {
  CCustomizeInfo customize(manager);
  std::vector<std::string> locked;
  // A stable partition keeps the order inside both groups: A, L1, B, L2 with L1 and L2 locked
  // leaves A, B in the vector and answers L1, L2. The order matters because solutions are later
  // written one after the other.
  const auto kept = std::stable_partition(
      pairs.begin(), pairs.end(), [&](const CstFeatureOption& pair) { return !customize.IsLocked(pair.feature); });
  // The keywords are copied out before the erase, which destroys the locked pairs.
  for (auto pair = kept; pair != pairs.end(); ++pair) locked.push_back(pair->feature);
  pairs.erase(kept, pairs.end());
  return locked;
}

// A locked "ImageOrder" does not stand in the way of an N-up change when the
// remaining settings are selectable together and the locked features keep
// their values without contradicting them.
bool LockedFeatureFits(const Resolution& r, const std::string& feature, const Pairs& remaining) {
  // The locked feature is tested with the value it has now, as if that value were being set again.
  // The follow-ups this would need are then compared with the remaining pairs.
  std::string value;
  r.View().GetCurrentOption(feature, value);
  CWhyCstInfo why;
  r.handler.CheckChange(r.context1, r.context2, feature, value, why, false);
  for (const CstFeatureOption& solution : why.GetSolutions()) {
    // Only the same feature with a different option contradicts. If the remaining pairs hold F=1
    // and the check proposes F=2, the lock does not fit; a proposal for a feature outside the
    // remaining pairs is let through.
    const bool contradicts = std::any_of(remaining.begin(), remaining.end(), [&](const CstFeatureOption& pair) {
      return pair.feature == solution.feature && pair.option != solution.option;
    });
    if (contradicts) return false;
  }
  return r.Selectable(feature, value, false);
}

bool CheckLockedImageOrder(const Resolution& r, const std::vector<std::string>& locked, const Pairs& remaining) {
  CCstDMM& view = r.View();
  // Pending options from earlier work are dropped first, so that the checks below run against the
  // remaining pairs alone. All pairs are set before the first check because they have to be
  // selectable together, not one at a time.
  view.ClearPendingOptions();
  for (const CstFeatureOption& pair : remaining) view.SetPendingOption(pair.feature, pair.option);
  // The result is held in a variable rather than returned at once, so that the pending options are
  // cleared on both outcomes.
  const bool fits =
      std::all_of(remaining.begin(), remaining.end(),
                  [&](const CstFeatureOption& pair) { return r.Selectable(pair.feature, pair.option, false); }) &&
      std::all_of(locked.begin(), locked.end(),
                  [&](const std::string& feature) { return LockedFeatureFits(r, feature, remaining); });
  view.ClearPendingOptions();
  return fits;
}

// A paper size to offer in place of a refused change: none while the
// current one stays selectable, else the customized default, else the first
// selectable option.
bool FindSelectablePaperSize(const Resolution& r, std::string& substitute) {
  CCstDMM& view = r.View();
  std::string current;
  // False here means that no substitute is needed. When the stored option cannot be read, the
  // search goes on as if it were not selectable.
  if (SUCCEEDED(view.GetStoredOption(kPaperSizeFeature, current)) && r.Selectable(kPaperSizeFeature, current, true))
    return false;
  std::vector<std::string> defaults;
  // A failed read ends the search, whereas an empty list of defaults only moves on to the full
  // option list.
  if (FAILED(view.GetFeatureAttributeValues(kPaperSizeFeature, "DefaultOption", defaults))) return false;
  if (!defaults.empty() && r.Selectable(kPaperSizeFeature, defaults.front(), true)) {
    substitute = defaults.front();
    // An empty keyword counts as no substitute, here and at the end of the search.
    return !substitute.empty();
  }
  std::vector<std::string> options;
  view.GetOptionKeywords(kPaperSizeFeature, options, 0);
  // The first match in the order the view lists the keywords wins. With options P1, P2, P3 of
  // which P2 and P3 are selectable, the answer is P2.
  const auto found = std::find_if(options.begin(), options.end(), [&](const std::string& option) {
    return r.Selectable(kPaperSizeFeature, option, true);
  });
  if (found == options.end()) return false;
  substitute = *found;
  return !substitute.empty();
}

bool CheckCustomizedSolutions(const Resolution& r, const std::string& feature, CFinalSolutionsInfo& solutions) {
  // An orientation change that brings a "MarginShiftPosition" follow-up is accepted with its
  // solutions unchanged, before any lock is consulted.
  if (feature == "Orientation" &&
      std::any_of(solutions.GetSolutions().begin(), solutions.GetSolutions().end(),
                  [](const CstFeatureOption& pair) { return pair.feature == "MarginShiftPosition"; }))
    return true;
  IDeviceModelMgr* manager = r.View().GetDeviceModelMgr();
  // The locks are sorted out on a copy. The caller's solutions keep the full list unless one of
  // the branches below replaces it.
  Pairs remaining = solutions.GetSolutions();
  const std::vector<std::string> locked = TakeLockedSolutions(manager, remaining);
  if (locked.empty()) return true;
  // CheckLockedImageOrder comes last because it rewrites the view's pending options. It tests
  // every locked feature, not only "ImageOrder". On success the locked pairs are dropped from the
  // solutions, so that applying them does not write to a locked feature.
  if (feature == "MultipleUp" && Contains(locked, "ImageOrder") && CheckLockedImageOrder(r, locked, remaining)) {
    ReplaceSolutions(solutions, remaining);
    return true;
  }
  // From here on the answer is false, and the flags tell the caller what to show and whether to
  // write anything.
  solutions.SetWarning(true);
  std::vector<std::string> installable;
  r.View().GetOptionKeywords("InstallableOptionList", installable, 0);
  // One locked feature among the installable options is enough to set the flag, which selects a
  // different warning text in constraint_action.cpp.
  if (std::any_of(locked.begin(), locked.end(), [&](const std::string& f) { return Contains(installable, f); }))
    solutions.SetInstallable(true);
  // Only a paper size change can end in a substitute. For other features the partial flag is
  // cleared, so callers write none of the solutions.
  if (feature != kPaperSizeFeature) {
    solutions.SetPartial(false);
    return false;
  }
  std::string substitute;
  if (FindSelectablePaperSize(r, substitute)) {
    // The whole list gives way to the single substitute pair. With the partial flag set, the
    // callers in constraint_action.cpp write that pair although the requested change is refused.
    ReplaceSolutions(solutions, {{kPaperSizeFeature, substitute, kCstNormal}});
    solutions.SetPartial(true);
  }
  return false;
}

}  // namespace

bool CheckConstraintsWithRetry(ICstHandler& handler, DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                               const std::string& value, CFinalSolutionsInfo& solutions) {
  // When the handler itself finds no resolution, the function returns before setting any flag.
  if (!handler.ResolveChange(context1, context2, feature, value, solutions)) return false;
  IDeviceModelMgr* manager = handler.GetEngineView()->GetDeviceModelMgr();
  // Without a device model manager or a customized driver there are no locks to respect, and the
  // handler's solutions stand as they are.
  if (!manager || !manager->IsCustomizedDriver()) return true;
  return CheckCustomizedSolutions({handler, context1, context2}, feature, solutions);
}

bool IsChangeSelectable(ICstHandler& handler, DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                        const std::string& value, bool clear) {
  // The value itself is tested first, which saves the fuller check when it is already blocked.
  if (!IsOptionSelectableFor(handler, context1, context2, feature, value)) return false;
  CWhyCstInfo why;
  handler.CheckChange(context1, context2, feature, value, why, clear);
  const auto& conditions = why.GetConditions();
  // If the check names no conditions, the change is selectable. Otherwise one blocked condition is
  // enough to refuse it.
  return std::all_of(conditions.begin(), conditions.end(), [&](const CstFeatureOption& condition) {
    return IsOptionSelectableFor(handler, context1, context2, condition.feature, condition.option);
  });
}

bool IsOptionSelectableFor(ICstHandler& handler, DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                           const std::string& option) {
  CCstOptionsInfo options;
  handler.CollectConstrainedOptionsFor(context1, context2, feature, options);
  const auto& entries = options.GetEntries();
  const auto found =
      std::find_if(entries.begin(), entries.end(), [&](const CstOptionLevel& entry) { return entry.option == option; });
  // An option missing from the constrained list has no constraint on it and is selectable. For a
  // listed one, the level of the first matching entry decides.
  return found == entries.end() || handler.IsSelectableAction(found->level);
}

}  // namespace Qvpf
