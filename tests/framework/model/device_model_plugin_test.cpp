// The device model over the description: over the installed sample printer
// (its features, options, attributes, resource-module names, device fonts
// and predefined watermarks), over small descriptions of their own for the
// edge cases, and its value operations forwarded to the printer's stores.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/base/settings_kind.h"
#include "framework/base/value_state.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/description/compile_description.h"
#include "framework/description/dd_attribute.h"
#include "framework/description/device_description_plugin_bin.h"
#include "framework/description/dxd_tree.h"
#include "framework/model/device_model_plugin.h"
#include "support/machine_root.h"
#include "support/model_managers.h"
#include "support/sample_printer.h"

namespace {

using Qvpf::CDeviceModel_PlugIn;
using Qvpf::DDNodeRef;

// One attribute answer.
struct Answer {
  // E_UNEXPECTED is none of the codes the tests look for, so an Answer that no call has filled in
  // cannot pass for a success, an E_FAIL or an E_INVALIDARG.
  HRESULT result = E_UNEXPECTED;
  DWORD type = 0;
  // Borrowed, not owned. Tests compare this pointer across two calls to tell a kept text from a
  // freshly built one, so copying the bytes here would defeat those checks.
  const void* data = nullptr;
  DWORD size = 0;

  // Reads up to the terminating zero and ignores size, which is why tests check size separately.
  // It does not suit "Product", whose kADT_BINARY data is measured by its size alone. A null
  // pointer becomes "(null)" instead of being read.
  std::string Narrow() const { return data ? static_cast<const char*>(data) : "(null)"; }
  std::u16string Wide() const { return data ? static_cast<const char16_t*>(data) : u"(null)"; }
  // The byte size decides how many values come out: 16 bytes give the four of a rectangle, 8 the
  // two of a size, 4 a single number. Copying with memcpy avoids assuming that data is aligned for
  // LONG. With null data the values stay zero.
  std::vector<LONG> Longs() const {
    std::vector<LONG> values(size / sizeof(LONG));
    if (data) std::memcpy(values.data(), data, values.size() * sizeof(LONG));
    return values;
  }
};

// The wrapper passes on whatever the model wrote, even after a failure, so a caller has to look at
// result before trusting type, data or size. The three wrappers below work the same way.
Answer FeatureAttribute(CDeviceModel_PlugIn& model, const char* feature, const char* attribute) {
  Answer a;
  a.result = model.GetFeatureAttribute(feature, attribute, &a.type, &a.data, &a.size);
  return a;
}

Answer OptionAttribute(CDeviceModel_PlugIn& model, const char* feature, const char* option, const char* attribute) {
  Answer a;
  a.result = model.GetOptionAttribute(feature, option, attribute, &a.type, &a.data, &a.size);
  return a;
}

Answer GlobalAttribute(CDeviceModel_PlugIn& model, const char* attribute) {
  Answer a;
  a.result = model.GetGlobalAttribute(attribute, &a.type, &a.data, &a.size);
  return a;
}

Answer FontAttribute(CDeviceModel_PlugIn& model, const char* font, const char* attribute) {
  Answer a;
  a.result = model.GetDeviceFontAttribute(font, attribute, &a.type, &a.data, &a.size);
  return a;
}

// Goes by count and not by the closing null entry, so a count of 0 leaves the array untouched,
// even a null one.
std::vector<std::string> Strings(LPCSTR* values, DWORD count) {
  std::vector<std::string> out;
  for (DWORD i = 0; i < count; ++i) out.emplace_back(values[i]);
  return out;
}

// A failed enumeration comes back as the single entry "(failed)", which keeps it apart from a
// feature that exists but has no options, where the list is empty.
std::vector<std::string> Options(CDeviceModel_PlugIn& model, const char* feature) {
  LPCSTR* options = nullptr;
  DWORD count = 0;
  if (FAILED(model.EnumOptions(feature, &options, &count))) return {"(failed)"};
  return Strings(options, count);
}

// A model that counts how often it resolves a resource reference and loads
// a display name, to show what the cache spares.
class CountingModel : public CDeviceModel_PlugIn {
 public:
  using CDeviceModel_PlugIn::CDeviceModel_PlugIn;

  // The count goes up before the base class is called, so references that fail to parse are
  // counted too. It works because the model reaches this method through virtual dispatch; a
  // non-virtual call inside the model would go unnoticed.
  bool ParseResourceRef(LPCSTR text, std::u16string& module, DWORD& id) override {
    ++references;
    return CDeviceModel_PlugIn::ParseResourceRef(text, module, id);
  }
  // Called when a feature's display name has to be produced, not when it is served from the cache,
  // so a second request for the same name must leave the counter as it was.
  HRESULT LoadFeatureDisplayName(const DDNodeRef* feature, DWORD* type, const void** data, DWORD* size) override {
    ++feature_names;
    return CDeviceModel_PlugIn::LoadFeatureDisplayName(feature, type, data, size);
  }

  // GoogleTest builds a new fixture for each test, so both counters start from zero there and
  // tests can compare them with absolute numbers.
  int references = 0;
  int feature_names = 0;
};

// The sample printer installed, its description loaded and a model over it.
class SampleModel : public testing::Test {
 protected:
  SampleModel()
      : description_(Qvpf::CDXDSingleton::GetInstance()->LoadDescription(machine_.printer())),
        model_(description_.get(), nullptr, machine_.printer()) {}

  // The order of these three members matters. The description is loaded from the machine's printer
  // and the model holds a plain pointer to the description, so they are built in this order and
  // destroyed in reverse, the model first.
  qvtest::SamplePrinterMachine machine_;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
  CountingModel model_;
};

TEST_F(SampleModel, FeaturesComeInDescriptionOrder) {
  LPCSTR* features = nullptr;
  DWORD count = 0;
  ASSERT_EQ(model_.EnumFeatures(&features, &count), S_OK);
  const std::vector<std::string> keywords = Strings(features, count);
  // The array holds one entry more than count: a null pointer that closes it, for callers that
  // walk the list without the count.
  EXPECT_EQ(features[count], nullptr);
  // The main file's first feature, then those of the included paper file,
  // then the main file's own again; the last one is the main file's own,
  // after its last included file.
  ASSERT_GE(keywords.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(keywords.begin(), keywords.begin() + 4),
            (std::vector<std::string>{"RESDLL", "PaperSize", "CustomPageWidth", "CustomPageLength"}));
  EXPECT_EQ(keywords.back(), "SpecifyURL");

  // The node list and the keyword list must agree index by index, so that a position found in one
  // can be used in the other. The loop checks this by reading each node's text from the
  // description.
  std::vector<DDNodeRef> nodes;
  ASSERT_EQ(model_.EnumFeatureNodes(nodes), S_OK);
  ASSERT_EQ(nodes.size(), keywords.size());
  for (size_t i = 0; i < nodes.size(); ++i) EXPECT_STREQ(description_->GetNodeText(&nodes[i]), features[i]);

  // Here a missing output pointer is E_INVALIDARG, while EnumOptions answers E_FAIL for the same
  // mistake. Callers that tell the two codes apart depend on this difference.
  EXPECT_EQ(model_.EnumFeatures(nullptr, &count), E_INVALIDARG);
  EXPECT_EQ(model_.EnumFeatures(&features, nullptr), E_INVALIDARG);
}

TEST_F(SampleModel, OptionsOfAFeatureIncludeThoseOfLaterFiles) {
  // The supplement adds the large-capacity tray to the paper sources.
  EXPECT_EQ(Options(model_, "InputBin"),
            (std::vector<std::string>{"Auto", "Tray1", "Tray2", "Tray3", "Bypass", "Interposer", "LargeCapacityTray"}));
  EXPECT_EQ(Options(model_, "Duplex"), (std::vector<std::string>{"None", "DuplexLongEdge", "DuplexShortEdge"}));
  // A feature without options.
  EXPECT_EQ(Options(model_, "LightnessAll"), std::vector<std::string>{});

  LPCSTR* options = nullptr;
  DWORD count = 0;
  // An unknown feature, a null feature and a null output pointer give the same E_FAIL, so the code
  // alone does not say which of them was wrong.
  EXPECT_EQ(model_.EnumOptions("NoSuchFeature", &options, &count), E_FAIL);
  EXPECT_EQ(model_.EnumOptions(nullptr, &options, &count), E_FAIL);
  EXPECT_EQ(model_.EnumOptions("Duplex", nullptr, &count), E_FAIL);
}

TEST_F(SampleModel, AttributesOfFeaturesAndOptions) {
  struct Case {
    const char* feature;
    const char* option;  // null: a feature attribute
    const char* attribute;
    DWORD type;
    std::string text;
  } cases[] = {
      {"OutputColor", nullptr, "*InputType:", kADT_ASCII, "PickOne"},
      {"OutputColor", nullptr, "DefaultOption", kADT_ASCII, "Auto"},
      // Without "*DefaultOption:" the first option is the default.
      {"RESDLL", nullptr, "DefaultOption", kADT_ASCII, "StringRes"},
      // A bitmap names the module of option BitmapRes of feature RESDLL.
      {"OutputColor", nullptr, "*Bitmap:", kADT_ASCII, "qvstr.dll=100"},
      {"OutputColor", "Color", "*Icon:", kADT_ASCII, "qvstr.dll=100"},
      {"OutputColor", "Color", "*Value:", kADT_ASCII, "2"},
      {"InputBin", "LargeCapacityTray", "*DdmMap:", kADT_ASCII, "11"},
      // Defines of the main file hold in the file it includes.
      {"PaperSize", "A4", "*PrintableOrigin:", kADT_ASCII, "PAIR(200,200)"},
  };
  for (const Case& c : cases) {
    const Answer a = c.option ? OptionAttribute(model_, c.feature, c.option, c.attribute)
                              : FeatureAttribute(model_, c.feature, c.attribute);
    SCOPED_TRACE(std::string(c.feature) + " " + (c.option ? c.option : "-") + " " + c.attribute);
    // ASSERT and not EXPECT: after a failure type, data and size mean nothing, so the test stops
    // before reading them. The trace set just above names the case that failed.
    ASSERT_EQ(a.result, S_OK);
    EXPECT_EQ(a.type, c.type);
    EXPECT_EQ(a.Narrow(), c.text);
    // The size of a narrow text includes its terminating zero: "PickOne" has 7 characters and is
    // reported as 8 bytes.
    EXPECT_EQ(a.size, c.text.size() + 1);
  }

  const Answer registered = OptionAttribute(model_, "PaperSize", "B5", "*rcRegisterNameID:");
  ASSERT_EQ(registered.result, S_OK);
  EXPECT_EQ(registered.type, kADT_UNICODE);
  EXPECT_EQ(registered.Wide(), u"B5 (JIS)");
  // Wide sizes are in bytes and include the terminator: "B5 (JIS)" has 8 characters, with the
  // terminator 9 units of 2 bytes, so 18.
  EXPECT_EQ(registered.size, 18u);
  // Options without a register name have "unknown".
  EXPECT_EQ(OptionAttribute(model_, "Duplex", "None", "*rcRegisterNameID:").Wide(), u"unknown");

  // Two kinds of failure are kept apart. Within a known feature, an option or attribute that does
  // not exist is E_INVALIDARG; an unknown feature, a null attribute name or a null output pointer
  // is E_FAIL.
  EXPECT_EQ(OptionAttribute(model_, "OutputColor", "Purple", "*Value:").result, E_INVALIDARG);
  EXPECT_EQ(OptionAttribute(model_, "OutputColor", "Color", "*Absent:").result, E_INVALIDARG);
  EXPECT_EQ(OptionAttribute(model_, "NoSuchFeature", "Color", "*Value:").result, E_FAIL);
  EXPECT_EQ(FeatureAttribute(model_, "NoSuchFeature", "*Name:").result, E_FAIL);
  EXPECT_EQ(FeatureAttribute(model_, "OutputColor", "*Absent:").result, E_INVALIDARG);
  EXPECT_EQ(FeatureAttribute(model_, "OutputColor", nullptr).result, E_FAIL);
  DWORD type = 0;
  DWORD size = 0;
  EXPECT_EQ(model_.GetFeatureAttribute("OutputColor", "*Name:", &type, nullptr, &size), E_FAIL);
}

TEST_F(SampleModel, DisplayNamesComeFromTheDescriptionAndItsStringModule) {
  struct Case {
    const char* feature;
    const char* option;
    std::u16string name;
  } cases[] = {
      {"OutputColor", nullptr, u"Color Mode"},
      {"OutputColor", "Gray", u"Black and White"},
      {"WaterMarkDefaultList", nullptr, u"Predefined Watermarks"},
      {"OutputPaperSize", "SameAsPaperSize", u"Same as Paper Size"},
      {"PaperSize", "A4", u"A4 (210 x 297 mm)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + " " + (c.option ? c.option : "-"));
    const Answer first = c.option ? OptionAttribute(model_, c.feature, c.option, "DisplayName")
                                  : FeatureAttribute(model_, c.feature, "DisplayName");
    ASSERT_EQ(first.result, S_OK);
    EXPECT_EQ(first.type, kADT_UNICODE);
    EXPECT_EQ(first.Wide(), c.name);
    // Two bytes for each character and two for the terminator: "Color Mode" has 10 characters and
    // gives 22.
    EXPECT_EQ(first.size, 2 * c.name.size() + 2);
    const Answer second = c.option ? OptionAttribute(model_, c.feature, c.option, "DisplayName")
                                   : FeatureAttribute(model_, c.feature, "DisplayName");
    // An equal pointer, not just an equal text, shows that the second request was served from what
    // the first one kept. Callers may therefore hold on to the first pointer while they ask again.
    EXPECT_EQ(second.data, first.data);
  }
}

TEST_F(SampleModel, CachedNamesAndResolvedTextsSpareTheResourceModule) {
  // The first request costs one resolved reference and one load of the name. The repeat below must
  // return the same pointer and leave both counters at 1.
  const Answer name = FeatureAttribute(model_, "WaterMarkDefaultList", "DisplayName");
  EXPECT_EQ(name.Wide(), u"Predefined Watermarks");
  EXPECT_EQ(model_.references, 1);
  EXPECT_EQ(model_.feature_names, 1);
  EXPECT_EQ(FeatureAttribute(model_, "WaterMarkDefaultList", "DisplayName").data, name.data);
  EXPECT_EQ(model_.references, 1);
  EXPECT_EQ(model_.feature_names, 1);

  // The narrow text of a reference is kept under the reference itself.
  const Answer text = FeatureAttribute(model_, "WaterMarkDefaultList", "*rcNameID:");
  // The display name kept above is wide and does not serve this narrow request, so the reference
  // is resolved once more and the count goes from 1 to 2. Asking again costs nothing further.
  ASSERT_EQ(text.result, S_OK);
  EXPECT_EQ(text.type, kADT_ASCII);
  EXPECT_EQ(text.Narrow(), "Predefined Watermarks");
  // "Predefined Watermarks" has 21 characters, and the terminating zero makes 22 bytes. The size
  // belongs to the resolved text, not to the reference written in the description.
  EXPECT_EQ(text.size, 22u);
  EXPECT_EQ(model_.references, 2);
  EXPECT_EQ(FeatureAttribute(model_, "WaterMarkDefaultList", "*rcNameID:").data, text.data);
  EXPECT_EQ(model_.references, 2);

  // So are the texts of a predefined watermark.
  const Answer watermark = OptionAttribute(model_, "WaterMarkDefaultList", "Confidential", "*Text:");
  EXPECT_EQ(watermark.Wide(), u"CONFIDENTIAL");
  EXPECT_EQ(model_.references, 3);
  EXPECT_EQ(OptionAttribute(model_, "WaterMarkDefaultList", "Confidential", "*Text:").data, watermark.data);
  EXPECT_EQ(model_.references, 3);

  // Plain texts are the description's own, never copied.
  const Answer plain = FeatureAttribute(model_, "OutputColor", "*Name:");
  DDNodeRef feature{}, statement{};
  ASSERT_EQ(description_->FindConstruct(nullptr, &feature, "*Feature:", "OutputColor"), S_OK);
  ASSERT_EQ(description_->FindNode(&feature, &statement, "*Name:", 0), S_OK);
  // The statement is found by hand, first the feature and then its "*Name:", so that the pointer
  // can be compared with the description's own storage. Such a pointer is good only as long as the
  // description lives.
  EXPECT_EQ(plain.data, description_->GetNodeText(&statement));
  // Still 3: this text holds no reference, so reading it did not go through ParseResourceRef at
  // all.
  EXPECT_EQ(model_.references, 3);
}

TEST_F(SampleModel, PredefinedWatermarks) {
  EXPECT_EQ(Options(model_, "WaterMarkDefaultList"), (std::vector<std::string>{"Confidential", "Draft"}));
  struct Case {
    const char* option;
    const char* attribute;
    std::u16string text;
  } wide[] = {
      {"Confidential", "*Name:", u"Confidential"},
      {"Confidential", "*Text:", u"CONFIDENTIAL"},
      {"Confidential", "*FontFaceName:", u"DejaVu Sans"},
      {"Confidential", "*Bitmap:", u""},
      {"Draft", "*Name:", u"Draft"},
      {"Draft", "*Text:", u"DRAFT"},
      {"Draft", "*FontFaceName:", u"DejaVu Sans"},
  };
  for (const Case& c : wide) {
    SCOPED_TRACE(std::string(c.option) + " " + c.attribute);
    const Answer a = OptionAttribute(model_, "WaterMarkDefaultList", c.option, c.attribute);
    ASSERT_EQ(a.result, S_OK);
    EXPECT_EQ(a.type, kADT_UNICODE);
    EXPECT_EQ(a.Wide(), c.text);
    // "CONFIDENTIAL" has 12 characters and takes 26 bytes. The empty "*Bitmap:" is still a success
    // and takes 2 bytes, the terminator alone, so an empty value differs from a missing statement,
    // which is E_INVALIDARG.
    EXPECT_EQ(a.size, 2 * c.text.size() + 2);
  }
  // Every other statement is narrow text; every attribute, the display name
  // among them, is a statement of the watermark.
  const Answer weight = OptionAttribute(model_, "WaterMarkDefaultList", "Confidential", "*FontWeight:");
  EXPECT_EQ(weight.type, kADT_ASCII);
  EXPECT_EQ(weight.Narrow(), "FW_BOLD");
  // For options of other features the model puts "DisplayName" together and falls back to
  // "unknown". For a watermark the name is looked up as a statement like any other, and as there
  // is none the request fails.
  EXPECT_EQ(OptionAttribute(model_, "WaterMarkDefaultList", "Confidential", "DisplayName").result, E_INVALIDARG);
  EXPECT_EQ(OptionAttribute(model_, "WaterMarkDefaultList", "Draft", "*TimeFormat:").result, E_INVALIDARG);
  EXPECT_EQ(OptionAttribute(model_, "WaterMarkDefaultList", "Secret", "*Name:").result, E_INVALIDARG);
}

TEST_F(SampleModel, GlobalAttributes) {
  // "ColorDevice" and "Product" are special names with types of their own. Other global attributes
  // need the keyword as the description spells it, with star and colon: "*ModelName:" is found
  // below and "ModelName" is not.
  const Answer color = GlobalAttribute(model_, "ColorDevice");
  ASSERT_EQ(color.result, S_OK);
  EXPECT_EQ(color.type, kADT_BOOL);
  EXPECT_EQ(color.size, 1u);
  EXPECT_EQ(*static_cast<const BYTE*>(color.data), 1);

  const Answer product = GlobalAttribute(model_, "Product");
  ASSERT_EQ(product.result, S_OK);
  EXPECT_EQ(product.type, kADT_BINARY);
  // Binary data has no terminator in its size. The string is built from exactly size bytes, so the
  // comparison holds only if size is 17, the length of the product name; a counted zero would make
  // it fail.
  EXPECT_EQ(std::string(static_cast<const char*>(product.data), product.size), "QV Color MFP 5500");

  const Answer model = GlobalAttribute(model_, "*ModelName:");
  EXPECT_EQ(model.type, kADT_ASCII);
  EXPECT_EQ(model.Narrow(), "QV Color MFP 5500");
  EXPECT_EQ(GlobalAttribute(model_, "ModelName").result, E_INVALIDARG);
  EXPECT_EQ(GlobalAttribute(model_, nullptr).result, E_FAIL);

  const void* data = nullptr;
  DWORD size = 0;
  ASSERT_EQ(model_.GetGlobalText("*RegSubKey:", &data, &size), S_OK);
  EXPECT_STREQ(static_cast<const char*>(data), "QV\\Print Driver Data");
  // An empty keyword counts as one that is not found, E_INVALIDARG, while a null keyword is a bad
  // call, E_FAIL.
  EXPECT_EQ(model_.GetGlobalText("", &data, &size), E_INVALIDARG);
  EXPECT_EQ(model_.GetGlobalText(nullptr, &data, &size), E_FAIL);
}

TEST_F(SampleModel, DeviceFonts) {
  LPCSTR* fonts = nullptr;
  DWORD count = 0;
  ASSERT_EQ(model_.EnumDeviceFonts(&fonts, &count), S_OK);
  EXPECT_EQ(Strings(fonts, count), (std::vector<std::string>{"QVSans", "Courier", "CourierBold", "Helvetica",
                                                             "HelveticaBold", "TimesRoman", "TimesBold"}));
  EXPECT_EQ(model_.EnumDeviceFonts(nullptr, &count), E_INVALIDARG);

  const Answer name = FontAttribute(model_, "QVSans", "DisplayName");
  ASSERT_EQ(name.result, S_OK);
  EXPECT_EQ(name.type, kADT_UNICODE);
  EXPECT_EQ(name.Wide(), u"QV Sans");
  EXPECT_EQ(FontAttribute(model_, "QVSans", "DisplayName").data, name.data);
  EXPECT_EQ(FontAttribute(model_, "QVSans", "*Name:").Narrow(), "QV Sans");
  // The display name of a font that does not exist still succeeds, with "unknown", so it cannot be
  // used to test whether a font is there. Asking for "*Name:" does tell, with E_INVALIDARG.
  EXPECT_EQ(FontAttribute(model_, "NoSuchFont", "DisplayName").Wide(), u"unknown");
  EXPECT_EQ(FontAttribute(model_, "NoSuchFont", "*Name:").result, E_INVALIDARG);
  EXPECT_EQ(FontAttribute(model_, "QVSans", nullptr).result, E_FAIL);

  // The face a device font stands in for is a reference the reader resolves.
  Qvpf::CDDAttribute substitute;
  // The reader is bound to the "*SubstFont:" statement of the font, so the "*rcNameID:" asked for
  // next is the one inside that statement and not the font's own name.
  ASSERT_EQ(model_.GetDeviceFontReader("QVSans", "*SubstFont:", substitute), S_OK);
  std::vector<std::u16string> faces;
  ASSERT_EQ(substitute.GetResourceStringList("*rcNameID:", faces), S_OK);
  EXPECT_EQ(faces, std::vector<std::u16string>{u"DejaVu Sans"});
  EXPECT_EQ(model_.GetDeviceFontReader("NoSuchFont", "*Name:", substitute), E_INVALIDARG);
}

TEST_F(SampleModel, ReadersAreBoundToTheFirstStatement) {
  // One reader is used for several statements in turn; each successful call binds it anew. Bound
  // to "*Option:" of PaperSize it stands on the first option, which is why "*Name:" gives the
  // Letter text.
  Qvpf::CDDAttribute reader;
  std::string value;
  ASSERT_EQ(model_.GetFeatureReader("PaperSize", "*Option:", reader), S_OK);
  ASSERT_EQ(reader.GetString("*Name:", value), S_OK);
  EXPECT_EQ(value, "Letter (8.5 x 11 in)");
  ASSERT_EQ(model_.GetOptionReader("PaperSize", "A4", "*rcRegisterNameID:", reader), S_OK);
  ASSERT_EQ(model_.GetGlobalReader("*ModelID:", reader), S_OK);

  Qvpf::CDDAttribute option;
  ASSERT_EQ(model_.GetOptionReader("InputBin", "Tray1", "*DdmMap:", option), S_OK);
  ASSERT_EQ(model_.GetFeatureReader("InputBin", "*Option:", reader), S_OK);

  // The codes follow those of the attribute calls: a keyword or option that is not found is
  // E_INVALIDARG, while a null argument or an unknown feature is E_FAIL.
  EXPECT_EQ(model_.GetGlobalReader("*Absent:", reader), E_INVALIDARG);
  EXPECT_EQ(model_.GetGlobalReader("", reader), E_INVALIDARG);
  EXPECT_EQ(model_.GetGlobalReader(nullptr, reader), E_FAIL);
  EXPECT_EQ(model_.GetOptionReader("PaperSize", "A6", "*Name:", reader), E_INVALIDARG);
  EXPECT_EQ(model_.GetOptionReader("PaperSize", nullptr, "*Name:", reader), E_FAIL);
  EXPECT_EQ(model_.GetFeatureReader("NoSuchFeature", "*Name:", reader), E_FAIL);
}

// ---------------------------------------------------------------------------
// Small descriptions of their own, in a folder that also holds the string
// module.

class EdgeDescription {
 public:
  explicit EdgeDescription(const std::string& text) {
    std::filesystem::create_directories(root_.c_drive("desc"));
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before CDxdTree reads it. Binary mode keeps the line ends as the test wrote them.
    std::ofstream(root_.c_drive("desc/edge.dxd"), std::ios::binary) << text;
    // The resource file is stored under the name qvstr.dll because that is the module name the
    // descriptions give in "*Name:", and next to the description because that folder is set below.
    std::filesystem::copy_file(std::string(QV_RESOURCE_DIR) + "/qvstr.res", root_.c_drive("desc/qvstr.dll"));
    const Qvpf::CDxdTree tree(kPath);
    description_ = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(Qvpf::CompileDescription(tree));
    description_->SetFolderFromPath(kPath);
  }

  // The object stays owned by this class. A model built over the pointer must go first, which the
  // tests ensure by declaring the description before the model.
  Qvpf::CDeviceDescription_PlugIn* get() const { return description_.get(); }

 private:
  // The Windows spelling of the file the constructor writes as desc/edge.dxd under the root's C
  // drive. The two spellings must be changed together.
  static constexpr char16_t kPath[] = u"C:\\desc\\edge.dxd";
  // Declared before the description, so the folder on disk outlives the object that refers to it.
  qvtest::TempMachineRoot root_;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
};

// Declares the module that references of the form RESDLL.StringRes.number point into: the
// reference names feature RESDLL and option StringRes, and that option's "*Name:" gives the file,
// qvstr.dll.
constexpr char kStringModule[] = "*Feature: RESDLL\n{\n*Option: StringRes\n{\n*Name: qvstr.dll\n}\n}\n";

TEST(DeviceModelPlugIn, NeedsADescription) {
  // Written out instead of using EXPECT_THROW because the message is checked as well as the type.
  // An exception of another type is not caught here and makes GoogleTest fail the test.
  try {
    CDeviceModel_PlugIn model(nullptr, nullptr, nullptr);
    FAIL() << "constructed without a description";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "CDeviceModel_PlugIn");
  }
}

TEST(DeviceModelPlugIn, OnlyFalseAndFALSEReadAsFalse) {
  // The comparison is exact, case included: "false" and "0" both read as 1. The flag is a single
  // byte, so it is read through a BYTE pointer.
  const struct {
    const char* value;
    BYTE flag;
  } cases[] = {{"True", 1}, {"false", 1}, {"0", 1}, {"False", 0}, {"FALSE", 0}};
  for (const auto& c : cases) {
    EdgeDescription description(std::string("*ColorDevice: ") + c.value + "\n");
    CDeviceModel_PlugIn model(description.get(), nullptr, nullptr);
    const Answer a = GlobalAttribute(model, "ColorDevice");
    ASSERT_EQ(a.result, S_OK) << c.value;
    EXPECT_EQ(*static_cast<const BYTE*>(a.data), c.flag) << c.value;
  }
  EdgeDescription none("*Product: P\n");
  CDeviceModel_PlugIn model(none.get(), nullptr, nullptr);
  // A description without the statement does not read as false; the request fails, and the caller
  // has to decide what a missing flag means.
  EXPECT_EQ(GlobalAttribute(model, "ColorDevice").result, E_INVALIDARG);
  // One byte for the one letter of "P", again with no terminator counted.
  EXPECT_EQ(GlobalAttribute(model, "Product").size, 1u);
}

TEST(DeviceModelPlugIn, PageSizeValuesAreFixed) {
  // None of the numbers expected below appear in this text, so they can come only from the model.
  // PaperSize repeats the option Letter to show that the name of the feature decides, not that of
  // the option.
  EdgeDescription description(
      "*Feature: PageSize\n{\n*Option: Letter\n{\n*Name: Letter\n}\n*Option: CustomPageSize\n{\n"
      "*Name: Custom\n}\n}\n"
      "*Feature: PaperSize\n{\n*Option: Letter\n{\n*Name: Letter\n}\n}\n");
  CDeviceModel_PlugIn model(description.get(), nullptr, nullptr);
  struct Case {
    const char* option;
    const char* attribute;
    DWORD type;
    std::vector<LONG> values;
  } cases[] = {
      {"CustomPageSize", "ImageableArea", kADT_RECT, {0, 0, 210000, 297000}},
      {"CustomPageSize", "PaperDimension", kADT_SIZE, {210000, 297000}},
      {"Letter", "HWMargins", kADT_RECT, {0, 0, 210000, 297000}},
      {"Letter", "MaxMediaHeight", kADT_DWORD, {1116000}},
      {"Letter", "MaxMediaWidth", kADT_DWORD, {840000}},
      // Any option but the custom size, even one the feature does not offer.
      {"Tabloid", "MaxMediaWidth", kADT_DWORD, {840000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.attribute);
    const Answer a = OptionAttribute(model, "PageSize", c.option, c.attribute);
    ASSERT_EQ(a.result, S_OK);
    EXPECT_EQ(a.type, c.type);
    EXPECT_EQ(a.Longs(), c.values);
    // The number behind the pointer must stay put as well: a repeated request returns the same
    // address, so these values are kept by the model rather than built anew for each call.
    EXPECT_EQ(OptionAttribute(model, "PageSize", c.option, c.attribute).data, a.data);
  }
  // The other attributes of each kind of option are read from the option,
  // and so is everything of a feature by another name.
  EXPECT_EQ(OptionAttribute(model, "PageSize", "Letter", "ImageableArea").result, E_INVALIDARG);
  EXPECT_EQ(OptionAttribute(model, "PageSize", "CustomPageSize", "MaxMediaWidth").result, E_INVALIDARG);
  EXPECT_EQ(OptionAttribute(model, "PageSize", "CustomPageSize", "*Name:").Narrow(), "Custom");
  EXPECT_EQ(OptionAttribute(model, "PaperSize", "Letter", "MaxMediaWidth").result, E_INVALIDARG);
}

TEST(DeviceModelPlugIn, MissingDisplayNames) {
  EdgeDescription description(std::string(kStringModule) +
                              "*Feature: Resolution\n{\n*InputType: Integer\n*Option: 600\n*Option: 1200\n{\n"
                              "*Name: Fine\n}\n}\n"
                              "*Feature: Nameless\n{\n*InputType: PickOne\n*Option: First\n}\n"
                              // A string the module does not hold gives way to the plain name.
                              "*Feature: Missing\n{\n*rcNameID: RESDLL.StringRes.9\n*Name: Plain\n"
                              "*Option: A\n{\n*rcNameID: RESDLL.StringRes.9\n}\n}\n"
                              "*DeviceFont: Mono\n{\n*rcNameID: RESDLL.StringRes.50109\n}\n"
                              "*DeviceFont: Bare\n");
  CDeviceModel_PlugIn model(description.get(), nullptr, nullptr);
  struct Case {
    const char* feature;
    const char* option;
    std::u16string name;
  } cases[] = {
      {"Resolution", "600", u"600"},  // an option of a number feature is its number
      {"Resolution", "1200", u"Fine"},   {"Resolution", "Absent", u"Absent"}, {"Nameless", nullptr, u"unknown"},
      {"Nameless", "First", u"unknown"}, {"Missing", nullptr, u"Plain"},      {"Missing", "A", u"unknown"},
  };
  // Traced: option 600 has no block and its feature takes integers, so its own keyword is the
  // name, and even "Absent" is answered that way. First belongs to a PickOne feature and becomes
  // "unknown". Feature Missing falls back from string 9 to "*Name: Plain", while its option A has
  // no "*Name:" to fall back to.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + " " + (c.option ? c.option : "-"));
    const Answer a = c.option ? OptionAttribute(model, c.feature, c.option, "DisplayName")
                              : FeatureAttribute(model, c.feature, "DisplayName");
    ASSERT_EQ(a.result, S_OK);
    EXPECT_EQ(a.type, kADT_UNICODE);
    EXPECT_EQ(a.Wide(), c.name);
    EXPECT_EQ(a.size, 2 * c.name.size() + 2);
    const Answer again = c.option ? OptionAttribute(model, c.feature, c.option, "DisplayName")
                                  : FeatureAttribute(model, c.feature, "DisplayName");
    // The fallbacks are kept like real names, so even "unknown" comes back at the same address the
    // second time.
    EXPECT_EQ(again.data, a.data);
  }
  // Mono gets its name from the string module through the reference, and Bare, which has no
  // statements at all, gets "unknown".
  EXPECT_EQ(FontAttribute(model, "Mono", "DisplayName").Wide(), u"DejaVu Sans");
  EXPECT_EQ(FontAttribute(model, "Bare", "DisplayName").Wide(), u"unknown");
  // A string that does not load is an error where the text itself is asked for.
  EXPECT_EQ(FeatureAttribute(model, "Missing", "*rcNameID:").result, E_FAIL);
}

TEST(DeviceModelPlugIn, ReferencesNeedTheStringModuleDeclared) {
  // RESDLL is declared, but with the option Other in place of StringRes. Both would lead to the
  // same file, so the failures below come from the missing option and not from a missing module.
  EdgeDescription description(
      "*Feature: RESDLL\n{\n*Option: Other\n{\n*Name: qvstr.dll\n}\n}\n"
      "*Feature: F\n{\n*Name: RESDLL.StringRes.23052\n"
      "*Title: \"see RESDLL.Other.23052\"\n}\n");
  CDeviceModel_PlugIn model(description.get(), nullptr, nullptr);
  // The same unresolved reference has two outcomes: asking for the statement fails, while asking
  // for the display name succeeds with "unknown".
  EXPECT_EQ(FeatureAttribute(model, "F", "*Name:").result, E_FAIL);
  EXPECT_EQ(FeatureAttribute(model, "F", "DisplayName").Wide(), u"unknown");
  // Only references into the string module are resolved.
  EXPECT_EQ(FeatureAttribute(model, "F", "*Title:").Narrow(), "see RESDLL.Other.23052");

  std::u16string module;
  DWORD id = 0;
  // ParseResourceRef itself is less strict than the attribute calls: it accepts a reference to any
  // option RESDLL declares and skips text in front of it. "x RESDLL.Other.23052" gives the module
  // name from Other and the id 23052.
  EXPECT_TRUE(model.ParseResourceRef("x RESDLL.Other.23052", module, id));
  EXPECT_EQ(module, u"qvstr.dll");
  EXPECT_EQ(id, 23052u);
  EXPECT_FALSE(model.ParseResourceRef("RESDLL.StringRes.1", module, id));
  EXPECT_FALSE(model.ParseResourceRef(nullptr, module, id));
}

TEST(DeviceModelPlugIn, BitmapReferencesNameTheModuleOfAnOption) {
  EdgeDescription description(
      "*Feature: Pictures\n{\n*Option: Set\n{\n*Name: pics.dll\n}\n*Option: Nameless\n}\n"
      "*Feature: Stamp\n{\n*Bitmap: Pictures.Set.7.b\n*Option: On\n{\n*Icon: Pictures.Set.12\n"
      "*Bitmap: Pictures.Nameless.3\n}\n*Option: Off\n{\n*Icon: Pictures.Set\n}\n}\n"
      "*Feature: Blank\n{\n*Option: On\n}\n");
  CDeviceModel_PlugIn model(description.get(), nullptr, nullptr);
  // Traced: "Pictures.Set.7.b" names feature Pictures and option Set, whose "*Name:" is pics.dll.
  // What follows the second dot is taken whole, dots included, so the answer is "pics.dll=7.b", 12
  // characters and a terminator, 13 bytes.
  const Answer feature = FeatureAttribute(model, "Stamp", "*Bitmap:");
  ASSERT_EQ(feature.result, S_OK);
  EXPECT_EQ(feature.type, kADT_ASCII);
  EXPECT_EQ(feature.Narrow(), "pics.dll=7.b");
  EXPECT_EQ(feature.size, 13u);
  // The joined text exists nowhere in the description, so the model has to keep it; the equal
  // pointer shows that it is built once.
  EXPECT_EQ(FeatureAttribute(model, "Stamp", "*Bitmap:").data, feature.data);
  EXPECT_EQ(OptionAttribute(model, "Stamp", "On", "*Icon:").Narrow(), "pics.dll=12");

  EXPECT_EQ(OptionAttribute(model, "Stamp", "On", "*Bitmap:").result, E_FAIL);   // option without "*Name:"
  EXPECT_EQ(OptionAttribute(model, "Stamp", "Off", "*Icon:").result, E_FAIL);    // two parts only
  EXPECT_EQ(OptionAttribute(model, "Stamp", "Off", "*Bitmap:").result, E_FAIL);  // no statement
  // A missing "*Bitmap:" is E_FAIL, unlike other missing attributes of a known feature, which are
  // E_INVALIDARG.
  EXPECT_EQ(FeatureAttribute(model, "Blank", "*Bitmap:").result, E_FAIL);
}

TEST(DeviceModelPlugIn, KeysAndKeptTexts) {
  EdgeDescription description("*Product: P\n");
  CDeviceModel_PlugIn model(description.get(), nullptr, nullptr);
  // The key has a separator before, between and after its three parts. A null part is left empty
  // but keeps its separators, so a feature's attribute cannot share a key with that of an option:
  // without an option two separators stand side by side.
  EXPECT_EQ(model.MakeCacheKey("Duplex", nullptr, "DisplayName"), "*%*Duplex*%**%*DisplayName*%*");
  EXPECT_EQ(model.MakeCacheKey(nullptr, nullptr, nullptr), "*%**%**%**%*");
  EXPECT_EQ(model.MakeCacheKey("PageSize", "A4", "HWMargins"), "*%*PageSize*%*A4*%*HWMargins*%*");
  // Turns a bare name into the spelling that descriptions use, with star and colon. Null gives an
  // empty string and not "*:".
  EXPECT_EQ(model.MakeKeyword("Name"), "*Name:");
  EXPECT_EQ(model.MakeKeyword(nullptr), "");

  // The bytes are UTF-8 for the two non-ASCII letters. The literal is split before the last "e"
  // because a hex escape takes every hex digit that follows, and "e" is one.
  const LPCWSTR first = model.InternText(
      "Gr\xC3\xB6\xC3\x9F"
      "e");
  EXPECT_EQ(std::u16string(first), u"Größe");
  std::vector<LPCWSTR> others;
  // Enough texts to make a container that moves its elements grow several times. The string passed
  // in dies at the end of each statement, so the pointers collected here are good only if the
  // model holds its own text.
  for (int i = 0; i < 200; ++i) others.push_back(model.InternText(std::to_string(i).c_str()));
  // Later texts move none of the earlier ones.
  EXPECT_EQ(model.InternText("Gr\xC3\xB6\xC3\x9F"
                             "e"),
            first);
  EXPECT_EQ(std::u16string(first), u"Größe");
  // Equal texts share one address, so asking for "7" again finds the entry made in the loop, and
  // different texts have different ones.
  EXPECT_EQ(model.InternText("7"), others[7]);
  EXPECT_NE(others[7], others[8]);
}

// ---------------------------------------------------------------------------
// Current values, kept by the printer's stores

constexpr char kValueFeatures[] = R"(*Feature: Duplex
{
    *Option: None
    {
    }
    *Option: DuplexLongEdge
    {
    }
    *Option: DuplexShortEdge
    {
    }
}
*Feature: OutputColor
{
    *Option: Auto
    {
    }
    *Option: Gray
    {
    }
}
*Feature: StapleInMenu
{
    *Option: Off
    {
    }
    *Option: Staple1
    {
    }
}
*Feature: PrinterAddress
{
    *InputType: Text
}
*Feature: A
{
    *InputType: Text
}
*Feature: B
{
    *InputType: Text
}
*Feature: C
{
    *InputType: Text
}
*Feature: UserName
{
    *InputType: Text
    *DataType: STR(64)
    *DefaultOption: ""
    *OEMDataType: EXTERNAL
    *Featuretype: DOC_PROPERTY
}
)";

// A model over the installed sample printer and a small description whose
// features keep their values in the printer's stores; a second store set
// over the same private part reads and writes what the model does.
class ModelValues : public testing::Test {
 protected:
  ModelValues()
      : description_(qvtest::CompileDescriptionText(machine_.root(), qvtest::WithStorageClass(kValueFeatures))),
        model_(description_.get(), part_.data(), printer()),
        values_(description_.get(), printer(), part_) {}

  HANDLE printer() const { return machine_.printer(); }

  // Order matters here too: the description is compiled under the machine's root, and the model is
  // given raw pointers to the description and to the data of the private part. Both must be built
  // before the model and destroyed after it.
  qvtest::SamplePrinterMachine machine_;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
  qvtest::PrivatePart part_;
  CDeviceModel_PlugIn model_;
  qvtest::StoredValues values_;
};

TEST_F(ModelValues, ReadsAndWritesGoToTheOwner) {
  // The description's features, over the private part the model was given.
  values_.Set("Duplex", "DuplexLongEdge");
  LPCSTR option = nullptr;
  ASSERT_EQ(model_.GetCurrentOption("Duplex", &option), S_OK);
  EXPECT_STREQ(option, "DuplexLongEdge");
  // "Staple" is not a feature of this description; the nearest is StapleInMenu, and a partial name
  // does not match.
  EXPECT_EQ(model_.GetCurrentOption("Staple", &option), E_FAIL);

  // A DEVMODE given answers from its own private part, within the size given.
  qvtest::JobDevmode job(false);
  values_.Set(job, "Duplex", "DuplexShortEdge");
  ASSERT_EQ(model_.GetOptionFromDevmode(job.get(), job.size(), "Duplex", &option), S_OK);
  EXPECT_STREQ(option, "DuplexShortEdge");
  // The buffer is the same, but a size that covers only the public DEVMODEW leaves no private part
  // to read, so the call must fail and not look beyond the size it was given.
  EXPECT_EQ(model_.GetOptionFromDevmode(job.get(), sizeof(DEVMODEW), "Duplex", &option), E_FAIL);

  // Set to 7 beforehand so that the 0 checked below must have been written by the call.
  DWORD result = 7;
  const PRINT_FEATURE_OPTION color{"OutputColor", "Gray"};
  ASSERT_EQ(model_.SetCurrentOption(&color, &result), S_OK);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(values_.Get("OutputColor"), "Gray");
  // The write went to the model's own private part alone. The block below checks the other
  // direction: a write into the DEVMODE leaves the model's values as they were.
  EXPECT_NE(values_.Get(job, "OutputColor"), "Gray");

  const PRINT_FEATURE_OPTION staple{"StapleInMenu", "Staple1"};
  result = 7;
  ASSERT_EQ(model_.SetOptionInDevmode(job.get(), job.size(), &staple, &result), S_OK);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(values_.Get(job, "StapleInMenu"), "Staple1");
  EXPECT_NE(values_.Get("StapleInMenu"), "Staple1");
  EXPECT_NE(model_.SetOptionInDevmode(job.get(), sizeof(DEVMODEW), &color, &result), S_OK);
  EXPECT_EQ(model_.SetCurrentOption(nullptr, &result), E_FAIL);
  // A pair needs both its names; one without an option is refused like a null pair.
  const PRINT_FEATURE_OPTION half{"OutputColor", nullptr};
  EXPECT_EQ(model_.SetCurrentOption(&half, &result), E_FAIL);

  const BYTE bytes[] = {0x0A, 0xFF};
  ASSERT_EQ(model_.SetOptionBytes("PrinterAddress", bytes, 2), S_OK);
  // Bytes are stored as lower-case hex text, two digits for each: 0x0A becomes "0a" and 0xFF
  // becomes "ff".
  EXPECT_EQ(values_.Get("PrinterAddress"), "0aff");
  BYTE buffer[4] = {};
  // The size works both ways: it goes in as the room available and comes back as the room needed.
  // With room for 1 byte the call fails with E_OUTOFMEMORY and reports 2.
  DWORD size = 1;
  EXPECT_EQ(model_.GetOptionBytes("PrinterAddress", buffer, &size), E_OUTOFMEMORY);
  EXPECT_EQ(size, 2u);
  // The failed call has overwritten size with 2, so it is set again to the real room before the
  // next try.
  size = sizeof(buffer);
  ASSERT_EQ(model_.GetOptionBytes("PrinterAddress", buffer, &size), S_OK);
  EXPECT_EQ(buffer[0], 0x0A);
  EXPECT_EQ(buffer[1], 0xFF);
}

TEST_F(ModelValues, SetOptionsSetsTheFirstPairOnly) {
  const PRINT_FEATURE_OPTION pairs[] = {{"A", "1"}, {"B", "2"}, {"C", "3"}};
  qvtest::JobDevmode job(false);
  // Joins the values of A, B and C with a comma after each, so "1,,," means that A is "1" and the
  // others are empty. A null DEVMODE reads the printer's private part instead.
  const auto texts = [&](qvtest::JobDevmode* devmode) {
    std::string all;
    for (const char* feature : {"A", "B", "C"})
      all += (devmode ? values_.Get(*devmode, feature) : values_.Get(feature)) + ",";
    return all;
  };
  DWORD written = 9;
  DWORD result = 9;
  // This call is refused as a whole: no pair reaches the DEVMODE, and written keeps the 9 it was
  // given, so on failure its content says nothing.
  EXPECT_EQ(model_.SetOptions(job.get(), job.size(), TRUE, pairs, 2, &written, &result), E_FAIL);
  EXPECT_EQ(texts(&job), ",,,");
  EXPECT_EQ(written, 9u);

  ASSERT_EQ(model_.SetOptions(job.get(), job.size(), FALSE, pairs, 3, &written, &result), S_OK);
  // Three pairs are passed and the call succeeds, yet only A is set. A caller with several pairs
  // has to compare written with the number it passed, since S_OK does not mean that all were
  // stored.
  EXPECT_EQ(written, 1u);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(texts(&job), "1,,,");  // into the DEVMODE given
  EXPECT_EQ(texts(nullptr), ",,,");

  // The array starts at its second entry, so B is now the first pair. Without a DEVMODE it goes to
  // the model's own private part, where A is still empty because the earlier write went into the
  // job.
  ASSERT_EQ(model_.SetOptions(nullptr, 0, TRUE, &pairs[1], 1, &written, &result), S_OK);
  EXPECT_EQ(texts(nullptr), ",2,,");
  // No pair at all sets nothing.
  EXPECT_EQ(model_.SetOptions(nullptr, 0, FALSE, pairs, 0, &written, &result), E_FAIL);
  EXPECT_EQ(model_.SetOptions(nullptr, 0, FALSE, nullptr, 3, &written, &result), E_FAIL);
  EXPECT_EQ(texts(nullptr), ",2,,");
}

TEST_F(ModelValues, SettingsKindsAndStates) {
  // Saved as the user's default, the name lands in the user's settings of
  // the printer, where a load of the document sheet finds it again; a
  // DEVMODE save keeps it nowhere.
  const auto setName = [&](const char* name) {
    DWORD result = 0;
    const PRINT_FEATURE_OPTION pair{"UserName", name};
    // An ASSERT inside a lambda leaves the lambda and not the test. It also requires the lambda to
    // return nothing.
    ASSERT_EQ(model_.SetCurrentOption(&pair, &result), S_OK);
  };
  setName("alice");
  EXPECT_EQ(model_.GetStoredValueState(2, "UserName"), Qvpf::ValueState::kChanged);
  // Of the three names only "alice" is saved as the user's default. "bob" is stored with the
  // DEVMODE kind and "carol" is just set, so the load below has to replace "carol" with "alice",
  // and finding "bob" would mean that the DEVMODE save had been kept.
  model_.StoreSettings(printer(), Qvpf::SettingsKind::kUserDefault);
  setName("bob");
  model_.StoreSettings(printer(), Qvpf::SettingsKind::kDevmode);
  setName("carol");
  model_.LoadSettings(printer(), Qvpf::SettingsKind::kDocumentSheet);
  LPCSTR option = nullptr;
  ASSERT_EQ(model_.GetCurrentOption("UserName", &option), S_OK);
  EXPECT_STREQ(option, "alice");
  // The state follows the last event: kChanged after the value was set, kLoaded once the load has
  // replaced it. With 9 as the first argument the same feature answers kNotLoaded.
  EXPECT_EQ(model_.GetStoredValueState(2, "UserName"), Qvpf::ValueState::kLoaded);
  EXPECT_EQ(model_.GetStoredValueState(9, "UserName"), Qvpf::ValueState::kNotLoaded);

  // An attached part is where the values are from then on.
  qvtest::PrivatePart other;
  model_.AttachPrivateDevmode(other.data());
  DWORD result = 0;
  const PRINT_FEATURE_OPTION duplex{"Duplex", "DuplexShortEdge"};
  ASSERT_EQ(model_.SetCurrentOption(&duplex, &result), S_OK);
  // A separate store over the new part reads what the model wrote there, while values_ still looks
  // at the first part and must not see the change.
  qvtest::StoredValues attached(description_.get(), printer(), other);
  EXPECT_EQ(attached.Get("Duplex"), "DuplexShortEdge");
  EXPECT_NE(values_.Get("Duplex"), "DuplexShortEdge");
}

TEST(DeviceModelPlugIn, WithoutASettingsOwnerValuesFail) {
  EdgeDescription description("*Feature: A\n{\n*Option: B\n}\n");
  // Neither a private part nor a printer is given, so there is nowhere to keep values. The model
  // is still built without an exception; only a missing description stops it.
  CDeviceModel_PlugIn model(description.get(), nullptr, nullptr);
  LPCSTR option = nullptr;
  DWORD result = 0;
  DWORD written = 0;
  BYTE buffer[4] = {};
  DWORD size = sizeof(buffer);
  const PRINT_FEATURE_OPTION pair{"A", "B"};
  // Every read and write of a value below fails with E_FAIL, with or without the model's own part
  // as its target, and none of them reaches through the null pointers.
  EXPECT_EQ(model.GetCurrentOption("A", &option), E_FAIL);
  EXPECT_EQ(model.GetOptionFromDevmode(nullptr, 0, "A", &option), E_FAIL);
  EXPECT_EQ(model.SetCurrentOption(&pair, &result), E_FAIL);
  EXPECT_EQ(model.SetOptionInDevmode(nullptr, 0, &pair, &result), E_FAIL);
  EXPECT_EQ(model.SetOptions(nullptr, 0, FALSE, &pair, 1, &written, &result), E_FAIL);
  EXPECT_EQ(model.GetOptionBytes("A", buffer, &size), E_FAIL);
  EXPECT_EQ(model.SetOptionBytes("A", buffer, 1), E_FAIL);
  EXPECT_EQ(model.GetStoredValueState(0, "A"), 3u);
  // These three return nothing to check; the test passes over them if they come back without a
  // crash, even with a null printer.
  model.StoreSettings(nullptr, 1);
  model.LoadSettings(nullptr, 1);
  model.AttachPrivateDevmode(buffer);
  // The description side answers all the same.
  EXPECT_EQ(Options(model, "A"), std::vector<std::string>{"B"});
}

}  // namespace
