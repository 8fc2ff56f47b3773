// The constraint engine of one device model manager, as the manager uses it:
// resolving a change into the settings it brings along, the action levels of
// whole features under the current settings, and the options a "@" macro
// yields. The engine itself comes with the constraint handler; until its
// maker is named, no manager gets an engine and the manager's constraint
// hooks answer as they do for a printer whose description cannot be read.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/constraints/final_solutions_info.h"

namespace Qvpf {

class CDeviceDescription_PlugIn;
class IDeviceModelMgr;

class ICstHandler {
 public:
  virtual ~ICstHandler() = default;

  // Whether the feature can take the value; on success the solutions hold
  // every resulting setting, the change itself included. The two context
  // values are handed on unread (callers pass zeros).
  virtual bool ResolveChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                             const std::string& value, CFinalSolutionsInfo& solutions) = 0;
  // Collects the action levels of whole features again under the current
  // settings.
  virtual void RefreshConstrainedFeatures() = 0;
  // The level recorded for the feature by the last refresh; 0 for none.
  virtual DWORD GetFeatureConstraintLevel(const std::string& feature) = 0;
  // Appends the options the macro named by the text yields for the feature;
  // false when the text names no macro or the macro gives no result.
  virtual bool EvaluateMacro(const std::string& text, const std::string& feature,
                             std::vector<std::string>& options) = 0;
};

using CstHandlerMaker = std::unique_ptr<ICstHandler> (*)(CDeviceDescription_PlugIn* description,
                                                         IDeviceModelMgr* manager);

// The engine over the description for the manager (both borrowed); null
// while no maker is named.
std::unique_ptr<ICstHandler> CreateCstHandler(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager);
void SetCstHandlerMaker(CstHandlerMaker maker);

}  // namespace Qvpf
