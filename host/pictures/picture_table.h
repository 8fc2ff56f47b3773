// The pictures of the picture module, qvpict.dll: each with the resource id
// the device description names it by, its size at 96 dots per inch and its
// drawing. Magenta, where a drawing leaves the canvas as it started, lets
// what lies under the control show through.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "host/pictures/canvas.h"

namespace qvpictures {

struct Picture {
  uint16_t id;
  const char* what;  // for the resource script's comment
  int width;
  int height;
  std::function<void(Canvas& canvas)> draw;
  // A picture written as a file of its own instead of from the canvas (a
  // palette bitmap); null for the others.
  std::vector<uint8_t> (*encode)() = nullptr;
};

std::span<const Picture> Pictures();
// One picture of the given size for each entry of a table that lives as long
// as the process: its comment the entry's `what` member, its drawing
// draw(canvas, entry).
inline const char* PictureComment(const char* what) { return what; }
inline const char* PictureComment(const std::string& what) { return what.c_str(); }
template <typename Entry, typename What, typename Draw>
std::vector<Picture> PicturesOfTable(const std::vector<Entry>& entries, int width, int height, What Entry::*what,
                                     Draw draw) {
  std::vector<Picture> pictures;
  pictures.reserve(entries.size());
  for (const Entry& entry : entries)
    pictures.push_back(Picture{entry.id, PictureComment(entry.*what), width, height,
                               [&entry, draw](Canvas& canvas) { draw(canvas, entry); }});
  return pictures;
}
// Null for an id the module does not hold.
const Picture* FindPicture(uint16_t id);

// The colour-mode pictures ("OutputColor"): a sheet of paper with a folded
// top-right corner, outlined in the frame colour, printed in colour or grey
// bands. Around the sheet and beyond the fold the picture is transparent.
inline constexpr uint16_t kOutputColorAuto = 51000;
inline constexpr uint16_t kOutputColorGray = 51001;
inline constexpr uint16_t kOutputColorColor = 51002;
inline constexpr int kSheetPictureWidth = 40;
inline constexpr int kSheetPictureHeight = 48;
// The sheet's outline inside the picture.
inline constexpr int kSheetLeft = 4, kSheetTop = 2, kSheetWidth = 32, kSheetHeight = 44;
inline constexpr int kSheetFold = 8;
inline constexpr Rgb kSheetFrame{30, 90, 150};

// The maker's logo across the top of the About dialog: as wide as the
// dialog's client area and as high as the part above its separator line,
// at 96 dots per inch.
inline constexpr uint16_t kCorporateLogo = 51100;
inline constexpr int kCorporateLogoWidth = 420;
inline constexpr int kCorporateLogoHeight = 52;

}  // namespace qvpictures
