// The drawing hooks the render plug-in takes over from the core driver.
#include "render/entry/draw_hooks.h"

#include <cstring>
#include <iterator>
#include <string>

#include <win/prcomoem.h>

#include "framework/base/framework_log.h"
#include "framework/base/last_error.h"
#include "framework/devmode/devmode_dump.h"
#include "framework/model/process_environment.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/context/render_locks.h"
#include "render/context/render_trace.h"
#include "render/context/scrambled_text.h"
#include "render/entry/device_font_table.h"
#include "render/entry/escape_base.h"
#include "render/job/escape_dispatcher.h"
#include "render/job/job_lifecycle.h"
#include "render/pclxl/bitmap_drawing.h"
#include "render/pclxl/device_fonts.h"
#include "render/pclxl/font_download.h"
#include "render/pclxl/path_drawing.h"
#include "render/pclxl/realized_brush.h"
#include "render/pclxl/text_output.h"
#include "render/pclxl/transparent_blits.h"

namespace Qvpf {

namespace {

constexpr DWORD kTraceStartDoc = 0x80000;
constexpr ULONG kEraseWhite = 0xFFFFFFFF;
// A ROP4 carries one raster operation for each state of the mask; with 0xCC in both bytes the
// source is copied either way, so a mask would change nothing.
constexpr ROP4 kSourceCopy = 0xCCCC;

// The way from a GDI surface to the plug-in's own data: the surface's device handle is the core
// driver's DEVOBJ, whose pdevOEM is the plug-in's. Null comes back for a missing surface, a
// missing device or an unset pdevOEM, so callers test the result before using it.
COemPDEVUni* PdevOfSurface(SURFOBJ* surface) {
  auto* devobj = surface ? reinterpret_cast<DEVOBJ*>(surface->dhpdev) : nullptr;
  return devobj ? static_cast<COemPDEVUni*>(devobj->pdevOEM) : nullptr;
}

// Gives the result back unchanged, so a hook can trace and return in one expression. The format
// must take exactly one %d.
BOOL TraceResult(const char16_t* format, BOOL result) {
  TracePrintf(format, result);
  return result;
}

void LogDocument(DWORD bit, const char* title, COemPDEVUni* pdev) {
  LogDevmodeDump(bit, title, pdev ? pdev->GetPublicDevmode() : nullptr, pdev ? pdev->GetDeviceModel() : nullptr);
}

// The context of a font query and the face's place in its device fonts;
// null (refused) for an invalid context or a face beyond them.
RenderContext* FontContext(DHPDEV pdev, ULONG face) {
  // Faces count from 1: with three device fonts, 1 to 3 pass while 0 and 4 are refused. The
  // validity test must stay first, because deviceFontCount is read through the context.
  RenderContext* context = ContextOfDevice(pdev);
  if (!IsValidRenderContext(context) || face < 1 || face > context->deviceFontCount)
    return FailWith<RenderContext*>(ERROR_INVALID_PARAMETER, nullptr);
  return context;
}

// Keeps the low 32 bits of the address to fit the %08X of the traces. In a 64-bit process the
// number is not the whole pointer, so it serves for tracing only.
unsigned PointerTrace(const void* pointer) { return static_cast<unsigned>(reinterpret_cast<UINT_PTR>(pointer)); }

// ---- Bitmaps ----------------------------------------------------------------

BOOL DrvCopyBits(SURFOBJ* dest, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* translate, RECTL* destRect,
                 POINTL* sourcePoint) {
  TraceOut(u"DrvCopyBits");
  BOOL result = FALSE;
  if (!dest || !source || !destRect) {
    result = RefuseInvalidParameter();
  } else if (source->iType != STYPE_BITMAP) {
    // Only a plain bitmap is copied from. For any other kind of source the destination rectangle
    // is painted white, and the engine's answer to that becomes the hook's.
    result = EngEraseSurface(dest, destRect, kEraseWhite);
  } else if (dest->iType == STYPE_DEVICE) {
    // Passing destRect as both rectangles makes this an unscaled copy; where to read in the source
    // comes from sourcePoint alone.
    result = BitBltCore(dest, source, nullptr, clip, translate, destRect, destRect, sourcePoint, nullptr, nullptr,
                        nullptr, kSourceCopy, kBlitCopy, nullptr, 0);
  } else {
    result = RefuseInvalidParameter();
  }
  return TraceResult(u"DrvCopyBits RetValue = %d", result);
}

BOOL DrvBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* translate, RECTL* targetRect,
               POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4) {
  TraceOut(u"DrvBitBlt");
  // Only the target and its rectangle are required. The source may be null, as it is for
  // operations that use just the brush or the target. The rectangle is given twice, so nothing is
  // scaled.
  const BOOL result = !target || !targetRect
                          ? RefuseInvalidParameter()
                          : BitBltCore(target, source, mask, clip, translate, targetRect, targetRect, sourcePoint,
                                       maskPoint, brush, brushOrigin, rop4, kBlitBitBlt, nullptr, 0);
  return TraceResult(u"DrvBitBlt RetValue = %d", result);
}

// The two stretch hooks: refused without a destination or a source
// rectangle.
BOOL Stretch(const char16_t* exitFormat, SURFOBJ* dest, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
             XLATEOBJ* translate, COLORADJUSTMENT* colorAdjustment, RECTL* destRect, RECTL* sourceRect,
             POINTL* maskPoint, ULONG mode, BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4, ULONG kind) {
  const BOOL result = !dest || !sourceRect
                          ? RefuseInvalidParameter()
                          : BitBltCore(dest, source, mask, clip, translate, destRect, sourceRect, nullptr, maskPoint,
                                       brush, brushOrigin, rop4, kind, colorAdjustment, mode);
  return TraceResult(exitFormat, result);
}

// A plain stretch: a source copy without a brush.
BOOL DrvStretchBlt(SURFOBJ* dest, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* translate,
                   COLORADJUSTMENT* colorAdjustment, POINTL*, RECTL* destRect, RECTL* sourceRect, POINTL* maskPoint,
                   ULONG mode) {
  TraceOut(u"DrvStretchBlt");
  // The halftone origin is left unnamed and goes no further: the two nulls before the raster
  // operation are the brush and its origin.
  return Stretch(u"DrvStretchBlt RetValue = %d", dest, source, mask, clip, translate, colorAdjustment, destRect,
                 sourceRect, maskPoint, mode, nullptr, nullptr, kSourceCopy, kBlitStretch);
}

// The halftone origin is the brush origin.
BOOL DrvStretchBltROP(SURFOBJ* dest, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* translate,
                      COLORADJUSTMENT* colorAdjustment, POINTL* halftoneOrigin, RECTL* destRect, RECTL* sourceRect,
                      POINTL* maskPoint, ULONG mode, BRUSHOBJ* brush, ROP4 rop4) {
  TraceOut(u"DrvStretchBltROP");
  return Stretch(u"DrvStretchBltROP RetValue = %d", dest, source, mask, clip, translate, colorAdjustment, destRect,
                 sourceRect, maskPoint, mode, brush, halftoneOrigin, rop4, kBlitStretchRop);
}

// Leaves the drawing to the engine with the arguments as they came, and answers TRUE whatever the
// engine returns. The row is in the full hook table only.
BOOL DrvPlgBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* translate,
               COLORADJUSTMENT* colorAdjustment, POINTL* brushOrigin, POINTFIX* points, RECTL* rect, POINTL* point,
               ULONG mode) {
  EngPlgBlt(target, source, mask, clip, translate, colorAdjustment, brushOrigin, points, rect, point, mode);
  return TRUE;
}

BOOL DrvAlphaBlend(SURFOBJ* dest, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* translate, RECTL* destRect,
                   RECTL* sourceRect, BLENDOBJ* blend) {
  TraceOut(u"DrvAlphaBlend");
  // The core's own answer goes to the trace and no further; the caller gets TRUE in either case.
  // Look in the trace when a blend is missing from the page.
  TraceResult(u"DrvAlphaBlend RetValue = %d",
              AlphaBlendCore(dest, source, clip, translate, destRect, sourceRect, blend));
  return TRUE;
}

BOOL DrvTransparentBlt(SURFOBJ* dest, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* translate, RECTL* destRect,
                       RECTL* sourceRect, ULONG transparentColor, ULONG reserved) {
  TraceOut(u"DrvTransparentBlt");
  // As with DrvAlphaBlend, the result is visible in the trace only and the hook itself answers
  // TRUE.
  TraceResult(u"DrvTransparentBlt RetValue = %d",
              TransparentBltCore(dest, source, clip, translate, destRect, sourceRect, transparentColor, reserved));
  return TRUE;
}

// Another pass-through to the engine that answers TRUE, untraced and in the full table only.
BOOL DrvGradientFill(SURFOBJ* surface, CLIPOBJ* clip, XLATEOBJ* translate, TRIVERTEX* vertices, ULONG vertexCount,
                     PVOID mesh, ULONG meshCount, RECTL* extents, POINTL* ditherOrigin, ULONG mode) {
  EngGradientFill(surface, clip, translate, vertices, vertexCount, mesh, meshCount, extents, ditherOrigin, mode);
  return TRUE;
}

BOOL DrvRealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask, XLATEOBJ* translate,
                     ULONG hatch) {
  TraceOut(u"DrvRealizeBrush");
  return TraceResult(u"DrvRealizeBrush RetValue = %d",
                     RealizeBrushCore(brush, target, pattern, mask, translate, hatch));
}

// DCR_SOLID tells GDI that no dither pattern was made and the solid colour is to be used, so the
// output array is left untouched.
ULONG DrvDitherColor(DHPDEV, ULONG, ULONG, ULONG*) { return DCR_SOLID; }

// ---- Paths --------------------------------------------------------------------

bool StrokeArgumentsPresent(SURFOBJ* surface, PATHOBJ* path, XFORMOBJ* transform, LINEATTRS* lineAttributes) {
  // Shared test of the two stroking hooks. The width of a geometric line is measured in world
  // units and means nothing without the transform, so a null transform is refused there; a
  // cosmetic line passes without one.
  if (!surface || !path || !lineAttributes) return false;
  return (lineAttributes->fl & LA_GEOMETRIC) == 0 || transform != nullptr;
}

BOOL DrvStrokePath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* transform, BRUSHOBJ* brush,
                   POINTL* brushOrigin, LINEATTRS* lineAttributes, MIX mix) {
  TraceOut(u"DrvStrokePath");
  // DrawPathCore serves all three path hooks and takes the stroke's brush and the fill's brush
  // separately. A pure stroke gives null for the fill brush and 0 for the fill options.
  const BOOL result = !StrokeArgumentsPresent(surface, path, transform, lineAttributes)
                          ? RefuseInvalidParameter()
                          : DrawPathCore(surface, path, clip, transform, brush, lineAttributes, nullptr, brushOrigin,
                                         mix, 0, kPathStroke);
  return TraceResult(u"DrvStrokePath RetValue = %d", result);
}

BOOL DrvFillPath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin, MIX mix,
                 FLONG options) {
  TraceOut(u"DrvFillPath");
  // The mirror image of the stroke: transform, stroke brush and line attributes are null, and the
  // one brush goes in the fill position. Swapping the two brush positions would still compile, as
  // both have the same type.
  const BOOL result = !surface || !path ? RefuseInvalidParameter()
                                        : DrawPathCore(surface, path, clip, nullptr, nullptr, nullptr, brush,
                                                       brushOrigin, mix, options, kPathFill);
  return TraceResult(u"DrvFillPath RetValue = %d", result);
}

// Draws both parts in one core call, each with its own brush, while the brush origin and mix are
// shared. The argument test is the stroke's, since that already covers the surface and path a fill
// needs.
BOOL DrvStrokeAndFillPath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* transform, BRUSHOBJ* strokeBrush,
                          LINEATTRS* lineAttributes, BRUSHOBJ* fillBrush, POINTL* brushOrigin, MIX mix, FLONG options) {
  TraceOut(u"DrvStrokeAndFillPath");
  const BOOL result = !StrokeArgumentsPresent(surface, path, transform, lineAttributes)
                          ? RefuseInvalidParameter()
                          : DrawPathCore(surface, path, clip, transform, strokeBrush, lineAttributes, fillBrush,
                                         brushOrigin, mix, options, kPathStrokeAndFill);
  return TraceResult(u"DrvStrokeAndFillPath RetValue = %d", result);
}

// Forwards to the engine and answers TRUE, like DrvPlgBlt, and appears in the full table only.
BOOL DrvLineTo(SURFOBJ* surface, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* bounds,
               MIX mix) {
  EngLineTo(surface, clip, brush, x1, y1, x2, y2, bounds, mix);
  return TRUE;
}

// ---- Text and fonts -------------------------------------------------------------

BOOL DrvTextOut(SURFOBJ* surface, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra, RECTL* opaque,
                BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* origin, MIX mix) {
  TraceOut(u"DrvTextOut");
  return TraceResult(u"DrvTextOut RetValue = %d",
                     TextOutCore(surface, string, font, clip, extra, opaque, fore, back, origin, mix));
}

IFIMETRICS* DrvQueryFont(DHPDEV pdev, ULONG_PTR, ULONG face, ULONG_PTR* id) {
  TraceOut(u"DrvQueryFont");
  // Cleared before the face is checked, so the caller finds a defined value even when the face is
  // refused.
  if (id) *id = 0;
  RenderContext* context = FontContext(pdev, face);
  IFIMETRICS* metrics = DeviceFontIfiMetrics(DeviceFontOfFace(context, face));
  TracePrintf(u"DrvQueryFont RetValue = 0x%08X", PointerTrace(metrics));
  return metrics;
}

PVOID DrvQueryFontTree(DHPDEV pdev, ULONG_PTR, ULONG face, ULONG mode, ULONG_PTR* id) {
  TraceOut(u"DrvQueryFontTree");
  if (id) *id = 0;
  PVOID tree = nullptr;
  if (RenderContext* context = FontContext(pdev, face)) {
    // The two modes differ in locking: QueryFontTree requires its caller to hold the font lock,
    // while the kerning pairs are fetched without it. The guard lives just for its branch, so the
    // lock is free again before the trace is written.
    if (mode == QFT_KERNPAIRS) {
      tree = DeviceFontKerningPairs(*context, face);
    } else if (mode == QFT_GLYPHSET) {
      CriticalSectionGuard guard(FontLock());
      tree = QueryFontTree(*context, face);
    } else {
      // An unknown mode leaves the tree null and sets the error itself; a refused face had its
      // error set by FontContext.
      SetLastError(ERROR_INVALID_PARAMETER);
    }
  }
  TracePrintf(u"DrvQueryFontTree RetValue = 0x%08X", PointerTrace(tree));
  return tree;
}

LONG DrvQueryFontData(DHPDEV pdev, FONTOBJ* font, ULONG mode, HGLYPH glyph, GLYPHDATA* glyphData, PVOID buffer,
                      ULONG size) {
  TraceOut(u"DrvQueryFontData");
  const LONG result = QueryFontDataCore(pdev, font, mode, glyph, glyphData, buffer, size);
  TracePrintf(u"DrvQueryFontData RetValue = %ld", result);
  return result;
}

// The width scale of the font's transform: the length of (4096, 0) in
// device space.
bool FontScale(FONTOBJ* font, LONG& scale) {
  XFORMOBJ* transform = FONTOBJ_pxoGetXform(font);
  if (!transform) return false;
  // 4096 is 2 to the 12th, which AdvanceWidths takes out again with its shift by 12. The large
  // unit keeps fractions of the scale in an integer.
  POINTL unit = {4096, 0};
  POINTFIX device = {};
  if (!XFORMOBJ_bApplyXform(transform, XF_LTOFX, 1, &unit, &device)) return false;
  // XF_LTOFX yields 28.4 fixed point, so an unscaled transform turns 4096 into 65536. Its square
  // no longer fits a 32-bit LONG, hence the doubles.
  const double x = device.x;
  const double y = device.y;
  // Taking the length rather than x keeps the scale the same for rotated text: turned by 90
  // degrees the vector is (0, 65536), and the result is still 65536.
  scale = static_cast<LONG>(__builtin_sqrt(x * x + y * y));
  return true;
}

// Fills one width per glyph, as the device font's own width times the scale of the font's
// transform. Both accepted modes are answered alike.
BOOL AdvanceWidths(DHPDEV pdev, FONTOBJ* font, ULONG mode, HGLYPH* glyphs, USHORT* widths, ULONG count) {
  if (!font || !glyphs || !widths || (mode != QAW_GETWIDTHS && mode != QAW_GETEASYWIDTHS))
    return RefuseInvalidParameter();
  // Tested before the face, so an empty request succeeds even for a face that FontContext would
  // refuse.
  if (count == 0) return TRUE;
  RenderContext* context = FontContext(pdev, font->iFace);
  if (!context) return FALSE;
  DeviceFontBlock* block = DeviceFontOfFace(context, font->iFace);
  IFIMETRICS* metrics = DeviceFontIfiMetrics(block);
  LONG scale = 0;
  if (!metrics || !FontScale(font, scale)) return FALSE;
  for (ULONG index = 0; index < count; ++index) {
    // The device font's widths are looked up by the low 16 bits of the glyph handle.
    LONG width = DeviceFontWidth(block, static_cast<WORD>(glyphs[index] & 0xFFFF));
    // A glyph without a width of its own gets the font's average width, so a single unknown glyph
    // does not fail the whole request.
    if (width == kNoGlyphWidth) width = metrics->fwdAveCharWidth;
    // The shift leaves 28.4 fixed point, and adding 8 before clearing the low four bits rounds to
    // whole pixels. At half scale, 32768, a width of 51 gives 408, which is 25.5 pixels; 408 + 8
    // is 416, already a multiple of 16, so 26 pixels are reported.
    widths[index] = static_cast<USHORT>((((width * scale) >> 12) + 8) & ~0xF);
  }
  return TRUE;
}

BOOL DrvQueryAdvanceWidths(DHPDEV pdev, FONTOBJ* font, ULONG mode, HGLYPH* glyphs, PVOID widths, ULONG count) {
  TraceOut(u"DrvQueryAdvanceWidths");
  return TraceResult(u"DrvQueryAdvanceWidths RetValue = %d",
                     AdvanceWidths(pdev, font, mode, glyphs, static_cast<USHORT*>(widths), count));
}

// Asks GDI to supply glyphs as bitmaps rather than outlines, for every font alike.
ULONG DrvGetGlyphMode(DHPDEV, FONTOBJ*) {
  TraceOut(u"DrvGetGlyphMode");
  TracePrintf(u"DrvGetGlyphMode RetValue = %ld", static_cast<long>(FO_GLYPHBITS));
  return FO_GLYPHBITS;
}

// ---- Documents, pages and escapes -----------------------------------------------

BOOL DrvStartDoc(SURFOBJ* surface, LPWSTR documentName, DWORD jobId) {
  COemPDEVUni* pdev = PdevOfSurface(surface);
  LogDocument(kLogRenderStartDoc, "<UNI::OEMStartDoc> in", pdev);
  // Comes before StartDocumentJob, so the document's information is recorded by the time the job
  // starts. DrvStartPage tests DocumentInfo before using it and DrvEndDoc drops it.
  if (pdev) StartDocumentInfo(*pdev, surface, jobId, SurfaceRecordEscape(surface));
  TraceOut(u"DrvStartDoc");
  TraceDumpSettings(kTraceStartDoc, u"<INPUT  DEVMODE>", pdev ? pdev->GetPublicDevmode() : nullptr);
  auto* devobj = surface ? reinterpret_cast<DEVOBJ*>(surface->dhpdev) : nullptr;
  // Called without a PDEV too, then with a null context; the hook's answer is always this call's
  // result.
  const BOOL result = StartDocumentJob(pdev ? pdev->renderContext : nullptr, devobj, documentName, jobId);
  TracePrintf(u"DrvStartDoc RetValue = %d", result);
  LogDocument(kLogRenderStartDoc, "<UNI::OEMStartDoc> out", pdev);
  return result;
}

BOOL DrvEndDoc(SURFOBJ* surface, FLONG flags) {
  COemPDEVUni* pdev = PdevOfSurface(surface);
  // A job marked DriverMadeJob is ended as an aborted document, whatever flags the caller gave.
  // This must precede EndDocumentJob, which receives the changed flags.
  if (pdev && pdev->DriverMadeJob) flags |= ED_ABORTDOC;
  TraceOut(u"DrvEndDoc");
  // Done while the job is still open. DrvSendPage already removes fonts with each page it sends,
  // so this takes what is left after the last one.
  if (pdev && IsValidRenderContext(pdev->renderContext)) RemoveDownloadedFonts(pdev->renderContext);
  const BOOL result = EndDocumentJob(pdev ? pdev->renderContext : nullptr, flags);
  TracePrintf(u"DrvEndDoc RetValue = %d", result);
  // Dropped last and regardless of the result, so the document's information is still there while
  // EndDocumentJob runs.
  if (pdev) pdev->DocumentInfo.reset();
  return result;
}

BOOL DrvStartPage(SURFOBJ* surface) {
  COemPDEVUni* pdev = PdevOfSurface(surface);
  LogDocument(kLogRenderStartPage, "<UNI::OEMStartPage>\tin", pdev);
  // No page is started for a driver-made job, but TRUE is answered so the caller goes on.
  // DrvSendPage makes the same test; the two must agree, or a page would be sent that was never
  // started. The return also comes before pageStarted is set.
  if (pdev && pdev->DriverMadeJob) return TRUE;
  if (pdev && pdev->DocumentInfo) pdev->DocumentInfo->pageStarted = true;
  return StartRenderPage(pdev ? pdev->renderContext : nullptr);
}

BOOL DrvSendPage(SURFOBJ* surface) {
  COemPDEVUni* pdev = PdevOfSurface(surface);
  if (pdev && pdev->DriverMadeJob) return TRUE;
  // The page's fonts go with it.
  if (pdev && IsValidRenderContext(pdev->renderContext)) RemoveDownloadedFonts(pdev->renderContext);
  return SendRenderPage(pdev ? pdev->renderContext : nullptr);
}

ULONG DrvEscape(SURFOBJ* surface, ULONG escape, ULONG inputSize, PVOID input, ULONG outputSize, PVOID output) {
  // The filter sees each escape first. Any answer other than 0 is final and returned untraced; 0
  // passes the escape on to the dispatcher.
  const ULONG handled = PreFilterEscape(surface, escape, inputSize, input, outputSize, output);
  if (handled != 0) return handled;
  TraceOut(u"DrvEscape");
  const ULONG result = static_cast<ULONG>(DispatchEscape(surface, escape, inputSize, input, outputSize, output));
  // Traced as signed, so a negative answer to an escape shows as such and not as a huge unsigned
  // number.
  TracePrintf(u"DrvEscape RetValue = %ld", static_cast<long>(result));
  return result;
}

// ---- The tables -------------------------------------------------------------------

template <typename Function>
DRVFN Hook(ULONG index, Function function) {
  // Goes through a plain function pointer type because the hooks have differing signatures and PFN
  // matches none of them. The casts end the compiler's checking: a function whose parameters
  // differ from what its index promises would go unnoticed until GDI calls it.
  return {index, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(function))};
}

struct HookRow {
  DRVFN entry;
  bool fullOnly;
};

// The single list both tables are built from, so a new hook needs one row here. The four rows
// marked true forward to the engine or, for dithering, give a fixed answer. They are left out of
// the reduced table, which makes 21 of the 25 rows.
const HookRow kHookRows[] = {
    {Hook(INDEX_DrvAlphaBlend, &DrvAlphaBlend), false},
    {Hook(INDEX_DrvBitBlt, &DrvBitBlt), false},
    {Hook(INDEX_DrvCopyBits, &DrvCopyBits), false},
    {Hook(INDEX_DrvDitherColor, &DrvDitherColor), true},
    {Hook(INDEX_DrvFillPath, &DrvFillPath), false},
    {Hook(INDEX_DrvGetGlyphMode, &DrvGetGlyphMode), false},
    {Hook(INDEX_DrvGradientFill, &DrvGradientFill), true},
    {Hook(INDEX_DrvLineTo, &DrvLineTo), true},
    {Hook(INDEX_DrvPlgBlt, &DrvPlgBlt), true},
    {Hook(INDEX_DrvQueryAdvanceWidths, &DrvQueryAdvanceWidths), false},
    {Hook(INDEX_DrvQueryFont, &DrvQueryFont), false},
    {Hook(INDEX_DrvQueryFontData, &DrvQueryFontData), false},
    {Hook(INDEX_DrvQueryFontTree, &DrvQueryFontTree), false},
    {Hook(INDEX_DrvRealizeBrush, &DrvRealizeBrush), false},
    {Hook(INDEX_DrvStretchBlt, &DrvStretchBlt), false},
    {Hook(INDEX_DrvStretchBltROP, &DrvStretchBltROP), false},
    {Hook(INDEX_DrvStrokeAndFillPath, &DrvStrokeAndFillPath), false},
    {Hook(INDEX_DrvStrokePath, &DrvStrokePath), false},
    {Hook(INDEX_DrvTextOut, &DrvTextOut), false},
    {Hook(INDEX_DrvTransparentBlt, &DrvTransparentBlt), false},
    {Hook(INDEX_DrvStartDoc, &DrvStartDoc), false},
    {Hook(INDEX_DrvEndDoc, &DrvEndDoc), false},
    {Hook(INDEX_DrvStartPage, &DrvStartPage), false},
    {Hook(INDEX_DrvSendPage, &DrvSendPage), false},
    {Hook(INDEX_DrvEscape, &DrvEscape), false},
};

// Both arrays have room for every row, but in the reduced one only the first reducedCount entries
// are filled; the rest stay zero and must not be handed out as hooks.
struct HookTables {
  DRVFN full[std::size(kHookRows)];
  DRVFN reduced[std::size(kHookRows)];
  ULONG reducedCount = 0;
};

// Built once, on the first call, and kept as a static, so pointers into the tables stay valid
// after SelectHookTable returns.
const HookTables& Tables() {
  static const HookTables tables = [] {
    HookTables built{};
    for (size_t index = 0; index < std::size(kHookRows); ++index) {
      built.full[index] = kHookRows[index].entry;
      if (!kHookRows[index].fullOnly) built.reduced[built.reducedCount++] = kHookRows[index].entry;
    }
    return built;
  }();
  return tables;
}

// The host programs that draw through the full hook set: the package's
// layout and poster tools.
constexpr const char16_t* kFullHookHosts[] = {u"qvlayout.exe", u"qvposter.exe"};
constexpr size_t kHostNameLength = 8;
// Eight characters and a terminator at two bytes each are 18 bytes, and Base64 turns each three
// bytes into four characters: 18 / 3 * 4 = 24, with no padding. Changing the name length means
// changing this too.
constexpr size_t kEncodedNameLength = 24;

// The encoded form of a host program's name: its first eight characters in
// lower case, as 18 bytes (with the terminator), scrambled and Base64-coded.
bool EncodeHostName(const std::u16string& name, std::string& encoded) {
  // Zero-filled, so a shorter name is padded and the last unit remains the terminator. The encoded
  // input is thus 18 bytes for any name.
  char16_t units[kHostNameLength + 1] = {};
  for (size_t index = 0; index < kHostNameLength && index < name.size(); ++index) {
    const char16_t unit = name[index];
    // Folds only A to Z; other characters are compared as they are.
    units[index] = unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
  }
  BYTE bytes[sizeof units];
  std::memcpy(bytes, units, sizeof units);
  char text[kEncodedNameLength + 1] = {};
  if (ScrambleAndEncode(bytes, text, sizeof text) != 0) return false;
  encoded.assign(text, kEncodedNameLength);
  return true;
}

}  // namespace

// Answers 1 when the running process is one of the listed hosts. Both names go through the same
// encoding, so equal first eight characters, apart from case, are a match: qvlayout.exe counts as
// qvlayout, and the extension plays no part. When the process name can't be had or encoded, the
// answer is 0.
int IsFullHookHost() {
  std::u16string process;
  std::string encoded;
  if (!GetProcessFileName(process) || !EncodeHostName(process, encoded)) return 0;
  for (const char16_t* host : kFullHookHosts) {
    std::string stored;
    // A host name that fails to encode is passed over, and the search goes on with the next.
    if (EncodeHostName(host, stored) && stored == encoded) return 1;
  }
  return 0;
}

// The choice is the caller's; IsFullHookHost is not asked here. The result points into the static
// tables, so the caller has nothing to free.
HookTable SelectHookTable(bool fullHost) {
  const HookTables& tables = Tables();
  if (fullHost) return {tables.full, static_cast<ULONG>(std::size(kHookRows))};
  return {tables.reduced, tables.reducedCount};
}

}  // namespace Qvpf
