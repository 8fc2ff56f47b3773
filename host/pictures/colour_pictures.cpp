// The pictures of the colour pages.
#include "host/pictures/colour_pictures.h"

#include <string>
#include <utility>
#include <vector>

#include "host/pictures/picture_table.h"

namespace qvpictures {

namespace {

// Supplies the image-type previews, drawn from a table of ids, and one 256-colour sample that is
// encoded straight to bytes. ColourPagePictures builds the list once, pairing the table with
// DrawImageType and the sample with EncodeSampleBmp. For the sample, SampleIndexAt picks a palette
// entry by the pixel's area and SamplePalette gives the entries their colours; both rely on the
// same range constants, so the areas and colours stay matched.
constexpr Rgb kColourPagePaper{255, 255, 255};

struct ImageTypeEntry {
  uint16_t id;
  std::string what;
};

// The image-type previews: two runs of ids.
const std::vector<ImageTypeEntry>& ImageTypeEntries() {
  static const std::vector<ImageTypeEntry> entries = [] {
    std::vector<ImageTypeEntry> all;
    // Both ends are included: 30 ids in the first run and 18 in the second.
    for (const auto& [first, last] : {std::pair<uint16_t, uint16_t>{59026, 59055}, {59063, 59080}})
      for (uint16_t id = first; id <= last; ++id) all.push_back({id, "image type preview " + std::to_string(id)});
    return all;
  }();
  return entries;
}

// Bands whose colours follow the id, so that neighbouring pictures differ
// to the eye as well as in their cells.
void DrawImageType(Canvas& canvas, const ImageTypeEntry& entry) {
  const uint16_t id = entry.id;
  canvas.FillRect(0, 0, kImageTypePictureWidth, kImageTypePictureHeight, kColourPagePaper);
  // Stops one cell height above the bottom edge, leaving those rows to the id cells.
  canvas.FrameRect(0, 0, kImageTypePictureWidth, kImageTypePictureHeight - kIdCellSize, Rgb{60, 60, 60});
  // For id 59026 the shade is 162, so the four bands get levels 192, 42, 92 and 142. Levels stay
  // within 30 to 229 and fit a byte.
  const int shade = (id * 37) % 200;
  const bool grey = id >= 59029 && id <= 59031;
  for (int band = 0; band < 4; ++band) {
    const auto level = static_cast<uint8_t>(30 + (shade + band * 50) % 200);
    const Rgb colour =
        grey ? Rgb{level, level, level} : Rgb{level, static_cast<uint8_t>(255 - level), static_cast<uint8_t>(id % 256)};
    canvas.FillRect(4 + band * 14, 6, 12, kImageTypePictureHeight - kIdCellSize - 12, colour);
  }
  // Sixteen cells of 4 pixels fill the width of 64 exactly. They must be pure black or white,
  // since ReadPictureId gives 0 for any other colour.
  for (int bit = 0; bit < kIdCellCount; ++bit)
    canvas.FillRect(bit * kIdCellSize, kImageTypePictureHeight - kIdCellSize, kIdCellSize, kIdCellSize,
                    (id >> bit) & 1 ? Rgb{0, 0, 0} : kColourPagePaper);
}

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The palette index of a pixel: the swatches on top, then a photograph of
// the sky over hills, a text block and two graphics shapes.
uint8_t SampleIndexAt(int x, int y) {
  // With 4-pixel swatches over 96 pixels, this shows entries 2 to 25.
  if (y < kSampleSwatchHeight) return static_cast<uint8_t>(kSamplePhotoFirst + x / kSampleSwatchWidth);
  if (x < 60 && y < 56) {
    const int range = kSamplePhotoLast - kSamplePhotoFirst + 1;
    // Diagonal stripes that wrap through the 96 photograph entries: pixel (10, 20) gives 2 + 50 =
    // 52.
    return static_cast<uint8_t>(kSamplePhotoFirst + (x + y * 2) % range);
  }
  if (x >= 62 && y < 40) {
    // Two of every six rows are left as background, which makes the block look like lines of text.
    if (y % 6 >= 4) return 0;
    return static_cast<uint8_t>(kSampleTextFirst + (x + y) % (kSampleTextLast - kSampleTextFirst + 1));
  }
  if (y >= 58 || x >= 62)
    return static_cast<uint8_t>(kSampleGraphicsFirst + (x / 8) % (kSampleGraphicsLast - kSampleGraphicsFirst + 1));
  // What remains are the narrow gaps between the areas, which show entry 0, white.
  return 0;
}

}  // namespace

std::vector<uint8_t> SamplePalette() {
  // Starting from zeros also sets the fourth byte of each entry, which the setter leaves alone.
  std::vector<uint8_t> palette(256 * 4, 0);
  const auto set = [&](int index, uint8_t r, uint8_t g, uint8_t b) {
    palette[index * 4] = b;
    palette[index * 4 + 1] = g;
    palette[index * 4 + 2] = r;
  };
  set(0, 255, 255, 255);
  set(1, 0, 0, 0);
  // The offset runs from 0 to 95, so red ends at 230, green at 185 and blue at 105, with no
  // overflow of a byte.
  for (int i = kSamplePhotoFirst; i <= kSamplePhotoLast; ++i) {
    const int t = i - kSamplePhotoFirst;
    set(i, static_cast<uint8_t>(40 + t * 2), static_cast<uint8_t>(90 + t), static_cast<uint8_t>(200 - t));
  }
  for (int i = kSampleTextFirst; i <= kSampleTextLast; ++i)
    set(i, 20, 20, static_cast<uint8_t>(60 + (i - kSampleTextFirst) * 8));
  for (int i = kSampleGraphicsFirst; i <= kSampleGraphicsLast; ++i)
    set(i, static_cast<uint8_t>(200 - (i - kSampleGraphicsFirst) * 6),
        static_cast<uint8_t>(60 + (i - kSampleGraphicsFirst) * 10), 40);
  // Entries above the graphics range are plain grey; SampleIndexAt does not use them.
  for (int i = kSampleGraphicsLast + 1; i < 256; ++i) set(i, 128, 128, 128);
  return palette;
}

std::vector<uint8_t> EncodeSampleBmp() {
  const int stride = (kSampleWidth + 3) & ~3;
  // File header, info header and palette together: the pixels start at byte 1078.
  const uint32_t offset = 14 + 40 + 256 * 4;
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  PutLe(out, offset + static_cast<uint32_t>(stride * kSampleHeight), 4);
  PutLe(out, 0, 4);
  PutLe(out, offset, 4);
  PutLe(out, 40, 4);
  PutLe(out, kSampleWidth, 4);
  PutLe(out, kSampleHeight, 4);
  PutLe(out, 1, 2);
  PutLe(out, 8, 2);
  PutLe(out, 0, 4);
  PutLe(out, static_cast<uint32_t>(stride * kSampleHeight), 4);
  PutLe(out, 3780, 4);
  PutLe(out, 3780, 4);
  // The count of palette entries, which must match the 1024 bytes inserted below.
  PutLe(out, 256, 4);
  PutLe(out, 0, 4);
  const std::vector<uint8_t> palette = SamplePalette();
  out.insert(out.end(), palette.begin(), palette.end());
  // Bottom row first, to go with the positive height in the header; columns past the picture's
  // width would be zero padding.
  for (int y = kSampleHeight - 1; y >= 0; --y) {
    for (int x = 0; x < stride; ++x) out.push_back(x < kSampleWidth ? SampleIndexAt(x, y) : 0);
  }
  return out;
}

std::span<const Picture> ColourPagePictures() {
  // Built on the first call and kept for the rest of the run, so the returned span stays valid.
  static const std::vector<Picture> pictures = [] {
    std::vector<Picture> all = PicturesOfTable(ImageTypeEntries(), kImageTypePictureWidth, kImageTypePictureHeight,
                                               &ImageTypeEntry::what, &DrawImageType);
    // The sample is written by EncodeSampleBmp, not drawn.
    all.push_back(Picture{kImageSettingsSample, "image settings sample, 256 colours", kSampleWidth, kSampleHeight,
                          [](Canvas&) {}, &EncodeSampleBmp});
    return all;
  }();
  return pictures;
}

}  // namespace qvpictures
