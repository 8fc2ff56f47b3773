// The DEVMODE-bound manager over the sample printer: which adapter serves an
// id, the adapter set by page description kind and model family, the
// typed operations' answers for ids without an adapter, and the items the
// description maps itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <win/windows.h>

#include "framework/base/settings_kind.h"
#include "framework/base/text_convert.h"
#include "framework/devmode/items/ddm_adapter.h"
#include "framework/devmode/items/ddm_items_paper.h"
#include "framework/devmode/items/device_model_mgr_ddm.h"
#include "tests/framework/devmode/ddm_test_support.h"

namespace {

using Qvpf::DdmItemId;
using qvtest::DdmManager;

// Looks the adapter up without calling it, so the answer does not depend on the item's value or on
// whether the item can be read.
bool Serves(Qvpf::CDeviceModelMgrDdm& manager, DdmItemId id) { return manager.FindAdapter(id) != nullptr; }

TEST(DdmManager, IdsWithoutAdapterFailAndLeaveOutputsAlone) {
  DdmManager ddm;
  ddm.Build();
  auto& manager = ddm.manager();
  constexpr DdmItemId kUnserved = 0x6FFF;
  // The outputs start with recognisable values (77, "kept", 9), so a failing call that still wrote
  // to them would show.
  LONG value = 77;
  EXPECT_EQ(manager.SetItemInt(nullptr, 0, kUnserved, 1), E_FAIL);
  EXPECT_EQ(manager.GetItemInt(nullptr, 0, kUnserved, &value), E_FAIL);
  EXPECT_EQ(value, 77);
  EXPECT_EQ(manager.SetItemText(nullptr, 0, kUnserved, "x", 1), E_FAIL);
  LPCWSTR text = u"kept";
  EXPECT_EQ(manager.GetItemTextRef(nullptr, 0, kUnserved, &text), E_FAIL);
  EXPECT_EQ(std::u16string(text), u"kept");
  DWORD length = 0;
  EXPECT_EQ(manager.GetItemText(nullptr, 0, kUnserved, nullptr, &length), E_FAIL);
  EXPECT_EQ(length, 0u);
  LOGFONTW font{};
  LOGFONTA narrow{};
  EXPECT_EQ(manager.SetItemLogFontW(kUnserved, font), E_FAIL);
  EXPECT_EQ(manager.SetItemLogFontA(kUnserved, narrow), E_FAIL);
  EXPECT_EQ(manager.GetItemLogFontW(kUnserved, &font), E_FAIL);
  EXPECT_EQ(manager.GetItemLogFontA(kUnserved, &narrow), E_FAIL);
  DWORD type = 9;
  EXPECT_EQ(manager.GetItemValueType(kUnserved, &type), 0u);
  EXPECT_EQ(type, 9u);
  // The list is the exception to outputs being left alone: it is emptied even when no adapter
  // serves the id, so a caller cannot mistake old values for an answer.
  std::list<LONG> values = {1, 2};
  EXPECT_FALSE(manager.GetItemValueList(kUnserved, values));
  EXPECT_TRUE(values.empty());
}

// An adapter of the test's own: the ids it reports and nothing else.
class ReportingAdapter : public Qvpf::CDdmAdapter {
 public:
  ReportingAdapter(Qvpf::CDeviceModelMgr* manager, std::vector<DdmItemId> ids)
      : CDdmAdapter(manager, Qvpf::kDdmInteger, 0), ids_(std::move(ids)) {}
  // Adds to the end of a list that the adapters share, so it must not clear what others have
  // already put there.
  void AddServedIds(Qvpf::DdmIdList& ids) override { ids.insert(ids.end(), ids_.begin(), ids_.end()); }
  // Answers any id with 4711, a number the real adapter does not give for 258, so the value read
  // tells which adapter served the call.
  HRESULT GetValue(DEVMODEW*, DWORD, DdmItemId, LONG* value) override {
    *value = 4711;
    return S_OK;
  }

 private:
  std::vector<DdmItemId> ids_;
};

TEST(DdmManager, FirstRegisteredAdapterServesAnId) {
  DdmManager ddm;
  ddm.Build();
  auto& manager = ddm.manager();
  Qvpf::CDdmAdapter* before = manager.FindAdapter(258);
  // Three situations in one adapter: id 0, id 258, which is already taken, and the new id 0x6F00.
  auto owned = std::make_unique<ReportingAdapter>(&manager, std::vector<DdmItemId>{0, 258, 0x6F00});
  // The plain pointer is taken before ownership moves to the manager and is used afterwards just
  // to compare identities.
  ReportingAdapter* late = owned.get();
  manager.RegisterDdmAdapter(std::move(owned));
  EXPECT_EQ(manager.FindAdapter(258), before);
  EXPECT_EQ(manager.FindAdapter(0x6F00), late);
  // Id 0 cannot be looked up even though an adapter reports it. It still appears in the list of
  // ids checked below.
  EXPECT_EQ(manager.FindAdapter(0), nullptr);
  LONG value = 0;
  EXPECT_EQ(manager.GetItemInt(nullptr, 0, 258, &value), S_OK);
  EXPECT_EQ(value, 24833);

  // Every adapter lists its ids, those it lost included; the description's
  // item 435 is also the fixed mailbox adapter's.
  std::list<DdmItemId> ids;
  manager.GetAllItemIds(ids);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 258), 2);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 435), 2);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 0), 1);

  Qvpf::CDdmFeature* table = manager.GetDdmFeature();
  // Asking for the adapters again must not rebuild them: the feature table stays the same object,
  // and an adapter registered later keeps its id. A rebuild would also lose that registration.
  manager.EnsureDdmAdapters();
  EXPECT_EQ(manager.GetDdmFeature(), table);
  EXPECT_EQ(manager.FindAdapter(0x6F00), late);
}

TEST(DdmManager, LoadingSettingsBuildsTheAdapterSet) {
  DdmManager ddm;
  // Before anything is loaded there are no adapters, so a lookup finds nothing; LoadSettings has
  // to create them without a separate call to build.
  EXPECT_EQ(ddm.manager().FindAdapter(258), nullptr);
  ddm.manager().LoadSettings(ddm.printer(), Qvpf::SettingsKind::kUserDefault, false, true);
  EXPECT_NE(ddm.manager().FindAdapter(258), nullptr);
}

// Ids only one page description kind's adapters serve.
struct KindCase {
  const char* kind;
  std::vector<DdmItemId> served;
  std::vector<DdmItemId> unserved;
};

TEST(DdmManager, PageDescriptionKindChoosesAdapters) {
  const KindCase kinds[] = {
      {"PCL", {262, 1313, 1291, 334, 4355, 1366, 271}, {29215, 293}},
      {"PS", {262, 1313, 1291, 29215}, {334, 4355, 1366, 293, 271, 1304}},
      {"MRQ", {262, 293, 334, 271}, {1313, 1291, 29215}},
  };
  for (const KindCase& kind : kinds) {
    SCOPED_TRACE(kind.kind);
    DdmManager ddm;
    // A new manager is needed for each kind, because the adapters are chosen from the options
    // present when the set is built.
    ddm.Build({{"PDLKind", kind.kind}, {"pfsst_ImagerType", "Mono"}});
    for (const DdmItemId id : kind.served) EXPECT_TRUE(Serves(ddm.manager(), id)) << id;
    for (const DdmItemId id : kind.unserved) EXPECT_FALSE(Serves(ddm.manager(), id)) << id;
    // The output size of the PostScript core lists no "same as paper size".
    const std::vector<LONG> sizes = qvtest::ValueList(ddm.manager(), 262);
    // front() on an empty list is undefined, so an empty list ends the test here.
    ASSERT_FALSE(sizes.empty());
    // Compares two truths, so both directions are checked: 267 has to lead the list for "PCL" and
    // "MRQ", and must not lead it for "PS".
    EXPECT_EQ(sizes.front() == 267, std::string(kind.kind) != "PS");
  }
}

TEST(DdmManager, ChangesAfterTheBuildDoNotChangeTheSet) {
  DdmManager ddm;
  ddm.Build({{"PDLKind", "PCL"}, {"pfsst_ImagerType", "Color"}});
  // Items 334 and 29215 tell the two kinds apart, as the table of kinds above shows. The options
  // now say "PS", but the set built for "PCL" stays in use, so a change of kind needs a new build.
  ddm.Set({{"PDLKind", "PS"}, {"pfsst_ImagerType", "Mono"}});
  EXPECT_TRUE(Serves(ddm.manager(), 334));
  EXPECT_FALSE(Serves(ddm.manager(), 29215));
}

// The model ID 0x0805 is what matters here: it falls into a family whose adapters swap the codes.
// The two features are the minimum those items need.
constexpr char kListedFamily[] = R"(*DXDSpecVersion: 1.0
*ModelName: "Listed"
*ModelID: 0x0805
*Feature: GradationCorrection
{
    *InputType: PickOne
    *OEMDataType: TEMPORARY
    *DefaultOption: On
    *Option: Off
    {
        *Name: "Off"
    }
    *Option: On
    {
        *Name: "On"
    }
}
*Feature: MixPageOrientation
{
    *InputType: PickOne
    *OEMDataType: TEMPORARY
    *DefaultOption: Landscape
    *Option: Portrait
    {
        *Name: "Portrait"
    }
    *Option: Landscape
    {
        *Name: "Landscape"
    }
}
)";

TEST(DdmManager, ListedModelFamiliesInvertGradationAndOrientation) {
  DdmManager ddm(kListedFamily);
  ddm.Build();
  // The codes run opposite to the option names: "On" reads 0 here, while the sample printer reads
  // 1 for the same item 1366. Each item is both read and written, because swapping in one
  // direction alone would flip the setting when a value is written back.
  const qvtest::ItemCase cases[] = {
      {"gradation on reads 0", {{"GradationCorrection", "On"}}, 1366, {}, S_OK, 0},
      {"0 switches gradation on", {{"GradationCorrection", "Off"}}, 1366, 0, S_OK, 0, {{"GradationCorrection", "On"}}},
      {"landscape reads 0", {{"MixPageOrientation", "Landscape"}}, 328, {}, S_OK, 0},
      {"1 is portrait", {}, 328, 1, S_OK, 0, {{"MixPageOrientation", "Portrait"}}},
      {"0 is landscape", {}, 328, 0, S_OK, 0, {{"MixPageOrientation", "Landscape"}}},
  };
  for (const auto& item : cases) qvtest::RunItemCase(ddm, item);
  EXPECT_EQ(qvtest::ValueList(ddm.manager(), 328), (std::vector<LONG>{0, 1}));
  // Family 0x800 has no fixed tray module.
  EXPECT_NE(dynamic_cast<Qvpf::CDdmAdpt_TrayModuleSelect*>(ddm.manager().FindAdapter(4357)), nullptr);
}

TEST(DdmManager, DescriptionMappedItemsOfEveryKind) {
  DdmManager ddm;
  ddm.Build({{"ElementSettingsMode", "Each"}, {"BindingPosition", "3"}, {"wmName", "Draft"}});
  auto& manager = ddm.manager();
  // The first row has no options of its own and relies on "Each" from Build. Refusing number 5
  // must leave the option as the row before set it, "All". Item 297 holds text, so reading it as
  // an integer fails rather than answering 0.
  const qvtest::ItemCase cases[] = {
      {"pick-one by the option's number", {}, 1314, {}, S_OK, 1},
      {"pick-one written", {}, 1314, 0, S_OK, 0, {{"ElementSettingsMode", "All"}}},
      {"pick-one without an option of the number", {}, 1314, 5, E_FAIL, 0, {{"ElementSettingsMode", "All"}}},
      {"integer", {}, 267, {}, S_OK, 3},
      {"negative integer", {}, 275, -5, S_OK, 0, {{"LightnessText", "-5"}}},
      {"text items hold no integer", {}, 297, {}, E_FAIL},
  };
  for (const auto& item : cases) qvtest::RunItemCase(ddm, item);
  // An integer item lists its two bounds, not its values: 3 was read above although the list holds
  // just 0 and 8.
  EXPECT_EQ(qvtest::ValueList(manager, 267), (std::vector<LONG>{0, 8}));
  EXPECT_EQ(qvtest::ValueList(manager, 1314), (std::vector<LONG>{0, 1}));
  DWORD type = 9;
  // The size of a text item counts the terminator, so 32 means at most 31 characters.
  EXPECT_EQ(manager.GetItemValueType(297, &type), 32u);
  EXPECT_EQ(type, 1u);
  // A font item is of type 2, and its 60 bytes are the size of a LOGFONTA: 28 bytes of numbers and
  // a face name of 32.
  EXPECT_EQ(manager.GetItemValueType(0x012C, &type), 60u);
  EXPECT_EQ(type, 2u);

  // A caller learns the size with length 0; a buffer that is too short is
  // cut.
  DWORD length = 0;
  // The call fails for lack of a buffer but still stores the needed size in length. Repeating it
  // with that size and no buffer fails again, so both a buffer and a length are required.
  EXPECT_EQ(manager.GetItemText(nullptr, 0, 297, nullptr, &length), E_FAIL);
  EXPECT_EQ(length, 32u);
  EXPECT_EQ(manager.GetItemText(nullptr, 0, 297, nullptr, &length), E_FAIL);
  EXPECT_EQ(length, 32u);
  char text[40] = {};
  EXPECT_EQ(manager.GetItemText(nullptr, 0, 297, text, &length), S_OK);
  EXPECT_STREQ(text, "Draft");

  // Pooled texts stay where they were handed out.
  LPCWSTR first = nullptr;
  LPCWSTR again = nullptr;
  LPCWSTR other = nullptr;
  EXPECT_EQ(manager.GetItemString(297, &first), S_OK);
  EXPECT_EQ(manager.GetItemString(297, &again), S_OK);
  // The same text gives the same pointer, and a changed text gives a new one while the old stays
  // readable. Callers may therefore hold on to a pointer across later writes, but it will not
  // follow the item's new value.
  EXPECT_EQ(first, again);
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 297, "Copy", 4), S_OK);
  EXPECT_EQ(manager.GetItemString(297, &other), S_OK);
  EXPECT_NE(other, first);
  EXPECT_EQ(std::u16string(first), u"Draft");
  EXPECT_EQ(std::u16string(other), u"Copy");

  // The capacity holds whatever length the caller gives.
  const std::string fits(31, 'a');
  const std::string longer(33, 'b');
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 297, fits.c_str(), 31), S_OK);
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 297, longer.c_str(), 33), E_FAIL);
  // Capacity is checked on the whole text first: 33 characters are too many even when 3 are asked
  // for. "Confidential" below fits with its twelve characters, so there the length of 4 takes
  // effect and cuts it to "Conf".
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 297, longer.c_str(), 3), E_FAIL);
  // A null text is an error even with length 0, unlike the empty string that other items accept.
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 297, nullptr, 0), E_FAIL);
  EXPECT_EQ(ddm.Option("wmName"), fits);
  EXPECT_EQ(manager.SetItemText(nullptr, 0, 297, "Confidential", 4), S_OK);
  EXPECT_EQ(ddm.Option("wmName"), "Conf");
}

TEST(DdmManager, FontItemsTravelInBothForms) {
  DdmManager ddm;
  ddm.Build();
  auto& manager = ddm.manager();
  LOGFONTA narrow{};
  narrow.lfHeight = -24;
  narrow.lfWeight = 700;
  narrow.lfItalic = 1;
  std::strcpy(narrow.lfFaceName, "QV Sans");
  // The font goes in narrow and is read back in both forms, so the face name has to survive
  // conversion each way while the numeric fields are carried over unchanged.
  EXPECT_EQ(manager.SetItemLogFontA(0x012C, narrow), S_OK);
  LOGFONTW wide{};
  EXPECT_EQ(manager.GetItemLogFontW(0x012C, &wide), S_OK);
  EXPECT_EQ(wide.lfHeight, -24);
  EXPECT_EQ(wide.lfWeight, 700);
  EXPECT_EQ(wide.lfItalic, 1);
  EXPECT_EQ(std::u16string(wide.lfFaceName), u"QV Sans");
  LOGFONTA back{};
  EXPECT_EQ(manager.GetItemLogFontA(0x012C, &back), S_OK);
  EXPECT_STREQ(back.lfFaceName, "QV Sans");
  // Fixed adapters and other kinds hold no font.
  EXPECT_EQ(manager.SetItemLogFontW(297, wide), E_FAIL);
  EXPECT_EQ(manager.GetItemLogFontW(258, &wide), E_FAIL);
}

}  // namespace
