// The watermark drawn with GDI on a Unidrv page before the page ends.
#include "ui/docevent/watermark_unidrv.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "framework/base/local_memory.h"
#include "ui/docevent/bmp_file.h"
#include "ui/docevent/watermark_info.h"
#include "ui/minigdi/bmp_reading.h"
#include "ui/minigdi/density.h"

namespace Qvpf {

namespace {

constexpr double kPi = 3.1415926536;
// A little below pi, so the cosine of a reduced angle of exactly 90 degrees stays just above zero
// and the turned box in PlaceMark keeps positive extents.
constexpr double kReducedPi = 3.1415925;
constexpr double kItalicSlant = 0.2679492;  // tan 15 degrees

struct PositionRow {
  const char* name;
  WORD code;
};
// PlaceMark takes these codes apart with a shift and a mask: "RightTop", 0x0301, gives column 3
// and row 1. A new row must keep both bytes within 1 to 3.
constexpr PositionRow kPositionCodes[] = {{"LeftTop", 0x0101},    {"Top", 0x0201},    {"RightTop", 0x0301},
                                          {"Left", 0x0102},       {"Center", 0x0202}, {"Right", 0x0302},
                                          {"LeftBottom", 0x0103}, {"Bottom", 0x0203}, {"RightBottom", 0x0303}};

// `read` tells a failed read from an option that is really empty; the text alone cannot.
std::string CurrentText(IDeviceModelMgr& manager, const char* feature, bool& read) {
  std::string text;
  read = SUCCEEDED(manager.GetCurrentOptionA(feature, text));
  return text;
}

// An unreadable setting or a name outside the table falls back to tiling, so even a mark that is
// not repeated can come out tiled.
WORD PositionCode(IDeviceModelMgr& manager) {
  bool read = false;
  const std::string name = CurrentText(manager, "wmPosition", read);
  for (const PositionRow& row : kPositionCodes)
    if (read && name == row.name) return row.code;
  return kPositionTiled;
}

// Only "Off" and a failed read give no border; a readable text other than "Off" and "Circle" gives
// the rectangle.
WORD BorderCode(IDeviceModelMgr& manager) {
  bool read = false;
  const std::string name = CurrentText(manager, "wmBorder", read);
  if (!read || name == "Off") return kMarkBorderNone;
  return name == "Circle" ? kMarkBorderCircle : kMarkBorderRectangle;
}

// Reads from the job's DEVMODE, not from the manager's current state. The size handed over spans
// the public part and the driver's private part behind it. Failure comes back as an empty string,
// which callers treat as a missing option.
std::string JobOption(IDeviceModelMgr& manager, const DEVMODEW* devmode, const char* feature) {
  LPCSTR option = nullptr;
  if (!devmode) return {};
  const DWORD size = DWORD{devmode->dmSize} + devmode->dmDriverExtra;
  if (FAILED(manager.GetCurrentOptionEx(devmode, size, feature, &option)) || !option) return {};
  return option;
}

struct Area {
  double width;
  double height;
};

// The reply holds two rectangles of four floats: the first serves a direct mark, the second a
// repeated one. The absolute differences make the order of the corners irrelevant.
Area MarkArea(const PageMarkReply& reply, bool direct) {
  const float* r = reply.watermarkAreas + (direct ? 0 : 4);
  return {std::fabs(double(r[2]) - r[0]), std::fabs(double(r[3]) - r[1])};
}

// The watermark's offsets scaled to the mark area; none when the paper's
// printable extents cannot be had.
void PageOffsets(const MarkDrawingContext& context, const Area& area, double& u, double& v) {
  // Zeroed first, so that each early return below leaves the mark unshifted.
  u = v = 0;
  if (context.offsetsOff || !context.manager) return;
  std::vector<std::string> numbers;
  if (!ReadJobImageableArea(*context.manager, context.devmode, numbers)) return;
  const auto number = [&](int i) { return std::strtod(numbers[static_cast<size_t>(i)].c_str(), nullptr); };
  // The second number of each pair comes off twice, once for each side. With 29700, 500, 21000 and
  // 400 the extents are (21000 - 800) / 100 = 202 across and (29700 - 1000) / 100 = 287 down.
  double horizontalExtent = (number(2) - 2 * number(3)) / 100;
  double verticalExtent = (number(0) - 2 * number(1)) / 100;
  if (JobOption(*context.manager, context.devmode, "Orientation") == "Landscape")
    std::swap(horizontalExtent, verticalExtent);
  int horizontal = 0, vertical = 0;
  if (FAILED(context.manager->GetCurrentOptionInt("wmHorizontal", horizontal)) ||
      FAILED(context.manager->GetCurrentOptionInt("wmVertical", vertical)) || horizontalExtent <= 0 ||
      verticalExtent <= 0)
    return;
  // The offset keeps its proportion to the printable extent: 50 on an extent of 200 becomes 1200
  // in an area 4800 wide. The check above keeps the divisor positive.
  u = horizontal * area.width / horizontalExtent;
  v = vertical * area.height / verticalExtent;
}

struct PointD {
  double x;
  double y;
};

// Where copy i of the mark's box goes: a rotation, a translation and, when
// tiled, a step per column and row.
struct MarkPlacement {
  double cosine = 1;
  double sine = 0;
  double tx = 0;
  double ty = 0;
  double stepX = 0;
  double stepY = 0;
  // Zero columns marks a single copy: Count then gives 1 and Map adds no step, which also avoids
  // dividing by zero.
  LONG columns = 0;
  LONG rows = 0;

  LONG Count() const { return columns == 0 ? 1 : std::min(columns * rows, kMaxMarkCopies); }
  // Turns the point counter-clockwise as seen on the page, where y grows downwards, then moves it.
  // Copies run row by row: with 3 columns, copy 5 stands in column 2 of row 1, both counted from
  // 0.
  PointD Map(PointD p, LONG copy) const {
    PointD mapped{p.x * cosine + p.y * sine + tx, -p.x * sine + p.y * cosine + ty};
    if (columns == 0) return mapped;
    mapped.x += (copy % columns) * stepX;
    mapped.y += (copy / columns) * stepY;
    return mapped;
  }
};

// Copies along one side, or 0 when the step is no step.
LONG TileCount(double length, double step) {
  if (!(step > 0)) return 0;
  // Rounding up keeps a last copy that fits only in part: a length of 1000 with a step of 300
  // gives 4. The cap is applied while the value is still a double, before the cast to LONG.
  return static_cast<LONG>(std::min(std::ceil(length / step), double(kMaxMarkCopies)));
}

// Finds the turned box's extents m and n, shifts the box so that its upper left bound lies at the
// origin, then either sets the tiling steps or moves it to its column and row. It expects an angle
// of 0 to 360. False means that no copy fits the tiling.
bool PlaceMark(const Area& area, double bw, double bh, int angle, WORD border, WORD position, double u, double v,
               MarkPlacement& placement) {
  const double t = angle * kPi / 180;
  placement.cosine = std::cos(t);
  placement.sine = std::sin(t);
  double m = bw, n = bh;
  if (border == kMarkBorderCircle) {
    // A circle turns about its own centre, so this translation maps the box's centre onto itself
    // and the extents stay bw and bh.
    placement.tx = bw / 2 - (bw / 2 * placement.cosine + bh / 2 * placement.sine);
    placement.ty = bh / 2 - (-bw / 2 * placement.sine + bh / 2 * placement.cosine);
  } else {
    // Folds the angle into 0 to 90, where sine and cosine are not negative and the extents are
    // plain sums: 120 becomes 60, 200 becomes 20. For a box of 200 x 50 at 90 degrees, m is about
    // 50, n about 200 and the start point (0, 200).
    const int reduced = angle <= 90 ? angle : angle <= 180 ? 180 - angle : angle <= 270 ? angle - 180 : 360 - angle;
    const double s = std::sin(reduced * kReducedPi / 180);
    const double c = std::cos(reduced * kReducedPi / 180);
    m = bw * c + bh * s;
    n = bw * s + bh * c;
    // The corner of the turned box that lies leftmost and topmost.
    const PointD start = angle <= 90    ? PointD{0, bw * s}
                         : angle <= 180 ? PointD{bw * c, n}
                         : angle <= 270 ? PointD{m, bh * c}
                                        : PointD{bh * s, 0};
    placement.tx = start.x;
    placement.ty = start.y;
  }
  if (position == kPositionTiled) {
    // The step is the turned box itself, so neighbouring copies touch without overlapping bounds.
    // Page offsets are not applied to tiled marks.
    placement.stepX = m;
    placement.stepY = n;
    placement.columns = TileCount(area.width, m);
    placement.rows = TileCount(area.height, n);
    return placement.columns > 0 && placement.rows > 0;
  }
  const int column = position >> 8;
  const int row = position & 0xFF;
  if (column == 2) placement.tx += area.width / 2 - m / 2;
  if (column == 3) placement.tx += area.width - m;
  placement.tx += u;
  if (row == 2) placement.ty += area.height / 2 - n / 2;
  if (row == 3) placement.ty += area.height - n;
  // Subtracted because y grows downwards: a positive vertical offset moves the mark up.
  placement.ty -= v;
  return true;
}

bool SendCopyOffset(HDC hdc, LONG dx, LONG dy) {
  const LONG offset[2] = {dx, dy};
  return ExtEscape(hdc, static_cast<int>(kEscapePlaceMarkCopy), sizeof offset, reinterpret_cast<LPCSTR>(offset), 0,
                   nullptr) > 0;
}

// The DC's state comes back, and the objects made for the drawing go, when
// the drawing ends.
class MarkDrawing {
 public:
  explicit MarkDrawing(HDC hdc) : m_hdc(hdc), m_saved(SaveDC(hdc)) {
    // From here one logical unit is one device pixel, and no clip region cuts the mark. The window
    // origin is left as it was, which is why the text drawing adds it to its placement.
    SetMapMode(hdc, MM_TEXT);
    SetViewportOrgEx(hdc, 0, 0, nullptr);
    SelectClipRgn(hdc, nullptr);
  }
  ~MarkDrawing() {
    // The restore must come first: it takes the made pens and fonts out of the DC, and GDI does
    // not delete a pen or font that is still selected.
    if (m_saved) RestoreDC(m_hdc, m_saved);
    for (HGDIOBJ object : m_made) DeleteObject(object);
  }
  MarkDrawing(const MarkDrawing&) = delete;
  MarkDrawing& operator=(const MarkDrawing&) = delete;

  bool Saved() const { return m_saved != 0; }
  // Pass `made` as false for stock objects, so that the destructor leaves them alone.
  void Select(HGDIOBJ object, bool made) {
    SelectObject(m_hdc, object);
    if (made && object) m_made.push_back(object);
  }

 private:
  HDC m_hdc;
  int m_saved;
  std::vector<HGDIOBJ> m_made;
};

bool TextSteps(const PageMarkContext& context, const PageMarkReply& reply, const WatermarkLayout& layout, WORD position,
               bool direct) {
  IDeviceModelMgr& manager = *context.manager;
  const COLORREF color = LightenColor(layout.color, layout.density);
  bool read = false;
  // Only the success of this read counts here; the option's text matters to bitmaps alone.
  CurrentText(manager, "WatermarkOptions", read);
  if (!read) return false;
  const LONG resolution = context.devmode->dmPrintQuality;
  LOGFONTW font = layout.font;
  // Points become device pixels: 36 points at 600 dpi give -300. The negative sign asks GDI for
  // the character height rather than the cell height.
  font.lfHeight = -MulDiv(font.lfHeight, resolution, 72);
  font.lfWidth = -MulDiv(font.lfWidth, resolution, 72);
  int angle = 0;
  if (SUCCEEDED(manager.GetCurrentOptionInt("wmAngle", angle))) {
    font.lfEscapement = font.lfOrientation = angle * 10;
  } else {
    font.lfEscapement = 0;
  }
  const MarkDrawingContext drawing{context.manager, context.devmode, false};
  return GdiDrawTextWatermark(drawing, context.hdc, reply, position, font, layout.text, color, BorderCode(manager),
                              direct);
}

bool BitmapSteps(const PageMarkContext& context, const PageMarkReply& reply, const WatermarkLayout& layout,
                 WORD position, bool direct) {
  IDeviceModelMgr& manager = *context.manager;
  std::u16string path;
  if (FAILED(manager.GetCurrentOptionW("wmBitmap", path))) return false;
  // No chosen file counts as success with nothing drawn, unlike a setting that cannot be read.
  if (path.empty()) return true;
  int scale = 0;
  bool read = false;
  if (FAILED(manager.GetCurrentOptionInt("wmScale", scale))) return false;
  const std::string options = CurrentText(manager, "WatermarkOptions", read);
  if (!read) return false;
  const std::string colorMode = JobOption(manager, context.devmode, "ColorMode");
  if (colorMode.empty()) return false;
  const MarkDrawingContext drawing{context.manager, context.devmode, false};
  return GdiDrawBitmapWatermark(drawing, context.hdc, reply, context.devmode->dmPrintQuality, position, path,
                                options == "Transparency", scale, direct, colorMode == "Mono", layout.density);
}

// Only a crafted DEVMODE holds these; no watermark is drawn from them.
bool IsDrawable(const WatermarkLayout& layout) {
  return layout.angle >= 0 && layout.angle <= 360 && layout.density >= 0 && layout.density <= 100 && layout.scale >= 0;
}

}  // namespace

bool ReadJobImageableArea(IDeviceModelMgr& manager, const DEVMODEW* devmode, std::vector<std::string>& area) {
  const std::string paper = JobOption(manager, devmode, "PaperSize");
  if (paper.empty()) return false;
  // PageOffsets indexes all four entries without a check of its own and relies on this size test.
  return SUCCEEDED(manager.GetOptionAttributeList("PaperSize", paper, "ImageableArea", area)) && area.size() == 4;
}

bool EmitWatermark(const PageMarkContext& context, const PageMarkReply& reply) {
  if (!context.manager || !context.devmode || !context.hdc) return false;
  WatermarkLayout layout{};
  if (!CWatermarkInfo(*context.manager).GetWatermarkLayout(layout) || !IsDrawable(layout)) return false;
  // A repeated mark ignores the position setting and is always tiled. `direct` also selects the
  // area in MarkArea and decides whether text copies are drawn at their own coordinates.
  const bool direct = !layout.repeat;
  const WORD position = direct ? PositionCode(*context.manager) : kPositionTiled;
  if (layout.type == kWatermarkBitmap) return BitmapSteps(context, reply, layout, position, direct);
  return TextSteps(context, reply, layout, position, direct);
}

bool GdiDrawTextWatermark(const MarkDrawingContext& context, HDC hdc, const PageMarkReply& reply, WORD position,
                          const LOGFONTW& font, const std::u16string& text, COLORREF color, WORD border, bool direct) {
  MarkDrawing drawing(hdc);
  SetTextAlign(hdc, TA_LEFT | TA_TOP);
  SetBkMode(hdc, TRANSPARENT);
  // A font of no size would take the face's default size: no mark.
  if (text.empty() || font.lfHeight == 0) return true;
  // The measure runs along the baseline, whatever the font's turn.
  drawing.Select(CreateFontIndirectW(&font), true);
  RECT box{};
  // DT_CALCRECT only fills `box`; nothing is drawn yet.
  DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT | DT_NOCLIP);
  double w = box.right - box.left;
  const double h = box.bottom - box.top;
  // Room for the slanted top of the last letter, which the measure does not include: a height of
  // 100 adds about 27.
  if (font.lfItalic) w += h * kItalicSlant;
  if (!(w > 0) || !(h > 0)) return true;

  const Area area = MarkArea(reply, direct);
  POINT windowOrigin{};
  GetWindowOrgEx(hdc, &windowOrigin);
  double bw = w, bh = h;
  double pw = 0;
  if (border != kMarkBorderNone) {
    // The pen grows with the font: a height of 300 gives 18 pixels, or 21 at weight 700.
    pw = static_cast<int>(std::abs(font.lfHeight) * (font.lfWeight == 700 ? 0.07 : 0.06) + 0.5);
    drawing.Select(CreatePen(PS_SOLID, static_cast<int>(pw), color), true);
    // The frame is drawn after the text, so a filled shape would cover it.
    drawing.Select(GetStockObject(HOLLOW_BRUSH), false);
    if (border == kMarkBorderCircle) {
      // The circle encloses the text's diagonal plus the pen on both sides: 300 x 400 with a pen
      // of 18 gives a diameter of 536.
      bw = bh = std::sqrt(w * w + h * h) + 2 * pw;
    } else {
      bw = w * 1.2 + pw;
      bh = h * 1.2 + pw;
    }
  }
  const PointD origin{bw / 2 - w / 2, bh / 2 - h / 2};
  // Back from tenths to whole degrees and into 0 to 359, as PlaceMark expects: 450 gives 45 and
  // 3600 gives 0.
  const int angle = ((static_cast<int>(font.lfEscapement / 10.0 + 0.5) % 360) + 360) % 360;
  double u = 0, v = 0;
  if (direct) PageOffsets(context, area, u, v);
  MarkPlacement placement;
  if (!PlaceMark(area, bw, bh, angle, border, position, u, v, placement)) return true;
  // GDI subtracts the window origin when it maps to the device; adding it here cancels that.
  placement.tx += windowOrigin.x;
  placement.ty += windowOrigin.y;
  SetROP2(hdc, R2_COPYPEN);
  SetTextColor(hdc, color);

  const PointD first = placement.Map(border == kMarkBorderNone ? PointD{0, 0} : origin, 0);
  for (LONG i = 0; i < placement.Count(); ++i) {
    const PointD textOrigin = placement.Map(border == kMarkBorderNone ? PointD{0, 0} : origin, i);
    LONG dx = 0, dy = 0;
    if (position == kPositionTiled) {
      dx = static_cast<LONG>(textOrigin.x - first.x);
      dy = static_cast<LONG>(textOrigin.y - first.y);
      SendCopyOffset(hdc, dx, dy);
    } else if (!direct) {
      dx = static_cast<LONG>(first.x);
      dy = static_cast<LONG>(first.y);
      SendCopyOffset(hdc, dx, dy);
    }
    // When not direct, the offset just sent is taken off again: each tiled copy is drawn at the
    // first one's place and the escape carries the displacement.
    const PointD drawn = direct ? textOrigin : PointD{textOrigin.x - dx, textOrigin.y - dy};
    TextOutW(hdc, static_cast<int>(drawn.x), static_cast<int>(drawn.y), text.c_str(), static_cast<int>(text.size()));
    if (border == kMarkBorderNone) continue;
    const LONG shiftX = position == kPositionTiled ? dx : 0;
    const LONG shiftY = position == kPositionTiled ? dy : 0;
    if (border == kMarkBorderCircle) {
      const PointD centre = placement.Map({bw / 2, bh / 2}, i);
      // GDI centres the pen on the outline, so the outline is pulled in by half the pen width to
      // keep the stroke inside the box.
      Ellipse(hdc, static_cast<int>(centre.x - bw / 2 + pw / 2 + 0.5) - shiftX,
              static_cast<int>(centre.y - bh / 2 + pw / 2 + 0.5) - shiftY,
              static_cast<int>(centre.x + bw / 2 - pw / 2 + 0.5) - shiftX,
              static_cast<int>(centre.y + bh / 2 - pw / 2 + 0.5) - shiftY);
      continue;
    }
    // Inset by half the pen like the circle, then turned corner by corner, since GDI's Rectangle
    // cannot draw a rotated frame.
    const PointD corners[4] = {
        {pw / 2, pw / 2}, {pw / 2 + bw - pw, pw / 2}, {pw / 2 + bw - pw, pw / 2 + bh - pw}, {pw / 2, pw / 2 + bh - pw}};
    POINT shape[4];
    for (int k = 0; k < 4; ++k) {
      const PointD p = placement.Map(corners[k], i);
      shape[k] = {static_cast<LONG>(p.x) - shiftX, static_cast<LONG>(p.y) - shiftY};
    }
    Polygon(hdc, shape, 4);
  }
  return true;
}

bool GdiDrawBitmapWatermark(const MarkDrawingContext& context, HDC hdc, const PageMarkReply& reply, LONG resolution,
                            WORD position, const std::u16string& path, bool transparent, LONG scale, bool direct,
                            bool grey, LONG density) {
  if (!hdc) return false;
  MarkDrawing drawing(hdc);
  if (!drawing.Saved()) return false;
  const Area area = MarkArea(reply, direct);
  const UniqueGlobal<void> block(LoadBmpFile(path.c_str(), grey, density));
  if (!block) return true;
  const auto* base = static_cast<const BYTE*>(GlobalLock(block.get()));
  const auto* info = reinterpret_cast<const BITMAPINFO*>(base);
  const BITMAPINFOHEADER& header = info->bmiHeader;
  // The pixels follow the header and the palette, so biClrUsed must hold the real number of
  // palette entries: 256 colours put them at 40 + 1024 = 1064 bytes.
  const BYTE* bits = base + sizeof header + size_t(header.biClrUsed) * sizeof(RGBQUAD);
  const double xppm = header.biXPelsPerMeter > 0 ? header.biXPelsPerMeter : kDefaultPelsPerMeter;
  const double yppm = header.biYPelsPerMeter > 0 ? header.biYPelsPerMeter : kDefaultPelsPerMeter;
  // Pixels over pixels per metre give metres; the 10 joins 1000 mm per metre with a scale in
  // percent. 1000 pixels at 4000 per metre, scale 100 and 600 dpi are 250 mm, or 5905 device
  // pixels.
  const auto width = static_cast<LONG>(10 / xppm * header.biWidth * scale * resolution / 25.4);
  const auto height = static_cast<LONG>(10 / yppm * std::abs(header.biHeight) * scale * resolution / 25.4);
  // With SRCAND white pixels leave the page as it is and darker ones are combined with it; SRCCOPY
  // replaces what lies below.
  const DWORD rop = transparent ? SRCAND : SRCCOPY;
  const auto stretch = [&](int x, int y) {
    StretchDIBits(hdc, x, y, width, height, 0, 0, header.biWidth, header.biHeight, bits, info, DIB_RGB_COLORS, rop);
  };
  bool result = true;
  if (width <= 0 || height <= 0) {
    GlobalUnlock(block.get());
    return true;
  }
  if (position == kPositionTiled) {
    const LONG columns = TileCount(area.width, width);
    const LONG rows = TileCount(area.height, height);
    LONG copies = 0;
    for (LONG column = 0; column < columns && result; ++column)
      for (LONG row = 0; row < rows && result && copies < kMaxMarkCopies; ++row, ++copies) {
        // Every copy is drawn at the origin and placed by its offset, so a refused escape ends the
        // tiling and makes the result false; otherwise the copies would pile up.
        result = SendCopyOffset(hdc, column * width, row * height);
        if (result) stretch(0, 0);
      }
  } else {
    double u = 0, v = 0;
    PageOffsets(context, area, u, v);
    const int column = position >> 8;
    const int row = position & 0xFF;
    // For column 2, an area 4800 wide and a bitmap of 1000 give 1900, and an offset of 1200 moves
    // that to 3100.
    const int x = (column == 2   ? static_cast<int>((area.width - width) * 0.5)
                   : column == 3 ? static_cast<int>(area.width - width)
                                 : 0) +
                  static_cast<int>(u + 0.5);
    const int y = (row == 2   ? static_cast<int>((area.height - height) * 0.5)
                   : row == 3 ? static_cast<int>(area.height - height)
                              : 0) -
                  static_cast<int>(v + 0.5);
    stretch(x, y);
  }
  GlobalUnlock(block.get());
  return result;
}

}  // namespace Qvpf
