// The margins entries of the data escape over a real device model manager:
// the paper list, loading, storing into a named or a free entry, freeing,
// and the quarter turn of the value on a landscape page.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/jobcontrol/data_escape.h"
#include "framework/jobcontrol/margins_entry_list.h"
#include "support/model_managers.h"

namespace {

using namespace Qvpf;

// Gives an entry the options NotDefined, A4 and Letter. NotDefined marks a free entry, and the
// other two match option names of PaperSize, so a stored paper can be selected in the entry by
// name.
std::string EntryFeature(const std::string& name) {
  return "*Feature: " + name +
         "\n{\n    *DefaultOption: NotDefined\n    *Option: NotDefined\n    {\n    }\n    *Option: A4\n    {\n    }\n"
         "    *Option: Letter\n    {\n    }\n}\n";
}

// The four names are the prefix plus a side, so "First" gives First_Left to First_Bottom. The
// tests read the stored margins back under these names.
std::string MarginFeatures(const std::string& prefix) {
  std::string text;
  for (const char* side : {"_Left", "_Top", "_Right", "_Bottom"})
    text += "*Feature: " + prefix + side + "\n{\n    *InputType: Integer\n    *MaxValue: 9999\n}\n";
  return text;
}

// Entries are tied to their margins by name: First_PaperSize goes with the First_ sides and
// Second_PaperSize with the Second_ sides, while the Margins_ sides serve other sizes. The
// dmPaperSize numbers, 9 for A4 and 1 for Letter, are the keys the tests pass as text.
std::string Description() {
  return R"(
*Feature: MarginsEntryList
{
    *DefaultOption: MarginsEntry_OtherSize
    *Option: MarginsEntry_OtherSize
    {
    }
    *Option: First_PaperSize
    {
    }
    *Option: Second_PaperSize
    {
    }
}
*Feature: PaperSize
{
    *InputType: PickOne
    *GPDKeywordMap: PaperSize
    *DefaultOption: A4
    *Option: A4
    {
        *dmPaperSize: 9
        *DdmMap: 9
    }
    *Option: Letter
    {
        *dmPaperSize: 1
        *DdmMap: 1
    }
}
*Feature: Orientation
{
    *GPDKeywordMap: Orientation
    *DefaultOption: Portrait
    *Option: Portrait
    {
        *GPDKeywordMap: PORTRAIT
    }
    *Option: Landscape
    {
        *GPDKeywordMap: LANDSCAPE_CC90
    }
}
)" + EntryFeature("First_PaperSize") +
         EntryFeature("Second_PaperSize") + MarginFeatures("Margins") + MarginFeatures("First") +
         MarginFeatures("Second");
}

class MarginsEntries : public ::testing::Test {
 protected:
  MarginsEntries() {
    // Both entries start free, and each test then fills only what it needs.
    Set({{"First_PaperSize", "NotDefined"}, {"Second_PaperSize", "NotDefined"}});
    entries_.Read(manager());
  }

  IDeviceModelMgr& manager() { return models_.manager(); }
  std::string Get(const std::string& feature) { return models_.values().Get(feature); }
  void Set(const std::map<std::string, std::string>& values) { models_.values().Set(values); }

  qvtest::TextModelManager models_{Description()};
  CMarginsEntryList entries_;
};

TEST_F(MarginsEntries, PaperListNamesTheUsedEntriesThenOtherSizes) {
  // The length is given because the text holds NULs and a plain literal would be cut at the first
  // one. Each number ends in a NUL and one more NUL closes the list, so "0" alone takes three
  // characters.
  EXPECT_EQ(entries_.PaperList(manager()), std::string("0\0\0", 3));
  Set({{"Second_PaperSize", "Letter"}});
  // The literal is split so that the NUL and the digit 0 after it are not read as one octal
  // escape. The free first entry adds nothing to the list.
  EXPECT_EQ(entries_.PaperList(manager()), std::string("1\0"
                                                       "0\0\0",
                                                       5));
  Set({{"First_PaperSize", "A4"}});
  // The order follows the entries and not the time of setting: A4 in the first entry comes before
  // Letter, which was set earlier.
  EXPECT_EQ(entries_.PaperList(manager()), std::string("9\0"
                                                       "1\0"
                                                       "0\0\0",
                                                       7));
}

TEST_F(MarginsEntries, StoreFillsTheFirstFreeEntryAndLoadReadsItBack) {
  // The members run left, top, right, bottom, as the checks of First_Left with 10 and First_Bottom
  // with 40 show.
  const MarginsValue value{10, 20, 30, 40};
  EXPECT_EQ(entries_.Store(manager(), "1", value), kDataEscapeDone);
  EXPECT_EQ(Get("First_PaperSize"), "Letter");
  EXPECT_EQ(Get("First_Left"), "10");
  EXPECT_EQ(Get("First_Bottom"), "40");
  // A paper that already has an entry is overwritten there. If Store looked for a free entry
  // first, Letter would end up in both.
  EXPECT_EQ(entries_.Store(manager(), "1", {1, 2, 3, 4}), kDataEscapeDone) << "the same entry again";
  EXPECT_EQ(Get("Second_PaperSize"), "NotDefined");
  MarginsValue read{};
  EXPECT_EQ(entries_.Load(manager(), "1", read), kDataEscapeDone);
  EXPECT_EQ(read, (MarginsValue{1, 2, 3, 4}));

  // Paper 0 goes to the Margins_ features and uses up no entry, so the store for paper 9 below
  // still finds the second one free.
  EXPECT_EQ(entries_.Store(manager(), "0", value), kDataEscapeDone) << "other sizes";
  EXPECT_EQ(Get("Margins_Top"), "20");
  EXPECT_EQ(entries_.Store(manager(), "9", value), kDataEscapeDone);
  EXPECT_EQ(Get("Second_PaperSize"), "A4");
}

TEST_F(MarginsEntries, StoreWithoutAFreeEntryOrAPaperFails) {
  EXPECT_EQ(entries_.Store(manager(), "77", {1, 1, 1, 1}), kDataEscapeNoPaperSize) << "no such paper";
  Set({{"First_PaperSize", "A4"}, {"Second_PaperSize", "Letter"}});
  // Paper 5 is not in the description either, yet the result differs from the one for 77: with no
  // free entry left, the full list is what gets reported.
  EXPECT_EQ(entries_.Store(manager(), "5", {1, 1, 1, 1}), kDataEscapeFailure) << "all entries used";
  MarginsValue read{7, 7, 7, 7};
  EXPECT_EQ(entries_.Load(manager(), "5", read), kDataEscapeFailure);
  EXPECT_EQ(read, (MarginsValue{7, 7, 7, 7})) << "left as it was";
}

TEST_F(MarginsEntries, FreeGivesTheEntryBack) {
  Set({{"First_PaperSize", "A4"}});
  // Freeing puts the paper back to NotDefined. The second call then finds no entry for paper 9 and
  // fails.
  EXPECT_EQ(entries_.Free(manager(), "9"), kDataEscapeDone);
  EXPECT_EQ(Get("First_PaperSize"), "NotDefined");
  EXPECT_EQ(entries_.Free(manager(), "9"), kDataEscapeFailure);
}

// Store turns the caller's landscape margins before writing them: left 10 goes to Bottom, top 20
// to Left, right 30 to Top and bottom 40 to Right. Load has to undo exactly this turn, or a value
// would change on each round trip.
TEST_F(MarginsEntries, LandscapeValueIsTurnedAQuarter) {
  ASSERT_EQ(manager().SetCurrentOptionA("Orientation", "Landscape"), S_OK);
  EXPECT_EQ(entries_.Store(manager(), "9", {10, 20, 30, 40}), kDataEscapeDone);
  EXPECT_EQ(Get("First_Bottom"), "10");
  EXPECT_EQ(Get("First_Left"), "20");
  EXPECT_EQ(Get("First_Top"), "30");
  EXPECT_EQ(Get("First_Right"), "40");
  MarginsValue read{};
  EXPECT_EQ(entries_.Load(manager(), "9", read), kDataEscapeDone);
  EXPECT_EQ(read, (MarginsValue{10, 20, 30, 40}));
}

}  // namespace
