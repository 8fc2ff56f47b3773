// Feature values of a job read and written without a device model manager:
// where the private DEVMODE part keeps each feature (from the stored feature
// data caches when they are current and fit, otherwise from the
// description), printer-data values, the public DEVMODE and the core
// driver, customization locks, and the attribute reads.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/base/core_kind.h"
#include "framework/base/printer_data.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/description/compile_description.h"
#include "framework/description/device_description_plugin_bin.h"
#include "framework/description/dxd_tree.h"
#include "framework/description/feature_data_cache_value.h"
#include "framework/devmode/stores/data_type.h"
#include "framework/model/dm_lite_access.h"
#include "host/coredriver/core_helper_ps.h"
#include "host/coredriver/core_helper_uni.h"
#include "support/core_helpers.h"
#include "support/sample_printer.h"

namespace {

using Qvpf::CDMLiteAccess;
using Qvpf::FeatureDataCacheEntry;
using Qvpf::FeatureDataType;
using StringList = std::vector<std::string>;

constexpr WCHAR kDevmodeCache[] = u"FeatureDataCache_Devmode";
constexpr WCHAR kPrinterDataCache[] = u"FeatureDataCache_PrinterData_Ex";
constexpr DWORD kValueBytes = 200;

TEST(ParseDataType, SizesOfTypeTexts) {
  const struct {
    std::string text;
    DWORD size;
  } cases[] = {
      {"DWORD", 4},
      {"STR(32)", 64},
      {"SHORT(8)", 16},
      {"BOOL", 1},
      {"BYTE(16)", 16},
      {"WORD", 2},
      {"CHAR", 1},
      {"LONG", 4},
      {"FLOAT(2)", 8},
      {"DOUBLE", 8},
      {"BIT", 0},
      {"Unknown", 0},
      {"", 0},
      {"CHAR()", 0},
      {"CHAR(12", 1},
      {"CHAR(x7)", 0},
      {"STRING(3)", 6},
      {"DWORD(4294967296)", 0},
      {"CHAR(" + std::string(56, '0') + "9)", 9},  // 63 characters
      {"CHAR(" + std::string(57, '0') + "9)", 0},  // 64 characters
  };
  for (const auto& c : cases) EXPECT_EQ(Qvpf::ParseDataType(c.text), c.size) << c.text;
}

using qvtest::HelperReleaser;
using qvtest::SampleCoreTable;

// Restores the process's core kind.
class ScopedCoreKind {
 public:
  explicit ScopedCoreKind(bool postScript) : m_bSaved(Qvpf::IsPostScriptCore()) { Qvpf::SetPostScriptCore(postScript); }
  ~ScopedCoreKind() { Qvpf::SetPostScriptCore(m_bSaved); }

 private:
  bool m_bSaved;
};

// A job's DEVMODE: the public part, then the driver-extra area that holds
// the private part (28-byte header, then kValueBytes of values).
class JobDevmode {
 public:
  JobDevmode() : m_Bytes(sizeof(DEVMODEW) + 28 + kValueBytes, 0) {
    Devmode()->dmSize = sizeof(DEVMODEW);
    Devmode()->dmDriverExtra = 28 + kValueBytes;
    Devmode()->dmCopies = 1;
    SetRecordedSize(28 + kValueBytes);
    std::memcpy(Part() + 4, "FPVQ", 4);
  }

  DEVMODEW* Devmode() { return reinterpret_cast<DEVMODEW*>(m_Bytes.data()); }
  BYTE* Part() { return m_Bytes.data() + sizeof(DEVMODEW); }
  BYTE* Values() { return Part() + 28; }
  void SetRecordedSize(DWORD size) { std::memcpy(Part(), &size, sizeof size); }

 private:
  std::vector<BYTE> m_Bytes;
};

// The sample printer, a description (the sample's or one of the test's
// own), a job DEVMODE, and the feature data caches written as the settings
// stores write them.
class DMLiteAccessTest : public testing::Test {
 protected:
  DMLiteAccessTest() : m_pDescription(Qvpf::CDXDSingleton::GetInstance()->LoadDescription(m_Machine.printer())) {}

  void UseDescription(const std::string& text) {
    const std::string folder = m_Machine.root().c_drive("edge");
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/edge.dxd", std::ios::binary) << text;
    const Qvpf::CDxdTree tree(u"C:\\edge\\edge.dxd");
    m_pDescription = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(Qvpf::CompileDescription(tree));
  }

  std::unique_ptr<CDMLiteAccess> Load(IPrintCoreHelper* core = nullptr, bool withPart = true) {
    auto access = std::make_unique<CDMLiteAccess>(m_Machine.printer(), m_pDescription.get(), m_Job.Devmode(),
                                                  withPart ? m_Job.Part() : nullptr, core);
    EXPECT_TRUE(access->LoadFeatureTables());
    return access;
  }

  FeatureDataCacheEntry EntryOf(const char* feature, FeatureDataType type, WORD count, BYTE width, WORD offset) {
    Qvpf::DDNodeRef node;
    EXPECT_EQ(m_pDescription->FindConstruct(nullptr, &node, "*Feature:", feature), S_OK) << feature;
    FeatureDataCacheEntry entry;
    entry.featureIndex = node.index;
    entry.count = count;
    entry.offset = offset;
    entry.width = width;
    entry.typeAndFlags = static_cast<BYTE>(type);
    return entry;
  }

  void WriteCache(LPCWSTR name, const std::vector<FeatureDataCacheEntry>& entries, size_t trailing = 0) {
    std::vector<BYTE> payload(entries.size() * sizeof(FeatureDataCacheEntry) + trailing, 0xEE);
    if (!entries.empty()) std::memcpy(payload.data(), entries.data(), entries.size() * sizeof(FeatureDataCacheEntry));
    ASSERT_TRUE(Qvpf::WriteFeatureDataCacheValue(m_Machine.printer(), name, payload.data(),
                                                 static_cast<DWORD>(payload.size())));
  }

  void WriteCacheId(DWORD identity) {
    ASSERT_TRUE(Qvpf::WritePrinterDataBlob(m_Machine.printer(), u"FeatureDataCache_ID", &identity, sizeof identity));
  }

  // JobType first and OutputColor second, the reverse of the description's
  // layout, and a printer-data table of one feature.
  void WriteSwappedCaches() {
    WriteCache(kDevmodeCache, {EntryOf("JobType", FeatureDataType::kByte, 1, 1, 0),
                               EntryOf("OutputColor", FeatureDataType::kByte, 1, 1, 1)});
    WriteCache(kPrinterDataCache, {EntryOf("AccountingSystem", FeatureDataType::kDword, 1, 4, 0)});
    WriteCacheId(m_pDescription->GetIdentity());
  }

  static std::string Text(CDMLiteAccess& access, const std::string& feature) {
    std::string value = "(untouched)";
    const HRESULT result = access.GetValueText(feature, value);
    return SUCCEEDED(result) ? value : "(failed)";
  }

  qvtest::SamplePrinterMachine m_Machine;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> m_pDescription;
  JobDevmode m_Job;
};

// ---------------------------------------------------------------------------
// Feature tables

TEST_F(DMLiteAccessTest, WithoutACacheTheDescriptionLaysOutThePrivatePart) {
  // In "*DMOrder:" order: OutputColor, JobType, SecurePrintPasscode (STR(9)), StapleInMenu ...
  m_Job.Values()[0] = 2;
  m_Job.Values()[1] = 3;
  m_Job.Values()[20] = 1;
  auto access = Load();
  EXPECT_EQ(Text(*access, "OutputColor"), "Color");
  EXPECT_EQ(Text(*access, "JobType"), "SaveToMailBox");
  // Options without "*Value:" have no number to match.
  EXPECT_EQ(Text(*access, "StapleInMenu"), "(failed)");
  m_Job.Values()[1] = 7;
  EXPECT_EQ(Text(*access, "JobType"), "(failed)");
}

TEST_F(DMLiteAccessTest, ACurrentCacheGivesTheLayout) {
  WriteSwappedCaches();
  m_Job.Values()[0] = 1;
  m_Job.Values()[1] = 2;
  auto access = Load();
  EXPECT_EQ(Text(*access, "JobType"), "SecurePrint");
  EXPECT_EQ(Text(*access, "OutputColor"), "Color");
  // Features the cache does not list are read from nowhere in the part.
  EXPECT_EQ(Text(*access, "TonerSave"), "(failed)");

  // The same caches written for other description sources.
  WriteCacheId(m_pDescription->GetIdentity() + 1);
  auto stale = Load();
  EXPECT_EQ(Text(*stale, "OutputColor"), "Gray");
  EXPECT_EQ(Text(*stale, "JobType"), "SamplePrint");
}

TEST_F(DMLiteAccessTest, ACacheThatDoesNotFitIsRebuiltFromTheDescription) {
  m_Job.Values()[0] = 1;  // JobType in the cache's layout: SecurePrint
  m_Job.Values()[1] = 3;  // JobType in the description's: SaveToMailBox
  Qvpf::DDNodeRef option;
  Qvpf::DDNodeRef feature;
  ASSERT_EQ(m_pDescription->FindConstruct(nullptr, &feature, "*Feature:", "JobType"), S_OK);
  ASSERT_EQ(m_pDescription->FindConstruct(&feature, &option, "*Option:", "SecurePrint"), S_OK);

  const auto jobType = [&] { return EntryOf("JobType", FeatureDataType::kByte, 1, 1, 0); };
  const auto withIndex = [&](DWORD index) {
    FeatureDataCacheEntry entry = jobType();
    entry.featureIndex = index;
    return entry;
  };
  const auto withOffset = [&](WORD offset, WORD count) {
    FeatureDataCacheEntry entry = jobType();
    entry.offset = offset;
    entry.count = count;
    return entry;
  };
  const struct {
    const char* name;
    std::vector<FeatureDataCacheEntry> entries;
    bool fits;
  } cases[] = {
      {"fits", {jobType()}, true},
      {"last byte of the part", {withOffset(kValueBytes - 1, 1)}, true},
      {"past the part", {withOffset(kValueBytes - 1, 2)}, false},
      {"far past the part", {withOffset(0xFFFF, 0xFFFF)}, false},
      {"an option, not a feature", {withIndex(option.index)}, false},
      {"no statement", {withIndex(0)}, false},
      {"beyond the description", {withIndex(0x7FFFFFFF)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteCache(kDevmodeCache, c.entries);
    WriteCache(kPrinterDataCache, {});
    WriteCacheId(m_pDescription->GetIdentity());
    auto access = Load();
    EXPECT_EQ(Text(*access, "JobType"), c.fits ? "SecurePrint" : "SaveToMailBox");
    // A rebuilt table knows every feature of the part again.
    EXPECT_EQ(Text(*access, "OutputColor") != "(failed)", !c.fits);
  }
}

TEST_F(DMLiteAccessTest, BothCachesAreNeeded) {
  WriteSwappedCaches();
  ASSERT_TRUE(Qvpf::DeletePrinterDataValue(m_Machine.printer(), u"", kPrinterDataCache));
  m_Job.Values()[1] = 3;
  auto access = Load();
  EXPECT_EQ(Text(*access, "JobType"), "SaveToMailBox");
}

TEST_F(DMLiteAccessTest, ThePrivatePartEndsWhereItsDevmodeEnds) {
  // A part that claims more than the DEVMODE holds is read within the
  // DEVMODE only: a cache reaching past it is stale, and a feature the
  // description places past it cannot be read.
  m_Job.SetRecordedSize(0x7FFFFFFF);
  m_Job.Devmode()->dmDriverExtra = 28 + 2;
  WriteCache(kDevmodeCache, {EntryOf("JobType", FeatureDataType::kByte, 1, 1, 100)});
  WriteCache(kPrinterDataCache, {});
  WriteCacheId(m_pDescription->GetIdentity());
  m_Job.Values()[1] = 3;
  auto access = Load();
  EXPECT_EQ(Text(*access, "JobType"), "SaveToMailBox");
  EXPECT_EQ(Text(*access, "StapleInMenu"), "(failed)");
  EXPECT_EQ(access->SetValueInt("StapleInMenu", 1), E_FAIL);
  EXPECT_EQ(m_Job.Values()[20], 0);
}

TEST_F(DMLiteAccessTest, EntriesFollowTheHeaderItNames) {
  // 30 bytes after the header: two entries, and 6 bytes that are not one.
  WriteCache(
      kDevmodeCache,
      {EntryOf("JobType", FeatureDataType::kByte, 1, 1, 0), EntryOf("OutputColor", FeatureDataType::kByte, 1, 1, 1)},
      6);
  WriteCache(kPrinterDataCache, {});
  WriteCacheId(m_pDescription->GetIdentity());
  m_Job.Values()[0] = 1;
  m_Job.Values()[1] = 1;
  auto access = Load();
  EXPECT_EQ(Text(*access, "JobType"), "SecurePrint");
  EXPECT_EQ(Text(*access, "OutputColor"), "Gray");

  // A header length beyond the value: stale.
  const BYTE broken[] = {0, 0, 0, 0, 1, 0, 200, 0};
  ASSERT_TRUE(Qvpf::WritePrinterDataBlob(m_Machine.printer(), kDevmodeCache, broken, sizeof broken));
  m_Job.Values()[1] = 3;
  EXPECT_EQ(Text(*Load(), "JobType"), "SaveToMailBox");
}

TEST_F(DMLiteAccessTest, WithoutAnIdentityValueOnlyIdentityZeroIsCurrent) {
  UseDescription(
      "*Feature: First\n{\n*OEMDataType: OEMDM_MUST\n*DataType: BYTE\n*DMOrder: 1\n"
      "*Option: A\n{\n*Value: 1\n}\n*Option: B\n{\n*Value: 2\n}\n}\n"
      "*Feature: Second\n{\n*OEMDataType: OEMDM_MUST\n*DataType: BYTE\n*DMOrder: 2\n"
      "*Option: C\n{\n*Value: 1\n}\n}\n");
  WriteCache(kDevmodeCache, {EntryOf("Second", FeatureDataType::kByte, 1, 1, 0)});
  WriteCache(kPrinterDataCache, {});
  m_Job.Values()[0] = 1;
  m_Job.Values()[1] = 1;
  EXPECT_EQ(Text(*Load(), "First"), "(failed)");  // the cache lists Second only
  m_pDescription->SetIdentity(5);
  EXPECT_EQ(Text(*Load(), "First"), "A");
}

TEST_F(DMLiteAccessTest, LayoutFollowsTheTextOfDmOrder) {
  UseDescription(
      "*Feature: Nine\n{\n*OEMDataType: OEMDM_MUST\n*DataType: BYTE\n*DMOrder: 9\n}\n"
      "*Feature: Ten\n{\n*OEMDataType: OEMDM_MUST\n*DataType: WORD\n*DMOrder: 10\n}\n"
      "*Feature: Two\n{\n*OEMDataType: OEMDM_MUST\n*DMOrder: 2\n"
      "*Option: One\n{\n*Value: 1\n}\n*Option: Three\n{\n*Value: 3\n}\n}\n");
  auto access = Load();
  // Ten (2 bytes), Two (4 bytes, a DWORD by default), Nine.
  EXPECT_EQ(access->SetValueInt("Nine", 300), S_OK);
  EXPECT_EQ(m_Job.Values()[6], 44);
  EXPECT_EQ(access->SetValueInt("Ten", 0x12345), S_OK);
  EXPECT_EQ(m_Job.Values()[0], 0x45);
  EXPECT_EQ(m_Job.Values()[1], 0x23);
  EXPECT_EQ(m_Job.Values()[2], 0);
  EXPECT_EQ(access->SetValueInt("Two", 3), S_OK);
  EXPECT_EQ(Text(*access, "Two"), "Three");
  EXPECT_EQ(access->SetValueInt("Two", 7), S_OK);
  EXPECT_EQ(Text(*access, "Two"), "(failed)");
  EXPECT_EQ(m_Job.Values()[2], 7);
}

TEST_F(DMLiteAccessTest, TextOptionsOfThePrivatePartAreWrittenAsTheirValues) {
  // In the description's layout JobType is the part's second byte and
  // StapleInMenu, whose options carry no "*Value:", its 21st.
  const struct {
    const char* feature;
    const char* option;
    HRESULT result;
    BYTE stored;  // the feature's byte afterwards
    int at;
  } cases[] = {
      {"JobType", "SaveToMailBox", S_OK, 3, 1},
      {"JobType", "NormalPrint", S_OK, 0, 1},
      {"JobType", "NoSuchJob", E_FAIL, 0xEE, 1},
      {"StapleInMenu", "Staple1", E_FAIL, 0xEE, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + "=" + c.option);
    m_Job.Values()[c.at] = 0xEE;  // no option's value
    auto access = Load();
    EXPECT_EQ(access->SetValueText(c.feature, c.option), c.result);
    EXPECT_EQ(m_Job.Values()[c.at], c.stored);
    EXPECT_EQ(Text(*access, c.feature), c.result == S_OK ? c.option : "(failed)");
  }
}

TEST_F(DMLiteAccessTest, WithoutAPrivatePartItsFeaturesAreNotThere) {
  auto access = Load(nullptr, false);
  EXPECT_EQ(Text(*access, "JobType"), "(failed)");
  EXPECT_EQ(access->SetValueInt("JobType", 1), E_FAIL);
  std::vector<BYTE> untouched(kValueBytes, 0);
  EXPECT_EQ(std::memcmp(m_Job.Values(), untouched.data(), kValueBytes), 0);
}

// ---------------------------------------------------------------------------
// Printer data, the public DEVMODE and the core driver

TEST_F(DMLiteAccessTest, PrinterDataFeaturesReadTheirValueOrTheDefault) {
  auto access = Load();
  EXPECT_EQ(Text(*access, "AccountingSystem"), "Standard");
  ASSERT_TRUE(Qvpf::SetPrinterDataString(m_Machine.printer(), u"DriverSettings", u"AccountingSystem", u"DepartmentID"));
  EXPECT_EQ(Text(*access, "AccountingSystem"), "DepartmentID");
}

TEST_F(DMLiteAccessTest, OtherFeaturesLiveInThePublicDevmode) {
  m_Job.Devmode()->dmCopies = 3;
  auto access = Load();
  int copies = 0;
  ASSERT_EQ(access->GetValueInt("Copies", copies), S_OK);
  EXPECT_EQ(copies, 3);
  EXPECT_EQ(Text(*access, "Copies"), "3");
  EXPECT_EQ(access->SetValueText("Collate", "Off"), S_OK);
  EXPECT_EQ(m_Job.Devmode()->dmCollate, 0);
  EXPECT_EQ(access->SetValueInt("Copies", 12), S_OK);
  EXPECT_EQ(m_Job.Devmode()->dmCopies, 12);
  // The private part is read for text only; numbers come from the public part.
  EXPECT_EQ(access->GetValueInt("JobType", copies), E_FAIL);
  EXPECT_EQ(access->GetPublicDevmode(), m_Job.Devmode());
}

TEST_F(DMLiteAccessTest, TheCoreDriverAnswersByItsOwnKeywords) {
  const struct { bool postScript; } cores[] = {{false}, {true}};
  for (const auto& core : cores) {
    SCOPED_TRACE(core.postScript ? "PostScript" : "Unidrv");
    ScopedCoreKind kind(core.postScript);
    IPrintCoreHelper* helper = core.postScript
                                   ? static_cast<IPrintCoreHelper*>(qvhost::CoreHelperPS::Create(SampleCoreTable()))
                                   : static_cast<IPrintCoreHelper*>(qvhost::CoreHelperUni::Create(SampleCoreTable()));
    std::unique_ptr<IPrintCoreHelper, HelperReleaser<IPrintCoreHelper>> owner(helper);
    auto access = Load(helper);
    // The public model has no "PaperSize": the core driver's keyword for it does.
    ASSERT_EQ(access->SetValueText("PaperSize", "SpecifySize"), S_OK);
    LPCSTR coreOption = nullptr;
    ASSERT_EQ(helper->GetOption(nullptr, 0, core.postScript ? "PageSize" : "PaperSize", &coreOption), S_OK);
    EXPECT_STREQ(coreOption, core.postScript ? "CustomPageSize" : "CUSTOMSIZE");
    EXPECT_EQ(Text(*access, "PaperSize"), "SpecifySize");
    // A DEVMODE value the public model has no option for goes to the core.
    m_Job.Devmode()->dmDuplex = 7;
    EXPECT_EQ(Text(*access, "Duplex"), "None");
    // Options without a mapping cannot be set there.
    EXPECT_EQ(access->SetValueText("PaperSize", "NoSuchSize"), E_FAIL);
  }
  auto coreless = Load();
  EXPECT_EQ(Text(*coreless, "PaperSize"), "(failed)");
  EXPECT_EQ(coreless->SetValueText("PaperSize", "A4"), E_FAIL);
}

// ---------------------------------------------------------------------------
// Options and attributes

TEST_F(DMLiteAccessTest, OptionKeywordsOfEachKindOfFeature) {
  auto access = Load();
  const struct {
    const char* feature;
    HRESULT result;
    size_t count;
    const char* first;
  } cases[] = {
      {"JobType", S_OK, 7, "NormalPrint"},        // private part
      {"AccountingSystem", S_OK, 4, "Standard"},  // printer data
      {"Collate", S_OK, 2, "On"},                 // public, from the description
      {"Duplex", S_OK, 3, "None"},                // the public model's
      {"PaperSize", S_OK, 0, "Letter"},           // by its keyword map
      {"NoSuchFeature", E_FAIL, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.feature);
    StringList options = {"stale"};
    EXPECT_EQ(access->GetOptionKeywords(c.feature, options), c.result);
    if (c.count) {
      EXPECT_EQ(options.size(), c.count);
    }
    if (c.first) {
      ASSERT_FALSE(options.empty());
      EXPECT_EQ(options.front(), c.first);
    } else {
      EXPECT_TRUE(options.empty());
    }
  }
}

TEST_F(DMLiteAccessTest, AttributesOfFeaturesOptionsAndTheDescription) {
  auto access = Load();
  const struct {
    const char* feature;
    const char* attribute;
    HRESULT result;
    StringList values;
  } features[] = {
      {"JobType", "*DefaultOption:", S_OK, {"NormalPrint"}},
      {"InputBin", "*GPDKeywordMap:", S_OK, {"InputBin"}},
      {"InputBin", "*PPDKeywordMap:", S_OK, {"InputSlot"}},
      // Not customized: nothing is.
      {"TonerSave", "*CustomizeFlag:", S_OK, {"None"}},
      {"TonerSave", "*CustomizedDefault:", S_OK, {"Off"}},
      {"JobType", "*CustomizedDefault:", E_FAIL, {}},
      {"JobType", "*Name:", E_FAIL, {}},
      {"NoSuchFeature", "*DefaultOption:", E_FAIL, {}},
  };
  for (const auto& c : features) {
    SCOPED_TRACE(std::string(c.feature) + " " + c.attribute);
    StringList values;
    EXPECT_EQ(access->GetFeatureAttributeValue(c.feature, c.attribute, values), c.result);
    EXPECT_EQ(values, c.values);
  }

  StringList values;
  EXPECT_EQ(access->GetOptionAttributeList("InputBin", "LargeCapacityTray", "*DdmMap:", values), S_OK);
  EXPECT_EQ(values, StringList{"11"});
  values.clear();
  EXPECT_EQ(access->GetOptionAttributeList("Duplex", "DuplexLongEdge", "*PPDKeywordMap:", values), S_OK);
  EXPECT_EQ(values, StringList{"DuplexNoTumble"});
  values.clear();
  EXPECT_EQ(access->GetOptionAttributeList("Duplex", "DuplexLongEdge", "*Name:", values), E_FAIL);
  EXPECT_EQ(access->GetOptionAttributeList("Duplex", "Sideways", "*DdmMap:", values), E_INVALIDARG);
  EXPECT_EQ(access->GetOptionAttributeList("NoSuchFeature", "A", "*DdmMap:", values), E_FAIL);
  EXPECT_TRUE(values.empty());

  std::string value;
  ASSERT_EQ(access->GetGlobalValue("*ModelID:", value), S_OK);
  EXPECT_EQ(value, "0x0A15");
  EXPECT_EQ(access->GetGlobalValue("*NoSuchStatement:", value), E_INVALIDARG);
  EXPECT_FALSE(access->HasDriverCustomization());
}

// ---------------------------------------------------------------------------
// Customized drivers

constexpr char kCustomized[] =
    "*CustomizedDriver: True\n"
    "*Feature: InputBin\n{\n*OEMDataType: PUBDM\n*CustomizeFlag: NotChange\n*CustomizedDefault: Tray5\n"
    "*DefaultOption: Auto\n*Option: Auto\n{\n*DdmMap: 7\n}\n*Option: Tray5\n{\n*DdmMap: 0x0F\n}\n}\n"
    "*Feature: Saving\n{\n*OEMDataType: OEMDM_MUST\n*DataType: BYTE\n*CustomizeFlag: DefaultOption\n"
    "*CustomizedDefault: On\n*DefaultOption: Off\n*Option: Off\n{\n*Value: 0\n}\n*Option: On\n{\n*Value: 1\n}\n}\n"
    "*Feature: Locked\n{\n*OEMDataType: OEMDM_MUST\n*DataType: BYTE\n*CustomizeFlag: NotChange\n"
    "*Option: Only\n{\n*Value: 4\n}\n}\n";

TEST_F(DMLiteAccessTest, ALockedFeatureKeepsItsCustomizedDefault) {
  UseDescription(kCustomized);
  auto access = Load();
  EXPECT_TRUE(access->HasDriverCustomization());

  // The paper source is set by its DEVMODE number: 0x0F is 15.
  EXPECT_EQ(access->SetValueInt("InputBin", 7), 1);
  EXPECT_EQ(access->SetValueInt("InputBin", 15), S_OK);
  EXPECT_EQ(m_Job.Devmode()->dmDefaultSource, 15);
  EXPECT_EQ(Text(*access, "InputBin"), "Tray5");

  // Without "*CustomizedDefault:" a locked feature keeps its first option.
  EXPECT_EQ(access->SetValueText("Locked", "Other"), 1);
  EXPECT_EQ(Text(*access, "Locked"), "Only");
  int number = -1;
  EXPECT_EQ(access->GetValueInt("Locked", number), S_OK);
  EXPECT_EQ(number, 0);

  // A customized default that is not locked changes nothing but the default.
  EXPECT_EQ(access->SetValueInt("Saving", 1), S_OK);
  EXPECT_EQ(Text(*access, "Saving"), "On");
  StringList values;
  EXPECT_EQ(access->GetFeatureAttributeValue("Saving", "*DefaultOption:", values), S_OK);
  EXPECT_EQ(values, StringList{"On"});
  values.clear();
  EXPECT_EQ(access->GetFeatureAttributeList("Saving", "*DefaultOption:", values), S_OK);
  EXPECT_EQ(values, StringList{"Off"});
  values.clear();
  EXPECT_EQ(access->GetFeatureAttributeList("Saving", "*CustomizeFlag:", values), S_OK);
  EXPECT_EQ(values, StringList{"DefaultOption"});
}

}  // namespace
