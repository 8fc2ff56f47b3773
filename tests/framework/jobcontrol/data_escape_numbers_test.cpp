// The escape numbers of the data escape and their DEVMODE-item ids: the
// edges of each sub-table's runs, the numbers no run maps, and the way back.
#include <gtest/gtest.h>

#include "framework/jobcontrol/data_escape_numbers.h"

namespace {

using namespace Qvpf;

TEST(DataEscapeNumbers, RunsMapToTheirIds) {
  // Number and id are separate spaces: 0x01C0 is the id of number 0x1001, while as a number it has
  // no item.
  const struct {
    WORD number;
    DdmItemId id;
  } cases[] = {
      {0x0001, 0x0001}, {0x0019, 0x0019}, {0x0121, 0x0728}, {0x0123, 0x0123}, {0x0151, 0x0725}, {0x015B, 0x0727},
      {0x017A, 0x0726}, {0x019F, 0x072A}, {0x01B2, 0x073D}, {0x1001, 0x01C0}, {0x1009, 0x01CA}, {0x1021, 0x01E2},
      {0x01C1, 0x0501}, {0x01CF, 0x1021}, {0x0200, 0x0543}, {0x03DC, 0x055F}, {0x0239, 0x0756}, {0x023B, 0x0758},
      {0x0A00, 0x0A00}, {0x0323, 0x1103}, {0x0337, 0x1110}, {0x033F, 0x1113}, {0x03A0, 0x1220}, {0x0402, 0x0535},
      {0x040D, 0x01C8}, {0x0459, 0x1459}, {0x0501, 0x2009}, {0x0594, 0x2012}, {0x0614, 0x2014}, {0x068A, 0x2017},
      {0x9005, 0x7201}, {0x900A, 0x720A}, {0x2001, 0x720B}, {0x2032, 0x724E}, {0x2501, 0x7211}, {0x2511, 0x724A},
  };
  for (const auto& c : cases) {
    // Each pair is checked in both directions, so a run entered in just one of them shows up here.
    EXPECT_EQ(TranslateEscapeNumber(c.number), c.id) << std::hex << c.number;
    EXPECT_EQ(TranslateItemId(c.id), c.number) << std::hex << c.id;
  }
}

TEST(DataEscapeNumbers, NumbersWithoutARunHaveNoItem) {
  // Gaps inside a sub-table's range, and numbers outside every range.
  for (const WORD number : {0x0000, 0x001A, 0x0100, 0x01C0, 0x03D5, 0x03DB, 0x023A, 0x0502, 0x0510, 0x05A0, 0x05FF,
                            0x2030, 0x2031, 0x2033, 0x2500, 0x9000, 0xFFFF})
    EXPECT_EQ(TranslateEscapeNumber(number), 0) << std::hex << number;
  // Zero stands for no item in both directions, so it must never come back as a number.
  EXPECT_EQ(TranslateItemId(0), 0);
  EXPECT_EQ(TranslateItemId(0x0500), 0);
}

TEST(DataEscapeNumbers, EveryMappedNumberComesBack) {
  DWORD mapped = 0;
  // The counter is wider than a WORD: a 16-bit one would wrap from 0xFFFF to 0 and the loop would
  // not end.
  for (DWORD number = 0; number <= 0xFFFF; ++number) {
    const DdmItemId id = TranslateEscapeNumber(static_cast<WORD>(number));
    if (id == 0) continue;
    ++mapped;
    // Two numbers sharing one id would fail here, since the way back can give just one of them.
    EXPECT_EQ(TranslateItemId(id), number) << std::hex << number;
  }
  // The count catches a run that was lost, shortened or lengthened while the numbers left still
  // come back correctly.
  EXPECT_EQ(mapped, 1189u) << "the table's pairs";
}

}  // namespace
