// A FONTOBJ over a TrueType face opened by GDI: the face's metrics as
// IFIMETRICS, glyph bitmaps (rows MSB first) and outlines, the font file's
// bytes and the transform from font units to the device. Or a device font,
// one of the faces a printer's driver holds: its metrics, glyph set and
// glyph data are the driver's own.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include <win/winddi.h>

#include "ddi/live_objects.h"
#include "ddi/path_object.h"
#include "ddi/xform_object.h"

namespace qvplat::gdi {
class FontFace;
}

namespace qvplat::ddi {

using PFN_DrvQueryFontData = LONG (*)(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                                      ULONG cjSize);

class FontObject : public FONTOBJ {
 public:
  // `dpi` is the device's resolution (sizLogResPpi); `escapement` turns the
  // font counter-clockwise, in tenths of a degree: its transform, glyph
  // bitmaps, outlines and advances all carry the turn.
  FontObject(std::shared_ptr<gdi::FontFace> face, SIZE dpi, LONG escapement = 0);
  // What the engine holds of a driver's face: the IFIMETRICS and glyph set
  // its DrvQueryFont and DrvQueryFontTree gave (kept by the driver while
  // its device lives) and its DrvQueryFontData.
  struct DriverFace {
    DHPDEV dhpdev = nullptr;
    ULONG face = 0;
    IFIMETRICS* metrics = nullptr;
    FD_GLYPHSET* glyphs = nullptr;
    PFN_DrvQueryFontData query = nullptr;
  };
  // The device font `face.face` (DEVICE_FONTTYPE, iFace) at `em_pixels`,
  // with the FO_SIM_BOLD and FO_SIM_ITALIC bits of `simulations`.
  FontObject(const DriverFace& face, double em_pixels, SIZE dpi, LONG escapement, FLONG simulations);
  FontObject(const FontObject&) = delete;
  FontObject& operator=(const FontObject&) = delete;
  static FontObject* Find(FONTOBJ* part) { return LiveObjects<FontObject>::Find(part); }

  LONG Escapement() const { return escapement_; }
  // Null for a device font.
  const std::shared_ptr<gdi::FontFace>& Face() const { return face_; }
  bool IsDeviceFont() const { return driver_.metrics != nullptr; }
  // The metrics with the names following the structure; null if the face has no tables.
  IFIMETRICS* Metrics();
  // The glyph with its bitmap (FO_GLYPHBITS) or outline (FO_PATHOBJ), kept
  // for the object's life; null for a glyph the face cannot give. A device
  // font's glyphs are the driver's metrics without bits or outline.
  GLYPHDATA* Glyph(HGLYPH glyph, ULONG mode);
  // The whole file (or collection); empty when unreadable and for a device font.
  const std::vector<BYTE>& FileBytes();
  ULONG AllGlyphHandles(HGLYPH* out) const;
  XformObject* Xform() { return &xform_; }

 private:
  struct Entry {
    GLYPHDATA data{};
    std::vector<std::max_align_t> bits;
    std::unique_ptr<PathObject> outline;
  };
  bool FillBitmap(Entry& entry, HGLYPH glyph);
  bool FillOutline(Entry& entry, HGLYPH glyph);
  bool FillDeviceGlyph(Entry& entry, HGLYPH glyph);

  std::shared_ptr<gdi::FontFace> face_;
  DriverFace driver_;
  LONG escapement_ = 0;
  std::vector<std::max_align_t> metrics_;
  std::map<HGLYPH, Entry> bitmaps_;
  std::map<HGLYPH, Entry> outlines_;
  XformObject xform_;
  LiveRegistration<FontObject> live_{this};
};

}  // namespace qvplat::ddi
