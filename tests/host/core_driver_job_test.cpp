// The spooler job of a printer DC on the core driver when the document does
// not end well, and a reset of the device (ResetPDEV) in the middle of a
// document with the old PDEV disabled on another thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

#include "host/coredriver/core_driver.h"
#include "host/coredriver/core_driver_services.h"
#include "host/coredriver/core_pdev.h"
#include "host/coredriver/core_print_job.h"
#include "recording_plugin.h"
#include "recording_plugin_install.h"
#include "support/sample_printer.h"

namespace {

using recording_plugin::Call;

// dmOrientation of a landscape page.
constexpr short kLandscape = 2;

// Adds to the recording plug-in's printer a view of its recorded calls that the job tests compare
// with fixed lists. The tests drive the core either through a printer DC or through CoreDriver,
// CorePrintJob and CorePdev directly, then check the recorded calls and the spooled bytes.
class CoreDriverJobTest : public recording_plugin::PrinterTest {
 protected:
  // Keeps the calls whose names begin with "Drv", in recorded order, each with the number of its
  // PDEV, such as "DrvStartDoc 1". DrvEscape is left out so that the lists hold only document and
  // page calls.
  std::vector<std::string> DriverCalls() const {
    std::vector<std::string> names;
    for (const Call& call : Record())
      if (call.name.rfind("Drv", 0) == 0 && call.name != "DrvEscape") names.push_back(call.name + " " + call["pdev"]);
    return names;
  }
};

// Returns the result of StartDocW, which is positive on success. The zeroed structure names no
// output file, so the document goes to the printer's spooler.
int StartDocument(HDC dc) {
  DOCINFOW doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = u"Broken";
  return StartDocW(dc, &doc);
}

// How a document goes wrong, and what the application sees of it.
struct BrokenDocument {
  const char* name;
  // Put into the environment under kFailVariable to make the plug-in refuse that one call.
  const char* fail;  // the plug-in's failing call, or null
  // What the application does: 0 ends the document, 1 aborts it, 2 deletes
  // the DC with the document open.
  int ending;
  const char* message;  // of the first failure, empty when nothing fails
};
// Googletest finds this overload by its name and prints the case's name instead of the bytes of
// the structure.
void PrintTo(const BrokenDocument& broken, std::ostream* out) { *out << broken.name; }

class CoreDriverBrokenDocumentTest : public CoreDriverJobTest, public ::testing::WithParamInterface<BrokenDocument> {};

TEST_P(CoreDriverBrokenDocumentTest, LeavesNoJobAsAFinishedOne) {
  const BrokenDocument& broken = GetParam();
  // Set before the DC is created, so it is in place for every plug-in call of the document.
  if (broken.fail) setenv(recording_plugin::kFailVariable, broken.fail, 1);
  HDC dc = CreateDCW(nullptr, machine_.printer_name().c_str(), nullptr, nullptr);
  ASSERT_TRUE(dc) << qvhost::LastCoreDriverError();
  std::string first_error;
  // Only the first failure is kept, because later calls on a broken document may fail as a
  // consequence and would hide its cause. The error text is read at once, before another core call
  // can replace it.
  const auto step = [&first_error](int result) {
    if (result <= 0 && first_error.empty()) first_error = qvhost::LastCoreDriverError();
    return result > 0;
  };
  // When the start is refused, neither a page nor an ending follows, and only DeleteDC remains.
  if (step(StartDocument(dc))) {
    // The results are not asserted: after a failed page the document still goes on to its ending,
    // like an application that overlooks the error.
    step(StartPage(dc));
    step(EndPage(dc));
    if (broken.ending == 0) step(EndDoc(dc));
    if (broken.ending == 1) {
      EXPECT_TRUE(step(AbortDoc(dc)));
    }
  }
  if (*broken.message) {
    EXPECT_NE(first_error.find(broken.message), std::string::npos) << first_error;
  } else {
    EXPECT_EQ(first_error, "");
  }
  EXPECT_TRUE(DeleteDC(dc));
  // Counted after DeleteDC, since in the DeletedWhileOpen case that call is what ends the
  // document.
  EXPECT_EQ(JobCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Documents, CoreDriverBrokenDocumentTest,
                         ::testing::Values(BrokenDocument{"StartDocRefused", "DrvStartDoc", 0, "DrvStartDoc"},
                                           BrokenDocument{"PageNotSentThenEnded", "DrvSendPage", 0, "DrvSendPage"},
                                           BrokenDocument{"Aborted", nullptr, 1, ""},
                                           BrokenDocument{"DeletedWhileOpen", nullptr, 2, ""}),
                         [](const ::testing::TestParamInfo<BrokenDocument>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(CoreDriverJobTest, DeletingTheDcWithADocumentOpenEndsItAsAborted) {
  HDC dc = CreateDCW(nullptr, machine_.printer_name().c_str(), nullptr, nullptr);
  ASSERT_TRUE(dc) << qvhost::LastCoreDriverError();
  ASSERT_GT(StartDocument(dc), 0);
  DeleteDC(dc);
  // No page was started, so the plug-in sees the end directly after the start, on the same PDEV.
  const std::vector<std::string> expected = {"DrvStartDoc 1", "DrvEndDoc 1"};
  EXPECT_EQ(DriverCalls(), expected);
  EXPECT_EQ(Record().back().name, "Release");
  bool aborted = false;
  for (const Call& call : Record())
    if (call.name == "DrvEndDoc") aborted = call["flags"] == std::to_string(ED_ABORTDOC);
  // DrvEndDoc is called for a finished document too; the ED_ABORTDOC flag is what tells the
  // plug-in that this one was dropped.
  EXPECT_TRUE(aborted);
}

// The driver services take bytes only for a device object the core enabled,
// and only into the document open on it.
TEST_F(CoreDriverJobTest, SpoolWritesReachOnlyTheDocumentOfAnEnabledPdev) {
  std::string error;
  const std::shared_ptr<qvhost::CoreDriver> driver = qvhost::CoreDriver::Load(machine_.printer_name(), error);
  ASSERT_TRUE(driver) << error;
  auto job = std::make_shared<qvhost::CorePrintJob>(machine_.printer_name(), error);
  std::unique_ptr<qvhost::CorePdev> pdev = qvhost::CorePdev::Enable(driver, job, nullptr, error);
  ASSERT_TRUE(pdev) << error;
  IPrintOemDriverUni& services = driver->services();
  char bytes[] = "abc";
  // Starts at a value no write here could give, so the zero below shows that a refused write sets
  // the count.
  DWORD written = 99;
  EXPECT_EQ(services.DrvWriteSpoolBuf(&pdev->devobj(), bytes, 3, &written), E_FAIL) << "outside a document";
  EXPECT_EQ(written, 0u);

  const DWORD id = job->Start(u"Writes", error);
  ASSERT_NE(id, 0u) << error;
  // Has the same contents as the real device object but another address. The refusal shows that
  // the services do not judge a device object by its contents.
  DEVOBJ copy = pdev->devobj();
  EXPECT_EQ(services.DrvWriteSpoolBuf(&copy, bytes, 3, &written), E_INVALIDARG) << "not a device object of the core";
  EXPECT_EQ(services.DrvWriteSpoolBuf(&pdev->devobj(), nullptr, 3, &written), E_INVALIDARG);
  EXPECT_EQ(services.DrvWriteSpoolBuf(&pdev->devobj(), bytes, 3, &written), S_OK);
  EXPECT_EQ(written, 3u);
  // Writes "bc", the two bytes from the second on, so the job must read "abc" followed by "bc".
  // The refused writes before it must have added nothing.
  EXPECT_EQ(services.DrvWriteAbortBuf(&pdev->devobj(), bytes + 1, 2, 0), S_OK);
  ASSERT_TRUE(job->End(error)) << error;
  EXPECT_EQ(qvtest::ReadJobBytes(machine_.printer_name(), id), (std::vector<unsigned char>{'a', 'b', 'c', 'b', 'c'}));
}

// Through the core driver's own objects: a reset is no call of a DC here.
class CoreDriverResetTest : public CoreDriverJobTest {
 protected:
  void SetUp() override {
    CoreDriverJobTest::SetUp();
    std::string error;
    driver_ = qvhost::CoreDriver::Load(machine_.printer_name(), error);
    ASSERT_TRUE(driver_) << error;
    job_ = std::make_shared<qvhost::CorePrintJob>(machine_.printer_name(), error);
    ASSERT_TRUE(job_->is_open()) << error;
    pdev_ = qvhost::CorePdev::Enable(driver_, job_, nullptr, error);
    ASSERT_TRUE(pdev_) << error;
    // The job is started first because the PDEV's StartDoc takes the job's number.
    job_id_ = job_->Start(u"Reset", error);
    ASSERT_NE(job_id_, 0u) << error;
    ASSERT_TRUE(pdev_->StartDoc(u"Reset", job_id_));
    PrintPage(*pdev_);
  }
  void TearDown() override {
    // The PDEV goes first, while the job and driver it was enabled with are still held here.
    // Resetting an empty pointer does nothing, so this also works after a SetUp that stopped
    // early.
    pdev_.reset();
    job_.reset();
    driver_.reset();
    CoreDriverJobTest::TearDown();
  }

  // The job's page encloses the PDEV's calls. The PDEV is a parameter so that the same steps serve
  // before and after a reset.
  void PrintPage(qvhost::CorePdev& pdev) {
    std::string error;
    ASSERT_TRUE(job_->StartPage(error)) << error;
    ASSERT_TRUE(pdev.StartPage());
    ASSERT_TRUE(pdev.SendPage());
    ASSERT_TRUE(job_->EndPage(error)) << error;
  }

  std::shared_ptr<qvhost::CoreDriver> driver_;
  std::shared_ptr<qvhost::CorePrintJob> job_;
  std::unique_ptr<qvhost::CorePdev> pdev_;
  DWORD job_id_ = 0;
};

TEST_F(CoreDriverResetTest, DocumentGoesOnOnTheNewPdevAndTheOldOneIsDisabledOnAnotherThread) {
  DEVMODEW settings{};
  settings.dmSize = sizeof settings;
  settings.dmFields = DM_ORIENTATION;
  settings.dmOrientation = kLandscape;
  std::string error;
  std::unique_ptr<qvhost::CorePdev> next = qvhost::CorePdev::Reset(*pdev_, &settings, error);
  ASSERT_TRUE(next) << error;
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(next->devmode().data())->dmOrientation, kLandscape);
  // The old PDEV is moved into the thread, so it is destroyed there and not here. Joining at once
  // means that its disabling is finished before the next page is printed, which keeps the recorded
  // order fixed.
  std::thread([old = std::move(pdev_)]() mutable { old.reset(); }).join();
  pdev_ = std::move(next);

  PrintPage(*pdev_);
  ASSERT_TRUE(pdev_->EndDoc(0));
  ASSERT_TRUE(job_->End(error)) << error;

  // There is one start and one end for the whole document, although they come from different
  // PDEVs. The old PDEV must not send a DrvEndDoc when it is disabled.
  const std::vector<std::string> expected = {"DrvStartDoc 1",  "DrvStartPage 1", "DrvSendPage 1",
                                             "DrvStartPage 2", "DrvSendPage 2",  "DrvEndDoc 2"};
  EXPECT_EQ(DriverCalls(), expected);
  std::vector<std::string> lifecycle;
  for (const Call& call : Record()) {
    if (call.name == "ResetPDEV") lifecycle.push_back("ResetPDEV " + call["old"] + " " + call["new"]);
    if (call.name == "DisablePDEV" || call.name == "EnablePDEV") lifecycle.push_back(call.name + " " + call["pdev"]);
  }
  // The new PDEV is enabled before ResetPDEV is called with both, and the old one is disabled only
  // afterwards, so both exist during the handover.
  const std::vector<std::string> order = {"EnablePDEV 1", "EnablePDEV 2", "ResetPDEV 1 2", "DisablePDEV 1"};
  EXPECT_EQ(lifecycle, order);
  // The page count carried over: the second page is page 2 of the one job.
  const auto bytes = qvtest::ReadJobBytes(machine_.printer_name(), job_id_);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, recording_plugin::JobBytes(job_id_, 2));
}

TEST_F(CoreDriverResetTest, RefusedResetKeepsTheOldPdevPrinting) {
  // Set only now, after SetUp has printed the first page, so the refusal falls in the middle of a
  // document.
  setenv(recording_plugin::kFailVariable, "ResetPDEV", 1);
  std::string error;
  EXPECT_FALSE(qvhost::CorePdev::Reset(*pdev_, nullptr, error));
  EXPECT_NE(error.find("ResetPDEV"), std::string::npos) << error;
  // Removed before printing goes on, so the remaining calls run without a forced failure.
  unsetenv(recording_plugin::kFailVariable);
  PrintPage(*pdev_);
  ASSERT_TRUE(pdev_->EndDoc(0));
  ASSERT_TRUE(job_->End(error)) << error;
  // The job must hold the same two pages as after a successful reset: the refused one leaves no
  // trace in the bytes.
  EXPECT_EQ(qvtest::ReadJobBytes(machine_.printer_name(), job_id_), recording_plugin::JobBytes(job_id_, 2));
}

}  // namespace
