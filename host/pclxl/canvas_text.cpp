// Text on the page canvas: the glyphs of the downloaded fonts, TrueType
// ones rendered by FreeType from the rebuilt font at the character size
// and attributes in force, bitmap ones as they were sent, each laid at the
// cursor and moved on by the spacing of the Text operator. Text in a
// printer's resident font is drawn in the URW base-35 face that stands in
// for it, as the device data's metrics come from the same faces.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <numbers>
#include <string_view>

#include "host/pclxl/page_canvas.h"

namespace qvhost::pclxl {

namespace {

constexpr const char* kUrwFolder = "/usr/share/fonts/opentype/urw-base35/";
constexpr const char* kWqyFolder = "/usr/share/fonts/truetype/wqy/";

// The resident font names (as SetFont gives them, without the padding) and
// the faces that stand in for them; the Shift-JIS face's is a collection
// covering its characters.
struct ResidentStandIn {
  std::string_view name;
  const char* folder;
  const char* file;
};
constexpr ResidentStandIn kResidentStandIns[] = {
    {"Courier", kUrwFolder, "NimbusMonoPS-Regular.otf"},
    {"Courier       Bd", kUrwFolder, "NimbusMonoPS-Bold.otf"},
    {"Helvetica", kUrwFolder, "NimbusSans-Regular.otf"},
    {"Helvetica     Bd", kUrwFolder, "NimbusSans-Bold.otf"},
    {"Times        Rmn", kUrwFolder, "NimbusRoman-Regular.otf"},
    {"Times         Bd", kUrwFolder, "NimbusRoman-Bold.otf"},
    {"Mincho", kWqyFolder, "wqy-microhei.ttc"},
};

// The stand-in's path; empty for a name the canvas does not know.
std::string StandInOf(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  for (const ResidentStandIn& standIn : kResidentStandIns)
    if (standIn.name == name) return std::string(standIn.folder) + standIn.file;
  return {};
}

}  // namespace

class CanvasFaces {
 public:
  CanvasFaces() { FT_Init_FreeType(&library_); }
  ~CanvasFaces() {
    for (auto& [key, face] : faces_)
      if (face.face) FT_Done_Face(face.face);
    for (auto& [file, face] : residents_)
      if (face) FT_Done_Face(face);
    FT_Done_FreeType(library_);
  }
  CanvasFaces(const CanvasFaces&) = delete;
  CanvasFaces& operator=(const CanvasFaces&) = delete;

  // The face of the font as it stands now; null with `error` set.
  FT_Face FaceOf(const JobFont& font, std::string& error) {
    const auto key = std::make_pair(font.name, font.characters.size() + font.components.size());
    Entry& entry = faces_[key];
    if (entry.face || !entry.error.empty()) return error = entry.error, entry.face;
    entry.file = font.TrueTypeFile(entry.error);
    if (entry.file.empty() || !library_ ||
        FT_New_Memory_Face(library_, entry.file.data(), FT_Long(entry.file.size()), 0, &entry.face) != 0) {
      if (entry.error.empty()) entry.error = "cannot be opened as a TrueType font";
      entry.face = nullptr;
    }
    error = entry.error;
    return entry.face;
  }

  // The stand-in of a resident font; null when the name is none the canvas
  // knows or its face is not installed.
  FT_Face ResidentFace(const std::string& name) {
    const std::string path = StandInOf(name);
    if (path.empty() || !library_) return nullptr;
    FT_Face& face = residents_[path];
    if (!face && FT_New_Face(library_, path.c_str(), 0, &face) != 0) face = nullptr;
    return face;
  }

 private:
  struct Entry {
    std::vector<uint8_t> file;
    FT_Face face = nullptr;
    std::string error;
  };
  FT_Library library_ = nullptr;
  std::map<std::pair<std::string, size_t>, Entry> faces_;
  std::map<std::string, FT_Face> residents_;
};

void PageCanvas::FontRecord(const Record& record) { fonts_.Apply(record); }

void PageCanvas::SetFont(const Record& record) {
  const auto* name = Needed(record, "FontName");
  const auto* size = Needed(record, "CharSize");
  if (!name || !size) return;
  state_.fontName = name->Text();
  state_.charSize = size->Real();
}

void PageCanvas::SetCharAngle(const Record& record) {
  if (const auto* angle = Needed(record, "CharAngle")) state_.charAngle = angle->Real();
}

void PageCanvas::SetCharScale(const Record& record) {
  if (const auto* scale = Needed(record, "CharScale")) state_.scaleX = scale->Real(0), state_.scaleY = scale->Real(1);
}

void PageCanvas::SetCharShear(const Record& record) {
  if (const auto* shear = Needed(record, "CharShear")) state_.shearX = shear->Real(0), state_.shearY = shear->Real(1);
}

void PageCanvas::SetCharBoldValue(const Record& record) {
  if (const auto* bold = Needed(record, "CharBoldValue")) state_.boldValue = bold->Real();
}

void PageCanvas::Text(const Record& record) {
  const auto* codes = Needed(record, "TextData");
  if (!codes) return;
  const JobFont* font = fonts_.Find(state_.fontName);
  if (!faces_) faces_ = std::make_shared<CanvasFaces>();
  FT_Face resident = font ? nullptr : faces_->ResidentFace(state_.fontName);
  if (!font && !resident)
    return Fail(record, "names the font \"" + state_.fontName + "\" that the job did not download");
  const auto* dx = record.Find("XSpacingData");
  const auto* dy = record.Find("YSpacingData");
  double x = double(state_.cursorX), y = double(state_.cursorY);
  for (size_t i = 0; i < codes->elements.size(); ++i) {
    const auto code = uint16_t(codes->Int(i));
    double px = 0, py = 0;
    ToPage(x, y, px, py);
    // The resident fonts are selected with the Unicode symbol set.
    if (resident)
      MarkOutlineGlyph(resident, FT_Get_Char_Index(resident, code), px, py);
    else if (font->Technology() == 1)
      MarkTrueTypeGlyph(*font, code, px, py, record);
    else
      MarkBitmapGlyph(*font, code, std::lround(px), std::lround(py));
    if (dx && i < dx->value.elements.size()) x += dx->value.Real(i);
    if (dy && i < dy->value.elements.size()) y += dy->value.Real(i);
  }
  state_.cursorX = std::lround(x), state_.cursorY = std::lround(y);
}

void PageCanvas::MarkBitmapGlyph(const JobFont& font, uint16_t code, long x, long y) {
  const auto found = font.characters.find(code);
  if (found == font.characters.end() || found->second.size() < 10) return;
  const std::vector<uint8_t>& c = found->second;
  const auto left = int16_t(c[2] << 8 | c[3]), top = int16_t(c[4] << 8 | c[5]);
  const long width = c[6] << 8 | c[7], height = c[8] << 8 | c[9];
  const size_t row = size_t(width + 7) / 8;
  for (long j = 0; j < height; ++j)
    for (long i = 0; i < width; ++i) {
      const size_t at = 10 + size_t(j) * row + size_t(i) / 8;
      if (at < c.size() && (c[at] & (0x80 >> (i % 8)))) Mark(x + left + i, y - top + j, 0, state_.brush);
    }
}

void PageCanvas::MarkTrueTypeGlyph(const JobFont& font, uint16_t code, double x, double y, const Record& record) {
  const auto glyph = font.GlyphId(code);
  if (!glyph) return;
  std::string error;
  FT_Face face = faces_->FaceOf(font, error);
  if (!face) return Fail(record, "font \"" + font.name + "\" " + error);
  MarkOutlineGlyph(face, *glyph, x, y);
}

void PageCanvas::MarkOutlineGlyph(FT_Face face, unsigned glyph, double x, double y) {
  if (glyph == 0) return;
  FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(state_.charSize * 64)), 72, 72);
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) != 0) return;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
  const auto fixed = [](double v) { return FT_Fixed(std::lround(v * 0x10000)); };
  // Outline space runs y up: scale, then shear, then the turn.
  FT_Matrix scale{fixed(state_.scaleX), 0, 0, fixed(state_.scaleY)};
  FT_Matrix shear{0x10000, fixed(state_.shearX), fixed(state_.shearY), 0x10000};
  FT_Outline_Transform(&slot->outline, &scale);
  if (state_.shearX != 0 || state_.shearY != 0) FT_Outline_Transform(&slot->outline, &shear);
  if (state_.boldValue > 0)
    FT_Outline_EmboldenXY(&slot->outline, FT_Pos(std::lround(state_.boldValue * state_.charSize * 64)), 0);
  if (std::fmod(state_.charAngle, 360) != 0) {
    const double angle = state_.charAngle * std::numbers::pi / 180;
    FT_Matrix turn{fixed(std::cos(angle)), fixed(-std::sin(angle)), fixed(std::sin(angle)), fixed(std::cos(angle))};
    FT_Outline_Transform(&slot->outline, &turn);
  }
  // Then the page's transform, its y turned up as the outline's.
  const auto& t = state_.transform;
  if (t.a != 1 || t.b != 0 || t.c != 0 || t.d != 1) {
    FT_Matrix page{fixed(t.a), fixed(-t.c), fixed(-t.b), fixed(t.d)};
    FT_Outline_Transform(&slot->outline, &page);
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return;
  const FT_Bitmap& bitmap = slot->bitmap;
  const long originX = std::lround(x) + slot->bitmap_left, originY = std::lround(y) - slot->bitmap_top;
  const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
  for (unsigned j = 0; j < bitmap.rows; ++j) {
    const unsigned char* row =
        bitmap.pitch < 0 ? bitmap.buffer + size_t(bitmap.rows - 1 - j) * pitch : bitmap.buffer + size_t(j) * pitch;
    for (unsigned i = 0; i < bitmap.width; ++i)
      if (row[i / 8] & (0x80 >> (i % 8))) Mark(originX + long(i), originY + long(j), 0, state_.brush);
  }
}

}  // namespace qvhost::pclxl
