// The numbers of the PCL XL protocol that the reader needs.
#include "host/pclxl/pclxl_tags.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace qvhost::pclxl {
namespace {

// Answers what a tag or attribute id means, from three constant tables searched through FindIn.
// The reader asks FindDataType first and FindOperator later for each tag in a stream, then
// FindAttribute for the id behind a value; a null result makes it refuse the job. ElementSize and
// ShapeCount then tell how many bytes a value takes. Nothing here changes at run time, so the
// look-ups need no set-up and may be called in any order.
constexpr DataUse N = DataUse::kNone;
constexpr DataUse D = DataUse::kAlways;
// With this mark the reader looks for a data block only when the operator has a NumberOfPoints
// attribute.
constexpr DataUse P = DataUse::kWithPointCount;

// The last column decides whether the reader expects a data block after the operator. A wrong mark
// fails valid jobs: D where there is no block reports missing data, and N where there is one
// leaves its length tag to be refused as data that no operator reads. PageState::Apply compares
// these names as text, so a name changed here alone would silently skip its handler.
constexpr OperatorInfo kOperators[] = {
    {0x41, "BeginSession", N},
    {0x42, "EndSession", N},
    {0x43, "BeginPage", N},
    {0x44, "EndPage", N},
    {0x47, "Comment", N},
    {0x48, "OpenDataSource", N},
    {0x49, "CloseDataSource", N},
    {0x4F, "BeginFontHeader", N},
    {0x50, "ReadFontHeader", D},
    {0x51, "EndFontHeader", N},
    {0x52, "BeginChar", N},
    {0x53, "ReadChar", D},
    {0x54, "EndChar", N},
    {0x55, "RemoveFont", N},
    {0x56, "SetCharAttributes", N},
    {0x5B, "BeginStream", N},
    {0x5C, "ReadStream", D},
    {0x5D, "EndStream", N},
    {0x5E, "ExecStream", N},
    {0x5F, "RemoveStream", N},
    {0x60, "PopGS", N},
    {0x61, "PushGS", N},
    {0x62, "SetClipReplace", N},
    {0x63, "SetBrushSource", N},
    {0x64, "SetCharAngle", N},
    {0x65, "SetCharScale", N},
    {0x66, "SetCharShear", N},
    {0x67, "SetClipIntersect", N},
    {0x68, "SetClipRectangle", N},
    {0x69, "SetClipToPage", N},
    {0x6A, "SetColorSpace", N},
    {0x6B, "SetCursor", N},
    {0x6C, "SetCursorRel", N},
    {0x6D, "SetHalftoneMethod", N},
    {0x6E, "SetFillMode", N},
    {0x6F, "SetFont", N},
    {0x70, "SetLineDash", N},
    {0x71, "SetLineCap", N},
    {0x72, "SetLineJoin", N},
    {0x73, "SetMiterLimit", N},
    {0x74, "SetPageDefaultCTM", N},
    {0x75, "SetPageOrigin", N},
    {0x76, "SetPageRotation", N},
    {0x77, "SetPageScale", N},
    {0x78, "SetPaintTxMode", N},
    {0x79, "SetPenSource", N},
    {0x7A, "SetPenWidth", N},
    {0x7B, "SetROP", N},
    {0x7C, "SetSourceTxMode", N},
    {0x7D, "SetCharBoldValue", N},
    {0x7F, "SetClipMode", N},
    {0x80, "SetPathToClip", N},
    {0x81, "SetCharSubMode", N},
    {0x84, "CloseSubPath", N},
    {0x85, "NewPath", N},
    {0x86, "PaintPath", N},
    {0x91, "ArcPath", N},
    {0x93, "BezierPath", P},
    {0x95, "BezierRelPath", P},
    {0x96, "Chord", N},
    {0x97, "ChordPath", N},
    {0x98, "Ellipse", N},
    {0x99, "EllipsePath", N},
    {0x9B, "LinePath", P},
    {0x9D, "LineRelPath", P},
    {0x9E, "Pie", N},
    {0x9F, "PiePath", N},
    {0xA0, "Rectangle", N},
    {0xA1, "RectanglePath", N},
    {0xA2, "RoundRectangle", N},
    {0xA3, "RoundRectanglePath", N},
    {0xA8, "Text", N},
    {0xA9, "TextPath", N},
    {0xB0, "BeginImage", N},
    {0xB1, "ReadImage", D},
    {0xB2, "EndImage", N},
    {0xB3, "BeginRastPattern", N},
    {0xB4, "ReadRastPattern", D},
    {0xB5, "EndRastPattern", N},
    {0xB6, "BeginScan", N},
    {0xB8, "EndScan", N},
    {0xB9, "ScanLineRel", D},
    {0xBF, "PassThrough", D},
};

// A row fixes how many bytes follow the tag. Tag 0xD3, sint16_xy, means 2 elements of 2 bytes, so
// 4 bytes. An array has its own length first: tag 0xC9 with a count of 3 has 6 bytes of elements
// after that length.
constexpr DataTypeInfo kDataTypes[] = {
    {0xC0, "ubyte", kScalar, Element::kUByte},        {0xC1, "uint16", kScalar, Element::kUInt16},
    {0xC2, "uint32", kScalar, Element::kUInt32},      {0xC3, "sint16", kScalar, Element::kSInt16},
    {0xC4, "sint32", kScalar, Element::kSInt32},      {0xC5, "real32", kScalar, Element::kReal32},
    {0xC8, "ubyte_array", kArray, Element::kUByte},   {0xC9, "uint16_array", kArray, Element::kUInt16},
    {0xCA, "uint32_array", kArray, Element::kUInt32}, {0xCB, "sint16_array", kArray, Element::kSInt16},
    {0xCC, "sint32_array", kArray, Element::kSInt32}, {0xCD, "real32_array", kArray, Element::kReal32},
    {0xD0, "ubyte_xy", kXy, Element::kUByte},         {0xD1, "uint16_xy", kXy, Element::kUInt16},
    {0xD2, "uint32_xy", kXy, Element::kUInt32},       {0xD3, "sint16_xy", kXy, Element::kSInt16},
    {0xD4, "sint32_xy", kXy, Element::kSInt32},       {0xD5, "real32_xy", kXy, Element::kReal32},
    {0xE0, "ubyte_box", kBox, Element::kUByte},       {0xE1, "uint16_box", kBox, Element::kUInt16},
    {0xE2, "uint32_box", kBox, Element::kUInt32},     {0xE3, "sint16_box", kBox, Element::kSInt16},
    {0xE4, "sint32_box", kBox, Element::kSInt32},     {0xE5, "real32_box", kBox, Element::kReal32},
};

constexpr uint8_t S = kScalar;
constexpr uint8_t XY = kXy;
constexpr uint8_t BOX = kBox;
constexpr uint8_t A = kArray;
// Shapes are bits that can be combined. MediaSize, for one, may come as a single number or as an
// array, while an attribute marked A alone refuses a scalar.
constexpr uint8_t SA = kScalar | kArray;

// The last column is the mask ReadAttribute tests a value's shape against. Code finds attributes
// by these names through Record::Find, which returns null for a name it does not know, so a
// spelling changed here must change there too. An id without a row stops the reading of the job,
// even if no later code would use the attribute.
constexpr AttributeInfo kAttributes[] = {
    {2, "PaletteDepth", S},
    {3, "ColorSpace", S},
    {4, "NullBrush", S},
    {5, "NullPen", S},
    {6, "PaletteData", A},
    {8, "PatternSelectID", S},
    {9, "GrayLevel", S},
    {10, "Lightness", S},
    {11, "RGBColor", A},
    {12, "PatternOrigin", XY},
    {13, "NewDestinationSize", XY},
    {14, "PrimaryArray", A},
    {15, "PrimaryDepth", S},
    {16, "Saturation", S},
    {17, "ColorimetricColorSpace", S},
    {18, "XYChromaticities", A},
    {19, "WhiteReferencePoint", A},
    {20, "CRGBMinMax", A},
    {21, "GammaGain", A},
    {29, "AllObjectTypes", S},
    {30, "TextObjects", S},
    {31, "VectorObjects", S},
    {32, "RasterObjects", S},
    {33, "DeviceMatrix", S},
    {34, "DitherMatrixDataType", S},
    {35, "DitherOrigin", XY},
    {36, "MediaDestination", SA},
    {37, "MediaSize", SA},
    {38, "MediaSource", S},
    {39, "MediaType", SA},
    {40, "Orientation", S},
    {41, "PageAngle", S},
    {42, "PageOrigin", XY},
    {43, "PageScale", XY},
    {44, "ROP3", S},
    {45, "TxMode", S},
    {47, "CustomMediaSize", XY},
    {48, "CustomMediaSizeUnits", S},
    {49, "PageCopies", S},
    {50, "DitherMatrixSize", XY},
    {51, "DitherMatrixDepth", S},
    {52, "SimplexPageMode", S},
    {53, "DuplexPageMode", S},
    {54, "DuplexPageSide", S},
    {65, "ArcDirection", S},
    {66, "BoundingBox", BOX},
    {67, "DashOffset", S},
    {68, "EllipseDimension", XY},
    {69, "EndPoint", XY},
    {70, "FillMode", S},
    {71, "LineCapStyle", S},
    {72, "LineJoinStyle", S},
    {73, "MiterLength", S},
    {74, "LineDashStyle", A},
    {75, "PenWidth", S},
    {76, "Point", XY},
    {77, "NumberOfPoints", S},
    {78, "SolidLine", S},
    {79, "StartPoint", XY},
    {80, "PointType", S},
    {81, "ControlPoint1", XY},
    {82, "ControlPoint2", XY},
    {83, "ClipRegion", S},
    {84, "ClipMode", S},
    {98, "ColorDepth", S},
    {99, "BlockHeight", S},
    {100, "ColorMapping", S},
    {101, "CompressMode", S},
    {102, "DestinationBox", BOX},
    {103, "DestinationSize", XY},
    {104, "PatternPersistence", S},
    {105, "PatternDefineID", S},
    {107, "SourceHeight", S},
    {108, "SourceWidth", S},
    {109, "StartLine", S},
    {110, "PadBytesMultiple", S},
    {111, "BlockByteLength", S},
    {115, "NumberOfScanLines", S},
    {120, "ColorTreatment", S},
    {129, "CommentData", A},
    {130, "DataOrg", S},
    {134, "Measure", S},
    {136, "SourceType", S},
    {137, "UnitsPerMeasure", XY},
    {139, "StreamName", A},
    {140, "StreamDataLength", S},
    {141, "PCLSelectFont", A},
    {143, "ErrorReport", S},
    {145, "VUExtension", S},
    {146, "VUDataLength", S},
    {147, "VUAttr1", kAnyShape},
    {148, "VUAttr2", kAnyShape},
    {149, "VUAttr3", kAnyShape},
    {150, "VUAttr4", kAnyShape},
    {151, "VUAttr5", kAnyShape},
    {152, "VUAttr6", kAnyShape},
    {161, "CharAngle", S},
    {162, "CharCode", S},
    {163, "CharDataSize", S},
    {164, "CharScale", XY},
    {165, "CharShear", XY},
    {166, "CharSize", S},
    {167, "FontHeaderLength", S},
    {168, "FontName", A},
    {169, "FontFormat", S},
    {170, "SymbolSet", S},
    {171, "TextData", A},
    {172, "CharSubModeArray", A},
    {173, "WritingMode", S},
    {175, "XSpacingData", A},
    {176, "YSpacingData", A},
    {177, "CharBoldValue", S},
};

// Each table is sorted by its key, so a look-up is a binary search.
static_assert(std::is_sorted(std::begin(kOperators), std::end(kOperators),
                             [](const auto& a, const auto& b) { return a.tag < b.tag; }));
// Equal neighbours still count as sorted, so this does not rule out two rows with one tag; the
// look-up would return the first of them.
static_assert(std::is_sorted(std::begin(kDataTypes), std::end(kDataTypes),
                             [](const auto& a, const auto& b) { return a.tag < b.tag; }));
// A row added out of order stops the build here, where otherwise the binary search could miss ids
// that are in the table.
static_assert(std::is_sorted(std::begin(kAttributes), std::end(kAttributes),
                             [](const auto& a, const auto& b) { return a.id < b.id; }));

// The member pointer names the key field, which lets one search serve tables keyed by tag and by
// id. The result points into the constant table itself, so it stays valid for the whole program
// and is not to be freed.
template <typename Table, typename Key, typename Member>
auto* FindIn(const Table& table, Key key, Member member) {
  // Finds the first row whose key is not less than the wanted one, which need not be an equal one.
  auto it = std::lower_bound(std::begin(table), std::end(table), key,
                             [member](const auto& entry, Key wanted) { return entry.*member < wanted; });
  // The end test must come first, as a key above the last row gives no row to read. The equality
  // test handles gaps: operator tag 0x45 lands on the row for 0x47 and so returns null.
  return it != std::end(table) && (*it).*member == key ? &*it : nullptr;
}

}  // namespace

const OperatorInfo* FindOperator(uint8_t tag) { return FindIn(kOperators, tag, &OperatorInfo::tag); }
const DataTypeInfo* FindDataType(uint8_t tag) { return FindIn(kDataTypes, tag, &DataTypeInfo::tag); }
// The key is 16 bits wide because ids may come in a two-byte form; id 3 finds ColorSpace in either
// form.
const AttributeInfo* FindAttribute(uint16_t id) { return FindIn(kAttributes, id, &AttributeInfo::id); }

size_t ElementSize(Element element) {
  // Indexed by the enumerator's number, so the sizes must stand in the order of the Element enum.
  // A new element type needs its size added here, and one above 4 bytes would not fit the 32-bit
  // number the reader builds.
  constexpr std::array<size_t, 6> kSizes = {1, 2, 4, 2, 4, 4};
  return kSizes[static_cast<size_t>(element)];
}

// Expects a single shape, not a combined mask, which would fall to the default.
size_t ShapeCount(Shape shape) {
  switch (shape) {
    case kXy: return 2;
    case kBox: return 4;
    // Right for a scalar. For an array the 1 is only a placeholder, which ReadValue replaces with
    // the count read from the stream.
    default: return 1;
  }
}

}  // namespace qvhost::pclxl
