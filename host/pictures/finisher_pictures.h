// The finisher pictures beside the finishing summary: the finished sheet
// seen from above with its staples, punched holes, folds or Z-fold, and the
// collated or uncollated stacks of a job without finishing.
#pragma once

#include <span>

#include "host/pictures/picture_table.h"

namespace qvpictures {

inline constexpr int kFinisherPictureWidth = 64;
inline constexpr int kFinisherPictureHeight = 64;
inline constexpr Rgb kFinisherPaper{255, 255, 255};
inline constexpr Rgb kFinisherStaple{60, 60, 60};
inline constexpr Rgb kFinisherHole{40, 70, 220};
inline constexpr Rgb kFinisherFold{150, 60, 160};

std::span<const Picture> FinisherPictures();

}  // namespace qvpictures
