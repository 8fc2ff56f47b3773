/*
 * Checks the functions that turn points, lines, curves and path records into PCL XL operators.
 * They write to a job whose decoded operators are mostly compared as exact text, so the point
 * type, the relative or absolute form and the order all count. Near points are packed as small
 * offsets, while points too far for 16 bits are reached by moving the page origin. The
 * single-shape writers answer 0 or -1; EmitPathRecords answers TRUE or FALSE.
 */
#include "render/pclxl/path_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoded_job.h"

namespace {

using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

struct PointCase {
  POINTL point;
  Lines expected;
};

// 255 still fits an unsigned byte; 300 and -1 need 16 signed bits. The origin moves in steps of at
// most 32767, so 100000 takes three of them and 1699, and the cursor is then set at (0, 0). Going
// back, a step can be -32768, which leaves -1696. The moves add up to zero, so later operators see
// the old origin.
TEST(PathWriter, SinglePointsTakeTheSmallestFormAndFarPointsMoveTheOrigin) {
  const std::vector<PointCase> cases = {
      {{300, 5}, {"SetCursor Point=sint16_xy(300, 5)"}},
      {{255, 255}, {"SetCursor Point=ubyte_xy(255, 255)"}},
      {{-1, 0}, {"SetCursor Point=sint16_xy(-1, 0)"}},
      {{100000, 100000},
       {"SetPageOrigin PageOrigin=sint16_xy(32767, 32767)", "SetPageOrigin PageOrigin=sint16_xy(32767, 32767)",
        "SetPageOrigin PageOrigin=sint16_xy(32767, 32767)", "SetPageOrigin PageOrigin=sint16_xy(1699, 1699)",
        "SetCursor Point=ubyte_xy(0, 0)", "SetPageOrigin PageOrigin=sint16_xy(-32768, -32768)",
        "SetPageOrigin PageOrigin=sint16_xy(-32768, -32768)", "SetPageOrigin PageOrigin=sint16_xy(-32768, -32768)",
        "SetPageOrigin PageOrigin=sint16_xy(-1696, -1696)"}},
  };
  for (const auto& c : cases) {
    qvtest::PclxlJob job;
    EXPECT_EQ(Qvpf::EmitSetCursor(job.context(), c.point), 0);
    EXPECT_EQ(job.Operators(), c.expected) << c.point.x;
  }
}

// One type serves a whole box: 300 alone makes all four numbers 16 bits wide.
TEST(PathWriter, LineEllipseAndRectangle) {
  qvtest::PclxlJob job;
  const POINTL box[2] = {{1, 2}, {300, 4}};
  EXPECT_EQ(Qvpf::EmitLinePath(job.context(), {7, 8}), 0);
  EXPECT_EQ(Qvpf::EmitEllipse(job.context(), box), 0);
  EXPECT_EQ(Qvpf::EmitRectangle(job.context(), box), 0);
  EXPECT_THAT(job.Operators(),
              ElementsAre("LinePath EndPoint=ubyte_xy(7, 8)", "Ellipse BoundingBox=sint16_box(1, 2, 300, 4)",
                          "Rectangle BoundingBox=sint16_box(1, 2, 300, 4)"));
}

// Each point is stored as its distance from the one before, the first from the reference: (5, 5),
// (10, 5) and (5, -3), where -3 is the byte 0xFD.
TEST(PathWriter, PolylinePacksRelativeSbytePoints) {
  const POINTL points[] = {{10, 10}, {20, 15}, {25, 12}};
  Qvpf::PointTransform identity = Qvpf::IdentityPointTransform();
  BYTE type = 0;
  LONG packed = 0;
  BOOL relative = FALSE;
  const POINTL reference{5, 5};
  BYTE* data = Qvpf::PackPoints(3, points, identity, &type, &packed, &reference, &relative, false);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(packed, 3);
  EXPECT_TRUE(relative);
  EXPECT_EQ(std::vector<BYTE>(data, data + 6), (std::vector<BYTE>{5, 5, 10, 5, 5, 0xFD}));
  // The packed block belongs to the caller, who frees it with GlobalFree.
  GlobalFree(data);

  qvtest::PclxlJob job;
  EXPECT_EQ(Qvpf::EmitPolyLinePath(job.context(), 3, points, reference), 0);
  EXPECT_THAT(job.Operators(), ElementsAre("LineRelPath NumberOfPoints=uint16(3) PointType=ubyte(1) data=FB[6]"));
}

// An offset of 200000 from the reference fits no point type. With the origin moved to the first
// point the rest become (0, 0), (10, 5) and (20, 0), which are bytes again but absolute, so
// LinePath is written and not LineRelPath.
TEST(PathWriter, FarPolylineMovesTheOriginToItsFirstPoint) {
  qvtest::PclxlJob job;
  const POINTL points[] = {{200000, 200000}, {200010, 200005}, {200020, 200000}};
  EXPECT_EQ(Qvpf::EmitPolyLinePath(job.context(), 3, points, {0, 0}), 0);
  const auto lines = job.Operators();
  const auto line = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.rfind("Line", 0) == 0; });
  ASSERT_NE(line, lines.end());
  EXPECT_EQ(*line, "LinePath NumberOfPoints=uint16(3) PointType=ubyte(1) data=FB[6]");
  EXPECT_EQ(lines.front(), "SetPageOrigin PageOrigin=sint16_xy(32767, 32767)");
}

// The count is a uint16, so 70000 points go as 65535 and 4465. At two bytes a point that is 131070
// and 8930 bytes, too long for the one-byte length of the short data form, hence FA and not FB.
TEST(PathWriter, LongPolylineSplitsIntoBatchesOfAtMost65535Points) {
  qvtest::PclxlJob job;
  std::vector<POINTL> points(70000);
  for (size_t i = 0; i < points.size(); ++i) points[i] = {LONG(i % 2), 0};
  EXPECT_EQ(Qvpf::EmitPolyLinePath(job.context(), DWORD(points.size()), points.data(), {0, 0}), 0);
  EXPECT_THAT(job.Operators(),
              ElementsAre("LineRelPath NumberOfPoints=uint16(65535) PointType=ubyte(1) data=FA[131070]",
                          "LineRelPath NumberOfPoints=uint16(4465) PointType=ubyte(1) data=FA[8930]"));
}

// Shifting by 4 turns whole pixels into 28.4 fixed point.
std::vector<POINTFIX> Fix(std::initializer_list<POINTL> points) {
  std::vector<POINTFIX> fixed;
  for (const POINTL& p : points) fixed.push_back({p.x << 4, p.y << 4});
  return fixed;
}

// The first point of a subpath becomes the cursor, so three points leave a line of 2 and four
// points leave one curve of 3.
TEST(PathWriter, PathRecordsWriteSubpathsWithTheirClose) {
  qvtest::PclxlJob job;
  auto first = Fix({{10, 10}, {20, 10}, {20, 20}});
  auto second = Fix({{100, 100}, {110, 100}, {110, 110}, {100, 110}});
  const PATHDATA records[] = {
      {PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE, 3, first.data()},
      {PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE | PD_BEZIERS, 4, second.data()},
  };
  EXPECT_TRUE(Qvpf::EmitPathRecords(job.context(), nullptr, records, 2));
  EXPECT_THAT(job.Operators(),
              ElementsAre("NewPath", "SetCursor Point=ubyte_xy(10, 10)",
                          "LineRelPath NumberOfPoints=uint16(2) PointType=ubyte(1) data=FB[4]", "CloseSubPath",
                          "SetCursor Point=ubyte_xy(100, 100)",
                          "BezierRelPath NumberOfPoints=uint16(3) PointType=ubyte(1) data=FB[6]", "CloseSubPath"));
}

// After the start four control points are left, and curves take three each. An empty list of
// records is refused as well.
TEST(PathWriter, BezierRecordOfFourPointsAfterTheStartFails) {
  qvtest::PclxlJob job;
  auto points = Fix({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
  const PATHDATA record{PD_BEGINSUBPATH | PD_BEZIERS, 5, points.data()};
  SetLastError(0);
  EXPECT_FALSE(Qvpf::EmitPathRecords(job.context(), nullptr, &record, 1));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(Qvpf::EmitPathRecords(job.context(), nullptr, nullptr, 0));
}

}  // namespace

namespace {

// As with far lines, the curve is written in absolute bytes from the moved origin: (0, 0), (10,
// 20) and (30, 0).
TEST(PathWriter, FarBezierCurvesAreWrittenAgainstTheirOwnOrigin) {
  qvtest::PclxlJob job;
  const POINTL points[] = {{300000, 300000}, {300010, 300020}, {300030, 300000}};
  EXPECT_EQ(Qvpf::EmitBezierPath(job.context(), 3, points, {0, 0}), 0);
  const auto lines = job.Operators();
  const auto curve = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.rfind("Bezier", 0) == 0; });
  ASSERT_NE(curve, lines.end());
  EXPECT_EQ(*curve, "BezierPath NumberOfPoints=uint16(3) PointType=ubyte(1) data=FB[6]");
  // Two points cannot make a curve, so the call answers -1.
  EXPECT_EQ(Qvpf::EmitBezierPath(job.context(), 2, points, {0, 0}), -1);
}

}  // namespace
