// The move buttons' pictures of the special-pages page.
#include "host/pictures/special_pages_pictures.h"

#include <vector>

namespace qvpictures {

namespace {

struct MoveLook {
  uint16_t id;
  const char* what;
  bool up;
  Rgb colour;
};

const std::vector<MoveLook>& MoveLooks() {
  static const std::vector<MoveLook> looks = {
      {kSpecialPagesMoveUp, "special pages: move up", true, kMoveArrow},
      {kSpecialPagesMoveDown, "special pages: move down", false, kMoveArrow},
      {kSpecialPagesMoveUpDisabled, "special pages: move up, disabled", true, kMoveArrowDisabled},
      {kSpecialPagesMoveDownDisabled, "special pages: move down, disabled", false, kMoveArrowDisabled},
  };
  return looks;
}

// A triangle head over a stem, both centred; the down arrow is the up one
// turned over. Everything else stays transparent.
void DrawMove(Canvas& canvas, const MoveLook& look) {
  const auto row = [&look](int y) { return look.up ? y : kMovePictureHeight - 1 - y; };
  constexpr int centre = kMovePictureWidth / 2, head_top = 2, head_rows = 6;
  for (int y = 0; y < head_rows; ++y) canvas.FillRect(centre - 1 - y, row(head_top + y), 2 * y + 2, 1, look.colour);
  for (int y = head_top + head_rows; y < kMovePictureHeight - 2; ++y)
    canvas.FillRect(centre - 2, row(y), 4, 1, look.colour);
}

}  // namespace

std::span<const Picture> SpecialPagesPictures() {
  static const std::vector<Picture> pictures =
      PicturesOfTable(MoveLooks(), kMovePictureWidth, kMovePictureHeight, &MoveLook::what, &DrawMove);
  return pictures;
}

}  // namespace qvpictures
