// A printer DC's pens and fonts reach its driver as the engine hands them
// (LINEATTRS with the world-to-device XFORMOBJ, a FONTOBJ whose transform
// carries the escapement), and a driver that hands the call back to the
// engine gets the pixels the same drawing makes on a memory DC.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <win/winddi.h>
#include <win/wingdiapi.h>

#include "ddi/brush_object.h"
#include "ddi/driver_device.h"
#include "ddi/driver_link.h"
#include "ddi/engine_surface.h"
#include "ddi/path_object.h"
#include "gdi/surface.h"
#include "platform/gdi/gdi_test_util.h"

namespace {

using qvplat::ddi::DriverDevice;
using qvplat::ddi::DriverLink;
namespace gdi = qvplat::gdi;

// Draws the same picture twice, on a printer DC whose driver hooks pass the calls back to the
// engine and on a memory DC, and compares the two pixel by pixel. SetUp builds a device from a
// table of hooks, ties it to a device surface and installs a dispatcher, so that CreateDCW in a
// test opens a DriverLink onto that surface. The hooks leave what they were given in the Seen
// behind g_linkSeen, and CopyBitsHook puts the engine's result on its page. Other tests draw on
// the printer DC to check the recorded arguments, and one calls the engine directly. A test that
// compares several pictures must whiten the page before each.
constexpr LONG kWidth = 360, kHeight = 240;
// World units of a tenth of a millimetre on a 600 dpi page, as the test page draws.
constexpr int kWorldPerInch = 254, kDpi = 600;

// What the driver saw of the last stroke and text, copied while the objects lived.
struct Seen {
  // A shallow copy: its pstyle still points at the caller's dashes and must not be followed once
  // the hook has returned.
  LINEATTRS attrs{};
  // The dashes by value, one element per dash or gap; empty for a line without a style array.
  std::vector<FLOAT_LONG> style;
  ULONG xform_kind = DDI_ERROR;
  XFORML xform{};
  ROP4 blt_rop4 = 0;
  ULONG font_uniq = 0;
  FLONG text_accel = 0;
  ULONG font_xform_kind = DDI_ERROR;
  XFORML font_xform{};
  std::shared_ptr<gdi::Surface> page;
};
// The hooks are plain functions with no argument for test state, so they find it here. It is set
// only between SetUp and TearDown, and a hook that runs outside that span would follow a null
// pointer.
Seen* g_linkSeen = nullptr;

void Record(LINEATTRS* attrs, XFORMOBJ* xform) {
  g_linkSeen->attrs = *attrs;
  // With a null pstyle the count is taken as zero whatever cstyle says, and null plus zero is a
  // valid empty range.
  g_linkSeen->style.assign(attrs->pstyle, attrs->pstyle + (attrs->pstyle ? attrs->cstyle : 0));
  g_linkSeen->xform_kind = XFORMOBJ_iGetXform(xform, &g_linkSeen->xform);
}

// The hooks hand each call back to the engine, as a driver does with
// drawing it does not do itself.
BOOL APIENTRY StrokeHook(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* origin,
                         LINEATTRS* attrs, MIX mix) {
  // Recorded before the engine runs: attrs is not const, so the engine could change it, and the
  // test wants the values as the driver received them.
  Record(attrs, pxo);
  return EngStrokePath(pso, ppo, pco, pxo, pbo, origin, attrs, mix);
}

BOOL APIENTRY StrokeAndFillHook(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* stroke,
                                LINEATTRS* attrs, BRUSHOBJ* fill, POINTL* origin, MIX mix, FLONG options) {
  Record(attrs, pxo);
  return EngStrokeAndFillPath(pso, ppo, pco, pxo, stroke, attrs, fill, origin, mix, options);
}

BOOL APIENTRY TextHook(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* extra, RECTL* opaque,
                       BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* origin, MIX mix) {
  g_linkSeen->font_uniq = pfo->iUniq;
  g_linkSeen->text_accel = pstro->flAccel;
  // Text has no XFORMOBJ argument as strokes do; the transform has to be asked of the font object,
  // and only while the call lasts.
  g_linkSeen->font_xform_kind = XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(pfo), &g_linkSeen->font_xform);
  return EngTextOut(pso, pstro, pfo, pco, extra, opaque, fore, back, origin, mix);
}

// Only what the driver is asked for is seen; nothing is drawn.
BOOL APIENTRY BitBltHook(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*,
                         POINTL*, ROP4 rop4) {
  g_linkSeen->blt_rop4 = rop4;
  return TRUE;
}

// The engine's punted pixels land on the page; white is see-through.
BOOL APIENTRY CopyBitsHook(SURFOBJ*, SURFOBJ* src, CLIPOBJ*, XLATEOBJ*, RECTL* dest, POINTL* from) {
  // The source is read as three bytes a pixel without using the XLATEOBJ, which fits only because
  // the surface is created as BMF_24BPP.
  gdi::Surface& page = *g_linkSeen->page;
  for (LONG y = dest->top; y < dest->bottom; ++y) {
    // from is the source pixel that lands on the top left of dest. With dest->top 30 and from->y
    // 5, page row 32 reads source row 5 + 32 - 30 = 7. Stepping by lDelta from pvScan0 works for
    // bottom-up sources too, where lDelta is negative.
    const auto* row = static_cast<const BYTE*>(src->pvScan0) + (from->y + y - dest->top) * src->lDelta;
    for (LONG x = dest->left; x < dest->right; ++x) {
      const BYTE* p = row + (from->x + x - dest->left) * 3;
      const COLORREF color = RGB(p[2], p[1], p[0]);
      // Skipping white keeps a later transfer's background from wiping out earlier ink, so the
      // page has to be white before drawing starts. Contains drops pixels of a rectangle that
      // reaches past the page edge.
      if (color != RGB(255, 255, 255) && page.Contains(x, y)) page.SetPixelAt(x, y, page.PixelOf(color));
    }
  }
  return TRUE;
}

// Hooks of different signatures share one table type. The pointer may only be called after it is
// cast back to the hook's own signature, so each entry's index must match the function beside it.
template <typename Function>
PFN LinkEntry(Function f) {
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(f));
}

// Each Open makes a new link onto the one device and surface, whatever names or DEVMODE it is
// given, so successive printer DCs draw on the same page. The device is kept alive by the shared
// pointer, but the surface is a bare handle that the fixture owns and deletes.
class LinkDispatcher : public gdi::DcDispatcher {
 public:
  LinkDispatcher(std::shared_ptr<DriverDevice> device, HSURF surface) : device_(device), surface_(surface) {}
  std::unique_ptr<gdi::DeviceLink> Open(const std::u16string&, const std::u16string&, const DEVMODEW*, bool) override {
    return std::make_unique<DriverLink>(device_, surface_, SIZE{kDpi, kDpi}, nullptr);
  }

 private:
  std::shared_ptr<DriverDevice> device_;
  HSURF surface_;
};

using Drawing = std::function<bool(HDC)>;

// Owns the hook table, the device and its surface for one test, and compares printer output with
// memory DC output.
class DriverLinkRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    g_linkSeen = &seen_;
    seen_.page = gdi::Surface::Create(kWidth, kHeight, 24, true);
    ASSERT_TRUE(seen_.page);
    // In 24-bit pixels all bytes 0xFF means white, the colour CopyBitsHook treats as untouched.
    std::memset(seen_.page->Bits(), 0xFF, seen_.page->ByteSize());
    hooks_ = {{INDEX_DrvStrokePath, LinkEntry(StrokeHook)},
              {INDEX_DrvStrokeAndFillPath, LinkEntry(StrokeAndFillHook)},
              {INDEX_DrvTextOut, LinkEntry(TextHook)},
              {INDEX_DrvCopyBits, LinkEntry(CopyBitsHook)},
              {INDEX_DrvBitBlt, LinkEntry(BitBltHook)}};
    // The table is a local that points into hooks_; the entries are a member so that they live as
    // long as the device does in the test.
    DRVENABLEDATA table{0x10000, static_cast<ULONG>(hooks_.size()), hooks_.data()};
    // The hooks never look at the device handle, nor at the DHSURF below; both are just pointers
    // at hand.
    device_ = std::make_shared<DriverDevice>(table, reinterpret_cast<DHPDEV>(&seen_));
    surface_ = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(this), SIZEL{kWidth, kHeight}, BMF_24BPP);
    // The flags name the same five calls as the table. A hook added to the table needs its flag
    // here too, since the flags tell the engine which calls the driver takes over for this
    // surface.
    ASSERT_TRUE(
        EngAssociateSurface(surface_, device_->Handle(),
                            HOOK_STROKEPATH | HOOK_STROKEANDFILLPATH | HOOK_TEXTOUT | HOOK_COPYBITS | HOOK_BITBLT));
    gdi::InstallDcDispatcher(std::make_shared<LinkDispatcher>(device_, surface_));
  }
  void TearDown() override {
    // The dispatcher goes first, so that no new DC can open onto the surface that is deleted next.
    // The record is cleared last.
    gdi::InstallDcDispatcher(nullptr);
    EngDeleteSurface(surface_);
    g_linkSeen = nullptr;
  }

  // Makes 254 world units 600 pixels, about 2.36 pixels a unit: world point (140, 60) lands near
  // pixel (331, 142), inside the 360 by 240 page. The map mode comes first because the extents can
  // only be set in a scalable mode.
  static void UseWorldUnits(HDC dc) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, kWorldPerInch, kWorldPerInch, nullptr);
    SetViewportExtEx(dc, kDpi, kDpi, nullptr);
  }

  // Draws on the printer DC and on a white memory DC of the page's size;
  // answers how many pixels differ, and how many the memory DC inked.
  std::pair<size_t, size_t> DrawBoth(const Drawing& draw) {
    HDC printer = CreateDCW(u"qvtest", u"Link", nullptr, nullptr);
    EXPECT_NE(printer, nullptr);
    // Zero ink makes the caller's ink check fail as well, so a missing DC is not taken for a
    // perfect match.
    if (!printer) return {0, 0};
    UseWorldUnits(printer);
    EXPECT_TRUE(draw(printer));
    DeleteDC(printer);

    // The negative height asks for top-down rows, so row 0 of bits() is the top of the picture, as
    // on the page.
    qvtest::DibDc memory(kWidth, -kHeight, 24);
    PatBlt(memory.dc(), 0, 0, kWidth, kHeight, WHITENESS);
    UseWorldUnits(memory.dc());
    EXPECT_TRUE(draw(memory.dc()));
    // DIB rows are padded to four bytes. Here 360 * 3 = 1080 is already a multiple of four, but
    // another width may not be.
    const LONG stride = (kWidth * 3 + 3) & ~3;
    size_t differ = 0, ink = 0;
    for (LONG y = 0; y < kHeight; ++y) {
      for (LONG x = 0; x < kWidth; ++x) {
        const BYTE* p = memory.bits() + y * stride + x * 3;
        const COLORREF expected = RGB(p[2], p[1], p[0]);
        ink += expected != RGB(255, 255, 255);
        // Both sides are compared as COLORREF, so the page's own pixel encoding does not matter.
        differ += seen_.page->ColorOf(seen_.page->PixelAt(x, y)) != expected;
      }
    }
    return {differ, ink};
  }

  Seen seen_;
  std::vector<DRVFN> hooks_;
  std::shared_ptr<DriverDevice> device_;
  HSURF surface_ = nullptr;
};

// One pen for ExtCreatePen. The width is in world units for a geometric pen, while a cosmetic one
// must have width 1. The dashes are given for PS_USERSTYLE only, dash and gap in turn.
struct PenCase {
  const char* name;
  DWORD style;
  DWORD width;
  std::vector<DWORD> dashes;
  // Turns the world before drawing (SetWorldTransform), else none.
  bool sheared = false;
};

HPEN MakePen(const PenCase& c, COLORREF color) {
  const LOGBRUSH brush{BS_SOLID, color, 0};
  // ExtCreatePen wants a count of zero and a null array unless the style is PS_USERSTYLE, and
  // data() of an empty vector need not be null.
  return ExtCreatePen(c.style, c.width, &brush, static_cast<DWORD>(c.dashes.size()),
                      c.dashes.empty() ? nullptr : c.dashes.data());
}

// The geometric widths are large enough to show caps and joins: 14 world units come to about 33
// pixels.
const PenCase kPens[] = {
    {"cosmetic solid", PS_COSMETIC | PS_SOLID, 1, {}},
    {"cosmetic dash", PS_COSMETIC | PS_DASH, 1, {}},
    {"cosmetic dot", PS_COSMETIC | PS_DOT, 1, {}},
    {"cosmetic dash-dot", PS_COSMETIC | PS_DASHDOT, 1, {}},
    {"cosmetic dash-dot-dot", PS_COSMETIC | PS_DASHDOTDOT, 1, {}},
    {"cosmetic alternate", PS_COSMETIC | PS_ALTERNATE, 1, {}},
    {"cosmetic user style", PS_COSMETIC | PS_USERSTYLE, 1, {2, 1, 1, 3}},
    {"geometric flat miter", PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER, 14, {}},
    {"geometric square bevel", PS_GEOMETRIC | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, 14, {}},
    {"geometric round round", PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_JOIN_ROUND, 14, {}},
    {"geometric dash", PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 6, {}},
    {"geometric user style", PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 6, {4, 1, 1, 1}},
    {"geometric under a sheared world", PS_GEOMETRIC | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 8, {}, true},
};

// Maps (x, y) to (x - 0.5y + 40, 0.25x + 0.75y), so (140, 60) becomes (150, 80). SetWorldTransform
// fails outside GM_ADVANCED, so the graphics mode is set first.
void Shear(HDC dc) {
  SetGraphicsMode(dc, GM_ADVANCED);
  const XFORM shear{1, 0.25f, -0.5f, 0.75f, 40, 0};
  SetWorldTransform(dc, &shear);
}

TEST_F(DriverLinkRoundTrip, StrokedPensHandedBackDrawTheDcsPixels) {
  for (const PenCase& c : kPens) {
    SCOPED_TRACE(c.name);
    // CopyBitsHook never writes white, so ink from the previous pen would stay and count as a
    // difference.
    std::memset(seen_.page->Bits(), 0xFF, seen_.page->ByteSize());
    const auto [differ, ink] = DrawBoth([&](HDC dc) {
      if (c.sheared) Shear(dc);
      HPEN pen = MakePen(c, RGB(0, 60, 200));
      HGDIOBJ old = SelectObject(dc, pen);
      const POINT v[4] = {{10, 10}, {50, 80}, {90, 15}, {140, 60}};
      const bool drawn = Polyline(dc, v, 4);
      // SelectObject puts the old pen back and returns the test's pen, which is then free to be
      // deleted; a pen still selected could not be.
      DeleteObject(SelectObject(dc, old));
      return drawn;
    });
    // Guards against two blank pictures, which would also differ in no pixel.
    EXPECT_GT(ink, 100u);
    EXPECT_EQ(differ, 0u);
  }
}

TEST_F(DriverLinkRoundTrip, StrokedAndFilledShapesHandedBackDrawTheDcsPixels) {
  const Drawing kShapes[] = {
      [](HDC dc) { return Rectangle(dc, 10, 10, 70, 60) != 0; },
      [](HDC dc) { return Ellipse(dc, 20, 5, 140, 90) != 0; },
      [](HDC dc) {
        // Two Bezier curves of three points each: from (70, 10) to (70, 90) down the right side
        // and back to the start up the left.
        const POINT curves[6] = {{130, 20}, {140, 90}, {70, 90}, {0, 90}, {10, 20}, {70, 10}};
        return BeginPath(dc) && MoveToEx(dc, 70, 10, nullptr) && PolyBezierTo(dc, curves, 6) && CloseFigure(dc) &&
               EndPath(dc) && StrokeAndFillPath(dc);
      },
      [](HDC dc) {
        const POINT star[5] = {{75, 5}, {120, 90}, {10, 35}, {140, 35}, {30, 90}};
        // The star crosses itself and winds twice round its centre. WINDING fills that centre and
        // ALTERNATE would leave it open, so a fill mode lost on the way to the driver shows up as
        // differing pixels.
        SetPolyFillMode(dc, WINDING);
        return Polygon(dc, star, 5) != 0;
      },
  };
  for (const Drawing& shape : kShapes) {
    std::memset(seen_.page->Bits(), 0xFF, seen_.page->ByteSize());
    const auto [differ, ink] = DrawBoth([&](HDC dc) {
      HPEN pen = CreatePen(PS_SOLID, 5, RGB(90, 0, 0));
      HBRUSH brush = CreateSolidBrush(RGB(255, 200, 0));
      HGDIOBJ old_pen = SelectObject(dc, pen), old_brush = SelectObject(dc, brush);
      const bool drawn = shape(dc);
      DeleteObject(SelectObject(dc, old_pen));
      DeleteObject(SelectObject(dc, old_brush));
      return drawn;
    });
    EXPECT_GT(ink, 100u);
    EXPECT_EQ(differ, 0u);
  }
}

TEST_F(DriverLinkRoundTrip, DriverGetsTheLineAttributesTheEngineGives) {
  // 600 / 254, about 2.3622 pixels for each world unit.
  constexpr FLOATL kScale = static_cast<FLOATL>(double{kDpi} / kWorldPerInch);
  struct Expected {
    PenCase pen;
    FLONG flags;
    ULONG join, end_cap;
    std::vector<double> style;  // floats of a geometric pen, integers of a cosmetic one
  };
  // Dashes of a geometric pen are expected as multiples of its width: with width 6, {4, 1, 1, 1}
  // becomes {24, 6, 6, 6} and PS_DASH becomes {18, 6}, three widths and one. Cosmetic dashes are
  // small integers that do not depend on a width. Where a geometric style names no join or cap,
  // the round one applies, as those flags are zero.
  const Expected kCases[] = {
      {{"cosmetic solid", PS_COSMETIC | PS_SOLID, 1, {}}, 0, JOIN_ROUND, ENDCAP_ROUND, {}},
      {{"cosmetic dash", PS_COSMETIC | PS_DASH, 1, {}}, LA_STYLED, JOIN_ROUND, ENDCAP_ROUND, {6, 2}},
      {{"cosmetic dot", PS_COSMETIC | PS_DOT, 1, {}}, LA_STYLED, JOIN_ROUND, ENDCAP_ROUND, {1, 1}},
      {{"cosmetic dash-dot-dot", PS_COSMETIC | PS_DASHDOTDOT, 1, {}},
       LA_STYLED,
       JOIN_ROUND,
       ENDCAP_ROUND,
       {3, 1, 1, 1, 1, 1}},
      {{"cosmetic alternate", PS_COSMETIC | PS_ALTERNATE, 1, {}}, LA_ALTERNATE, JOIN_ROUND, ENDCAP_ROUND, {}},
      {{"cosmetic user style", PS_COSMETIC | PS_USERSTYLE, 1, {2, 1, 1, 3}},
       LA_STYLED,
       JOIN_ROUND,
       ENDCAP_ROUND,
       {2, 1, 1, 3}},
      {{"geometric flat miter", PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER, 14, {}},
       LA_GEOMETRIC,
       JOIN_MITER,
       ENDCAP_BUTT,
       {}},
      {{"geometric square bevel", PS_GEOMETRIC | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, 14, {}},
       LA_GEOMETRIC,
       JOIN_BEVEL,
       ENDCAP_SQUARE,
       {}},
      {{"geometric dash", PS_GEOMETRIC | PS_DASH, 6, {}}, LA_GEOMETRIC | LA_STYLED, JOIN_ROUND, ENDCAP_ROUND, {18, 6}},
      {{"geometric user style", PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 6, {4, 1, 1, 1}},
       LA_GEOMETRIC | LA_STYLED,
       JOIN_ROUND,
       ENDCAP_BUTT,
       {24, 6, 6, 6}},
  };
  HDC dc = CreateDCW(u"qvtest", u"Link", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  UseWorldUnits(dc);
  for (const Expected& c : kCases) {
    SCOPED_TRACE(c.pen.name);
    HPEN pen = MakePen(c.pen, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    // Reset so that the geometric checks cannot pass on a transform left by an earlier pen.
    seen_.xform_kind = DDI_ERROR;
    ASSERT_TRUE(MoveToEx(dc, 10, 10, nullptr) && LineTo(dc, 100, 40));
    DeleteObject(SelectObject(dc, old));

    // Width and dashes are unions; LA_GEOMETRIC tells whether the float member e or the integer
    // member l holds the value.
    const bool geometric = (c.flags & LA_GEOMETRIC) != 0;
    EXPECT_EQ(seen_.attrs.fl, c.flags);
    EXPECT_EQ(seen_.attrs.fl & LA_STARTGAP, 0u) << "the DC's dashes start with a dash";
    EXPECT_EQ(seen_.attrs.elStyleState.l, 0);
    if (geometric) {
      EXPECT_EQ(seen_.attrs.iJoin, c.join);
      EXPECT_EQ(seen_.attrs.iEndCap, c.end_cap);
      // A pen of width 14 must arrive as 14, not as its 33 pixels: the scaling is left to the
      // transform checked below.
      EXPECT_FLOAT_EQ(seen_.attrs.elWidth.e, static_cast<FLOATL>(c.pen.width)) << "world units";
      // The transform sizes the pen: world to device, without the DC's offset.
      EXPECT_EQ(seen_.xform_kind, ULONG{GX_SCALE});
      EXPECT_FLOAT_EQ(seen_.xform.eM11, kScale);
      EXPECT_FLOAT_EQ(seen_.xform.eM22, kScale);
      EXPECT_EQ(seen_.xform.eDx, 0);
    } else {
      EXPECT_EQ(seen_.attrs.elWidth.l, 1);
    }
    // Has to stop the test on a mismatch, because the loop indexes both lists by the expected
    // size.
    ASSERT_EQ(seen_.style.size(), c.style.size());
    for (size_t i = 0; i < c.style.size(); ++i) {
      if (geometric) {
        EXPECT_FLOAT_EQ(seen_.style[i].e, static_cast<FLOATL>(c.style[i])) << i;
      } else {
        EXPECT_EQ(seen_.style[i].l, static_cast<LONG>(c.style[i])) << i;
      }
    }
  }
  DeleteDC(dc);
}

TEST_F(DriverLinkRoundTrip, TurnedTextHandedBackDrawsTheDcsGlyphs) {
  // Tenths of a degree, counted anticlockwise: 2250 is 225 degrees, which has the baseline run
  // down to the left.
  constexpr LONG kEscapements[] = {0, 300, 600, 900, 2250};
  for (LONG escapement : kEscapements) {
    SCOPED_TRACE(escapement);
    std::memset(seen_.page->Bits(), 0xFF, seen_.page->ByteSize());
    const auto [differ, ink] = DrawBoth([&](HDC dc) {
      LOGFONTW font{};
      font.lfHeight = -24;
      // In the compatible graphics mode, which these DCs keep, escapement and orientation have to
      // be equal.
      font.lfEscapement = font.lfOrientation = escapement;
      std::u16string face = u"DejaVu Sans";
      // No terminator is copied; the zeroed LOGFONTW supplies it.
      std::copy(face.begin(), face.end(), font.lfFaceName);
      HFONT handle = CreateFontIndirectW(&font);
      HGDIOBJ old = SelectObject(dc, handle);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 140));
      SetTextAlign(dc, TA_BASELINE | TA_LEFT);
      const bool drawn = TextOutW(dc, 70, 55, u"Angled text", 11);
      DeleteObject(SelectObject(dc, old));
      return drawn;
    });
    EXPECT_GT(ink, 100u);
    EXPECT_EQ(differ, 0u);
    // The font's transform carries the turn: its x axis runs along the baseline.
    const double angle = std::atan2(-seen_.font_xform.eM12, seen_.font_xform.eM11) * 180 / 3.14159265358979;
    // atan2 answers within 180 degrees either way, so 225 comes back as -135. The difference, -135
    // - 225 = -360, is folded to 0 by remainder.
    EXPECT_NEAR(std::remainder(angle - escapement / 10.0, 360), 0, 1e-3);
    // Even a quarter turn counts as general, since its off-diagonal elements are not zero.
    EXPECT_EQ(seen_.font_xform_kind, escapement == 0 ? ULONG{GX_SCALE} : ULONG{GX_GENERAL});
  }
}

// A driver may put its own font in place of the application's only where
// the string came as characters: glyph indices are marked as such.
TEST_F(DriverLinkRoundTrip, OnlyGlyphIndexTextReachesTheDriverAsGlyphIndices) {
  for (const bool indices : {false, true}) {
    SCOPED_TRACE(indices ? "glyph indices" : "characters");
    // Only the flags recorded by TextHook matter here, so the pixel counts are dropped and the
    // page is not whitened between rounds.
    DrawBoth([&](HDC dc) {
      LOGFONTW font{};
      font.lfHeight = -24;
      std::u16string(u"DejaVu Sans").copy(font.lfFaceName, LF_FACESIZE - 1);
      HFONT handle = CreateFontIndirectW(&font);
      HGDIOBJ old = SelectObject(dc, handle);
      const WCHAR glyphs[] = {36, 69};
      const bool drawn = indices ? ExtTextOutW(dc, 10, 40, ETO_GLYPH_INDEX, nullptr, glyphs, 2, nullptr)
                                 : TextOutW(dc, 10, 40, u"Ab", 2);
      DeleteObject(SelectObject(dc, old));
      return drawn;
    });
    EXPECT_EQ((seen_.text_accel & SO_GLYPHINDEX_TEXTOUT) != 0, indices);
  }
}

// A hatch over a transparent background keeps the page between its lines:
// the driver gets a background operation that leaves the page (the hatch
// is the mask); every other brush and mode keeps the one operation.
TEST_F(DriverLinkRoundTrip, TransparentHatchesReachTheDriverWithAPageKeepingBackground) {
  // The low byte of a ROP4 applies where the mask is 1 and the high byte where it is 0. For a
  // transparent hatch PATCOPY's 0xF0 becomes 0xAAF0: paint the lines, and between them 0xAA, which
  // keeps the destination. DSTINVERT and WHITENESS use no brush, so they keep the same operation
  // in both bytes.
  struct Case {
    bool hatch;
    int background_mode;
    DWORD rop;
    ROP4 expected;
  } const kCases[] = {
      {false, TRANSPARENT, PATCOPY, 0xF0F0},  {true, OPAQUE, PATCOPY, 0xF0F0},
      {true, TRANSPARENT, PATCOPY, 0xAAF0},   {true, TRANSPARENT, PATINVERT, 0xAA5A},
      {true, TRANSPARENT, DSTINVERT, 0x5555}, {true, TRANSPARENT, WHITENESS, 0xFFFF},
  };
  HDC dc = CreateDCW(u"qvtest", u"Link", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.hatch << " " << c.background_mode << " " << std::hex << c.rop);
    HBRUSH brush = c.hatch ? CreateHatchBrush(HS_CROSS, RGB(0, 0, 255)) : CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(dc, brush);
    SetBkMode(dc, c.background_mode);
    // Zero is none of the expected values, so a PatBlt that never reaches the driver fails the
    // comparison.
    seen_.blt_rop4 = 0;
    EXPECT_TRUE(PatBlt(dc, 10, 10, 40, 30, c.rop));
    EXPECT_EQ(seen_.blt_rop4, c.expected);
    DeleteObject(SelectObject(dc, old));
  }
  DeleteDC(dc);
}

// Passes line attributes no DC would produce straight to EngStrokePath, without a DC or a
// transform. Only the answer TRUE is checked, not the pixels.
TEST_F(DriverLinkRoundTrip, LineAttributesOutOfRangeAreDrawnSafely) {
  constexpr FLOATL kNaN = std::numeric_limits<FLOATL>::quiet_NaN();
  FLOAT_LONG negative[2], zeros[2], nan_dashes[2];
  // The cosmetic cases below read the integer member and the geometric one the float member, so
  // each array is filled through the matching one.
  negative[0].l = -5, negative[1].l = 3;
  zeros[0].l = 0, zeros[1].l = 0;
  nan_dashes[0].e = kNaN, nan_dashes[1].e = 1e30f;
  // In turn: a width and miter limit that are not numbers, a join and cap outside the defined
  // values with a huge width, a negative dash, dashes that add up to zero, and dashes that are not
  // a number or far longer than the line.
  const LINEATTRS kCases[] = {
      {LA_GEOMETRIC, JOIN_ROUND, ENDCAP_ROUND, {.e = kNaN}, kNaN, 0, nullptr, {}},
      {LA_GEOMETRIC, 7, 9, {.e = 1e30f}, -1, 0, nullptr, {}},
      {0, JOIN_ROUND, ENDCAP_ROUND, {.l = 1}, 10, 2, negative, {}},
      {0, JOIN_ROUND, ENDCAP_ROUND, {.l = 1}, 10, 2, zeros, {}},
      {LA_GEOMETRIC, JOIN_MITER, ENDCAP_BUTT, {.e = 3}, 10, 2, nan_dashes, {}},
  };
  SURFOBJ* surface = EngLockSurface(surface_);
  qvplat::ddi::BrushObject black(gdi::DeviceBrush{}, qvplat::ddi::EngineSurface::Find(surface));
  for (const LINEATTRS& attrs : kCases) {
    qvplat::ddi::PathObject line;
    // Path points are 28.4 fixed point: LTOFX(20) is 320.
    line.MoveTo({LTOFX(20), LTOFX(20)});
    const POINTFIX to{LTOFX(200), LTOFX(120)};
    line.LineTo(&to, 1);
    // The engine takes the attributes through a non-const pointer, so it is given a copy and not
    // the constant case.
    LINEATTRS copy = attrs;
    // A MIX holds the foreground mix in its low byte and the background mix in the next, here 0x0D
    // in both.
    EXPECT_TRUE(EngStrokePath(surface, &line, nullptr, nullptr, &black, nullptr, &copy, R2_COPYPEN | R2_COPYPEN << 8));
  }
}

}  // namespace
