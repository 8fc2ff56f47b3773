// Device settings by id over the sample printer's DEVMODE-bound manager:
// the id space against the full list of settings, the order of the sources
// (snapshot, manager, built-in defaults, fallback) for a colour and a
// black-and-white device, the rules that make a setting depend on another,
// and writes through the manager.
#include "render/context/device_setting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/devmode/items/ddm_adapter.h"
#include "render/context/description_keywords.h"
#include "tests/framework/devmode/ddm_test_support.h"

namespace Qvpf {
namespace {

// Every setting and the type the accessors deliver, as runs "first-last:type".
constexpr std::string_view kSettingRuns =
    "1:6; 2-5:3; 6:5; 7-13:2; 14:5; 15-18:2; 19:6; 20-21:2; 22-25:5; 257-258:3; 259:6; 260-261:5; "
    "262-272:3; 273:5; 274-285:2; 286-288:3; 291-296:3; 297-299:6; 300:3; 301:5; 302-303:3; 304:9; "
    "305:6; 306-307:10; 308:8; 309-311:10; 312-318:8; 319:10; 320-328:3; 329:6; 330-336:3; 338:6; 339:3; "
    "340:6; 341-345:3; 346:8; 348-356:3; 357:9; 358:6; 359-360:10; 361:8; 362-364:10; 365-371:8; 372:10; "
    "373:5; 374-375:6; 376-377:3; 379-391:3; 392-403:5; 404-414:3; 435-436:6; 437-452:8; 453:3; "
    "454-455:8; 456:3; 457-459:8; 460-461:2; 462:5; 463-467:8; 468-470:3; 471:8; 472:3; 473-474:8; "
    "475:3; 476:8; 477:5; 478:3; 479-480:8; 481-483:3; 1281-1283:1; 1284:5; 1285-1295:1; 1296-1302:8; "
    "1303-1321:1; 1322:3; 1323-1331:1; 1332:3; 1333-1376:1; 1793-1794:3; 1795:6; 1796:3; 1797-1799:6; "
    "1800-1804:3; 1805-1806:6; 1807-1812:3; 1813:6; 1814-1815:3; 1816-1823:6; 1824:3; 1825-1828:4; "
    "1829-1833:6; 1834-1853:3; 1854:6; 1855:5; 1856:3; 1857-1858:6; 1859-1860:3; 1861-1862:8; "
    "1863-1864:2; 1865:6; 1866-1867:3; 1868:6; 1869-1875:5; 1876-1877:6; 1878:2; 1879:5; 1880:8; "
    "2305-2560:1; 4097-4160:1; 4353-4363:8; 4364-4366:3; 4367-4369:8; 4370-4371:3; 4609-4640:1; 5121:6; "
    "5123:3; 5126-5127:3; 5129-5130:6; 5131-5132:3; 5134-5137:3; 5138:8; 5141:6; 5142:3; 5143:6; "
    "5144-5146:3; 5147-5148:6; 5149:8; 5150:6; 5152:6; 5153:8; 5155-5157:3; 5159-5161:6; 5162-5165:8; "
    "5166-5167:6; 5168-5173:1; 5174-5176:6; 5177:8; 5178:3; 5179-5182:6; 5183:8; 5184-5185:6; 5186:1; "
    "5187-5198:3; 5199-5201:1; 5202:8; 5203:1; 5204-5206:8; 5207-5209:6; 5633-5642:3; 5643-5647:6; "
    "5648:1; 5649:3; 5650:1; 5651:3; 5652:8; 5653-5654:3; 5889-5928:3; 5929-5948:6; 6145-6324:3; "
    "6401-6420:6; 8201:1; 8202-8204:3; 8205:5; 8206:1; 8207:5; 8208:3; 8209:6; 8210:3; 8211:8; "
    "8212-8213:6; 8214:8; 8215:3";

// Turns the run table into an id-to-type map that the descriptor tests compare against. Each pass
// cuts one run at the next semicolon and tries the "first-last:type" form; a lone id such as "6:5"
// stops at the missing dash, so the second pattern reads it and last is set to first. "2-5:3; 6:5"
// therefore gives ids 2, 3, 4 and 5 type 3 and id 6 type 5.
std::map<DeviceSettingId, WORD> ParseRuns(std::string_view runs) {
  std::map<DeviceSettingId, WORD> ids;
  while (!runs.empty()) {
    const size_t end = std::min(runs.find(';'), runs.size());
    const std::string run(runs.substr(0, end));
    // The last run has no semicolon: end is then the whole length, and without the min the prefix
    // would be one longer than the view, which is undefined.
    runs.remove_prefix(std::min(end + 1, runs.size()));
    unsigned first = 0, last = 0, type = 0;
    if (std::sscanf(run.c_str(), " %u-%u:%u", &first, &last, &type) != 3) {
      // A run that fits neither pattern fails the calling test here and is printed.
      EXPECT_EQ(std::sscanf(run.c_str(), " %u:%u", &first, &type), 2) << run;
      last = first;
    }
    for (unsigned id = first; id <= last; ++id) ids[static_cast<DeviceSettingId>(id)] = static_cast<WORD>(type);
  }
  return ids;
}

// A string counts as 8 bytes whatever its length, since the value delivered for it is a pointer.
// Types 0 and 11 stand for unknown types and, like float, give 0.
TEST(SettingTypeSize, CarriedBytesByTypeAndNoneForFloatOrUnknown) {
  const struct {
    WORD type;
    DWORD size;
  } cases[] = {{kTypeFlag, 4},  {kTypeShort, 2}, {kTypeWord, 2},   {kTypeInt, 4},  {kTypeDword, 4}, {kTypeString, 8},
               {kTypeFloat, 0}, {kTypeByte, 1},  {kTypeBinary, 8}, {kTypeLong, 4}, {0, 0},          {11, 0}};
  for (const auto& c : cases) EXPECT_EQ(SettingTypeSize(c.type), c.size) << "type " << c.type;
}

TEST(FindPropertyDescriptor, KnowsExactlyTheListedIdsWithTheirTypes) {
  const std::map<DeviceSettingId, WORD> expected = ParseRuns(kSettingRuns);
  // The map swallows duplicate ids, so an overlap or a slip in the run table would go unnoticed
  // without this count.
  ASSERT_EQ(expected.size(), 1158u);
  const DeviceSettingScope scope;
  // The counter is wider than 16 bits on purpose of the bound: a WORD would wrap from 0xFFFF to 0
  // and the loop would not end.
  for (unsigned id = 0; id <= 0xFFFF; ++id) {
    PropertyDescriptor d;
    const auto it = expected.find(static_cast<DeviceSettingId>(id));
    // This stops at the first wrong id, so one shifted range doesn't report thousands of failures.
    ASSERT_EQ(FindPropertyDescriptor(scope, static_cast<DeviceSettingId>(id), &d), it != expected.end()) << id;
    if (it == expected.end()) continue;
    EXPECT_EQ(d.type, it->second) << id;
    EXPECT_EQ(d.size, SettingTypeSize(it->second)) << id;
  }
}

// One row per range: its first and last setting and an id inside it that is
// no setting, in both variants.
TEST(FindPropertyDescriptor, EachRangeFromFirstToLastWithItsGaps) {
  // A gap of 0 means that the row has no gap to check. The gap of the row 1793 to 1880 is 1881,
  // the id just past its end.
  const struct {
    DeviceSettingId first, last, gap;
    BYTE group;
  } ranges[] = {
      {257, 303, 289, 0},    {304, 351, 337, 0},    {352, 399, 378, 0}, {400, 447, 415, 0},    {448, 483, 0, 0},
      {1281, 1376, 0, 0},    {1793, 1880, 1881, 1}, {2305, 2560, 0, 1}, {4097, 4371, 4161, 2}, {4609, 4640, 0, 2},
      {5121, 5209, 5122, 2}, {5633, 8215, 5655, 2}, {1, 25, 0, 0},
  };
  for (BYTE kind : {BYTE{2}, BYTE{1}}) {
    DeviceSettingScope scope;
    scope.colorDeviceKind = kind;
    for (const auto& r : ranges) {
      PropertyDescriptor first, last;
      EXPECT_TRUE(FindPropertyDescriptor(scope, r.first, &first)) << r.first;
      EXPECT_TRUE(FindPropertyDescriptor(scope, r.last, &last)) << r.last;
      if (r.gap != 0) {
        // The descriptor pointer may be null when the id is no setting; only the answer counts
        // here.
        EXPECT_FALSE(FindPropertyDescriptor(scope, r.gap, nullptr)) << r.gap;
      }
    }
  }
}

TEST(FindPropertyDescriptor, StringsCarryTheirCapacityAndFlagsNoDefault) {
  const DeviceSettingScope scope;
  PropertyDescriptor d;
  ASSERT_TRUE(FindPropertyDescriptor(scope, 1829, &d));
  EXPECT_EQ(d.type, kTypeString);
  // Capacity is in bytes and includes the terminator: the text has 15 UTF-16 units, so at least 2
  // * 15 + 2 = 32 bytes are needed.
  EXPECT_GE(d.capacity, 2 * std::u16string_view(u"C:\\Korvane\\form").size() + 2);
  // For a string setting the default value field holds the address of the text, hence the cast.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(d.defaultValue)), u"C:\\Korvane\\form");
  for (DeviceSettingId flag : {1281, 1376, 2305, 2560, 4097, 4160, 4609, 4640}) {
    ASSERT_TRUE(FindPropertyDescriptor(scope, flag, &d)) << flag;
    EXPECT_EQ(d.defaultValue, nullptr) << flag;
  }
}

// A test adapter on the real manager for ids the sample printer leaves
// unserved: it answers the values given and keeps what is written.
class ValueAdapter : public CDdmAdapter {
 public:
  ValueAdapter(CDeviceModelMgr* manager, std::map<DdmItemId, LONG> values)
      : CDdmAdapter(manager, kDdmInteger, 0), values_(std::move(values)) {}
  // The map's keys are the served ids, so a test decides with the values it passes which settings
  // get an answer from this adapter.
  void AddServedIds(DdmIdList& ids) override {
    for (const auto& [id, value] : values_) ids.push_back(id);
  }
  // The lookup with at() throws for an id outside the map, so this relies on being asked only for
  // ids that AddServedIds listed.
  HRESULT GetValue(DEVMODEW*, DWORD, DdmItemId id, LONG* value) override {
    *value = values_.at(id);
    return S_OK;
  }
  // The new value replaces the old one in the map, so the next GetValue returns it. The tests that
  // write and read back depend on this.
  HRESULT SetValue(DEVMODEW*, DWORD, DdmItemId id, LONG value) override {
    values_[id] = value;
    return S_OK;
  }

 private:
  std::map<DdmItemId, LONG> values_;
};

// Ties a real manager, a snapshot table and a scope together. The scope only points at the other
// members, so a test changes what the accessors see by writing table_, by registering an adapter
// through Serve, or by setting the scope's manager to null.
class DeviceSettings : public ::testing::Test {
 protected:
  DeviceSettings() {
    ddm_.Build();
    // Black and white (setting 270 = 1): the mode the rules below depend on.
    ddm_.manager().SetCurrentOptionA("OutputColor", "Gray");
    scope_.setValues = &table_;
    scope_.hostState = &hostState_;
    scope_.manager = &ddm_.manager();
    // Kind 1 selects the black-and-white defaults. These tests use 2 for the colour ones; kind 0,
    // which the sample's description gives, selects them too.
    scope_.colorDeviceKind = 2;
    // Passing false leaves the snapshot empty, so reads go through to the manager until a test
    // fills the table or takes a snapshot.
    ResetPropertyDefaults(scope_, false);
  }

  // The manager takes ownership of the adapter. Call this before taking a snapshot that should
  // contain the values, since the snapshot copies what the manager answers at that moment.
  void Serve(std::map<DdmItemId, LONG> values) {
    ddm_.manager().RegisterDdmAdapter(std::make_unique<ValueAdapter>(&ddm_.manager(), std::move(values)));
  }
  // Snapshot entries of the test's choosing, taken.
  void Hold(std::vector<std::pair<DeviceSettingId, DWORD>> held) {
    // Clearing first drops the entries of the previous case, and ids not listed fall through to
    // the manager or the defaults. The list must not be longer than the table, as the loop has no
    // bound of its own.
    table_ = {};
    for (size_t i = 0; i < held.size(); ++i) table_[i] = {1, held[i].first, kTypeWord, held[i].second};
  }
  // A refused read gives 0 here, so a test that must tell a refusal from a real 0 calls
  // GetDeviceSetting and checks its result.
  ULONGLONG Value(DeviceSettingId id, WORD type) { return GetDeviceSettingValue(scope_, id, type); }
  // The string comes back as an address in an integer. Use this only where a text is expected:
  // building the string from a null address is undefined.
  std::u16string Text(DeviceSettingId id) {
    return reinterpret_cast<const char16_t*>(static_cast<uintptr_t>(Value(id, kTypeString)));
  }

  qvtest::DdmManager ddm_;
  SetValueTable table_{};
  DWORD hostState_ = 0;
  DeviceSettingScope scope_;
};

// Each source in turn, for a colour and a black-and-white device: the
// manager's answer where it has one, else the variant's default, else the
// fallback.
TEST_F(DeviceSettings, ManagerThenDefaultsThenFallbackForBothVariants) {
  // The write goes to the manager, so both kinds read 1200 in place of their defaults of 300 and
  // 600. The temporary LONG lives until the end of the full expression and so outlasts the call.
  ASSERT_EQ(SetDeviceSetting(20, scope_, std::make_unique<LONG>(1200).get()), kSettingDelivered);
  const struct {
    const char* what;
    DeviceSettingId id;
    WORD type;
    // For setting 271 only the colour column tells the manager from the default: the defaults are
    // 264 for colour and 1 for black and white, and the manager answers 1. Setting 392 reads 0
    // because mode 1, set in the fixture, rules it out.
    ULONGLONG colour, mono;
  } cases[] = {
      {"manager", 20, kTypeShort, 1200, 1200},
      {"manager over the default", 271, kTypeWord, 1, 1},
      {"default: colour", 15, kTypeShort, 2, 1},
      {"default: scale", 11, kTypeShort, 100, 100},
      {"default: PCL XL version", 8205, kTypeDword, 0x01020008, 0x01010104},
      {"refused default: quality and resolution", 392, kTypeDword, 0, 0},
      {"fallback: flag", 1281, kTypeFlag, 0, 0},
      {"fallback: no setting", 289, kTypeWord, 0, 0},
  };
  for (BYTE kind : {BYTE{2}, BYTE{1}}) {
    scope_.colorDeviceKind = kind;
    for (const auto& c : cases)
      EXPECT_EQ(Value(c.id, c.type), kind == 1 ? c.mono : c.colour) << c.what << ", kind " << int{kind};
  }
}

// The description has just enough for a model whose RMColorDevice entry makes GetColorDeviceKind
// deliver 1.
constexpr char kMonoModel[] = R"(*DXDSpecVersion: 1.0
*ModelName: "Mono"
*ModelID: 0x0805
*RMColorDevice: BW
)";

// The variant follows the model: the colour device kind its description
// gives, as the PDEV set-up reads it, selects the defaults.
TEST(DeviceSettingModels, ColourSampleAndBlackAndWhiteDescription) {
  const struct {
    const char* description;  // null: the sample printer
    // The sample printer yields 0, not 2, and still gets the colour defaults.
    BYTE kind;
    ULONGLONG colour, version;
  } models[] = {{nullptr, 0, 2, 0x01020008}, {kMonoModel, 1, 1, 0x01010104}};
  for (const auto& m : models) {
    auto ddm =
        m.description ? std::make_unique<qvtest::DdmManager>(m.description) : std::make_unique<qvtest::DdmManager>();
    ddm->Build();
    DeviceSettingScope scope;
    scope.manager = &ddm->manager();
    // The kind has to be in the scope before the reads below, because it picks the set of
    // defaults. No snapshot table is given here, so the values come from the manager or those
    // defaults.
    GetColorDeviceKind(scope.manager, &scope.colorDeviceKind);
    EXPECT_EQ(scope.colorDeviceKind, m.kind);
    EXPECT_EQ(GetDeviceSettingValue(scope, 15, kTypeShort), m.colour);
    EXPECT_EQ(GetDeviceSettingValue(scope, 8205, kTypeDword), m.version);
  }
}

TEST_F(DeviceSettings, WithoutManagerTheVariantsDefaultsServe) {
  // With no manager and an empty snapshot, what remains is the variant's default, or 0 for a flag
  // such as 1335 that has none. Setting 270 then follows the kind, 0 for colour and 1 for black
  // and white.
  scope_.manager = nullptr;
  const struct {
    DeviceSettingId id;
    WORD type;
    ULONGLONG colour, mono;
  } cases[] = {{20, kTypeShort, 300, 600}, {21, kTypeShort, 300, 600}, {15, kTypeShort, 2, 1}, {270, kTypeWord, 0, 1},
               {271, kTypeWord, 264, 1},   {8, kTypeShort, 9, 9},      {14, kTypeDword, 0, 0}, {1335, kTypeFlag, 0, 0}};
  for (BYTE kind : {BYTE{2}, BYTE{1}}) {
    scope_.colorDeviceKind = kind;
    for (const auto& c : cases) EXPECT_EQ(Value(c.id, c.type), kind == 1 ? c.mono : c.colour) << c.id;
    EXPECT_EQ(Text(5150), kind == 1 ? u"UnknownUser" : u"");
    EXPECT_EQ(Text(1829), u"C:\\Korvane\\form");
  }
}

// Follows one value through both stores. The snapshot copies 7, the write puts 9 into the adapter
// only, and reads stay at 7 until the snapshot is cleared. Taking it again copies the 9.
TEST_F(DeviceSettings, SnapshotServesUntilTakenAgain) {
  Serve({{455, 7}});
  ResetPropertyDefaults(scope_, true);
  EXPECT_EQ(hostState_ & kDefaultsLoaded, kDefaultsLoaded);
  EXPECT_EQ(Value(455, kTypeByte), 7u);

  const LONG changed = 9;
  EXPECT_EQ(SetDeviceSetting(455, scope_, &changed), kSettingDelivered);
  EXPECT_EQ(Value(455, kTypeByte), 7u) << "the snapshot keeps its value";
  // Clearing also drops the kDefaultsLoaded bit in the host state, which is set only while a
  // snapshot is loaded.
  ResetPropertyDefaults(scope_, false);
  EXPECT_EQ(hostState_ & kDefaultsLoaded, 0u);
  EXPECT_EQ(Value(455, kTypeByte), 9u) << "a cleared snapshot reads through";
  ResetPropertyDefaults(scope_, true);
  EXPECT_EQ(table_[0].isSet, 1u);
  EXPECT_EQ(table_[0].value, 9u);
}

// The snapshot is taken in its order: 454 reads 270, which is taken first.
TEST_F(DeviceSettings, SnapshotRulesReadEarlierEntries) {
  Serve({{454, 5}});
  // The adapter must be registered by now. Mode 1 comes from the Gray option set in the fixture,
  // and without it the rule would turn the 5 of setting 454 into 0.
  ResetPropertyDefaults(scope_, true);
  ASSERT_EQ(table_[1].id, 270);
  EXPECT_EQ(table_[1].value, 1u) << "the sample's mode";
  EXPECT_EQ(table_[2].id, 454);
  EXPECT_EQ(table_[2].value, 5u);
}

// Each row puts the governing settings into the snapshot and then asks for the dependent one. A
// number that is ruled out is still reported as delivered, with the value 0, so callers can't
// detect the rule from the result code. The three rows for 291 show that it needs mode 0 and
// layout 2 together, as changing either one gives 0.
TEST_F(DeviceSettings, GoverningSettingsRuleSettingsInAndOut) {
  Serve({{454, 7}, {1308, 1}, {1317, 1}, {1307, 1}});
  // The sample's own features answer 1303 and 291.
  ddm_.Set({{"ProfileMonitor", "FileName"}, {"ColorModule", "On"}});
  const struct {
    const char* what;
    DeviceSettingId id;
    std::vector<std::pair<DeviceSettingId, DWORD>> held;
    ULONGLONG value;
  } cases[] = {
      {"454 with mode 1", 454, {{270, 1}}, 7},
      {"454 with mode 0", 454, {{270, 0}}, 0},
      {"1308 with mode 1", 1308, {{270, 1}}, 1},
      {"1308 with mode 2", 1308, {{270, 2}}, 0},
      {"1317 with mode 0", 1317, {{270, 0}}, 1},
      {"1317 with mode 1", 1317, {{270, 1}}, 0},
      {"392 with mode 1", 392, {{270, 1}}, 0},
      {"1307 with selector 0x108", 1307, {{271, 0x108}}, 1},
      {"1307 with selector 0x107", 1307, {{271, 0x107}}, 0},
      {"1303 with layout 4", 1303, {{293, 4}}, 1},
      {"1303 with layout 3", 1303, {{293, 3}}, 0},
      {"291 with mode 0, layout 2", 291, {{270, 0}, {293, 2}}, 1},
      {"291 with mode 1, layout 2", 291, {{270, 1}, {293, 2}}, 0},
      {"291 with mode 0, layout 1", 291, {{270, 0}, {293, 1}}, 0},
      {"346 at 600 dpi", 346, {{20, 600}}, 11},
      {"346 at 300 dpi", 346, {{20, 300}}, 0},
      {"8205 with PJL on", 8205, {{336, 0}}, 0x01020008},
      {"8205 with PJL off", 8205, {{336, 1}}, 0x01010802},
  };
  for (const auto& c : cases) {
    Hold(c.held);
    // Zero type and size ask the accessor to fill in the setting's own.
    WORD type = 0;
    DWORD size = 0;
    ULONGLONG value = 0xAAAAAAAAAAAAAAAA;
    EXPECT_EQ(GetDeviceSetting(c.id, scope_, &type, &size, &value), kSettingDelivered) << c.what;
    // Only the delivered bytes are compared; the rest keep the 0xAA pattern. Size 2 gives the mask
    // 0xFFFF. A row with an 8-byte value can't be added as it stands, because shifting by 64 is
    // undefined.
    EXPECT_EQ(value & ((1ull << (8 * size)) - 1), c.value) << c.what;
  }
}

// Unlike a number, a string that is ruled out is reported as not available and its value is a null
// address. In layout 2 the same setting delivers a valid pointer to an empty text, so callers must
// keep the two cases apart.
TEST_F(DeviceSettings, RuledOutStringHasNoFallback) {
  Hold({{293, 3}});
  WORD type = 0;
  DWORD size = 0;
  const char16_t* text = nullptr;
  EXPECT_EQ(GetDeviceSetting(1832, scope_, &type, &size, &text), kSettingNotAvailable);
  EXPECT_EQ(GetDeviceSettingValue(scope_, 1832, kTypeString), 0u);
  Hold({{293, 2}});
  EXPECT_EQ(GetDeviceSetting(1832, scope_, &type, &size, &text), kSettingDelivered);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), u"");
}

TEST_F(DeviceSettings, StringsFromManagerOrDefaultNeverNull) {
  WORD type = 0;
  DWORD size = 0;
  const char16_t* text = nullptr;
  LPCWSTR model = nullptr;
  ASSERT_EQ(ddm_.manager().GetItemString(259, &model), S_OK);
  EXPECT_EQ(GetDeviceSetting(259, scope_, &type, &size, &text), kSettingDelivered);
  EXPECT_EQ(type, kTypeString);
  // The comparison is of addresses: the accessor passes on the manager's pointer and makes no
  // copy, so the caller must not free it.
  EXPECT_EQ(text, model) << "the manager's own text";
  EXPECT_NE(std::u16string(text), u"QV Color Printer");
  // The size is input as well as output. It is set back to 0 before each call so that the length
  // of the previous text isn't taken as the size asked for.
  size = 0;
  EXPECT_EQ(GetDeviceSetting(1829, scope_, &type, &size, &text), kSettingDelivered);
  EXPECT_EQ(std::u16string(text), u"C:\\Korvane\\form");
  // The size reported for a default text is in bytes with its terminator, here 32.
  EXPECT_EQ(size, sizeof(u"C:\\Korvane\\form"));
  size = 0;
  EXPECT_EQ(GetDeviceSetting(5150, scope_, &type, &size, &text), kSettingDelivered);
  EXPECT_EQ(std::u16string(text), u"");
  EXPECT_EQ(Value(20, kTypeString), 0u) << "a number is never handed out as a pointer";
}

// The buffer starts as 0xAA bytes, so each expected value shows how many low bytes were written.
// Setting 11 is 100, or 0x64, and one byte replaces only the last AA. Setting 20 is 300, or
// 0x012C, and its type gives two bytes. The fallback 10000 is 0x2710 and takes four bytes when no
// size is given. Asking for a float copies the integer 0x12C unconverted.
TEST_F(DeviceSettings, SizesTheCallerGivesBoundTheValue) {
  scope_.manager = nullptr;
  struct Case {
    const char* what;
    DeviceSettingId id;
    WORD type;
    DWORD size;
    DWORD deliveredSize;
    ULONGLONG value;  // the buffer afterwards, canary bytes included
  } cases[] = {
      {"one byte of a word", 11, kTypeWord, 1, 1, 0xAAAAAAAAAAAAAA64},
      {"a byte stored, a word reported", 4364, 0, 0, 2, 0xAAAAAAAAAAAA0012},
      {"by type", 20, 0, 0, 2, 0xAAAAAAAAAAAA012C},
      {"fallback in the size asked", 29244, kTypeDword, 8, 8, 10000},
      {"fallback, size 0", 29245, 0, 0, 4, 0xAAAAAAAA00002710},
      {"binary is zero bytes", 304, kTypeBinary, 6, 6, 0xAAAA000000000000},
      {"float asked", 20, kTypeFloat, 4, 4, 0xAAAAAAAA0000012C},
  };
  for (const auto& c : cases) {
    // Type and size are copied because the call overwrites them, while the table is constant for
    // each row.
    WORD type = c.type;
    DWORD size = c.size;
    ULONGLONG value = 0xAAAAAAAAAAAAAAAA;
    EXPECT_EQ(GetDeviceSetting(c.id, scope_, &type, &size, &value), kSettingDelivered) << c.what;
    EXPECT_EQ(size, c.deliveredSize) << c.what;
    EXPECT_EQ(value, c.value) << c.what;
  }
}

TEST_F(DeviceSettings, SnapshotHitCopiesTheSizeAskedOrByItsType) {
  table_ = kInitialSetValueTable;
  // The upper half 0x1234 doesn't fit the entry's type, so the result shows whether the type or
  // the caller's size decided how much was copied.
  table_[5] = {1, 20, kTypeShort, 0x12340258};
  WORD type = 0;
  DWORD size = 0;
  ULONGLONG value = 0;
  EXPECT_EQ(GetDeviceSetting(20, scope_, &type, &size, &value), kSettingDelivered);
  EXPECT_EQ(type, kTypeShort);
  EXPECT_EQ(size, 2u);
  // With no size given, the entry's short type limits the copy to two bytes, leaving 0x258, which
  // is 600.
  EXPECT_EQ(value, 0x258u);
  type = kTypeDword;
  size = 4;
  EXPECT_EQ(GetDeviceSetting(20, scope_, &type, &size, &value), kSettingDelivered);
  // A size of 4 overrides the entry's short type, and the whole stored value is copied.
  EXPECT_EQ(value, 0x12340258u);
}

TEST_F(DeviceSettings, AccessorsRefuseWhatIsNoSetting) {
  const LONG one = 1;
  // 0, 289 and 4161 lie in gaps between the listed settings, and the other two lie above the last
  // one, 8215.
  for (DeviceSettingId id : {0, 289, 4161, 29243, 0xFFFF}) {
    EXPECT_EQ(SetDeviceSetting(id, scope_, &one), kSettingNotAvailable) << id;
    EXPECT_EQ(Value(id, kTypeWord), 0u) << id;
  }
  // GetDeviceSettingValue answers 0 for these types even though setting 20 has a value;
  // GetDeviceSetting does accept a float request for it.
  for (WORD type : {WORD{kTypeFloat}, WORD{kTypeBinary}, WORD{kTypeLong}, WORD{0}, WORD{11}})
    EXPECT_EQ(Value(20, type), 0u) << "type " << type;
  // Success here doesn't mean that anything was stored: the read below still finds the default
  // text.
  EXPECT_EQ(SetDeviceSetting(1829, scope_, &one), kSettingDelivered) << "a string is ignored";
  EXPECT_EQ(Text(1829), u"C:\\Korvane\\form");
  EXPECT_EQ(SetDeviceSetting(20, scope_, nullptr), kSettingNotAvailable);
  scope_.manager = nullptr;
  // The defaults and the snapshot take no writes, so without a manager even a valid setting is
  // refused.
  EXPECT_EQ(SetDeviceSetting(20, scope_, &one), kSettingNotAvailable);
  WORD type = 0;
  DWORD size = 0;
  EXPECT_EQ(GetDeviceSetting(20, scope_, &type, &size, nullptr), kSettingNotAvailable);
}

// The first write fails because the manager has nobody to pass it to, and the accessor reports
// that instead of dropping the value. Once an adapter serves 15, the 3 written replaces its 1, and
// the empty snapshot lets the read reach it.
TEST_F(DeviceSettings, ManagerRefusalIsReported) {
  const LONG value = 3;
  EXPECT_EQ(SetDeviceSetting(15, scope_, &value), kSettingNotAvailable) << "no adapter serves the public colour";
  Serve({{15, 1}});
  EXPECT_EQ(SetDeviceSetting(15, scope_, &value), kSettingDelivered);
  EXPECT_EQ(Value(15, kTypeShort), 3u);
}

}  // namespace
}  // namespace Qvpf
