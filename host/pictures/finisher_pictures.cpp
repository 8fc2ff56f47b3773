#include "host/pictures/finisher_pictures.h"

#include <array>
#include <utility>
#include <vector>

namespace qvpictures {

namespace {

constexpr Rgb kFrame{30, 90, 150};
constexpr Rgb kShadow{170, 170, 170};

// The sheet: upright, centred.
constexpr int kSheetX = 14, kSheetY = 6, kSheetW = 36, kSheetH = 50;

enum class Edge { kNone, kLeft, kTop, kRight, kBottom };
enum class Corner { kNone, kTopLeft, kTopRight, kBottomLeft, kBottomRight };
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

struct FinisherLook {
  uint16_t id;
  const char* what;
  Corner staple = Corner::kNone;  // one staple in a corner
  Edge staples = Edge::kNone;     // staples along an edge
  int stapleCount = 0;
  Edge holes = Edge::kNone;
  int holeCount = 0;
  Fold fold = Fold::kNone;
  Edge zFold = Edge::kNone;  // the half-sheet Z-fold, bound on this side
  int collate = 0;           // 1 collated sets, 2 uncollated stacks
};

void DrawSheet(Canvas& canvas, int x = kSheetX, int y = kSheetY, int w = kSheetW, int h = kSheetH) {
  canvas.FillRect(x + 2, y + 2, w, h, kShadow);
  canvas.FillRect(x, y, w, h, kFinisherPaper);
  canvas.FrameRect(x, y, w, h, kFrame);
}

void DrawCornerStaple(Canvas& canvas, Corner corner) {
  const bool left = corner == Corner::kTopLeft || corner == Corner::kBottomLeft;
  const bool top = corner == Corner::kTopLeft || corner == Corner::kTopRight;
  const int x = left ? kSheetX + 3 : kSheetX + kSheetW - 9;
  const int y = top ? kSheetY + 3 : kSheetY + kSheetH - 9;
  // A diagonal bar across the corner.
  for (int i = 0; i < 6; ++i) {
    const int dx = left == top ? 5 - i : i;
    canvas.FillRect(x + dx, y + i, 2, 1, kFinisherStaple);
  }
}

// Marks spread along an edge, each a bar (staples) or a square (holes).
void DrawEdgeMarks(Canvas& canvas, Edge edge, int count, bool holes, Rgb colour) {
  const bool vertical = edge == Edge::kLeft || edge == Edge::kRight;
  const int length = vertical ? kSheetH : kSheetW;
  for (int i = 0; i < count; ++i) {
    const int along = length * (i + 1) / (count + 1);
    int x = 0, y = 0;
    switch (edge) {
      case Edge::kLeft: x = kSheetX + 3, y = kSheetY + along; break;
      case Edge::kRight: x = kSheetX + kSheetW - 6, y = kSheetY + along; break;
      case Edge::kTop: x = kSheetX + along, y = kSheetY + 3; break;
      case Edge::kBottom: x = kSheetX + along, y = kSheetY + kSheetH - 6; break;
      case Edge::kNone: return;
    }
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
    const int x = kSheetX + kSheetW * sixth / 6;
    for (int y = kSheetY + 1; y < kSheetY + kSheetH - 1; y += 4) canvas.FillRect(x, y, 1, 2, kFinisherFold);
  }
}

// A triangle pointing inward (into the fold) or outward, under the sheet.
void DrawFoldArrow(Canvas& canvas, bool inside) {
  const int cx = kSheetX + kSheetW / 2, y = kSheetY + kSheetH + 2;
  for (int row = 0; row < 4; ++row) {
    const int half = inside ? 3 - row : row;
    canvas.FillRect(cx - half, y + row, 2 * half + 1, 1, kFinisherFold);
  }
}

void DrawFold(Canvas& canvas, Fold fold) {
  switch (fold) {
    case Fold::kBiInside:
    case Fold::kBiOutside:
      DrawFoldLines(canvas, {3});
      DrawFoldArrow(canvas, fold == Fold::kBiInside);
      return;
    case Fold::kBiMultiple:
    case Fold::kBiStapled:
      DrawSheet(canvas, kSheetX - 4, kSheetY - 4);
      DrawSheet(canvas);
      DrawFoldLines(canvas, {3});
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
  const bool left = binding == Edge::kLeft;
  const int foldX = left ? kSheetX + kSheetW - 10 : kSheetX + 10;
  for (int y = kSheetY + 1; y < kSheetY + kSheetH - 1; y += 4) canvas.FillRect(foldX, y, 1, 2, kFinisherFold);
  const int flap = left ? kSheetX + kSheetW - 9 : kSheetX + 1;
  canvas.FillRect(flap, kSheetY + kSheetH / 2 - 1, 8, 2, kFinisherFold);
}

void DrawCollation(Canvas& canvas, bool collated) {
  // Two sets of three sheets (1 2 3, 1 2 3) or three stacks (1 1, 2 2, 3 3),
  // told apart by the sheets' outline colours.
  constexpr Rgb kPages[] = {{220, 30, 30}, {30, 170, 60}, {40, 70, 220}};
  for (int stack = 0; stack < (collated ? 2 : 3); ++stack)
    for (int sheet = 0; sheet < (collated ? 3 : 2); ++sheet) {
      const int x = 4 + stack * (collated ? 30 : 20) + sheet * 3, y = 10 + sheet * 4;
      canvas.FillRect(x, y, 16, 22, kFinisherPaper);
      canvas.FrameRect(x, y, 16, 22, kPages[collated ? sheet : stack]);
    }
}

void DrawFinisher(Canvas& canvas, const FinisherLook& look) {
  if (look.collate != 0) return DrawCollation(canvas, look.collate == 1);
  if (look.fold != Fold::kBiMultiple && look.fold != Fold::kBiStapled) DrawSheet(canvas);
  DrawFold(canvas, look.fold);
  if (look.zFold != Edge::kNone) DrawZFold(canvas, look.zFold);
  if (look.staple != Corner::kNone) DrawCornerStaple(canvas, look.staple);
  DrawEdgeMarks(canvas, look.staples, look.stapleCount, false, kFinisherStaple);
  DrawEdgeMarks(canvas, look.holes, look.holeCount, true, kFinisherHole);
}

FinisherLook OneStaple(uint16_t id, const char* what, Corner corner, Edge zFold = Edge::kNone) {
  FinisherLook look{id, what};
  look.staple = corner;
  look.zFold = zFold;
  return look;
}
FinisherLook EdgeStaples(uint16_t id, const char* what, Edge edge, int count, Edge zFold = Edge::kNone) {
  FinisherLook look{id, what};
  look.staples = edge;
  look.stapleCount = count;
  look.zFold = zFold;
  return look;
}
FinisherLook Holes(uint16_t id, const char* what, Edge edge, int count, Edge zFold = Edge::kNone) {
  FinisherLook look{id, what};
  look.holes = edge;
  look.holeCount = count;
  look.zFold = zFold;
  return look;
}
FinisherLook Folded(uint16_t id, const char* what, Fold fold) {
  FinisherLook look{id, what};
  look.fold = fold;
  return look;
}
FinisherLook ZFolded(uint16_t id, const char* what, Edge zFold) {
  FinisherLook look{id, what};
  look.zFold = zFold;
  return look;
}
FinisherLook Collated(uint16_t id, const char* what, bool collated) {
  FinisherLook look{id, what};
  look.collate = collated ? 1 : 2;
  return look;
}

const std::vector<FinisherLook>& FinisherLooks() {
  static const std::vector<FinisherLook> looks = {
      Collated(10022, "collated sets", true),
      Collated(10023, "uncollated stacks", false),
      OneStaple(58014, "one staple, top left", Corner::kTopLeft),
      OneStaple(55122, "one staple, top left of a landscape page", Corner::kTopRight),
      OneStaple(55120, "one staple, bottom left", Corner::kBottomLeft),
      OneStaple(55123, "one staple, top right", Corner::kTopRight),
      OneStaple(55121, "one staple, bottom right", Corner::kBottomRight),
      EdgeStaples(55151, "two staples, left", Edge::kLeft, 2),
      EdgeStaples(55152, "two staples, top", Edge::kTop, 2),
      EdgeStaples(55153, "two staples, bottom", Edge::kBottom, 2),
      EdgeStaples(55154, "two staples, right", Edge::kRight, 2),
      EdgeStaples(58005, "four staples, left", Edge::kLeft, 4),
      EdgeStaples(58007, "four staples, top", Edge::kTop, 4),
      EdgeStaples(58004, "four staples, bottom", Edge::kBottom, 4),
      EdgeStaples(58006, "four staples, right", Edge::kRight, 4),
      Holes(55189, "two or three holes, left", Edge::kLeft, 3),
      Holes(55190, "two or three holes, top", Edge::kTop, 3),
      Holes(55191, "two or three holes, bottom", Edge::kBottom, 3),
      Holes(55192, "two or three holes, right", Edge::kRight, 3),
      Holes(55193, "two or four holes, left", Edge::kLeft, 4),
      Holes(55194, "two or four holes, top", Edge::kTop, 4),
      Holes(55195, "two or four holes, bottom", Edge::kBottom, 4),
      Holes(55196, "two or four holes, right", Edge::kRight, 4),
      ZFolded(55252, "Z-fold, left binding", Edge::kLeft),
      ZFolded(55239, "Z-fold, right binding", Edge::kRight),
      OneStaple(55240, "Z-fold, one staple, left binding", Corner::kTopLeft, Edge::kLeft),
      OneStaple(55241, "Z-fold, one staple, right binding", Corner::kTopRight, Edge::kRight),
      OneStaple(55242, "Z-fold, one staple bottom right, right binding", Corner::kBottomRight, Edge::kRight),
      OneStaple(55243, "Z-fold, one staple bottom left, left binding", Corner::kBottomLeft, Edge::kLeft),
      EdgeStaples(55244, "Z-fold, two staples, left binding", Edge::kLeft, 2, Edge::kLeft),
      EdgeStaples(55245, "Z-fold, two staples, right binding", Edge::kRight, 2, Edge::kRight),
      EdgeStaples(55246, "Z-fold, four staples, left binding", Edge::kLeft, 4, Edge::kLeft),
      EdgeStaples(55247, "Z-fold, four staples, right binding", Edge::kRight, 4, Edge::kRight),
      Holes(55248, "Z-fold, two or three holes, left binding", Edge::kLeft, 3, Edge::kLeft),
      Holes(55249, "Z-fold, two or three holes, right binding", Edge::kRight, 3, Edge::kRight),
      Holes(55250, "Z-fold, two or four holes, left binding", Edge::kLeft, 4, Edge::kLeft),
      Holes(55251, "Z-fold, two or four holes, right binding", Edge::kRight, 4, Edge::kRight),
      Folded(55678, "bi-fold, single sheet, inside", Fold::kBiInside),
      Folded(55679, "bi-fold, single sheet, outside", Fold::kBiOutside),
      Folded(55680, "bi-fold, several sheets", Fold::kBiMultiple),
      Folded(55681, "bi-fold and staple, several sheets", Fold::kBiStapled),
      Folded(55682, "C tri-fold, inside", Fold::kTriCInside),
      Folded(55683, "C tri-fold, outside", Fold::kTriCOutside),
      Folded(55684, "Z tri-fold, inside", Fold::kTriZInside),
      Folded(55685, "Z tri-fold, outside", Fold::kTriZOutside),
  };
  return looks;
}

constexpr size_t kFinisherPictureCount = 45;

template <size_t Index>
void DrawFinisherPicture(Canvas& canvas) {
  DrawFinisher(canvas, FinisherLooks()[Index]);
}

template <size_t... Index>
std::vector<Picture> MakeFinisherPictures(std::index_sequence<Index...>) {
  const std::vector<FinisherLook>& looks = FinisherLooks();
  if (looks.size() != sizeof...(Index)) return {};  // the table and the count disagree: no pictures at all
  return {Picture{looks[Index].id, looks[Index].what, kFinisherPictureWidth, kFinisherPictureHeight,
                  &DrawFinisherPicture<Index>}...};
}

}  // namespace

std::span<const Picture> FinisherPictures() {
  static const std::vector<Picture> pictures = MakeFinisherPictures(std::make_index_sequence<kFinisherPictureCount>());
  return pictures;
}

}  // namespace qvpictures
