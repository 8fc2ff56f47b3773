/*
 * Checks the drawing, font, page and document hooks by calling them through the table that is
 * handed to the engine. Hook finds an entry by its index and casts it to the signature needed; the
 * fixture supplies a device surface that leads through its DEVOBJ and PDEV to a render context.
 * Most tests then damage or prepare that context, the PDEV or the arguments, call a hook and look
 * at its result, the last error and the state left behind. No printer is attached, so drawing and
 * starting a job are expected to fail in defined ways.
 */
#include "render/entry/draw_hooks.h"

#include <gtest/gtest.h>

#include <vector>

#include <win/prcomoem.h>
#include <win/testing.h>

#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"

namespace Qvpf {
namespace {

// Returns null for an index that the table lacks, which is how the reduced table is told from the
// full one.
PFN FindHook(const HookTable& table, ULONG index) {
  for (ULONG at = 0; at < table.count; ++at)
    if (table.entries[at].iFunc == index) return table.entries[at].pfn;
  return nullptr;
}

// Looks in the full table, so the four extra hooks are found too. The cast checks nothing:
// Function must match the hook's real signature, and an index without an entry gives a null
// pointer that must not be called.
template <typename Function>
Function Hook(ULONG index) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(FindHook(SelectHookTable(true), index)));
}

TEST(HookTables, TheFullTableAddsFourHooksInPlace) {
  const ULONG full[] = {INDEX_DrvAlphaBlend,
                        INDEX_DrvBitBlt,
                        INDEX_DrvCopyBits,
                        INDEX_DrvDitherColor,
                        INDEX_DrvFillPath,
                        INDEX_DrvGetGlyphMode,
                        INDEX_DrvGradientFill,
                        INDEX_DrvLineTo,
                        INDEX_DrvPlgBlt,
                        INDEX_DrvQueryAdvanceWidths,
                        INDEX_DrvQueryFont,
                        INDEX_DrvQueryFontData,
                        INDEX_DrvQueryFontTree,
                        INDEX_DrvRealizeBrush,
                        INDEX_DrvStretchBlt,
                        INDEX_DrvStretchBltROP,
                        INDEX_DrvStrokeAndFillPath,
                        INDEX_DrvStrokePath,
                        INDEX_DrvTextOut,
                        INDEX_DrvTransparentBlt,
                        INDEX_DrvStartDoc,
                        INDEX_DrvEndDoc,
                        INDEX_DrvStartPage,
                        INDEX_DrvSendPage,
                        INDEX_DrvEscape};
  const HookTable table = SelectHookTable(true);
  ASSERT_EQ(table.count, std::size(full));
  for (ULONG at = 0; at < table.count; ++at) EXPECT_EQ(table.entries[at].iFunc, full[at]) << "entry " << at;
  const HookTable reduced = SelectHookTable(false);
  // The reduced table has the 25 entries of the full one less the four checked below.
  EXPECT_EQ(reduced.count, 21u);
  for (ULONG only : {INDEX_DrvDitherColor, INDEX_DrvGradientFill, INDEX_DrvLineTo, INDEX_DrvPlgBlt}) {
    EXPECT_EQ(FindHook(reduced, only), nullptr) << only;
    EXPECT_NE(FindHook(table, only), nullptr) << only;
  }
}

// The path, quotes and case are stripped away before comparing. "qvlayoutx.exe" still matches
// because its first eight characters are "qvlayout", while "qvlay.exe" gives "qvlay.ex" and
// doesn't.
TEST(HostApplicationSwitch, ComparesTheFirstEightCharactersInLowerCase) {
  const struct {
    const char16_t* commandLine;
    int full;
  } cases[] = {
      {u"C:\\Tools\\qvlayout.exe doc", 1}, {u"\"C:\\Program Files\\QV\\QVPOSTER.EXE\"", 1},
      {u"C:\\Tools\\qvlayoutx.exe", 1},  // only eight characters count
      {u"C:\\Tools\\qvlay.exe", 0},        {u"C:\\Windows\\notepad.exe", 0},
  };
  for (const auto& c : cases) {
    qvtest::SetCommandLine(c.commandLine);
    EXPECT_EQ(IsFullHookHost(), c.full) << static_cast<int>(c.full);
  }
  qvtest::Reset();
}

// A PDEV object with a render context of its own and the surfaces the
// engine hands the hooks for it.
class DrawHooksTest : public testing::Test {
 protected:
  // Builds the chain the hooks follow: surface, DEVOBJ, PDEV, render context. Both marks must hold
  // kRenderContextMark for the context to be accepted, and tests clear endMagic to make it
  // invalid.
  DrawHooksTest() {
    context_.magic = kRenderContextMark;
    context_.endMagic = kRenderContextMark;
    pdev_.renderContext = &context_;
    devobj_.pdevOEM = &pdev_;
    device_.dhpdev = reinterpret_cast<DHPDEV>(&devobj_);
    device_.iType = STYPE_DEVICE;
  }
  // Runs after TearDown, so the surfaces are already unlocked when their bitmaps are deleted.
  ~DrawHooksTest() override {
    for (HBITMAP bitmap : bitmaps_) EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
  }

  // Gives a locked 8 by 8 bitmap of 32 bits a pixel, top row first. The fixture keeps both the
  // handle and the lock and releases them, so a test must not do so itself.
  SURFOBJ* Bitmap() {
    HBITMAP bitmap = EngCreateBitmap(SIZEL{8, 8}, 32, BMF_32BPP, BMF_TOPDOWN, nullptr);
    bitmaps_.push_back(bitmap);
    SURFOBJ* surface = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
    locked_.push_back(surface);
    return surface;
  }
  void TearDown() override {
    for (SURFOBJ* surface : locked_) EngUnlockSurface(surface);
    locked_.clear();
  }
  DHPDEV Device() { return reinterpret_cast<DHPDEV>(&devobj_); }

  RenderContext context_{};
  COemPDEVUni pdev_;
  DEVOBJ devobj_{};
  SURFOBJ device_{};
  std::vector<HBITMAP> bitmaps_;
  std::vector<SURFOBJ*> locked_;
};

using CopyBitsHook = BOOL (*)(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*);

// The device is the source here, and its area comes out white instead of being copied. The
// rectangle covers columns and rows 2 to 5, so pixel (3, 3) changes and pixel (0, 0) stays 0. The
// mask leaves out the unused high byte.
TEST_F(DrawHooksTest, CopyBitsFromTheDeviceErasesTheBitmapToWhite) {
  SURFOBJ* bitmap = Bitmap();
  RECTL rect{2, 2, 6, 6};
  POINTL origin{0, 0};
  ASSERT_TRUE(Hook<CopyBitsHook>(INDEX_DrvCopyBits)(bitmap, &device_, nullptr, nullptr, &rect, &origin));
  const auto* pixels = static_cast<const ULONG*>(bitmap->pvScan0);
  // lDelta is in bytes and the pixels are four bytes wide, so 32 becomes a step of 8.
  const LONG stride = bitmap->lDelta / 4;
  EXPECT_EQ(pixels[3 * stride + 3] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(pixels[0] & 0xFFFFFF, 0u);
}

TEST_F(DrawHooksTest, CopyBitsIsRefusedWithoutItsArgumentsOrBetweenBitmaps) {
  SURFOBJ* source = Bitmap();
  SURFOBJ* dest = Bitmap();
  RECTL rect{0, 0, 4, 4};
  POINTL origin{0, 0};
  const CopyBitsHook copy = Hook<CopyBitsHook>(INDEX_DrvCopyBits);
  const struct {
    const char* name;
    SURFOBJ* dest;
    SURFOBJ* source;
    RECTL* rect;
  } cases[] = {{"bitmap to bitmap", dest, source, &rect},
               {"no destination", nullptr, source, &rect},
               {"no source", dest, nullptr, &rect},
               {"no rectangle", dest, source, nullptr}};
  for (const auto& c : cases) {
    // Clearing the error first keeps one left by an earlier call from satisfying the check.
    SetLastError(0);
    EXPECT_FALSE(copy(c.dest, c.source, nullptr, nullptr, c.rect, &origin)) << c.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.name;
  }
}

TEST_F(DrawHooksTest, DrawingOutsideAJobIsNotReportedAsDrawn) {
  SURFOBJ* bitmap = Bitmap();
  RECTL rect{0, 0, 4, 4};
  POINTL origin{0, 0};
  // No job was started, so no page can be opened to draw on.
  EXPECT_FALSE(Hook<CopyBitsHook>(INDEX_DrvCopyBits)(&device_, bitmap, nullptr, nullptr, &rect, &origin));
  // With its end mark gone the context is refused before any drawing, which shows as an invalid
  // parameter, not merely as FALSE.
  context_.endMagic = 0;
  SetLastError(0);
  EXPECT_FALSE(Hook<CopyBitsHook>(INDEX_DrvCopyBits)(&device_, bitmap, nullptr, nullptr, &rect, &origin));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The blends report success to the engine whatever their body answers.
  using AlphaBlendHook = BOOL (*)(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, RECTL*, BLENDOBJ*);
  // The context is still invalid and the blend object is null, so TRUE here can't mean that
  // something was drawn.
  EXPECT_TRUE(Hook<AlphaBlendHook>(INDEX_DrvAlphaBlend)(&device_, bitmap, nullptr, nullptr, &rect, &rect, nullptr));
}

// Both strokes fail, since no job is open, so only the last error separates them: the geometric
// line is refused for its missing transform, and the cosmetic one gets past that check.
TEST_F(DrawHooksTest, StrokesNeedATransformForGeometricLines) {
  using StrokeHook = BOOL (*)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX);
  PATHOBJ* path = EngCreatePath();
  LINEATTRS geometric{};
  geometric.fl = LA_GEOMETRIC;
  SetLastError(0);
  EXPECT_FALSE(
      Hook<StrokeHook>(INDEX_DrvStrokePath)(&device_, path, nullptr, nullptr, nullptr, nullptr, &geometric, 0x0D0D));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  LINEATTRS cosmetic{};
  SetLastError(0);
  EXPECT_FALSE(
      Hook<StrokeHook>(INDEX_DrvStrokePath)(&device_, path, nullptr, nullptr, nullptr, nullptr, &cosmetic, 0x0D0D));
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "a cosmetic line needs no transform";
  EngDeletePath(path);
}

// The empty context has no device fonts, so face 1 is out of range just like face 0. The font
// query also sets the caller's id from 7 to 0 when it refuses.
TEST_F(DrawHooksTest, FontQueriesRefuseFacesBeyondTheDeviceFonts) {
  using QueryFontHook = IFIMETRICS* (*)(DHPDEV, ULONG_PTR, ULONG, ULONG_PTR*);
  using QueryFontTreeHook = PVOID (*)(DHPDEV, ULONG_PTR, ULONG, ULONG, ULONG_PTR*);
  for (ULONG face : {0u, 1u}) {
    ULONG_PTR id = 7;
    SetLastError(0);
    EXPECT_EQ(Hook<QueryFontHook>(INDEX_DrvQueryFont)(Device(), 0, face, &id), nullptr);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_EQ(Hook<QueryFontTreeHook>(INDEX_DrvQueryFontTree)(Device(), 0, face, QFT_GLYPHSET, &id), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

// With a count of 0 the call succeeds and leaves the buffer alone, as the unchanged 0xBEEF shows.
// Mode 2 is neither QAW_GETWIDTHS nor QAW_GETEASYWIDTHS.
TEST_F(DrawHooksTest, AdvanceWidthsOfNoGlyphsAreTrueAndAnUnknownModeIsRefused) {
  using WidthsHook = BOOL (*)(DHPDEV, FONTOBJ*, ULONG, HGLYPH*, PVOID, ULONG);
  FONTOBJ font{};
  font.iFace = 1;
  HGLYPH glyph = 65;
  USHORT width = 0xBEEF;
  EXPECT_TRUE(Hook<WidthsHook>(INDEX_DrvQueryAdvanceWidths)(Device(), &font, QAW_GETWIDTHS, &glyph, &width, 0));
  EXPECT_EQ(width, 0xBEEF);
  SetLastError(0);
  EXPECT_FALSE(Hook<WidthsHook>(INDEX_DrvQueryAdvanceWidths)(Device(), &font, 2, &glyph, &width, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// These two answers don't depend on the arguments tested: the glyph mode hook is even called with
// a null font.
TEST_F(DrawHooksTest, FixedAnswersOfDitherAndGlyphMode) {
  using DitherHook = ULONG (*)(DHPDEV, ULONG, ULONG, ULONG*);
  using GlyphModeHook = ULONG (*)(DHPDEV, FONTOBJ*);
  ULONG out = 0;
  EXPECT_EQ(Hook<DitherHook>(INDEX_DrvDitherColor)(Device(), DM_DEFAULT, 0x123456, &out),
            static_cast<ULONG>(DCR_SOLID));
  EXPECT_EQ(Hook<GlyphModeHook>(INDEX_DrvGetGlyphMode)(Device(), nullptr), static_cast<ULONG>(FO_GLYPHBITS));
}

using StartDocHook = BOOL (*)(SURFOBJ*, LPWSTR, DWORD);
using EndDocHook = BOOL (*)(SURFOBJ*, FLONG);
using PageHook = BOOL (*)(SURFOBJ*);

TEST_F(DrawHooksTest, DocumentAndPageHooksRefuseAnInvalidContext) {
  context_.endMagic = 0;
  const struct {
    const char* name;
    // The hooks have different signatures; lambdas without captures convert to this one pointer
    // type and fill in the extra arguments.
    BOOL (*call)(SURFOBJ*);
  } cases[] = {
      {"start doc", [](SURFOBJ* s) { return Hook<StartDocHook>(INDEX_DrvStartDoc)(s, nullptr, 3); }},
      {"end doc", [](SURFOBJ* s) { return Hook<EndDocHook>(INDEX_DrvEndDoc)(s, 0); }},
      {"start page", [](SURFOBJ* s) { return Hook<PageHook>(INDEX_DrvStartPage)(s); }},
      {"send page", [](SURFOBJ* s) { return Hook<PageHook>(INDEX_DrvSendPage)(s); }},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(c.call(&device_)) << c.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.name;
  }
}

// While DriverMadeJob is set, the page hooks answer TRUE without looking at the context, which is
// why the cleared mark does no harm. The end of the document does need a valid context, so the
// mark is put back before that call.
TEST_F(DrawHooksTest, AJobMadeByTheDocumentEventSkipsItsPagesAndIsAborted) {
  pdev_.DriverMadeJob = 1;
  context_.endMagic = 0;  // not reached by the page hooks
  EXPECT_TRUE(Hook<PageHook>(INDEX_DrvStartPage)(&device_));
  EXPECT_TRUE(Hook<PageHook>(INDEX_DrvSendPage)(&device_));
  context_.endMagic = kRenderContextMark;
  context_.HostState = kDocumentStarted | kEndJobPending;
  context_.job.JobState = kJobAborted;
  // Aborted, the job is not ended (which would fail) but released.
  EXPECT_TRUE(Hook<EndDocHook>(INDEX_DrvEndDoc)(&device_, 0));
  EXPECT_EQ(context_.job.JobState, 0u);
  EXPECT_EQ(context_.HostState & (kDocumentStarted | kEndJobPending), 0u);
}

// The failure goes to the job's spooler status; the document's end answers
// TRUE all the same and releases the job.
TEST_F(DrawHooksTest, EndDocOfAJobThatCouldNotBeEndedReleasesIt) {
  // Without a printer to write to, the job does not start; the document's
  // information is made all the same.
  EXPECT_FALSE(Hook<StartDocHook>(INDEX_DrvStartDoc)(&device_, nullptr, 9));
  EXPECT_NE(pdev_.GetDocumentInfo(), nullptr);
  // The failed start leaves the job marked as failed; the bit is removed so that the page hook can
  // get as far as marking the page as started.
  context_.HostState &= ~kJobFailed;
  ASSERT_TRUE(Hook<PageHook>(INDEX_DrvStartPage)(&device_));
  EXPECT_TRUE(pdev_.GetDocumentInfo()->pageStarted);
  // The job is made to look started and aborted, since the real start failed and would leave
  // nothing for the end to release.
  context_.job.JobState = kJobStarted | kJobAborted;
  EXPECT_TRUE(Hook<EndDocHook>(INDEX_DrvEndDoc)(&device_, 0));
  EXPECT_EQ(context_.job.JobState, 0u);
  EXPECT_EQ(pdev_.GetDocumentInfo(), nullptr);
}

TEST_F(DrawHooksTest, EscapesGoOnToTheDispatcher) {
  using EscapeHook = ULONG (*)(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID);
  EXPECT_EQ(Hook<EscapeHook>(INDEX_DrvEscape)(&device_, 0x7777, 0, nullptr, 0, nullptr), 0u) << "not supported";
  // A known escape with a missing record answers -1, so callers can tell it from the 0 for an
  // escape that isn't supported.
  EXPECT_EQ(Hook<EscapeHook>(INDEX_DrvEscape)(&device_, 0x1071, 0, nullptr, 0, nullptr), ULONG(-1))
      << "the application interface without its record";
}

}  // namespace
}  // namespace Qvpf
