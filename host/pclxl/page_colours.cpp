// The colours of a job's images and raster patterns.
#include "host/pclxl/page_colours.h"

namespace qvhost::pclxl {

ColourSpace ColourSpaceOf(const Record& set) {
  ColourSpace space;
  const auto* id = set.Find("ColorSpace");
  // A missing ColorSpace or the value 1 gives one grey component, and other values give three.
  space.components = id && id->value.Int() != 1 ? 3 : 1;
  if (const auto* data = set.Find("PaletteData"))
    for (double element : data->value.elements) space.palette.push_back(uint8_t(element));
  return space;
}

// Fills one vector row by row, so pixel (x, y) is at y * width + x.
std::vector<Rgb> DecodedColours(const Record& begin, const DecodedImage& decoded, const ColourSpace& space) {
  if (!decoded.ok) return {};
  const auto* mapping = begin.Find("ColorMapping");
  const bool indexed = mapping && mapping->value.Int() == 1;
  constexpr int kDepthBits[] = {1, 4, 8};
  const auto* depth = begin.Find("ColorDepth");
  const int64_t depthCode = depth ? depth->value.Int() : 2;
  const int bits = depthCode >= 0 && depthCode <= 2 ? kDepthBits[depthCode] : 8;
  // An entry must lie wholly inside the palette. With three components, index 2 needs bytes 6 to
  // 8, so a palette of 8 bytes gives kNoPaletteEntry.
  const auto entry = [&](uint32_t index) {
    const size_t at = size_t(index) * space.components;
    if (at + space.components > space.palette.size()) return kNoPaletteEntry;
    const uint8_t* colour = &space.palette[at];
    // Multiplying by 0x010101 copies the grey byte into red, green and blue: 0x80 becomes
    // 0x808080.
    return space.components == 1 ? colour[0] * 0x010101u : Rgb(colour[0]) << 16 | Rgb(colour[1]) << 8 | colour[2];
  };
  std::vector<Rgb> colours;
  colours.reserve(size_t(decoded.width) * decoded.rows.size());
  for (const auto& row : decoded.rows)
    for (uint32_t x = 0; x < decoded.width; ++x) {
      // Indices are packed from the high bits down. At 4 bits, pixel 3 is in byte 12 / 8 = 1,
      // shifted by 8 - 4 - 4 = 0, which is the low half.
      if (indexed)
        colours.push_back(entry((row[x * bits / 8] >> (8 - bits - (x * bits) % 8)) & ((1u << bits) - 1)));
      else if (space.components == 1)
        colours.push_back(row[x] * 0x010101u);
      else
        colours.push_back(Rgb(row[x * 3]) << 16 | Rgb(row[x * 3 + 1]) << 8 | row[x * 3 + 2]);
    }
  return colours;
}

}  // namespace qvhost::pclxl
