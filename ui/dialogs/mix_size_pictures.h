// The picture tables of the mixed-size previews: the key of the settings a
// first-pattern preview shows, each key with its picture, and the code of
// a second-pattern preview with its picture. The picture module draws its
// pictures from the same tables.
#pragma once

#include <cstdint>
#include <vector>

namespace Qvpf {

struct MixSizePictureEntry {
  uint32_t key;
  uint32_t id;
};

// Bits of a first-pattern key.
inline constexpr uint32_t kMixKeyPunch = 1u << 0;
inline constexpr uint32_t kMixKeyZFold = 1u << 2;
inline constexpr uint32_t kMixKeyZFoldRight = 1u << 3;
inline constexpr uint32_t kMixKeyPartnerLandscape = 1u << 4;
inline constexpr uint32_t kMixKeyLandscape = 1u << 5;
inline constexpr int kMixKeyRotationShift = 6;
inline constexpr int kMixKeyStapleShift = 8;
inline constexpr uint32_t kMixKeySmallPaper = 1u << 10;
inline constexpr uint32_t kMixKeyBigPaper = 1u << 11;

// Shown when no key applies: by the orientation.
inline constexpr uint32_t kMixPicturePortrait = 56568;
inline constexpr uint32_t kMixPictureLandscape = 56569;
inline constexpr uint32_t kMixSecondPicturePortrait = 27264;
inline constexpr uint32_t kMixSecondPictureLandscape = 27265;

// Terms of a second-pattern code.
inline constexpr uint32_t kMixCodeSmall = 0x1, kMixCodeBig = 0x2;
inline constexpr uint32_t kMixCodePortrait = 0x10, kMixCodeLandscape = 0x20;
inline constexpr uint32_t kMixCodePartnerPortrait = 0x100, kMixCodePartnerLandscape = 0x200;
inline constexpr uint32_t kMixCodeRotationOff = 0x1000, kMixCodeRotationPortrait = 0x2000,
                          kMixCodeRotationLandscape = 0x4000, kMixCodeRotationAll = 0x8000;
inline constexpr uint32_t kMixCodeFitOff = 0x20000, kMixCodeFitPattern1 = 0x110000, kMixCodeFitOther = 0x210000;

// The 770 pairs: every key with one paper bit and a staple value up to 2,
// then 4096 and 4097; ids 55800 to 56569 in that order.
const std::vector<MixSizePictureEntry>& MixSizeKeyTable();
// The 96 pairs, one for every code; 52 pictures of ids 27200 to 27263.
const std::vector<MixSizePictureEntry>& MixSizeSecondTable();

}  // namespace Qvpf
