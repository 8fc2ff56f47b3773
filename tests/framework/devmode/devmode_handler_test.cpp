// The DEVMODE handler over the sample printer: the cached and stored default
// part, the paper steps of a Unidrv merge, the first-use synchronisation,
// and requests whose DEVMODEs are short, foreign or lie about their sizes.
// Buffers are exactly as large as their bytes, so a read or write past them
// shows under ASan.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <win/testing.h>

#include "framework/base/core_kind.h"
#include "framework/base/printer_data.h"
#include "framework/devmode/devmode_handler.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "support/core_helpers.h"
#include "support/model_managers.h"

namespace {

using Bytes = std::vector<BYTE>;

constexpr LCID kLocaleEnglishUs = 0x0409, kLocaleGerman = 0x0407;

// Counts the printer-data reads of the stored default.
class CountingHandler : public Qvpf::CDevmodeHandler {
 public:
  using CDevmodeHandler::CDevmodeHandler;
  const BYTE* LoadDefaultOemDevmode() override {
    ++reads;
    return CDevmodeHandler::LoadDefaultOemDevmode();
  }
  int reads = 0;
};

DEVMODEW PublicDevmode() {
  DEVMODEW devmode{};
  devmode.dmSize = sizeof devmode;
  return devmode;
}

class DevmodeHandlerTest : public testing::Test {
 protected:
  DevmodeHandlerTest() {
    Qvpf::SetPostScriptCore(false);
    qvtest::SetLocale(kLocaleGerman);
  }

  // A default part built with the sample printer's manager.
  Bytes BuildDefault(Qvpf::CDevmodeHandler& handler) {
    DEVMODEW in = PublicDevmode();
    Bytes part(handler.GetSize());
    OEMDMPARAM param{};
    param.pPublicDMIn = &in;
    param.pOEMDMOut = part.data();
    param.cbBufSize = static_cast<DWORD>(part.size());
    EXPECT_EQ(handler.BuildDefault(&param, &model_.manager()), S_OK);
    return part;
  }

  qvtest::SampleModelManager model_;
};

TEST_F(DevmodeHandlerTest, SizeAnswersFromTheCachedDefaultOnceOneIsBuilt) {
  CountingHandler handler(model_.printer());
  const DWORD size = handler.GetSize();
  EXPECT_GT(size, Qvpf::kPrivateDevmodeHeaderSize);
  const Bytes part = BuildDefault(handler);
  const int reads = handler.reads;
  // A default in printer data that no longer fits is not even read.
  const BYTE junk[4] = {1, 2, 3, 4};
  ASSERT_TRUE(Qvpf::WritePrinterDataBlob(model_.printer(), u"Default OEM DevMode", junk, sizeof junk));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(handler.GetSize(), size);
  EXPECT_EQ(handler.reads, reads);
  EXPECT_EQ(Qvpf::ReadPrivateDevmodeHeader(part.data()).bNewDefault, 1);
}

TEST_F(DevmodeHandlerTest, TheStoredDefaultIsCopiedIntoABufferThatHoldsIt) {
  Qvpf::CDevmodeHandler builder(model_.printer());
  const Bytes built = BuildDefault(builder);

  Qvpf::CDevmodeHandler handler(model_.printer());  // finds the stored copy
  Bytes out(built.size() + 4, 0xEE);
  OEMDMPARAM param{};
  param.pOEMDMOut = out.data();
  param.cbBufSize = static_cast<DWORD>(built.size() - 1);
  EXPECT_EQ(handler.CopyStoredDefault(&param, false), E_OUTOFMEMORY);
  EXPECT_EQ(out[0], 0xEE);
  param.cbBufSize = static_cast<DWORD>(out.size());
  ASSERT_EQ(handler.CopyStoredDefault(&param, false), S_OK);
  EXPECT_TRUE(std::equal(built.begin(), built.end(), out.begin()));
  EXPECT_EQ(out[built.size()], 0xEE);

  // Built under A4 paper and still fresh: a letter-paper user who may
  // administer the printer rebuilds it; without the check it is copied.
  qvtest::SetLocale(kLocaleEnglishUs);
  EXPECT_EQ(handler.CopyStoredDefault(&param, true), E_FAIL);
  EXPECT_EQ(handler.CopyStoredDefault(&param, false), S_OK);
  EXPECT_EQ(handler.CopyStoredDefault(nullptr, false), E_FAIL);
}

TEST_F(DevmodeHandlerTest, WithoutAnyStoredDefaultTheCallerBuildsOne) {
  Qvpf::CDevmodeHandler handler(model_.printer());
  Bytes out(handler.GetSize());
  OEMDMPARAM param{};
  param.pOEMDMOut = out.data();
  param.cbBufSize = static_cast<DWORD>(out.size());
  EXPECT_EQ(handler.CopyStoredDefault(&param, true), E_FAIL);
  EXPECT_FALSE(handler.RefreshStoredDefault());  // the sample driver has no ".dxdm" file
  param.cbBufSize = 8;
  EXPECT_EQ(handler.BuildDefault(&param, &model_.manager()), E_OUTOFMEMORY);
  EXPECT_EQ(handler.BuildDefault(nullptr, &model_.manager()), E_FAIL);
}

// A merge whose private parts lie in their DEVMODEs' driver-extra areas.
struct MergeRequest {
  explicit MergeRequest(DWORD partSize) : in(sizeof(DEVMODEW) + partSize), out(sizeof(DEVMODEW) + partSize) {
    for (Bytes* devmode : {&in, &out}) {
      DEVMODEW pub = PublicDevmode();
      pub.dmDriverExtra = static_cast<WORD>(partSize);
      std::memcpy(devmode->data(), &pub, sizeof pub);
      Qvpf::StampPrivateDevmodePart(devmode->data() + sizeof pub, partSize, partSize,
                                    Qvpf::PrivateDevmodeStamp::kMerge);
    }
    param.pPublicDMIn = Public(in);
    param.pOEMDMIn = in.data() + sizeof(DEVMODEW);
    param.pPublicDMOut = Public(out);
    param.pOEMDMOut = out.data() + sizeof(DEVMODEW);
    param.cbBufSize = partSize;
  }
  static DEVMODEW* Public(Bytes& devmode) { return reinterpret_cast<DEVMODEW*>(devmode.data()); }

  Bytes in, out;
  OEMDMPARAM param{};
};

TEST_F(DevmodeHandlerTest, AUnidrvMergeMatchesGivenDimensionsToTheApplicationsForm) {
  const struct {
    DWORD outFields;
    SHORT width, length;
    SHORT paperSize;
    DWORD fields;
    SHORT expectedWidth, expectedLength;
  } cases[] = {
      // Within 10 of A4 (2100 x 2970): A4 with the form's own dimensions.
      {DM_PAPERWIDTH | DM_PAPERLENGTH | DM_NUP, 2105, 2965, 9, DM_PAPERSIZE, 2100, 2970},
      {DM_PAPERWIDTH | DM_PAPERLENGTH, 2965, 2105, 9, DM_PAPERSIZE, 2100, 2970},
      // Too far: a size of the user's own.
      {DM_PAPERWIDTH | DM_PAPERLENGTH, 2150, 2970, DMPAPER_USER, DM_PAPERWIDTH | DM_PAPERLENGTH | DM_PAPERSIZE, 2150,
       2970},
      // The output names its size already, or lacks a dimension: untouched.
      {DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH, 2105, 2965, 1, DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH,
       2105, 2965},
      {DM_PAPERWIDTH, 2105, 2965, 1, DM_PAPERWIDTH, 2105, 2965},
  };
  Qvpf::CDevmodeHandler handler(model_.printer());
  for (const auto& c : cases) {
    MergeRequest request(handler.GetSize());
    DEVMODEW* in = MergeRequest::Public(request.in);
    DEVMODEW* out = MergeRequest::Public(request.out);
    in->dmFields = DM_PAPERSIZE;
    in->dmPaperSize = 9;
    out->dmFields = c.outFields;
    out->dmPaperSize = 1;
    out->dmPaperWidth = c.width;
    out->dmPaperLength = c.length;
    ASSERT_EQ(handler.Merge(&request.param), S_OK);
    SCOPED_TRACE(c.width);
    EXPECT_EQ(out->dmPaperSize, c.paperSize);
    EXPECT_EQ(out->dmFields, c.fields);
    EXPECT_EQ(out->dmPaperWidth, c.expectedWidth);
    EXPECT_EQ(out->dmPaperLength, c.expectedLength);
  }
}

TEST_F(DevmodeHandlerTest, FirstUseSetsTheLocalesPaperAndThePreConfiguredDuplexOnce) {
  qvtest::SetLocale(kLocaleEnglishUs);
  Qvpf::CDevmodeHandler handler(model_.printer());
  const qvtest::UniHelper helper = qvtest::MakeUniHelper();
  Bytes part = BuildDefault(handler);
  DEVMODEW devmode = PublicDevmode();
  handler.SyncPublicDevmode(&devmode, part.data(), helper.get());
  LPCSTR paper = nullptr, duplex = nullptr;
  ASSERT_EQ(helper->GetOption(&devmode, sizeof devmode, "PaperSize", &paper), S_OK);
  ASSERT_EQ(helper->GetOption(&devmode, sizeof devmode, "Duplex", &duplex), S_OK);
  EXPECT_STREQ(paper, "Letter");     // the part was built under letter paper
  EXPECT_STREQ(duplex, "VERTICAL");  // the sample's ".cfg" pre-configures long-edge duplex
  EXPECT_EQ(devmode.dmICMIntent, DMICM_SATURATE);
  EXPECT_EQ(Qvpf::ReadPrivateDevmodeHeader(part.data()).bNewDefault, 0);

  // Later merges leave the core driver's choices alone.
  const PRINT_FEATURE_OPTION a4{"PaperSize", "A4"};
  DWORD written = 0, result = 0;
  ASSERT_EQ(helper->SetOptions(&devmode, sizeof devmode, TRUE, &a4, 1, &written, &result), S_OK);
  handler.SyncPublicDevmode(&devmode, part.data(), helper.get());
  ASSERT_EQ(helper->GetOption(&devmode, sizeof devmode, "PaperSize", &paper), S_OK);
  EXPECT_STREQ(paper, "A4");
}

TEST_F(DevmodeHandlerTest, UntrustedPartsConvertSafelyOrAreRefused) {
  Qvpf::CDevmodeHandler handler(model_.printer());
  const DWORD size = handler.GetSize();
  const struct {
    const char* name;
    DWORD inExtra;  // bytes of the input's driver-extra area
    DWORD claimedSize;
    DWORD signature;
    bool carried;  // the input's values reach the output
  } cases[] = {
      {"current", size, size, Qvpf::kPrivateDevmodeSignature, true},
      {"foreign", size, size, 0x12345678, false},
      {"claims more than it holds", 40, 0x7FFFFFFF, Qvpf::kPrivateDevmodeSignature, false},
      {"shorter than a header", 8, size, Qvpf::kPrivateDevmodeSignature, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MergeRequest request(size);
    Bytes in(sizeof(DEVMODEW) + c.inExtra, 0x5A);
    DEVMODEW pub = PublicDevmode();
    pub.dmDriverExtra = static_cast<WORD>(c.inExtra);
    std::memcpy(in.data(), &pub, sizeof pub);
    BYTE* part = in.data() + sizeof pub;
    if (c.inExtra >= 24) {
      for (DWORD at : {0u, 12u}) {
        std::memcpy(part + at, &c.claimedSize, 4);
        std::memcpy(part + at + 4, &c.signature, 4);
        const DWORD version = Qvpf::GetPrivateDevmodeVersion();
        std::memcpy(part + at + 8, &version, 4);
      }
    }
    request.param.pPublicDMIn = reinterpret_cast<DEVMODEW*>(in.data());
    request.param.pOEMDMIn = part;
    ASSERT_EQ(handler.Merge(&request.param), S_OK);
    const BYTE* out = request.out.data() + sizeof(DEVMODEW);
    const Qvpf::PrivateDevmodePart header = Qvpf::ReadPrivateDevmodeHeader(out);
    EXPECT_EQ(header.dwSize, size);
    EXPECT_EQ(header.dwSignatureCopy, Qvpf::kPrivateDevmodeSignature);
    EXPECT_EQ(out[Qvpf::kPrivateDevmodeHeaderSize] == 0x5A, c.carried);
  }

  MergeRequest request(size);
  request.param.cbBufSize = 20;  // no room even for the header
  EXPECT_EQ(handler.Convert(&request.param), E_FAIL);
  EXPECT_EQ(handler.Merge(nullptr), E_FAIL);
  EXPECT_EQ(handler.Convert(nullptr), E_FAIL);
  EXPECT_EQ(handler.ApplyDevmodeEmulation(nullptr), E_FAIL);
}

}  // namespace
