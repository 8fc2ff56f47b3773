#include "framework/constraints/constraint_macro.h"

namespace Qvpf {

namespace {

ConstraintMacroEvaluator g_evaluator = nullptr;

}  // namespace

bool EvaluateConstraintMacro(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager, const std::string& text,
                             const std::string& feature, std::vector<std::string>& options) {
  return g_evaluator && g_evaluator(description, manager, text, feature, options);
}

void SetConstraintMacroEvaluator(ConstraintMacroEvaluator evaluator) { g_evaluator = evaluator; }

}  // namespace Qvpf
