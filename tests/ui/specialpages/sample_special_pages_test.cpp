// The special-pages data set over the installed sample printer: the stored
// summary read from and written into "SpecialPagesSummary" through its real
// store, the sample's option numbers, and crafted summaries that load an
// empty list without an error.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/model_managers.h"
#include "ui/host/data_mgr.h"
#include "ui/specialpages/sp_list_view_display_info.h"

namespace {

using namespace Qvpf;

// Sends cover settings through the whole round trip: options in the data manager become list
// elements, the elements become the stored byte block, and a second list is loaded from those
// bytes. The data manager is the one state that the two lists share, so whatever the second shows
// has passed through the stored form. The other test skips the first half and stores prepared byte
// files directly, to see what loading makes of them.
std::vector<BYTE> Fixture(const std::string& name) {
  // A file that cannot be opened gives an empty vector and no error.
  std::ifstream in(std::string(QV_TEST_FIXTURES) + "/specialpages/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SampleSpecialPages : public testing::Test {
 protected:
  SampleSpecialPages() { data_.SetDeviceModelMgr(&model_.manager()); }

  void StoreSummary(const std::vector<BYTE>& bytes) {
    ASSERT_EQ(data_.SetFeatureProperty("SpecialPagesSummary", bytes.data(), static_cast<DWORD>(bytes.size())), S_OK);
  }
  std::vector<BYTE> StoredSummary() {
    // The first call passes no buffer and just asks for the size; the second fills a buffer of
    // that size.
    DWORD size = 0;
    data_.GetFeatureProperty("SpecialPagesSummary", nullptr, &size);
    std::vector<BYTE> bytes(size);
    EXPECT_EQ(data_.GetFeatureProperty("SpecialPagesSummary", bytes.data(), &size), S_OK);
    return bytes;
  }

  qvtest::SampleModelManager model_;
  CDataMgr data_;
};

TEST_F(SampleSpecialPages, BothCoversAreStoredAndReadBackAsTheSamplesOptions) {
  CSP_ListViewDisplayInfo model;
  // The options must be set before ApplyCoverOptions(), which builds the two covers from them.
  ASSERT_EQ(data_.SetCurrentOptionA("CoverOptions", "Both"), S_OK);
  ASSERT_EQ(data_.SetCurrentOptionA("SPPaperSize", "A4"), S_OK);
  ASSERT_EQ(data_.SetCurrentOptionA("SPPaperSize2nd", "A4"), S_OK);
  ASSERT_EQ(data_.SetCurrentOptionA("Units", "Inches"), S_OK);
  ASSERT_EQ(model.ApplyCoverOptions(data_), kSPDone);
  ASSERT_TRUE(model.Store(data_));
  const std::vector<BYTE> stored = StoredSummary();
  ASSERT_EQ(stored.size(), kSpecialPagesBlobSize);
  // The first byte is the number of elements, one for the front cover and one for the back.
  EXPECT_EQ(stored[0], 2);
  // Records follow a 4 byte head and carry their own length, 14, in their second byte. The second
  // record therefore starts at 4 + 14 = 18, and the end byte stands at 18 + 14 = 32.
  for (const size_t at : {4u, 18u}) {
    EXPECT_EQ(stored[at + 1], 14) << at;
    EXPECT_EQ(stored[at + 2], 3) << "\"Both\" is numbered 3";
    EXPECT_EQ(stored[at + 3], 9) << "A4 is numbered 9";
    EXPECT_EQ(stored[at + 9], 1) << "inches are numbered 1";
  }
  EXPECT_EQ(stored[32], 0) << "the end byte";

  CSP_ListViewDisplayInfo read;
  ASSERT_TRUE(read.LoadFromSettings(data_));
  ASSERT_EQ(read.Elements().size(), 2u);
  EXPECT_TRUE(read.IsChanged());
  EXPECT_TRUE(read.Elements().front()->IsSelected() && read.Elements().back()->IsSelected())
      << "the first element selected, and the back cover with it";
  EXPECT_EQ(read.Elements().back()->GetPaperSize(), "A4");
  EXPECT_EQ(read.Elements().back()->GetUnits(), "Inches");
  // The first load marked the list as changed, so the mark is cleared before the same bytes are
  // loaded again.
  read.SetChanged(false);
  ASSERT_TRUE(read.LoadFromSettings(data_));
  EXPECT_FALSE(read.IsChanged()) << "the same summary again changes nothing";
}

TEST_F(SampleSpecialPages, CraftedSummariesLoadAnEmptyList) {
  for (const char* name : {"kind7.bin", "cut_record.bin", "zero_length.bin"}) {
    StoreSummary(Fixture(name));
    // Even with covers switched on in the options, a summary that cannot be read must not be
    // replaced by elements made from those options.
    ASSERT_EQ(data_.SetCurrentOptionA("CoverOptions", "Both"), S_OK);
    CSP_ListViewDisplayInfo model;
    EXPECT_TRUE(model.LoadFromSettings(data_)) << name;
    EXPECT_TRUE(model.Elements().empty()) << name;
    EXPECT_EQ(model.GetLastChange(), kSPNoChange) << name << ": nothing to undo";
  }
}

}  // namespace
