// The page-mark reply between the two plug-ins: the user-interface side's
// escape on a printer DC of the sample printer, answered by the render
// plug-in in a live job, read through the one layout both sides share (three
// 32-bit words, then the rectangles as 32-bit floats in device pixels).
#include <gtest/gtest.h>

#include <string>

#include <win/testing.h>
#include <win/windows.h>

#include "entry_dispatcher.h"
#include "framework/jobcontrol/render_data_block.h"
#include "host/coredriver/core_driver.h"
#include "host/machine/sample_printer.h"
#include "spooler/document_event_dispatch.h"
#include "support/sample_printer.h"
#include "ui/docevent/doc_event.h"
#include "ui/docevent/doc_event_entry.h"
#include "ui/docevent/doc_event_mrq.h"

namespace {

class PageMarkReplyTest : public testing::Test {
 protected:
  PageMarkReplyTest() {
    std::string error;
    EXPECT_TRUE(qvhost::InstallRenderPlugin(machine_.printer(), qvhost::BuiltRenderPlugin(), error)) << error;
    qvhost::InstallCoreDriver();
    qvplat::spooler::InstallDocumentEventDispatcher(dispatcher_);
  }
  ~PageMarkReplyTest() override {
    if (dc_) DeleteDC(dc_);
    qvplat::spooler::InstallDocumentEventDispatcher(nullptr);
    qvhost::UninstallCoreDriver();
    Qvpf::ClearDocEventMap();
    qvtest::ui::ResetUi();
  }

  qvtest::SamplePrinterMachine machine_;
  std::shared_ptr<qvtest::EntryDispatcher> dispatcher_ = std::make_shared<qvtest::EntryDispatcher>();
  HDC dc_ = nullptr;
};

TEST_F(PageMarkReplyTest, TheUserInterfaceSideReadsTheRenderersRectangles) {
  dc_ = CreateDCW(nullptr, machine_.printer_name().c_str(), nullptr, nullptr);
  ASSERT_NE(dc_, nullptr) << qvhost::LastCoreDriverError();
  const DOCINFOW doc{sizeof(DOCINFOW), u"Marks", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc_, &doc), 0);
  ASSERT_GT(StartPage(dc_), 0);
  ASSERT_TRUE(Rectangle(dc_, 100, 100, 400, 400));
  auto* object = dynamic_cast<Qvpf::CDocEventPCLMRQ*>(Qvpf::FindDocEvent(dispatcher_->printer()));
  ASSERT_NE(object, nullptr);
  Qvpf::PageMarkReply reply{};
  const LONG beforeTheDrawing = 0;
  ASSERT_EQ(object->SendPrivateEscape(Qvpf::kEscapePageMarks, &beforeTheDrawing, sizeof beforeTheDrawing, &reply,
                                      sizeof reply),
            1);
  // The physical page as the device reports it, in pixels.
  EXPECT_NEAR(reply.watermarkAreas[6], GetDeviceCaps(dc_, PHYSICALWIDTH), 2.0f);
  EXPECT_NEAR(reply.watermarkAreas[7], GetDeviceCaps(dc_, PHYSICALHEIGHT), 2.0f);
  EXPECT_GT(reply.watermarkAreas[2], reply.watermarkAreas[0]) << "the printable rectangle's right beyond its left";
  EXPECT_GT(reply.watermarkAreas[3], reply.watermarkAreas[1]);
  EXPECT_EQ(reply.watermarkAtEndDoc, 0) << "the sample has no repeat mode for its marks";
  EXPECT_GT(EndPage(dc_), 0);
  EXPECT_GT(EndDoc(dc_), 0);
}

}  // namespace
