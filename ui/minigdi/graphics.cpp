// The drawing facade: its transform and the paths and images it hands to
// the back end of its device context.
#include <stdexcept>

#include "ui/minigdi/mini_gdi.h"
#include "ui/minigdi/xdriver.h"

namespace Qvpf {

// Carries recorded geometry to the back end of a device context. Building a facade takes the
// drawing lock, publishes its context in the shared token and asks the context for a back end;
// only then can pens, brushes, paths and bitmaps be made. Each drawing call maps its points
// through worldTransform and passes them on, or answers false without a back end. Destruction
// flushes the output and clears the token.
CGSToken& MiniGdiState() {
  static std::once_flag once;
  static CGSToken* token = nullptr;
  // Built once for every thread; it lives until the module unloads.
  std::call_once(once, [] {
    static CGSToken state;
    token = &state;
  });
  return *token;
}

GDIInfo::GDIInfo() {
  const HDC screen = GetDC(nullptr);
  if (!screen) return;
  logPixelsX = GetDeviceCaps(screen, LOGPIXELSX);
  logPixelsY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
}

std::unique_ptr<IXDriver> CDC::CreateDriver() { return nullptr; }

std::unique_ptr<IXDriver> CPaintDC::CreateDriver() { return std::make_unique<CXDriverDisp>(); }

std::unique_ptr<IXDriver> CPrintDC::CreateDriver() {
  std::string pdl;
  // An option that cannot be read, or a value other than PS and PCL, leaves the print context
  // without a back end, so drawing on it answers false.
  if (!Manager() || FAILED(Manager()->GetCurrentOptionA("PDLKind", pdl))) return nullptr;
  std::unique_ptr<IXDriver> driver;
  if (pdl == "PS") driver = std::make_unique<CXDriverPS>();
  if (pdl == "PCL") driver = std::make_unique<CXDriverPCL>();
  if (driver) driver->AttachOutput(Output());
  return driver;
}

CGDIObject::CGDIObject() {
  if (!MiniGdiState().started) throw std::runtime_error("Mini-GDI module is not started!");
}

// The lock is taken in the initialiser, before the body touches the token, so a pass on another
// thread cannot have its context replaced midway.
CGraphics::CGraphics(CDC& dc) : m_pass(MiniGdiState().drawing) {
  CGSToken& token = MiniGdiState();
  token.started = true;
  token.current = &dc;
  m_driver = dc.CreateDriver();
  m_context = {dc.Manager(), dc.Devmode(), dc.Handle()};
  if (m_driver) m_driver->GetResolution(m_context, resolutionX, resolutionY);
}

// The lock is a member and is released after this body, so the next pass finds the token already
// cleared.
CGraphics::~CGraphics() {
  if (m_driver) m_driver->Flush();
  CGSToken& token = MiniGdiState();
  token.started = false;
  token.current = nullptr;
}

void CGraphics::TransformPoints(const PointList& points) {
  m_points = points;
  if (m_points.empty()) return;
  const HDC hdc = m_context.hdc;
  std::vector<POINT> mapped(m_points.size());
  for (size_t i = 0; i < m_points.size(); ++i) mapped[i] = {m_points[i].x, m_points[i].y};
  // World transforms work only in advanced mode, and GDI refuses to return to compatible mode
  // while the transform is not the identity, hence the old transform goes back first.
  SetGraphicsMode(hdc, GM_ADVANCED);
  XFORM saved{1, 0, 0, 1, 0, 0};
  GetWorldTransform(hdc, &saved);
  SetWorldTransform(hdc, &worldTransform);
  LPtoDP(hdc, mapped.data(), static_cast<int>(mapped.size()));
  SetWorldTransform(hdc, &saved);
  SetGraphicsMode(hdc, GM_COMPATIBLE);
  for (size_t i = 0; i < m_points.size(); ++i) {
    m_points[i].x = mapped[i].x;
    m_points[i].y = mapped[i].y;
  }
}

bool CGraphics::StrokePath(const CPen& pen, const CPath& path) {
  if (!m_driver) return false;
  TransformPoints(path.Points());
  // Only the two kinds of pen exist; another draws as a solid one.
  if (pen.kind == kBrushHatched)
    CHatchBrush(pen.hatchStyle, pen.color).GetBrushInfo(m_strokeBrush);
  else
    CSolidBrush(pen.color).GetBrushInfo(m_strokeBrush);
  // The width skips TransformPoints, so the caller must give it in device units.
  m_pen = {0, pen.width};
  return m_driver->StrokePath(m_context, m_points, &m_strokeBrush, &m_pen);
}

bool CGraphics::FillPath(const CBrush& brush, const CPath& path) {
  if (!m_driver) return false;
  brush.GetBrushInfo(m_fillBrush);
  TransformPoints(path.Points());
  return m_driver->FillPath(m_context, m_points, &m_fillBrush);
}

bool CGraphics::DrawImage(const CBitmap& bitmap, const RECT& rect) {
  if (!bitmap.IsLoaded() || !m_driver) return false;
  // Only two opposite corners are mapped, so the picture can be moved, scaled or mirrored but not
  // rotated.
  TransformPoints({{rect.left, rect.top, kPathMoveTo}, {rect.right, rect.bottom, kPathLineTo}});
  const RECT device{m_points[0].x, m_points[0].y, m_points[1].x, m_points[1].y};
  return m_driver->DrawBitmap(m_context, device, bitmap.Header(), bitmap.Bits(), SRCCOPY);
}

bool CGraphics::Combine(const XFORM& next) {
  XFORM combined;
  // The new step applies after those already held: Scale(2, 2) and then Translate(10, 0) take x =
  // 5 to 20, not 30.
  if (CombineTransform(&combined, &worldTransform, &next) != 1) return false;
  worldTransform = combined;
  return true;
}

bool CGraphics::Scale(float sx, float sy) {
  if (sx == 0 || sy == 0) return false;
  return Combine({sx, 0, 0, sy, 0, 0});
}

bool CGraphics::Translate(float dx, float dy) { return Combine({1, 0, 0, 1, dx, dy}); }

}  // namespace Qvpf
