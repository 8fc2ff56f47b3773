// What is done with one change of a setting once the constraint check has found
// its highest action level.
#include "framework/constraints/constraint_action.h"

#include "framework/constraints/check_constraints_with_retry.h"
#include "framework/constraints/cst_handler.h"
#include "framework/constraints/cst_infos.h"
#include "framework/constraints/cst_message.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/constraints/option_rules.h"
#include "framework/model/device_model_mgr.h"

namespace Qvpf {
namespace {

// The installable flag chooses between the two texts. If the creator gives no message, the refusal
// stays silent.
void ShowWarning(CCstMessageCreator& creator, const CFinalSolutionsInfo& solutions) {
  const std::unique_ptr<CCstMessage> warning =
      creator.CreateWarning(solutions.GetInstallable() ? "WARNING_115" : "WARNING_113");
  if (warning) warning->Show();
}

}  // namespace

// The answer is true even if a write failed, so it tells callers that the solutions were gone
// through, not that each one took effect.
bool CConstraintAction::ApplySolutions(IDeviceModelMgr& manager, const CFinalSolutionsInfo& solutions) {
  for (const CstFeatureOption& solution : solutions.GetSolutions())
    manager.SetCurrentOptionA(solution.feature, solution.option);
  return true;
}

bool CConstraintAction::ResolveQuietly(const std::string& feature, const std::string& value, IDeviceModelMgr& manager,
                                       ICstHandler& handler) {
  CFinalSolutionsInfo solutions;
  // The solutions are relied on to carry the requested change as well, since nothing else here
  // writes the value.
  if (CheckConstraintsWithRetry(handler, 0, 0, feature, value, solutions)) return ApplySolutions(manager, solutions);
  // A partial result writes the substitute paper size, but the answer stays false because the
  // requested value was not set.
  if (solutions.GetPartial()) ApplySolutions(manager, solutions);
  return false;
}

bool CConstraintAction::ResolveAndApply(const std::string& feature, const std::string& value, IDeviceModelMgr& manager,
                                        CWhyCstInfo& why, ICstHandler& handler, CCstMessageCreator& creator) {
  CFinalSolutionsInfo solutions;
  // The order is fixed: check against the locks, let the kind confirm, then write. Confirm must
  // come before ApplySolutions because there is no step that takes written settings back.
  if (!CheckConstraintsWithRetry(handler, 0, 0, feature, value, solutions)) {
    // The substitute is written before the warning appears, so it is already in place while the
    // user reads the message.
    if (solutions.GetPartial()) ApplySolutions(manager, solutions);
    if (solutions.GetWarning()) ShowWarning(creator, solutions);
    return false;
  }
  if (!Confirm(feature, value, manager, why, solutions, creator)) return false;
  return ApplySolutions(manager, solutions);
}

bool CConstraintAction_Normal::Resolve(const std::string& feature, const std::string& value, IDeviceModelMgr& manager,
                                       CWhyCstInfo&, ICstHandler& handler, CCstMessageCreator&) {
  // This calls the override below, not the base version, so the change is written directly without
  // the lock check.
  return ResolveQuietly(feature, value, manager, handler);
}

bool CConstraintAction_Normal::ResolveQuietly(const std::string& feature, const std::string& value,
                                              IDeviceModelMgr& manager, ICstHandler&) {
  // Only S_OK counts as made; any other success code, such as S_FALSE, is reported as false.
  return manager.SetCurrentOptionA(feature, value) == S_OK;
}

bool CConstraintAction_Change::Confirm(const std::string& feature, const std::string& value, IDeviceModelMgr& manager,
                                       CWhyCstInfo& why, const CFinalSolutionsInfo& solutions,
                                       CCstMessageCreator& creator) {
  // With warnings turned off the change still goes ahead, only without being announced.
  if (!IsWarningDisplayEnabled(manager)) return true;
  const std::unique_ptr<CCstMessage> message = creator.Create(kCstChange, why.GetMessageName());
  // The result of the message is ignored, because this kind informs the user and offers no choice.
  // A missing message does not stop the change either.
  if (message) message->ShowWithConflicts(feature, value, solutions.GetSolutions());
  return true;
}

// A creator that gives no message, or one that cannot ask, writes nothing.
bool CConstraintAction_SelectionChange::Confirm(const std::string& feature, const std::string& value,
                                                IDeviceModelMgr& manager, CWhyCstInfo& why,
                                                const CFinalSolutionsInfo& solutions, CCstMessageCreator& creator) {
  // With warnings turned off the question is skipped and taken as agreed, so the follow-ups are
  // written.
  if (!IsWarningDisplayEnabled(manager)) return true;
  const std::unique_ptr<CCstMessage> message = creator.Create(kCstSelectionChange, why.GetMessageName());
  // The cast gives null both for a missing message and for one of another type, so a single test
  // covers the two cases.
  auto* question = dynamic_cast<CCstMessage_08*>(message.get());
  return question && question->ShowWithValues(feature, value, why.GetConditions(), solutions.GetSolutions());
}

bool CConstraintAction_Selection::Confirm(const std::string& feature, const std::string& value, IDeviceModelMgr&,
                                          CWhyCstInfo& why, const CFinalSolutionsInfo& solutions,
                                          CCstMessageCreator& creator) {
  const std::unique_ptr<CCstMessage> message = creator.Create(kCstSelection, why.GetMessageName());
  // There is no look at the warning setting here. Without a message nobody can agree, so the
  // answer is false and nothing is written.
  return message && message->ShowWithConflicts(feature, value, solutions.GetSolutions());
}

bool CConstraintAction_NotAllow::Resolve(const std::string& feature, const std::string& value, IDeviceModelMgr&,
                                         CWhyCstInfo& why, ICstHandler&, CCstMessageCreator& creator) {
  const std::unique_ptr<CCstMessage> message = creator.Create(kCstNotAllow, why.GetMessageName());
  // The message lists the conditions rather than solutions, because no resolution is attempted for
  // this level. The change is refused whether or not a message could be created.
  if (message) message->ShowWithConflicts(feature, value, why.GetConditions());
  return false;
}

std::unique_ptr<CConstraintAction> CreateConstraintAction(DWORD level) {
  switch (level) {
    case kCstNormal: return std::make_unique<CConstraintAction_Normal>(level);
    case kCstSilentChange: return std::make_unique<CConstraintAction_SilentChange>(level);
    case kCstChange: return std::make_unique<CConstraintAction_Change>(level);
    case kCstSelectionChange: return std::make_unique<CConstraintAction_SelectionChange>(level);
    case kCstSelection: return std::make_unique<CConstraintAction_Selection>(level);
    case kCstNotAllow: return std::make_unique<CConstraintAction_NotAllow>(level);
    // The display levels end up here, and so does any value without a case. A new level therefore
    // refuses every change until it gets its own case.
    default: return std::make_unique<CConstraintAction_NoSolution>(level);
  }
}

}  // namespace Qvpf
