// The load state a settings store records for each of its values.
#pragma once

#include <win/windows.h>

namespace Qvpf::ValueState {

// Loaded while the store had fallen back to the description's default.
inline constexpr DWORD kDefaulted = 0;
// Loaded from the store's route.
inline constexpr DWORD kLoaded = 1;
// Changed by a caller.
inline constexpr DWORD kChanged = 2;
// Not loaded (the initial state); also the answer for an unknown value.
inline constexpr DWORD kNotLoaded = 3;

}  // namespace Qvpf::ValueState
