// The mixed-size previews of the picture module.
#include "host/pictures/mix_size_previews.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ui/dialogs/mix_size_pictures.h"

namespace qvpictures {

namespace {

constexpr Rgb kMixPaper{255, 255, 255};
constexpr Rgb kMixFrame{30, 90, 150};
constexpr Rgb kMixPartnerFrame{40, 150, 70};
constexpr Rgb kMixOff{170, 170, 170};
constexpr Rgb kMixMark{220, 30, 30};
constexpr Rgb kMixStaple{60, 60, 60};
constexpr Rgb kMixFold{150, 60, 160};

// What one preview shows.
struct MixLook {
  uint16_t id;
  std::string what;
  bool enabled = true;
  bool small = true;  // the current paper is the smaller of its pair
  bool landscape = false;
  bool partnerLandscape = false;
  bool turned = false;  // pages of the other size are rotated
  int staples = 0;
  bool punched = false;
  bool zFold = false;
};

struct Sheet {
  int x, y, width, height;
};

// A sheet of the pair's smaller (21 x 30) or larger (30 x 42) size, lying
// when landscape, its top-left corner at (x, y).
Sheet SheetAt(int x, int y, bool big, bool landscape) {
  const int shortSide = big ? 30 : 21, longSide = big ? 42 : 30;
  return {x, y, landscape ? longSide : shortSide, landscape ? shortSide : longSide};
}

void DrawSheet(Canvas& canvas, const Sheet& sheet, Rgb frame) {
  canvas.FillRect(sheet.x, sheet.y, sheet.width, sheet.height, kMixPaper);
  canvas.FrameRect(sheet.x, sheet.y, sheet.width, sheet.height, frame);
  // A text line across the top shows which way the page reads.
  canvas.FillRect(sheet.x + 3, sheet.y + 3, sheet.width - 6, 2, frame);
}

void DrawMixLook(Canvas& canvas, const MixLook& look) {
  const Sheet current = SheetAt(2, 2, !look.small, look.landscape);
  Sheet partner = SheetAt(0, 0, look.small, look.partnerLandscape);
  partner.x = kMixPreviewWidth - 2 - partner.width;
  partner.y = kMixPreviewHeight - 2 - partner.height;
  if (!look.enabled) {
    DrawSheet(canvas, current, kMixOff);
    return;
  }
  DrawSheet(canvas, partner, kMixPartnerFrame);
  DrawSheet(canvas, current, kMixFrame);
  if (look.turned)
    for (int row = 0; row < 5; ++row)
      canvas.FillRect(partner.x + partner.width - 7 + (4 - row), partner.y + partner.height - 7 + row, row + 1, 1,
                      kMixMark);
  for (int staple = 0; staple < look.staples; ++staple)
    canvas.FillRect(current.x + 2, current.y + 7 + staple * 8, 2, 4, kMixStaple);
  if (look.punched)
    for (int hole = 0; hole < 2; ++hole)
      canvas.FillRect(current.x + 5, current.y + current.height / 2 - 4 + hole * 6, 2, 2, kMixStaple);
  if (look.zFold) canvas.FillRect(current.x + current.width / 2, current.y + 1, 1, current.height - 2, kMixFold);
}

MixLook LookOfKey(const Qvpf::MixSizePictureEntry& entry) {
  MixLook look{static_cast<uint16_t>(entry.id), "mixed sizes, key " + std::to_string(entry.key)};
  if ((entry.key & (Qvpf::kMixKeySmallPaper | Qvpf::kMixKeyBigPaper)) == 0) {
    look.enabled = false;
    look.landscape = entry.key == 4097;
    return look;
  }
  look.small = (entry.key & Qvpf::kMixKeySmallPaper) != 0;
  look.landscape = (entry.key & Qvpf::kMixKeyLandscape) != 0;
  look.partnerLandscape = (entry.key & Qvpf::kMixKeyPartnerLandscape) != 0;
  look.turned = ((entry.key >> Qvpf::kMixKeyRotationShift) & 3) != 0;
  look.staples = static_cast<int>((entry.key >> Qvpf::kMixKeyStapleShift) & 3);
  look.punched = (entry.key & Qvpf::kMixKeyPunch) != 0;
  look.zFold = (entry.key & Qvpf::kMixKeyZFold) != 0;
  return look;
}

MixLook LookOfCode(const Qvpf::MixSizePictureEntry& entry) {
  MixLook look{static_cast<uint16_t>(entry.id), "mixed sizes, second pattern, code " + std::to_string(entry.key)};
  look.small = (entry.key & Qvpf::kMixCodeSmall) != 0;
  look.landscape = (entry.key & Qvpf::kMixCodeLandscape) != 0;
  look.partnerLandscape = (entry.key & Qvpf::kMixCodePartnerLandscape) != 0;
  look.turned = (entry.key & Qvpf::kMixCodeRotationOff) == 0;
  // Fitting to the orientation shows as the fold of the bound edge; with a
  // rotation it turns the pages of the other size to the sheet.
  look.zFold = (entry.key & 0xFF0000) != Qvpf::kMixCodeFitOff;
  if (look.zFold && look.turned) look.partnerLandscape = look.landscape;
  return look;
}

const std::vector<MixLook>& MixLooks() {
  static const std::vector<MixLook> looks = [] {
    std::vector<MixLook> all;
    for (const Qvpf::MixSizePictureEntry& entry : Qvpf::MixSizeKeyTable()) all.push_back(LookOfKey(entry));
    // Codes of one picture share it: the first code draws it.
    std::vector<uint32_t> drawn;
    for (const Qvpf::MixSizePictureEntry& entry : Qvpf::MixSizeSecondTable()) {
      if (std::find(drawn.begin(), drawn.end(), entry.id) != drawn.end()) continue;
      drawn.push_back(entry.id);
      all.push_back(LookOfCode(entry));
    }
    for (bool landscape : {false, true}) {
      MixLook off{static_cast<uint16_t>(landscape ? Qvpf::kMixSecondPictureLandscape : Qvpf::kMixSecondPicturePortrait),
                  "mixed sizes off, second pattern"};
      off.enabled = false;
      off.landscape = landscape;
      all.push_back(off);
    }
    return all;
  }();
  return looks;
}

}  // namespace

std::span<const Picture> MixSizePreviewPictures() {
  static const std::vector<Picture> pictures =
      PicturesOfTable(MixLooks(), kMixPreviewWidth, kMixPreviewHeight, &MixLook::what, &DrawMixLook);
  return pictures;
}

}  // namespace qvpictures
