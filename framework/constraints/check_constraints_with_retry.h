// The resolution of a change in a customized driver. The administrator may
// lock features; a constraint resolution knows nothing of locks and may
// propose to change a locked feature as a follow-up. These operations check
// the resolution against the locks: they accept it, narrow it, prepare a
// substitute paper size, or refuse it and mark the solutions for a warning.
// Every caller that resolves a change goes through CheckConstraintsWithRetry
// rather than the handler's ResolveChange.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

class CFinalSolutionsInfo;
class ICstHandler;

// True when the change may be made with the solutions as they stand; false
// otherwise, with the solutions' warning, installable and partial flags
// telling the caller what to do.
bool CheckConstraintsWithRetry(ICstHandler& handler, DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                               const std::string& value, CFinalSolutionsInfo& solutions);
// Whether the value is selectable for the feature and, after checking the
// change, so is the current value of every setting the check names.
bool IsChangeSelectable(ICstHandler& handler, DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                        const std::string& value, bool clear);
// False when the feature's constrained options block the option.
bool IsOptionSelectableFor(ICstHandler& handler, DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                           const std::string& option);

}  // namespace Qvpf
