// The control classes this plug-in builds, claimed by their class names for
// the whole process before its first sheet opens; a name without a class
// keeps the factory's stand-in.
#pragma once

namespace Qvpf {

void RegisterBuiltControlClasses();

}  // namespace Qvpf
