// The options a constraint macro ("@" followed by the macro's name) yields, for
// readers that need them without a constraint engine of their own.
#include "framework/constraints/constraint_macro.h"

#include <memory>

#include "framework/constraints/cst_dmm.h"
#include "framework/constraints/target.h"
#include "framework/description/dxd_access.h"

namespace Qvpf {

bool EvaluateConstraintMacro(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager, const std::string& text,
                             const std::string& feature, std::vector<std::string>& options) {
  CDXDAccess access(description);
  CCstDMM view(manager);
  return EvaluateMacroText(text, feature, &access, &view, options);
}

bool EvaluateMacroText(const std::string& text, const std::string& feature, CDXDAccess* access, CCstDMM* view,
                       std::vector<std::string>& options) {
  const std::unique_ptr<CTarget> target = ParseTarget(feature, text, access, view);
  if (!target || !IsMacroTarget(*target)) return false;
  std::vector<std::string> yielded;
  if (!target->CollectOptions(yielded)) return false;
  options.insert(options.end(), yielded.begin(), yielded.end());
  return true;
}

}  // namespace Qvpf
