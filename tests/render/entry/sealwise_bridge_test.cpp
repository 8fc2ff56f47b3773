// The render side of the secure-marking handler over a PDEV of the sample printer and
// the fake secure-marking module: the item ids the module asks for read as
// device settings, the counts refused, the job texts cut to their rooms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/testing.h>

#include "framework/base/driver_info.h"
#include "plugin_fixture.h"
#include "render/context/device_setting.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/context/sealwise_bridge.h"
#include "support/fake_slw_install.h"

namespace Qvpf {
namespace {

using jobcontrol_test::FakeModuleLog;
using jobcontrol_test::ScopedEnv;

class SlwHandlerRenderSide : public ::testing::Test {
 protected:
  // The plug-in's own object hangs on the PDEV's pdevOEM and leads to the render context. Both are
  // null-checked here, so the tests use them without looking again.
  void SetUp() override {
    pdev_ = fixture_.Enable();
    object_ = static_cast<COemPDEVUni*>(pdev_->devobj.pdevOEM);
    ASSERT_NE(object_, nullptr);
    context_ = object_->renderContext;
    ASSERT_NE(context_, nullptr);
    ASSERT_TRUE(qvtest::InstallFakeSlwModule(QV_FAKE_SLW_MODULE, u"QV Color Printer"));
  }
  void TearDown() override {
    // One test switches the ANSI code page to 932; setting 1252 here keeps that from reaching the
    // tests after it.
    qvtest::SetAnsiCodePage(1252);
    fixture_.Disable(*pdev_);
  }

  // The items with the given ids, values 0.
  static SealwiseItemTable Items(std::vector<SlwIdRecord>& records, const std::vector<WORD>& ids) {
    // The table only points into the caller's vector, so the vector must outlive the table and
    // must not grow while the table is in use. Values that a call fills in are read from the same
    // records.
    records.clear();
    for (WORD id : ids) records.push_back({sizeof(SlwIdRecord), 0, id, 0});
    return SealwiseItemTable{static_cast<DWORD>(records.size()), records.data()};
  }

  // A context as the job's end opens it (the language number comes from
  // the resource module that only a job loads).
  static SealwiseHandleHolder* Open() {
    // GPTR gives zeroed memory. The holder has to come from GlobalAlloc because Close gives it
    // back with GlobalFree.
    auto* holder = static_cast<SealwiseHandleHolder*>(GlobalAlloc(GPTR, sizeof(SealwiseHandleHolder)));
    holder->handle = SlwCreateHandle("Office", "QV Color Printer", "PCLXL", 1033);
    return holder->handle ? holder : nullptr;
  }
  void Close(SealwiseHandleHolder* holder) {
    if (!holder) return;
    // The handle is read out of the holder, so it is released before the holder's memory goes.
    SlwReleaseHandle(holder->handle);
    GlobalFree(holder);
  }

  qvtest::RenderPluginFixture fixture_;
  // object_ and context_ below are borrowed from this PDEV and are of no use once TearDown
  // disables it. Being declared after fixture_, the PDEV is also destroyed before it.
  std::unique_ptr<qvtest::TestPdev> pdev_;
  COemPDEVUni* object_ = nullptr;
  RenderContext* context_ = nullptr;
  FakeModuleLog log_;
};

// SetUp registers the fake module for "QV Color Printer" alone, so another model's name and a null
// name both answer 0.
TEST_F(SlwHandlerRenderSide, TakesPartOnlyForARegisteredModelName) {
  EXPECT_EQ(IsSealwiseInteractionEnabled(context_, u"QV Color Printer"), 1);
  EXPECT_EQ(IsSealwiseInteractionEnabled(context_, u"QV Mono Printer"), 0);
  EXPECT_EQ(IsSealwiseInteractionEnabled(context_, nullptr), 0);
}

TEST_F(SlwHandlerRenderSide, ItemIdsReadTheirDeviceSettings) {
  std::vector<SlwIdRecord> records;
  // 1 and 20 map to themselves, 4097 to 448, 1281 to 8201.
  SealwiseItemTable table = Items(records, {1, 20, 4097, 1281});
  ASSERT_EQ(FillSealwiseItemValues(context_, &table), kSealwiseOk);
  // Parallel to the ids above: the value filled in for item 4097 must equal what reading setting
  // 448 gives. Comparing with a direct read keeps the test free of the settings' actual values.
  const DeviceSettingId settings[] = {1, 20, 448, 8201};
  for (size_t i = 0; i < records.size(); ++i)
    EXPECT_EQ(records[i].lValue, static_cast<LONG>(ReadDeviceSetting(*context_, settings[i], kTypeInt)))
        << records[i].wFuncId;

  // One id without a mapping fails the whole call even when a good one stands before it, as 1 does
  // before 26. An empty table has a result of its own.
  const struct {
    std::vector<WORD> ids;
    int result;
  } cases[] = {
      {{1, 26}, kSealwiseUnmappedItem},  // between the first two ranges
      {{982}, kSealwiseUnmappedItem},    // inside a range, without a pair
      {{}, kSealwiseNoItems},
  };
  for (const auto& c : cases) {
    table = Items(records, c.ids);
    EXPECT_EQ(FillSealwiseItemValues(context_, &table), c.result) << (c.ids.empty() ? 0 : c.ids.back());
  }
}

TEST_F(SlwHandlerRenderSide, NoContextWithoutBothTextsOrTheLanguageNumber) {
  SealwiseHandleHolder* none = nullptr;
  // The resource module is absent in this call too, yet the answer is the bad argument: the texts
  // are checked before the language number.
  EXPECT_EQ(PassPdlKindToSealwise(u"Office", nullptr, nullptr, &none), kSealwiseBadArgument);
  EXPECT_EQ(PassPdlKindToSealwise(u"Office", u"QV Color Printer", nullptr, &none), kSealwiseNoLanguage)
      << "no resource module outside a job";
  EXPECT_EQ(none, nullptr);
  // Both refusals come before the module is called at all, so its log stays empty.
  EXPECT_TRUE(log_.Calls().empty());
}

TEST_F(SlwHandlerRenderSide, AnImpossibleItemCountIsRefusedAndNoItemsAreNone) {
  SealwiseHandleHolder* holder = Open();
  ASSERT_NE(holder, nullptr);
  {
    // The largest signed 32-bit count: multiplied by the size of a record it no longer fits 32
    // bits. The fetch must report failure and leave the table's item pointer null.
    const ScopedEnv count("QV_FAKE_SLW_ID_COUNT", "2147483647");
    SealwiseItemTable table{};
    EXPECT_EQ(FetchSealwiseItemIds(holder->handle, &table), kSealwiseModuleFailed);
    EXPECT_EQ(table.items, nullptr);
  }
  {
    const ScopedEnv none("QV_FAKE_SLW_ID_COUNT", "0");
    SealwiseItemTable* table = nullptr;
    // One int serves for both pointer arguments, as the test looks at neither afterwards.
    int work = 0;
    EXPECT_EQ(GetSealwiseItemTable(holder, context_, &work, &work, &table), kSealwiseNoItems);
    EXPECT_EQ(table, nullptr);
  }
  Close(holder);
}

TEST_F(SlwHandlerRenderSide, JobTextsAreCutToTheirRoomsWithoutHalfCharacters) {
  char room[16];
  // A room of 16 bytes holds 15 characters and the terminating null, so the 20 letters end at "o".
  ASSERT_EQ(CopyAnsiTruncated(u"abcdefghijklmnopqrst", sizeof room, room), 1);
  EXPECT_EQ(std::string(room), "abcdefghijklmno");
  // In code page 932 the character U+3042 takes the two bytes 82 A0, so room has to be counted in
  // bytes, not in characters.
  qvtest::SetAnsiCodePage(932);
  // 14 single bytes, then a double-byte character that would be cut in half.
  ASSERT_EQ(CopyAnsiTruncated(u"abcdefghijklmn\u3042x", sizeof room, room), 1);
  EXPECT_EQ(std::string(room), "abcdefghijklmn");
  // 13 single bytes and the two of U+3042 make 15, which just fills the room before the null; only
  // the "x" is dropped.
  ASSERT_EQ(CopyAnsiTruncated(u"abcdefghijklm\u3042x", sizeof room, room), 1);
  EXPECT_EQ(std::string(room), "abcdefghijklm\x82\xA0");
}

TEST_F(SlwHandlerRenderSide, TheRequestBlockHoldsTheFourTextsAndAMissingEntryFails) {
  SealwiseHandleHolder* holder = Open();
  ASSERT_NE(holder, nullptr);
  // The first text has 20 digits and arrives as 15, cut to its room like the job texts above; the
  // three shorter ones arrive whole.
  EXPECT_EQ(SendSealwiseRequest(holder->handle, u"12345678901234567890", u"ann", u"host", u"Report.txt"), kSealwiseOk);
  EXPECT_EQ(log_.Calls().back(), "SetJobInfo 1 size 808 texts 123456789012345|ann|host|Report.txt");
  // The handle is closed before another module is installed in place of the one that made it, and
  // a new one is opened afterwards.
  Close(holder);
  ASSERT_TRUE(qvtest::InstallFakeSlwModule(QV_FAKE_SLW_PARTIAL_MODULE, u"QV Color Printer"));
  holder = Open();
  ASSERT_NE(holder, nullptr);
  // The partial module still opens a handle, so the missing entry shows only when the request is
  // sent.
  EXPECT_EQ(SendSealwiseRequest(holder->handle, u"a", u"b", u"c", u"d"), kSealwiseModuleFailed);
  Close(holder);
}

}  // namespace
}  // namespace Qvpf
