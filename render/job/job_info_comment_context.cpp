// The job-information comment's view of the render context: the page
// counters, the face in hand and the fax switches.
#include "render/context/device_value.h"
#include "render/context/render_context.h"
#include "render/job/job_info_comment.h"
#include "render/job/job_settings_block.h"

namespace Qvpf {

namespace {

// The layout's duplex value on the straight path: the DEVMODE's duplex,
// long edge 2, short edge 1.
int LayoutDuplex(RenderContext& context) {
  // The job's Sides decides first, so a duplex value left in the DEVMODE is ignored for a
  // one-sided job. For a two-sided job, any value other than 3 counts as long edge.
  if (context.jobSettings.Sides != 2) return 0;
  return ReadDeviceSetting(context, 16, kTypeShort) == 3 ? 1 : 2;
}

}  // namespace

void CollectJobInfoItems(RenderContext* context) {
  JobInfoCommentState* state = context ? context->jobInfoComment : nullptr;
  // Without a state the call does nothing, so a job whose state could not be created still prints,
  // just without the comment.
  if (!state) return;
  JobInfoFacts facts;
  facts.sheetCount = context->job.sheetCount;
  facts.faceCount = context->job.pages.FaceCount;
  facts.logicalPageCount = context->job.logicalPageCount;
  // The logical page count is handed over together with its validity; when it is not valid, the
  // LOGICALPAGES item is not switched on.
  facts.logicalCountValid = context->job.pages.LogicalCountValid != 0;
  facts.layoutDuplex = LayoutDuplex(*context);
  facts.nup = context->jobSettings.PagesPerSheet;
  facts.directFax = context->DirectFax != 0;
  facts.faxSendMode = context->faxSendMode;
  facts.faxCoverSheet = context->faxCoverSheet != 0;
  facts.faxDelayedSend = context->faxDelayedSend != 0;
  const ULONGLONG passThrough = QueryDeviceValue(*context, 1358, kTypeFlag, 0);
  // The unknown marker is tested separately from zero, because an unanswered query would otherwise
  // be reported as PASSTHROUGH=ON.
  facts.passThrough = passThrough != 0 && passThrough != kDeviceValueUnknown;
  CollectJobInfoItems(*state, context->jobSettings, facts);
}

int AddPageInfoRecord(RenderContext* context, BOOL customSize) {
  JobInfoCommentState* state = context ? context->jobInfoComment : nullptr;
  if (!state) return -1;
  const PageSequence& pages = context->job.pages;
  // The blank flag keeps its default of false, so a record made here starts as COLOR or
  // MONOCHROME.
  PageInfoFacts facts;
  facts.paperWidth = static_cast<SHORT>(pages.FacePaper.width);
  facts.paperLength = static_cast<SHORT>(pages.FacePaper.height);
  facts.pageColorMode = pages.PageColorMode;
  facts.mediaSource = pages.MediaSourceCode;
  facts.layoutDuplex = LayoutDuplex(*context);
  return AddPageInfoRecord(*state, context->jobSettings, facts, customSize != FALSE);
}

int UpdatePageInfoMode(RenderContext* context) {
  JobInfoCommentState* state = context ? context->jobInfoComment : nullptr;
  if (!state) return -1;
  // Passes the page's colour mode as it stands now, so this must run before the next page's record
  // is added, or the wrong record changes.
  return UpdatePageInfoMode(*state, context->jobSettings, context->job.pages.PageColorMode);
}

}  // namespace Qvpf
