// The picture tables of the mixed-size previews.
#include "ui/dialogs/mix_size_pictures.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>

namespace Qvpf {
namespace {

constexpr uint32_t kFirstKeyPicture = 55800;
constexpr uint32_t kFirstSecondPicture = 27200;
constexpr uint32_t kKeyStapleCount = 3;
constexpr uint32_t kKeyRotationCount = 4;
constexpr uint32_t kCodeFitMask = 0xFF0000;
constexpr uint32_t kCodeRotationMask = 0xF000;

// The pictures the description's telling codes name; the other codes take
// the ids left, in code order.
struct PinnedCode {
  uint32_t code;
  uint32_t id;
};
constexpr PinnedCode kPinnedCodes[] = {
    {0x21111, 27202}, {0x111211, 27200}, {0x211111, 27235}, {0x21112, 27261}, {0x218222, 27254},
};

std::vector<MixSizePictureEntry> BuildKeyTable() {
  std::vector<MixSizePictureEntry> table;
  uint32_t id = kFirstKeyPicture;
  // The Z-fold side changes fastest, the punch slowest; a paper class
  // holds 64 keys of each staple and punch value.
  for (uint32_t punch = 0; punch < 2; ++punch)
    for (uint32_t staple = 0; staple < kKeyStapleCount; ++staple)
      for (uint32_t paper : {kMixKeySmallPaper, kMixKeyBigPaper})
        for (uint32_t rotation = 0; rotation < kKeyRotationCount; ++rotation)
          for (uint32_t bits = 0; bits < 16; ++bits) {
            const uint32_t key = (punch ? kMixKeyPunch : 0) | (staple << kMixKeyStapleShift) | paper |
                                 (rotation << kMixKeyRotationShift) | ((bits & 1) ? kMixKeyZFoldRight : 0) |
                                 ((bits & 2) ? kMixKeyZFold : 0) | ((bits & 4) ? kMixKeyPartnerLandscape : 0) |
                                 ((bits & 8) ? kMixKeyLandscape : 0);
            table.push_back({key, id++});
          }
  table.push_back({4096, id++});
  table.push_back({4097, id});
  return table;
}

// What a second-pattern picture shows: without fitting, the pages as they
// are laid out and turned; with fitting but no rotation, the pages as they
// are laid out beside the bound edge; with fitting and a rotation, the
// pages turned to the sheet, whichever way they came and wherever the
// binding is. 32 + 16 + 4 pictures.
uint32_t SecondPictureClass(uint32_t code) {
  const uint32_t fit = code & kCodeFitMask;
  if (fit == kMixCodeFitOff) return code;
  if ((code & kCodeRotationMask) == kMixCodeRotationOff) return code;
  return (code & (kMixCodeSmall | kMixCodeBig | kMixCodePortrait | kMixCodeLandscape)) | kMixCodeRotationAll;
}

std::vector<MixSizePictureEntry> BuildSecondTable() {
  std::vector<uint32_t> codes;
  for (uint32_t fit : {kMixCodeFitOff, kMixCodeFitPattern1, kMixCodeFitOther})
    for (uint32_t rotation :
         {kMixCodeRotationOff, kMixCodeRotationPortrait, kMixCodeRotationLandscape, kMixCodeRotationAll})
      for (uint32_t partner : {kMixCodePartnerPortrait, kMixCodePartnerLandscape})
        for (uint32_t orientation : {kMixCodePortrait, kMixCodeLandscape})
          for (uint32_t size : {kMixCodeSmall, kMixCodeBig})
            codes.push_back(fit + rotation + partner + orientation + size);
  // Each picture class gets one id: a pinned one when a telling code is of
  // that class, else the next id no pin holds.
  std::map<uint32_t, uint32_t> classIds;
  for (const PinnedCode& pin : kPinnedCodes) classIds[SecondPictureClass(pin.code)] = pin.id;
  uint32_t next = kFirstSecondPicture;
  const auto pinned = [](uint32_t id) {
    return std::any_of(std::begin(kPinnedCodes), std::end(kPinnedCodes),
                       [id](const PinnedCode& pin) { return pin.id == id; });
  };
  std::vector<MixSizePictureEntry> table;
  for (uint32_t code : codes) {
    const uint32_t kind = SecondPictureClass(code);
    auto found = classIds.find(kind);
    if (found == classIds.end()) {
      while (pinned(next)) ++next;
      found = classIds.emplace(kind, next++).first;
    }
    table.push_back({code, found->second});
  }
  return table;
}

}  // namespace

const std::vector<MixSizePictureEntry>& MixSizeKeyTable() {
  static const std::vector<MixSizePictureEntry> table = BuildKeyTable();
  return table;
}

const std::vector<MixSizePictureEntry>& MixSizeSecondTable() {
  static const std::vector<MixSizePictureEntry> table = BuildSecondTable();
  return table;
}

}  // namespace Qvpf
