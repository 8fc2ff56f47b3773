// The About dialog's texts over the sample printer: the version comes from
// the version resource of the string module the build compiled (the
// numbers of its PRODUCTVERSION line), the copyright line from the same
// resource, and the web site opens only at an absolute web address.
#include <gtest/gtest.h>

#include <win/testing.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../host/sample_sheet.h"
#include "framework/base/text_convert.h"
#include "ui/dialogs/dlg_about.h"

namespace {

// "1.0.0.0" from the resource script's PRODUCTVERSION line.
std::string ScriptProductVersion() {
  std::ifstream script(QV_SOURCE_DIR "/resources/qvstr.rc");
  std::stringstream text;
  text << script.rdbuf();
  std::smatch found;
  const std::string all = text.str();
  if (!std::regex_search(all, found, std::regex(R"(PRODUCTVERSION (\d+),(\d+),(\d+),(\d+))"))) return "";
  return found[1].str() + "." + found[2].str() + "." + found[3].str() + "." + found[4].str();
}

class AboutTexts : public qvtest::SampleSheet {};

TEST_F(AboutTexts, TheVersionAndCopyrightComeFromTheBuiltModule) {
  const std::string version = ScriptProductVersion();
  ASSERT_FALSE(version.empty());
  EXPECT_EQ(Qvpf::WideToUtf8(Qvpf::ComposeVersionText(data(), nullptr, nullptr)),
            "QV Printer Driver\nVersion " + version + " ");
  // Neither the own brand nor the partner brand: two empty lines first.
  EXPECT_EQ(Qvpf::WideToUtf8(Qvpf::ComposeCopyrightText(data())), "\n\nCopyright (C) QV. All rights reserved.");
  EXPECT_EQ(Qvpf::WideToUtf8(Qvpf::ReadModelName(data())), "QV Color MFP 5500");
  // Without "*PDCTID:" the description carries no customisation comment.
  EXPECT_TRUE(Qvpf::BuildVersionComment(data()).empty());
}

TEST(AboutEscapes, AmpersandsAreDoubledSoThatTheyShow) {
  EXPECT_EQ(Qvpf::EscapeAmpersands("R&D && QA"), "R&&D &&&& QA");
  EXPECT_EQ(Qvpf::EscapeAmpersands(""), "");
}

TEST_F(AboutTexts, TheWebSiteOpensOnlyAtAWebAddress) {
  std::vector<std::u16string> opened;
  qvtest::SetShellOpener([&](const std::u16string& file) {
    opened.push_back(file);
    return true;
  });
  EXPECT_EQ(Qvpf::OpenWebSite(data()), 1);
  qvtest::SetShellOpener({});
  EXPECT_EQ(opened, std::vector<std::u16string>{u"https://www.example.com/qv/"});
}

}  // namespace
