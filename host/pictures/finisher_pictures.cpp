// The finisher pictures beside the finishing summary.
#include "host/pictures/finisher_pictures.h"

#include <array>
#include <vector>

namespace qvpictures {

namespace {

constexpr Rgb kFrame{30, 90, 150};
// Shows only as a strip two pixels wide right of and below a sheet, because DrawSheet paints the
// paper over the rest.
constexpr Rgb kShadow{170, 170, 170};

// The sheet: upright, centred.
constexpr int kSheetX = 14, kSheetY = 6, kSheetW = 36, kSheetH = 50;

// kNone comes first in these enums and is the default in FinisherLook, so a row of the table names
// just the features it shows.
enum class Edge { kNone, kLeft, kTop, kRight, kBottom };
enum class Corner { kNone, kTopLeft, kTopRight, kBottomLeft, kBottomRight };
// The inside and outside variants of a fold differ only in the arrow under the sheet. kBiMultiple
// and kBiStapled show two sheets, which DrawFold paints itself.
enum class Fold {
  kNone,
  kBiInside,
  kBiOutside,
  kBiMultiple,
  kBiStapled,
  kTriCInside,
  kTriCOutside,
  kTriZInside,
  kTriZOutside
};

// One row of the table: an id, its description and the features that DrawFinisher lays over the
// sheet. Features combine freely, as in a Z-fold with punched holes, except that a nonzero collate
// replaces the whole drawing.
struct FinisherLook {
  // The ids reach 58014, which fits an unsigned 16-bit value but not a signed one.
  uint16_t id;
  const char* what;
  Corner staple = Corner::kNone;  // one staple in a corner
  // Works only together with stapleCount: an edge with a count of 0, or a count with kNone, draws
  // nothing. The same holds for holes and holeCount.
  Edge staples = Edge::kNone;     // staples along an edge
  int stapleCount = 0;
  Edge holes = Edge::kNone;
  int holeCount = 0;
  Fold fold = Fold::kNone;
  Edge zFold = Edge::kNone;  // the half-sheet Z-fold, bound on this side
  int collate = 0;           // 1 collated sets, 2 uncollated stacks
};

// The order matters: the paper covers most of the shadow, and the frame goes on last so that the
// paper does not hide it. Anything drawn on the sheet must come after this call. The defaults give
// the main sheet; DrawFold passes another place for the one behind it.
void DrawSheet(Canvas& canvas, int x = kSheetX, int y = kSheetY, int w = kSheetW, int h = kSheetH) {
  canvas.FillRect(x + 2, y + 2, w, h, kShadow);
  canvas.FillRect(x, y, w, h, kFinisherPaper);
  canvas.FrameRect(x, y, w, h, kFrame);
}

void DrawCornerStaple(Canvas& canvas, Corner corner) {
  const bool left = corner == Corner::kTopLeft || corner == Corner::kBottomLeft;
  const bool top = corner == Corner::kTopLeft || corner == Corner::kTopRight;
  // The bar is seven pixels wide, its six steps plus the two-pixel brush, so the right corners
  // start at x = 14 + 36 - 9 = 41 and end at 47, inside the sheet's last column, 49.
  const int x = left ? kSheetX + 3 : kSheetX + kSheetW - 9;
  const int y = top ? kSheetY + 3 : kSheetY + kSheetH - 9;
  // A diagonal bar across the corner.
  for (int i = 0; i < 6; ++i) {
    // True for the top left and bottom right corners, where the bar has to run from upper right to
    // lower left to cut across the corner. The other two corners need the opposite slant.
    const int dx = left == top ? 5 - i : i;
    canvas.FillRect(x + dx, y + i, 2, 1, kFinisherStaple);
  }
}

// Marks spread along an edge, each a bar (staples) or a square (holes).
void DrawEdgeMarks(Canvas& canvas, Edge edge, int count, bool holes, Rgb colour) {
  const bool vertical = edge == Edge::kLeft || edge == Edge::kRight;
  const int length = vertical ? kSheetH : kSheetW;
  for (int i = 0; i < count; ++i) {
    // Multiplying before dividing keeps the rounding below one pixel. Two marks on the 50-pixel
    // left edge fall at 50 * 1 / 3 = 16 and 50 * 2 / 3 = 33, so at y = 22 and y = 39.
    const int along = length * (i + 1) / (count + 1);
    int x = 0, y = 0;
    switch (edge) {
      case Edge::kLeft: x = kSheetX + 3, y = kSheetY + along; break;
      // The 6 is the three-pixel margin used on the left plus the three pixels of a hole, so holes
      // on the left and right edges sit equally far in: columns 17 to 19 and 44 to 46.
      case Edge::kRight: x = kSheetX + kSheetW - 6, y = kSheetY + along; break;
      case Edge::kTop: x = kSheetX + along, y = kSheetY + 3; break;
      case Edge::kBottom: x = kSheetX + along, y = kSheetY + kSheetH - 6; break;
      case Edge::kNone: return;
    }
    // Holes look the same on every edge, while a staple is turned so that its six-pixel length
    // runs along the edge it binds.
    if (holes)
      canvas.FillRect(x, y - 1, 3, 3, colour);
    else if (vertical)
      canvas.FillRect(x + 1, y - 3, 2, 6, colour);
    else
      canvas.FillRect(x - 3, y + 1, 6, 2, colour);
  }
}

// Dashed fold lines down the sheet at the given sixths of its width.
void DrawFoldLines(Canvas& canvas, std::initializer_list<int> sixths) {
  for (int sixth : sixths) {
    // The sheet's width of 36 divides by six without a remainder: 3 gives the middle at x = 32,
    // and 2 and 4 give the thirds at x = 26 and x = 38. Another width could round the lines off
    // their places.
    const int x = kSheetX + kSheetW * sixth / 6;
    // Dashes of two pixels with gaps of two, from one row below the top frame line and ending
    // before the bottom one, so the frame stays whole.
    for (int y = kSheetY + 1; y < kSheetY + kSheetH - 1; y += 4) canvas.FillRect(x, y, 1, 2, kFinisherFold);
  }
}

// A triangle pointing inward (into the fold) or outward, under the sheet.
void DrawFoldArrow(Canvas& canvas, bool inside) {
  // Row 58 is the first one below the sheet's shadow, which ends at row 57. The four rows of the
  // arrow end at 61, still within the picture's height of 64.
  const int cx = kSheetX + kSheetW / 2, y = kSheetY + kSheetH + 2;
  for (int row = 0; row < 4; ++row) {
    // Inside gives rows 7, 5, 3 and 1 pixels wide, a triangle with its tip down; outside gives 1,
    // 3, 5 and 7, with its tip up.
    const int half = inside ? 3 - row : row;
    canvas.FillRect(cx - half, y + row, 2 * half + 1, 1, kFinisherFold);
  }
}

// Expects the sheet to be on the canvas already, except for kBiMultiple and kBiStapled, which
// paint their own two. DrawFinisher tests for the same two values, so a new fold of several sheets
// has to be added in both places.
void DrawFold(Canvas& canvas, Fold fold) {
  switch (fold) {
    case Fold::kBiInside:
    case Fold::kBiOutside:
      DrawFoldLines(canvas, {3});
      DrawFoldArrow(canvas, fold == Fold::kBiInside);
      return;
    case Fold::kBiMultiple:
    case Fold::kBiStapled:
      // The rear sheet goes first, four pixels up and to the left, so that the front one covers
      // all but its top and left margins. The fold line must follow both, or the paper would hide
      // it.
      DrawSheet(canvas, kSheetX - 4, kSheetY - 4);
      DrawSheet(canvas);
      DrawFoldLines(canvas, {3});
      // The two staples straddle the fold at x = 32, centred around y = 22 and y = 39, a third and
      // two thirds down the sheet.
      if (fold == Fold::kBiStapled)
        for (int y : {kSheetY + kSheetH / 3, kSheetY + 2 * kSheetH / 3})
          canvas.FillRect(kSheetX + kSheetW / 2 - 1, y - 3, 3, 6, kFinisherStaple);
      return;
    case Fold::kTriCInside:
    case Fold::kTriCOutside:
      DrawFoldLines(canvas, {2, 4});
      DrawFoldArrow(canvas, fold == Fold::kTriCInside);
      return;
    case Fold::kTriZInside:
    case Fold::kTriZOutside:
      // The fold lines are those of the C fold; the short diagonal through the middle of the sheet
      // is what tells the Z fold apart.
      DrawFoldLines(canvas, {2, 4});
      // The Z: one fold each way.
      for (int i = 0; i < 8; ++i)
        canvas.Set(kSheetX + kSheetW / 2 - 4 + i, kSheetY + kSheetH / 2 - 4 + i, kFinisherFold);
      DrawFoldArrow(canvas, fold == Fold::kTriZInside);
      return;
    case Fold::kNone: return;
  }
}

// The half-sheet Z-fold: a larger sheet folded back to the page, its fold
// on the side away from the binding.
void DrawZFold(Canvas& canvas, Edge binding) {
  // Every binding other than kLeft is drawn as a right one, so top or bottom would need a case of
  // their own. The table uses only left and right.
  const bool left = binding == Edge::kLeft;
  const int foldX = left ? kSheetX + kSheetW - 10 : kSheetX + 10;
  for (int y = kSheetY + 1; y < kSheetY + kSheetH - 1; y += 4) canvas.FillRect(foldX, y, 1, 2, kFinisherFold);
  // The bar marks the flap between the fold and the sheet's outer edge. With a left binding it
  // fills columns 41 to 48, beside the fold at 40 and just short of the frame at 49.
  const int flap = left ? kSheetX + kSheetW - 9 : kSheetX + 1;
  canvas.FillRect(flap, kSheetY + kSheetH / 2 - 1, 8, 2, kFinisherFold);
}

void DrawCollation(Canvas& canvas, bool collated) {
  // Two sets of three sheets (1 2 3, 1 2 3) or three stacks (1 1, 2 2, 3 3),
  // told apart by the sheets' outline colours.
  constexpr Rgb kPages[] = {{220, 30, 30}, {30, 170, 60}, {40, 70, 220}};
  for (int stack = 0; stack < (collated ? 2 : 3); ++stack)
    for (int sheet = 0; sheet < (collated ? 3 : 2); ++sheet) {
      // Later sheets lie three pixels right of and four below the one before, leaving a strip of
      // each outline visible. The widest case, the second sheet of the third stack, starts at 4 +
      // 40 + 3 = 47 and ends before 63, so it just fits the 64-pixel picture.
      const int x = 4 + stack * (collated ? 30 : 20) + sheet * 3, y = 10 + sheet * 4;
      canvas.FillRect(x, y, 16, 22, kFinisherPaper);
      // Colour stands for the page number: it changes from sheet to sheet within a collated set,
      // but from stack to stack when uncollated. Either index stays below 3, the size of kPages.
      canvas.FrameRect(x, y, 16, 22, kPages[collated ? sheet : stack]);
    }
}

// Paints from the bottom up: paper, folds, then staples and holes, since later fills cover earlier
// ones. A stacks picture returns at once and ignores the other fields; any nonzero collate other
// than 1 counts as uncollated.
void DrawFinisher(Canvas& canvas, const FinisherLook& look) {
  if (look.collate != 0) return DrawCollation(canvas, look.collate == 1);
  if (look.fold != Fold::kBiMultiple && look.fold != Fold::kBiStapled) DrawSheet(canvas);
  DrawFold(canvas, look.fold);
  if (look.zFold != Edge::kNone) DrawZFold(canvas, look.zFold);
  if (look.staple != Corner::kNone) DrawCornerStaple(canvas, look.staple);
  DrawEdgeMarks(canvas, look.staples, look.stapleCount, false, kFinisherStaple);
  DrawEdgeMarks(canvas, look.holes, look.holeCount, true, kFinisherHole);
}

// Built on the first call and kept until the program ends. Designated initializers must follow the
// order of FinisherLook's fields, and omitted ones keep their defaults. The rows are not sorted by
// id. Looks for "two or three" or "two or four" holes draw the larger number, and 55122 and 55123
// draw the same picture under different ids.
const std::vector<FinisherLook>& FinisherLooks() {
  static const std::vector<FinisherLook> looks = {
      FinisherLook{.id = 10022, .what = "collated sets", .collate = 1},
      FinisherLook{.id = 10023, .what = "uncollated stacks", .collate = 2},
      FinisherLook{.id = 58014, .what = "one staple, top left", .staple = Corner::kTopLeft},
      FinisherLook{.id = 55122, .what = "one staple, top left of a landscape page", .staple = Corner::kTopRight},
      FinisherLook{.id = 55120, .what = "one staple, bottom left", .staple = Corner::kBottomLeft},
      FinisherLook{.id = 55123, .what = "one staple, top right", .staple = Corner::kTopRight},
      FinisherLook{.id = 55121, .what = "one staple, bottom right", .staple = Corner::kBottomRight},
      FinisherLook{.id = 55151, .what = "two staples, left", .staples = Edge::kLeft, .stapleCount = 2},
      FinisherLook{.id = 55152, .what = "two staples, top", .staples = Edge::kTop, .stapleCount = 2},
      FinisherLook{.id = 55153, .what = "two staples, bottom", .staples = Edge::kBottom, .stapleCount = 2},
      FinisherLook{.id = 55154, .what = "two staples, right", .staples = Edge::kRight, .stapleCount = 2},
      FinisherLook{.id = 58005, .what = "four staples, left", .staples = Edge::kLeft, .stapleCount = 4},
      FinisherLook{.id = 58007, .what = "four staples, top", .staples = Edge::kTop, .stapleCount = 4},
      FinisherLook{.id = 58004, .what = "four staples, bottom", .staples = Edge::kBottom, .stapleCount = 4},
      FinisherLook{.id = 58006, .what = "four staples, right", .staples = Edge::kRight, .stapleCount = 4},
      FinisherLook{.id = 55189, .what = "two or three holes, left", .holes = Edge::kLeft, .holeCount = 3},
      FinisherLook{.id = 55190, .what = "two or three holes, top", .holes = Edge::kTop, .holeCount = 3},
      FinisherLook{.id = 55191, .what = "two or three holes, bottom", .holes = Edge::kBottom, .holeCount = 3},
      FinisherLook{.id = 55192, .what = "two or three holes, right", .holes = Edge::kRight, .holeCount = 3},
      FinisherLook{.id = 55193, .what = "two or four holes, left", .holes = Edge::kLeft, .holeCount = 4},
      FinisherLook{.id = 55194, .what = "two or four holes, top", .holes = Edge::kTop, .holeCount = 4},
      FinisherLook{.id = 55195, .what = "two or four holes, bottom", .holes = Edge::kBottom, .holeCount = 4},
      FinisherLook{.id = 55196, .what = "two or four holes, right", .holes = Edge::kRight, .holeCount = 4},
      FinisherLook{.id = 55252, .what = "Z-fold, left binding", .zFold = Edge::kLeft},
      FinisherLook{.id = 55239, .what = "Z-fold, right binding", .zFold = Edge::kRight},
      FinisherLook{
          .id = 55240, .what = "Z-fold, one staple, left binding", .staple = Corner::kTopLeft, .zFold = Edge::kLeft},
      FinisherLook{
          .id = 55241, .what = "Z-fold, one staple, right binding", .staple = Corner::kTopRight, .zFold = Edge::kRight},
      FinisherLook{.id = 55242,
                   .what = "Z-fold, one staple bottom right, right binding",
                   .staple = Corner::kBottomRight,
                   .zFold = Edge::kRight},
      FinisherLook{.id = 55243,
                   .what = "Z-fold, one staple bottom left, left binding",
                   .staple = Corner::kBottomLeft,
                   .zFold = Edge::kLeft},
      FinisherLook{.id = 55244,
                   .what = "Z-fold, two staples, left binding",
                   .staples = Edge::kLeft,
                   .stapleCount = 2,
                   .zFold = Edge::kLeft},
      FinisherLook{.id = 55245,
                   .what = "Z-fold, two staples, right binding",
                   .staples = Edge::kRight,
                   .stapleCount = 2,
                   .zFold = Edge::kRight},
      FinisherLook{.id = 55246,
                   .what = "Z-fold, four staples, left binding",
                   .staples = Edge::kLeft,
                   .stapleCount = 4,
                   .zFold = Edge::kLeft},
      FinisherLook{.id = 55247,
                   .what = "Z-fold, four staples, right binding",
                   .staples = Edge::kRight,
                   .stapleCount = 4,
                   .zFold = Edge::kRight},
      FinisherLook{.id = 55248,
                   .what = "Z-fold, two or three holes, left binding",
                   .holes = Edge::kLeft,
                   .holeCount = 3,
                   .zFold = Edge::kLeft},
      FinisherLook{.id = 55249,
                   .what = "Z-fold, two or three holes, right binding",
                   .holes = Edge::kRight,
                   .holeCount = 3,
                   .zFold = Edge::kRight},
      FinisherLook{.id = 55250,
                   .what = "Z-fold, two or four holes, left binding",
                   .holes = Edge::kLeft,
                   .holeCount = 4,
                   .zFold = Edge::kLeft},
      FinisherLook{.id = 55251,
                   .what = "Z-fold, two or four holes, right binding",
                   .holes = Edge::kRight,
                   .holeCount = 4,
                   .zFold = Edge::kRight},
      FinisherLook{.id = 55678, .what = "bi-fold, single sheet, inside", .fold = Fold::kBiInside},
      FinisherLook{.id = 55679, .what = "bi-fold, single sheet, outside", .fold = Fold::kBiOutside},
      FinisherLook{.id = 55680, .what = "bi-fold, several sheets", .fold = Fold::kBiMultiple},
      FinisherLook{.id = 55681, .what = "bi-fold and staple, several sheets", .fold = Fold::kBiStapled},
      FinisherLook{.id = 55682, .what = "C tri-fold, inside", .fold = Fold::kTriCInside},
      FinisherLook{.id = 55683, .what = "C tri-fold, outside", .fold = Fold::kTriCOutside},
      FinisherLook{.id = 55684, .what = "Z tri-fold, inside", .fold = Fold::kTriZInside},
      FinisherLook{.id = 55685, .what = "Z tri-fold, outside", .fold = Fold::kTriZOutside},
  };
  return looks;
}

}  // namespace

std::span<const Picture> FinisherPictures() {
  // Static because the returned span does not own its elements: the vector has to outlive every
  // caller's use of it. It is filled once, from the table's rows, with DrawFinisher as the drawing
  // routine, and is not changed afterwards.
  static const std::vector<Picture> pictures = PicturesOfTable(
      FinisherLooks(), kFinisherPictureWidth, kFinisherPictureHeight, &FinisherLook::what, &DrawFinisher);
  return pictures;
}

}  // namespace qvpictures
