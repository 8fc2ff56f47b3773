// The job settings block read from a PDEV of the installed sample printer:
// settings written by id through the printer's real
// stores, and the job type of the document's information.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "plugin_fixture.h"
#include "render/context/device_setting.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/job/job_settings_block.h"

namespace Qvpf {
namespace {

// Checks how ApplyFinishingCapabilities fills a JobSettings from numbered device settings, the
// document's information and the public DEVMODE. SetUp enables a PDEV and keeps a raw pointer to
// its COemPDEVUni, which the helpers use until TearDown disables the PDEV. A test first changes a
// source through Write or through the object, then calls Apply and reads block_. The rows of a
// table in one fixture test share that PDEV, so each row writes again the settings it varies. The
// DEVMODE test builds its own fixture for each row instead.
class JobSettingsBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    pdev_ = fixture_.Enable();
    object_ = static_cast<COemPDEVUni*>(pdev_->devobj.pdevOEM);
    // context() and Write dereference these pointers unchecked. A fatal failure in SetUp keeps the
    // test body from running, so no test gets as far as using a null one.
    ASSERT_NE(object_, nullptr);
    ASSERT_NE(object_->renderContext, nullptr);
    // The job type test writes its text through this pointer, so it must not be null, and a new
    // object keeps the text of other sources out of the job kind.
    object_->DocumentInfo = std::make_unique<DocumentInfoBase>();
  }
  void TearDown() override { fixture_.Disable(*pdev_); }

  RenderContext& context() { return *object_->renderContext; }
  // A failed ASSERT_EQ returns from this function only: the remaining pairs stay unwritten, while
  // the calling test goes on with the failure recorded.
  void Write(std::initializer_list<std::pair<DeviceSettingId, LONG>> settings) {
    for (const auto& [id, value] : settings)
      ASSERT_EQ(SetDeviceSetting(id, SettingScopeOf(context()), &value), kSettingDelivered) << "setting " << id;
  }
  // Returns the callee's own answer, 0 when the block was filled and -1 when it was refused.
  // Clearing the block first means that a nonzero value seen afterwards comes from this call and
  // not from an earlier row.
  int Apply(DWORD version = kProtocolVersion21, bool withDevmode = true) {
    block_ = {};
    return ApplyFinishingCapabilities(&block_, &context(), version, &pdev_->devobj,
                                      withDevmode ? object_->GetPublicDevmode() : nullptr);
  }

  qvtest::RenderPluginFixture fixture_;
  std::unique_ptr<qvtest::TestPdev> pdev_;
  COemPDEVUni* object_ = nullptr;
  JobSettings block_{};
};

TEST_F(JobSettingsBlock, StraightJobOfTheSampleDefaults) {
  ASSERT_EQ(Apply(), 0);
  EXPECT_EQ(block_.ProtocolVersion, kProtocolVersion21);
  EXPECT_EQ(block_.Sides, 1);
  EXPECT_EQ(block_.PagesPerSheet, 1) << "a model without N-up prints one page per sheet";
  EXPECT_EQ(block_.Copies, 1);
  EXPECT_EQ(block_.CollateOn, 1u);
  EXPECT_FALSE(block_.Poster || block_.Booklet || block_.DriverCollate || block_.StoreWholeJob);
  // The booklet test expects this same field at 0, so the 1 here shows that the booklet, not the
  // default, switches it off.
  EXPECT_EQ(block_.FollowPageSource, 1u);
  EXPECT_EQ(block_.ImageRotationTest, 1u);
  EXPECT_EQ(block_.JobInfoComment, 1u);
  EXPECT_EQ(block_.DeferJobHeader, 0);
  EXPECT_EQ(block_.JobKind, kJobKindNormal);
  EXPECT_EQ(block_.SlipSheetKind, kNoSlipSheet);
  // Apply hands over zeroed slots, so reading -1 proves that the call writes the whole array.
  for (SHORT value : block_.HeaderFooterValues) EXPECT_EQ(value, -1);
}

TEST_F(JobSettingsBlock, BookletTakesTheFollowSwitchesOff) {
  // Setting 321 selects the layout: 2 gives a booklet here, 1 gives a poster in the next test.
  Write({{321, 2}});
  ASSERT_EQ(Apply(), 0);
  EXPECT_EQ(block_.Booklet, 1u);
  EXPECT_EQ(block_.Poster, 0u);
  EXPECT_EQ(block_.BookletMethod, 0u);
  EXPECT_EQ(block_.BookletSubsetSheets, 0);
  EXPECT_EQ(block_.FollowPageSize, 0u);
  EXPECT_EQ(block_.FollowPageSource, 0u);
}

// A one-column poster ("1x2" to "1x4") as well as the square ones.
TEST_F(JobSettingsBlock, APosterTakesItsGrid) {
  ASSERT_EQ(object_->GetDeviceModel()->SetCurrentOptionA("PDLKind", "MRQ"), S_OK);
  const struct {
    // The grid packs the columns into the high byte and the rows into the low byte: 771 is 3 * 256
    // + 3, 258 is 1 * 256 + 2 and 260 is 1 * 256 + 4.
    LONG grid;
    WORD columns, rows;
  } cases[] = {{771, 3, 3}, {258, 1, 2}, {260, 1, 4}};
  for (const auto& c : cases) {
    Write({{321, 1}, {296, c.grid}});
    ASSERT_EQ(Apply(), 0) << c.grid;
    EXPECT_EQ(block_.Poster, 1u);
    EXPECT_EQ(block_.PosterColumns, c.columns) << c.grid;
    EXPECT_EQ(block_.PosterRows, c.rows) << c.grid;
  }
}

TEST_F(JobSettingsBlock, SlipSheetsAndTonerSaving) {
  const struct {
    LONG slipSheets, copySheets;
    DWORD kind;
  } cases[] = {{0, 1, kNoSlipSheet}, {1, 0, kEmptySlipSheet}, {1, 1, kCopySlipSheet}};
  for (const auto& c : cases) {
    // Setting 1313 turns slip sheets on and 441 makes them copies instead of empty sheets, so 441
    // at 1 has no effect while 1313 is 0. Setting 1320 drives TonerSave alone; it borrows the
    // slipSheets column only to be tried with both 0 and 1.
    Write({{441, c.copySheets}, {1313, c.slipSheets}, {1320, c.slipSheets}});
    ASSERT_EQ(Apply(), 0);
    EXPECT_EQ(block_.SlipSheetKind, c.kind) << c.slipSheets << "/" << c.copySheets;
    EXPECT_EQ(block_.TonerSave, static_cast<DWORD>(c.slipSheets));
  }
}

// The text has to match in full and in case: "SecurePrintX" and "secureprint" both fall back to
// kJobKindNormal.
TEST_F(JobSettingsBlock, JobKindOfTheWholeJobTypeText) {
  const struct {
    const char* text;
    DWORD kind;
  } cases[] = {
      {"SecurePrint", kJobKindSecurePrint},     {"SamplePrint", kJobKindSamplePrint},
      {"SaveToMailBox", kJobKindSaveToMailBox}, {"Fax", kJobKindFax},
      {"DelayedPrint", kJobKindDelayedPrint},   {"SecurePrintX", kJobKindNormal},
      {"secureprint", kJobKindNormal},          {"", kJobKindNormal},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(object_->DocumentInfo->JobInfo.SetFieldText(kJobInfoJobType, c.text));
    ASSERT_EQ(Apply(), 0);
    EXPECT_EQ(block_.JobKind, c.kind) << c.text;
  }
  // A missing DocumentInfo is no error, and the call still returns 0. This step stands last
  // because the rows above write through the pointer.
  object_->DocumentInfo.reset();
  ASSERT_EQ(Apply(), 0);
  EXPECT_EQ(block_.JobKind, kJobKindNormal) << "without the document's information";
}

// Copies, duplex and collation come from the job's DEVMODE; the pages of
// collated copies are held for the driver to repeat only when the device
// does not collate itself (setting 8206).
TEST(JobSettingsBlockOfTheDevmode, CopiesDuplexAndCollation) {
  // The driver collates only if there is more than one copy, collation is asked for and setting
  // 8206 is 0. The second row meets all three; the fourth fails on its single copy and the third
  // on collate 0. Duplex 2 and 3 both mean two sides, duplex 1 means one.
  const struct {
    short copies, duplex, collate;
    LONG deviceCollates;
    WORD sides;
    DWORD driverCollate;
  } cases[] = {
      {3, 2, 1, 1, 2, 0}, {3, 3, 1, 0, 2, 1}, {3, 1, 0, 0, 1, 0}, {1, 1, 1, 0, 1, 0}, {2, 1, 1, 1, 1, 0},
  };
  for (const auto& c : cases) {
    // The DEVMODE is handed over when the PDEV is enabled, so each row needs a PDEV of its own.
    qvtest::RenderPluginFixture fixture;
    std::vector<BYTE> devmode = fixture.DefaultDevmode();
    auto* fields = reinterpret_cast<DEVMODEW*>(devmode.data());
    // A DEVMODE member counts only when its bit in dmFields is set, so the bits go in together
    // with the values.
    fields->dmFields |= DM_COPIES | DM_DUPLEX | DM_COLLATE;
    fields->dmCopies = c.copies;
    fields->dmDuplex = c.duplex;
    fields->dmCollate = c.collate;
    auto pdev = fixture.Enable(devmode);
    auto* object = static_cast<COemPDEVUni*>(pdev->devobj.pdevOEM);
    ASSERT_NE(object, nullptr);
    RenderContext& context = *object->renderContext;
    ASSERT_EQ(SetDeviceSetting(8206, SettingScopeOf(context), &c.deviceCollates), kSettingDelivered);
    JobSettings block{};
    ASSERT_EQ(
        ApplyFinishingCapabilities(&block, &context, kProtocolVersion21, &pdev->devobj, object->GetPublicDevmode()), 0);
    const std::string name = std::to_string(c.copies) + " copies, duplex " + std::to_string(c.duplex) + ", collate " +
                             std::to_string(c.collate) + ", device collates " + std::to_string(c.deviceCollates);
    EXPECT_EQ(block.Copies, c.copies) << name;
    EXPECT_EQ(block.Sides, c.sides) << name;
    EXPECT_EQ(block.CollateOn, static_cast<DWORD>(c.collate)) << name;
    EXPECT_EQ(block.DriverCollate, c.driverCollate) << name;
    EXPECT_EQ(block.StoreWholeJob, c.driverCollate) << name;
    fixture.Disable(*pdev);
  }
}

TEST_F(JobSettingsBlock, RefusesAVersionOutsideTheProtocolAndAMissingDevice) {
  // These lie outside the accepted range, two of them by just one. The version is stored in the
  // block even when the call is refused, which the second check relies on.
  for (DWORD version : {0x01000000u, kProtocolVersion20 - 1, kProtocolVersion21 + 1}) {
    EXPECT_EQ(Apply(version), -1) << std::hex << version;
    EXPECT_EQ(block_.ProtocolVersion, version);
  }
  EXPECT_EQ(Apply(kProtocolVersion20), 0);
  // A null device, a null block and a null context are each answered with -1.
  EXPECT_EQ(ApplyFinishingCapabilities(&block_, &context(), kProtocolVersion21, nullptr, nullptr), -1);
  EXPECT_EQ(ApplyFinishingCapabilities(nullptr, &context(), kProtocolVersion21, &pdev_->devobj, nullptr), -1);
  EXPECT_EQ(ApplyFinishingCapabilities(&block_, nullptr, kProtocolVersion21, &pdev_->devobj, nullptr), -1);
}

}  // namespace
}  // namespace Qvpf
