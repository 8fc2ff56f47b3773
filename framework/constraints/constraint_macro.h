// The options a constraint macro ("@" followed by the macro's name) yields,
// for readers that need them without a constraint engine of their own: the
// feature objects narrowing their option lists by "@CM_<feature>" and the
// device model manager resolving "@" values. The macro language comes with
// the constraint targets; until its evaluator is named, no text yields a
// result, so every option list stays whole and "@" values stay as written.
#pragma once

#include <string>
#include <vector>

namespace Qvpf {

class CDeviceDescription_PlugIn;
class IDeviceModelMgr;

using ConstraintMacroEvaluator = bool (*)(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager,
                                          const std::string& text, const std::string& feature,
                                          std::vector<std::string>& options);

// Appends the options the macro of the text yields under the feature name;
// false, the list unchanged, when the text is no macro, the description
// defines no such macro or the macro gives no result.
bool EvaluateConstraintMacro(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager, const std::string& text,
                             const std::string& feature, std::vector<std::string>& options);
void SetConstraintMacroEvaluator(ConstraintMacroEvaluator evaluator);

}  // namespace Qvpf
