// A STROBJ.
#include "ddi/string_object.h"

#include <algorithm>

#include "ddi/font_object.h"
#include "ddi/rectl.h"

namespace qvplat::ddi {

// Holds the glyphs of one text call with their positions and fills in the public STROBJ fields a
// driver reads first: the count, the layout flags, the ink rectangle and the text. The constructor
// lines up glyphs and positions, then derives the flags and the rectangle from them. Bitmaps are
// attached by Enum, either for all glyphs during construction or batch by batch as the driver
// asks. Both ways share next_, which EnumStart sets back to the first glyph. The font is held by
// plain pointer and asked again for each batch with bitmaps.
StringObject::StringObject(FontObject* font, std::vector<HGLYPH> glyphs, std::vector<POINTL> positions,
                           std::u16string text, bool glyph_index, bool give_array)
    : STROBJ{}, font_(font), text_(std::move(text)) {
  const size_t count = std::min(glyphs.size(), positions.size());
  // Sized once up front, because the glyph positions will point at these elements and a later
  // growth could move them.
  defs_.resize(count);
  for (size_t i = 0; i < count; ++i) glyphs_.push_back(GLYPHPOS{glyphs[i], nullptr, positions[i]});
  cGlyphs = static_cast<ULONG>(count);
  flAccel = glyph_index ? SO_GLYPHINDEX_TEXTOUT : 0;
  SetAccel();
  SetBackground();
  if (give_array) {
    // A whole array carries its bitmaps, as an enumeration batch does.
    ULONG all = 0;
    GLYPHPOS* first = nullptr;
    for (next_ = 0; next_ < glyphs_.size();) Enum(&all, &first, true);
    // The driver may still enumerate a string that has its whole array, so it has to start from
    // the first glyph again.
    next_ = 0;
    pgp = glyphs_.data();
  }
  pwszOrg = text_.empty() ? nullptr : text_.data();
}

void StringObject::SetAccel() {
  if (glyphs_.empty()) return;
  const bool level =
      std::all_of(glyphs_.begin(), glyphs_.end(), [&](const GLYPHPOS& g) { return g.ptl.y == glyphs_[0].ptl.y; });
  const bool upright =
      std::all_of(glyphs_.begin(), glyphs_.end(), [&](const GLYPHPOS& g) { return g.ptl.x == glyphs_[0].ptl.x; });
  if (level) flAccel |= SO_HORIZONTAL;
  // A single glyph is level and upright at once; it counts as horizontal only.
  if (upright && glyphs_.size() > 1) flAccel |= SO_VERTICAL;
  // Only the first and last glyph are compared. Level glyphs at x 30, 20 and 10 give 10 < 30 and
  // so are reversed.
  const bool reversed = glyphs_.size() > 1 && (level ? glyphs_.back().ptl.x < glyphs_.front().ptl.x
                                                     : glyphs_.back().ptl.y < glyphs_.front().ptl.y);
  if (reversed) flAccel |= SO_REVERSED;
}

void StringObject::SetBackground() {
  bool any = false;
  for (const GLYPHPOS& g : glyphs_) {
    const GLYPHDATA* data = font_ ? font_->Glyph(g.hg, FO_GLYPHBITS) : nullptr;
    if (!data) continue;
    // The ink box is relative to the glyph's origin: an origin of (100, 50) with ink (1, -10, 8,
    // 0) covers (101, 40, 108, 50).
    const RECTL ink{g.ptl.x + data->rclInk.left, g.ptl.y + data->rclInk.top, g.ptl.x + data->rclInk.right,
                    g.ptl.y + data->rclInk.bottom};
    rclBkGround = any ? Union(rclBkGround, ink) : ink;
    any = true;
  }
}

bool StringObject::Enum(ULONG* count, GLYPHPOS** batch, bool bits) {
  // Forty glyphs come as 16, 16 and 8. The last batch is returned with false, so its glyphs must
  // be drawn before the result ends the loop.
  const size_t take = std::min<size_t>(kBatchGlyphs, glyphs_.size() - next_);
  for (size_t i = next_; bits && i < next_ + take; ++i) {
    const GLYPHDATA* data = font_ ? font_->Glyph(glyphs_[i].hg, FO_GLYPHBITS) : nullptr;
    defs_[i].pgb = data ? data->gdf.pgb : nullptr;
    // A glyph the font has no data for keeps its place in the batch with a null pgdf.
    glyphs_[i].pgdf = data ? &defs_[i] : nullptr;
  }
  *count = static_cast<ULONG>(take);
  *batch = take ? glyphs_.data() + next_ : nullptr;
  next_ += take;
  return next_ < glyphs_.size();
}

}  // namespace qvplat::ddi

using qvplat::ddi::StringObject;

namespace {

BOOL EnumGlyphs(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos, bool bits) {
  StringObject* text = StringObject::Find(pstro);
  if (!pc || !ppgpos) return FALSE;
  if (!text) {
    *pc = 0;
    *ppgpos = nullptr;
    return FALSE;
  }
  return text->Enum(pc, ppgpos, bits);
}

}  // namespace

void STROBJ_vEnumStart(STROBJ* pstro) {
  if (StringObject* text = StringObject::Find(pstro)) text->EnumStart();
}

BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos) { return EnumGlyphs(pstro, pc, ppgpos, true); }

BOOL STROBJ_bEnumPositionsOnly(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos) {
  return EnumGlyphs(pstro, pc, ppgpos, false);
}
