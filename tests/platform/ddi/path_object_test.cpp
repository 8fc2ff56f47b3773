// Paths reach a driver as PATHDATA records: 28.4 points, one kind of segment
// per record, batches of bounded size, the figure flags on the first and last.
#include <gtest/gtest.h>

#include <vector>

#include <win/winddi.h>

#include "ddi/path_object.h"
#include "gdi/dc_dispatch.h"

// Found by the comparisons of point vectors.
static bool operator==(POINTFIX a, POINTFIX b) { return a.x == b.x && a.y == b.y; }

namespace {

using qvplat::ddi::PathObject;

// One PATHDATA record with its points copied out, so it can be compared after the enumeration has
// moved on.
struct PathRecord {
  FLONG flags;
  std::vector<POINTFIX> points;
};

// Restarts the enumeration and collects it to the end. The last record arrives together with the
// false result, so it is stored before the loop ends; records without points are dropped and do
// not count in the sizes the tests expect.
std::vector<PathRecord> Enumerate(PATHOBJ* path) {
  std::vector<PathRecord> records;
  PATHOBJ_vEnumStart(path);
  PATHDATA data{};
  bool more = true;
  while (more) {
    more = PATHOBJ_bEnum(path, &data);
    if (data.count) records.push_back({data.flags, {data.pptfx, data.pptfx + data.count}});
  }
  return records;
}

TEST(PathObject, FiguresEnumerateTheirPointsWithFigureAndBezierFlags) {
  qvplat::gdi::DevicePath dc_path;
  auto add = [&](LONG x, LONG y, BYTE type) {
    dc_path.points.push_back({x, y});
    dc_path.types.push_back(type);
  };
  // A closed triangle, then an open figure of a line and a Bezier (pixels x 16).
  add(16, 16, PT_MOVETO);
  add(160, 16, PT_LINETO);
  add(88, 120, PT_LINETO | PT_CLOSEFIGURE);
  add(200, 200, PT_MOVETO);
  add(232, 200, PT_LINETO);
  add(240, 210, PT_BEZIERTO);
  add(250, 230, PT_BEZIERTO);
  add(264, 236, PT_BEZIERTO);
  PathObject path = PathObject::FromDevicePath(dc_path);

  EXPECT_EQ(path.fl & PO_BEZIERS, ULONG{PO_BEZIERS});
  // The triangle gives two drawn segments, its closing edge not counted; the open figure gives one
  // line and one Bezier.
  EXPECT_EQ(path.cCurves, 4u);
  const std::vector<PathRecord> records = Enumerate(&path);
  // The triangle fits one record; the second figure is split where it changes from lines to a
  // Bezier.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].flags, ULONG{PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE});
  EXPECT_EQ(records[0].points, (std::vector<POINTFIX>{{16, 16}, {160, 16}, {88, 120}}));
  EXPECT_EQ(records[1].flags, ULONG{PD_BEGINSUBPATH});
  EXPECT_EQ(records[1].points, (std::vector<POINTFIX>{{200, 200}, {232, 200}}));
  EXPECT_EQ(records[2].flags, ULONG{PD_BEZIERS | PD_ENDSUBPATH});
  // The Bezier record does not repeat its start (232, 200), which is the last point of the record
  // before.
  EXPECT_EQ(records[2].points, (std::vector<POINTFIX>{{240, 210}, {250, 230}, {264, 236}}));

  RECTFX bounds{};
  PATHOBJ_vGetBounds(&path, &bounds);
  EXPECT_EQ(bounds.xLeft, 16);
  EXPECT_EQ(bounds.yTop, 16);
  EXPECT_EQ(bounds.xRight, 264);
  EXPECT_EQ(bounds.yBottom, 236);
}

TEST(PathObject, LongRunsComeInBatchesThatTogetherHoldEveryPoint) {
  for (const bool bezier : {false, true}) {
    SCOPED_TRACE(bezier ? "beziers" : "lines");
    PathObject path;
    std::vector<POINTFIX> all{{0, 0}};
    path.MoveTo(all[0]);
    std::vector<POINTFIX> run;
    // 150 points are a multiple of three, so the same run serves as 150 lines or 50 whole Beziers.
    // It must stay longer than one batch.
    for (LONG i = 1; i <= 3 * 50; ++i) run.push_back({LTOFX(i), LTOFX(i % 7)});
    ASSERT_TRUE(bezier ? path.BezierTo(run.data(), run.size()) : path.LineTo(run.data(), run.size()));
    all.insert(all.end(), run.begin(), run.end());

    const std::vector<PathRecord> records = Enumerate(&path);
    ASSERT_GT(records.size(), 1u);
    std::vector<POINTFIX> seen;
    for (size_t i = 0; i < records.size(); ++i) {
      const PathRecord& r = records[i];
      EXPECT_LE(r.points.size(), PathObject::kBatchPoints);
      EXPECT_EQ((r.flags & PD_BEGINSUBPATH) != 0, i == 0);
      EXPECT_EQ((r.flags & PD_ENDSUBPATH) != 0, i + 1 == records.size());
      EXPECT_EQ((r.flags & PD_BEZIERS) != 0, bezier);
      // Beziers stay whole: control points come in threes after the start.
      if (bezier) {
        // The first record also carries the start point, so it holds 3k + 1 points and the others
        // 3k.
        EXPECT_EQ((r.points.size() - (i == 0 ? 1 : 0)) % 3, 0u);
      }
      seen.insert(seen.end(), r.points.begin(), r.points.end());
    }
    // Equality with the input shows that no point is lost, repeated or reordered where batches
    // meet.
    EXPECT_EQ(seen, all);
  }
}

TEST(PathObject, ServicesRefuseWhatTheEngineDidNotMake) {
  // A bare structure with plausible fields that no engine call created.
  PATHOBJ copy{PO_BEZIERS, 3};
  // The count starts at 7, so the 0 expected below shows that a refused call resets it.
  PATHDATA data{7, 7, nullptr};
  EXPECT_FALSE(PATHOBJ_bEnum(&copy, &data));
  EXPECT_EQ(data.count, 0u);
  EXPECT_FALSE(PATHOBJ_bPolyLineTo(&copy, nullptr, 0));

  // A path made here belongs to the caller until EngDeletePath.
  PATHOBJ* made = EngCreatePath();
  POINTFIX curve[2] = {{1, 1}, {2, 2}};
  EXPECT_FALSE(PATHOBJ_bPolyLineTo(made, curve, 2)) << "no figure started";
  ASSERT_TRUE(PATHOBJ_bMoveTo(made, {0, 0}));
  EXPECT_FALSE(PATHOBJ_bPolyBezierTo(made, curve, 2)) << "Beziers come in threes";
  EXPECT_TRUE(PATHOBJ_bPolyLineTo(made, curve, 2));
  EXPECT_TRUE(PATHOBJ_bCloseFigure(made));
  // One record also shows that the refused calls left nothing in the path: only the figure begun
  // by the MoveTo is there.
  EXPECT_EQ(Enumerate(made).size(), 1u);
  EngDeletePath(made);
  // The pointer is stale here, so the refusal has to come from looking up the address and not from
  // reading the object.
  EXPECT_FALSE(PATHOBJ_bMoveTo(made, {0, 0})) << "a deleted path is no longer known";
}

}  // namespace
