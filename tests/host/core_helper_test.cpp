/*
 * Checks the parsed table of core features and options, and the Unidrv and PostScript helper
 * objects that answer plug-in calls about them. The table tests parse short texts and compare
 * error messages or stored bytes. The helper tests set options and read them back: with a null
 * DEVMODE, or one without the core's part, the helper's own options are used, otherwise those in
 * the DEVMODE. Helper tests make their own helpers, so options set in one do not reach the next.
 * The rest covers ownership of returned memory, buffer sizes, reference counts, injected faults
 * and unserved calls.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <win/msxml6.h>
#include <win/objbase.h>

#include "host/coredriver/core_devmode.h"
#include "host/coredriver/core_feature_table.h"
#include "host/coredriver/core_helper_ps.h"
#include "host/coredriver/core_helper_uni.h"
#include "support/core_helpers.h"

namespace {

using qvhost::CoreFeatureTable;
using qvhost::CoreHelperPS;
using qvhost::CoreHelperUni;
using qvhost::CoreKind;
using ::testing::ElementsAre;

using qvtest::MakePsHelper;
using qvtest::MakeUniHelper;
using qvtest::SampleCoreTable;

// Copies the texts so that they can be compared by value; the array and its strings remain the
// helper's.
std::vector<std::string> Strings(LPCSTR* items, DWORD count) { return std::vector<std::string>(items, items + count); }

// The null DEVMODE makes the helper answer from its own options. A null option becomes an empty
// text, so a failed call shows up as a mismatch instead of a crash.
std::string CurrentOption(IPrintCoreHelper& helper, const char* feature) {
  LPCSTR option = nullptr;
  EXPECT_EQ(helper.GetOption(nullptr, 0, feature, &option), S_OK) << feature;
  return option ? option : "";
}

// A file that cannot be opened gives an empty string, which the caller has to check. The extra
// parentheses keep the line from being parsed as a function declaration.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every keyword the description maps to a core feature or option is one of
// the table's, so the settings the driver hands to the core driver exist.
TEST(CoreFeatureTableTest, HoldsEveryKeywordTheDescriptionMapsTo) {
  const std::string description = ReadText(std::string(QV_SOURCE_DIR) + "/models/sample/qvcm5500_media.dxdi");
  ASSERT_FALSE(description.empty());
  // One entry for each core. The marker tells whose mapping a line is, and feature remembers the
  // table entry that the option lines after it belong to.
  struct Map {
    std::string marker;
    CoreKind kind;
    const qvhost::CoreFeature* feature = nullptr;
  };
  Map maps[] = {{"*GPDKeywordMap: ", CoreKind::kUnidrv}, {"*PPDKeywordMap: ", CoreKind::kPostScript}};
  std::istringstream lines(description);
  int checked = 0;
  for (std::string line; std::getline(lines, line);) {
    // The indent is the only sign of nesting the loop uses. Lines that are blank or hold only
    // spaces have none and are skipped.
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos) continue;
    // The 9 is the length of "*Feature:". Forgetting both table entries here keeps the options of
    // a feature without a mapping from being looked up in the feature before it.
    if (line.compare(indent, 9, "*Feature:") == 0) {
      for (Map& map : maps) map.feature = nullptr;
      continue;
    }
    for (Map& map : maps) {
      if (line.compare(indent, map.marker.size(), map.marker) != 0) continue;
      const std::string keyword = line.substr(indent + map.marker.size());
      const auto& core = SampleCoreTable().Core(map.kind);
      // A mapping indented by four spaces belongs to the feature itself and selects the table
      // entry; any other indent is taken as an option's mapping and looked up in that entry. While
      // no entry is selected, the option is counted but not looked up.
      if (indent == 4) {
        map.feature = core.FindFeature(keyword);
        EXPECT_NE(map.feature, nullptr) << map.marker << keyword;
      } else if (map.feature) {
        EXPECT_NE(map.feature->FindOption(keyword), nullptr) << map.feature->keyword << " " << keyword;
      }
      ++checked;
    }
  }
  // Guards against a pass in which no line matched, for instance after a change to the markers or
  // the layout of the description.
  EXPECT_GT(checked, 10);
}

// Messages are compared in full, so both the wording and the line number are fixed. Lines count
// from 1, and the number is that of the line where the parser notices the error.
TEST(CoreFeatureTableTest, ParseErrorsNameTheLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"feature A x\n", "line 1: \"core gpd\" or \"core ppd\" must come first"},
      {"core gpd\nfeature A x\noption y\n", "at the end: default \"x\" of feature \"A\" is not an option"},
      {"core gpd\nfeature A x\ncore ppd\n", "line 3: feature \"A\" has no options"},
      {"core gpd\nfeature A x\noption x\nfeature A x\n", "line 4: feature \"A\" given twice"},
      {"core gpd\nfeature A x\noption x\noption x\n", "line 4: option \"x\" given twice in feature \"A\""},
      {"core gpd\noption x\n", "line 2: \"option\" outside a feature"},
      {"core gpd\ncore gpd\n", "line 2: core gpd given twice"},
      {"core pcl\n", "line 1: expected \"core gpd\" or \"core ppd\""},
      {"core ppd\nglobal FLOAT A 1\n", "line 2: unknown attribute type \"FLOAT\""},
      {"core ppd\nglobal DWORD A -1\n", "line 2: bad DWORD value for attribute \"A\""},
      {"core ppd\nglobal RECT A 1 2 3\n", "line 2: bad RECT value for attribute \"A\""},
      {"core ppd\nglobal BOOL A yes\n", "line 2: bad BOOL value for attribute \"A\""},
      {"core ppd\nglobal INT A 99999999999\n", "line 2: bad INT value for attribute \"A\""},
      {"core ppd\nglobal ASCII A \"x\"\nglobal ASCII A \"y\"\n", "line 3: attribute \"A\" given twice"},
      {"core ppd\nglobal ASCII A \"open\n", "line 2: missing closing quote"},
      {"core ppd\nglobal ASCII A \"a\\n\"\n", "line 2: bad escape in quoted text"},
      {"core ppd\nfont \"Arial\"\n", "line 2: too few words for \"font\""},
      {"core ppd\nfeature A x y\n", "line 2: too many words for \"feature\""},
      {"core ppd\nconstraint A x B y\n", "line 2: unknown directive \"constraint\""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(CoreFeatureTable::Parse(c.text, error)) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
  }
}

TEST(CoreFeatureTableTest, QuotedTextsAndAttributesOfTheLastBlock) {
  std::string error;
  // The text mixes a comment, an empty line and a CR LF line end, all of which must be accepted.
  // An attribute before the first option belongs to the feature, one after an option to that
  // option.
  const auto table = CoreFeatureTable::Parse(
      "# comment\n\ncore ppd\r\nfeature F b\nattribute ASCII Group \"say \\\"hi\\\" \\\\\"\noption a\noption b\n"
      "attribute SIZE Dim -1 2\n",
      error);
  ASSERT_TRUE(table) << error;
  const auto* feature = table->Core(CoreKind::kPostScript).FindFeature("F");
  ASSERT_NE(feature, nullptr);
  const std::string group = "say \"hi\" \\";
  // Stored ASCII data includes the terminator: the unescaped text has 10 characters, so 11 bytes
  // are expected.
  EXPECT_EQ(feature->attributes.at("Group").data, std::vector<BYTE>(group.c_str(), group.c_str() + group.size() + 1));
  EXPECT_TRUE(feature->options[0].attributes.empty());
  // A SIZE is stored as two 32-bit integers, low byte first, so -1 gives four 0xff bytes and 2
  // gives 2, 0, 0, 0.
  EXPECT_EQ(feature->options[1].attributes.at("Dim").data, (std::vector<BYTE>{0xff, 0xff, 0xff, 0xff, 2, 0, 0, 0}));
  // A core that the text never opens is an empty entry, not an error.
  EXPECT_TRUE(table->Core(CoreKind::kUnidrv).features.empty());
}

TEST(CoreFeatureTableTest, MissingFileIsNamed) {
  std::string error;
  // With no line to name, the message starts with the path instead.
  EXPECT_FALSE(CoreFeatureTable::Load("/nonexistent/x.core", error));
  EXPECT_EQ(error, "/nonexistent/x.core: cannot read the file");
}

TEST(CoreHelperTest, EnumeratesFeaturesAndOptionsIntoArraysItOwns) {
  auto uni = MakeUniHelper();
  LPCSTR* features = nullptr;
  DWORD count = 0;
  ASSERT_EQ(uni->EnumFeatures(&features, &count), S_OK);
  EXPECT_THAT(Strings(features, count),
              ElementsAre("Orientation", "PaperSize", "InputBin", "Duplex", "ColorMode", "Resolution", "MediaType"));
  // The second enumeration must return the same array, not a new one, so a pointer from an earlier
  // call stays usable and the caller frees nothing.
  LPCSTR* again = nullptr;
  ASSERT_EQ(uni->EnumFeatures(&again, &count), S_OK);
  EXPECT_EQ(again, features);

  LPCSTR* options = nullptr;
  ASSERT_EQ(uni->EnumOptions("Duplex", &options, &count), S_OK);
  EXPECT_THAT(Strings(options, count), ElementsAre("NONE", "VERTICAL", "HORIZONTAL"));

  auto ps = MakePsHelper();
  ASSERT_EQ(ps->EnumOptions("Duplex", &options, &count), S_OK);
  EXPECT_THAT(Strings(options, count), ElementsAre("None", "DuplexNoTumble", "DuplexTumble"));
  ASSERT_EQ(ps->EnumFeatures(&features, &count), S_OK);
  EXPECT_EQ(Strings(features, count).front(), "%Orientation");

  // "PageSize" is a feature name of the PostScript core. The Unidrv helper does not know it and
  // refuses it like a null name.
  EXPECT_EQ(uni->EnumOptions("PageSize", &options, &count), E_INVALIDARG);
  EXPECT_EQ(uni->EnumOptions(nullptr, &options, &count), E_INVALIDARG);
  EXPECT_EQ(uni->EnumOptions("Duplex", nullptr, &count), E_INVALIDARG);
  EXPECT_EQ(uni->EnumFeatures(&features, nullptr), E_INVALIDARG);
}

// Without a DEVMODE the helper's own options answer; a DEVMODE that holds
// no part of the Unidrv core is left as it is.
TEST(CoreHelperTest, SetOptionsWithoutTheCoresPartChangesTheHelpersOptionsOnly) {
  auto uni = MakeUniHelper();
  EXPECT_EQ(CurrentOption(*uni, "PaperSize"), "A4");
  EXPECT_EQ(CurrentOption(*uni, "Duplex"), "NONE");

  // Only the public structure, with no extra bytes after it, so there is no place in which the
  // core's options could be kept.
  DEVMODEW devmode{};
  devmode.dmSize = sizeof devmode;
  devmode.dmDuplex = 1;
  const DEVMODEW before = devmode;
  const PRINT_FEATURE_OPTION pairs[] = {{"PaperSize", "Letter"}, {"Duplex", "VERTICAL"}};
  // Starting at 99 shows that the call really writes both results, the second of which is expected
  // to report no conflict.
  DWORD written = 99, result = 99;
  ASSERT_EQ(uni->SetOptions(&devmode, sizeof devmode, TRUE, pairs, 2, &written, &result), S_OK);
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(result, SETOPTIONS_RESULT_NO_CONFLICT);
  EXPECT_EQ(std::memcmp(&devmode, &before, sizeof devmode), 0);
  LPCSTR option = nullptr;
  // Given the same DEVMODE, GetOption falls back to the helper's own options just as SetOptions
  // did, so the two agree.
  ASSERT_EQ(uni->GetOption(&devmode, sizeof devmode, "PaperSize", &option), S_OK);
  EXPECT_STREQ(option, "Letter");
  EXPECT_EQ(CurrentOption(*uni, "Duplex"), "VERTICAL");

  // Another helper starts from the defaults.
  EXPECT_EQ(CurrentOption(*MakeUniHelper(), "PaperSize"), "A4");
}

// The Unidrv core keeps its options in its DEVMODEs: one handed to the
// helper is written (the option, and the public field that stands for it
// unless an application set that field) and read back, an application's
// flagged public field winning.
TEST(CoreHelperTest, ADevmodeOfTheCoresLayoutKeepsTheOptionsSetInIt) {
  auto uni = MakeUniHelper();
  // The vector owns the memory and devmode only points into it, so it must not be resized while
  // the pointer is in use.
  std::vector<BYTE> bytes = qvhost::CoreDevmode(nullptr, 0, nullptr).DefaultLayout(64);
  auto* devmode = reinterpret_cast<DEVMODEW*>(bytes.data());
  // With these flags set, the public fields would count as the application's choice and win over
  // the options set below. Clearing them lets SetOptions write the fields itself.
  devmode->dmFields &= ~(DM_DUPLEX | DM_PRINTQUALITY);
  const auto size = static_cast<DWORD>(bytes.size());
  const auto read = [&](const char* feature) {
    LPCSTR option = nullptr;
    EXPECT_EQ(uni->GetOption(devmode, size, feature, &option), S_OK) << feature;
    return std::string(option ? option : "");
  };
  EXPECT_EQ(read("Duplex"), "NONE");

  const PRINT_FEATURE_OPTION pairs[] = {{"Duplex", "HORIZONTAL"}, {"Resolution", "1200dpi"}};
  DWORD written = 0, result = 0;
  ASSERT_EQ(uni->SetOptions(devmode, size, TRUE, pairs, 2, &written, &result), S_OK);
  // HORIZONTAL stands for 3 in the public field and VERTICAL for 2. The resolution goes into both
  // dmPrintQuality and dmYResolution.
  EXPECT_EQ(devmode->dmDuplex, 3);
  EXPECT_EQ(devmode->dmPrintQuality, 1200);
  EXPECT_EQ(devmode->dmYResolution, 1200);
  EXPECT_TRUE(devmode->dmFields & DM_DUPLEX);
  EXPECT_EQ(read("Duplex"), "HORIZONTAL");
  EXPECT_EQ(read("Resolution"), "1200dpi");

  // The same DEVMODE in another process's helper still says so.
  auto other = MakeUniHelper();
  LPCSTR option = nullptr;
  ASSERT_EQ(other->GetOption(devmode, size, "Duplex", &option), S_OK);
  EXPECT_STREQ(option, "HORIZONTAL");

  // An application asks for long-edge printing in the public field: that
  // stays, whatever is set in the DEVMODE.
  devmode->dmDuplex = 2;
  // SetOptions has set DM_DUPLEX, so the 2 just written counts as an application's value and reads
  // as VERTICAL, although HORIZONTAL was the last option set.
  EXPECT_EQ(read("Duplex"), "VERTICAL");
  const PRINT_FEATURE_OPTION simplex{"Duplex", "NONE"};
  ASSERT_EQ(uni->SetOptions(devmode, size, TRUE, &simplex, 1, &written, &result), S_OK);
  // The call succeeds, yet the flagged field keeps its 2 and continues to decide what GetOption
  // returns.
  EXPECT_EQ(devmode->dmDuplex, 2);
  EXPECT_EQ(read("Duplex"), "VERTICAL");
  // Cut short, the DEVMODE has no core part: the helper's own option.
  ASSERT_EQ(uni->GetOption(devmode, sizeof(DEVMODEW), "Duplex", &option), S_OK);
  // The helper's own Duplex is still NONE, because the earlier settings went into the DEVMODE and
  // not into the helper.
  EXPECT_STREQ(option, "NONE");
}

TEST(CoreHelperTest, SetOptionsWithABadPairSetsNothing) {
  auto ps = MakePsHelper();
  DWORD written = 0, result = 0;
  // Each row is the second pair after a valid first one: an option of the other core, a feature of
  // the other core, a null feature and a null option.
  const struct {
    PRINT_FEATURE_OPTION second;
  } bad[] = {{{"Duplex", "VERTICAL"}}, {{"PaperSize", "A4"}}, {{nullptr, "A4"}}, {{"Duplex", nullptr}}};
  for (const auto& c : bad) {
    const PRINT_FEATURE_OPTION pairs[] = {{"PageSize", "Letter"}, c.second};
    EXPECT_EQ(ps->SetOptions(nullptr, 0, FALSE, pairs, 2, &written, &result), E_INVALIDARG);
    // The valid first pair must leave no trace, so a caller can treat a refused SetOptions as if
    // it had never been made.
    EXPECT_EQ(CurrentOption(*ps, "PageSize"), "A4");
  }
  const PRINT_FEATURE_OPTION pair = {"PageSize", "Letter"};
  EXPECT_EQ(ps->SetOptions(nullptr, 0, TRUE, nullptr, 1, &written, &result), E_INVALIDARG);
  EXPECT_EQ(ps->SetOptions(nullptr, 0, TRUE, &pair, 0, &written, &result), E_INVALIDARG);
  // A missing result pointer has its own code, E_POINTER, while a null array or a zero count gives
  // E_INVALIDARG.
  EXPECT_EQ(ps->SetOptions(nullptr, 0, TRUE, &pair, 1, nullptr, &result), E_POINTER);
  LPCSTR option = nullptr;
  EXPECT_EQ(ps->GetOption(nullptr, 0, "Nothing", &option), E_INVALIDARG);
  EXPECT_EQ(ps->GetOption(nullptr, 0, "PageSize", nullptr), E_INVALIDARG);
}

TEST(CoreHelperTest, FontSubstitutionsPerCore) {
  auto uni = MakeUniHelper();
  auto ps = MakePsHelper();
  LPCWSTR device = nullptr;
  ASSERT_EQ(uni->GetFontSubstitution(u"Arial", &device), S_OK);
  EXPECT_EQ(std::u16string(device), u"QVSans");
  // Kept to check below that changing a substitution does not invalidate a text handed out
  // earlier.
  const LPCWSTR first = device;
  ASSERT_EQ(ps->GetFontSubstitution(u"Arial", &device), S_OK);
  EXPECT_EQ(std::u16string(device), u"Helvetica");
  ASSERT_EQ(ps->GetFontSubstitution(u"Wingdings", &device), S_OK);
  // A font without a substitution is not an error: the call returns S_OK and sets the pointer to
  // null. Callers must test the pointer as well as the result.
  EXPECT_EQ(device, nullptr);

  ASSERT_EQ(uni->SetFontSubstitution(u"Arial", u"QVMono"), S_OK);
  ASSERT_EQ(uni->GetFontSubstitution(u"Arial", &device), S_OK);
  EXPECT_EQ(std::u16string(device), u"QVMono");
  EXPECT_EQ(std::u16string(first), u"QVSans");  // still valid after the change

  // Passing null as the device font removes the entry, so the next lookup succeeds with a null
  // pointer.
  ASSERT_EQ(uni->SetFontSubstitution(u"Arial", nullptr), S_OK);
  ASSERT_EQ(uni->GetFontSubstitution(u"Arial", &device), S_OK);
  EXPECT_EQ(device, nullptr);
  ASSERT_EQ(uni->SetFontSubstitution(u"Courier New", u""), S_OK);
  ASSERT_EQ(uni->GetFontSubstitution(u"Courier New", &device), S_OK);
  EXPECT_EQ(device, nullptr);

  EXPECT_EQ(uni->GetFontSubstitution(nullptr, &device), E_INVALIDARG);
  EXPECT_EQ(uni->GetFontSubstitution(u"Arial", nullptr), E_INVALIDARG);
  EXPECT_EQ(uni->SetFontSubstitution(u"", u"QVSans"), E_INVALIDARG);
}

// Copies the bytes of a value as they lie in memory, so expected numbers have the byte order of
// the machine that runs the test.
std::vector<BYTE> RawBytes(const void* data, std::size_t size) {
  const auto* begin = static_cast<const BYTE*>(data);
  return std::vector<BYTE>(begin, begin + size);
}

// The caller asks with no buffer, learns the type and size, and asks again with enough room. Each
// case goes through that, then through a buffer one byte too small and one byte too large.
TEST(CoreHelperTest, PostScriptAttributesFollowTheSizeProtocol) {
  auto ps = MakePsHelper();
  const INT letter[] = {612, 792};
  const INT area[] = {12, 12, 583, 830};
  const INT dpi = 1200;
  const DWORD vm = 8388608;
  // Null names choose the level: no feature means a global attribute, no option means a feature's.
  // ASCII and UNICODE sizes include the terminator, so "Page Size" takes (9 + 1) * 2 = 20 bytes,
  // while the BINARY value has none and takes 19.
  const struct {
    const char* feature;
    const char* option;
    const char* attribute;
    DWORD type;
    std::vector<BYTE> value;
  } cases[] = {
      {nullptr, nullptr, "NickName", kADT_ASCII, RawBytes("QV Color MFP 5500 PS", 21)},
      {nullptr, nullptr, "Product", kADT_BINARY, RawBytes("(QV Color MFP 5500)", 19)},
      {nullptr, nullptr, "ColorDevice", kADT_BOOL, {1}},
      {nullptr, nullptr, "FreeVM", kADT_DWORD, RawBytes(&vm, 4)},
      {"PageSize", nullptr, "DisplayName", kADT_UNICODE, RawBytes(u"Page Size", 20)},
      {"InstalledMemory", nullptr, "OpenGroupType", kADT_ASCII, RawBytes("InstallableOptions", 19)},
      {"PageSize", "Letter", "PaperDimension", kADT_SIZE, RawBytes(letter, 8)},
      {"PageSize", "A4", "ImageableArea", kADT_RECT, RawBytes(area, 16)},
      {"Resolution", "1200dpi", "HorizontalDpi", kADT_INT, RawBytes(&dpi, 4)},
  };
  const auto get = [&](const auto& c, BYTE* data, DWORD size, DWORD* type, DWORD* needed) {
    if (c.option) return ps->GetOptionAttribute(c.feature, c.option, c.attribute, type, data, size, needed);
    if (c.feature) return ps->GetFeatureAttribute(c.feature, c.attribute, type, data, size, needed);
    return ps->GetGlobalAttribute(c.attribute, type, data, size, needed);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute);
    DWORD type = 0, needed = 0;
    // E_OUTOFMEMORY is the normal answer to a size query; the type and the needed size are filled
    // in all the same.
    ASSERT_EQ(get(c, nullptr, 0, &type, &needed), E_OUTOFMEMORY);
    EXPECT_EQ(type, c.type);
    ASSERT_EQ(needed, c.value.size());
    // The spare byte and the fill value 0xee make any write visible that should not happen: into a
    // buffer that is too small, or past the end of the value.
    std::vector<BYTE> buffer(needed + 1, 0xee);
    EXPECT_EQ(get(c, buffer.data(), needed - 1, &type, &needed), E_OUTOFMEMORY);
    EXPECT_EQ(buffer[0], 0xee);
    // Although more room is offered, needed must come back as the exact size, which the next two
    // lines use to separate the value from the guard byte.
    ASSERT_EQ(get(c, buffer.data(), needed + 1, &type, &needed), S_OK);
    EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + needed), c.value);
    EXPECT_EQ(buffer[needed], 0xee);
  }

  DWORD type = 0, needed = 0;
  BYTE data[64];
  EXPECT_EQ(ps->GetGlobalAttribute("NoSuch", &type, data, sizeof data, &needed), E_INVALIDARG);
  EXPECT_EQ(ps->GetGlobalAttribute(nullptr, &type, data, sizeof data, &needed), E_INVALIDARG);
  EXPECT_EQ(ps->GetGlobalAttribute("NickName", nullptr, data, sizeof data, &needed), E_INVALIDARG);
  EXPECT_EQ(ps->GetFeatureAttribute("NoSuch", "DisplayName", &type, data, sizeof data, &needed), E_INVALIDARG);
  // The attribute exists for InstalledMemory but not for Duplex, so the lookup is limited to the
  // feature that was named.
  EXPECT_EQ(ps->GetFeatureAttribute("Duplex", "OpenGroupType", &type, data, sizeof data, &needed), E_INVALIDARG);
  EXPECT_EQ(ps->GetOptionAttribute("PageSize", "B9", "DisplayName", &type, data, sizeof data, &needed), E_INVALIDARG);
  EXPECT_EQ(ps->GetOptionAttribute("PageSize", nullptr, "DisplayName", &type, data, sizeof data, &needed),
            E_INVALIDARG);
  // An option attribute is not one of its feature.
  EXPECT_EQ(ps->GetFeatureAttribute("PageSize", "PaperDimension", &type, data, sizeof data, &needed), E_INVALIDARG);
}

TEST(CoreHelperTest, ThrowSeamFaultsTheNextCallOfThatMethodOnly) {
  auto uni = MakeUniHelper();
  // Only GetOption is armed, so the SetOptions call that follows has to work and must not use up
  // the fault.
  uni->SetThrowOnNextCall("GetOption");
  const PRINT_FEATURE_OPTION pair = {"Duplex", "VERTICAL"};
  DWORD written = 0, result = 0;
  EXPECT_EQ(uni->SetOptions(nullptr, 0, TRUE, &pair, 1, &written, &result), S_OK);
  LPCSTR option = nullptr;
  // Written as try and catch rather than EXPECT_THROW so that the exception code can be examined.
  // ADD_FAILURE is reached only if the call returns.
  try {
    uni->GetOption(nullptr, 0, "Duplex", &option);
    ADD_FAILURE() << "no exception";
  } catch (const StructuredException& fault) {
    EXPECT_EQ(fault.GetExceptionCode(), EXCEPTION_ACCESS_VIOLATION);
  }
  // The same call now succeeds, which shows that the fault fires once, and it returns the option
  // set while the fault was waiting.
  EXPECT_EQ(CurrentOption(*uni, "Duplex"), "VERTICAL");

  auto ps = MakePsHelper();
  // The second argument replaces the default code, an access violation.
  ps->SetThrowOnNextCall("SetOptions", 0xC0000094u);
  const PRINT_FEATURE_OPTION ps_pair = {"Duplex", "DuplexTumble"};
  try {
    ps->SetOptions(nullptr, 0, TRUE, &ps_pair, 1, &written, &result);
    ADD_FAILURE() << "no exception";
  } catch (const StructuredException& fault) {
    EXPECT_EQ(fault.GetExceptionCode(), 0xC0000094u);
  }
  // The fault comes before the options are touched, so the default is still in place.
  EXPECT_EQ(CurrentOption(*ps, "Duplex"), "None");
  ps->SetThrowOnNextCall("GetOptionAttribute");
  DWORD type = 0, needed = 0;
  EXPECT_THROW(ps->GetOptionAttribute("PageSize", "A4", "DisplayName", &type, nullptr, 0, &needed),
               StructuredException);
}

TEST(CoreHelperTest, InterfacesAndReferenceCounts) {
  auto uni = MakeUniHelper();
  auto ps = MakePsHelper();
  const struct {
    IUnknown* object;
    const IID* iid;
    HRESULT expected;
  } cases[] = {
      {uni.get(), &IID_IUnknown, S_OK},
      {uni.get(), &IID_IPrintCoreHelper, S_OK},
      {uni.get(), &IID_IPrintCoreHelperUni, S_OK},
      {uni.get(), &IID_IPrintCoreHelperPS, E_NOINTERFACE},
      {ps.get(), &IID_IUnknown, S_OK},
      {ps.get(), &IID_IPrintCoreHelper, S_OK},
      {ps.get(), &IID_IPrintCoreHelperPS, S_OK},
      {ps.get(), &IID_IPrintCoreHelperUni, E_NOINTERFACE},
  };
  for (const auto& c : cases) {
    // A non-null start value proves that a refused QueryInterface clears the pointer instead of
    // leaving it alone.
    void* object = reinterpret_cast<void*>(1);
    ASSERT_EQ(c.object->QueryInterface(*c.iid, &object), c.expected);
    if (c.expected != S_OK) {
      EXPECT_EQ(object, nullptr);
      continue;
    }
    EXPECT_EQ(object, c.object);
    // The helper starts with one reference and QueryInterface adds a second, so AddRef gives 3 and
    // the two releases give 2 and 1. Each case thus hands the object on with the count it began
    // with.
    EXPECT_EQ(c.object->AddRef(), 3u);
    EXPECT_EQ(c.object->Release(), 2u);
    EXPECT_EQ(static_cast<IUnknown*>(object)->Release(), 1u);
  }
  EXPECT_EQ(uni->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

  // The last release frees the helper; what it handed out lives until then.
  IPrintCoreHelperPS* kept = nullptr;
  ASSERT_EQ(ps->QueryInterface(IID_IPrintCoreHelperPS, reinterpret_cast<void**>(&kept)), S_OK);
  LPCSTR* features = nullptr;
  DWORD count = 0;
  ASSERT_EQ(kept->EnumFeatures(&features, &count), S_OK);
  // Drops the first reference and leaves only the one in kept. The feature array must still be
  // readable through it, and the Release below then brings the count to 0.
  ps.reset();
  EXPECT_STREQ(features[0], "%Orientation");
  EXPECT_EQ(kept->Release(), 0u);
}

TEST(CoreHelperTest, UnservedCallsSayNotImplemented) {
  auto uni = MakeUniHelper();
  // An invalid but non-null pointer, never followed, shows that the call sets its output to null
  // even though it does nothing else.
  IStream* stream = reinterpret_cast<IStream*>(1);
  EXPECT_EQ(uni->CreateGDLSnapshot(nullptr, 0, 0, &stream), E_NOTIMPL);
  EXPECT_EQ(stream, nullptr);
  stream = reinterpret_cast<IStream*>(1);
  EXPECT_EQ(uni->CreateDefaultGDLSnapshot(0, &stream), E_NOTIMPL);
  EXPECT_EQ(stream, nullptr);
  LPCSTR* options = nullptr;
  DWORD count = 0;
  EXPECT_EQ(uni->EnumConstrainedOptions(nullptr, 0, "Duplex", &options, &count), E_NOTIMPL);
}

TEST(CoreHelperTest, MakesThePlatformsXmlObjectsForAnInitialisedThread) {
  auto uni = MakeUniHelper();
  void* object = reinterpret_cast<void*>(1);
  // COM has not been initialised on this thread yet, so the helper must report that and clear the
  // pointer rather than initialise COM itself.
  EXPECT_EQ(uni->CreateInstanceOfMSXMLObject(CLSID_MXNamespaceManager60, nullptr, 0, IID_IMXNamespaceManager, &object),
            CO_E_NOTINITIALIZED);
  EXPECT_EQ(object, nullptr);
  // S_OK is returned only for the first initialisation of a thread, so this also confirms that
  // nothing before it had done so.
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  ASSERT_EQ(uni->CreateInstanceOfMSXMLObject(CLSID_MXNamespaceManager60, nullptr, 0, IID_IMXNamespaceManager, &object),
            S_OK);
  // A count of 0 shows that the caller held the only reference and the helper kept none.
  EXPECT_EQ(static_cast<IUnknown*>(object)->Release(), 0u);
  // A class that is not one of the XML ones is refused as unregistered, again with a null pointer.
  EXPECT_EQ(uni->CreateInstanceOfMSXMLObject(CLSID_OEMUI, nullptr, 0, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  CoUninitialize();
}

}  // namespace
