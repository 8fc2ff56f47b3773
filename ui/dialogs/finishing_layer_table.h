// The layer rows of the finishing illustration: each row one bitmap of the
// layout pictures with its place in a client area of 203 by 132 pixels and
// its group. A rule of the illustration composes a row number from the
// settings' codes and appends that row as one layer; a row whose id is 0
// holds no picture.
#pragma once

#include <array>
#include <cstdint>

namespace Qvpf {

struct FinishingLayerRow {
  int32_t id = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t group = 0;
};

inline constexpr int kFinishingLayerRows = 1267;

// Built once, on first use; never changes.
const std::array<FinishingLayerRow, kFinishingLayerRows>& FinishingLayerTable();

// The background pattern under the illustration.
inline constexpr int32_t kFinishingBackgroundPattern = 24257;

}  // namespace Qvpf
