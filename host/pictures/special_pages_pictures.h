// The move buttons' pictures of the special-pages page: an arrow pointing up
// or down on a transparent ground, dark while the button can move the
// selection and grey (54448, 54449) while it cannot.
#pragma once

#include <cstdint>
#include <span>

#include "host/pictures/picture_table.h"

namespace qvpictures {

inline constexpr uint16_t kSpecialPagesMoveUp = 54446;
inline constexpr uint16_t kSpecialPagesMoveDown = 54447;
inline constexpr uint16_t kSpecialPagesMoveUpDisabled = 54448;
inline constexpr uint16_t kSpecialPagesMoveDownDisabled = 54449;
inline constexpr int kMovePictureWidth = 16;
inline constexpr int kMovePictureHeight = 16;
inline constexpr Rgb kMoveArrow{20, 20, 20};
inline constexpr Rgb kMoveArrowDisabled{160, 160, 160};

std::span<const Picture> SpecialPagesPictures();

}  // namespace qvpictures
