// The document-event objects through a printer DC of the sample printer on
// the core driver with the render plug-in: GDI raises the DC's events on a
// printer handle of its own, the entry hands them to the printer's object,
// and the object's private escapes are answered by the render plug-in.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/winddi.h>
#include <win/windows.h>

#include "entry_dispatcher.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "framework/jobcontrol/data_escape.h"
#include "host/coredriver/core_driver.h"
#include "host/machine/options.h"
#include "host/machine/sample_printer.h"
#include "spooler/document_event_dispatch.h"
#include "support/sample_printer.h"
#include "ui/docevent/doc_event.h"
#include "ui/docevent/doc_event_entry.h"
#include "ui/docevent/doc_event_mrq.h"

namespace {

class DocEventFlowTest : public testing::Test {
 protected:
  DocEventFlowTest() {
    std::string error;
    const std::u16string library = qvhost::BuiltRenderPlugin();
    EXPECT_FALSE(library.empty()) << "build the rendplug target first";
    EXPECT_TRUE(qvhost::InstallRenderPlugin(machine_.printer(), library, error)) << error;
    qvhost::InstallCoreDriver();
    qvplat::spooler::InstallDocumentEventDispatcher(dispatcher_);
  }
  ~DocEventFlowTest() override {
    if (dc_) DeleteDC(dc_);
    qvplat::spooler::InstallDocumentEventDispatcher(nullptr);
    qvhost::UninstallCoreDriver();
    Qvpf::ClearDocEventMap();
    qvtest::ui::ResetUi();
  }

  HDC Open(const DEVMODEW* devmode = nullptr) {
    dc_ = CreateDCW(nullptr, machine_.printer_name().c_str(), nullptr, devmode);
    EXPECT_NE(dc_, nullptr) << qvhost::LastCoreDriverError();
    return dc_;
  }
  Qvpf::CDocEventPCLMRQ* Object() {
    return dynamic_cast<Qvpf::CDocEventPCLMRQ*>(Qvpf::FindDocEvent(dispatcher_->printer()));
  }
  // The device asks every job for its user id, and the sample printer names
  // no owner: a document is refused at its start.
  void AskForTheUserId() {
    std::ostringstream out, err;
    ASSERT_EQ(qvhost::Options({"-o", "SelectAccountingID=UserID"}, out, err), 0) << err.str();
  }
  int StartDocument() {
    const DOCINFOW doc{sizeof(DOCINFOW), u"Quarterly report", nullptr, nullptr, 0};
    return StartDocW(dc_, &doc);
  }

  qvtest::SamplePrinterMachine machine_;
  std::shared_ptr<qvtest::EntryDispatcher> dispatcher_ = std::make_shared<qvtest::EntryDispatcher>();
  HDC dc_ = nullptr;
};

// The sample printer asks for no user details at print time, so a job the
// device wants a user id for must name its owner before it starts; the
// renderer's DEVMODE is taken first.
TEST_F(DocEventFlowTest, TheDocumentTakesTheRenderersDevmodeAndIsRefusedWithoutAnOwnerName) {
  AskForTheUserId();
  ASSERT_TRUE(Open());
  Qvpf::CDocEventPCLMRQ* object = Object();
  ASSERT_NE(object, nullptr) << "the object lives from the DC's creation";
  EXPECT_LE(StartDocument(), 0);
  EXPECT_EQ(dispatcher_->Answer(DOCUMENTEVENT_STARTDOC), DOCUMENTEVENT_FAILURE);
  const std::vector<qvtest::ui::MessageBoxRecord> boxes = qvtest::ui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"No Name Entered");
  ASSERT_NE(object->JobDevmode(), nullptr);
  ASSERT_NE(object->PrivatePart(), nullptr) << "the renderer's copy carries the plug-in's part";
  EXPECT_EQ(object->PrivatePart()->dwSignature, Qvpf::kPrivateDevmodeSignature);
  EXPECT_TRUE(object->Started());
  EXPECT_EQ(object->HandOverMode(), Qvpf::kHandOverStarted);
  EXPECT_EQ(object->HeaderFooter()->documentName, u"Quarterly report");
  EXPECT_TRUE(DeleteDC(dc_));
  dc_ = nullptr;
  EXPECT_EQ(dispatcher_->Answer(DOCUMENTEVENT_DELETEDC), DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(Qvpf::FindDocEvent(dispatcher_->printer()), nullptr);
}

// The device keeps its DEVMODE across the reset here, so the page end's
// copy shows itself fresh by the plug-in's part that was marked before.
TEST_F(DocEventFlowTest, AResetDuringTheDocumentFetchesTheDevmodeAgainAtThePageEnd) {
  AskForTheUserId();
  ASSERT_TRUE(Open());
  StartDocument();
  Qvpf::CDocEventPCLMRQ* object = Object();
  ASSERT_NE(object, nullptr);
  ASSERT_NE(object->PrivatePart(), nullptr);
  const BYTE rendered = object->PrivatePart()->reserved[0];
  object->PrivatePart()->reserved[0] = static_cast<BYTE>(rendered ^ 0x5A);
  EXPECT_EQ(dispatcher_->Raise(dc_, DOCUMENTEVENT_RESETDCPOST), DOCUMENTEVENT_SUCCESS);
  EXPECT_TRUE(object->RefreshPending());
  EXPECT_NE(object->PrivatePart()->reserved[0], rendered) << "nothing is fetched at the reset itself";
  EXPECT_EQ(dispatcher_->Raise(dc_, DOCUMENTEVENT_ENDPAGE), DOCUMENTEVENT_SUCCESS)
      << "the renderer asks for no page marks";
  EXPECT_FALSE(object->RefreshPending());
  ASSERT_NE(object->PrivatePart(), nullptr);
  EXPECT_EQ(object->PrivatePart()->reserved[0], rendered) << "nothing of the old private part is kept";
}

TEST_F(DocEventFlowTest, TheStartDocPostTakesTheJobIdOnlyFromAWholeInput) {
  ASSERT_TRUE(Open());
  Qvpf::CDocEventPCLMRQ* object = Object();
  ASSERT_NE(object, nullptr);
  WORD shortInput = 0x1234;
  EXPECT_EQ(dispatcher_->Raise(dc_, DOCUMENTEVENT_STARTDOCPOST, sizeof shortInput, &shortInput), DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(object->JobId(), 0);
  EXPECT_TRUE(object->PostDone());
  EXPECT_EQ(object->HandOverMode(), Qvpf::kHandOverEscape) << "the renderer was not announced a document";
  LONG jobId = 41;
  EXPECT_EQ(dispatcher_->Raise(dc_, DOCUMENTEVENT_STARTDOCPOST, sizeof jobId, &jobId), DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(object->JobId(), 41);
}

// An outside program that made the mutex reaches the printer's settings by
// the private data escape; the first escape that opens a context makes it.
TEST_F(DocEventFlowTest, ThePrivateDataEscapeReachesItsContextWhileTheMutexExists) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, u"Local\\Mutex for UniDrv DDM IF");
  ASSERT_TRUE(Open());
  Qvpf::DataEscapeBlock unknown{0, 9, 1, 0, 0};
  Qvpf::DataEscapeBlock create{0, Qvpf::kDataEscapeControl, Qvpf::kDataEscapeCreate, 0, 0};
  struct Step {
    Qvpf::DataEscapeBlock* block;
    int answer;
    LONG result;
  };
  for (const Step& step : {Step{&unknown, DOCUMENTEVENT_UNSUPPORTED, 0}, Step{&create, DOCUMENTEVENT_SUCCESS, 1},
                           Step{&unknown, DOCUMENTEVENT_UNSUPPORTED, 0}}) {
    ExtEscape(dc_, Qvpf::kDataEscape, sizeof *step.block, reinterpret_cast<LPCSTR>(step.block), 0, nullptr);
    EXPECT_EQ(dispatcher_->Answer(DOCUMENTEVENT_ESCAPE), step.answer) << step.block->wCategory;
    EXPECT_EQ(step.block->lResult, step.result) << step.block->wCategory;
  }
  CloseHandle(mutex);
}

}  // namespace
