// A recording driver on a device-managed surface: hooked drawing reaches its
// Drv* entries with objects it can read back, brushes are realised through it
// once, and drawing it did not hook comes back through DrvCopyBits as pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <win/winddi.h>
#include <win/wingdiapi.h>

#include "ddi/brush_object.h"
#include "ddi/driver_device.h"
#include "ddi/driver_link.h"
#include "ddi/engine_surface.h"
#include "gdi/font_face.h"
#include "gdi/surface.h"

namespace {

using qvplat::ddi::BrushObject;
using qvplat::ddi::DriverDevice;
using qvplat::ddi::DriverLink;
namespace gdi = qvplat::gdi;

// What the driver saw, copied out of the objects while they were alive.
struct Recording {
  // Entries reached, in call order; an escape adds its code and input bytes.
  std::vector<std::string> calls;
  // Tells a realisation that was found again from one that was made anew.
  int realizations = 0;
  ULONG realized_hatch = 0;
  // Coordinates in sixteenths of a pixel, so pixel 15 is stored as 240.
  std::vector<POINTFIX> path_points;
  std::vector<FLONG> path_flags;
  std::vector<RECTL> clip_rects;
  // A device colour, or 0xFFFFFFFF for a brush that is not solid.
  ULONG brush_color = 0;
  // Kept to compare addresses; the memory belongs to the realisation, not to this record.
  void* realized = nullptr;
  // DrvCopyBits: where, and the pixels as COLORREF rows.
  RECTL copied{};
  // Rows follow each other without padding, so after one call pixel (x, y) of the area is at y *
  // copied_width + x.
  std::vector<COLORREF> pixels;
  LONG copied_width = 0;
  // DrvTextOut
  ULONG glyphs = 0;
  // Compared between two calls to see whether they came with the same font object.
  ULONG font_uniq = 0;
  FLONG font_type = 0;
  LONG first_glyph_width = 0;
};
// The driver entries are plain functions with no context argument, so they reach the running
// test's recording through this pointer. SetUp sets it and TearDown clears it; an entry called
// outside that span would write through null.
Recording* g_seen = nullptr;

// Runs from inside BRUSHOBJ_pvGetRbrush when the brush has no realisation yet. The memory it takes
// from BRUSHOBJ_pvAllocRbrush is what that call then returns to the driver.
BOOL APIENTRY RecordRealizeBrush(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ* pattern, SURFOBJ*, XLATEOBJ* xlate, ULONG hatch) {
  ++g_seen->realizations;
  g_seen->realized_hatch = hatch;
  // The realisation keeps the pattern's first row, translated to the device.
  auto* rbrush = static_cast<ULONG*>(BRUSHOBJ_pvAllocRbrush(pbo, 8 * sizeof(ULONG)));
  const auto* row = static_cast<const BYTE*>(pattern->pvScan0);
  // The pattern has one bit per pixel with the leftmost pixel in the top bit, so x = 0 reads bit
  // 7. The bit is a colour index, 0 or 1, which the XLATEOBJ turns into a device colour.
  for (int x = 0; x < 8; ++x) rbrush[x] = XLATEOBJ_iXlate(xlate, (row[0] >> (7 - x)) & 1);
  return TRUE;
}

// Copies out everything it sees, since the path, clip and brush objects need not outlive the call.
// It reads them through the enumeration calls a real driver would use.
BOOL APIENTRY RecordFillPath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX, FLONG) {
  g_seen->calls.push_back("FillPath");
  PATHOBJ_vEnumStart(ppo);
  PATHDATA data{};
  bool more = true;
  while (more) {
    // The record is filled on the last round too, when the answer is already false, so it is
    // stored before the loop looks at the answer.
    more = PATHOBJ_bEnum(ppo, &data);
    g_seen->path_flags.push_back(data.flags);
    g_seen->path_points.insert(g_seen->path_points.end(), data.pptfx, data.pptfx + data.count);
  }
  CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_RIGHTDOWN, 0);
  // An ENUMRECTS with room for eight rectangles; a larger region arrives over several rounds.
  struct {
    ULONG c;
    RECTL rects[8];
  } batch;
  more = true;
  while (more) {
    more = CLIPOBJ_bEnum(pco, sizeof(batch), &batch.c);
    g_seen->clip_rects.insert(g_seen->clip_rects.end(), batch.rects, batch.rects + batch.c);
  }
  g_seen->brush_color = pbo->iSolidColor;
  // For a brush without a realisation this calls back into RecordRealizeBrush before it returns;
  // for a solid brush the tests expect null.
  g_seen->realized = BRUSHOBJ_pvGetRbrush(pbo);
  return TRUE;
}

// Receives the finished pixels of whatever the engine drew itself. The source has to be a 24-bit
// bitmap, because the loop below steps three bytes per pixel.
BOOL APIENTRY RecordCopyBits(SURFOBJ* dest, SURFOBJ* src, CLIPOBJ*, XLATEOBJ*, RECTL* prclDest, POINTL* pptlSrc) {
  g_seen->calls.push_back("CopyBits");
  EXPECT_EQ(dest->iType, STYPE_DEVICE);
  EXPECT_EQ(src->iType, STYPE_BITMAP);
  EXPECT_EQ(src->iBitmapFormat, ULONG{BMF_24BPP});
  g_seen->copied = *prclDest;
  const LONG w = prclDest->right - prclDest->left, h = prclDest->bottom - prclDest->top;
  g_seen->copied_width = w;
  for (LONG y = 0; y < h; ++y) {
    // pptlSrc is where the area's top left corner lies in the source, so it is added to both
    // coordinates. lDelta is the signed distance between scan lines, padding included, and cannot
    // be replaced by w * 3.
    const auto* row = static_cast<const BYTE*>(src->pvScan0) + (pptlSrc->y + y) * src->lDelta;
    for (LONG x = 0; x < w; ++x) {
      // The bytes are stored blue, green, red, while RGB takes red first.
      const BYTE* p = row + (pptlSrc->x + x) * 3;
      g_seen->pixels.push_back(RGB(p[2], p[1], p[0]));
    }
  }
  return TRUE;
}

// Keeps a few facts of the string and font, then fetches the first glyph back from the font object
// to show that a driver can read its bitmap.
BOOL APIENTRY RecordTextOut(SURFOBJ*, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*,
                            POINTL*, MIX) {
  g_seen->calls.push_back("TextOut");
  g_seen->glyphs = pstro->cGlyphs;
  g_seen->font_uniq = pfo->iUniq;
  g_seen->font_type = pfo->flFontType;
  HGLYPH first = pstro->pgp[0].hg;
  PVOID data = nullptr;
  // The answer is the number of glyphs delivered. Unless it is 1, data is not read and the
  // recorded width stays as it was.
  if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &first, &data) == 1)
    g_seen->first_glyph_width = static_cast<GLYPHDATA*>(data)->gdf.pgb->sizlBitmap.cx;
  return TRUE;
}

// The input is taken as cjIn bytes and needs no NUL: code 4100 with 3 bytes of "abc" is recorded
// as "Escape 4100 abc". The answer 7 lets the tests see the driver's result come back unchanged.
ULONG APIENTRY RecordEscape(SURFOBJ*, ULONG code, ULONG cjIn, PVOID pvIn, ULONG, PVOID) {
  g_seen->calls.push_back("Escape " + std::to_string(code) + " " + std::string(static_cast<char*>(pvIn), cjIn));
  return 7;
}

BOOL APIENTRY RecordStartPage(SURFOBJ*) {
  g_seen->calls.push_back("StartPage");
  return TRUE;
}

// The table stores entries of different signatures as one pointer type, so an entry has to be
// called with its own signature again. The step through void (*)() is the form compilers accept
// for such casts without a warning.
template <typename Function>
PFN Entry(Function f) {
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(f));
}

// Gives each test a recording driver, a 24-bit device surface of 200 x 100 and a DriverLink that
// draws on it. Entries write to seen_, which the tests read after each drawing call.
class DriverDispatch : public ::testing::Test {
 protected:
  static constexpr LONG kWidth = 200, kHeight = 100;

  void SetUp() override {
    g_seen = &seen_;
    hooks_ = {{INDEX_DrvRealizeBrush, Entry(RecordRealizeBrush)},
              {INDEX_DrvFillPath, Entry(RecordFillPath)},
              {INDEX_DrvCopyBits, Entry(RecordCopyBits)},
              {INDEX_DrvEscape, Entry(RecordEscape)},
              {INDEX_DrvTextOut, Entry(RecordTextOut)},
              {INDEX_DrvStartPage, Entry(RecordStartPage)},
              {200, Entry(RecordStartPage)}};  // beyond the engine's table: ignored
    // The table points into hooks_, which is a member so that the entries stay in place as long as
    // the device does.
    DRVENABLEDATA table{0x10000, static_cast<ULONG>(hooks_.size()), hooks_.data()};
    device_ = std::make_shared<DriverDevice>(table, reinterpret_cast<DHPDEV>(&seen_));
    surface_ = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(this), SIZEL{kWidth, kHeight}, BMF_24BPP);
    // The table says what the driver has, and these flags say which drawing calls go to it.
    // DrvTextOut is in the table but not hooked here, so text is drawn by the engine until a test
    // associates the surface again with HOOK_TEXTOUT.
    ASSERT_TRUE(EngAssociateSurface(surface_, device_->Handle(), HOOK_FILLPATH | HOOK_COPYBITS));
    link_ = std::make_unique<DriverLink>(device_, surface_, SIZE{300, 300}, nullptr);
  }
  void TearDown() override {
    // The link draws on the surface, so it goes first. g_seen is cleared last, so that an entry
    // reached during teardown still has a recording to write to.
    link_.reset();
    EngDeleteSurface(surface_);
    g_seen = nullptr;
  }
  SURFOBJ* Surface() { return EngLockSurface(surface_); }

  // Tests clear it by assignment, which keeps its address, so g_seen stays valid.
  Recording seen_;
  std::vector<DRVFN> hooks_;
  std::shared_ptr<DriverDevice> device_;
  HSURF surface_ = nullptr;
  std::unique_ptr<DriverLink> link_;
};

// Builds a closed square in fixed-point units, kFixOne to the pixel. PT_CLOSEFIGURE on the last
// point supplies the fourth edge, so four points are enough and the start is not repeated.
gdi::DevicePath Square(LONG left, LONG top, LONG size) {
  gdi::DevicePath path;
  const LONG k = gdi::kFixOne;
  path.points = {{left * k, top * k},
                 {(left + size) * k, top * k},
                 {(left + size) * k, (top + size) * k},
                 {left * k, (top + size) * k}};
  path.types = {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE};
  return path;
}

TEST_F(DriverDispatch, HookedFillReachesTheDriverWithPathClipAndBrush) {
  gdi::DeviceClip clip;
  clip.trivial = false;
  clip.rects = {{0, 0, 50, 10}, {0, 10, 20, 30}, {30, 10, 50, 30}};
  clip.bounds = {0, 0, 50, 30};
  gdi::DeviceBrush red;
  red.color = RGB(255, 0, 0);
  ASSERT_TRUE(link_->FillPath(Square(5, 6, 10), red, clip, gdi::DeviceState{}));

  EXPECT_EQ(seen_.calls, std::vector<std::string>{"FillPath"});
  ASSERT_EQ(seen_.path_points.size(), 4u);
  // Point 2 is the corner opposite the start: 5 + 10 = 15 and 6 + 10 = 16, each times 16 for the
  // driver's fixed-point coordinates.
  EXPECT_EQ(seen_.path_points[2].x, 15 * 16);
  EXPECT_EQ(seen_.path_points[2].y, 16 * 16);
  EXPECT_EQ(seen_.path_flags, std::vector<FLONG>{PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE});
  ASSERT_EQ(seen_.clip_rects.size(), 3u);
  EXPECT_EQ(seen_.clip_rects[2].left, 30);
  // The device's format is blue in the low byte, as a 24-bit DIB stores it.
  EXPECT_EQ(seen_.brush_color, 0xFF0000u);
  EXPECT_EQ(seen_.realized, nullptr) << "a solid brush needs no realisation";
  EXPECT_EQ(seen_.realizations, 0);
}

TEST_F(DriverDispatch, BrushNotYetRealisedIsRealisedThroughTheDriverOnce) {
  gdi::DeviceBrush hatch;
  hatch.kind = gdi::BrushKind::kHatch;
  hatch.hatch = HS_VERTICAL;
  hatch.color = RGB(0, 0, 255);
  hatch.back_color = RGB(255, 255, 255);
  hatch.uniq = 41;

  BrushObject first(hatch, qvplat::ddi::EngineSurface::Find(Surface()));
  // All ones means no solid colour. Building the object realises nothing yet; that waits for the
  // first request.
  EXPECT_EQ(first.iSolidColor, 0xFFFFFFFFu);
  EXPECT_EQ(first.pvRbrush, nullptr);
  void* realized = BRUSHOBJ_pvGetRbrush(&first);
  ASSERT_NE(realized, nullptr);
  // The second request returns the stored pointer, and the count below stays at 1.
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(&first), realized);
  EXPECT_EQ(seen_.realizations, 1);
  EXPECT_EQ(seen_.realized_hatch, ULONG{HS_VERTICAL});
  // The hatch's first row holds ink and gaps, translated to the device's colours.
  const auto* row = static_cast<const ULONG*>(realized);
  // Blue sits in the low byte of the device's format, so RGB(0, 0, 255) becomes 0x0000FF; as a
  // COLORREF it would be 0xFF0000.
  EXPECT_NE(std::find(row, row + 8, 0x0000FFu), row + 8) << "ink in blue";
  EXPECT_NE(std::find(row, row + 8, 0xFFFFFFu), row + 8) << "gaps in white";

  // Drawing with the same logical brush again finds its realisation.
  ASSERT_TRUE(link_->FillPath(Square(1, 1, 4), hatch, gdi::DeviceClip{}, gdi::DeviceState{}));
  EXPECT_EQ(seen_.realized, realized);
  EXPECT_EQ(seen_.realizations, 1);
}

TEST_F(DriverDispatch, UnhookedDrawingPuntsBackThroughCopyBitsWithTheDrawnPixels) {
  // A blit the driver did not hook: the engine draws on white and hands the area over.
  gdi::DeviceBlt blt;
  // 14 - 10 = 4 wide and 23 - 20 = 3 high, which gives the 12 pixels expected below.
  blt.dest = {10, 20, 14, 23};
  blt.brush.color = RGB(0, 128, 0);
  // A four-way code holds two ternary ones, the low byte for foreground and the high byte for
  // background. Equal bytes make the mask irrelevant, here and for 0x5555 below.
  blt.rop4 = 0xF0F0;  // PATCOPY
  ASSERT_TRUE(link_->Blt(blt, gdi::DeviceClip{}, gdi::DeviceState{}));
  ASSERT_EQ(seen_.calls, std::vector<std::string>{"CopyBits"});
  EXPECT_EQ(seen_.copied.left, 10);
  EXPECT_EQ(seen_.copied.bottom, 23);
  EXPECT_EQ(seen_.pixels, std::vector<COLORREF>(12, RGB(0, 128, 0)));

  // A raster operation that reads the target sees white there: DSTINVERT gives black.
  seen_ = Recording{};
  EXPECT_TRUE(
      EngBitBlt(Surface(), nullptr, nullptr, nullptr, nullptr, &blt.dest, nullptr, nullptr, nullptr, nullptr, 0x5555));
  EXPECT_EQ(seen_.pixels, std::vector<COLORREF>(12, RGB(0, 0, 0)));

  // A line drawn by the engine comes back with its pixels, the rest white.
  seen_ = Recording{};
  BrushObject black(gdi::DeviceBrush{}, qvplat::ddi::EngineSurface::Find(Surface()));
  // A MIX also holds two operations, foreground in the low byte and background in the high byte,
  // so both are set to a plain copy.
  ASSERT_TRUE(EngLineTo(Surface(), nullptr, &black, 30, 40, 60, 40, nullptr, R2_COPYPEN | (R2_COPYPEN << 8)));
  ASSERT_EQ(seen_.calls, std::vector<std::string>{"CopyBits"});
  const RECTL at = seen_.copied;
  // This must stop the test on failure: pixel() subtracts at.left and at.top and would index
  // outside the pixels if the area missed the line. The area may be larger than the line, so its
  // exact size is not checked.
  ASSERT_TRUE(at.left <= 30 && at.right >= 60 && at.top <= 40 && at.bottom > 40);
  auto pixel = [&](LONG x, LONG y) { return seen_.pixels[(y - at.top) * seen_.copied_width + (x - at.left)]; };
  EXPECT_EQ(pixel(45, 40), RGB(0, 0, 0));
  // White is expected in the area's top row, so the area has to begin above the line at y = 40.
  EXPECT_EQ(pixel(45, at.top), RGB(255, 255, 255));
}

// Places the characters on one baseline at y, 12 pixels apart whatever their real widths, with one
// glyph index and one position per UTF-16 unit.
gdi::DeviceText Text(std::shared_ptr<gdi::FontFace> face, const std::u16string& chars, LONG x, LONG y) {
  gdi::DeviceText text;
  text.face = face;
  text.text = chars;
  for (char16_t ch : chars) {
    text.glyphs.push_back(face->GlyphIndex(ch));
    text.positions.push_back({x, y});
    x += 12;
  }
  return text;
}

TEST_F(DriverDispatch, TextReachesTheDriverOrComesBackAsInk) {
  // Needs the font installed at this path; without it the test stops at the next line.
  auto face = gdi::FontFace::Open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, 20);
  ASSERT_TRUE(face);
  // Not hooked: the engine draws the glyphs and the driver gets their pixels.
  ASSERT_TRUE(link_->TextOut(Text(face, u"HH", 20, 40), gdi::DeviceClip{}, gdi::DeviceState{}));
  ASSERT_EQ(seen_.calls, std::vector<std::string>{"CopyBits"});
  EXPECT_NE(std::count(seen_.pixels.begin(), seen_.pixels.end(), RGB(0, 0, 0)), 0) << "ink";
  EXPECT_NE(std::count(seen_.pixels.begin(), seen_.pixels.end(), RGB(255, 255, 255)), 0) << "white around it";
  // The baseline is at y = 40, so the area must reach up to y = 26 or higher to hold the capitals.
  EXPECT_LE(seen_.copied.top, 40 - 14) << "the area holds the glyphs above the baseline";

  // Hooked: the driver gets the string and one font object for the face.
  ASSERT_TRUE(EngAssociateSurface(surface_, device_->Handle(), HOOK_TEXTOUT | HOOK_COPYBITS));
  seen_ = Recording{};
  ASSERT_TRUE(link_->TextOut(Text(face, u"abc", 20, 40), gdi::DeviceClip{}, gdi::DeviceState{}));
  // Saved now because the next call overwrites it.
  const ULONG uniq = seen_.font_uniq;
  ASSERT_TRUE(link_->TextOut(Text(face, u"de", 20, 60), gdi::DeviceClip{}, gdi::DeviceState{}));
  EXPECT_EQ(seen_.calls, (std::vector<std::string>{"TextOut", "TextOut"}));
  // The count is from the latest call, "de"; the one for "abc" was overwritten.
  EXPECT_EQ(seen_.glyphs, 2u);
  EXPECT_EQ(seen_.font_uniq, uniq);
  EXPECT_EQ(seen_.font_type & FO_TYPE_TRUETYPE, ULONG{FO_TYPE_TRUETYPE});
  EXPECT_GT(seen_.first_glyph_width, 0);
}

// Opens every printer DC on the fixture's device, as the spooler's driver would.
class FixtureDispatcher : public gdi::DcDispatcher {
 public:
  FixtureDispatcher(std::shared_ptr<DriverDevice> device, HSURF surface) : device_(device), surface_(surface) {}
  // Ignores its arguments. Each DC gets a link of its own over the shared device and surface, so
  // closing a DC leaves the fixture's link_ in use.
  std::unique_ptr<gdi::DeviceLink> Open(const std::u16string&, const std::u16string&, const DEVMODEW*, bool) override {
    return std::make_unique<DriverLink>(device_, surface_, SIZE{300, 300}, nullptr);
  }

 private:
  std::shared_ptr<DriverDevice> device_;
  HSURF surface_;
};

TEST_F(DriverDispatch, PrinterDcDrawsThroughTheDriversHooks) {
  gdi::InstallDcDispatcher(std::make_shared<FixtureDispatcher>(device_, surface_));
  HDC dc = CreateDCW(u"qvtest", u"Recorder", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 255));
  SelectObject(dc, hatch);
  // Rectangle fills with the brush and strokes with the pen. The null pen leaves just the fill, so
  // exactly one call is recorded.
  SelectObject(dc, GetStockObject(NULL_PEN));
  ASSERT_TRUE(Rectangle(dc, 10, 10, 50, 30));
  ASSERT_EQ(seen_.calls, std::vector<std::string>{"FillPath"});
  ASSERT_EQ(seen_.path_points.size(), 4u);
  EXPECT_EQ(seen_.path_points[0].x, 10 * 16);
  EXPECT_EQ(seen_.path_points[0].y, 10 * 16);
  EXPECT_EQ(seen_.brush_color, 0xFFFFFFFFu) << "a hatch is the driver's to realise";
  EXPECT_NE(seen_.realized, nullptr);
  EXPECT_EQ(seen_.realized_hatch, ULONG{HS_CROSS});
  // The realisation made for the first rectangle serves this one too, so it lasts beyond a single
  // drawing call.
  ASSERT_TRUE(Rectangle(dc, 60, 10, 90, 30));
  EXPECT_EQ(seen_.realizations, 1) << "the same brush again";

  char data[] = "xyz";
  EXPECT_EQ(ExtEscape(dc, 4101, 3, data, 0, nullptr), 7);
  EXPECT_EQ(seen_.calls.back(), "Escape 4101 xyz");
  // The DC goes first, since the brush is still selected into it.
  DeleteDC(dc);
  DeleteObject(hatch);
  // The dispatcher holds the handle of a surface that TearDown deletes, so it is taken out before
  // the test ends.
  gdi::InstallDcDispatcher(nullptr);
}

TEST_F(DriverDispatch, DocumentCallsAndEscapesGoToTheDriverUnchanged) {
  char data[] = "abc";
  EXPECT_EQ(link_->Escape(4100, 3, data, 0, nullptr), 7);
  // The TRUE of DrvStartPage comes back as 1.
  EXPECT_EQ(link_->StartPage(), 1);
  EXPECT_EQ(link_->EndPage(), 0) << "no DrvSendPage in the table";
  EXPECT_EQ(seen_.calls, (std::vector<std::string>{"Escape 4100 abc", "StartPage"}));
}

TEST_F(DriverDispatch, DriverWithoutCopyBitsCannotTakeUnhookedDrawing) {
  // The count of 1 hides the rest of hooks_ from the device, although the array holds more
  // entries.
  DRVENABLEDATA table{0x10000, 1, hooks_.data()};  // DrvRealizeBrush only
  DriverDevice bare(table, nullptr);
  HSURF surface = EngCreateDeviceSurface(nullptr, SIZEL{10, 10}, BMF_24BPP);
  // With no hooks set the engine has to draw the blit itself, and without DrvCopyBits it has no
  // way to hand the pixels over, so the call must fail.
  ASSERT_TRUE(EngAssociateSurface(surface, bare.Handle(), 0));
  RECTL area{0, 0, 5, 5};
  EXPECT_FALSE(EngBitBlt(EngLockSurface(surface), nullptr, nullptr, nullptr, nullptr, &area, nullptr, nullptr, nullptr,
                         nullptr, 0x0000));
  EXPECT_FALSE(EngAssociateSurface(surface, reinterpret_cast<HDEV>(&area), 0)) << "not a device of the engine";
  // Deleted while bare, the device it is associated with, still exists.
  EngDeleteSurface(surface);
}

}  // namespace
