// The printing preferences' lists and check boxes as a person uses them
// through `qvhost sheet`: the paper list opened shows a size the installed
// trays cannot take in grey and a size they refuse with a warning icon; a
// refused paper is not stored, and an unticked box is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"
#include "support/sheet_fixture.h"

namespace {

using qvtest::ProgramRun;

// The list's rows: Letter, Legal, Executive, Tabloid, A3, A4, A5, B5,
// Envelope #10, Envelope DL, Custom Size; ten of them show.
constexpr int kRowsShown = 10;
constexpr int kExecutiveRow = 2;  // refused with two trays: the warning icon
constexpr int kB5Row = 7;         // no tray for it: grey
constexpr int kEnvelopeRow = 8;   // wants the envelope paper type: information

using Box = qvtest::PictureBox;

bool Same(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// Pixels of the colour in the part of a row of the list.
int CountColour(const qvtest::RgbPicture& picture, const Box& row, uint32_t from, uint32_t to, uint8_t r, uint8_t g,
                uint8_t b) {
  const uint8_t wanted[3] = {r, g, b};
  int count = 0;
  for (uint32_t y = row.top; y < row.bottom; ++y)
    for (uint32_t x = row.left + from; x < std::min(row.left + to, row.right); ++x)
      count += Same(picture.Pixel(x, y), wanted);
  return count;
}

// The darkest pixel's sum of channels in the part of a row.
int Darkest(const qvtest::RgbPicture& picture, const Box& row, uint32_t from, uint32_t to) {
  int darkest = 3 * 255;
  for (uint32_t y = row.top; y < row.bottom; ++y)
    for (uint32_t x = row.left + from; x < std::min(row.left + to, row.right); ++x) {
      const uint8_t* p = picture.Pixel(x, y);
      darkest = std::min(darkest, p[0] + p[1] + p[2]);
    }
  return darkest;
}

class SheetLists : public qvtest::SheetFixture {};

TEST_F(SheetLists, TheOpenPaperListShowsAnUnavailableSizeInGreyAndARefusedOneWithAWarning) {
  const std::string closed = Path("closed.png");
  const std::string open = Path("combo.png");
  Sheet({"--page", "Basic", "--png", closed, "--cancel"});
  Sheet({"--page", "Basic", "--drop", "CMB_T013_PaperSize", "--png", open, "--cancel"});
  const qvtest::RgbPicture before = qvtest::ReadPng(closed);
  const qvtest::RgbPicture after = qvtest::ReadPng(open);
  ASSERT_GT(after.width, 0u);
  ASSERT_EQ(after.width, before.width);
  // What changed is the focused field and, below it, the list in its
  // one-pixel frame, whose top edge is the lowest full line of the frame's
  // colour above its bottom edge.
  Box list = qvtest::ChangedBox(before, after);
  ASSERT_GT(list.bottom, list.top + kRowsShown * 8) << "no open list in the picture";
  const uint8_t* frame = after.Pixel(list.left + 1, list.bottom - 1);
  const auto isFrameLine = [&](uint32_t y) {
    for (uint32_t x = list.left + 1; x + 1 < list.right; ++x)
      if (!Same(after.Pixel(x, y), frame)) return false;
    return true;
  };
  uint32_t top = list.bottom - 2;
  while (top > list.top && !isFrameLine(top)) --top;
  ASSERT_GT(top, list.top) << "the list has no top edge";
  list.top = top;
  // The list's rows inside its one-pixel border.
  const uint32_t height = (list.bottom - list.top - 2) / kRowsShown;
  const auto row = [&](int index) {
    const uint32_t top = list.top + 1 + static_cast<uint32_t>(index) * height;
    return Box{list.left + 1, top, list.right - 1, top + height};
  };
  constexpr uint32_t kIconColumn = 20;
  // The stock warning icon's yellow, the information icon's blue.
  EXPECT_GT(CountColour(after, row(kExecutiveRow), 0, kIconColumn, 255, 204, 0), 0);
  EXPECT_GT(CountColour(after, row(kEnvelopeRow), 0, kIconColumn, 0, 102, 204), 0);
  for (int plain : {0, kB5Row}) EXPECT_EQ(CountColour(after, row(plain), 0, kIconColumn, 255, 204, 0), 0) << plain;
  // Grey text: nothing darker than the grey-text colour, where a plain row
  // has black.
  EXPECT_LT(Darkest(after, row(0), kIconColumn, 200), 3 * 64);
  EXPECT_GE(Darkest(after, row(kB5Row), kIconColumn, 200), 3 * 109);
  EXPECT_LT(Darkest(after, row(kB5Row), kIconColumn, 200), 3 * 255 - 3 * 64) << "the grey row has no text";
}

TEST_F(SheetLists, ARefusedPaperShowsTheConstraintMessageAndIsNotStored) {
  const std::string out = Sheet(
      {"--page", "Basic", "--select", "CMB_T013_PaperSize=Executive (7.25 x 10.5 in)", "--answer", "cancel", "--ok"});
  EXPECT_NE(out.find("message: "), std::string::npos) << out;
  EXPECT_EQ(out.find("stored PaperSize"), std::string::npos) << out;
  // An allowed paper is stored.
  const std::string allowed = Sheet({"--page", "Basic", "--select", "CMB_T013_PaperSize=A5 (148 x 210 mm)", "--ok"});
  EXPECT_NE(allowed.find("stored PaperSize=A5\n"), std::string::npos) << allowed;
}

TEST_F(SheetLists, AnUntickedCheckBoxStoresItsOffOption) {
  const std::string out = Sheet({"--page", "Basic", "--uncheck", "CHK_T013_Collate", "--ok"});
  EXPECT_NE(out.find("stored Collate=Off\n"), std::string::npos) << out;
  // The next sheet opens with the box unticked: ticked and unticked again, it
  // stores nothing new.
  const std::string again =
      Sheet({"--page", "Basic", "--check", "CHK_T013_Collate", "--uncheck", "CHK_T013_Collate", "--ok"});
  EXPECT_EQ(again.find("stored Collate"), std::string::npos) << again;
}

}  // namespace
