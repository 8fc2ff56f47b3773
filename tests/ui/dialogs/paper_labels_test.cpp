// The tray paper labels of the paper summary and the tray menus, over a
// small description: custom sizes in the description's default unit,
// whatever the current unit; the feed direction as the device feeds; the user's
// names of custom types and colours; and no label for a setting that
// gives none.
#include <gtest/gtest.h>

#include <string>

#include "framework/base/text_convert.h"
#include "ui/dialogs/mix_size_partner.h"
#include "ui/dialogs/paper_labels.h"
#include "ui/host/described_data_mgr.h"

namespace {

std::string Option(const char* keyword, const char* name) {
  return std::string("    *Option: ") + keyword + "\n    {\n        *Name: \"" + name + "\"\n    }\n";
}
std::string TextFeature(const std::string& name) {
  return "*Feature: " + name + "\n{\n    *InputType: Text\n    *MaxLength: 32\n}\n";
}

std::string LabelDescription(const char* defaultUnit) {
  std::string text = std::string("*Feature: Units\n{\n    *DefaultOption: ") + defaultUnit + "\n" +
                     Option("Millimeter", "mm") + Option("Inches", "inch") + "}\n";
  text += "*Feature: PaperType\n{\n" + Option("Plain", "Plain") + Option("Custom1", "Custom Type 1") +
          Option("Odd", "unknown") + "}\n";
  text += "*Feature: PaperColor\n{\n" + Option("White", "White") + Option("Custom2", "Custom Colour 2") + "}\n";
  text += "*Feature: pfsst_FeedDirection\n{\n" + Option("SF", "Side") + Option("FB", "Back") + "}\n";
  for (const char* name : {"PaperSize_Tray1", "PaperDirection_Tray1", "PaperType_Tray1", "PaperColor_Tray1",
                           "Custom1_CustomName", "Custom2_CustomName"})
    text += TextFeature(name);
  return text;
}

class PaperLabels : public DescribedDataMgrTest {
 protected:
  explicit PaperLabels(const char* defaultUnit = "Millimeter") : DescribedDataMgrTest(LabelDescription(defaultUnit)) {}

  // The label, or "(none)" when the function gives none.
  std::string Label(bool (*format)(std::string, std::u16string&, Qvpf::CDataMgr&), const char* setting) {
    std::u16string label = u"(none)";
    const bool made = format(setting, label, dataMgr_);
    EXPECT_EQ(made, label != u"(none)") << setting;
    return Qvpf::WideToUtf8(label);
  }
};

class PaperLabelsInInches : public PaperLabels {
 protected:
  PaperLabelsInInches() : PaperLabels("Inches") {}
};

TEST_F(PaperLabels, ACustomSizeShowsWholeMillimetresAndAMalformedOneNoLabel) {
  const struct {
    const char* value;
    const char* label;
  } cases[] = {
      {"*Size:210000,297000", "210x297mm"},
      {"*Size:215900,279400", "215x279mm"},
      {"*Size: +99999,  148000x", "99x148mm"},
      // Nothing between the colon and the comma is a width of 0.
      {"*Size:,297000", "0x297mm"},
      {"*Size:210000", "(none)"},
      {"*Size,210000:297000", "(none)"},
      // Lengths beyond any paper stay in range rather than overflow.
      {"*Size:99999999999999999999,1000", "1000000x1mm"},
  };
  for (const auto& c : cases) {
    Set("PaperSize_Tray1", c.value);
    EXPECT_EQ(Label(&Qvpf::FormatPaperSizeLabel, "PaperSize_Tray1"), c.label) << c.value;
  }
  // The default unit decides, not the current one.
  Set("Units", "Inches");
  Set("PaperSize_Tray1", "*Size:210000,297000");
  EXPECT_EQ(Label(&Qvpf::FormatPaperSizeLabel, "PaperSize_Tray1"), "210x297mm");
}

TEST_F(PaperLabelsInInches, ACustomSizeShowsInchesWithOneDecimalCutOff) {
  const struct {
    const char* value;
    const char* label;
  } cases[] = {{"*Size:215900,279400", "8.5x11.0\""}, {"*Size:210000,297000", "8.2x11.6\""}};
  for (const auto& c : cases) {
    Set("PaperSize_Tray1", c.value);
    EXPECT_EQ(Label(&Qvpf::FormatPaperSizeLabel, "PaperSize_Tray1"), c.label) << c.value;
  }
}

TEST_F(PaperLabels, TypesAndColoursShowTheUsersNamesAndNothingUnknown) {
  Set("Custom1_CustomName", "Letterhead");
  Set("PaperType_Tray1", "Custom1");
  EXPECT_EQ(Label(&Qvpf::FormatPaperTypeLabel, "PaperType_Tray1"), "Letterhead");
  Set("PaperType_Tray1", "Plain");
  EXPECT_EQ(Label(&Qvpf::FormatPaperTypeLabel, "PaperType_Tray1"), "Plain");
  Set("PaperType_Tray1", "Odd");
  EXPECT_EQ(Label(&Qvpf::FormatPaperTypeLabel, "PaperType_Tray1"), "(none)");
  // A custom colour without a name of the user's shows its own name.
  Set("PaperColor_Tray1", "Custom2");
  EXPECT_EQ(Label(&Qvpf::FormatPaperColorLabel, "PaperColor_Tray1"), "Custom Colour 2");
  Set("Custom2_CustomName", "Sky");
  EXPECT_EQ(Label(&Qvpf::FormatPaperColorLabel, "PaperColor_Tray1"), "Sky");
  // An empty tray setting gives no label at all.
  EXPECT_EQ(Label(&Qvpf::FormatPaperSizeLabel, "PaperSize_Tray1"), "(none)");
  EXPECT_EQ(Label(&Qvpf::FormatPaperTypeLabel, "PaperType_Tray2"), "(none)");
}

TEST_F(PaperLabels, OnlyTheTwoFeedDirectionsGiveALabel) {
  for (const char* value : {"LEF", "SEF"}) {
    Set("PaperDirection_Tray1", value);
    std::u16string label = u"(none)";
    // The description names no string module: the label is made, empty.
    EXPECT_TRUE(Qvpf::FormatFeedDirectionLabel("PaperDirection_Tray1", label, dataMgr_)) << value;
    EXPECT_EQ(label, u"") << value;
  }
  Set("PaperDirection_Tray1", "Other");
  EXPECT_EQ(Label(&Qvpf::FormatFeedDirectionLabel, "PaperDirection_Tray1"), "(none)");
}

TEST(MixSizePartner, PairsFindEachOtherAndOtherSizesNone) {
  std::string partner = "x";
  EXPECT_TRUE(Qvpf::GetMixSizePartner("Letter", partner));
  EXPECT_EQ(partner, "Tabloid");
  EXPECT_FALSE(Qvpf::GetMixSizePartner("Legal", partner));
  EXPECT_EQ(partner, "");
  // One text object as both: replaced by the partner.
  std::string paper = "16KAI_GCO";
  EXPECT_TRUE(Qvpf::GetMixSizePartner(paper, paper));
  EXPECT_EQ(paper, "8KAI_GCO");
}

}  // namespace
