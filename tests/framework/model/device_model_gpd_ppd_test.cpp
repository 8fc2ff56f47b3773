// The core driver's features through the Unidrv and PostScript models, over
// the sample printer's core helpers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <win/excpt.h>
#include <win/windows.h>

#include "framework/devmode/stores/favorite_registry.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "framework/model/device_model_gpd_ppd.h"
#include "host/coredriver/core_helper_ps.h"
#include "host/coredriver/core_helper_uni.h"
#include "support/core_helpers.h"
#include "support/sample_printer.h"

namespace {

using Qvpf::CDeviceModel;
using Qvpf::CDeviceModel_Gpd;
using Qvpf::CDeviceModel_Ppd;
using ::testing::_;
using ::testing::ElementsAre;
using ::testing::Return;

using qvtest::MakePsHelper;
using qvtest::MakeUniHelper;
using qvtest::SampleCoreTable;

// A failed call is recorded under the feature's name and the test goes on with an empty string.
// The result is a copy, so it stays valid when a later call changes the option.
std::string Current(CDeviceModel& model, const char* feature) {
  LPCSTR option = nullptr;
  EXPECT_EQ(model.GetCurrentOption(feature, &option), S_OK) << feature;
  return option ? option : "";
}

// Changes one option and insists on a conflict-free result. The 99 shows that the model really
// writes the result. A failed ASSERT leaves only this helper, so the calling test carries on.
void Set(CDeviceModel& model, const char* feature, const char* option) {
  const PRINT_FEATURE_OPTION pair = {feature, option};
  DWORD result = 99;
  ASSERT_EQ(model.SetCurrentOption(&pair, &result), S_OK) << feature;
  EXPECT_EQ(result, SETOPTIONS_RESULT_NO_CONFLICT);
}

// The size is in bytes and includes the terminating NUL: 20 bytes are 10 units, which gives the 9
// characters of "Page Size". It must be at least 2, or the subtraction wraps around.
std::u16string WideData(const void* data, DWORD size) {
  return std::u16string(static_cast<const char16_t*>(data), size / sizeof(char16_t) - 1);
}

// Stands in for the core driver where a test has to see the exact arguments. AddRef and Release
// are mocked as well and free nothing, so the object can live on the stack, declared before the
// model that points to it.
class MockCoreHelperUni : public IPrintCoreHelperUni {
 public:
  MOCK_METHOD(HRESULT, QueryInterface, (REFIID, void**), (override));
  MOCK_METHOD(ULONG, AddRef, (), (override));
  MOCK_METHOD(ULONG, Release, (), (override));
  MOCK_METHOD(HRESULT, GetOption, (const DEVMODEW*, DWORD, LPCSTR, LPCSTR*), (override));
  MOCK_METHOD(HRESULT, SetOptions, (DEVMODEW*, DWORD, BOOL, const PRINT_FEATURE_OPTION*, DWORD, DWORD*, DWORD*),
              (override));
  MOCK_METHOD(HRESULT, EnumConstrainedOptions, (const DEVMODEW*, DWORD, LPCSTR, LPCSTR**, DWORD*), (override));
  MOCK_METHOD(HRESULT, WhyConstrained, (const DEVMODEW*, DWORD, LPCSTR, LPCSTR, const PRINT_FEATURE_OPTION**, DWORD*),
              (override));
  MOCK_METHOD(HRESULT, EnumFeatures, (LPCSTR**, DWORD*), (override));
  MOCK_METHOD(HRESULT, EnumOptions, (LPCSTR, LPCSTR**, DWORD*), (override));
  MOCK_METHOD(HRESULT, GetFontSubstitution, (LPCWSTR, LPCWSTR*), (override));
  MOCK_METHOD(HRESULT, SetFontSubstitution, (LPCWSTR, LPCWSTR), (override));
  MOCK_METHOD(HRESULT, CreateInstanceOfMSXMLObject, (REFCLSID, IUnknown*, DWORD, REFIID, void**), (override));
  MOCK_METHOD(HRESULT, CreateGDLSnapshot, (DEVMODEW*, DWORD, DWORD, IStream**), (override));
  MOCK_METHOD(HRESULT, CreateDefaultGDLSnapshot, (DWORD, IStream**), (override));
};

TEST(CoreDeviceModel, ForwardsFeaturesOptionsAndFonts) {
  auto uni = MakeUniHelper();
  CDeviceModel_Gpd model(uni.get());
  LPCSTR* features = nullptr;
  DWORD count = 0;
  ASSERT_EQ(model.EnumFeatures(&features, &count), S_OK);
  LPCSTR* helperFeatures = nullptr;
  ASSERT_EQ(uni->EnumFeatures(&helperFeatures, &count), S_OK);
  EXPECT_EQ(features, helperFeatures);  // the core driver's own array
  LPCSTR* options = nullptr;
  ASSERT_EQ(model.EnumOptions("Duplex", &options, &count), S_OK);
  // The keywords are the core driver's own spelling, "NONE" and "VERTICAL", not the "None" and
  // "DuplexLongEdge" of the public model.
  EXPECT_THAT(std::vector<std::string>(options, options + count), ElementsAre("NONE", "VERTICAL", "HORIZONTAL"));
  EXPECT_EQ(model.EnumOptions("NoSuch", &options, &count), E_INVALIDARG);

  EXPECT_EQ(Current(model, "Duplex"), "NONE");
  Set(model, "Duplex", "VERTICAL");
  LPCSTR option = nullptr;
  // Asking the helper directly shows that the option was set in the core driver and not merely
  // remembered by the model.
  ASSERT_EQ(uni->GetOption(nullptr, 0, "Duplex", &option), S_OK);
  EXPECT_STREQ(option, "VERTICAL");
  // The zeroed devmode carries no duplex setting of its own, yet the answer is VERTICAL: the
  // sample helper replies from the option set above.
  DEVMODEW devmode{};
  ASSERT_EQ(model.GetOptionFromDevmode(&devmode, sizeof devmode, "Duplex", &option), S_OK);
  EXPECT_STREQ(option, "VERTICAL");

  LPCWSTR device = nullptr;
  ASSERT_EQ(model.GetFontSubstitution(u"Arial", &device), S_OK);
  EXPECT_EQ(std::u16string(device), u"QVSans");
  // Written through the model and read back from the helper, so the substitution also lives in the
  // core driver.
  ASSERT_EQ(model.SetFontSubstitution(u"Arial", u"QVMono"), S_OK);
  ASSERT_EQ(uni->GetFontSubstitution(u"Arial", &device), S_OK);
  EXPECT_EQ(std::u16string(device), u"QVMono");
}

TEST(CoreDeviceModel, SetCurrentOptionAsksTheCoreToResolveConflicts) {
  ::testing::NiceMock<MockCoreHelperUni> helper;
  CDeviceModel_Gpd model(&helper);
  const PRINT_FEATURE_OPTION pair = {"Duplex", "VERTICAL"};
  DWORD result = 0;
  // The model supplies the null devmode, the size 0, the TRUE that asks for conflicts to be
  // resolved, and the count 1. The pair and the result are matched by address, so they must be the
  // caller's own and not copies. S_FALSE has to come back as it is, since SUCCEEDED would also
  // accept S_OK.
  EXPECT_CALL(helper, SetOptions(nullptr, 0, TRUE, &pair, 1, _, &result)).WillOnce(Return(S_FALSE));
  EXPECT_EQ(model.SetCurrentOption(&pair, &result), S_FALSE);

  // SetOptions hands all seven arguments on unchanged.
  DEVMODEW devmode{};
  const PRINT_FEATURE_OPTION pairs[] = {{"Duplex", "NONE"}, {"PaperSize", "A3"}};
  DWORD written = 0;
  EXPECT_CALL(helper, SetOptions(&devmode, 220, FALSE, pairs, 2, &written, &result)).WillOnce(Return(E_INVALIDARG));
  EXPECT_EQ(model.SetOptions(&devmode, 220, FALSE, pairs, 2, &written, &result), E_INVALIDARG);
}

TEST(CoreDeviceModel, WithoutAHelperEveryForwardingCallFails) {
  CDeviceModel_Ppd ppd(nullptr);
  CDeviceModel_Gpd gpd(nullptr);
  // Both kinds are driven through their common base, so the same expectations hold for PostScript
  // and Unidrv.
  for (Qvpf::CDeviceModel_GpdPpd* model :
       {static_cast<Qvpf::CDeviceModel_GpdPpd*>(&ppd), static_cast<Qvpf::CDeviceModel_GpdPpd*>(&gpd)}) {
    LPCSTR* list = nullptr;
    DWORD count = 0;
    LPCSTR option = nullptr;
    LPCWSTR font = nullptr;
    const PRINT_FEATURE_OPTION pair = {"Duplex", "None"};
    DWORD result = 0;
    EXPECT_EQ(model->EnumFeatures(&list, &count), E_FAIL);
    EXPECT_EQ(model->EnumOptions("Duplex", &list, &count), E_FAIL);
    EXPECT_EQ(model->GetFontSubstitution(u"Arial", &font), E_FAIL);
    EXPECT_EQ(model->SetFontSubstitution(u"Arial", u"Courier"), E_FAIL);
    EXPECT_EQ(model->GetCurrentOption("Duplex", &option), E_FAIL);
    EXPECT_EQ(model->GetOptionFromDevmode(nullptr, 0, "Duplex", &option), E_FAIL);
    EXPECT_EQ(model->SetCurrentOption(&pair, &result), E_FAIL);
    EXPECT_EQ(model->SetOptions(nullptr, 0, TRUE, &pair, 1, &count, &result), E_FAIL);
    // The list is emptied even when the call fails, so a caller never goes on with names from an
    // earlier query.
    std::vector<std::string> features = {"stale"};
    EXPECT_FALSE(model->GetStorableFeatures(features));
    EXPECT_TRUE(features.empty());
  }
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  // Only the PostScript model is asked, because the Unidrv model fails attribute calls even with a
  // helper.
  EXPECT_EQ(ppd.GetGlobalAttribute("NickName", &type, &data, &size), E_FAIL);
  EXPECT_EQ(ppd.GetFeatureAttribute("PageSize", "DisplayName", &type, &data, &size), E_FAIL);
}

TEST(CoreDeviceModel, AccessViolationInsideTheCoreFailsTheCallOtherFaultsPassOn) {
  // Two of the lambdas capture this pair by reference, so it has to be declared before the table
  // and outlive it.
  const PRINT_FEATURE_OPTION pair = {"Duplex", "VERTICAL"};
  const struct {
    const char* method;
    std::function<HRESULT(CDeviceModel&)> call;
  } cases[] = {
      {"GetOption",
       [](CDeviceModel& m) {
         LPCSTR option = nullptr;
         return m.GetCurrentOption("Duplex", &option);
       }},
      {"GetOption",
       [](CDeviceModel& m) {
         LPCSTR option = nullptr;
         return m.GetOptionFromDevmode(nullptr, 0, "Duplex", &option);
       }},
      {"SetOptions",
       [&](CDeviceModel& m) {
         DWORD result = 0;
         return m.SetCurrentOption(&pair, &result);
       }},
      {"SetOptions",
       [&](CDeviceModel& m) {
         DWORD written = 0, result = 0;
         return m.SetOptions(nullptr, 0, TRUE, &pair, 1, &written, &result);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    // Each row needs a fresh helper: the last call of a SetOptions row succeeds and leaves
    // "Duplex" at VERTICAL, while the next row expects to start from NONE.
    auto uni = MakeUniHelper();
    CDeviceModel_Gpd model(uni.get());
    // Armed without a code, the helper raises the fault that the model turns into E_FAIL. It fires
    // once, so the Current call below already gets a normal answer, and NONE shows that the failed
    // call changed nothing.
    uni->SetThrowOnNextCall(c.method);
    EXPECT_EQ(c.call(model), E_FAIL);
    EXPECT_EQ(Current(model, "Duplex"), "NONE");
    uni->SetThrowOnNextCall(c.method, 0xC0000094u);  // integer division by zero
    EXPECT_THROW(c.call(model), StructuredException);
    // The fault is used up by the throw, and the same model works again without being re-created
    // or re-bound.
    EXPECT_EQ(c.call(model), S_OK);
  }
}

TEST(CoreDeviceModel, UnidrvModelHasNoAttributes) {
  auto uni = MakeUniHelper();
  CDeviceModel_Gpd model(uni.get());
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  EXPECT_EQ(model.GetFeatureAttribute("Duplex", "DisplayName", &type, &data, &size), E_FAIL);
  // The "%" prefix makes no difference here, whereas the PostScript model answers the display name
  // of such a feature itself.
  EXPECT_EQ(model.GetFeatureAttribute("%Duplex", "DisplayName", &type, &data, &size), E_FAIL);
  EXPECT_EQ(model.GetGlobalAttribute("NickName", &type, &data, &size), E_FAIL);
  EXPECT_EQ(model.GetOptionAttribute("Duplex", "NONE", "DisplayName", &type, &data, &size), E_FAIL);
  EXPECT_EQ(data, nullptr);
}

TEST(CoreDeviceModel, PostScriptAttributesAreCopiedAndKept) {
  auto ps = MakePsHelper();
  auto model = std::make_unique<CDeviceModel_Ppd>(ps.get());
  DWORD type = 0, size = 0;
  const void* nick = nullptr;
  ASSERT_EQ(model->GetGlobalAttribute("NickName", &type, &nick, &size), S_OK);
  EXPECT_EQ(type, kADT_ASCII);
  // The name has 20 characters, and the terminating NUL makes 21 bytes.
  ASSERT_EQ(size, 21u);
  EXPECT_STREQ(static_cast<const char*>(nick), "QV Color MFP 5500 PS");

  const void* name = nullptr;
  ASSERT_EQ(model->GetFeatureAttribute("PageSize", "DisplayName", &type, &name, &size), S_OK);
  EXPECT_EQ(type, kADT_UNICODE);
  EXPECT_EQ(WideData(name, size), u"Page Size");
  const void* area = nullptr;
  ASSERT_EQ(model->GetOptionAttribute("PageSize", "A4", "ImageableArea", &type, &area, &size), S_OK);
  EXPECT_EQ(type, kADT_RECT);
  // Four INTs of 4 bytes each; memcpy reads them without assuming anything about the alignment of
  // the returned buffer.
  ASSERT_EQ(size, 16u);
  INT rect[4];
  std::memcpy(rect, area, sizeof rect);
  EXPECT_THAT(rect, ElementsAre(12, 12, 583, 830));
  EXPECT_EQ(model->GetOptionAttribute("PageSize", "B9", "DisplayName", &type, &area, &size), E_INVALIDARG);

  // The copies outlive the core driver's helper.
  model->SetPsHelper(nullptr);
  // The model is detached before the helper is destroyed, so it never holds a pointer to a dead
  // helper.
  ps.reset();
  EXPECT_STREQ(static_cast<const char*>(nick), "QV Color MFP 5500 PS");
  // The size is given as a number because later calls have reused the variable; "Page Size" takes
  // 2 * (9 + 1) = 20 bytes.
  EXPECT_EQ(WideData(name, 20), u"Page Size");
  // Pointers handed out earlier stay valid, but a new request needs a helper even for a value that
  // was already copied.
  EXPECT_EQ(model->GetGlobalAttribute("NickName", &type, &nick, &size), E_FAIL);
}

TEST(CoreDeviceModel, PercentFeaturesAreTheirOwnDisplayNames) {
  auto ps = MakePsHelper();
  CDeviceModel_Ppd model(ps.get());
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  // An armed seam proves the core driver is not called.
  ps->SetThrowOnNextCall("GetFeatureAttribute");
  ASSERT_EQ(model.GetFeatureAttribute("%Orientation", "DisplayName", &type, &data, &size), S_OK);
  EXPECT_EQ(type, kADT_UNICODE);
  // Twelve characters and the terminating NUL, two bytes each, make 26.
  EXPECT_EQ(size, 2u * 13);
  EXPECT_EQ(WideData(data, size), u"%Orientation");
  // The fault armed above is still pending, so this first call that does reach the core driver
  // throws. Attribute calls let it pass, while the option calls turn the same default fault into
  // E_FAIL.
  EXPECT_THROW(model.GetFeatureAttribute("%Orientation", "OpenGroupType", &type, &data, &size), StructuredException);

  ps->SetThrowOnNextCall("GetOptionAttribute");
  ASSERT_EQ(model.GetOptionAttribute("%Orientation", "Landscape", "DisplayName", &type, &data, &size), S_OK);
  EXPECT_EQ(WideData(data, size), u"Landscape");
  EXPECT_EQ(size, 2u * 10);
  // "Duplex" has no "%" prefix, so even its option's display name is asked of the core driver, and
  // that sets off the pending fault.
  EXPECT_THROW(model.GetOptionAttribute("Duplex", "None", "DisplayName", &type, &data, &size), StructuredException);

  // Other attributes of a "%" feature are the core driver's.
  EXPECT_EQ(model.GetFeatureAttribute("%Orientation", "OpenGroupType", &type, &data, &size), E_INVALIDARG);
}

TEST(CoreDeviceModel, StorableFeaturesLeaveOutPublicAndInstallableFeatures) {
  auto uni = MakeUniHelper();
  auto ps = MakePsHelper();
  CDeviceModel_Gpd gpd(uni.get());
  CDeviceModel_Ppd ppd(ps.get());
  std::vector<std::string> features;
  ASSERT_TRUE(gpd.GetStorableFeatures(features));
  // "Duplex" is a feature of this helper too but is missing here. The order of the names is
  // checked as well as the set.
  EXPECT_THAT(features, ElementsAre("PaperSize", "Resolution", "MediaType"));
  ASSERT_TRUE(ppd.GetStorableFeatures(features));
  // The vector still held the three Unidrv names before the call; exactly these six remain, so the
  // list is replaced and not appended to.
  EXPECT_THAT(features,
              ElementsAre("%Orientation", "%MetafileSpooling", "PageSize", "InputSlot", "ColorModel", "Resolution"));
}

TEST(CoreDeviceModel, NamedSettingsRoundTripThroughTheUsersRegistry) {
  qvtest::SamplePrinterMachine machine;
  const HANDLE printer = machine.printer();
  const std::u16string subKey = Qvpf::MakeFavoriteSubKey(u"Office");
  {
    // The scope ends this model and its helper before anything is loaded, so the values found
    // later can only have come through the registry.
    auto ps = MakePsHelper();
    CDeviceModel_Ppd model(ps.get());
    Set(model, "PageSize", "Letter");
    Set(model, "%MetafileSpooling", "False");
    Set(model, "Duplex", "DuplexTumble");
    Set(model, "InstalledMemory", "2048MB");
    model.StoreNamedSettings(printer, u"Office");
  }
  std::u16string text;
  ASSERT_TRUE(Qvpf::GetPrinterUserString(printer, subKey, u"PageSize", text));
  EXPECT_EQ(text, u"Letter");
  // "ColorModel" was never set above: storing writes the current option of a storable feature
  // whether or not it was changed.
  ASSERT_TRUE(Qvpf::GetPrinterUserString(printer, subKey, u"ColorModel", text));
  EXPECT_EQ(text, u"CMYK");
  // Both features were set before storing but are not storable, so neither leaves a value under
  // the name.
  EXPECT_FALSE(Qvpf::GetPrinterUserString(printer, subKey, u"Duplex", text));
  EXPECT_FALSE(Qvpf::GetPrinterUserString(printer, subKey, u"InstalledMemory", text));

  // A stored option the core refuses is skipped; the others still load.
  ASSERT_TRUE(Qvpf::SetPrinterUserString(printer, subKey, u"Resolution", u"9600dpi"));
  auto ps = MakePsHelper();
  CDeviceModel_Ppd model(ps.get());
  model.LoadNamedSettings(printer, u"Office");
  EXPECT_EQ(Current(model, "PageSize"), "Letter");
  EXPECT_EQ(Current(model, "%MetafileSpooling"), "False");
  // The fresh helper's own resolution remains, because the stored 9600dpi was refused.
  EXPECT_EQ(Current(model, "Resolution"), "600dpi");
  // The first model had DuplexTumble and 2048MB; the second shows its own starting options, since
  // neither value was stored.
  EXPECT_EQ(Current(model, "Duplex"), "None");
  EXPECT_EQ(Current(model, "InstalledMemory"), "1024MB");

  // An empty name neither writes nor reads.
  const std::u16string emptySubKey = Qvpf::MakeFavoriteSubKey(u"");
  model.StoreNamedSettings(printer, u"");
  EXPECT_FALSE(Qvpf::GetPrinterUserString(printer, emptySubKey, u"PageSize", text));
  // A5 is planted under the key of the empty name, so a load that went there would turn the page
  // size from Letter to A5.
  ASSERT_TRUE(Qvpf::SetPrinterUserString(printer, emptySubKey, u"PageSize", u"A5"));
  model.LoadNamedSettings(printer, u"");
  EXPECT_EQ(Current(model, "PageSize"), "Letter");
  model.LoadNamedSettings(nullptr, u"Office");
  EXPECT_EQ(Current(model, "PageSize"), "Letter");
}

}  // namespace
