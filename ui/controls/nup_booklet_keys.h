// The preview pictures of the page layouts: every letter key of the
// booklet, N-up and poster pictures with its picture id, and the cells of
// the booklets that also carry N-up, which have ids but no keys. The ids
// follow from the letters, so the tables are built from the letters'
// weights rather than written out. Nothing here reads a setting; the
// picture generator draws every picture from these same tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Qvpf {

struct LayoutPictureKey {
  std::string key;
  int32_t id = 0;
};

inline constexpr int32_t kFirstBookletPicture = 40028;
inline constexpr int32_t kBookletFoldPicture = 40284;
inline constexpr int32_t kBookletFoldAndStaplePicture = 40285;
inline constexpr int32_t kFirstNupPicture = 40300;
inline constexpr int32_t kFirstPosterPicture = 21000;
inline constexpr int32_t kFirstBookletNupPicture = 14000;
inline constexpr int kBookletNupCells = 192;

// Each list in id order: 256 booklet keys, 424 N-up keys, 80 poster keys.
std::vector<LayoutPictureKey> BookletPictureKeys();
std::vector<LayoutPictureKey> NupPictureKeys();
std::vector<LayoutPictureKey> PosterPictureKeys();

// A booklet with N-up: `pages` 0 to 3 for 2, 4, 6 and 8 up, `order` 0 to 3
// for "Regular_Horz", "Regular_Vert", "Converse_Horz", "Converse_Vert",
// `landscape`, `finishing` 0 "Off", 1 "FoldAndStaple", 2 "Fold", and
// `outlines`; the cell 48 pages + 12 order + 6 landscape + 2 finishing +
// outlines of the table.
struct BookletNupCell {
  int pages = 0;
  int order = 0;
  int landscape = 0;
  int finishing = 0;
  int outlines = 0;
  int Index() const { return 48 * pages + 12 * order + 6 * landscape + 2 * finishing + outlines; }
};
// The 192 ids, 0 where a cell has no picture (two-up booklets have them for
// the horizontal orders only).
const std::array<int32_t, kBookletNupCells>& BookletNupPictureTable();

}  // namespace Qvpf
