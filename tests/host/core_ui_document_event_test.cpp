// The core driver's DrvDocumentEvent with the UI plug-in this build makes,
// installed as the sample printer's configuration module: the events the
// plug-in lists for the Unidrv core, and a job printed on a DC of the
// printer, whose document events reach the UI plug-in and whose private
// escapes from it reach the (recording) render plug-in's DrvEscape.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/winddi.h>

#include "host/coreui/core_ui.h"
#include "host/coreui/core_ui_document_event.h"
#include "recording_plugin.h"
#include "recording_plugin_install.h"

namespace {

using recording_plugin::Call;
using ::testing::Contains;

// The UI plug-in's private escapes that announce the document and ask the renderer.
constexpr ULONG kAnnounce = 0x4B50446C;  // "KPDl"
constexpr ULONG kQuery = 0x4B50446D;     // "KPDm"

class CoreUiDocumentEventTest : public recording_plugin::PrinterTest {
 protected:
  void SetUp() override {
    recording_plugin::PrinterTest::SetUp();
    std::string error;
    ASSERT_TRUE(qvhost::InstallBuiltUiPlugin(machine_.printer_name(), error)) << error;
    qvhost::InstallCoreUiDocumentEvents();
  }
  void TearDown() override {
    qvhost::UninstallCoreUiDocumentEvents();
    qvtest::ui::ResetUi();
    recording_plugin::PrinterTest::TearDown();
  }

  // The render plug-in's escapes by code, and its document's start, reset and end among them.
  static std::vector<std::string> DriverCalls(const std::vector<Call>& calls) {
    std::vector<std::string> shown;
    for (const Call& call : calls)
      if (call.name == "DrvEscape" || call.name == "DrvStartDoc" || call.name == "DrvEndDoc" ||
          call.name == "ResetPDEV")
        shown.push_back(call.name == "DrvEscape" ? "DrvEscape " + call["code"] : call.name);
    return shown;
  }
};

// An outside program that holds the core's named mutex gets the escapes of
// the DCs' applications handed to the plug-in as well.
TEST_F(CoreUiDocumentEventTest, ThePluginListsTheEventsItWantsOfTheUnidrvCore) {
  std::string error;
  const auto core = qvhost::CoreUi::Load(machine_.printer_name(), error);
  ASSERT_TRUE(core) << error;
  const std::vector<DWORD> listed = {DOCUMENTEVENT_CREATEDCPRE,  DOCUMENTEVENT_RESETDCPOST, DOCUMENTEVENT_STARTDOC,
                                     DOCUMENTEVENT_ENDPAGE,      DOCUMENTEVENT_ENDDOC,      DOCUMENTEVENT_DELETEDC,
                                     DOCUMENTEVENT_STARTDOCPOST, DOCUMENTEVENT_QUERYFILTER};
  std::vector<DWORD> with_escape = listed;
  with_escape.insert(with_escape.begin() + 6, DOCUMENTEVENT_ESCAPE);
  for (const bool mutex : {false, true}) {
    SCOPED_TRACE(mutex ? "with the mutex" : "without the mutex");
    const HANDLE held = mutex ? CreateMutexW(nullptr, FALSE, u"Local\\Mutex for UniDrv DDM IF") : nullptr;
    std::vector<BYTE> buffer(offsetof(DOCEVENT_FILTER, aDocEventCall) + sizeof(DWORD) * (DOCUMENTEVENT_LAST - 1));
    auto* filter = reinterpret_cast<DOCEVENT_FILTER*>(buffer.data());
    filter->cbSize = sizeof(DOCEVENT_FILTER);
    filter->cElementsAllocated = DOCUMENTEVENT_LAST - 1;
    EXPECT_EQ(qvhost::DrvDocumentEvent(*core, machine_.printer(), nullptr, DOCUMENTEVENT_QUERYFILTER, 0, nullptr,
                                       static_cast<ULONG>(buffer.size()), filter),
              DOCUMENTEVENT_SUCCESS);
    const auto* codes = reinterpret_cast<const DWORD*>(buffer.data() + offsetof(DOCEVENT_FILTER, aDocEventCall));
    EXPECT_EQ(std::vector<DWORD>(codes, codes + filter->cElementsReturned), mutex ? with_escape : listed);
    if (held) CloseHandle(held);
  }
}

TEST_F(CoreUiDocumentEventTest, AJobsEventsReachTheUiPluginWhoseEscapesReachTheRenderPlugin) {
  const HDC dc = CreateDCW(nullptr, machine_.printer_name().c_str(), nullptr, nullptr);
  ASSERT_NE(dc, nullptr) << qvhost::LastCoreDriverError();
  const DOCINFOW doc{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
  const int job = StartDocW(dc, &doc);
  EXPECT_GT(job, 0) << GetLastError();
  if (job > 0) {
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
  }
  EXPECT_TRUE(DeleteDC(dc));
  const std::vector<std::string> calls = DriverCalls(Record());
  ASSERT_THAT(calls, Contains("DrvStartDoc"));
  const auto start = std::find(calls.begin(), calls.end(), "DrvStartDoc");
  // The document is announced before the device starts it, the renderer asked after.
  EXPECT_THAT(std::vector<std::string>(calls.begin(), start), Contains("DrvEscape " + std::to_string(kAnnounce)));
  EXPECT_THAT(std::vector<std::string>(start, calls.end()), Contains("DrvEscape " + std::to_string(kQuery)));
}

// A reset in the middle of the document carries it over to a PDEV of the
// new DEVMODE, and the plug-in, told after, fetches the job's DEVMODE again
// at the next page.
TEST_F(CoreUiDocumentEventTest, AResetCarriesTheDocumentOverAndThePluginFetchesItsSettingsAgain) {
  std::string error;
  const auto core = qvhost::CoreUi::Load(machine_.printer_name(), error);
  ASSERT_TRUE(core) << error;
  std::vector<BYTE> devmode;
  ASSERT_TRUE(core->MakeDevmode(nullptr, devmode, error)) << error;
  auto* landscape = reinterpret_cast<DEVMODEW*>(devmode.data());
  landscape->dmOrientation = 2;  // landscape
  landscape->dmFields |= DM_ORIENTATION;

  const HDC dc = CreateDCW(nullptr, machine_.printer_name().c_str(), nullptr, nullptr);
  ASSERT_NE(dc, nullptr) << qvhost::LastCoreDriverError();
  const DOCINFOW doc{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_EQ(ResetDCW(dc, landscape), dc) << qvhost::LastCoreDriverError();
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));

  const std::vector<std::string> calls = DriverCalls(Record());
  const auto reset = std::find(calls.begin(), calls.end(), "ResetPDEV");
  ASSERT_NE(reset, calls.end());
  EXPECT_THAT(std::vector<std::string>(reset, calls.end()), Contains("DrvEscape " + std::to_string(kQuery)));
  EXPECT_EQ(calls.back(), "DrvEndDoc");
}

}  // namespace
