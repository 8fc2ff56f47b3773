// The render plug-in's merge with the DEVMODE emulation on, over a small
// description and an emulation section of the printer's ".cfg" that holds
// only the resolution's merge line: the
// resolution comes from the user's own default DEVMODE of the printer when
// the section says so.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <win/profileapi.h>
#include <win/winspool.h>

#include "framework/base/core_kind.h"
#include "framework/base/driver_info.h"
#include "framework/devmode/devmode_handler.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "support/core_helpers.h"
#include "support/model_managers.h"
#include "support/sample_printer.h"

namespace {

using Bytes = std::vector<BYTE>;

// Runs one OEMDM_MERGE request per table row and checks which resolution the job DEVMODE ends up
// with. Three inputs decide it: the emulation byte in the application's private part, the merge
// value in the ".cfg" section, and the user's default DEVMODE. Each row writes the last two to the
// printer before Merge builds a new handler and sends the request. The description declares a
// single BYTE feature, whose value the test places directly behind the private header, 1 for On
// and 0 for Off.
constexpr char kDescription[] = R"(*ModelName: "Emulation Test"
*Feature: DevmodeEmulation
{
    *InputType: PickOne
    *OEMDataType: OEMDM_MUST
    *DataType: BYTE
    *DMOrder: 01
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
)";

constexpr DWORD kResolutionFields = DM_PRINTQUALITY | DM_YRESOLUTION;
// Three different numbers, so a result shows whose resolution won, and 600 against 1200 would
// reveal the two user values being swapped.
constexpr SHORT kApplicationQuality = 300, kUserQuality = 600, kUserYResolution = 1200;

// kEndsBeforeResolution is a DEVMODE whose dmSize stops short of dmYResolution while its dmFields
// still names it.
enum class UserDefault { kNone, kWhole, kEndsBeforeResolution };

class DevmodeEmulationTest : public testing::Test {
 protected:
  DevmodeEmulationTest() { Qvpf::SetPostScriptCore(false); }

  // The printer's emulation section becomes the one line.
  void SetResolutionMerge(const std::u16string& merge) {
    const std::u16string cfg = Qvpf::FindDriverDependentFile(machine_.printer(), u".cfg");
    ASSERT_FALSE(cfg.empty());
    // The appended null and the one that ends c_str() form the double null that closes the section
    // data. The write replaces the whole section, so the line of an earlier row does not remain.
    const std::u16string section = u"resolution.merge=" + merge + u'\0';
    ASSERT_TRUE(WritePrivateProfileSectionW(u"DME,1", section.c_str(), cfg.c_str()));
  }

  void SetUserDefault(UserDefault kind) {
    DEVMODEW devmode{};
    // The cut drops dmYResolution but leaves dmPrintQuality inside the size. The row for this kind
    // expects neither value to be taken over.
    devmode.dmSize = kind == UserDefault::kEndsBeforeResolution ? offsetof(DEVMODEW, dmYResolution) : sizeof devmode;
    devmode.dmFields = kResolutionFields;
    devmode.dmPrintQuality = kUserQuality;
    devmode.dmYResolution = kUserYResolution;
    // Level 9 holds the current user's default; the null pointer leaves the user without one, so a
    // default from the row before does not linger.
    PRINTER_INFO_9W info{kind == UserDefault::kNone ? nullptr : &devmode};
    ASSERT_TRUE(SetPrinterW(machine_.printer(), 9, reinterpret_cast<LPBYTE>(&info), 0)) << GetLastError();
  }

  // The render plug-in's merge of an application DEVMODE asking for 300 dpi
  // into a job DEVMODE; answers the job's public part.
  DEVMODEW Merge(BYTE emulation) {
    Qvpf::CDevmodeHandler handler(machine_.printer(), description_.get());
    const DWORD size = handler.GetSize();
    Bytes in(sizeof(DEVMODEW) + size), out(sizeof(DEVMODEW) + size);
    // Input and job start alike, at 300 with both field bits set, so a difference in the answer
    // comes from the merge.
    for (Bytes* devmode : {&in, &out}) {
      DEVMODEW pub{};
      pub.dmSize = sizeof pub;
      pub.dmDriverExtra = static_cast<WORD>(size);
      pub.dmFields = kResolutionFields;
      pub.dmPrintQuality = kApplicationQuality;
      pub.dmYResolution = kApplicationQuality;
      std::memcpy(devmode->data(), &pub, sizeof pub);
      Qvpf::StampPrivateDevmodePart(devmode->data() + sizeof pub, size, size, Qvpf::PrivateDevmodeStamp::kMerge);
    }
    in[sizeof(DEVMODEW) + Qvpf::kPrivateDevmodeHeaderSize] = emulation;
    OEMDMPARAM param{};
    param.pPublicDMIn = reinterpret_cast<DEVMODEW*>(in.data());
    param.pOEMDMIn = in.data() + sizeof(DEVMODEW);
    param.pPublicDMOut = reinterpret_cast<DEVMODEW*>(out.data());
    param.pOEMDMOut = out.data() + sizeof(DEVMODEW);
    param.cbBufSize = size;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(
        Qvpf::HandleDevmodeRequest(handler, Qvpf::DevmodeCaller::kRender, OEMDM_MERGE, &param, nullptr, uni_.get()),
        S_OK);
    DEVMODEW result;
    std::memcpy(&result, out.data(), sizeof result);
    return result;
  }

  qvtest::SamplePrinterMachine machine_;
  // Compiled under the root of machine_, so it has to stay declared after it.
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_ =
      qvtest::CompileDescriptionText(machine_.root(), kDescription);
  qvtest::UniHelper uni_{qvtest::MakeUniHelper()};
};

// With merge 0 and emulation on, both resolution bits leave dmFields even if there is no usable
// user default: the second row keeps 300 x 300 but expects 0 in fields. With merge 1, or with
// emulation off, values and bits stay as the application gave them.
TEST_F(DevmodeEmulationTest, MergeZeroTakesTheResolutionFromTheUsersDefault) {
  const struct {
    const char* name;
    LPCWSTR merge;
    BYTE emulation;
    UserDefault userDefault;
    SHORT quality, yResolution;
    DWORD fields;  // the resolution bits of the job's dmFields
  } cases[] = {
      {"the user's default", u"0", 1, UserDefault::kWhole, kUserQuality, kUserYResolution, 0},
      {"no user default", u"0", 1, UserDefault::kNone, kApplicationQuality, kApplicationQuality, 0},
      {"a user default without the resolution", u"0", 1, UserDefault::kEndsBeforeResolution, kApplicationQuality,
       kApplicationQuality, 0},
      {"merge 1 keeps the application's", u"1", 1, UserDefault::kWhole, kApplicationQuality, kApplicationQuality,
       kResolutionFields},
      {"emulation off", u"0", 0, UserDefault::kWhole, kApplicationQuality, kApplicationQuality, kResolutionFields},
  };
  // Stops here if the description did not compile, before Merge hands its pointer to the handler.
  ASSERT_TRUE(description_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetResolutionMerge(c.merge);
    SetUserDefault(c.userDefault);
    const DEVMODEW job = Merge(c.emulation);
    EXPECT_EQ(job.dmPrintQuality, c.quality);
    EXPECT_EQ(job.dmYResolution, c.yResolution);
    EXPECT_EQ(job.dmFields & kResolutionFields, c.fields);
  }
}

}  // namespace
