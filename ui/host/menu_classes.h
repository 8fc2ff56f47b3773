// The menu entry classes this folder builds, by class name, for the control
// factory.
#pragma once

#include <memory>
#include <string>

namespace Qvpf {

class CMenuEntry;
struct CCtrlArgs;

// Null for a class name that is none of them.
std::unique_ptr<CMenuEntry> MakeMenuEntryClass(const std::string& className, const CCtrlArgs& args);

}  // namespace Qvpf
