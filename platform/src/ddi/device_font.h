// A printer's own face realised on its DC: a device FONTOBJ of the driver's
// face at one size and turn, with the metrics and advances the driver
// answers for it (DrvQueryFontData, DrvQueryAdvanceWidths) and the glyph
// handles of its glyph set.
#pragma once

#include <memory>
#include <vector>

#include <win/winddi.h>

#include "ddi/font_object.h"
#include "gdi/dc_dispatch.h"

namespace qvplat::ddi {

class DriverDevice;

// The driver's font queries in their real signatures.
using PFN_DrvQueryFont = IFIMETRICS* (*)(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid);
using PFN_DrvQueryFontTree = PVOID (*)(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR* pid);
using PFN_DrvQueryAdvanceWidths = BOOL (*)(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg, PVOID pvWidths,
                                           ULONG cGlyphs);

// The faces a driver's device holds: DrvQueryFont and DrvQueryFontTree of
// each of its `count` faces, asked once. A face the driver refuses is left
// out.
class DriverFaces {
 public:
  struct Entry {
    gdi::DeviceFace face;
    FontObject::DriverFace driver;
  };
  DriverFaces(const DriverDevice& device, ULONG count);
  const std::vector<Entry>& Entries() const { return entries_; }
  const Entry* Find(ULONG index) const;

 private:
  std::vector<Entry> entries_;
};

class DriverDeviceFont : public gdi::DeviceFont {
 public:
  DriverDeviceFont(const DriverDevice& device, const DriverFaces::Entry& entry, double em_pixels, SIZE dpi,
                   LONG escapement, bool bold, bool italic);
  DriverDeviceFont(const DriverDeviceFont&) = delete;
  DriverDeviceFont& operator=(const DriverDeviceFont&) = delete;

  const gdi::DeviceFace& Face() const override { return face_; }
  double EmPixels() const override { return em_pixels_; }
  TEXTMETRICW PixelMetrics() const override { return metrics_; }
  HGLYPH GlyphOf(char16_t ch) const override;
  std::vector<double> Advances(const std::vector<HGLYPH>& glyphs) override;
  bool SimulatedBold() const override { return object_.flFontType & FO_SIM_BOLD; }
  bool SimulatedItalic() const override { return object_.flFontType & FO_SIM_ITALIC; }

  FontObject* Object() { return &object_; }

 private:
  // The glyph set's handle of the character; false when no run holds it.
  bool Lookup(char16_t ch, HGLYPH& glyph) const;
  TEXTMETRICW MakeMetrics();

  gdi::DeviceFace face_;
  FontObject::DriverFace driver_;
  PFN_DrvQueryAdvanceWidths widths_;
  double em_pixels_;
  FontObject object_;
  TEXTMETRICW metrics_{};
};

}  // namespace qvplat::ddi
