// The PCL XL back end: paths written as PCL XL operators into the output
// sink.
#include <initializer_list>

#include "ui/minigdi/xdriver.h"

namespace Qvpf {

namespace {

// PCL XL tags and the operators and attributes a path needs.
constexpr BYTE kUByte = 0xC0;
constexpr BYTE kUInt16 = 0xC1;
constexpr BYTE kUByteArray = 0xC8;
constexpr BYTE kSInt16Pair = 0xD3;
constexpr BYTE kAttribute = 0xF8;

// Builds the operator stream in memory, so that a path reaches the sink in a single append. Each
// value comes before the attribute it belongs to, and the attributes before their operator.
class PclBytes {
 public:
  void Add(std::initializer_list<BYTE> bytes) { m_bytes.insert(m_bytes.end(), bytes); }
  // Writes both coordinates as 16-bit values, low byte first: 300 (0x012C) becomes 2C 01 and -2
  // becomes FE FF. Coordinates must fit a signed 16-bit number, as higher bits are dropped.
  void Point(const PathPoint& point, BYTE attribute) {
    const auto x = static_cast<uint16_t>(point.x);
    const auto y = static_cast<uint16_t>(point.y);
    Add({kSInt16Pair, BYTE(x), BYTE(x >> 8), BYTE(y), BYTE(y >> 8), kAttribute, attribute});
  }
  void Color(COLORREF color, BYTE op) {
    // The 3 is the array's length, itself sent as a byte; red, green and blue follow in that
    // order.
    Add({kUByteArray, kUByte, 3, GetRValue(color), GetGValue(color), GetBValue(color), kAttribute, 0x0B, op});
  }
  const std::vector<BYTE>& Bytes() const { return m_bytes; }

 private:
  std::vector<BYTE> m_bytes;
};

constexpr BYTE kSetPenSource = 0x79;
constexpr BYTE kSetBrushSource = 0x63;

void AddElements(PclBytes& out, const PointList& points) {
  for (size_t i = 0; i < points.size(); ++i) {
    const uint8_t type = points[i].type & ~kPathCloseFigure;
    // A curve uses up three points, and the close flag is then taken from the last; one cut short
    // by the end of the list is left out.
    if (type == kPathBezierTo && i + 2 < points.size()) {
      out.Point(points[i], 0x51);
      out.Point(points[i + 1], 0x52);
      out.Point(points[i + 2], 0x45);
      out.Add({0x93});
      i += 2;
    } else if (type == kPathLineTo) {
      out.Point(points[i], 0x45);
      out.Add({0x9B});
    } else if (type == kPathMoveTo) {
      out.Point(points[i], 0x4C);
      out.Add({0x6B});
    } else {
      continue;
    }
    if (points[i].type & kPathCloseFigure) out.Add({0x84});
  }
}

}  // namespace

bool CXDriverPCL::StrokePath(const XDriverContext& context, const PointList& points, const BrushInfo* stroke,
                             const PenInfo* pen) {
  return StrokeAndFillPath(context, points, stroke, pen, nullptr);
}

bool CXDriverPCL::FillPath(const XDriverContext& context, const PointList& points, const BrushInfo* fill) {
  return StrokeAndFillPath(context, points, nullptr, nullptr, fill);
}

// Serves all three path calls, with null marking what is absent: StrokePath passes no fill,
// FillPath no stroke or pen. Without a pen the width is 2.
bool CXDriverPCL::StrokeAndFillPath(const XDriverContext&, const PointList& points, const BrushInfo* stroke,
                                    const PenInfo* pen, const BrushInfo* fill) {
  if (points.empty()) return false;
  PclBytes out;
  out.Add({kUByte, 2, kAttribute, 0x03, 0x6A});
  const auto width = static_cast<uint16_t>(pen ? pen->width : 2);
  out.Add({kUInt16, BYTE(width), BYTE(width >> 8), kAttribute, 0x4B, 0x7A});
  // The outline takes the fill's colour when no pen colour is given.
  if (const BrushInfo* penColor = stroke ? stroke : fill)
    out.Color(penColor->color, kSetPenSource);
  else
    out.Add({kUByte, 0, kAttribute, 0x05, kSetPenSource});
  if (fill)
    out.Color(fill->color, kSetBrushSource);
  else
    out.Add({kUByte, 0, kAttribute, 0x04, kSetBrushSource});
  out.Add({0x85});
  AddElements(out, points);
  out.Add({0x86});
  return WriteData(out.Bytes().data(), out.Bytes().size());
}

}  // namespace Qvpf
