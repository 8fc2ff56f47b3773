/*
 * Checks lookups in one small compiled description, and the feature data cache kept in a printer's
 * binary values. The description is written to a folder with a string module beside it, compiled
 * and given its path, so that references such as RESDLL.StringRes.4107 can end as strings. The
 * access tests first find node references by keyword and value and then read through them, while
 * the attribute test walks the same blocks from reader to child reader. The cache tests share none
 * of this: each works on a printer of its own fixture and stores identities as raw bytes.
 */
#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "description_printer.h"
#include "description_test_support.h"
#include "framework/base/printer_data.h"
#include "framework/description/compile_description.h"
#include "framework/description/dd_attribute.h"
#include "framework/description/device_description_plugin_bin.h"
#include "framework/description/dxd_access.h"
#include "framework/description/dxd_tree.h"
#include "framework/description/feature_data_cache_value.h"
#include "framework/description/resource_ref.h"

namespace {

using Qvpf::CDDAttribute;
using Qvpf::CDXDAccess;
using Qvpf::DDNodeRef;

// Module names stay known to the whole process, so these are this file's own.
constexpr char kDescription[] = R"(*RegSubKey: "QV\Access"
*Caption: "Two words"
*CaptionText: second
*Feature: RESDLL
{
    *Option: StringRes
    {
        *Name: "h7part.dll"
    }
    *Option: Absent
    {
        *Name: "h7absent.dll"
    }
    *Option: Nameless
}
*Feature: Duplex
{
    *DefaultOption: None
    *Option: None
    *Option: DuplexLongEdge
}
*Tab: One
*Tab: Two
*Switch: Paper
{
    *Feature: Inner
}
*Dialog: Strings
{
    *Tab: plain text
    *Tab: RESDLL.StringRes.4107
    *Tab: RESDLL.Absent.4107
    *Tab: RESDLL.StringRes.9999
    *Tab: RESDLL.Nowhere.4107
    *Tab: RESDLL.StringRes.41x
}
)";

// Binary mode keeps the module's bytes unchanged. A fixture that cannot be opened gives an empty
// vector and no failure here, so it would first show where a string is expected from the module.
std::vector<BYTE> PartialModule() {
  std::ifstream in(std::string(QV_RESOURCE_FIXTURE_DIR) + "/partial.res", std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The description above in a folder of its own, beside its string module.
std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> Describe(const qvtest::DescriptionFiles& files) {
  files.Write("h7part.dll", PartialModule());
  const std::u16string path = files.Write("access.dxd", kDescription);
  // The tree is a temporary that is gone after this statement, so the compiled description has to
  // stand without it.
  auto description =
      std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(Qvpf::CompileDescription(Qvpf::CDxdTree(path)));
  // This takes the path of the description file itself, not of its folder.
  description->SetFolderFromPath(path);
  return description;
}

class DxdAccessTest : public ::testing::Test {
 protected:
  // A failed lookup is recorded but does not stop the test; the caller then gets whatever the
  // zeroed reference holds.
  DDNodeRef Construct(const DDNodeRef* node, const char* keyword, const char* name) {
    DDNodeRef found{};
    EXPECT_TRUE(m_Access.FindConstruct(node, keyword, name, &found)) << keyword << " " << name;
    return found;
  }
  // The result of GetNodeValue is not checked: a node that gives no value shows up as "(none)" in
  // the comparison.
  std::string ValueOf(const DDNodeRef& node) {
    std::string value = "(none)";
    m_Access.GetNodeValue(&node, value);
    return value;
  }

  // The order of these members matters: Describe writes into m_Files, and m_Access is given a
  // plain pointer to the description. Destruction runs the other way, so the description outlives
  // the access object and the files outlive both.
  qvtest::DescriptionFiles m_Files;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> m_pDescription = Describe(m_Files);
  CDXDAccess m_Access{m_pDescription.get()};
};

TEST_F(DxdAccessTest, ConstructsAreFoundByTheirValues) {
  std::vector<DDNodeRef> features;
  // A null node stands for the outermost statements, so the "*Feature: Inner" inside the switch is
  // not counted.
  EXPECT_EQ(m_Access.GetConstructVector(nullptr, "*Feature:", features), 2u);
  ASSERT_EQ(features.size(), 2u);
  EXPECT_EQ(ValueOf(features[0]), "RESDLL");
  EXPECT_EQ(ValueOf(features[1]), "Duplex");

  std::list<DDNodeRef> tabs{DDNodeRef{}};  // appended after what is there
  // The return value counts what was added, 2, while the list holds 3 with the placeholder.
  EXPECT_EQ(m_Access.GetConstructList(nullptr, "*Tab:", tabs), 2u);
  ASSERT_EQ(tabs.size(), 3u);
  EXPECT_EQ(ValueOf(tabs.back()), "Two");

  // A feature block is looked up among the outermost statements only, so a
  // nested one is named but not found: a reference with index 0.
  const DDNodeRef paper = Construct(nullptr, "*Switch:", "Paper");
  std::vector<DDNodeRef> inner;
  // The count is 1 although the reference has index 0, so a count above zero does not prove that
  // each reference leads to a block.
  EXPECT_EQ(m_Access.GetConstructVector(&paper, "*Feature:", inner), 1u);
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_EQ(inner[0].index, 0u);

  std::vector<DDNodeRef> none;
  EXPECT_EQ(m_Access.GetConstructVector(nullptr, "*Missing:", none), 0u);
  EXPECT_TRUE(none.empty());
}

TEST_F(DxdAccessTest, ValuesNodesAndMissingKeywords) {
  const DDNodeRef duplex = Construct(nullptr, "*Feature:", "Duplex");
  std::vector<std::string> options{"kept"};
  EXPECT_TRUE(m_Access.GetValueVector(&duplex, "*Option:", options, false));
  EXPECT_EQ(options, (std::vector<std::string>{"kept", "None", "DuplexLongEdge"}));
  std::list<std::string> captions;
  // With true the keyword is matched as a prefix: "*Caption", without its colon, takes in both
  // "*Caption:" and "*CaptionText:". The quotes around "Two words" are not part of the value.
  EXPECT_TRUE(m_Access.GetValueList(nullptr, "*Caption", captions, true));
  EXPECT_EQ(captions, (std::list<std::string>{"Two words", "second"}));
  std::vector<std::string> missing;
  // A keyword without a match is still a success that adds nothing.
  EXPECT_TRUE(m_Access.GetValueVector(nullptr, "*Missing:", missing, false));
  EXPECT_TRUE(missing.empty());

  DDNodeRef node{nullptr, 99};
  // Occurrences count from 0, so 1 is the second "*Tab:" and 2, below, is past the end.
  EXPECT_TRUE(m_Access.FindNode(nullptr, "*Tab:", 1, &node));
  EXPECT_EQ(ValueOf(node), "Two");
  // One reference goes through three failing lookups; index 99 at the end shows that none of them
  // wrote to it.
  DDNodeRef untouched{nullptr, 99};
  EXPECT_FALSE(m_Access.FindNode(nullptr, "*Tab:", 2, &untouched));
  EXPECT_FALSE(m_Access.FindConstruct(nullptr, "*Feature:", "Nothing", &untouched));
  EXPECT_FALSE(m_Access.FindConstruct(&duplex, "*Option:", "DuplexShortEdge", &untouched));
  EXPECT_EQ(untouched.index, 99u);

  std::string value = "untouched";
  EXPECT_FALSE(m_Access.GetNodeValue(nullptr, value));
  EXPECT_FALSE(m_Access.GetKeywordValue(nullptr, "*Missing:", 0, value));
  EXPECT_EQ(value, "untouched");
  EXPECT_TRUE(m_Access.GetKeywordValue(&duplex, "*DefaultOption:", 0, value));
  EXPECT_EQ(value, "None");

  CDXDAccess nothing(nullptr);
  // Without a description the same kind of call returns false, which sets it apart from a keyword
  // that is merely missing.
  EXPECT_FALSE(nothing.GetValueVector(nullptr, "*Tab:", missing, false));
  std::vector<DDNodeRef> none;
  EXPECT_EQ(nothing.GetConstructVector(nullptr, "*Tab:", none), 0u);
  EXPECT_FALSE(nothing.FindNode(nullptr, "*Tab:", 0, &node));
}

TEST_F(DxdAccessTest, ResourceReferencesNameAnOptionOfResdll) {
  struct Case {
    const char* text;
    bool found;
    const char16_t* module;
    DWORD id;
  };
  // Text may come before "RESDLL." but not after the number. An option without "*Name:" is still
  // found and gives an empty module, whereas an unknown option or an empty number fails.
  const Case cases[] = {
      {"RESDLL.StringRes.4107", true, u"h7part.dll", 4107},
      {"see RESDLL.StringRes.17", true, u"h7part.dll", 17},
      {"RESDLL.Nameless.5", true, u"", 5},
      {"RESDLL.Nowhere.5", false, u"", 0},
      {"RESDLL.StringRes.", false, u"", 0},
      {"RESDLL.StringRes.17 here", false, u"", 0},
      {"RESDLL.StringRes", false, u"", 0},
      {"StringRes.4107", false, u"", 0},
  };
  for (const Case& c : cases) {
    std::u16string module = u"(unset)";
    DWORD id = 0;
    EXPECT_EQ(Qvpf::ParseResourceRef(m_pDescription.get(), c.text, module, id), c.found) << c.text;
    // For a failed parse only the return value is checked, so the module and id in those rows are
    // not compared.
    if (!c.found) continue;
    EXPECT_EQ(module, c.module) << c.text;
    EXPECT_EQ(id, c.id) << c.text;
  }
}

TEST_F(DxdAccessTest, AttributeReaderFollowsChildrenAndResolvesStrings) {
  CDDAttribute top;
  top.Attach(m_pDescription.get(), nullptr);
  std::string value = "untouched";
  EXPECT_EQ(top.GetString("*RegSubKey:", value), S_OK);
  EXPECT_EQ(value, "QV\\Access");
  value = "untouched";
  // A missing keyword gives E_INVALIDARG and leaves the value alone; a null keyword gives E_FAIL.
  EXPECT_EQ(top.GetString("*Missing:", value), E_INVALIDARG);
  EXPECT_EQ(value, "untouched");
  EXPECT_EQ(top.GetString(nullptr, value), E_FAIL);

  CDDAttribute resdll, option;
  ASSERT_EQ(top.GetChild("*Feature:", resdll), S_OK);  // the first feature
  ASSERT_EQ(resdll.GetChild("*Option:", option), S_OK);
  EXPECT_EQ(option.GetString("*Name:", value), S_OK);
  EXPECT_EQ(value, "h7part.dll");
  EXPECT_EQ(resdll.GetChild("*Missing:", option), E_INVALIDARG);

  CDDAttribute dialog;
  ASSERT_EQ(top.GetChild("*Dialog:", dialog), S_OK);
  // Only the reference that names a loadable string counts.
  std::vector<std::u16string> strings{u"kept"};
  // Five of the six tabs are skipped without turning the result into an error: plain text, a
  // module that Describe does not write, an id with no string, an unknown option and an id with a
  // letter in it.
  EXPECT_EQ(dialog.GetResourceStringList("*Tab:", strings), S_OK);
  EXPECT_EQ(strings, (std::vector<std::u16string>{u"kept", u"partial 4107"}));
  std::vector<std::string> narrow;
  EXPECT_EQ(dialog.GetStringList("*Tab:", narrow), S_OK);
  // The narrow list also leaves out "plain text"; it holds resolved strings, not the statements'
  // own values.
  EXPECT_EQ(narrow, (std::vector<std::string>{"partial 4107"}));
  EXPECT_EQ(dialog.GetStringList("*Missing:", narrow), S_OK);
  EXPECT_EQ(narrow.size(), 1u);
  EXPECT_EQ(dialog.GetResourceStringList(nullptr, strings), E_FAIL);

  CDDAttribute unbound;
  EXPECT_EQ(unbound.GetString("*RegSubKey:", value), E_FAIL);
  EXPECT_EQ(unbound.GetChild("*Feature:", option), E_FAIL);
  EXPECT_EQ(unbound.GetStringList("*Tab:", narrow), E_FAIL);
}

class FeatureDataCacheTest : public ::testing::Test {
 protected:
  HANDLE printer() const { return m_Printer.printer(); }
  // Takes the bytes as stored, lowest first, so {5, 0, 0, 0} reads as 5. The length is free, which
  // lets the tests store values that are too long or too short.
  void SetWord(const std::u16string& name, std::vector<BYTE> bytes) {
    ASSERT_TRUE(Qvpf::SetPrinterDataBinary(printer(), u"", name, bytes));
  }

  qvtest::DescriptionPrinter m_Printer{u"QV Cache Model", {}};
};

TEST_F(FeatureDataCacheTest, IdentityValueDecidesWhetherTheCacheIsCurrent) {
  // With nothing stored the identity counts as 0, so 0 is current and 5 is not.
  EXPECT_TRUE(Qvpf::IsFeatureDataCacheIdCurrent(printer(), 0));
  EXPECT_FALSE(Qvpf::IsFeatureDataCacheIdCurrent(printer(), 5));
  EXPECT_TRUE(Qvpf::IsFeatureDataCacheIdConfirmed(printer()));  // both missing

  // The fifth byte is ignored: the first four already give 5.
  SetWord(u"FeatureDataCache_ID", {5, 0, 0, 0, 0xAA});
  EXPECT_TRUE(Qvpf::IsFeatureDataCacheIdCurrent(printer(), 5));
  EXPECT_FALSE(Qvpf::IsFeatureDataCacheIdCurrent(printer(), 0));
  EXPECT_FALSE(Qvpf::IsFeatureDataCacheIdConfirmed(printer()));  // the check value is missing
  SetWord(u"FeatureDataCache_ID_Check", {5, 0, 0, 0});
  EXPECT_TRUE(Qvpf::IsFeatureDataCacheIdConfirmed(printer()));

  SetWord(u"FeatureDataCache_ID", {0, 0, 0, 0});
  ASSERT_TRUE(Qvpf::DeletePrinterDataValue(printer(), u"", u"FeatureDataCache_ID_Check"));
  EXPECT_TRUE(Qvpf::IsFeatureDataCacheIdConfirmed(printer()));  // a missing value counts as 0
  SetWord(u"FeatureDataCache_ID", {5, 0});                      // too short to hold an identity
  EXPECT_FALSE(Qvpf::IsFeatureDataCacheIdCurrent(printer(), 5));
  // A value that is too short is not treated like a missing one, so it does not match 0 either.
  EXPECT_FALSE(Qvpf::IsFeatureDataCacheIdCurrent(printer(), 0));
}

TEST_F(FeatureDataCacheTest, ValuesCarryTheHeaderAndAreReadOnlyWhenCurrent) {
  const BYTE payload[] = {0x11, 0x22, 0x33};
  ASSERT_TRUE(Qvpf::WriteFeatureDataCacheValue(printer(), u"FeatureDataCache_Devmode", payload, 3));
  std::vector<BYTE> stored;
  ASSERT_TRUE(Qvpf::GetPrinterDataBinary(printer(), u"", u"FeatureDataCache_Devmode", stored));
  // Eight header bytes come before the payload, so 3 bytes are stored as 11.
  EXPECT_EQ(stored, (std::vector<BYTE>{0, 0, 0, 0, 1, 0, 8, 0, 0x11, 0x22, 0x33}));

  // The value was written before any identity existed; storing 7 now is what lets a read that asks
  // for 7 succeed and one that asks for 8 return null.
  SetWord(u"FeatureDataCache_ID", {7, 0, 0, 0});
  DWORD size = 0;
  const auto copy = Qvpf::ReadFeatureDataCacheValue(printer(), u"FeatureDataCache_Devmode", size, 7);
  ASSERT_NE(copy, nullptr);
  // The copy includes the header, and size counts it too.
  EXPECT_EQ(std::vector<BYTE>(copy.get(), copy.get() + size), stored);
  EXPECT_EQ(Qvpf::ReadFeatureDataCacheValue(printer(), u"FeatureDataCache_Devmode", size, 8), nullptr);
  EXPECT_EQ(Qvpf::ReadFeatureDataCacheValue(printer(), nullptr, size, 7), nullptr);

  // A null payload is accepted with size 0 and stores the header alone; with size 4 it is refused.
  ASSERT_TRUE(Qvpf::WriteFeatureDataCacheValue(printer(), u"FeatureDataCache_Empty", nullptr, 0));
  ASSERT_TRUE(Qvpf::GetPrinterDataBinary(printer(), u"", u"FeatureDataCache_Empty", stored));
  EXPECT_EQ(stored.size(), 8u);
  EXPECT_FALSE(Qvpf::WriteFeatureDataCacheValue(printer(), u"FeatureDataCache_Bad", nullptr, 4));
}

}  // namespace
