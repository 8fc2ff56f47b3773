// An installed font face opened at one size through FreeType, chosen by
// fontconfig from a logical font. Text drawing, the metrics queries and the
// graphics engine's font objects all read glyphs through it.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <win/wingdiapi.h>

namespace qvplat::gdi {

// A scalable face installed on the machine, as fontconfig lists it.
struct InstalledFace {
  std::string family;
  std::string style;
  std::string path;
  int index = 0;
};
// Sorted by family, then style; each file and index once.
std::vector<InstalledFace> InstalledFaces();

class FontFace {
 public:
  // Pixel metrics of the face at its size, rounded as GDI reports them.
  struct Metrics {
    LONG ascent;
    LONG descent;
    LONG internal_leading;
    LONG external_leading;
    LONG ave_char_width;
    LONG max_char_width;
  };
  // A rendered glyph: `left` is the distance from the pen to the bitmap's
  // left edge, `top` the height of its top row above the baseline (y up).
  // Monochrome rows are MSB first, `pitch` bytes each; grey rows one byte a pixel.
  struct Glyph {
    LONG left = 0;
    LONG top = 0;
    LONG width = 0;
    LONG height = 0;
    LONG pitch = 0;
    bool mono = true;
    std::vector<BYTE> bits;
    // The advance in 1/64 pixel, along the baseline.
    LONG advance_64 = 0;
  };

  // The face fontconfig chooses for the logical font, `height` device pixels
  // high with lfHeight's sign: negative the em square, positive the cell
  // (ascent plus descent), 0 the default size. Null when fontconfig finds
  // nothing or FreeType cannot open it.
  static std::shared_ptr<FontFace> Match(const LOGFONTW& font, double height);
  // A face file opened directly (a font the caller names by path).
  static std::shared_ptr<FontFace> Open(const std::string& path, int index, double em_pixels);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& FilePath() const { return path_; }
  int FaceIndex() const { return index_; }
  const std::u16string& Family() const { return family_; }
  const std::u16string& Style() const { return style_; }
  std::u16string FullName() const;
  LONG Weight() const { return weight_; }
  bool Italic() const { return italic_; }
  bool FixedPitch() const;
  int UnitsPerEm() const;
  double EmPixels() const { return em_pixels_; }
  // Bold or italic the face itself lacks, simulated when drawing.
  bool SimulatedBold() const { return sim_bold_; }
  bool SimulatedItalic() const { return sim_italic_; }
  void SetSimulations(bool bold, bool italic);
  Metrics PixelMetrics() const;

  // 0 when the face has no glyph for the character.
  UINT GlyphIndex(char32_t ch) const;
  // `escapement` turns the glyph counter-clockwise, in tenths of a degree.
  std::optional<Glyph> Render(UINT glyph, bool mono, LONG escapement = 0) const;
  // The hinted advance in 1/64 pixel (what Render reports), without rendering.
  // Kept once asked: hinting a glyph costs far more than drawing its code,
  // and a page of text asks for the same few glyphs thousands of times.
  LONG Advance64(UINT glyph) const;
  // The glyph's outline in pixels relative to the pen, y down, as a GetPath
  // list (PT_MOVETO / PT_LINETO / PT_BEZIERTO, PT_CLOSEFIGURE on each
  // contour's last point); conic segments are raised to cubics.
  bool Outline(UINT glyph, std::vector<double>& xy, std::vector<BYTE>& types) const;
  // The face's file (the whole file for a collection); empty when unreadable.
  // Read once: every text a job draws in the face asks for it again.
  const std::vector<BYTE>& FileBytes() const;
  // One table of the file (tag as 4 bytes, little-endian), empty when absent.
  std::vector<BYTE> Table(DWORD tag) const;
  // Whether the face holds the table, without reading it.
  bool HasTable(DWORD tag) const;

  // Direct access for the engine's font objects: hold the lock while using the face.
  std::mutex& Lock() const { return lock_; }
  FT_Face Face() const { return face_; }

 private:
  FontFace() = default;
  bool Load(const std::string& path, int index);
  void SetEmPixels(double em_pixels);
  // The cell (ascent + descent) in font units, from the OS/2 table's Windows metrics.
  double CellUnits() const;
  std::string path_;
  int index_ = 0;
  std::u16string family_;
  std::u16string style_;
  LONG weight_ = FW_NORMAL;
  bool italic_ = false;
  bool sim_bold_ = false;
  bool sim_italic_ = false;
  double em_pixels_ = 0;
  FT_Face face_ = nullptr;
  mutable std::mutex lock_;
  // Hinted advances by glyph index without the bold simulation, unknown ones
  // kUnknownAdvance; sized on first use to the face's glyphs.
  mutable std::vector<LONG> advances_;
  mutable std::once_flag file_once_;
  mutable std::shared_ptr<const std::vector<BYTE>> file_;
};

}  // namespace qvplat::gdi
