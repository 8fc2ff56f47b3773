// The shared page predicates over the sample printer's settings.
#include "ui/host/page_predicates.h"

#include <gtest/gtest.h>

#include "sample_sheet.h"

namespace {

using PagePredicates = qvtest::SampleSheet;

// Checks three predicates that read the sheet's current settings: a test stores options with Set
// and then asks the predicate through data(). The first compares a setting byte for byte, so case,
// a trailing blank and an unreadable feature all matter. The others combine several settings into
// one answer.
TEST_F(PagePredicates, AFeatureHoldsAValueOnlyByTheExactBytesOfAReadableSetting) {
  Set("JobType", "SecurePrint");
  const struct {
    const char* feature;
    const char* option;
    bool holds;
  } cases[] = {
      {"JobType", "SecurePrint", true},
      {"JobType", "secureprint", false},
      {"JobType", "SecurePrint ", false},
      {"JobType", "", false},
      {"Duplex", "", false},
      {"NoSuchFeature", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Qvpf::IsFeatureValue(data(), c.feature, c.option), c.holds) << c.feature << "=" << c.option;
}

TEST_F(PagePredicates, TheDeviceIsAskedThroughTheCommunicationFeatureOfItsFeatureSet) {
  // The MN rows set the two switches against each other, which shows that
  // BiDirectionalCommunication decides there. Both Standard rows come out false, even with both
  // switches set to On.
  const struct {
    const char* featureSet;
    const char* bidi;
    const char* trayInfo;
    bool on;
  } cases[] = {
      {"MN", "On", "Off", true},
      {"MN", "Off", "On", false},
      {"Standard", "On", "On", false},
      {"Standard", "Off", "Off", false},
  };
  for (const auto& c : cases) {
    Set("pfsst_FeatureSet", c.featureSet);
    Set("BiDirectionalCommunication", c.bidi);
    Set("GetTrayInfomation", c.trayInfo);
    EXPECT_EQ(Qvpf::IsBidiCommunicationOn(data()), c.on) << c.featureSet << " " << c.bidi << " " << c.trayInfo;
  }
}

TEST_F(PagePredicates, FinishingControlsMoveOnlyWithoutAFinisherOutsideMrq) {
  const struct {
    const char* pdl;
    const char* finisher;
    bool moves;
  } cases[] = {
      {"PCL", "None", true},
      {"PS", "None", true},
      {"MRQ", "None", false},
      {"PCL", "BFinisher", false},
  };
  for (const auto& c : cases) {
    Set("pfsst_FeatureSet", "MN");
    Set("PDLKind", c.pdl);
    Set("Finisher", c.finisher);
    // Starts away from zero, so the pair checked below must have been written, also in the rows
    // where the answer is false.
    std::pair<int, int> offset{7, 7};
    EXPECT_EQ(Qvpf::ReadSideTrayOutputLimits(data(), offset), c.moves) << c.pdl << " " << c.finisher;
    // The model's string module holds no offset text: no vertical move.
    EXPECT_EQ(offset, std::make_pair(0, 0));
  }
}

}  // namespace
