// The preview of the current watermark on a sheet, drawn by the painter of
// printed pages so both look the same, and dragged in the editor.
#include "ui/dialogs/watermark_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/base/text_convert.h"
#include "ui/controls/margins.h"
#include "ui/docevent/watermark_info.h"
#include "ui/host/data_mgr.h"
#include "ui/host/msg_info.h"
#include "ui/host/page_predicates.h"
#include "ui/minigdi/watermark_painter.h"

namespace Qvpf {
namespace {

// Paints a sheet of paper with the current watermark and, in the editor, turns mouse positions
// into the watermark's offsets. Each paint and each drag step first calls SetUpPage, which derives
// the sheet, its printable area and its margins from the settings into m_geometry; drawing and hit
// testing then share those numbers. DrawPage renders at the resolution of m_screen and
// ComposeSheet shrinks the result into the control. It also records the watermark's size, which
// PlaceAtPointer needs, so a paint has to come before a drag can be placed correctly.
bool g_previewPointerSuppressed = false;

// One millimetre is 1/25.4 inch.
constexpr double kPreviewInchesPerMm = 0.03937008;
// Total for both sides: the sheet keeps half of it, 5 pixels, free at each end of its longer side.
constexpr int kPreviewSheetBorder = 10;
constexpr int kPreviewEditorShadow = 5;
constexpr int kPreviewTabShadow = 3;
constexpr int kPreviewHorizontalItem = 41038;
constexpr int kPreviewVerticalItem = 41040;
constexpr int kPreviewOffsetTextUnits = 9;
constexpr double kPreviewFallbackScale = 0.1;
constexpr COLORREF kPreviewMarkColour = 0xFF00FF;
// In page pixels, before the scale of the bitmap is applied.
constexpr int kPreviewMarkRadius = 15;

// Adding one half before the cast rounds positive values to the nearest pixel: 4961 at a scale of
// 0.1 gives 496.
int PreviewScaled(LONG value, double scale) { return static_cast<int>(value * scale + 0.5); }

// Micrometres to page pixels at `dpi`.
LONG PreviewPagePixels(LONG micrometres, int dpi) {
  // For example, 210000 micrometres at 600 dpi are 4960.63 pixels, rounded to 4961.
  return static_cast<LONG>(micrometres * kPreviewInchesPerMm * dpi / 1000 + 0.5);
}

// An attribute that cannot be read gives an empty list, so callers must check the size before
// indexing. Text that is no number becomes 0.
std::vector<LONG> PreviewPaperNumbers(CDataMgr& dataMgr, const std::string& option, const char* attribute) {
  std::vector<std::string> values;
  std::vector<LONG> numbers;
  if (dataMgr.GetOptionAttributeList("PaperSize", option, attribute, values) != S_OK) return numbers;
  for (const std::string& value : values) numbers.push_back(static_cast<LONG>(std::strtol(value.c_str(), nullptr, 10)));
  return numbers;
}

// "(x,y)" with anything before the parenthesis, in 1/1200 inch.
bool ReadPreviewPrintableOrigin(CDataMgr& dataMgr, const std::string& option, POINT& origin) {
  std::vector<std::string> values;
  if (dataMgr.GetOptionAttributeList("PaperSize", option, "*PrintableOrigin:", values) != S_OK || values.empty())
    return false;
  std::string text;
  // The attribute reader may have split the pair at its comma, so the parts are joined with one
  // again: "A(100" and "120)" become "A(100,120)".
  for (const std::string& value : values) text += (text.empty() ? "" : ",") + value;
  const size_t open = text.find('(');
  // The search starts at the parenthesis, so a comma in the text before it is not mistaken for the
  // separator. strtol then stops by itself at the comma and at the closing parenthesis.
  const size_t comma = text.find(',', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || comma == std::string::npos) return false;
  origin.x = static_cast<LONG>(std::strtol(text.c_str() + open + 1, nullptr, 10));
  origin.y = static_cast<LONG>(std::strtol(text.c_str() + comma + 1, nullptr, 10));
  return true;
}

// A substring test, so an anchor value that contains both "Top" and "Left" answers to both sides,
// and "Center" to none of the four.
bool IsPreviewAnchorSide(const std::string& position, const char* side) {
  return position.find(side) != std::string::npos;
}

}  // namespace

// The flag is shared by the previews of the process and works once: the next mouse move or button
// press that an active editor preview handles clears it and is dropped.
void SuppressNextPreviewPointer() { g_previewPointerSuppressed = true; }

CBitmapCtrl_WatermarkPreview::CBitmapCtrl_WatermarkPreview(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog,
                                                           std::string name)
    : CBitmapCtrl(info, dataMgr, dialog, std::move(name)) {}

std::unique_ptr<CCtrlBase> CBitmapCtrl_WatermarkPreview::Make(const CCtrlArgs& args) {
  return std::make_unique<CBitmapCtrl_WatermarkPreview>(args.info, args.dataMgr, args.dialog, args.name);
}

// The control's name decides. A preview elsewhere uses the same class but takes no drag, draws no
// placement marks and has a smaller shadow.
bool CBitmapCtrl_WatermarkPreview::IsEditor() const { return GetName() == "BMP_D026_wmPreviewBitmap"; }

LRESULT CBitmapCtrl_WatermarkPreview::Refresh(CMsgInfo* message) {
  CBitmapCtrl::Refresh(message);
  // While dragging, WindowProc invalidates the control itself without erasing; a forced redraw
  // with erasing on top of that would flicker.
  if (!m_dragging && GetHwnd() != nullptr)
    RedrawWindow(GetHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_FRAME);
  return 0;
}

// Gives the area in micrometres, measured on the paper as it is defined and not yet turned. On
// false, area must not be used.
bool CBitmapCtrl_WatermarkPreview::ReadPrintableArea(const std::string& paper, LONG width, LONG height,
                                                     RECT& area) const {
  CDataMgr& data = *GetDataMgr();
  if (IsFeatureValue(data, "PDLKind", "PS")) {
    const std::vector<LONG> a = PreviewPaperNumbers(data, paper, "ImageableArea");
    if (a.size() != 4) return false;
    // The four numbers arrive as bottom, top, right, left and are put into the order of a RECT.
    area = RECT{a[3], a[1], a[2], a[0]};
    return true;
  }
  POINT origin{};
  const bool custom = paper.starts_with("QVC_") || paper.starts_with("QVL_");
  // Papers with these prefixes take their origin from the attributes of "SpecifySize" instead of
  // from an entry of their own.
  if (custom) {
    std::vector<std::string> x;
    std::vector<std::string> y;
    if (data.GetOptionAttributeList("PaperSize", "SpecifySize", "*CustPrintableOriginX:", x) != S_OK || x.empty() ||
        data.GetOptionAttributeList("PaperSize", "SpecifySize", "*CustPrintableOriginY:", y) != S_OK || y.empty())
      return false;
    origin = POINT{static_cast<LONG>(std::strtol(x.front().c_str(), nullptr, 10)),
                   static_cast<LONG>(std::strtol(y.front().c_str(), nullptr, 10))};
  } else if (!ReadPreviewPrintableOrigin(data, paper, origin)) {
    return false;
  }
  // From 1/1200 inch to micrometres: 25400 / 1200 equals 254 / 12. Multiplying first keeps the
  // precision, so 200 units give 4233; dividing first would give 4200.
  origin.x = origin.x * 254 / 12;
  origin.y = origin.y * 254 / 12;
  // The unprintable strip is taken as equal on opposite sides: with a width of 210000 and an
  // origin of 4233, the right edge lies at 205767.
  area = RECT{origin.x, origin.y, width - origin.x, height - origin.y};
  return true;
}

// Returns page pixels counted from the printable area, not from the paper's edge. Without
// "SpecifyMargins" the margins are zero.
RECT CBitmapCtrl_WatermarkPreview::ComputeMargins(const std::string& paper, const RECT& printable) const {
  CDataMgr& data = *GetDataMgr();
  if (!IsFeatureValue(data, "SpecifyMargins", "On")) return RECT{};
  const CMargins store(GetDataMgr());
  // The entry for other sizes serves as the fallback and is replaced when a numbered entry names
  // this paper. If two did, the higher number would win, as the loop runs to the end.
  int entry = kMarginsOtherSizesEntry;
  if (!IsFeatureValue(data, "SpecifyMarginsPaperSize", "Off"))
    for (int number = 1; number <= kMarginsEntryCount; ++number)
      if (store.GetEntry(number) == paper) entry = number;
  RECT tenths{};
  store.FindEntry(entry, tenths);
  const auto side = [](LONG margin, LONG printableEdge, int dpi) {
    // Margins come in tenths of a millimetre, hence the factor 100 to micrometres. A margin of 100
    // with a printable edge at 4233 leaves 5767, which is 136 pixels at 600 dpi. A margin of 30
    // lies inside the unprintable strip and becomes 0.
    return std::max<LONG>(0, PreviewPagePixels(margin * 100 - printableEdge, dpi));
  };
  return RECT{
      side(tenths.left, printable.left, m_screen.logPixelsX), side(tenths.top, printable.top, m_screen.logPixelsY),
      side(tenths.right, printable.left, m_screen.logPixelsX), side(tenths.bottom, printable.top, m_screen.logPixelsY)};
}

// Works on an upright sheet first and turns it at the end for landscape. The result goes into
// m_geometry only on success; after a false return the old values are still there and must not be
// used.
bool CBitmapCtrl_WatermarkPreview::SetUpPage() {
  CDataMgr& data = *GetDataMgr();
  RECT client{};
  if (GetHwnd() == nullptr || !GetClientRect(GetHwnd(), &client)) return false;
  const std::string paper = ReadOptionText(data, "wmPreviewPaperSize");
  const bool landscape = ReadOptionText(data, "wmPreviewOrientation") == "Landscape";
  const std::vector<LONG> dimension = PreviewPaperNumbers(data, paper, "PaperDimension");
  // The longer side is a divisor further down, so a missing or non-positive dimension has to stop
  // here.
  if (dimension.size() < 2 || dimension[0] <= 0 || dimension[1] <= 0) return false;
  RECT printable{};
  if (!ReadPrintableArea(paper, dimension[0], dimension[1], printable)) return false;
  const LONG shorter = std::min(dimension[0], dimension[1]);
  const LONG longer = std::max(dimension[0], dimension[1]);
  const auto swapAxes = [](RECT& r) { r = RECT{r.top, r.left, r.bottom, r.right}; };
  // A paper defined wider than high gets its printable area turned, so that it matches the upright
  // sheet of shorter by longer side.
  if (dimension[1] == shorter && dimension[0] != shorter) swapAxes(printable);
  WatermarkPreviewGeometry g;
  // A control too small for a sheet shows none and takes no drag.
  if (!landscape) {
    const LONG height = client.bottom - kPreviewSheetBorder;
    // In g.image, right and bottom hold the width and height, not edges; the code below relies on
    // that. An A4 sheet in a control of 200 by 290 pixels gets a height of 280 and a width of
    // 210000 * 280 / 297000 = 197, then a left offset of 1.
    g.image = RECT{0, kPreviewSheetBorder / 2, shorter * height / longer, height};
    g.image.left = (client.right - g.image.right) / 2;
  } else {
    const LONG width = client.right - kPreviewSheetBorder;
    g.image = RECT{kPreviewSheetBorder / 2, 0, width, shorter * width / longer};
    g.image.top = (client.bottom - g.image.bottom) / 2;
  }
  if (g.image.right <= 0 || g.image.bottom <= 0) return false;
  // A watermark repeated over the whole page ignores the margins.
  const RECT margins = IsFeatureValue(data, "wmRepeatOnWholePage", "On") ? RECT{} : ComputeMargins(paper, printable);
  g.printable = RECT{PreviewPagePixels(printable.left, m_screen.logPixelsX),
                     PreviewPagePixels(printable.top, m_screen.logPixelsY),
                     PreviewPagePixels(printable.right, m_screen.logPixelsX),
                     PreviewPagePixels(printable.bottom, m_screen.logPixelsY)};
  g.page = SIZE{PreviewPagePixels(shorter, m_screen.logPixelsX), PreviewPagePixels(longer, m_screen.logPixelsY)};
  g.margins = margins;
  // Page size, printable area and margins must be turned together, or the watermark would be laid
  // out on a sheet of the other orientation.
  if (landscape) {
    g.page = SIZE{g.page.cy, g.page.cx};
    swapAxes(g.printable);
    swapAxes(g.margins);
  }
  if (g.page.cx <= 0 || g.page.cy <= 0) return false;
  // Control pixels for one page pixel; the insets below use them to carry the printable edge and
  // the margins over to the image on screen.
  const double sx = static_cast<double>(g.image.right) / g.page.cx;
  const double sy = static_cast<double>(g.image.bottom) / g.page.cy;
  g.printableInset = POINT{static_cast<LONG>(sx * g.printable.left), static_cast<LONG>(sy * g.printable.top)};
  g.marginInsets = RECT{static_cast<LONG>(g.margins.left * sx), static_cast<LONG>(g.margins.top * sy),
                        static_cast<LONG>(g.margins.right * sx), static_cast<LONG>(g.margins.bottom * sy)};
  m_geometry = g;
  return true;
}

// False means that no bitmap could be created. No name, or no layout for it, is a success with an
// empty white page.
bool CBitmapCtrl_WatermarkPreview::DrawPage(CMemoryBitmap& page, double& scale) {
  const WatermarkPreviewGeometry& g = m_geometry;
  scale = 1.0;
  // A sheet too large for the display is drawn at a tenth of its resolution.
  if (!page.Create(nullptr, g.page.cx, g.page.cy)) {
    // An A4 page at 600 dpi has 4961 by 7016 pixels, about 139 million bytes at 32 bits each. At a
    // scale of 0.1 it shrinks to 496 by 702. The caller gets the scale because it has to shrink
    // its source rectangle alike.
    scale = kPreviewFallbackScale;
    if (!page.Create(nullptr, PreviewScaled(g.page.cx, scale), PreviewScaled(g.page.cy, scale))) return false;
  }
  const RECT whole{0, 0, PreviewScaled(g.page.cx, scale), PreviewScaled(g.page.cy, scale)};
  FillRect(page.GetDC(), &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Cleared before the early returns, so a drag cannot use the size of a watermark that is no
  // longer drawn.
  m_watermarkSize = SIZE{};
  std::u16string name;
  if (GetDataMgr()->GetCurrentOptionW("wmName", name) != S_OK || name.empty()) return true;
  CWatermarkInfo info(*GetDataMgr()->GetDeviceModelMgr());
  WatermarkLayout layout{};
  if (!info.GetWatermarkLayout(layout)) return true;
  RECT placed{};
  bool isPlaced = false;
  {
    // The enclosing block destroys the painter, the graphics and this device context before the
    // marks are drawn on the same HDC.
    CPaintDC dc(page.GetDC(), GetDataMgr()->GetDeviceModelMgr());
    CGraphics graphics(dc);
    // The painter works in page pixels; the device's resolution shrinks
    // them onto the smaller bitmap.
    graphics.resolutionX = PreviewScaled(graphics.resolutionX, scale);
    graphics.resolutionY = PreviewScaled(graphics.resolutionY, scale);
    CWatermarkPainter painter(graphics, page.GetDC(), g.page.cx, g.page.cy, g.printable, g.margins);
    painter.watermark = layout;
    painter.colorOutput = IsFeatureValue(*GetDataMgr(), "wmPreviewInColor", "On");
    if (layout.type == kWatermarkBitmap)
      painter.DrawBitmap();
    else
      painter.DrawText();
    RECT size{};
    // The width and height stand in right and bottom. They are kept in page pixels, independent of
    // the scale of the bitmap.
    if (painter.GetWatermarkSize(&size)) m_watermarkSize = SIZE{size.right, size.bottom};
    isPlaced = IsEditor() && painter.GetWatermarkBounds(&placed);
  }
  if (isPlaced) DrawPlacementMarks(page.GetDC(), placed, scale);
  return true;
}

// Draws a dashed box around the watermark and, unless the anchor is the centre, a line with a dot
// at both ends that ties the box to its anchor. Input is in page pixels and is scaled here.
void CBitmapCtrl_WatermarkPreview::DrawPlacementMarks(HDC page, const RECT& placed, double scale) const {
  const WatermarkPreviewGeometry& g = m_geometry;
  const auto at = [scale](LONG v) { return PreviewScaled(v, scale); };
  HPEN pen = CreatePen(PS_DASH, 1, kPreviewMarkColour);
  HGDIOBJ oldPen = SelectObject(page, pen);
  // With the hollow brush the rectangle leaves the watermark inside it visible.
  HGDIOBJ oldBrush = SelectObject(page, GetStockObject(NULL_BRUSH));
  Rectangle(page, at(placed.left), at(placed.top), at(placed.right), at(placed.bottom));
  const std::string anchor = ReadOptionText(*GetDataMgr(), "wmPosition");
  if (anchor != "Center") {
    // The watermark's corner or edge middle nearest the anchor, and the
    // anchor itself on the area inside the margins.
    const auto pick = [&anchor](const char* low, const char* high, LONG atLow, LONG atHigh, LONG middle) {
      // Horizontal and vertical positions are picked apart from each other, so an anchor that
      // names one side takes the middle on the other axis.
      return IsPreviewAnchorSide(anchor, low) ? atLow : IsPreviewAnchorSide(anchor, high) ? atHigh : middle;
    };
    const RECT& m = g.margins;
    const RECT& p = g.printable;
    const POINT ends[] = {
        {pick("Left", "Right", placed.left + 1, placed.right - 1, (placed.left + placed.right) / 2),
         pick("Top", "Bottom", placed.top + 1, placed.bottom - 1, (placed.top + placed.bottom) / 2)},
        {pick("Left", "Right", p.left + m.left + 1, g.page.cx - p.left - m.right - 1, g.page.cx / 2 + m.left - m.right),
         pick("Top", "Bottom", p.top + m.top + 1, g.page.cy - p.top - m.bottom - 1, g.page.cy / 2 + m.top - m.bottom)},
    };
    // At full resolution the radius is 15; at a scale of 0.1 it is 1.5, rounded to 2, so the dots
    // stay visible.
    const int radius = static_cast<int>(scale * kPreviewMarkRadius + 0.5);
    HBRUSH brush = CreateSolidBrush(kPreviewMarkColour);
    SelectObject(page, brush);
    for (const POINT& end : ends)
      Ellipse(page, at(end.x) - radius, at(end.y) - radius, at(end.x) + radius, at(end.y) + radius);
    MoveToEx(page, at(ends[0].x), at(ends[0].y), nullptr);
    LineTo(page, at(ends[1].x), at(ends[1].y));
    // A brush still selected into a device context cannot be deleted, so the hollow one is
    // selected again first.
    SelectObject(page, GetStockObject(NULL_BRUSH));
    DeleteObject(brush);
  }
  SelectObject(page, oldBrush);
  // SelectObject returns the object it replaces, here the dashed pen, which is thereby deselected
  // and deleted in one step.
  DeleteObject(SelectObject(page, oldPen));
}

// Paints from back to front: dialog colour, shadow, white sheet, page content, and in the editor a
// frame on top. If DrawPage fails, the white sheet remains.
void CBitmapCtrl_WatermarkPreview::ComposeSheet(HDC target, const RECT& client) {
  FillRect(target, &client, GetSysColorBrush(COLOR_BTNFACE));
  const WatermarkPreviewGeometry& g = m_geometry;
  const RECT sheet{g.image.left, g.image.top, g.image.left + g.image.right, g.image.top + g.image.bottom};
  const int shadow = IsEditor() ? kPreviewEditorShadow : kPreviewTabShadow;
  const RECT behind{sheet.left + shadow, sheet.top + shadow, sheet.right + shadow, sheet.bottom + shadow};
  FillRect(target, &behind, GetSysColorBrush(IsEditor() ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW));
  FillRect(target, &sheet, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  CMemoryBitmap page;
  double scale = 1.0;
  if (DrawPage(page, scale)) {
    const RECT source{PreviewScaled(g.printable.left, scale), PreviewScaled(g.printable.top, scale),
                      PreviewScaled(g.printable.right, scale), PreviewScaled(g.printable.bottom, scale)};
    // HALFTONE averages the source pixels. The default mode drops lines when shrinking, which
    // would tear the thin strokes of a page reduced this much.
    SetStretchBltMode(target, HALFTONE);
    // Just the printable part is copied, into a target inset by the same strip. The unprintable
    // edge stays white, so a watermark that reaches into it looks cut off as on paper.
    StretchBlt(target, sheet.left + g.printableInset.x, sheet.top + g.printableInset.y,
               g.image.right - 2 * g.printableInset.x, g.image.bottom - 2 * g.printableInset.y, page.GetDC(),
               source.left, source.top, source.right - source.left, source.bottom - source.top, SRCCOPY);
  }
  if (!IsEditor()) return;
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
  HGDIOBJ oldPen = SelectObject(target, pen);
  HGDIOBJ oldBrush = SelectObject(target, GetStockObject(NULL_BRUSH));
  Rectangle(target, sheet.left, sheet.top, sheet.right, sheet.bottom);
  SelectObject(target, oldBrush);
  DeleteObject(SelectObject(target, oldPen));
}

LRESULT CBitmapCtrl_WatermarkPreview::OnPaint() {
  PAINTSTRUCT paint{};
  HDC screen = BeginPaint(GetHwnd(), &paint);
  RECT client{};
  GetClientRect(GetHwnd(), &client);
  // Everything is composed in memory and copied at once, which keeps the layers from flickering
  // during a drag.
  CMemoryBitmap memory;
  if (screen != nullptr && memory.Create(screen, client.right, client.bottom)) {
    // The geometry is worked out again for each paint, since paper, margins or orientation may
    // have changed since the last one.
    if (SetUpPage())
      ComposeSheet(memory.GetDC(), client);
    else
      FillRect(memory.GetDC(), &client, GetSysColorBrush(COLOR_BTNFACE));
    BitBlt(screen, 0, 0, client.right, client.bottom, memory.GetDC(), 0, 0, SRCCOPY);
  }
  // Must be reached on each path: without EndPaint the paint cycle that BeginPaint started is not
  // finished.
  EndPaint(GetHwnd(), &paint);
  RefreshState();
  return 0;
}

LRESULT CBitmapCtrl_WatermarkPreview::WindowProc(CMsgInfo* message) {
  std::u16string name;
  // Dragging needs the editor and a named watermark; without one there is nothing to move.
  const bool active = IsEditor() && GetDataMgr()->GetCurrentOptionW("wmName", name) == S_OK && !name.empty();
  const bool repeat = IsFeatureValue(*GetDataMgr(), "wmRepeatOnWholePage", "On");
  const UINT kind = message->GetMessage();
  if (active && !repeat && (kind == WM_MOUSEMOVE || kind == WM_LBUTTONDOWN)) {
    // Drops one message whole, without passing it to the base class, and returns to normal with
    // the next.
    if (g_previewPointerSuppressed) {
      g_previewPointerSuppressed = false;
      return 0;
    }
    if (kind == WM_LBUTTONDOWN) {
      // The capture keeps moves and the release coming to this window when the pointer leaves it.
      SetCapture(GetHwnd());
      m_dragging = true;
      PlaceAtPointer(true);
    } else if ((message->GetWParam() & MK_LBUTTON) != 0) {
      m_dragging = true;
      PlaceAtPointer(false);
    }
    // Not erased, because OnPaint covers the whole client area.
    InvalidateRect(GetHwnd(), nullptr, FALSE);
    return 0;
  }
  if (active && kind == WM_LBUTTONUP) {
    // Releases the capture only if this window holds it, so that another window's capture is left
    // alone.
    if (GetCapture() == GetHwnd()) ReleaseCapture();
    m_dragging = false;
    // The other controls learn the new offsets now, once per drag, instead of at each move.
    CMsgInfo(GetDlgHwnd(), WM_COMMAND, 0, 0).PostRefreshOnce();
    return 0;
  }
  return CBitmapCtrl::WindowProc(message);
}

// With insideTest, which WindowProc sets for the button press, a point outside the area is
// refused. For a move the point is pulled to the nearest edge instead, so a drag can run past the
// sheet.
void CBitmapCtrl_WatermarkPreview::PlaceAtPointer(bool insideTest) {
  if (!SetUpPage()) return;
  const WatermarkPreviewGeometry& g = m_geometry;
  POINT at{};
  GetCursorPos(&at);
  ScreenToClient(GetHwnd(), &at);
  // Counts from the top left corner of the area inside the margins, in control pixels.
  LONG x = at.x - g.image.left - g.printableInset.x - g.marginInsets.left;
  LONG y = at.y - g.image.top - g.printableInset.y - g.marginInsets.top;
  const LONG limitX = g.image.right - 2 * g.printableInset.x - g.marginInsets.right - g.marginInsets.left;
  const LONG limitY = g.image.bottom - 2 * g.printableInset.y - g.marginInsets.bottom - g.marginInsets.top;
  if (insideTest) {
    // Remembered until the next press, so moves that belong to a press outside the area place
    // nothing.
    m_pointerOutside = x < 0 || x > limitX || y < 0 || y > limitY;
    if (m_pointerOutside) {
      m_dragging = false;
      return;
    }
  } else {
    // std::clamp needs an upper bound not below the lower one; margins that leave no room would
    // make the limit negative.
    x = std::clamp<LONG>(x, 0, std::max<LONG>(limitX, 0));
    y = std::clamp<LONG>(y, 0, std::max<LONG>(limitY, 0));
    if (m_pointerOutside) {
      m_dragging = false;
      return;
    }
  }
  // From the sheet's centre, upwards positive, then in page pixels.
  const LONG dx = g.marginInsets.left + g.printableInset.x + x - g.image.right / 2;
  const LONG dy = g.image.bottom / 2 - y - g.marginInsets.top - g.printableInset.y;
  LONG pageX = dx * (g.printable.right - g.printable.left) / g.image.right;
  LONG pageY = dy * (g.printable.bottom - g.printable.top) / g.image.bottom;
  const LONG u = m_watermarkSize.cx / 2;
  const LONG v = m_watermarkSize.cy / 2;
  const LONG w = g.printable.right - g.printable.left;
  const LONG h = g.printable.bottom - g.printable.top;
  const RECT& m = g.margins;
  const std::string anchor = ReadOptionText(*GetDataMgr(), "wmPosition");
  // Turns the distance from the centre into one from the anchor's edge to the watermark's edge.
  // With w 4000, u 500, a left margin of 100 and pageX -1000, the offset is -1000 + 2000 - 500 -
  // 100 = 400. At the right anchor, a watermark inside the area gets a negative offset.
  if (IsPreviewAnchorSide(anchor, "Left"))
    pageX = pageX + w / 2 - u - m.left;
  else if (IsPreviewAnchorSide(anchor, "Right"))
    pageX = pageX + m.right + u - w / 2;
  else
    pageX = pageX + m.right - m.left;
  // The same vertically, with upwards positive. With h 6000, v 300, a top margin of 100 and pageY
  // 2000, the offset is 2000 + 100 + 300 - 3000 = -600, so the watermark hangs 600 pixels below
  // the top anchor.
  if (IsPreviewAnchorSide(anchor, "Top"))
    pageY = pageY + m.top + v - h / 2;
  else if (IsPreviewAnchorSide(anchor, "Bottom"))
    pageY = pageY + h / 2 - m.bottom - v;
  else
    pageY = pageY + m.top - m.bottom;
  const double mmX = pageX / static_cast<double>(m_screen.logPixelsX) / kPreviewInchesPerMm;
  const double mmY = pageY / static_cast<double>(m_screen.logPixelsY) / kPreviewInchesPerMm;
  // Stored in tenths of a millimetre but rounded to whole ones: 400 pixels at 600 dpi are 16.93 mm
  // and become 170. The text fields get the unrounded value.
  GetDataMgr()->SetCurrentOptionInt("wmHorizontal", static_cast<int>(std::lround(mmX)) * 10);
  GetDataMgr()->SetCurrentOptionInt("wmVertical", static_cast<int>(std::lround(mmY)) * 10);
  ShowOffsets(mmX, mmY);
}

// Writes straight into the two dialog items, because during a drag no refresh reaches them. An
// unknown unit is shown as millimetres. An offset of 16.93 mm reads 16.9, as inches 0.67 and as
// points 48.
void CBitmapCtrl_WatermarkPreview::ShowOffsets(double millimetresX, double millimetresY) {
  // Each unit with its usual places: millimetres one, inches two, points none.
  const std::string unit = ReadOptionText(*GetDataMgr(), "Units");
  double factor = 1.0;
  const char* format = "%.1f";
  if (unit == "Inches") {
    factor = kPreviewInchesPerMm;
    format = "%.2f";
  } else if (unit == "Point") {
    factor = kPreviewInchesPerMm * 72;
    format = "%.0f";
  }
  const std::pair<int, double> shown[] = {{kPreviewHorizontalItem, millimetresX}, {kPreviewVerticalItem, millimetresY}};
  for (const auto& [item, value] : shown) {
    char text[kPreviewOffsetTextUnits + 1] = {};
    // snprintf cuts at nine characters and still terminates the text, so a long number cannot
    // overrun the buffer.
    std::snprintf(text, sizeof text, format, value * factor);
    SetDlgItemTextW(GetDlgHwnd(), item, Utf8ToWide(text).c_str());
  }
}

}  // namespace Qvpf
