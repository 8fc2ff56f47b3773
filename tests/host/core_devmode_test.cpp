// The core driver's DevMode requests around its DEVMODE handling, answered
// by the driver's DEVMODE handler as the user interface and the render
// plug-in answer them, under the Unidrv and the PostScript core: the size,
// the default, the conversion and the merge of an application's DEVMODE,
// with the DEVMODE emulation on and off and with customized defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <win/testing.h>

#include "framework/base/core_kind.h"
#include "framework/devmode/devmode_handler.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "framework/model/device_model_mgr.h"
#include "host/coredriver/core_devmode.h"
#include "support/core_helpers.h"
#include "support/model_managers.h"
#include "support/sample_printer.h"

namespace {

using Bytes = std::vector<BYTE>;

// The values of the part, in "*DMOrder:" order, one byte each.
constexpr size_t kOutputColor = 0, kEmulation = 1, kZoom = 3, kBypass = 4;
// One byte for each of the six BYTE features in kDescription. An index above is the feature's
// *DMOrder less one, for example 04 for ApplyZoomToApplication gives 3. Adding or reordering
// features means changing these constants too.
constexpr DWORD kValueCount = 6;

// The *ModelName line has to stay first and keep its exact text, since the customized test cuts it
// off by its length. OutputColor is the one feature whose default is not value 0, so a 2 in its
// byte shows that the defaults were really applied.
constexpr char kDescription[] = R"(*ModelName: "Handler Test"
*Feature: OutputColor
{
    *InputType: PickOne
    *OEMDataType: OEMDM_MUST
    *DataType: BYTE
    *DMOrder: 01
    *DefaultOption: Color
    *Option: Auto
    {
        *Value: 0
    }
    *Option: Gray
    {
        *Value: 1
    }
    *Option: Color
    {
        *Value: 2
    }
}
*Feature: DevmodeEmulation
{
    *InputType: PickOne
    *OEMDataType: OEMDM_MUST
    *DataType: BYTE
    *DMOrder: 02
    *DefaultOption: Off
    *Option: Off
    {
        *Value: 0
    }
    *Option: On
    {
        *Value: 1
    }
}
*Feature: ChangePaperInfoHandling
{
    *InputType: PickOne
    *OEMDataType: OEMDM_MUST
    *DataType: BYTE
    *DMOrder: 03
    *DefaultOption: Off
    *Option: Off
    {
        *Value: 0
    }
    *Option: On
    {
        *Value: 1
    }
}
*Feature: ApplyZoomToApplication
{
    *InputType: PickOne
    *OEMDataType: OEMDM_MUST
    *DataType: BYTE
    *DMOrder: 04
    *DefaultOption: Off
    *Option: Off
    {
        *Value: 0
    }
    *Option: On
    {
        *Value: 1
    }
}
*Feature: BypassPaperType
{
    *InputType: PickOne
    *OEMDataType: OEMDM_MUST
    *DataType: BYTE
    *DMOrder: 05
    *DefaultOption: Plain
    *Option: Plain
    {
        *Value: 0
        *DdmMap: 0
    }
    *Option: Thick
    {
        *Value: 1
        *DdmMap: 1
    }
    *Option: Transparency
    {
        *Value: 2
        *DdmMap: 3
    }
}
*Feature: PDLKind
{
    *InputType: PickOne
    *OEMDataType: OEMDM_MUST
    *DataType: BYTE
    *DMOrder: 06
    *DefaultOption: PCL
    *Option: PCL
    {
        *Value: 0
    }
    *Option: MRQ
    {
        *Value: 1
    }
}
)";

// The same driver delivered customized: a paper size for first use and a
// colour mode locked to black and white.
constexpr char kCustomized[] = R"(*CustomizedDriver: True
*Feature: PaperSize
{
    *InputType: PickOne
    *GPDKeywordMap: PaperSize
    *PPDKeywordMap: PageSize
    *CustomizeFlag: DefaultOption
    *CustomizedDefault: Letter
    *DefaultOption: A4
    *Option: A4
    {
        *GPDKeywordMap: A4
        *PPDKeywordMap: A4
    }
    *Option: Letter
    {
        *GPDKeywordMap: Letter
        *PPDKeywordMap: Letter
    }
}
*Feature: ColorMode
{
    *InputType: PickOne
    *OEMDataType: PUBDM
    *CustomizeFlag: NotChange
    *CustomizedDefault: Mono
    *DefaultOption: Color
    *Option: Color
    {
    }
    *Option: Mono
    {
    }
}
)";

// Chooses the caller named to the DEVMODE handler. Several expectations below differ by side
// alone, because the same merge does different work for each.
enum class Side { kUserInterface, kRender };

// One row of the test matrix. The name becomes the suffix of the test name, so it must be unique
// and hold only characters valid there.
struct Setup {
  const char* name;
  DWORD core;
  Side side;
};

// Joins the core's DEVMODE code to the driver's handler without a real core driver. A test calls
// Start first, then takes buffers from Default, alters an application's copy and merges it into a
// job's copy. CoreDevmode calls back into HandleDevmodeRequest for the plug-in's part, with the
// side and core taken from the test parameter. Until Start has run, handler_ and core_ are null.
class CoreDevmodeTest : public testing::TestWithParam<Setup> {
 protected:
  // The order matters: the manager and the handler both take the compiled description, and the
  // callback given to core_ dereferences handler_ whenever the core makes a request.
  void Start(const std::string& text) {
    description_ = qvtest::CompileDescriptionText(machine_.root(), text);
    // A zeroed block larger than the part needs, with its own size written into the first four
    // bytes. It is a member, so the pointer given to the manager stays good as long as the vector
    // is not resized.
    manager_part_.assign(4096, 0);
    const DWORD size = static_cast<DWORD>(manager_part_.size());
    std::memcpy(manager_part_.data(), &size, sizeof size);
    qvtest::BindManager(manager_, machine_.printer(), manager_devmode_, manager_part_.data(), uni_.get(),
                        description_.get());
    handler_ = std::make_unique<Qvpf::CDevmodeHandler>(machine_.printer(), description_.get());
    core_ = std::make_unique<qvhost::CoreDevmode>(
        machine_.printer(), GetParam().core, [this](DWORD mode, OEMDMPARAM* param) {
          const auto caller =
              GetParam().side == Side::kRender ? Qvpf::DevmodeCaller::kRender : Qvpf::DevmodeCaller::kUserInterface;
          // The handler's result goes back to the core unchanged, so a refusal by the handler can
          // be seen in what CoreDevmode returns.
          return Qvpf::HandleDevmodeRequest(*handler_, caller, mode, param, &manager_, helper());
        });
  }

  // Both helpers exist in every test; the parameter decides which one the handler sees. Start
  // binds the manager with the Unidrv helper in either case.
  IPrintCoreHelper* helper() {
    if (GetParam().core == Qvpf::kPostScriptCore) return ps_.get();
    return uni_.get();
  }
  const char* CoreOption(const char* feature) {
    LPCSTR option = nullptr;
    EXPECT_EQ(helper()->GetOption(nullptr, 0, feature, &option), S_OK) << feature;
    // A null option becomes a readable text, so a string comparison fails with a message that
    // shows what was missing.
    return option ? option : "(none)";
  }

  // Returns a new buffer on every call: the public DEVMODEW, then the core's part, then the
  // plug-in's part. Tests can therefore damage one copy without touching another.
  Bytes Default() {
    Bytes devmode;
    EXPECT_EQ(core_->MakeDefault(devmode), S_OK);
    return devmode;
  }
  // The reference points into the vector's storage, so it must not be used after the buffer is
  // resized or has bytes erased.
  static DEVMODEW& Public(Bytes& devmode) { return *reinterpret_cast<DEVMODEW*>(devmode.data()); }
  // Steps over the private header to the first value byte. The position comes from PluginPart, so
  // it follows the size of the core's part, which may differ between cores.
  BYTE* Values(Bytes& devmode) { return core_->PluginPart(devmode) + Qvpf::kPrivateDevmodeHeaderSize; }
  // Returns a copy of the header, so a test has to call it again after a merge to see the new
  // state.
  Qvpf::PrivateDevmodePart Header(Bytes& devmode) { return Qvpf::ReadPrivateDevmodeHeader(core_->PluginPart(devmode)); }

  qvtest::SamplePrinterMachine machine_;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
  qvtest::UniHelper uni_{qvtest::MakeUniHelper()};
  qvtest::PsHelper ps_{qvtest::MakePsHelper()};
  DEVMODEW manager_devmode_{};
  Bytes manager_part_;
  Qvpf::CDeviceModelMgr manager_;
  std::unique_ptr<Qvpf::CDevmodeHandler> handler_;
  // Declared last and so destroyed first, while the handler and manager its callback uses still
  // exist.
  std::unique_ptr<qvhost::CoreDevmode> core_;
};

TEST_P(CoreDevmodeTest, DefaultCarriesTheDescriptionDefaultsAndAMergeKeepsTheApplicationsValues) {
  Start(kDescription);
  DWORD size = 0;
  ASSERT_EQ(core_->QueryPluginSize(size), S_OK);
  // The plug-in asks for its header plus the six value bytes and nothing more, with no padding.
  EXPECT_EQ(size, Qvpf::kPrivateDevmodeHeaderSize + kValueCount);

  Bytes job = Default();
  const Qvpf::PrivateDevmodePart header = Header(job);
  EXPECT_EQ(header.dwSize, size);
  EXPECT_EQ(header.dwSignature, Qvpf::kPrivateDevmodeSignature);
  EXPECT_EQ(header.dwVersionCopy, 0x64010000u);
  EXPECT_EQ(header.bNewDefault, 1);
  EXPECT_EQ(Values(job)[kOutputColor], 2);  // "Color"
  // The default is found again, with the printer's stored copy, by a new handler.
  EXPECT_TRUE(Qvpf::CDevmodeHandler(machine_.printer(), description_.get()).LoadDefaultOemDevmode());

  // The application's copy differs from the job in two public fields and one private value, so
  // both halves of the merge are observed. Assigning dmFields, rather than adding to it, announces
  // just the orientation and the copies.
  Bytes application = Default();
  Public(application).dmOrientation = 2;
  Public(application).dmCopies = 3;
  Public(application).dmFields = DM_ORIENTATION | DM_COPIES;
  Values(application)[kOutputColor] = 1;  // "Gray"
  // The last argument is both input and output: the job's buffer holds the current settings and
  // receives the merged ones.
  ASSERT_EQ(core_->Merge(application.data(), application.size(), job), S_OK);
  EXPECT_EQ(Public(job).dmOrientation, 2);
  EXPECT_EQ(Public(job).dmCopies, 3);
  EXPECT_EQ(Values(job)[kOutputColor], 1);
  EXPECT_EQ(Header(job).dwSize, size);
  // The user interface's first merge synchronises the fresh default once.
  EXPECT_EQ(Header(job).bNewDefault, GetParam().side == Side::kUserInterface ? 0 : 1);
  if (GetParam().side == Side::kUserInterface && GetParam().core == Qvpf::kUnidrvCore) {
    EXPECT_EQ(Public(job).dmICMIntent, DMICM_SATURATE);
    EXPECT_TRUE(Public(job).dmFields & DM_ICMMETHOD);
  }
}

TEST_P(CoreDevmodeTest, EmulationReadsTheApplicationsDevmodeAsTheEarlierDriverWroteIt) {
  Start(kDescription);
  // The run with emulation off is the control: the same application DEVMODE must then pass through
  // with tray 14 and media type 3 untouched.
  for (BYTE emulation : {0, 1}) {
    SCOPED_TRACE(emulation);
    Bytes job = Default();
    Bytes application = Default();
    DEVMODEW& request = Public(application);
    request.dmFields = DM_DEFAULTSOURCE | DM_MEDIATYPE | DM_COLOR;
    request.dmDefaultSource = 14;  // the earlier driver's tray 1
    request.dmMediaType = 3;       // its thick paper
    request.dmColor = DMCOLOR_COLOR;
    Values(application)[kEmulation] = emulation;
    // Gray differs both from the job's default, Color (2), and from the emulated result, Auto (0).
    // The byte therefore tells apart a value not merged, one merged as it stands and one replaced
    // by the emulation.
    Values(application)[kOutputColor] = 1;
    ASSERT_EQ(core_->Merge(application.data(), application.size(), job), S_OK);
    // The emulation switch alone is not enough. Only the render side translates, so the user
    // interface leaves the request as the application wrote it.
    const bool applied = emulation && GetParam().side == Side::kRender;
    EXPECT_EQ(Public(job).dmDefaultSource, applied ? 1 : 14);
    EXPECT_EQ(Public(job).dmMediaType, applied ? 514u : 3u);
    // The application's colour request reaches the colour feature, and its
    // media type the bypass tray's paper.
    EXPECT_EQ(Values(job)[kOutputColor], applied ? 0 : 1);  // "Auto" or still "Gray"
    EXPECT_EQ(Values(job)[kBypass], applied ? 1 : 0);       // "Thick" or "Plain"
  }
}

TEST_P(CoreDevmodeTest, AFeatureSetThroughTheManagerReachesThePublicFields) {
  Start(kDescription);
  Bytes application = Default();
  DEVMODEW& request = Public(application);
  request.dmFields = DM_PAPERSIZE;
  request.dmPaperSize = 9;
  // The property sheet's manager over the application's DEVMODE.
  qvtest::BindManager(manager_, machine_.printer(), request, core_->PluginPart(application), uni_.get(),
                      description_.get());
  // The manager records the core it was bound under; the core's own stays.
  Qvpf::SetPostScriptCore(GetParam().core == Qvpf::kPostScriptCore);
  // The manager now works on the application's own bytes, so setting an option by name changes the
  // value byte in that buffer. The check of kZoom below confirms this before the merge is tried.
  ASSERT_EQ(manager_.SetCurrentOptionA("ApplyZoomToApplication", "On"), S_OK);
  ASSERT_EQ(manager_.SetCurrentOptionA("ChangePaperInfoHandling", "On"), S_OK);
  EXPECT_EQ(Values(application)[kZoom], 1);

  Bytes job = Default();
  // A stale width that is not A4's. Under Unidrv the merge has to replace it with 2100, so a merge
  // that left the dimension alone would be noticed.
  Public(job).dmPaperWidth = 1000;
  ASSERT_EQ(core_->Merge(application.data(), application.size(), job), S_OK);
  const bool unidrv = GetParam().core == Qvpf::kUnidrvCore;
  if (unidrv) {
    // The A4 form's own dimensions, in tenths of a millimetre.
    EXPECT_EQ(Public(job).dmPaperWidth, 2100);
    EXPECT_EQ(Public(job).dmPaperLength, 2970);
    EXPECT_TRUE(Public(job).dmFields & DM_PAPERWIDTH);
  }
  // ApplyZoomToApplication is on in all four setups, yet the scale field is announced only by the
  // user interface under Unidrv. The parentheses turn the flag into a bool to compare with that
  // condition.
  EXPECT_EQ((Public(job).dmFields & DM_SCALE) != 0, unidrv && GetParam().side == Side::kUserInterface);
  EXPECT_EQ(Public(job).dmFields & DM_NUP, 0u);
}

TEST_P(CoreDevmodeTest, CustomizedDefaultsApplyOnFirstUseAndLockedOnesAfterEveryMerge) {
  // The customized text goes in front, so the *ModelName line is skipped by advancing the pointer
  // past its characters. The six value features follow unchanged.
  Start(std::string(kCustomized) + (kDescription + std::strlen("*ModelName: \"Handler Test\"\n")));
  Bytes job = Default();
  Bytes application = Default();
  // The application asks for colour outright, against the locked black and white, so the render
  // side's monochrome result cannot come from a missing request.
  Public(application).dmColor = DMCOLOR_COLOR;
  Public(application).dmFields = DM_COLOR;
  ASSERT_EQ(core_->Merge(application.data(), application.size(), job), S_OK);
  const bool postScript = GetParam().core == Qvpf::kPostScriptCore;
  if (GetParam().side == Side::kUserInterface) {
    // First use: the customized paper size reaches the core driver.
    EXPECT_STREQ(CoreOption(postScript ? "PageSize" : "PaperSize"), "Letter");
    return;
  }
  // The render side enforces the locked colour mode after every merge.
  EXPECT_EQ(Public(job).dmColor, DMCOLOR_MONOCHROME);
}

// Each case damages a good DEVMODE in one way. Refusal with E_INVALIDARG is for a public part that
// cannot be read; a bad private part gives S_OK and leaves the job with its own values. Cutting to
// 60 bytes ends the buffer inside the 64-byte device name, before dmSize at offset 68.
TEST_P(CoreDevmodeTest, UntrustedApplicationDevmodesMergeSafelyOrAreRefused) {
  Start(kDescription);
  DWORD size = 0;
  ASSERT_EQ(core_->QueryPluginSize(size), S_OK);
  const Bytes current = Default();
  const DWORD publicSize = sizeof(DEVMODEW);
  // The plug-in's part begins at publicSize + corePart. The core's part is asked for its size
  // because the damage below addresses bytes by offset.
  const WORD corePart = core_->core_part_size();
  const struct {
    const char* name;
    std::function<void(Bytes&)> damage;
    HRESULT result;
    bool carried;  // the application's value reaches the job
  } cases[] = {
      {"as made", [](Bytes&) {}, S_OK, true},
      {"too short to name its size", [](Bytes& d) { d.resize(60); }, E_INVALIDARG, false},
      {"a public part shorter than its fields", [](Bytes& d) { Public(d).dmSize = 40; }, E_INVALIDARG, false},
      {"an older, shorter public part",
       [&](Bytes& d) {
         // The public part of an older system ends before the ICM fields.
         d.erase(d.begin() + offsetof(DEVMODEW, dmICMMethod), d.begin() + publicSize);
         // After the erase the private parts directly follow the shorter public part, and dmSize
         // has to say so, since it tells where they begin.
         Public(d).dmSize = offsetof(DEVMODEW, dmICMMethod);
       },
       S_OK, true},
      // The values it holds travel; those cut off keep the defaults.
      {"truncated inside the driver's part", [&](Bytes& d) { d.resize(publicSize + corePart + 30); }, S_OK, true},
      {"more driver-extra bytes claimed than given", [](Bytes& d) { Public(d).dmDriverExtra = 0xFFFF; }, S_OK, true},
      {"a core part length past the end",
       [&](Bytes& d) {
         const WORD length = 0xFFF0;
         // The core's length field lies at a different offset in each core's part. The value
         // 0xFFF0 points far past the end of the buffer, so the plug-in's part cannot be found by
         // it and the job keeps Color.
         std::memcpy(d.data() + publicSize + (GetParam().core == Qvpf::kPostScriptCore ? 114 : 8), &length, 2);
       },
       S_OK, false},
      {"another driver's part", [&](Bytes& d) { d[publicSize + corePart + 4] ^= 0xFF; }, S_OK, false},
      {"an older driver's part",
       [&](Bytes& d) {
         BYTE* part = d.data() + publicSize + corePart;
         const DWORD version = 0x50000000;
         std::memcpy(part + 8, &version, 4);
         std::memset(part + 12, 0, 12);  // the older layout has no second header
       },
       S_OK, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes application = current;
    // Set before the damage, because erasing or truncating bytes can move or cut the place where
    // this value is stored.
    Values(application)[kOutputColor] = 1;
    c.damage(application);
    Bytes job = Default();
    EXPECT_EQ(core_->Merge(application.data(), application.size(), job), c.result);
    // Checked for refused merges as well: whatever the input, the job must end with a whole header
    // of the right size and signature.
    const Qvpf::PrivateDevmodePart header = Header(job);
    EXPECT_EQ(header.dwSize, size);
    EXPECT_EQ(header.dwSignatureCopy, Qvpf::kPrivateDevmodeSignature);
    EXPECT_EQ(Values(job)[kOutputColor], c.carried ? 1 : 2);
  }
}

TEST_P(CoreDevmodeTest, FirstUseSendsTrueTypeAsBitmapsWhereTheLocaleNeedsIt) {
  Start(kDescription);
  const struct {
    LCID locale;
    SHORT ttOption;
  } cases[] = {{0x0408, 1}, {0x0407, 3}};  // Greece (country 30): "Bitmap"; Germany: "SubDev"
  for (const auto& c : cases) {
    qvtest::SetLocale(c.locale);
    Bytes job = Default();
    // A copy of the fresh default that announces no fields, so a change to dmTTOption cannot be
    // the application's request. Default is called again for each locale because the adjustment
    // belongs to first use.
    Bytes application = job;
    Public(application).dmFields = 0;
    // Neither expected result is 2, so the user interface must have written the field, while the
    // render side must leave the 2 in place.
    Public(job).dmTTOption = 2;
    ASSERT_EQ(core_->Merge(application.data(), application.size(), job), S_OK);
    EXPECT_EQ(Public(job).dmTTOption, GetParam().side == Side::kUserInterface ? c.ttOption : 2) << c.locale;
  }
}

INSTANTIATE_TEST_SUITE_P(Cores, CoreDevmodeTest,
                         testing::Values(Setup{"UnidrvUi", Qvpf::kUnidrvCore, Side::kUserInterface},
                                         Setup{"UnidrvRender", Qvpf::kUnidrvCore, Side::kRender},
                                         Setup{"PostScriptUi", Qvpf::kPostScriptCore, Side::kUserInterface},
                                         Setup{"PostScriptRender", Qvpf::kPostScriptCore, Side::kRender}),
                         [](const testing::TestParamInfo<Setup>& info) { return std::string(info.param.name); });

}  // namespace
