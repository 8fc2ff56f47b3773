// The options a constraint macro ("@" followed by the macro's name) yields,
// for readers that need them without a constraint engine of their own: the
// feature objects narrowing their option lists by "@CM_<feature>" and the
// device model manager resolving "@" values.
#pragma once

#include <string>
#include <vector>

namespace Qvpf {

class CCstDMM;
class CDXDAccess;
class CDeviceDescription_PlugIn;
class IDeviceModelMgr;

// Reads the macro through the description and the settings through the
// manager (both borrowed) and appends the options the macro of the text
// yields under the feature name; false, the list unchanged, when the text is
// no macro reference, the description defines no such macro or the macro
// gives no result.
bool EvaluateConstraintMacro(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager, const std::string& text,
                             const std::string& feature, std::vector<std::string>& options);

// The same over a description access and an engine view the caller holds,
// so that pending values take part.
bool EvaluateMacroText(const std::string& text, const std::string& feature, CDXDAccess* access, CCstDMM* view,
                       std::vector<std::string>& options);

}  // namespace Qvpf
