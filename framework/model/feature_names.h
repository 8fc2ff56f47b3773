// The names of the features and options that several parts of the framework
// ask the device model for.
#pragma once

namespace Qvpf {

inline constexpr char kPaperSize[] = "PaperSize";
inline constexpr char kSameAsPaperSize[] = "SameAsPaperSize";

}  // namespace Qvpf
