// The keywords of the description's statements that the framework looks up:
// a feature's block and the option blocks inside it.
#pragma once

namespace Qvpf {

inline constexpr char kFeatureStatement[] = "*Feature:";
inline constexpr char kOptionStatement[] = "*Option:";

}  // namespace Qvpf
