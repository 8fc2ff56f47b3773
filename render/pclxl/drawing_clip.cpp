#include "render/pclxl/drawing_clip.h"

#include <algorithm>
#include <memory>

#include "render/entry/render_context.h"
#include "render/pclxl/graphics_state.h"
#include "render/pclxl/path_writer.h"

namespace Qvpf {

namespace {

constexpr BYTE kEvenOdd = 1;

bool Holds(const RECTL& outer, const RECTL& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

RECTL Normalised(RECTL r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

BOOL ClipToPage(RenderContext* context) { return EmitSetClipToPage(context) == 0; }

BOOL ClipToRectangle(RenderContext* context, const RECTL& rect) {
  GraphicsStateCache& cache = context->pclxl.graphics;
  const RECTL held{cache.clipRect[0], cache.clipRect[1], cache.clipRect[2], cache.clipRect[3]};
  // SetClipRectangle narrows the clip in force; a rectangle that is not
  // inside it (or an unknown clip) starts again from the page.
  if (cache.clipState != kClipPage && !(cache.clipState == kClipRectangle && Holds(held, rect))) {
    if (!ClipToPage(context)) return FALSE;
  }
  const POINTL corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  return EmitSetClipRectangle(context, corners) == 0;
}

struct PathDeleter {
  void operator()(PATHOBJ* path) const { EngDeletePath(path); }
};

BOOL ClipToPath(RenderContext* context, CLIPOBJ* clip) {
  const std::unique_ptr<PATHOBJ, PathDeleter> path(CLIPOBJ_ppoGetPath(clip));
  if (!path || !ClipToPage(context)) return FALSE;
  return EmitPathRecords(context, path.get(), nullptr, 0) && EmitSetClipMode(context, kEvenOdd) == 0 &&
         EmitSetClipReplace(context) == 0;
}

}  // namespace

bool IsRectangleOutsideClipRect(const CLIPOBJ* clip, const RECTL& rectangle) {
  return clip && clip->iDComplexity == DC_RECT && !Holds(clip->rclBounds, rectangle);
}

BOOL ApplyDrawingClip(RenderContext* context, CLIPOBJ* clip, const RECTL* bounds) {
  if (!context) return FALSE;
  if (!clip || clip->iDComplexity == DC_TRIVIAL) return ClipToPage(context);
  if (clip->iDComplexity == DC_RECT) {
    if (bounds && Holds(clip->rclBounds, *bounds)) return ClipToPage(context);
    return ClipToRectangle(context, Normalised(clip->rclBounds));
  }
  if (clip->iDComplexity == DC_COMPLEX) return ClipToPath(context, clip);
  return FALSE;
}

}  // namespace Qvpf
