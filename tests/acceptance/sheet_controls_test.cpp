// The printing preferences as a person uses them through `qvhost sheet`:
// what is typed into a box, stepped with its arrows or entered in a dialog
// that a button opens is stored only when the box accepts it and the sheet
// is closed with OK; a refused entry shows its message once and the box
// shows the value it had. `qvhost sheets --output` draws every page with
// its real controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"
#include "support/sheet_fixture.h"

namespace {

using qvtest::ProgramRun;

class SheetControls : public qvtest::SheetFixture {
 protected:
  static size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
  static bool SamePicture(const std::string& first, const std::string& second) {
    const qvtest::RgbPicture a = qvtest::ReadPng(first);
    const qvtest::RgbPicture b = qvtest::ReadPng(second);
    return a.width > 0 && a.width == b.width && a.height == b.height && a.rgb == b.rgb;
  }
};

// Copies outside the feature's range are refused with the range when the
// box is left, and it shows the value it had; an entry with more digits
// than the largest number has is refused the same way, never cut to a
// number nobody entered; a number within the range is stored.
TEST_F(SheetControls, CopiesOutsideTheRangeAreRefusedAndWithinItStored) {
  const struct {
    const char* typed;
    const char* stored;  // null: nothing stored
    size_t messages;
  } cases[] = {{"12", "12", 0}, {"0", nullptr, 1}, {"-0", nullptr, 1}, {"1000", nullptr, 1}, {"10000", nullptr, 1}};
  for (const auto& c : cases) {
    const std::string picture = Path(std::string("copies") + c.typed + ".png");
    const std::string out = Sheet({"--page", "Basic", "--type", std::string("SPN_T013_Copies=") + c.typed, "--click",
                                   "RBN_T013_Portrait", "--png", picture, "--ok"});
    EXPECT_EQ(Count(out, "message: "), c.messages) << out;
    if (c.messages != 0) {
      EXPECT_NE(out.find("message: Enter a value from 1 to 999 for \"Copies\".\n"), std::string::npos) << out;
    }
    if (c.stored) {
      EXPECT_NE(out.find(std::string("stored Copies=") + c.stored + "\n"), std::string::npos) << out;
    } else {
      EXPECT_EQ(out.find("stored Copies"), std::string::npos) << out;
    }
    EXPECT_NE(out.find("lint: clean\n"), std::string::npos) << out;
  }
  // Each refused entry gave way to the value the box had, the 12 stored
  // before.
  EXPECT_TRUE(SamePicture(Path("copies0.png"), Path("copies-0.png")));
}

// A length stored in tenths of a millimetre, typed and stepped in inches.
TEST_F(SheetControls, ALengthIsTypedAndSteppedInTheUsersUnit) {
  const ProgramRun units = Run({"options", "-o", "Units=Inches"});
  ASSERT_EQ(units.exit_code, 0) << units.err;
  const struct {
    std::vector<std::string> steps;
    std::string stored;  // empty: nothing stored
    size_t messages;
  } cases[] = {
      {{"--type", "SPN_D024_LeftRightShift=1.00"}, "254", 0},
      {{"--type", "SPN_D024_LeftRightShift=1.00", "--spin", "SPN_D024_LeftRightShift=up"}, "257", 0},
      {{"--type", "SPN_D024_LeftRightShift=1.2.3"}, "", 1},
  };
  for (const auto& c : cases) {
    std::vector<std::string> steps = {"--page", "Finishing"};
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    steps.push_back("--ok");
    const std::string out = Sheet(steps);
    EXPECT_EQ(Count(out, "message: "), c.messages) << out;
    if (c.stored.empty()) {
      EXPECT_EQ(out.find("stored BindingMarginWidth"), std::string::npos) << out;
    } else {
      EXPECT_NE(out.find("stored BindingMarginWidth=" + c.stored + "\n"), std::string::npos) << out;
    }
  }
}

// An entry left for a press on the dialog's Cancel that ends outside it
// is checked after all, once, and only when it is wrong; F1 in a box shows
// its help topic.
TEST_F(SheetControls, APressEndingOutsideCancelChecksOnceAndF1ShowsTheTopic) {
  const struct {
    const char* typed;
    size_t messages;
  } cases[] = {{"ab\u4E00", 1}, {"ab", 0}};
  for (const auto& c : cases) {
    // The passcode box takes an entry beside a user id only.
    const std::string pressed = Sheet(
        {"--page", "Basic", "--click", "BTN_T013_JobTypeSetup", "--type", "EDT_D002_SecurePrintUserID=owner", "--type",
         std::string("EDT_D002_SecurePrintPasscode=") + c.typed, "--press-outside", "Cancel", "--cancel", "--cancel"});
    EXPECT_EQ(Count(pressed, "message: "), c.messages) << pressed;
    EXPECT_EQ(pressed.find("stored "), std::string::npos) << pressed;
  }
  const std::string help = Sheet({"--page", "Basic", "--key", "SPN_T013_Copies=F1", "--cancel"});
  EXPECT_NE(help.find("help: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500.chm::copies.htm\n"),
            std::string::npos)
      << help;
}

// The button opens its dialog; what is typed there is kept only when both
// the dialog and the sheet close with OK, and the passcode never shows.
TEST_F(SheetControls, AButtonOpensItsDialogWhoseEntriesOnlyOkKeeps) {
  const std::string first = Path("d002.png");
  const std::string second = Path("d002-other.png");
  // The passcode box takes an entry beside a user id only.
  const std::string cancelled =
      Sheet({"--page", "Basic", "--click", "BTN_T013_JobTypeSetup", "--type", "EDT_D002_SecurePrintUserID=owner",
             "--type", "EDT_D002_SecurePrintPasscode=1234", "--png", first, "--cancel", "--ok"});
  EXPECT_EQ(cancelled.find("stored "), std::string::npos) << cancelled;
  EXPECT_NE(cancelled.find("lint: clean\n"), std::string::npos) << cancelled;
  const std::string kept =
      Sheet({"--page", "Basic", "--click", "BTN_T013_JobTypeSetup", "--type", "EDT_D002_SecurePrintUserID=owner",
             "--type", "EDT_D002_SecurePrintPasscode=5678", "--png", second, "--ok", "--ok"});
  EXPECT_NE(kept.find("stored SecurePrintPasscode=(hidden)\n"), std::string::npos) << kept;
  EXPECT_EQ(kept.find("5678"), std::string::npos) << kept;
  // Masked, two passcodes of one length draw the same picture.
  EXPECT_TRUE(SamePicture(first, second));
}

// What OK applies in the printing preferences is the user's default of the
// printer: the next sheet starts from it and the next job carries it; what
// a cancelled sheet held is dropped.
TEST_F(SheetControls, WhatOkAppliesReachesTheNextSheetAndJob) {
  const ProgramRun units = Run({"options", "-o", "Units=Inches"});
  ASSERT_EQ(units.exit_code, 0) << units.err;
  EXPECT_NE(Sheet({"--page", "Basic", "--type", "SPN_T013_Copies=12", "--ok"}).find("stored Copies=12\n"),
            std::string::npos);
  EXPECT_NE(Sheet({"--page", "Finishing", "--type", "SPN_D024_LeftRightShift=1.00", "--ok"})
                .find("stored BindingMarginWidth=254\n"),
            std::string::npos);
  EXPECT_EQ(Sheet({"--page", "Basic", "--type", "SPN_T013_Copies=7", "--cancel"}).find("stored "), std::string::npos);
  // Reopened, the sheet shows both; a step up takes the margin on from them.
  const std::string again = Sheet({"--page", "Finishing", "--spin", "SPN_D024_LeftRightShift=up", "--ok"});
  EXPECT_NE(again.find("stored BindingMarginWidth=257\n"), std::string::npos) << again;
  EXPECT_EQ(again.find("stored Copies"), std::string::npos) << again;
  const std::string options = Run({"options"}).out;
  EXPECT_NE(options.find("\nCopies/Copies: *12\n"), std::string::npos) << options;
  EXPECT_NE(options.find("\nBindingMarginWidth/Binding Margin: *257\n"), std::string::npos) << options;

  std::ofstream(Path("doc.txt")) << "one line\n";
  const ProgramRun printed = Run({"print", "--output", Path("job.pxl"), Path("doc.txt")});
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  const std::string decoded = Run({"decode", Path("job.pxl")}).out;
  EXPECT_NE(decoded.find("QVJOBINFO JOBCOPIES=12\n"), std::string::npos) << decoded;
}

// Every page drawn with its real controls passes the layout check.
TEST_F(SheetControls, EveryPageIsDrawnWithItsRealControls) {
  const std::string folder = Path("pages");
  const ProgramRun run = Run({"sheets", "--output", folder});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) pages.push_back(entry.path().filename());
  EXPECT_EQ(pages.size(), 9u);
  // One clean report a page, and no finding.
  for (const std::string& page : pages)
    EXPECT_NE(run.out.find("lint: " + page + ": clean\n"), std::string::npos) << run.out;
  EXPECT_EQ(Count(run.out, "lint: "), pages.size()) << run.out;
}

}  // namespace
