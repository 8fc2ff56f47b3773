// The About dialog's texts over the sample printer: the version comes from
// the version resource of the string module the build compiled (the
// numbers of its PRODUCTVERSION line), the copyright line from the same
// resource, and the web site opens only at an absolute web address.
#include <gtest/gtest.h>

#include <win/testing.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../host/sample_sheet.h"
#include "framework/base/text_convert.h"
#include "platform/modules/resource_test_util.h"
#include "support/product_version.h"
#include "ui/dialogs/dlg_about.h"

namespace {

class AboutTexts : public qvtest::SampleSheet {};

TEST_F(AboutTexts, TheVersionAndCopyrightComeFromTheBuiltModule) {
  const std::string version = qvtest::ScriptProductVersion();
  ASSERT_FALSE(version.empty());
  EXPECT_EQ(Qvpf::WideToUtf8(Qvpf::ComposeVersionText(data(), nullptr, nullptr)),
            "QV Printer Driver\nVersion " + version + " ");
  // Neither the own brand nor the partner brand: two empty lines first.
  EXPECT_EQ(Qvpf::WideToUtf8(Qvpf::ComposeCopyrightText(data())), "\n\nCopyright (C) QV. All rights reserved.");
  EXPECT_EQ(Qvpf::WideToUtf8(Qvpf::ReadModelName(data())), "QV Color MFP 5500");
  // Without "*PDCTID:" the description carries no customisation comment.
  EXPECT_TRUE(Qvpf::BuildVersionComment(data()).empty());
}

TEST_F(AboutTexts, UnderThePostScriptCoreTheCoreDriversVersionFollows) {
  Set("PDLKind", "PS");
  // Instead of the other brands' two empty lines, the core driver's line
  // follows the copyright. The sample's core configuration module is a name
  // without a file: that line stays empty.
  const std::string own = "Copyright (C) QV. All rights reserved.\n";
  EXPECT_EQ(Qvpf::WideToUtf8(Qvpf::ComposeCopyrightText(data())), own);
  // With the core's module in the driver folder, its version and copyright.
  std::filesystem::copy_file(qvtest::FixtureModule("core_config.res"),
                             machine_.root().c_drive("Windows/System32/spool/drivers/x64/3/qvui.so"),
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(Qvpf::WideToUtf8(Qvpf::ComposeCopyrightText(data())),
            own + "Core driver version 6.3.9600.17415\nCopyright (C) the core driver's maker.");
}

TEST_F(AboutTexts, TheLogoSaysWhichColourItsTextsTake) {
  EXPECT_EQ(Qvpf::GetLogoFontColor(data()), RGB(255, 255, 255));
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
