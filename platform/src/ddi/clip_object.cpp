// A CLIPOBJ over a pixman region.
#include "ddi/clip_object.h"

#include <algorithm>
#include <atomic>

#include "ddi/path_object.h"
#include "gdi/dc_dispatch.h"

namespace qvplat::ddi {
namespace {

// Gives a driver its clip as a list of rectangles held in a pixman region. A constructor fills the
// region, and SetComplexity derives the public CLIPOBJ fields from it, except for a trivial clip,
// which stands for its bounds alone. EnumStart takes a snapshot of the rectangles in the wanted
// order and Enum hands it out in buffer-sized pieces, so EnumStart has to run first and restarts
// an enumeration under way. The C services at the end look the object up from the driver's pointer
// before using it.
ULONG NextClipUniq() {
  static std::atomic<ULONG> uniq{0};
  // 0 tells a driver not to cache the clip, so it is never handed out.
  ULONG value = ++uniq;
  return value ? value : ++uniq;
}

RECTL ToRectl(const pixman_box32_t& box) { return RECTL{box.x1, box.y1, box.x2, box.y2}; }

// Bands run top to bottom and left to right in the region; the other
// directions reverse the order of the bands, the order within a band, or both.
std::vector<RECTL> Ordered(std::vector<RECTL> rects, ULONG direction) {
  const bool up = direction == CD_RIGHTUP || direction == CD_LEFTUP;
  const bool left = direction == CD_LEFTDOWN || direction == CD_LEFTUP;
  if (!up && !left) return rects;
  // Rectangles of one band share their top, so equal tops fall through to the horizontal order.
  // With CD_RIGHTUP, tops 0, 0, 10 come out as 10, 0, 0, and the two at 0 stay left to right.
  std::stable_sort(rects.begin(), rects.end(), [&](const RECTL& a, const RECTL& b) {
    if (a.top != b.top) return up ? a.top > b.top : a.top < b.top;
    return left ? a.left > b.left : a.left < b.left;
  });
  return rects;
}

}  // namespace

ClipObject::ClipObject(const RECTL& bounds) : CLIPOBJ{} {
  pixman_region32_init_rect(&region_, bounds.left, bounds.top, std::max(0, bounds.right - bounds.left),
                            std::max(0, bounds.bottom - bounds.top));
  iUniq = NextClipUniq();
  rclBounds = bounds;
  iDComplexity = DC_TRIVIAL;
  iFComplexity = FC_RECT;
  iMode = TC_RECTANGLES;
}

ClipObject::ClipObject(const std::vector<RECTL>& rects) : CLIPOBJ{} {
  std::vector<pixman_box32_t> boxes;
  // Empty and inverted rectangles are dropped here, so they can't affect the count or the bounds.
  for (const RECTL& r : rects)
    if (r.right > r.left && r.bottom > r.top) boxes.push_back({r.left, r.top, r.right, r.bottom});
  pixman_region32_init_rects(&region_, boxes.data(), static_cast<int>(boxes.size()));
  iUniq = NextClipUniq();
  // The complexity comes from the united region, not the input: {0,0,10,10} and {10,0,20,10} merge
  // into one rectangle and give DC_RECT.
  SetComplexity();
}

ClipObject::ClipObject(const ClipObject& other) : CLIPOBJ(other) {
  // The base copy keeps iUniq, but the region needs storage of its own because each destructor
  // frees one. An enumeration under way isn't carried over.
  pixman_region32_init(&region_);
  pixman_region32_copy(&region_, const_cast<pixman_region32_t*>(&other.region_));
}

ClipObject::~ClipObject() { pixman_region32_fini(&region_); }

ClipObject ClipObject::FromDeviceClip(const gdi::DeviceClip& clip, const RECTL& surface) {
  if (clip.trivial) return ClipObject(surface);
  ClipObject result(clip.rects);
  // A nonzero number from the DC replaces the fresh one, so a driver that caches by iUniq
  // recognises the same clip.
  if (clip.uniq) result.iUniq = clip.uniq;
  return result;
}

void ClipObject::SetComplexity() {
  const int count = pixman_region32_n_rects(&region_);
  const pixman_box32_t* extents = pixman_region32_extents(&region_);
  rclBounds = ToRectl(*extents);
  iDComplexity = count <= 1 ? DC_RECT : DC_COMPLEX;
  iFComplexity = count <= 1 ? FC_RECT : FC_COMPLEX;
  iMode = TC_RECTANGLES;
}

std::vector<RECTL> ClipObject::Rects() const {
  if (iDComplexity == DC_TRIVIAL) return {rclBounds};
  int count = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32_t*>(&region_), &count);
  std::vector<RECTL> rects;
  rects.reserve(count);
  for (int i = 0; i < count; ++i) rects.push_back(ToRectl(boxes[i]));
  return rects;
}

ULONG ClipObject::EnumStart(bool all, ULONG direction, ULONG limit) {
  // Without bAll a trivial clip gives nothing: the caller's own bounds hold.
  enum_rects_ = (iDComplexity == DC_TRIVIAL && !all) ? std::vector<RECTL>{} : Ordered(Rects(), direction);
  next_ = 0;
  // More rectangles than the limit are reported as 0xFFFFFFFF, yet Enum still delivers them all.
  return enum_rects_.size() <= limit ? static_cast<ULONG>(enum_rects_.size()) : 0xFFFFFFFF;
}

bool ClipObject::Enum(ULONG bytes, ULONG* out) {
  if (!out || bytes < sizeof(ULONG)) return false;
  auto* enumeration = reinterpret_cast<ENUMRECTS*>(out);
  // Whole rectangles that fit after the count: 36 bytes give (36 - 4) / 16 = 2.
  const size_t room = (bytes - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL);
  const size_t take = std::min(room, enum_rects_.size() - next_);
  std::copy_n(enum_rects_.begin() + next_, take, enumeration->arcl);
  enumeration->c = static_cast<ULONG>(take);
  next_ += take;
  return next_ < enum_rects_.size();
}

PATHOBJ* ClipObject::NewPath() const {
  auto* path = new PathObject();
  for (const RECTL& r : Rects()) {
    path->MoveTo({LTOFX(r.left), LTOFX(r.top)});
    const POINTFIX corners[3] = {
        {LTOFX(r.right), LTOFX(r.top)}, {LTOFX(r.right), LTOFX(r.bottom)}, {LTOFX(r.left), LTOFX(r.bottom)}};
    path->LineTo(corners, 3);
    path->CloseFigure();
  }
  return path;
}

gdi::DeviceClip ClipObject::ToDeviceClip(const RECTL& area) const {
  gdi::DeviceClip clip;
  clip.uniq = iUniq;
  pixman_region32_t part;
  pixman_region32_init_rect(&part, area.left, area.top, std::max(0, area.right - area.left),
                            std::max(0, area.bottom - area.top));
  // A trivial clip cuts nothing away, so the area stays whole.
  if (iDComplexity != DC_TRIVIAL) pixman_region32_intersect(&part, &part, const_cast<pixman_region32_t*>(&region_));
  int count = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&part, &count);
  for (int i = 0; i < count; ++i) clip.rects.push_back(ToRectl(boxes[i]));
  clip.bounds = ToRectl(*pixman_region32_extents(&part));
  clip.trivial = false;
  pixman_region32_fini(&part);
  return clip;
}

}  // namespace qvplat::ddi

// ---- The services ------------------------------------------------------------

using qvplat::ddi::ClipObject;

ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit) {
  ClipObject* clip = ClipObject::Find(pco);
  // Rectangles are the only kind of enumeration the engine gives.
  if (!clip || iType != CT_RECTANGLES) return 0xFFFFFFFF;
  return clip->EnumStart(bAll != FALSE, iDirection, cLimit);
}

BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
  ClipObject* clip = ClipObject::Find(pco);
  if (!clip) {
    // A zero count keeps a caller that ignores the result from reading rectangles that were never
    // written.
    if (pul && cj >= sizeof(ULONG)) *pul = 0;
    return FALSE;
  }
  return clip->Enum(cj, pul);
}

PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
  ClipObject* clip = ClipObject::Find(pco);
  return clip ? clip->NewPath() : nullptr;
}

CLIPOBJ* EngCreateClip() { return new ClipObject(RECTL{0, 0, 0, 0}); }

// Deletes through ClipObject so that the region is freed too; a pointer that isn't found becomes a
// delete of null, which does nothing.
void EngDeleteClip(CLIPOBJ* pco) { delete ClipObject::Find(pco); }
