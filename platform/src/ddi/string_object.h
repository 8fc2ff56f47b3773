// A STROBJ: the glyphs of one text call at their device positions, handed
// whole through pgp or in batches through STROBJ_bEnum.
#pragma once

#include <string>
#include <vector>

#include <win/winddi.h>

#include "ddi/live_objects.h"

namespace qvplat::ddi {

class FontObject;

class StringObject : public STROBJ {
 public:
  // A batch of STROBJ_bEnum holds at most this many glyphs.
  static constexpr ULONG kBatchGlyphs = 16;

  // `positions` are the glyph origins on the baseline. With `give_array`
  // pgp holds every glyph at once; otherwise the driver enumerates.
  StringObject(FontObject* font, std::vector<HGLYPH> glyphs, std::vector<POINTL> positions, std::u16string text,
               bool glyph_index, bool give_array);
  StringObject(const StringObject&) = delete;
  StringObject& operator=(const StringObject&) = delete;
  static StringObject* Find(STROBJ* part) { return LiveObjects<StringObject>::Find(part); }

  void EnumStart() { next_ = 0; }
  // The next batch; with `bits` each position points at its glyph's bitmap.
  bool Enum(ULONG* count, GLYPHPOS** batch, bool bits);

 private:
  void SetAccel();
  void SetBackground();

  FontObject* font_;
  std::vector<GLYPHPOS> glyphs_;
  std::vector<GLYPHDEF> defs_;
  std::u16string text_;
  size_t next_ = 0;
  LiveRegistration<StringObject> live_{this};
};

}  // namespace qvplat::ddi
