#include "host/pictures/colour_pictures.h"

#include <array>

#include "host/pictures/picture_table.h"

namespace qvpictures {

namespace {

constexpr Rgb kColourPagePaper{255, 255, 255};

// Bands whose colours follow the id, so that neighbouring pictures differ
// to the eye as well as in their cells.
template <uint16_t Id>
void DrawImageType(Canvas& canvas) {
  canvas.FillRect(0, 0, kImageTypePictureWidth, kImageTypePictureHeight, kColourPagePaper);
  canvas.FrameRect(0, 0, kImageTypePictureWidth, kImageTypePictureHeight - kIdCellSize, Rgb{60, 60, 60});
  const int shade = (Id * 37) % 200;
  const bool grey = Id >= 59029 && Id <= 59031;
  for (int band = 0; band < 4; ++band) {
    const auto level = static_cast<uint8_t>(30 + (shade + band * 50) % 200);
    const Rgb colour =
        grey ? Rgb{level, level, level} : Rgb{level, static_cast<uint8_t>(255 - level), static_cast<uint8_t>(Id % 256)};
    canvas.FillRect(4 + band * 14, 6, 12, kImageTypePictureHeight - kIdCellSize - 12, colour);
  }
  for (int bit = 0; bit < kIdCellCount; ++bit)
    canvas.FillRect(bit * kIdCellSize, kImageTypePictureHeight - kIdCellSize, kIdCellSize, kIdCellSize,
                    (Id >> bit) & 1 ? Rgb{0, 0, 0} : kColourPagePaper);
}

// Unused: the sample is written by EncodeSampleBmp.
void DrawNothing(Canvas&) {}

const std::array<Picture, 49> kColourPagePictures = {{
    {59026, "image type preview 59026", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59026>},
    {59027, "image type preview 59027", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59027>},
    {59028, "image type preview 59028", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59028>},
    {59029, "image type preview 59029", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59029>},
    {59030, "image type preview 59030", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59030>},
    {59031, "image type preview 59031", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59031>},
    {59032, "image type preview 59032", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59032>},
    {59033, "image type preview 59033", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59033>},
    {59034, "image type preview 59034", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59034>},
    {59035, "image type preview 59035", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59035>},
    {59036, "image type preview 59036", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59036>},
    {59037, "image type preview 59037", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59037>},
    {59038, "image type preview 59038", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59038>},
    {59039, "image type preview 59039", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59039>},
    {59040, "image type preview 59040", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59040>},
    {59041, "image type preview 59041", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59041>},
    {59042, "image type preview 59042", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59042>},
    {59043, "image type preview 59043", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59043>},
    {59044, "image type preview 59044", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59044>},
    {59045, "image type preview 59045", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59045>},
    {59046, "image type preview 59046", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59046>},
    {59047, "image type preview 59047", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59047>},
    {59048, "image type preview 59048", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59048>},
    {59049, "image type preview 59049", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59049>},
    {59050, "image type preview 59050", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59050>},
    {59051, "image type preview 59051", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59051>},
    {59052, "image type preview 59052", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59052>},
    {59053, "image type preview 59053", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59053>},
    {59054, "image type preview 59054", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59054>},
    {59055, "image type preview 59055", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59055>},
    {59063, "image type preview 59063", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59063>},
    {59064, "image type preview 59064", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59064>},
    {59065, "image type preview 59065", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59065>},
    {59066, "image type preview 59066", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59066>},
    {59067, "image type preview 59067", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59067>},
    {59068, "image type preview 59068", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59068>},
    {59069, "image type preview 59069", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59069>},
    {59070, "image type preview 59070", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59070>},
    {59071, "image type preview 59071", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59071>},
    {59072, "image type preview 59072", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59072>},
    {59073, "image type preview 59073", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59073>},
    {59074, "image type preview 59074", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59074>},
    {59075, "image type preview 59075", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59075>},
    {59076, "image type preview 59076", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59076>},
    {59077, "image type preview 59077", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59077>},
    {59078, "image type preview 59078", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59078>},
    {59079, "image type preview 59079", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59079>},
    {59080, "image type preview 59080", kImageTypePictureWidth, kImageTypePictureHeight, &DrawImageType<59080>},
    {kImageSettingsSample, "image settings sample, 256 colours", kSampleWidth, kSampleHeight, &DrawNothing,
     &EncodeSampleBmp},
}};

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The palette index of a pixel: the swatches on top, then a photograph of
// the sky over hills, a text block and two graphics shapes.
uint8_t SampleIndexAt(int x, int y) {
  if (y < kSampleSwatchHeight) return static_cast<uint8_t>(kSamplePhotoFirst + x / kSampleSwatchWidth);
  if (x < 60 && y < 56) {
    const int range = kSamplePhotoLast - kSamplePhotoFirst + 1;
    return static_cast<uint8_t>(kSamplePhotoFirst + (x + y * 2) % range);
  }
  if (x >= 62 && y < 40) {
    if (y % 6 >= 4) return 0;
    return static_cast<uint8_t>(kSampleTextFirst + (x + y) % (kSampleTextLast - kSampleTextFirst + 1));
  }
  if (y >= 58 || x >= 62)
    return static_cast<uint8_t>(kSampleGraphicsFirst + (x / 8) % (kSampleGraphicsLast - kSampleGraphicsFirst + 1));
  return 0;
}

}  // namespace

std::vector<uint8_t> SamplePalette() {
  std::vector<uint8_t> palette(256 * 4, 0);
  const auto set = [&](int index, uint8_t r, uint8_t g, uint8_t b) {
    palette[index * 4] = b;
    palette[index * 4 + 1] = g;
    palette[index * 4 + 2] = r;
  };
  set(0, 255, 255, 255);
  set(1, 0, 0, 0);
  for (int i = kSamplePhotoFirst; i <= kSamplePhotoLast; ++i) {
    const int t = i - kSamplePhotoFirst;
    set(i, static_cast<uint8_t>(40 + t * 2), static_cast<uint8_t>(90 + t), static_cast<uint8_t>(200 - t));
  }
  for (int i = kSampleTextFirst; i <= kSampleTextLast; ++i)
    set(i, 20, 20, static_cast<uint8_t>(60 + (i - kSampleTextFirst) * 8));
  for (int i = kSampleGraphicsFirst; i <= kSampleGraphicsLast; ++i)
    set(i, static_cast<uint8_t>(200 - (i - kSampleGraphicsFirst) * 6),
        static_cast<uint8_t>(60 + (i - kSampleGraphicsFirst) * 10), 40);
  for (int i = kSampleGraphicsLast + 1; i < 256; ++i) set(i, 128, 128, 128);
  return palette;
}

std::vector<uint8_t> EncodeSampleBmp() {
  const int stride = (kSampleWidth + 3) & ~3;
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
  PutLe(out, 256, 4);
  PutLe(out, 0, 4);
  const std::vector<uint8_t> palette = SamplePalette();
  out.insert(out.end(), palette.begin(), palette.end());
  for (int y = kSampleHeight - 1; y >= 0; --y) {
    for (int x = 0; x < stride; ++x) out.push_back(x < kSampleWidth ? SampleIndexAt(x, y) : 0);
  }
  return out;
}

std::span<const Picture> ColourPagePictures() { return kColourPagePictures; }

}  // namespace qvpictures
