// The document side of the start of a document, on PDEVs of the render
// plug-in in this process.
#include "render/context/document_info.h"

#include <gtest/gtest.h>

#include <string>

#include "plugin_fixture.h"
#include "render/context/oem_pdev.h"

namespace Qvpf {
namespace {

class DocumentInfoTest : public testing::Test {
 protected:
  // The cast is unchecked and relies on the plug-in having stored its own COemPDEVUni in pdevOEM,
  // so call this only after Enable has succeeded.
  static COemPDEVUni& Pdev(qvtest::TestPdev& pdev) { return *static_cast<COemPDEVUni*>(pdev.devobj.pdevOEM); }
  // The surface points into the PDEV's devobj and must not be used once that PDEV is gone.
  static SURFOBJ SurfaceOf(qvtest::TestPdev& pdev) {
    SURFOBJ surface{};
    surface.dhpdev = reinterpret_cast<DHPDEV>(&pdev.devobj);
    surface.iType = STYPE_DEVICE;
    return surface;
  }

  qvtest::RenderPluginFixture fixture_;
};

// A notice counts for one start only: kStartedAfterNotice becomes kStartedWithoutNotice at the
// next start. Job id 0 makes no information and leaves the state as it was.
TEST_F(DocumentInfoTest, AJobGetsNewInformationWithItsIdAndTheStartStateFollowsTheNotice) {
  struct Case {
    DWORD stateBefore;
    DWORD jobId;
    DWORD stateAfter;
  };
  for (const Case c :
       {Case{kNoStartNotice, 7, kStartedWithoutNotice}, Case{kNoticeBeforeStart, 7, kStartedAfterNotice},
        Case{kStartedAfterNotice, 7, kStartedWithoutNotice}, Case{kNoticeBeforeStart, 0, kNoticeBeforeStart}}) {
    SCOPED_TRACE(testing::Message() << "state " << c.stateBefore << ", job " << c.jobId);
    auto pdev = fixture_.Enable();
    ASSERT_EQ(pdev->result, S_OK);
    COemPDEVUni& object = Pdev(*pdev);
    object.StartDocState = c.stateBefore;
    SURFOBJ surface = SurfaceOf(*pdev);
    StartDocumentInfo(object, &surface, c.jobId);
    EXPECT_EQ(object.StartDocState, c.stateAfter);
    EXPECT_EQ(object.DriverMadeJob, 0u);
    if (c.jobId == 0) {
      EXPECT_EQ(object.GetDocumentInfo(), nullptr);
    } else {
      ASSERT_NE(object.GetDocumentInfo(), nullptr);
      DWORD id = 0;
      EXPECT_TRUE(object.GetDocumentInfo()->JobInfo.GetFieldNumber(kJobInfoJobId, id));
      EXPECT_EQ(id, c.jobId);
    }
    // Each case ends its PDEV, so no state carries over into the next.
    fixture_.Disable(*pdev);
  }
}

// The old PDEV's manager goes with it; what the document's job information
// reads afterwards comes from the new one.
TEST_F(DocumentInfoTest, AfterAResetTheJobInformationReadsTheNewPdevsSettings) {
  auto old = fixture_.Enable();
  ASSERT_EQ(old->result, S_OK);
  Pdev(*old).StartDocState = kNoticeBeforeStart;
  SURFOBJ surface = SurfaceOf(*old);
  StartDocumentInfo(Pdev(*old), &surface, 9);
  auto next = fixture_.Enable(old->devmode);
  ASSERT_EQ(next->result, S_OK);
  // The option is set on the new manager alone, so reading SamplePrint below proves which manager
  // was asked.
  ASSERT_EQ(Pdev(*next).GetDeviceModel()->SetCurrentOptionA("JobType", "SamplePrint"), S_OK);
  ASSERT_EQ(fixture_.plugin().ResetPDEV(&old->devobj, &next->devobj), S_OK);
  // The old PDEV goes before the information is read, so the document must have moved to the new
  // one in ResetPDEV and hold nothing of the old manager.
  fixture_.Disable(*old);
  DocumentInfoBase* document = Pdev(*next).GetDocumentInfo();
  ASSERT_NE(document, nullptr);
  // The field is filled from the manager's current option by this call, so it has to come before
  // the read.
  document->JobInfo.SetJobTypeInfo();
  EXPECT_EQ(document->JobInfo.GetFieldText(kJobInfoJobType), "SamplePrint");
  fixture_.Disable(*next);
}

}  // namespace
}  // namespace Qvpf
