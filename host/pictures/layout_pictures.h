// The layout previews of the picture module: N-up sheets, booklets (with
// and without N-up) and posters, each drawn from the letters of its key or
// from its cell of the booklet-with-N-up table, the same tables the layout
// preview control looks its pictures up in.
#pragma once

#include <span>

#include "host/pictures/picture_table.h"

namespace qvpictures {

inline constexpr int kLayoutPictureWidth = 72;
inline constexpr int kLayoutPictureHeight = 72;
// The colour of the page numbers of a colour job ("Auto") and of a
// black-and-white one.
inline constexpr Rgb kLayoutColourNumber{40, 70, 220};
inline constexpr Rgb kLayoutGreyNumber{0, 0, 0};
inline constexpr Rgb kLayoutPaper{255, 255, 255};

std::span<const Picture> LayoutPictures();

}  // namespace qvpictures
