// Clips reach a driver as rectangles: a complex region enumerates bands that
// cover it exactly, in the direction asked, in as many calls as the buffer needs.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include <win/winddi.h>

#include "ddi/clip_object.h"
#include "ddi/path_object.h"

namespace {

using qvplat::ddi::ClipObject;

// Enumerates through a buffer of `room` rectangles.
std::vector<RECTL> Enumerate(CLIPOBJ* clip, ULONG direction, ULONG room, ULONG* count) {
  *count = CLIPOBJ_cEnumStart(clip, TRUE, CT_RECTANGLES, direction, 1000);
  // One ULONG for the count and four for each RECTL, the layout of ENUMRECTS.
  std::vector<ULONG> buffer(1 + room * 4);
  std::vector<RECTL> rects;
  bool more = true;
  while (more) {
    // The call fills the buffer and then says whether more follows, so the batch is taken even
    // when the answer is false; dropping it would lose the last rectangles.
    more = CLIPOBJ_bEnum(clip, static_cast<ULONG>(buffer.size() * sizeof(ULONG)), buffer.data());
    const auto* e = reinterpret_cast<const ENUMRECTS*>(buffer.data());
    EXPECT_LE(e->c, room);
    rects.insert(rects.end(), e->arcl, e->arcl + e->c);
  }
  return rects;
}

// An L shape with a hole and a separate square: several bands of several rectangles.
const std::vector<RECTL> kShape = {{0, 0, 100, 20}, {0, 20, 20, 100}, {40, 40, 60, 60}, {30, 50, 80, 90}};

// Expands rectangles into the pixels they cover, right and bottom edges excluded. An overlap
// counts once: in kShape the last two rectangles share 20 x 10 pixels.
std::set<std::pair<LONG, LONG>> Pixels(const std::vector<RECTL>& rects) {
  std::set<std::pair<LONG, LONG>> pixels;
  for (const RECTL& r : rects)
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) pixels.insert({x, y});
  return pixels;
}

TEST(ClipObject, ComplexClipEnumeratesRectanglesThatCoverTheRegionExactly) {
  ClipObject clip(kShape);
  EXPECT_EQ(clip.iDComplexity, DC_COMPLEX);
  EXPECT_EQ(clip.rclBounds.left, 0);
  EXPECT_EQ(clip.rclBounds.bottom, 100);
  EXPECT_NE(clip.iUniq, 0u);

  const auto region = Pixels(kShape);
  for (ULONG direction : {CD_RIGHTDOWN, CD_LEFTDOWN, CD_RIGHTUP, CD_LEFTUP, CD_ANY}) {
    SCOPED_TRACE(direction);
    ULONG count = 0;
    // kShape cannot be split into fewer than four separate rectangles, so a buffer of three needs
    // more than one call.
    const std::vector<RECTL> rects = Enumerate(&clip, direction, 3, &count);
    EXPECT_EQ(count, rects.size());
    long long area = 0;
    for (const RECTL& r : rects) area += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    // The sum counts an overlap twice and the pixel set counts it once. Together with the
    // comparison below, equal totals prove an exact cover.
    EXPECT_EQ(area, static_cast<long long>(region.size())) << "the areas add up, so nothing overlaps";
    EXPECT_EQ(Pixels(rects), region);
    for (size_t i = 1; i < rects.size(); ++i) {
      // Only the order of the tops is checked, not left against right. CD_ANY falls into the
      // downward branch, so it must run top to bottom as well.
      const bool up = direction == CD_RIGHTUP || direction == CD_LEFTUP;
      if (up) {
        EXPECT_GE(rects[i - 1].top, rects[i].top);
      } else {
        EXPECT_LE(rects[i - 1].top, rects[i].top);
      }
    }
  }
}

TEST(ClipObject, ComplexityAndCountFollowTheRegion) {
  ClipObject trivial(RECTL{0, 0, 50, 40});
  EXPECT_EQ(trivial.iDComplexity, DC_TRIVIAL);
  EXPECT_EQ(CLIPOBJ_cEnumStart(&trivial, FALSE, CT_RECTANGLES, CD_ANY, 10), 0u) << "nothing clipped";
  ULONG count = 0;
  EXPECT_EQ(Enumerate(&trivial, CD_ANY, 4, &count).size(), 1u) << "bAll gives the bounds";

  ClipObject one(std::vector<RECTL>{{5, 5, 10, 10}});
  EXPECT_EQ(one.iDComplexity, DC_RECT);
  EXPECT_EQ(one.rclBounds.right, 10);

  ClipObject complex(kShape);
  // At least four rectangles exceed the limit of 2, and the count comes back as all ones.
  // Enumerate passes 1000 to stay clear of this.
  EXPECT_EQ(CLIPOBJ_cEnumStart(&complex, TRUE, CT_RECTANGLES, CD_ANY, 2), 0xFFFFFFFFu) << "more than the limit";
}

TEST(ClipObject, PathOfTheClipHoldsOneClosedFigurePerRectangle) {
  ClipObject clip(kShape);
  // The caller owns the returned path and releases it with EngDeletePath.
  PATHOBJ* path = CLIPOBJ_ppoGetPath(&clip);
  ASSERT_NE(path, nullptr);
  PATHOBJ_vEnumStart(path);
  PATHDATA data{};
  size_t figures = 0;
  bool more = true;
  while (more) {
    // As with clip rectangles, the record is valid even when the answer is false, so it is checked
    // and counted before the loop ends.
    more = PATHOBJ_bEnum(path, &data);
    EXPECT_EQ(data.flags, ULONG{PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE});
    EXPECT_EQ(data.count, 4u);
    ++figures;
  }
  EXPECT_EQ(figures, clip.Rects().size());
  EngDeletePath(path);
}

TEST(ClipObject, ShortBuffersAndForeignObjectsAreRefused) {
  ClipObject clip(kShape);
  CLIPOBJ_cEnumStart(&clip, TRUE, CT_RECTANGLES, CD_ANY, 0);
  // These 16 bytes leave 12 after the count, and a RECTL takes 16. The 99 shows that the count is
  // really written.
  ULONG tiny[4] = {99, 0, 0, 0};
  // Room for the count but no rectangle: nothing written past the count.
  EXPECT_TRUE(CLIPOBJ_bEnum(&clip, sizeof(ULONG) * 4, tiny));
  EXPECT_EQ(tiny[0], 0u);
  // Two bytes cannot hold even the count.
  EXPECT_FALSE(CLIPOBJ_bEnum(&clip, 2, tiny));

  // The copy slices off everything beyond the CLIPOBJ base, so there is no ClipObject behind it
  // and the calls below must refuse it.
  CLIPOBJ copy = clip;  // a driver's copy of the public part
  EXPECT_EQ(CLIPOBJ_cEnumStart(&copy, TRUE, CT_RECTANGLES, CD_ANY, 10), 0xFFFFFFFFu);
  EXPECT_FALSE(CLIPOBJ_bEnum(&copy, sizeof(tiny), tiny));
  EXPECT_EQ(CLIPOBJ_ppoGetPath(&copy), nullptr);
}

}  // namespace
