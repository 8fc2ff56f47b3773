// Paper records for tests of the page geometry, written into a device data
// pair by the host's writer. Lengths in tenths of a millimetre; areas are
// {width, height, x, y}.
#pragma once

#include <cstdint>
#include <string>

#include "host/devdata/device_data_writer.h"

namespace qvtest {

struct Area {
  uint16_t w, h, x, y;
};

struct PaperSpec {
  uint16_t key;
  std::string name;
  uint8_t flags;
  Area sheet, range, printable;
  uint16_t id;
  bool in_ddd = true;
};

// Pair records are keyed after their paper: 1000 + 10 x key + area.
inline void AddPaper(Qvhost::DeviceDataWriter& writer, const PaperSpec& paper) {
  const Area areas[] = {paper.sheet, paper.range, paper.printable};
  for (uint16_t i = 0; i < 3; ++i) {
    const Area& a = areas[i];
    writer.AddRecord(17, static_cast<uint16_t>(1000 + 10 * paper.key + i),
                     Qvhost::DeviceDataBytes().U16(a.w).U16(a.h).U16(a.x).U16(a.y));
  }
  const auto pair = [&](uint16_t i) { return static_cast<uint16_t>(1000 + 10 * paper.key + i); };
  Qvhost::DeviceDataBytes body;
  body.Text(paper.name).U8(paper.flags).U16(pair(0)).U16(pair(1)).U16(pair(2)).U16(paper.id).U16(0);
  body.U8(1).U16(0).U16(0);
  writer.AddRecord(10, paper.key, body, paper.in_ddd);
}

inline const PaperSpec kA4 = {9, "A4", 0, {2100, 2970, 0, 0}, {2100, 2970, 2100, 2970}, {2016, 2886, 42, 42}, 9};
inline const PaperSpec kLetter = {1, "Letter", 0, {2159, 2794, 0, 0}, {2159, 2794, 2159, 2794}, {2075, 2710, 42, 42},
                                  1, false};
// The custom-size record: printable at most 2900 x 3900 with margins 20 left
// and top, 30 right and bottom on its sheet.
inline const PaperSpec kCustom = {262,   "Custom", 1, {2950, 3950, 0, 0}, {900, 1480, 3200, 4800}, {2900, 3900, 20, 20},
                                  0xFFFF};
// A printable area that runs off its sheet.
inline const PaperSpec kBroken = {50, "Broken", 0, {1000, 1000, 0, 0}, {1000, 1000, 1000, 1000}, {990, 990, 20, 20},
                                  50};
}  // namespace qvtest
