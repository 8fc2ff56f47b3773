// The Mini-GDI: the small drawing layer with which the plug-in draws what it
// must draw itself (watermarks on previews and in print jobs, driver-made
// pages). Geometry is recorded as a GDI path on a device context and read
// back as points, which the facade maps with its own world transform before
// a back end (xdriver.h) draws them on the screen or writes them as
// PostScript or PCL XL.
//
// Errors: drawing operations answer bool. Misuse (an object made while no
// facade lives, an unknown unit) throws std::runtime_error; callers at a
// plug-in boundary catch it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <win/windows.h>
#include <win/wingdiapi.h>

#include "framework/model/device_model_mgr.h"

namespace Qvpf {

class CDC;
class CXSpooler;
class IXDriver;

// One point of a recorded path: a GDI path point type (6 move-to, 2 line-to,
// 4 Bezier-to, bit 0 closing the figure after the point).
struct PathPoint {
  int32_t x;
  int32_t y;
  uint8_t type;
};
using PointList = std::vector<PathPoint>;

inline constexpr uint8_t kPathCloseFigure = 1;
inline constexpr uint8_t kPathLineTo = 2;
inline constexpr uint8_t kPathBezierTo = 4;
inline constexpr uint8_t kPathMoveTo = 6;

inline constexpr uint32_t kBrushSolid = 0;
inline constexpr uint32_t kBrushHatched = 1;

struct BrushInfo {
  uint32_t kind;
  COLORREF color;
  int32_t hatchStyle;  // -1 for a solid brush
};

struct PenInfo {
  int32_t style;
  int32_t width;  // device units
};

// What every back-end operation is handed.
struct XDriverContext {
  IDeviceModelMgr* manager = nullptr;
  const DEVMODEW* devmode = nullptr;
  HDC hdc = nullptr;
};

// The process-wide state of the layer. One drawing pass at a time: the
// live facade holds `drawing` for its whole life, so passes from several
// threads follow one another.
class CGSToken {
 public:
  virtual ~CGSToken() = default;
  bool started = false;
  CDC* current = nullptr;
  std::recursive_mutex drawing;
};

CGSToken& MiniGdiState();

// The screen's logical resolution, 96 both ways when the screen cannot be had.
class GDIInfo {
 public:
  GDIInfo();
  virtual ~GDIInfo() = default;
  int32_t logPixelsX = 96;
  int32_t logPixelsY = 96;
};

class CDC {
 public:
  static constexpr int kScreen = 0;
  static constexpr int kPrint = 1;

  CDC(HDC hdc, int kind, IDeviceModelMgr* manager, const DEVMODEW* devmode)
      : m_hdc(hdc), m_kind(kind), m_manager(manager), m_devmode(devmode) {}
  virtual ~CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  // A new back end for the caller, or none.
  virtual std::unique_ptr<IXDriver> CreateDriver();

  HDC Handle() const { return m_hdc; }
  int Kind() const { return m_kind; }
  IDeviceModelMgr* Manager() const { return m_manager; }
  const DEVMODEW* Devmode() const { return m_devmode; }
  CXSpooler* Output() const { return m_output; }
  // The print sink, set before a facade is built on the context.
  void SetOutput(CXSpooler* output) { m_output = output; }

 private:
  HDC m_hdc;
  int m_kind;
  IDeviceModelMgr* m_manager;
  const DEVMODEW* m_devmode;
  CXSpooler* m_output = nullptr;
};

class CPaintDC : public CDC {
 public:
  CPaintDC(HDC hdc, IDeviceModelMgr* manager) : CDC(hdc, kScreen, manager, nullptr) {}
  std::unique_ptr<IXDriver> CreateDriver() override;
};

// Its back end follows "PDLKind": PostScript or PCL XL bytes into the sink.
class CPrintDC : public CDC {
 public:
  CPrintDC(HDC hdc, IDeviceModelMgr* manager, const DEVMODEW* devmode) : CDC(hdc, kPrint, manager, devmode) {}
  std::unique_ptr<IXDriver> CreateDriver() override;
};

class CGDIObject {
 public:
  // Throws when no facade lives.
  CGDIObject();
  virtual ~CGDIObject() = default;
};

class CFont : public CGDIObject {
 public:
  explicit CFont(const LOGFONTW& font);
  LOGFONTW logFont;
};

class CPath : public CGDIObject {
 public:
  CPath();
  bool AddText(const std::u16string& text, const CFont& font, POINT position);
  bool AddEllipse(const RECT& rect);
  bool AddRectangle(const RECT& rect);
  // Appends the path recorded on the HDC; false when it holds no point.
  bool PathPoints();
  void Reverse();
  const PointList& Points() const { return m_points; }

 private:
  PointList m_points;
  HDC m_hdc;
};

class CPen : public CGDIObject {
 public:
  uint32_t kind = kBrushSolid;
  int32_t width = 0;
  COLORREF color = 0;
  int32_t hatchStyle = -1;
};

class CBrush : public CGDIObject {
 public:
  virtual int GetType() const { return -1; }
  virtual void GetBrushInfo(BrushInfo& info) const = 0;
};

class CSolidBrush : public CBrush {
 public:
  explicit CSolidBrush(COLORREF color) : m_color(color) {}
  int GetType() const override { return 0; }
  void GetBrushInfo(BrushInfo& info) const override { info = {kBrushSolid, m_color, -1}; }

 private:
  COLORREF m_color;
};

class CHatchBrush : public CBrush {
 public:
  CHatchBrush(int32_t style, COLORREF color) : m_style(style), m_color(color) {}
  int GetType() const override { return 1; }
  void GetBrushInfo(BrushInfo& info) const override { info = {kBrushHatched, m_color, m_style}; }

 private:
  int32_t m_style;
  COLORREF m_color;
};

// A BMP file as a 24-bit bottom-up DIB: a 44-byte BITMAPINFO, then rows of
// (width x 3 + 3) / 4 x 4 bytes.
class CBitmap : public CGDIObject {
 public:
  explicit CBitmap(std::u16string path);
  ~CBitmap() override;
  bool Load();
  bool SetDensity(uint16_t percent);
  bool ToGray();
  bool Scale(double factor);

  bool IsLoaded() const { return m_loaded; }
  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }
  int32_t XPelsPerMeter() const { return m_xPelsPerMeter; }
  int32_t YPelsPerMeter() const { return m_yPelsPerMeter; }
  const BITMAPINFO* Header() const { return reinterpret_cast<const BITMAPINFO*>(m_dib.data()); }
  const BYTE* Bits() const { return m_loaded ? m_dib.data() + kDibHeaderSize : nullptr; }
  uint16_t PaletteCount() const { return static_cast<uint16_t>(m_palette.size()); }

  static constexpr size_t kDibHeaderSize = sizeof(BITMAPINFO);

 private:
  bool LoadBitmapFile();
  void CreateDib(HDC hdc);
  size_t Stride() const { return (size_t(m_width) * 3 + 3) / 4 * 4; }
  BYTE* MutableBits() { return m_dib.data() + kDibHeaderSize; }

  bool m_loaded = false;
  HBITMAP m_bitmap = nullptr;
  std::u16string m_path;
  int32_t m_width = 0;
  int32_t m_height = 0;
  std::vector<RGBQUAD> m_palette;
  std::vector<BYTE> m_dib;
  int32_t m_xPelsPerMeter = 0;
  int32_t m_yPelsPerMeter = 0;
};

// The drawing facade on one device context, which must outlive it. Only
// one lives at a time (the token holds its device context).
class CGraphics {
 public:
  explicit CGraphics(CDC& dc);
  virtual ~CGraphics();
  CGraphics(const CGraphics&) = delete;
  CGraphics& operator=(const CGraphics&) = delete;

  bool StrokePath(const CPen& pen, const CPath& path);
  bool FillPath(const CBrush& brush, const CPath& path);
  bool DrawImage(const CBitmap& bitmap, const RECT& rect);
  bool Scale(float sx, float sy);
  bool Translate(float dx, float dy);
  bool HasDriver() const { return m_driver != nullptr; }

  XFORM worldTransform{1, 0, 0, 1, 0, 0};
  int32_t resolutionX = 0;
  int32_t resolutionY = 0;

 private:
  bool Combine(const XFORM& next);
  void TransformPoints(const PointList& points);

  std::unique_lock<std::recursive_mutex> m_pass;
  std::unique_ptr<IXDriver> m_driver;
  XDriverContext m_context;
  BrushInfo m_strokeBrush{};
  PenInfo m_pen{};
  PointList m_points;
  BrushInfo m_fillBrush{};
};

// A length held both ways; the two must describe the same length.
struct UnitLength {
  char decimalSeparator = '.';
  uint32_t millimetres = 0;  // thousandths
  uint32_t inches = 0;       // hundred-thousandths
  bool round = false;
};

// Units: 0 thousandths of a millimetre, 1 millimetres (3 decimals), 2 inches
// (5 decimals), 3 points (5 decimals). Throws for another unit. Computed in
// 64 bits, so long lengths in points do not wrap.
uint64_t ConvertUnit(const UnitLength& length, int decimals, int unit);
bool FormatUnitValue(const UnitLength& length, char (&text)[64], int decimals, int unit);

}  // namespace Qvpf
