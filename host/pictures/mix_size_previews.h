// The mixed-size previews of the picture module: a sheet of the current
// size beside one of its partner size, each upright or lying as its
// orientation says, with the staples, holes, Z-fold and turned-image marks
// of the key or code the preview looks its picture up by.
#pragma once

#include <span>

#include "host/pictures/picture_table.h"

namespace qvpictures {

inline constexpr int kMixPreviewWidth = 64;
inline constexpr int kMixPreviewHeight = 64;

std::span<const Picture> MixSizePreviewPictures();

}  // namespace qvpictures
