// The printer's clip brought in line with the engine's clip of a drawing.
#include "render/pclxl/drawing_clip.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "render/context/render_context.h"
#include "render/pclxl/graphics_state.h"
#include "render/pclxl/path_writer.h"
#include "render/pclxl/raster_compression.h"

namespace Qvpf {

namespace {

// Writes the operators that bring the printer's clip in line with a CLIPOBJ and skips those that
// would change nothing. ApplyDrawingClip sorts the clip by its complexity and hands it to ToNone,
// ToRectangle or ToPath, which compare it with the DrawingClipState in the context and move
// clipState on after writing. For a path the state also owns a flat block of records followed by
// their points: MeasurePathObject sizes it, FlattenPathObject fills it and SameCopy compares it.
// ResetDrawingClip frees the block and makes the state unknown again.
constexpr BYTE kEvenOdd = 1;
constexpr DWORD kRecordBytes = sizeof(PATHDATA);
constexpr DWORD kPointBytes = sizeof(POINTFIX);
// The flat copy packs the points directly behind the records. These sizes hold where a pointer
// takes 8 bytes, and they keep the points aligned behind any number of records.
static_assert(kRecordBytes == 16 && kPointBytes == 8);

// What CacheClipPath found.
enum CacheAnswer { kCacheFailed = 0, kCacheSame = 1, kCacheCopied = 2, kCacheNotKept = 3 };

// Shared edges count as held, so a rectangle holds itself.
bool Holds(const RECTL& outer, const RECTL& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

bool SameRect(const RECTL& a, const RECTL& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

DrawingClipState& ClipOf(RenderContext* context) { return context->drawingClip; }

// clipState is left alone. With no block MatchesCache fails, so the next path is written whatever
// the state says.
void FreeCachedPath(RenderContext* context) {
  DrawingClipState& state = ClipOf(context);
  if (state.clipPathCopy) HeapFree(context->heap, 0, state.clipPathCopy);
  state.clipPathCopy = nullptr;
  state.clipPathBytes = 0;
  state.clipPathRecords = 0;
}

// The block's record pointers, moved from `from` to the block at `to`.
void CopyRelocated(BYTE* to, const BYTE* from, DWORD bytes, DWORD records) {
  std::memcpy(to, from, bytes);
  auto* copied = reinterpret_cast<PATHDATA*>(to);
  for (DWORD i = 0; i < records; ++i) {
    if (!copied[i].pptfx) continue;
    // A pointer keeps its distance from the start of its block. With two records the first point
    // lies 32 bytes in, so from + 32 becomes to + 32. This needs the points to lie in the same
    // block as the records.
    const auto offset = reinterpret_cast<const BYTE*>(copied[i].pptfx) - from;
    copied[i].pptfx = reinterpret_cast<POINTFIX*>(to + offset);
  }
}

// Records and points alike; the record pointers are not compared.
bool SameCopy(const BYTE* a, const BYTE* b, DWORD bytes, DWORD records) {
  const auto* ra = reinterpret_cast<const PATHDATA*>(a);
  const auto* rb = reinterpret_cast<const PATHDATA*>(b);
  for (DWORD i = 0; i < records; ++i)
    if (ra[i].flags != rb[i].flags || ra[i].count != rb[i].count) return false;
  // The points start behind the last record, at byte 32 for two records. Equal copies in different
  // blocks hold different addresses, which is why the pointers are left out of the comparison.
  const DWORD header = kRecordBytes * records;
  return std::memcmp(a + header, b + header, bytes - header) == 0;
}

// A new cached block of the size, or null (the cache stays empty).
BYTE* AllocateCache(RenderContext* context, DWORD bytes, DWORD records) {
  // The old block goes first, so a failed allocation cannot leave a cached path that differs from
  // the one about to be written.
  FreeCachedPath(context);
  auto* block = static_cast<BYTE*>(HeapAlloc(context->heap, HEAP_ZERO_MEMORY, bytes));
  if (!block) return nullptr;
  DrawingClipState& state = ClipOf(context);
  state.clipPathCopy = block;
  state.clipPathBytes = bytes;
  state.clipPathRecords = records;
  return block;
}

bool MatchesCache(RenderContext* context, DWORD bytes, DWORD records) {
  const DrawingClipState& state = ClipOf(context);
  // A block can outlive its clip, since ToNone and ToRectangle leave it in place. The state must
  // therefore name a path as the clip in force before equal contents can mean that nothing needs
  // writing.
  return state.clipState == kDrawingClipPath && state.clipPathCopy && state.clipPathBytes == bytes &&
         state.clipPathRecords == records;
}

CacheAnswer CacheCallerCopy(RenderContext* context, const ClipPathCopy& copy) {
  const auto* given = reinterpret_cast<const BYTE*>(copy.records);
  if (MatchesCache(context, copy.bytes, copy.recordCount) &&
      SameCopy(ClipOf(context).clipPathCopy, given, copy.bytes, copy.recordCount))
    return kCacheSame;
  BYTE* block = AllocateCache(context, copy.bytes, copy.recordCount);
  if (!block) return kCacheNotKept;
  CopyRelocated(block, given, copy.bytes, copy.recordCount);
  return kCacheCopied;
}

CacheAnswer CacheEnginePath(RenderContext* context, PATHOBJ* path) {
  DWORD bytes = 0, records = 0;
  if (!MeasurePathObject(path, &bytes, &records)) return kCacheFailed;
  if (MatchesCache(context, bytes, records)) {
    // The path is flattened beside the cache, because flattening into the cached block would
    // destroy what it has to be compared with.
    const GlobalBytes scratch = ZeroedBytes(bytes);
    if (!scratch) {
      FreeCachedPath(context);
      return kCacheNotKept;
    }
    if (!FlattenPathObject(path, scratch.get(), bytes, records)) return kCacheFailed;
    BYTE* cached = ClipOf(context).clipPathCopy;
    if (SameCopy(cached, scratch.get(), bytes, records)) return kCacheSame;
    // The sizes are equal, so the cached block is reused. The record pointers still point into the
    // scratch block and have to be moved along with the contents.
    CopyRelocated(cached, scratch.get(), bytes, records);
    return kCacheCopied;
  }
  BYTE* block = AllocateCache(context, bytes, records);
  if (!block) return kCacheNotKept;
  if (FlattenPathObject(path, block, bytes, records)) return kCacheCopied;
  FreeCachedPath(context);
  return kCacheFailed;
}

BOOL ToNone(RenderContext* context) {
  DrawingClipState& state = ClipOf(context);
  if (state.clipState == kDrawingClipNone) return TRUE;
  if (EmitSetClipToPage(context) != 0) return FALSE;
  // The state moves on only after the operator is written, so a failed write is tried again by the
  // next call.
  state.clipState = kDrawingClipNone;
  return TRUE;
}

BOOL ToRectangle(RenderContext* context, const RECTL& rect) {
  DrawingClipState& state = ClipOf(context);
  if (state.clipState == kDrawingClipRect && SameRect(rect, state.clipRect)) return TRUE;
  // SetClipRectangle narrows the clip in force; a rectangle that is not
  // inside it starts again from the page.
  const bool narrows = state.clipState == kDrawingClipRect && Holds(state.clipRect, rect);
  if (!narrows && !ToNone(context)) return FALSE;
  const POINTL corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  if (EmitSetClipRectangle(context, corners) != 0) return FALSE;
  state.clipState = kDrawingClipRect;
  state.clipRect = rect;
  return TRUE;
}

BOOL ToPath(RenderContext* context, CLIPOBJ* clip, const ClipPathCopy* copy) {
  // A path fetched from the engine is owned here and deleted on every way out. A caller's copy is
  // only borrowed, and the engine is then not asked for its path.
  const std::unique_ptr<PATHOBJ, EnginePathDeleter> enginePath(copy ? nullptr : CLIPOBJ_ppoGetPath(clip));
  if (!copy && !enginePath) return FALSE;
  const CacheAnswer answer = copy ? CacheCallerCopy(context, *copy) : CacheEnginePath(context, enginePath.get());
  if (answer == kCacheFailed) return FALSE;
  if (answer == kCacheSame) return TRUE;
  if (!ToNone(context)) return FALSE;
  DrawingClipState& state = ClipOf(context);
  // The cached block is the first choice. When it could not be kept, the path goes out from its
  // source instead, so a lack of memory costs the next comparison but not the clip.
  const BOOL written =
      answer == kCacheCopied
          ? EmitPathRecords(context, nullptr, reinterpret_cast<PATHDATA*>(state.clipPathCopy), state.clipPathRecords)
      : copy ? EmitPathRecords(context, nullptr, copy->records, copy->recordCount)
             : EmitPathRecords(context, enginePath.get(), nullptr, 0);
  // The path has to be written first: SetClipReplace makes the current path the clip, under the
  // mode set just before it.
  if (!written || EmitSetClipMode(context, kEvenOdd) != 0 || EmitSetClipReplace(context) != 0) {
    // What the printer clips to is not known any more.
    FreeCachedPath(context);
    // An unknown state makes the next ApplyDrawingClip start from the whole page again.
    state.clipState = kDrawingClipUnknown;
    return FALSE;
  }
  state.clipState = kDrawingClipPath;
  return TRUE;
}

}  // namespace

RECTL Normalised(RECTL r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

void ResetDrawingClip(RenderContext* context) {
  if (!context) return;
  FreeCachedPath(context);
  ClipOf(context).clipState = kDrawingClipUnknown;
  ClipOf(context).clipRect = RECTL{};
}

bool IsAxisRectangle(const PATHDATA& record) {
  if ((record.flags & PD_BEZIERS) || !(record.flags & PD_CLOSEFIGURE) || record.count != 4 || !record.pptfx)
    return false;
  const POINTFIX* p = record.pptfx;
  // The order of the points matters: 0,0 10,0 10,5 0,5 passes, while 0,0 0,5 10,5 10,0 describes
  // the same rectangle but fails the first comparison.
  return p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
}

bool IsRectangleOutsideClipRect(PATHOBJ* path, const CLIPOBJ* clip, const RECTL& rectangle) {
  if (!clip || clip->iDComplexity != DC_RECT || Holds(clip->rclBounds, rectangle)) return false;
  if (!path) return true;
  PATHDATA record{};
  PATHOBJ_vEnumStart(path);
  // PATHOBJ_bEnum fills the record and answers whether more follow, so a path of a single record
  // answers false on this first call.
  const bool more = PATHOBJ_bEnum(path, &record);
  return !more && IsAxisRectangle(record);
}

bool MeasurePathObject(PATHOBJ* path, DWORD* bytes, DWORD* records) {
  if (!path || !bytes || !records) return false;
  ULONGLONG recordCount = 0, pointCount = 0;
  PATHDATA record{};
  PATHOBJ_vEnumStart(path);
  bool more = true;
  while (more) {
    more = PATHOBJ_bEnum(path, &record);
    if (record.count && !record.pptfx) return false;
    ++recordCount;
    pointCount += record.count;
    // The total is tested in 64 bits after each record, so it cannot wrap unnoticed. Two records
    // of four points take 2 * 16 + 8 * 8 = 96 bytes.
    if (kRecordBytes * recordCount + kPointBytes * pointCount > 0x7FFFFFFF) return false;
  }
  *records = DWORD(recordCount);
  *bytes = DWORD(kRecordBytes * recordCount + kPointBytes * pointCount);
  return true;
}

bool FlattenPathObject(PATHOBJ* path, BYTE* block, DWORD bytes, DWORD records) {
  if (!path || !block || bytes < kRecordBytes * ULONGLONG(records)) return false;
  auto* out = reinterpret_cast<PATHDATA*>(block);
  BYTE* points = block + kRecordBytes * records;
  const BYTE* end = block + bytes;
  PATHDATA record{};
  PATHOBJ_vEnumStart(path);
  DWORD index = 0;
  bool more = true;
  while (more) {
    more = PATHOBJ_bEnum(path, &record);
    const ULONGLONG size = ULONGLONG(kPointBytes) * record.count;
    // The room is checked before the record and its points are written, so a path that yields more
    // than was measured cannot run past the block.
    if (index == records || (record.count && !record.pptfx) || size > ULONGLONG(end - points)) return false;
    out[index] = PATHDATA{record.flags, record.count, record.count ? reinterpret_cast<POINTFIX*>(points) : nullptr};
    if (size) std::memcpy(points, record.pptfx, size);
    points += size;
    ++index;
  }
  // A path that ends short of its measure is refused as well, since the block would not hold what
  // its recorded sizes say.
  return index == records && points == end;
}

bool MarkClipSuppressed(const RenderContext& context) {
  return context.escapes.RepeatDrawingOn && context.escapes.cellClipSet;
}

BOOL ClearDrawingClip(RenderContext* context) {
  // Suppression answers TRUE so that the drawing goes ahead inside the cell's clip; a null context
  // answers FALSE.
  if (context && MarkClipSuppressed(*context)) return TRUE;
  return context && ToNone(context);
}

BOOL ApplyDrawingClip(RenderContext* context, CLIPOBJ* clip, const RECTL* bounds, const ClipPathCopy* copy) {
  if (!context) return FALSE;
  if (MarkClipSuppressed(*context)) return TRUE;
  DrawingClipState& state = ClipOf(context);
  // An unknown clip is settled once here, so a ToNone further down finds kDrawingClipNone and does
  // not write the same operator again.
  if (state.clipState == kDrawingClipUnknown) {
    if (EmitSetClipToPage(context) != 0) return FALSE;
    state.clipState = kDrawingClipNone;
  }
  if (!clip || clip->iDComplexity == DC_TRIVIAL) return ToNone(context);
  if (clip->iDComplexity == DC_RECT) {
    // A clip of 0,0,100,100 cannot cut bounds of 10,10,50,50, so the whole page serves; with
    // bounds reaching to 120 the rectangle is needed.
    if (bounds && Holds(clip->rclBounds, *bounds)) return ToNone(context);
    return ToRectangle(context, Normalised(clip->rclBounds));
  }
  if (clip->iDComplexity == DC_COMPLEX) return ToPath(context, clip, copy);
  return FALSE;
}

}  // namespace Qvpf
