// The feature objects over scripted models: the customization overlay, the
// keyword and option maps between description and core driver, and the
// option list.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/base/secure_value.h"
#include "framework/model/device_model.h"
#include "framework/model/device_model_container.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/feature.h"

namespace {

using Qvpf::CDeviceModelContainer;
using Qvpf::CFeature;
using Qvpf::CFeature_GpdPpd;
using Qvpf::CFeature_PlugIn;
using Qvpf::DDNodeRef;
namespace FeatureType = Qvpf::FeatureType;
namespace InputType = Qvpf::InputType;

constexpr DDNodeRef kNode{nullptr, 1};  // the feature "F" of the description

// A model answering from tables. Texts: "feature|attribute" or
// "feature|option|attribute"; by node, the feature is "F".
class TableModel : public Qvpf::CDeviceModel {
 public:
  // Holds the ordinary narrow answers. Answer looks here last, after both wide tables, so a wide
  // entry under the same key hides the one here.
  std::map<std::string, std::string> texts;
  std::map<std::string, std::u16string> wideTexts;
  // A failed answer that still leaves a wide text behind.
  std::map<std::string, std::u16string> failedWideTexts;
  // The option each feature holds at present. A feature without an entry makes GetCurrentOption
  // fail, which is how tests express "no value stored".
  std::map<std::string, std::string> current;
  // Stored as raw pointers because EnumOptions hands out the vector's own array. The strings must
  // outlive the model, which the literals used by the tests do.
  std::map<std::string, std::vector<LPCSTR>> options;
  std::set<std::string> refusedOptions;
  // Counts calls to SetCurrentOption, refused ones included, so a test can tell that a model was
  // not even asked.
  int sets = 0;

  HRESULT GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, const void** data, DWORD* size) override {
    return Answer(std::string(feature) + "|" + attribute, type, data, size);
  }
  // Answers for the index of kNode and fails for a null or different node. The option calls by
  // node below ignore the node and go straight to "F".
  HRESULT GetFeatureAttributeOfNode(const DDNodeRef* node, LPCSTR attribute, DWORD* type, const void** data,
                                    DWORD* size) override {
    if (!node || node->index != kNode.index) return E_FAIL;
    return GetFeatureAttribute("F", attribute, type, data, size);
  }
  HRESULT GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type, const void** data,
                             DWORD* size) override {
    return Answer(std::string(feature) + "|" + option + "|" + attribute, type, data, size);
  }
  HRESULT GetOptionAttributeOfNode(const DDNodeRef*, LPCSTR option, LPCSTR attribute, DWORD* type, const void** data,
                                   DWORD* size) override {
    return GetOptionAttribute("F", option, attribute, type, data, size);
  }
  // Keeps two cases apart: an unknown feature fails, while a known one with an empty list succeeds
  // with a count of 0.
  HRESULT EnumOptions(LPCSTR feature, LPCSTR** list, DWORD* count) override {
    const auto found = options.find(feature);
    if (found == options.end()) return E_FAIL;
    *list = found->second.data();
    *count = static_cast<DWORD>(found->second.size());
    return S_OK;
  }
  HRESULT EnumOptionsOfNode(const DDNodeRef*, LPCSTR** list, DWORD* count) override {
    return EnumOptions("F", list, count);
  }
  // The pointer refers to the string inside the map, so a later SetCurrentOption on the same
  // feature can invalidate it.
  HRESULT GetCurrentOption(LPCSTR feature, LPCSTR* option) override {
    const auto found = current.find(feature);
    if (found == current.end()) return E_FAIL;
    *option = found->second.c_str();
    return S_OK;
  }
  // Ignores the devmode and answers with the model's current option.
  HRESULT GetOptionFromDevmode(const DEVMODEW*, DWORD, LPCSTR feature, LPCSTR* option) override {
    return GetCurrentOption(feature, option);
  }
  HRESULT SetCurrentOption(const PRINT_FEATURE_OPTION* pair, DWORD* result) override {
    // Counted before the refusal check, so a refused attempt shows up too.
    ++sets;
    if (refusedOptions.contains(pair->pszOption)) return E_INVALIDARG;
    current[pair->pszFeature] = pair->pszOption;
    if (result) *result = 0;
    return S_OK;
  }

 private:
  // Looks the key up in the wide texts, then the failing wide texts, then the narrow ones.
  // Successful sizes are in bytes and include the terminator: "None" is 5, a nine-character wide
  // text is 20.
  HRESULT Answer(const std::string& key, DWORD* type, const void** data, DWORD* size) {
    if (const auto wide = wideTexts.find(key); wide != wideTexts.end()) {
      *type = kADT_UNICODE;
      *data = wide->second.c_str();
      *size = static_cast<DWORD>((wide->second.size() + 1) * sizeof(char16_t));
      return S_OK;
    }
    // Sets type and data but still returns a failure, so a caller that looks at the data without
    // checking the result would pick up the wrong text.
    if (const auto failed = failedWideTexts.find(key); failed != failedWideTexts.end()) {
      *type = kADT_UNICODE;
      *data = failed->second.c_str();
      return E_FAIL;
    }
    const auto found = texts.find(key);
    if (found == texts.end()) return E_INVALIDARG;
    *type = kADT_ASCII;
    *data = found->second.c_str();
    *size = static_cast<DWORD>(found->second.size() + 1);
    return S_OK;
  }
};

// A manager that only says whether the driver is customized.
class CustomizedManager : public Qvpf::CDeviceModelMgr {
 public:
  // The answer is fixed at construction; the features under test ask it whether customization
  // applies at all.
  explicit CustomizedManager(bool customized) : m_bCustomized(customized) {}
  bool IsCustomizedDriver() override { return m_bCustomized; }

 private:
  bool m_bCustomized;
};

// A container with two scripted models, the description as the plug-in model and the core driver
// behind it. The raw pointers let a test change the tables after the container has taken
// ownership.
struct Models {
  Models() {
    auto ownedDescription = std::make_unique<TableModel>();
    auto ownedCore = std::make_unique<TableModel>();
    // Taken before the move, which empties the owning pointer; valid as long as the container
    // keeps the model.
    description = ownedDescription.get();
    core = ownedCore.get();
    container.AddModel(CDeviceModelContainer::kPlugInModel, std::move(ownedDescription));
    container.AddModel(CDeviceModelContainer::kCoreModel, std::move(ownedCore));  // a PostScript core
  }
  CDeviceModelContainer container;
  TableModel* description;
  TableModel* core;
};

// Reads the data as a narrow string, so it suits ASCII attributes; tests for wide or BOOL answers
// call GetAttribute themselves.
std::string Attribute(CFeature& feature, const char* name) {
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  if (FAILED(feature.GetAttribute(name, &type, &data, &size))) return "(failed)";
  return static_cast<const char*>(data);
}

// Copies the names out of the feature's list. A failure becomes the single entry "(failed)", which
// keeps it apart from an empty list.
std::vector<std::string> OptionList(CFeature& feature) {
  LPCSTR* list = nullptr;
  DWORD count = 0;
  if (FAILED(feature.GetOptionList(&list, &count, 0))) return {"(failed)"};
  return std::vector<std::string>(list, list + count);
}

// The flag must equal one known word exactly. "NotChange" locks the feature and customizes its
// default, "DefaultOption" does just the latter, and a combination of both or another letter case
// does neither.
TEST(Feature, CustomizeFlagWordsAreComparedWhole) {
  const struct {
    const char* flag;
    bool locked;
    bool customizedDefault;
  } cases[] = {{"NotChange", true, true},
               {"DefaultOption", false, true},
               {"None", false, false},
               {"DefaultOption NotChange", false, false},
               {"notchange", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    Models models;
    // Three different values tell the sources apart: "A4" is the customized default, "Letter" the
    // description's own default, and "A5" the option the model holds.
    models.description->texts = {
        {"F|*CustomizeFlag:", c.flag}, {"F|*CustomizedDefault:", "A4"}, {"F|DefaultOption", "Letter"}};
    models.description->current["F"] = "A5";
    CustomizedManager manager(true);
    CFeature feature(&manager, &models.container, "F", 0, false);
    LPCSTR option = nullptr;
    ASSERT_EQ(feature.GetCurrentOption(&option), S_OK);
    EXPECT_STREQ(option, c.locked ? "A4" : "A5");
    // A locked feature answers S_FALSE to a different option, which is a success code: FAILED()
    // does not catch it.
    EXPECT_EQ(feature.SetCurrentOption("Letter", 0), c.locked ? S_FALSE : S_OK);
    EXPECT_EQ(Attribute(feature, "DefaultOption"), c.customizedDefault ? "A4" : "Letter");
    // The description's own default stays readable under this name even when the customized one
    // replaces it as DefaultOption.
    EXPECT_EQ(Attribute(feature, "*FactoryDefault:"), "Letter");
    // The flag text is passed on as written, even when it is a combination that has no effect.
    EXPECT_EQ(Attribute(feature, "*CustomizeFlag:"), c.flag);
  }
}

TEST(Feature, LockedFeatureTakesOnlyItsDefaultAndNeedsAValueToAnswer) {
  Models models;
  models.description->texts = {{"F|*CustomizeFlag:", "NotChange"}, {"F|*CustomizedDefault:", "A4"}};
  CustomizedManager manager(true);
  CFeature feature(&manager, &models.container, "F", 0, false);
  LPCSTR option = nullptr;
  // The lock replaces a value that exists and does not invent one: the customized default "A4" is
  // known, yet the call fails until a model holds something.
  EXPECT_TRUE(FAILED(feature.GetCurrentOption(&option)));  // no model holds a value
  // Choosing the locked default itself is allowed and goes through to the model, which then holds
  // a value.
  EXPECT_EQ(feature.SetCurrentOption("A4", 0), S_OK);
  EXPECT_EQ(models.description->current["F"], "A4");
  // Remembered after the one accepted set, so that the refused calls below can be shown not to
  // reach the model.
  const int sets = models.description->sets;
  EXPECT_EQ(feature.SetCurrentOption(nullptr, 0), S_FALSE);
  const PRINT_FEATURE_OPTION pair{"F", "Letter"};
  DWORD written = 0, result = 0;
  // ChangeOption is a second way to set an option and obeys the same lock.
  EXPECT_EQ(feature.ChangeOption(nullptr, 0, FALSE, &pair, 1, &written, &result), S_FALSE);
  EXPECT_EQ(models.description->sets, sets);
  EXPECT_EQ(feature.SetProperty(nullptr, 0), E_FAIL);
}

TEST(Feature, CustomizationNeedsACustomizedDriver) {
  Models models;
  models.description->texts = {{"F|*CustomizeFlag:", "NotChange"}, {"F|*CustomizedDefault:", "A4"}};
  // The texts are those of a locked feature; the manager's answer alone turns the customization
  // off.
  CustomizedManager manager(false);
  CFeature feature(&manager, &models.container, "F", 0, false);
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  ASSERT_EQ(feature.GetAttribute("*CustomizeFlag:", &type, &data, &size), S_OK);
  EXPECT_STREQ(static_cast<const char*>(data), "None");
  // Four letters and the terminator: the substituted "None" has a size that matches its own text,
  // not the longer "NotChange" in the description.
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(feature.SetCurrentOption("Letter", 0), S_OK);

  // On a customized driver a feature without a flag is not customized either,
  // and a default that cannot be read is the description's.
  Models others;
  others.description->texts = {
      {"G|DefaultOption", "B5"}, {"H|*CustomizeFlag:", "DefaultOption"}, {"H|DefaultOption", "B4"}};
  CustomizedManager customized(true);
  CFeature unflagged(&customized, &others.container, "G", 0, false);
  EXPECT_EQ(Attribute(unflagged, "*CustomizeFlag:"), "None");
  // "H" is flagged for a customized default but has none, so both names for it lead to the
  // description's "B4".
  CFeature defaultOnly(&customized, &others.container, "H", 0, false);
  EXPECT_EQ(Attribute(defaultOnly, "DefaultOption"), "B4");
  EXPECT_EQ(Attribute(defaultOnly, "*CustomizedDefault:"), "B4");
}

TEST(Feature, ProtectedCustomizedDefaultIsDecoded) {
  // The stored text is the same encoded one in both rounds; the *Security: attribute decides
  // whether it is decoded.
  for (const char* security : {"Encrypt", "Plain"}) {
    SCOPED_TRACE(security);
    Models models;
    const std::string encoded = Qvpf::EncodeSecureValue("1357");
    models.description->texts = {
        {"F|*CustomizeFlag:", "NotChange"}, {"F|*CustomizedDefault:", encoded}, {"F|*Security:", security}};
    // Any value will do. A locked feature needs one in a model before it answers, and then returns
    // its default instead.
    models.description->current["F"] = "x";
    CustomizedManager manager(true);
    CFeature feature(&manager, &models.container, "F", 0, false);
    const std::string expected = std::string(security) == "Encrypt" ? "1357" : encoded;
    LPCSTR option = nullptr;
    ASSERT_EQ(feature.GetCurrentOption(&option), S_OK);
    // Compares contents, since one side is a std::string.
    EXPECT_EQ(option, expected);
    DWORD type = 0, size = 0;
    const void* data = nullptr;
    ASSERT_EQ(feature.GetAttribute("DefaultOption", &type, &data, &size), S_OK);
    // The size follows the decoded text: "1357" gives 5, whatever the length of the encoded form.
    EXPECT_EQ(size, expected.size() + 1);
  }
}

TEST(Feature, OptionListIsNarrowedOnlyByAMacroAndRebuiltWhileEmpty) {
  Models models;
  // The last argument marks the feature as needing option updates, which the "NeedOptionUpdate"
  // attribute reports further down.
  CFeature feature(nullptr, &models.container, "F", 0, true);
  // A failed build is not remembered, nor is the empty list that follows, so options that appear
  // later are still picked up. The first non-empty list is the one that stays.
  EXPECT_EQ(OptionList(feature), (std::vector<std::string>{"(failed)"}));
  models.description->options["F"] = {};
  EXPECT_TRUE(OptionList(feature).empty());
  models.description->options["F"] = {"A", "B"};
  EXPECT_EQ(OptionList(feature), (std::vector<std::string>{"A", "B"}));
  models.description->options["F"] = {"C"};
  EXPECT_EQ(OptionList(feature), (std::vector<std::string>{"A", "B"}));  // kept once built

  DWORD type = 0, size = 0;
  const void* data = nullptr;
  ASSERT_EQ(feature.GetAttribute("NeedOptionUpdate", &type, &data, &size), S_OK);
  EXPECT_EQ(type, static_cast<DWORD>(kADT_BOOL));
  EXPECT_EQ(*static_cast<const bool*>(data), true);
  // The base class reports no feature type and a computed input; the derived classes tested below
  // work these out from their models.
  EXPECT_EQ(feature.GetFeatureType(), FeatureType::kNone);
  EXPECT_EQ(feature.GetInputType(), InputType::kComputed);
}

// An unknown input type such as "Slider" counts as PickOne, and so does a missing one unless
// *Action: is present. A feature belongs to the document unless it is marked PRINTER_PROPERTY.
TEST(FeaturePlugIn, InputAndFeatureTypes) {
  const struct {
    std::map<std::string, std::string> texts;
    DWORD input;
    DWORD type;
  } cases[] = {
      {{{"F|*InputType:", "PickOne"}}, InputType::kPickOne, FeatureType::kDocument},
      {{{"F|*InputType:", "Integer"}, {"F|*Featuretype:", "PRINTER_PROPERTY"}},
       InputType::kInteger,
       FeatureType::kPrinter},
      {{{"F|*InputType:", "Text"}, {"F|*Featuretype:", "DOC_PROPERTY"}}, InputType::kText, FeatureType::kDocument},
      {{{"F|*InputType:", "Slider"}}, InputType::kPickOne, FeatureType::kDocument},
      {{{"F|*Action:", "OpenDialog"}}, InputType::kAction, FeatureType::kDocument},
      {{}, InputType::kPickOne, FeatureType::kDocument}};
  for (const auto& c : cases) {
    Models models;
    models.description->texts = c.texts;
    CFeature_PlugIn feature(nullptr, &models.container, "F", &kNode, false);
    EXPECT_EQ(feature.GetInputType(), c.input);
    EXPECT_EQ(feature.GetFeatureType(), c.type);
  }
  Models models;
  // For features of the core driver the option group decides: "InstallableOptions" makes a printer
  // feature, the other group tested here a document one.
  models.core->texts = {{"P|OpenGroupType", "InstallableOptions"}, {"Q|OpenGroupType", "General"}};
  CFeature_GpdPpd installable(nullptr, &models.container, "P");
  CFeature_GpdPpd general(nullptr, &models.container, "Q");
  EXPECT_EQ(installable.GetFeatureType(), FeatureType::kPrinter);
  EXPECT_EQ(general.GetFeatureType(), FeatureType::kDocument);
  EXPECT_EQ(general.GetInputType(), InputType::kPickOne);
}

// A description feature "F" mapped to the PostScript core's "PageSize".
struct MappedModels : Models {
  // The base constructor has already built both models, so their pointers can be used here.
  // "Small" and "Large" map to "A5" and "A3"; "A4" and "Tiny" have no map and go by their own
  // names, of which the core knows "A4".
  MappedModels() {
    description->texts = {{"F|*PPDKeywordMap:", "PageSize"},
                          {"F|Small|*PPDKeywordMap:", "A5"},
                          {"F|Large|*PPDKeywordMap:", "A3"},
                          {"F|Large|Note", "from the description"}};
    description->options["F"] = {"Small", "A4", "Large", "Tiny"};
    core->options["PageSize"] = {"A3", "A4", "A5", "Letter"};
    core->texts = {{"PageSize|A3|Note", "from the core"}, {"PageSize|A5|Note", "core A5"}};
  }
};

TEST(FeaturePlugIn, MappedOptionsTravelBothWays) {
  MappedModels models;
  CFeature_PlugIn feature(nullptr, &models.container, "F", &kNode, false);
  EXPECT_EQ(feature.GetMappedKeyword(), "PageSize");
  // Description options the core offers, in description order; "Tiny" maps
  // to nothing the core offers.
  EXPECT_EQ(OptionList(feature), (std::vector<std::string>{"Small", "A4", "Large"}));

  // "Small" is translated to the core's "A5" on the way in and back to "Small" on the way out.
  ASSERT_EQ(feature.SetCurrentOption("Small", 0), S_OK);
  EXPECT_EQ(models.core->current["PageSize"], "A5");
  LPCSTR option = nullptr;
  ASSERT_EQ(feature.GetCurrentOption(&option), S_OK);
  EXPECT_STREQ(option, "Small");
  models.core->current["PageSize"] = "Letter";  // no description counterpart
  ASSERT_EQ(feature.GetCurrentOption(&option), S_OK);
  EXPECT_STREQ(option, "Letter");

  // Under the PostScript core a refused option is not kept elsewhere.
  models.core->refusedOptions.insert("B6");
  // "B6" has no map in the description, so it reaches the core under its own name and is refused
  // there. The core's error is returned, and the zero count below shows that the description model
  // was not tried.
  EXPECT_EQ(feature.SetCurrentOption("B6", 0), E_INVALIDARG);
  EXPECT_EQ(models.description->sets, 0);

  // Option attributes: the description's first, then the core's mapped option.
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  // Both models have a note for this option, the core under its mapped name "A3"; the
  // description's wins.
  ASSERT_EQ(feature.GetOptionAttribute("Large", "Note", &type, &data, &size), S_OK);
  EXPECT_STREQ(static_cast<const char*>(data), "from the description");
  // The description has no note for "Small", so the core is asked for "PageSize", option "A5".
  ASSERT_EQ(feature.GetOptionAttribute("Small", "Note", &type, &data, &size), S_OK);
  EXPECT_STREQ(static_cast<const char*>(data), "core A5");
}

TEST(FeaturePlugIn, WithoutDescriptionOptionsTheCoreOptionsAreOffered) {
  MappedModels models;
  // The list is present but empty: EnumOptions succeeds with no options, which is not the same as
  // failing.
  models.description->options["F"] = {};
  CFeature_PlugIn feature(nullptr, &models.container, "F", &kNode, false);
  // The core's own names in the core's order: "A5" appears as such and not as "Small", although
  // the option map still exists.
  EXPECT_EQ(OptionList(feature), (std::vector<std::string>{"A3", "A4", "A5", "Letter"}));
}

TEST(FeaturePlugIn, DisplayNameFallsBackToTheCoreOnlyWhenTheDescriptionFails) {
  MappedModels models;
  models.core->wideTexts["PageSize|DisplayName"] = u"Page Size";
  // The description fails yet leaves the text "unknown" behind; the result code has to decide, not
  // the data.
  models.description->failedWideTexts["F|DisplayName"] = u"unknown";
  CFeature_PlugIn failing(nullptr, &models.container, "F", &kNode, false);
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  ASSERT_EQ(failing.GetAttribute("DisplayName", &type, &data, &size), S_OK);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(data)), u"Page Size");

  // The same feature object is asked again, so the name must be looked up anew and not kept from
  // the first answer.
  models.description->failedWideTexts.clear();
  models.description->wideTexts["F|DisplayName"] = u"unknown";
  ASSERT_EQ(failing.GetAttribute("DisplayName", &type, &data, &size), S_OK);
  // A successful answer is taken as it is, even when it reads "unknown" and the core has a better
  // name.
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(data)), u"unknown");
}

TEST(FeaturePlugIn, UnmappedFeatureAsksTheModelsInOrder) {
  Models models;
  // The description model holds nothing for "F" and fails, so the read moves on to the core.
  models.core->current["F"] = "FromCore";
  CFeature_PlugIn feature(nullptr, &models.container, "F", &kNode, false);
  EXPECT_TRUE(feature.GetMappedKeyword().empty());
  LPCSTR option = nullptr;
  ASSERT_EQ(feature.GetCurrentOption(&option), S_OK);
  EXPECT_STREQ(option, "FromCore");
  // The description model comes first and accepts, which ends the search; the core is not asked to
  // store the option as well.
  ASSERT_EQ(feature.SetCurrentOption("Mine", 0), S_OK);
  EXPECT_EQ(models.description->current["F"], "Mine");
  EXPECT_EQ(models.core->sets, 0);
}

TEST(Feature, WithoutModelsEverythingFails) {
  // An empty container leaves no model to ask, so reads, writes and the option list must fail by
  // themselves without touching a missing model.
  CDeviceModelContainer empty;
  CFeature_PlugIn feature(nullptr, &empty, "F", &kNode, false);
  LPCSTR option = nullptr;
  EXPECT_EQ(feature.GetCurrentOption(&option), E_FAIL);
  EXPECT_EQ(feature.SetCurrentOption("A", 0), E_FAIL);
  BYTE buffer[4];
  DWORD size = sizeof buffer;
  EXPECT_EQ(feature.GetProperty(buffer, &size), E_FAIL);
  EXPECT_EQ(OptionList(feature), (std::vector<std::string>{"(failed)"}));
}

}  // namespace
