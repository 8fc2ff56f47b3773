// The colour-profile page of the colour settings as a person uses it through
// `qvhost sheet`: a profile file browsed for is stored once it passes the
// check of its header; a refused file is explained and the file dialog opens
// again; a cancel leaves the stored profile as it was. The profiles are
// real ones written by lcms2; the refused ones are cut or of the wrong kind.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/sheet_fixture.h"

namespace {

constexpr char kPublicFolder[] = "Users\\Public\\Documents\\";
constexpr char kPublicDocuments[] = "C:\\Users\\Public\\Documents\\";

class ColourProfiles : public qvtest::SheetFixture {
 protected:
  // Writes an sRGB profile of the device class as `name` into the public
  // documents folder; its Windows path.
  std::string WriteProfile(const std::string& name, cmsProfileClassSignature device_class) const {
    const std::string posix = root_.c_drive(std::string(kPublicFolder) + name);
    std::filesystem::create_directories(std::filesystem::path(posix).parent_path());
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsSetDeviceClass(profile, device_class);
    EXPECT_TRUE(cmsSaveProfileToFile(profile, posix.c_str()));
    cmsCloseProfile(profile);
    return std::string(kPublicDocuments) + name;
  }
  // A monitor profile cut to its first `bytes` bytes.
  std::string WriteCutProfile(const std::string& name, size_t bytes) const {
    const std::string whole = WriteProfile(name, cmsSigDisplayClass);
    const std::string posix = root_.c_drive(kPublicFolder + whole.substr(whole.rfind('\\') + 1));
    std::vector<char> data(bytes);
    std::ifstream(posix, std::ios::binary).read(data.data(), static_cast<std::streamsize>(bytes));
    std::ofstream(posix, std::ios::binary | std::ios::trunc).write(data.data(), static_cast<std::streamsize>(bytes));
    EXPECT_EQ(std::filesystem::file_size(posix), bytes);
    return whole;
  }
  // The colour settings' profile page, opened from the graphics page.
  static std::vector<std::string> OnProfilePage(std::vector<std::string> steps) {
    steps.insert(steps.begin(), {"--page", "Graphics", "--click", "BTN_T005_ColorSettings"});
    steps.insert(steps.end(), {"--ok", "--ok"});
    return steps;
  }
};

TEST_F(ColourProfiles, AMonitorProfileBrowsedForIsStoredWithTheFileChoice) {
  const std::string monitor = WriteProfile("monitor.icc", cmsSigDisplayClass);
  const std::string out = Sheet(OnProfilePage({"--click", "BTN_C002_Pro_BrowseMonitor", "--file", monitor}));
  EXPECT_NE(out.find("stored MonitorICCSetting=" + monitor + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("stored ProfileMonitor=FileName\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("message:"), std::string::npos) << out;
}

// With profiles switched on, the page checks the stored profile each time
// it shows: a file deleted since is cleared with its message, and the
// monitor's choice falls back to "None".
TEST_F(ColourProfiles, AStoredProfileDeletedSinceIsClearedWhenThePageShows) {
  const std::string monitor = WriteProfile("monitor.icc", cmsSigDisplayClass);
  const std::string first =
      Sheet(OnProfilePage({"--click", "RBN_C002_ICCFile", "--click", "BTN_C002_Pro_BrowseMonitor", "--file", monitor}));
  ASSERT_NE(first.find("stored ProFileSettings=ICCFile\n"), std::string::npos) << first;
  ASSERT_NE(first.find("stored MonitorICCSetting=" + monitor + "\n"), std::string::npos) << first;
  const std::string kept = Sheet(OnProfilePage({}));
  EXPECT_EQ(kept.find("message:"), std::string::npos) << kept;
  EXPECT_EQ(kept.find("stored "), std::string::npos) << kept;

  std::filesystem::remove(root_.c_drive(std::string(kPublicFolder) + "monitor.icc"));
  const std::string out = Sheet(OnProfilePage({}));
  EXPECT_NE(out.find("message: The name \"monitor.icc\" cannot be used."), std::string::npos) << out;
  EXPECT_NE(out.find("stored MonitorICCSetting=\n"), std::string::npos) << out;
  EXPECT_NE(out.find("stored ProfileMonitor=None\n"), std::string::npos) << out;
}

// A refused file is explained with its name and the dialog opens again; a
// cancel then ends the browsing with nothing stored. A path longer in UTF-8
// bytes than the setting's 259 is refused before the file is read.
TEST_F(ColourProfiles, ARefusedFileIsExplainedAndTheDialogOpensAgain) {
  std::string accented;
  for (int i = 0; i < 120; ++i) accented += "\xc3\xa9";  // 240 bytes, 120 characters
  const struct {
    const char* what;
    std::string path;
    const char* message;  // its text before the file's name
  } cases[] = {
      {"131 bytes", WriteCutProfile("short.icc", 131), "message: The entry \""},
      {"printer class", WriteProfile("printer.icc", cmsSigOutputClass), "message: The entry \""},
      {"colour-space class", WriteProfile("space.icc", cmsSigColorSpaceClass), "message: The entry \""},
      {"260 bytes", WriteProfile(accented + ".icc", cmsSigDisplayClass), "message: The value \""},
  };
  for (const auto& c : cases) {
    const std::string out =
        Sheet(OnProfilePage({"--click", "BTN_C002_Pro_BrowseMonitor", "--file", c.path, "--file", ""}));
    const std::string name = c.path.substr(c.path.rfind('\\') + 1);
    EXPECT_NE(out.find(c.message + name + "\""), std::string::npos) << c.what << out;
    size_t dialogs = 0;
    for (size_t at = out.find("file dialog: "); at != std::string::npos; at = out.find("file dialog: ", at + 1))
      ++dialogs;
    EXPECT_EQ(dialogs, 2u) << c.what << out;
    EXPECT_EQ(out.find("stored MonitorICCSetting"), std::string::npos) << c.what << out;
    EXPECT_EQ(out.find("stored ProfileMonitor"), std::string::npos) << c.what << out;
    EXPECT_NE(out.find("result: ok\n"), std::string::npos) << c.what << out;
  }
}

// Switching profiles on checks the stored files at once: one deleted since
// is cleared with its message and its choice goes back to its default,
// without a question.
TEST_F(ColourProfiles, SwitchingProfilesOnClearsAStoredFileDeletedSince) {
  const std::string monitor = WriteProfile("monitor.icc", cmsSigDisplayClass);
  Sheet(OnProfilePage({"--click", "BTN_C002_Pro_BrowseMonitor", "--file", monitor}));
  std::filesystem::remove(root_.c_drive(std::string(kPublicFolder) + "monitor.icc"));
  const std::string out = Sheet(OnProfilePage({"--click", "RBN_C002_ICCFile"}));
  EXPECT_NE(out.find("message: The name \"monitor.icc\" cannot be used.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("stored ProFileSettings=ICCFile\n"), std::string::npos) << out;
  EXPECT_NE(out.find("stored MonitorICCSetting=\n"), std::string::npos) << out;
  EXPECT_NE(out.find("stored ProfileMonitor=None\n"), std::string::npos) << out;
}

// The page's defaults clear both profile files with the choices.
TEST_F(ColourProfiles, ThePagesDefaultsClearBothProfileFiles) {
  const std::string monitor = WriteProfile("monitor.icc", cmsSigDisplayClass);
  const std::string input = WriteProfile("input.icc", cmsSigInputClass);
  Sheet(OnProfilePage(
      {"--click", "BTN_C002_Pro_BrowseMonitor", "--file", monitor, "--click", "BTN_C002_InputImage", "--file", input}));
  const std::string out = Sheet(OnProfilePage({"--click", "BTN_C002_Defaults"}));
  for (const char* stored :
       {"MonitorICCSetting=\n", "InputImageICCSetting=\n", "ProfileMonitor=None\n", "ProfileInputImage=None\n"})
    EXPECT_NE(out.find(std::string("stored ") + stored), std::string::npos) << stored << out;
}

TEST_F(ColourProfiles, ACancelledDialogLeavesTheStoredProfile) {
  const std::string monitor = WriteProfile("monitor.icc", cmsSigDisplayClass);
  Sheet(OnProfilePage({"--click", "BTN_C002_Pro_BrowseMonitor", "--file", monitor}));
  const std::string out = Sheet(OnProfilePage({"--click", "BTN_C002_Pro_BrowseMonitor", "--file", ""}));
  EXPECT_EQ(out.find("stored MonitorICCSetting"), std::string::npos) << out;
  EXPECT_EQ(out.find("message:"), std::string::npos) << out;
}

}  // namespace
