// The device capabilities the UI plug-in object answers over the sample
// printer: the answers of every index, the size protocol of the lists, and
// where an answer comes from (the description, the user's short-term entry,
// the user's and the printer's long-term entries) as the registry shows it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <win/prcomoem.h>
#include <win/testing.h>
#include <win/windows.h>

#include "capability_cache_setup.h"
#include "support/core_helpers.h"
#include "support/sample_printer.h"
#include "ui/host/capabilities_cache.h"
#include "ui/host/device_capabilities.h"
#include "ui/host/oem_ui.h"

namespace {

struct PluginReleaser {
  void operator()(Qvpf::IOemUI* plugin) const { plugin->Release(); }
};
using PluginPtr = std::unique_ptr<Qvpf::IOemUI, PluginReleaser>;

struct Answer {
  HRESULT hr = E_FAIL;
  DWORD result = 0;
};

class DeviceCapabilitiesTest : public testing::Test {
 protected:
  DeviceCapabilitiesTest() : plugin_(new Qvpf::IOemUI), helper_(qvtest::MakeUniHelper()) {
    public_.dmSize = sizeof(DEVMODEW);
    EXPECT_EQ(plugin_->PublishDriverInterface(helper_.get()), S_OK);
    OEMDMPARAM size{};
    size.cbSize = sizeof(size);
    size.hPrinter = machine_.printer();
    size.pPublicDMIn = &public_;
    size.pPublicDMOut = &public_;
    EXPECT_EQ(plugin_->DevMode(OEMDM_SIZE, &size), S_OK);
    part_.resize(size.cbBufSize);
    OEMDMPARAM param = size;
    param.pOEMDMOut = part_.data();
    param.cbBufSize = static_cast<DWORD>(part_.size());
    EXPECT_EQ(plugin_->DevMode(OEMDM_DEFAULT, &param), S_OK);
  }

  Answer Ask(WORD index, void* output = nullptr) {
    Answer answer;
    answer.hr = plugin_->DeviceCapabilities(nullptr, machine_.printer(), nullptr, index, output, &public_, part_.data(),
                                            0, &answer.result);
    return answer;
  }

  qvtest::SamplePrinterMachine machine_;
  PluginPtr plugin_;
  qvtest::UniHelper helper_;
  DEVMODEW public_{};
  std::vector<BYTE> part_;
};

// The element size of each list index, as the caller sizes its buffer.
DWORD ElementSize(WORD index) {
  switch (index) {
    case Qvpf::kDcPapers:
    case Qvpf::kDcBins: return 2;
    case Qvpf::kDcPaperSize:
    case Qvpf::kDcEnumResolutions: return 8;
    case Qvpf::kDcPaperNames: return 128;
    case Qvpf::kDcBinNames: return 48;
    case Qvpf::kDcNup: return 4;
    default: return 0;
  }
}

// The n-th element of a list as text: a number, a pair "WxH" or a name.
std::string Element(WORD index, const std::vector<BYTE>& list, DWORD n) {
  const DWORD size = ElementSize(index);
  const BYTE* at = list.data() + n * size;
  if (size == 2) return std::to_string(at[0] | at[1] << 8);
  if (size == 4 || size == 8) {
    LONG pair[2] = {};
    std::memcpy(pair, at, size);
    return size == 4 ? std::to_string(pair[0]) : std::to_string(pair[0]) + "x" + std::to_string(pair[1]);
  }
  std::string name;
  for (DWORD k = 0; k + 1 < size && (at[k] || at[k + 1]); k += 2) name += static_cast<char>(at[k]);
  return name;
}

TEST_F(DeviceCapabilitiesTest, AnswersEveryIndexFromTheSampleDescription) {
  const HRESULT kList = static_cast<HRESULT>(Qvpf::kDevCapFullReplacement);
  const struct {
    WORD index;
    HRESULT hr;
    DWORD result;
    std::vector<std::string> first;  // the list's leading elements
    std::string last;
  } cases[] = {
      {Qvpf::kDcPapers, kList, 11, {"1", "5", "7"}, "256"},
      {Qvpf::kDcPaperSize, kList, 11, {"2159x2794", "2159x3556"}, "2100x2970"},
      {Qvpf::kDcPaperNames, kList, 11, {"Letter (8.5 x 11 in)"}, "Custom Size"},
      {Qvpf::kDcBins, kList, 5, {"7", "1", "2", "3"}, "4"},
      {Qvpf::kDcBinNames, kList, 5, {"Auto Select", "Tray 1"}, "Bypass Tray"},
      {Qvpf::kDcEnumResolutions, kList, 2, {"600x600"}, "1200x1200"},
      {Qvpf::kDcNup, kList, 1, {"1"}, "1"},
      // Length in the high half, width in the low one: Envelope #10's width
      // and A5's length, Tabloid's length and A3's width.
      {Qvpf::kDcMinExtent, S_OK, (2099u << 16) | 1047u, {}, ""},
      {Qvpf::kDcMaxExtent, S_OK, (4318u << 16) | 2969u, {}, ""},
      {Qvpf::kDcDuplex, S_OK, 1, {}, ""},
      {Qvpf::kDcStaple, S_OK, 0, {}, ""},  // no finisher installed
      {Qvpf::kDcColorDevice, S_OK, 1, {}, ""},
      {Qvpf::kDcCollate, S_OK, 1, {}, ""},
      {Qvpf::kDcOrientation, S_OK, 90, {}, ""},
      {Qvpf::kDcTrueType, S_OK, 7, {}, ""},
      // The core driver answers these itself.
      {1, E_NOTIMPL, 0, {}, ""},
      {8, E_NOTIMPL, 0, {}, ""},
      {34, E_NOTIMPL, 0, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index);
    const Answer count = Ask(c.index);
    EXPECT_EQ(count.hr, c.hr);
    EXPECT_EQ(count.result, c.result);
    if (c.first.empty()) continue;
    std::vector<BYTE> list(count.result * ElementSize(c.index));
    const Answer filled = Ask(c.index, list.data());
    EXPECT_EQ(filled.hr, c.hr);
    ASSERT_EQ(filled.result, c.result);
    for (DWORD n = 0; n < c.first.size(); ++n) EXPECT_EQ(Element(c.index, list, n), c.first[n]);
    EXPECT_EQ(Element(c.index, list, count.result - 1), c.last);
  }
}

TEST_F(DeviceCapabilitiesTest, EveryListAnswersItsCountThenFillsAnExactBuffer) {
  for (WORD index : {Qvpf::kDcPapers, Qvpf::kDcPaperSize, Qvpf::kDcPaperNames, Qvpf::kDcBins, Qvpf::kDcBinNames,
                     Qvpf::kDcEnumResolutions, Qvpf::kDcNup}) {
    SCOPED_TRACE(testing::Message() << "index " << index);
    // Twice: computed, then from what the first call stored.
    for (int pass = 0; pass < 2; ++pass) {
      const Answer count = Ask(index);
      ASSERT_EQ(count.hr, static_cast<HRESULT>(Qvpf::kDevCapFullReplacement));
      ASSERT_GT(count.result, 0u);
      const size_t bytes = count.result * ElementSize(index);
      auto buffer = std::make_unique<BYTE[]>(bytes);
      const Answer filled = Ask(index, buffer.get());
      EXPECT_EQ(filled.result, count.result);
      std::vector<BYTE> copy(buffer.get(), buffer.get() + bytes);
      EXPECT_FALSE(Element(index, copy, count.result - 1).empty());
    }
  }
}

// Under the PostScript core the plug-in answers only the papers, duplex,
// collate and staple; the paper names are the form names and the custom size
// comes last under DMPAPER_USER.
TEST(DeviceCapabilitiesPostScript, AnswersItsSixIndicesAndLeavesTheRestToTheCore) {
  qvtest::SamplePrinterMachine machine;
  PluginPtr plugin(new Qvpf::IOemUI);
  qvtest::PsHelper helper = qvtest::MakePsHelper();
  ASSERT_EQ(plugin->PublishDriverInterface(helper.get()), S_OK);
  DEVMODEW public_dm{};
  public_dm.dmSize = sizeof(DEVMODEW);
  std::vector<BYTE> part(4096);
  auto ask = [&](WORD index, void* output = nullptr) {
    Answer answer;
    answer.hr = plugin->DeviceCapabilities(nullptr, machine.printer(), nullptr, index, output, &public_dm, part.data(),
                                           0, &answer.result);
    return answer;
  };
  for (WORD index : {Qvpf::kDcBins, Qvpf::kDcBinNames, Qvpf::kDcEnumResolutions, Qvpf::kDcColorDevice,
                     Qvpf::kDcMinExtent, Qvpf::kDcNup}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(ask(index).hr, E_NOTIMPL);
  }
  EXPECT_EQ(ask(Qvpf::kDcDuplex).hr, S_OK);
  EXPECT_EQ(ask(Qvpf::kDcCollate).hr, S_OK);
  const Answer count = ask(Qvpf::kDcPapers);
  ASSERT_EQ(count.hr, static_cast<HRESULT>(Qvpf::kDevCapFullReplacement));
  ASSERT_GT(count.result, 0u);
  std::vector<BYTE> papers(count.result * 2);
  ASSERT_EQ(ask(Qvpf::kDcPapers, papers.data()).result, count.result);
  EXPECT_EQ(Element(Qvpf::kDcPapers, papers, count.result - 1), "256");
}

// Where an answer came from, told by values planted in the cache that the
// description could never give: one paper, number 9, or one 300 dpi pair.
class CapabilitiesCacheTest : public DeviceCapabilitiesTest {
 protected:
  CapabilitiesCacheTest() {
    qvtest::SetClock({2026, 12, 3, 16, 10, 20, 0, 0});
    AddForm(u"Cache Test Form");
    qvtest::EnsureUserKey(machine_.printer());
  }

  void AddForm(const std::u16string& name) { qvtest::AddPastForm(machine_.printer(), name); }

  void PrinterRefresh() {
    std::u16string name = machine_.printer_name();
    ASSERT_EQ(plugin_->PrinterEvent(name.data(), 3, 0, 0), S_OK);
    qvtest::AdvanceClock(1000);
  }

  // A fresh plug-in object, so that no answer object keeps a list.
  void Reopen() {
    plugin_.reset(new Qvpf::IOemUI);
    ASSERT_EQ(plugin_->PublishDriverInterface(helper_.get()), S_OK);
  }

  std::vector<std::string> Papers() {
    const Answer count = Ask(Qvpf::kDcPapers);
    std::vector<BYTE> list(count.result * 2);
    const Answer filled = Ask(Qvpf::kDcPapers, list.data());
    std::vector<std::string> papers;
    for (DWORD n = 0; n < filled.result; ++n) papers.push_back(Element(Qvpf::kDcPapers, list, n));
    return papers;
  }

  FILETIME UserStamp(const std::string& entry) {
    FILETIME stamp{};
    std::u16string key;
    EXPECT_TRUE(cache_.GetUserKey(key));
    HKEY entry_key = nullptr;
    const std::u16string path = key + u"\\" + Qvpf::CDevCapsCache::GetEntryPath(entry);
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &entry_key) != ERROR_SUCCESS) return stamp;
    DWORD size = sizeof stamp;
    RegQueryValueExW(entry_key, u"UpdateTime", nullptr, nullptr, reinterpret_cast<BYTE*>(&stamp), &size);
    RegCloseKey(entry_key);
    return stamp;
  }

  Qvpf::CDevCapsCache cache_{machine_.printer(), false};
};

const std::vector<std::string> kSamplePapers = {"1", "5", "7", "3", "8", "9", "11", "13", "20", "27", "256"};
const WORD kPlantedPaper = 9;

// The sample's papers with the shared forms it offers (their database
// numbers) before the custom size.
std::vector<std::string> WithSharedForms(std::vector<std::string> forms) {
  std::vector<std::string> papers = kSamplePapers;
  papers.insert(papers.end() - 1, forms.begin(), forms.end());
  return papers;
}

TEST_F(CapabilitiesCacheTest, ResolutionsComeFromTheShortTermEntryForTenSeconds) {
  EXPECT_EQ(Ask(Qvpf::kDcEnumResolutions).result, 2u) << "computed";
  EXPECT_FALSE(cache_.IsUserEntryFresh("DC_ENUMRESOLUTIONS")) << "a count alone renews no entry";
  LONG pairs[4] = {};
  EXPECT_EQ(Ask(Qvpf::kDcEnumResolutions, pairs).result, 2u);
  EXPECT_TRUE(cache_.IsUserEntryFresh("DC_ENUMRESOLUTIONS"));
  const LONG planted[2] = {300, 300};
  ASSERT_TRUE(cache_.WriteUserEntry("DC_ENUMRESOLUTIONS", planted, sizeof planted, 1, true));
  qvtest::AdvanceClock(10000);
  LONG pair[2] = {};
  EXPECT_EQ(Ask(Qvpf::kDcEnumResolutions, pair).result, 1u) << "from the short-term entry";
  EXPECT_EQ(pair[0], 300);
  qvtest::AdvanceClock(1000);
  EXPECT_EQ(Ask(Qvpf::kDcEnumResolutions).result, 2u) << "11 seconds on: computed again";
}

TEST_F(CapabilitiesCacheTest, PapersComeFromTheUsersLongTermEntryUntilARefreshOrANewForm) {
  PrinterRefresh();
  // The first answers copy the printer's stamp, then the forms time, into
  // the user's entries; from then on the entry answers.
  EXPECT_EQ(Papers(), WithSharedForms({"119"}));
  EXPECT_EQ(Papers(), WithSharedForms({"119"}));
  EXPECT_TRUE(cache_.IsValid("DC_PAPERS_LONGTIME", true));
  ASSERT_TRUE(cache_.WriteUserEntry("DC_PAPERS_LONGTIME", &kPlantedPaper, 2, 1, false));
  Reopen();
  EXPECT_EQ(Papers(), std::vector<std::string>{"9"}) << "from the user's long-term entry";

  const FILETIME before = UserStamp("DC_PAPERS_LONGTIME");
  PrinterRefresh();
  Reopen();
  EXPECT_EQ(Papers(), WithSharedForms({"119"})) << "a printer refresh invalidates the user's entry";
  EXPECT_NE(UserStamp("DC_PAPERS_LONGTIME").dwLowDateTime, before.dwLowDateTime) << "the new stamp was copied";

  EXPECT_EQ(Papers(), WithSharedForms({"119"}));
  ASSERT_TRUE(cache_.WriteUserEntry("DC_PAPERS_LONGTIME", &kPlantedPaper, 2, 1, false));
  Reopen();
  ASSERT_EQ(Papers(), std::vector<std::string>{"9"});
  AddForm(u"Another Form");
  Reopen();
  EXPECT_EQ(Papers(), WithSharedForms({"119", "120"})) << "a new form invalidates the user's paper entries";
}

TEST_F(CapabilitiesCacheTest, ShortTermEntryIsFreshForTenSecondsWithinTheHour) {
  const struct {
    SYSTEMTIME touched;
    ULONGLONG later_ms;
    bool fresh;
  } cases[] = {
      {{2026, 12, 3, 16, 10, 59, 58, 0}, 3000, false},  // 10:59:58 then 11:00:01
      {{2026, 12, 3, 16, 11, 0, 20, 0}, 10000, true},
      {{2026, 12, 3, 16, 11, 0, 20, 0}, 11000, false},
      {{2026, 12, 3, 16, 11, 0, 20, 0}, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.touched.wMinute << ":" << c.touched.wSecond << " +" << c.later_ms);
    qvtest::SetClock(c.touched);
    ASSERT_TRUE(cache_.WriteUserEntry("DC_DUPLEX", nullptr, 0, 1, true));
    qvtest::AdvanceClock(c.later_ms);
    EXPECT_EQ(cache_.IsUserEntryFresh("DC_DUPLEX"), c.fresh);
  }
  // Touched in what is still the future.
  qvtest::SetClock({2026, 12, 3, 16, 11, 0, 30, 0});
  ASSERT_TRUE(cache_.WriteUserEntry("DC_DUPLEX", nullptr, 0, 1, true));
  qvtest::SetClock({2026, 12, 3, 16, 11, 0, 25, 0});
  EXPECT_FALSE(cache_.IsUserEntryFresh("DC_DUPLEX"));
}

TEST_F(CapabilitiesCacheTest, StoredDataLongerThanItsCountIsNotCopiedIntoTheCallersBuffer) {
  const LONG planted[4] = {300, 300, 200, 200};
  ASSERT_TRUE(cache_.WriteUserEntry("DC_ENUMRESOLUTIONS", planted, sizeof planted, 1, true));
  // The count disagrees with the stored pairs: neither is taken, and the
  // list answered next is as long as the count the buffer was sized from.
  const Answer count = Ask(Qvpf::kDcEnumResolutions);
  ASSERT_EQ(count.result, 2u) << "the stored count is not taken";
  auto buffer = std::make_unique<LONG[]>(2 * count.result);
  const Answer answer = Ask(Qvpf::kDcEnumResolutions, buffer.get());
  EXPECT_EQ(answer.result, count.result);
}

}  // namespace
