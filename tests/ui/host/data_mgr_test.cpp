// The data manager's layout side over the sample printer's layout: the
// sheets' tabs, the entries below a page one level and all levels down, the
// levels of entries and the resource modules the description names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "framework/description/layout_handler.h"
#include "support/model_managers.h"
#include "ui/host/data_mgr.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

// Initialize fills the layout from the model's description before the data manager is given a
// pointer to it. The members are declared in order of dependence, so destruction runs the other
// way and the data manager goes before the layout and the model it points to.
class DataMgrLayout : public testing::Test {
 protected:
  DataMgrLayout() {
    // An ASSERT macro returns from its function and so cannot be used in a constructor; with
    // EXPECT a failed load is reported and the test body still runs.
    EXPECT_TRUE(layout_.Initialize(model_.description(), &model_.manager()));
    data_.SetDeviceModelMgr(&model_.manager());
    data_.SetLayoutHandler(&layout_);
  }

  qvtest::SampleModelManager model_;
  Qvpf::CLayoutHandler layout_;
  Qvpf::CDataMgr data_;
};

TEST_F(DataMgrLayout, EnumeratesTheSheetsPagesAndTheEntriesBelowThem) {
  Qvpf::LayoutNames tabs;
  ASSERT_TRUE(data_.EnumTabs("DEVPROP", tabs));
  EXPECT_THAT(tabs, ElementsAre("TAB_T001_Configuration", "TAB_T006_Administration", "TAB_T008_AdvancedConfiguration"));

  Qvpf::LayoutNames children;
  ASSERT_TRUE(data_.EnumLayout("TAB_T013_Basic", children, true));
  EXPECT_THAT(children, ElementsAre("GRP_T013_Document", "CMB_T013_PaperSize", "BTN_T013_SpecifyPaperSize",
                                    "SPN_T013_Copies", "CHK_T013_Collate", "RBG_T013_Orientation", "CMB_T013_Duplex",
                                    "CMB_T013_JobType", "BTN_T013_JobTypeSetup", "CHK_T013_ApplicationZoom",
                                    "EDT_T013_SpecifyZoomValue", "CMB_T013_MultipleUp", "BMP_T013_FinishingBitmap"));

  Qvpf::LayoutNames all;
  ASSERT_TRUE(data_.EnumAllLayout("TAB_T013_Basic", all, true));
  // This dialog is not among the direct children listed above, so finding it shows that the walk
  // went deeper. Other entries may be present too.
  EXPECT_THAT(all, IsSupersetOf({"DLG_D002_SecurePrint"}));

  // Levels count from 1 at the page: the orientation group, a direct child above, is 2 and its
  // radio button 3.
  const struct {
    const char* name;
    int level;
  } levels[] = {{"TAB_T013_Basic", 1}, {"RBG_T013_Orientation", 2}, {"RBN_T013_Portrait", 3}};
  for (const auto& entry : levels) EXPECT_EQ(data_.GetLayoutLevel(entry.name), entry.level) << entry.name;
  EXPECT_THROW(data_.GetLayoutLevel("NoSuchEntry"), std::invalid_argument);

  Qvpf::LayoutNames modules;
  ASSERT_TRUE(data_.GetResourceDllNames(modules));
  EXPECT_THAT(modules, ElementsAre("qvpict.dll", "qvstr.dll"));
}

}  // namespace
