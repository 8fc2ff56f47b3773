// The options a constraint macro yields, as the feature objects narrow their
// option lists by them ("@CM_<feature>" and the like): the manager evaluates
// the macro against its description and current settings, so that the
// feature objects need no constraint engine of their own.
#pragma once

#include <string>
#include <vector>

namespace Qvpf {

class CDeviceModelMgr;

// Appends the options the macro of `text` ("@" and its name) yields under
// `feature`; false, the list unchanged, when the text is no macro of the
// description or the macro gives no result.
bool EvaluateMacroOptions(CDeviceModelMgr& manager, const std::string& text, const std::string& feature,
                          std::vector<std::string>& options);

}  // namespace Qvpf
