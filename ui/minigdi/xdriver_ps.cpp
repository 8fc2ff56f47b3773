// The PostScript back end: paths, brushes and bitmaps written as
// PostScript text into the output sink.
#include <algorithm>
#include <initializer_list>

#include "ui/minigdi/xdriver.h"

namespace Qvpf {

namespace {

// Turns paths, brushes and bitmaps into PostScript text that the attached sink collects. A path
// call builds its text in a PsText, colour and path together, and ends it with the painting
// operator. Order matters in that text, since the interpreter runs it as it reads: colour space
// before colour, path before paint. A bitmap carries its own small program, which first reads the
// ASCII85 rows into an array and then feeds them to the image operator.
std::string_view HatchRows(int32_t style) {
  switch (style) {
    case 0: return "11 88 11 88 11 88 11 88";
    case 1: return "AA 55 AA 55 AA 55 AA 55";
    case 2: return "EE 77 EE 77 EE 77 EE 77";
    default: return "FF FF FF FF FF FF FF FF";
  }
}

// PaintType 2 makes a pattern without a colour of its own. That is why the colour space is a
// pattern over DeviceRGB, and why EmitPsColor puts three components before the pattern's name.
void EmitPsPatternDef(PsText& out, int32_t style) {
  out << "/specialpattern {<</PatternType 1/PaintType 2/TilingType 3/BBox [0 0 8 8] /XStep 8/YStep 8 "
         "/PaintProc{ pop 8 8 true [ 1 0 0 1 0 0] {< "
      << HatchRows(style) << " >} imagemask}\r\n>>matrix makepattern} def\r\n[/Pattern /DeviceRGB] setcolorspace\r\n";
}

void EmitPsColor(PsText& out, const BrushInfo& brush) {
  // PostScript components run from 0 to 1, so the division is left to the interpreter: 128 becomes
  // 128 255 div.
  const auto component = [&](BYTE value) { out << value << " 255 div "; };
  if (brush.kind == kBrushSolid) {
    out << "\r\n[/DeviceRGB] setcolorspace\r\n";
  } else if (brush.kind == kBrushHatched) {
    EmitPsPatternDef(out, brush.hatchStyle);
  } else {
    // Other brush kinds write nothing, and the colour already in force stays.
    return;
  }
  component(GetRValue(brush.color));
  component(GetGValue(brush.color));
  component(GetBValue(brush.color));
  out << (brush.kind == kBrushHatched ? "specialpattern setcolor\r\n" : "setcolor\r\n");
}

void EmitPsPath(PsText& out, const PointList& points) {
  out << "newpath\r\n";
  int elements = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const PathPoint& p = points[i];
    const uint8_t type = p.type & ~kPathCloseFigure;
    if (type == kPathBezierTo && i + 2 < points.size()) {
      const PathPoint& q = points[i + 1];
      const PathPoint& r = points[i + 2];
      out.Numbers({p.x, p.y, q.x, q.y, r.x, r.y}) << "curveto ";
      i += 2;
    } else if (type == kPathLineTo) {
      out.Numbers({p.x, p.y}) << "lineto ";
    } else if (type == kPathMoveTo) {
      out.Numbers({p.x, p.y}) << "moveto ";
    } else {
      continue;
    }
    if (points[i].type & kPathCloseFigure) out << "closepath\r\n";
    // Twelve written elements share a line; skipped points do not count.
    if (++elements % 12 == 0) out << "\r\n";
  }
}

}  // namespace

bool CXDriverPS::StrokePath(const XDriverContext&, const PointList& points, const BrushInfo* stroke,
                            const PenInfo* pen) {
  if (points.empty()) return false;
  PsText out;
  out << "1 setlinejoin\r\n";
  if (stroke) EmitPsColor(out, *stroke);
  if (pen) out << pen->width << " setlinewidth\r\n";
  EmitPsPath(out, points);
  WriteText(out.Text());
  return WriteText("stroke\r\n");
}

bool CXDriverPS::StrokeAndFillPath(const XDriverContext&, const PointList& points, const BrushInfo*, const PenInfo*,
                                   const BrushInfo* fill) {
  if (points.empty()) return false;
  PsText out;
  EmitPsPath(out, points);
  // The path is already fixed in device space here, so initmatrix does not move it; it only makes
  // a hatch pattern follow the default matrix. The grestore afterwards brings back the matrix and
  // colour.
  out << "gsave\r\ninitmatrix\r\n";
  if (fill) EmitPsColor(out, *fill);
  WriteText(out.Text());
  return WriteText("fill\r\ngrestore\r\n");
}

bool CXDriverPS::FillPath(const XDriverContext& context, const PointList& points, const BrushInfo* fill) {
  return StrokeAndFillPath(context, points, nullptr, nullptr, fill);
}

std::string EmitAscii85Rows(const BITMAPINFOHEADER& header, const BYTE* bits) {
  const size_t rowBytes = size_t(header.biWidth) * 3;
  // DIB rows are padded to four bytes: 5 pixels give 15 bytes of data and a stride of 16.
  const size_t stride = (rowBytes + 3) / 4 * 4;
  const size_t rows = header.biHeight < 0 ? size_t(-int64_t(header.biHeight)) : size_t(header.biHeight);
  std::string text;
  text.reserve(rows * (rowBytes / 4 * 5 + 7));
  std::vector<BYTE> row(rowBytes);
  for (size_t r = rows; r-- > 0;) {
    const BYTE* source = bits + r * stride;
    // Reversing the whole row turns blue-green-red into red-green-blue but also mirrors the
    // pixels; DrawBitmap undoes that with a negative horizontal scale.
    for (size_t i = 0; i < rowBytes; ++i) row[i] = source[rowBytes - 1 - i];
    for (size_t i = 0; i < rowBytes; i += 4) {
      const size_t n = std::min<size_t>(4, rowBytes - i);
      uint32_t value = 0;
      for (size_t k = 0; k < 4; ++k) value = value << 8 | (k < n ? row[i + k] : 0);
      // Only a full group of zeros may shrink to z. A short last group is padded with zeros and
      // written as n + 1 characters, so 3 bytes give 4.
      if (n == 4 && value == 0) {
        text += 'z';
        continue;
      }
      char group[5];
      for (int k = 4; k >= 0; --k, value /= 85) group[k] = static_cast<char>('!' + value % 85);
      text.append(group, n + 1);
    }
    // Each row ends its own data, because the loader opens a new decode filter for each row.
    text += "~>";
  }
  return text;
}

bool CXDriverPS::DrawBitmap(const XDriverContext&, const RECT& rect, const BITMAPINFO* header, const BYTE* bits,
                            DWORD) {
  if (!header || !bits || header->bmiHeader.biBitCount != 24) return false;
  const long long w = header->bmiHeader.biWidth;
  const long long h = header->bmiHeader.biHeight;
  PsText out;
  out << "%DrawWatermark\r\ngsave\r\n/wmstrarray " << h << " array def\r\n/loadimage { 0 1 " << h
      << " 1 sub { /imageline exch def\r\nwmstrarray imageline\r\ncurrentfile /ASCII85Decode filter " << w * 3
      << "  string readstring pop put } for } bind def\r\nloadimage\r\n";
  out << EmitAscii85Rows(header->bmiHeader, bits) << "\r\n";
  // The origin moves to the rectangle's right edge and x runs leftwards, which puts the mirrored
  // rows the right way round.
  out << "/line 0 def /imagedata { line " << h
      << " lt { wmstrarray line get line 1 add /line exch def } { () } ifelse } bind def\r\n/DeviceRGB "
         "setcolorspace\r\n"
      << rect.right << " " << rect.top << " translate -" << (rect.right - rect.left) << " " << (rect.bottom - rect.top)
      << " scale\r\n/imageHeight " << h << " def\r\n/imageWidth " << w
      << " def\r\n/WMBmpDict 12 dict def\r\nWMBmpDict begin\r\n/ImageType 1 def\r\n/Height imageHeight "
         "def\r\n/Width imageWidth def\r\n/ImageMatrix [Width 0 0 Height 0 0] def\r\n/MultipleDataSources false "
         "def\r\n/DataSource { imagedata } cvx def\r\n/BitsPerComponent 8 def\r\n/Decode [0 1 0 1 0 1] "
         "def\r\n/Interpolate false def\r\nend\r\nWMBmpDict image grestore\r\n";
  return WriteText(out.Text());
}

}  // namespace Qvpf
