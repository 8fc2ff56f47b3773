// What a feature is to the user interface: its feature type (document or
// printer) and its input type, the control that edits it. The input types are
// the property-sheet control numbers the interface builds from.
#pragma once

#include <win/windows.h>

namespace Qvpf::FeatureType {

// No feature object, or a computed kind.
inline constexpr DWORD kNone = 0;
inline constexpr DWORD kDocument = 1;
// A printer (device) feature, such as an installable option.
inline constexpr DWORD kPrinter = 2;

}  // namespace Qvpf::FeatureType

namespace Qvpf::InputType {

inline constexpr DWORD kInteger = 2;
// Pick one option from a list.
inline constexpr DWORD kPickOne = 6;
inline constexpr DWORD kText = 7;
// An action (a button).
inline constexpr DWORD kAction = 8;
// Computed by the driver, not edited; also the answer without a feature object.
inline constexpr DWORD kComputed = 11;

}  // namespace Qvpf::InputType
