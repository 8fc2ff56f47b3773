#include "render/job/page_start.h"

#include <cstdio>

#include "render/context/render_context.h"
#include "render/job/job_info_comment.h"
#include "render/job/job_lifecycle.h"
#include "render/job/page_store.h"
#include "render/job/page_store_replay.h"
#include "render/pclxl/output_state.h"
#include "render/pclxl/page_operators.h"
#include "render/pclxl/pclxl_codes.h"

namespace Qvpf {

namespace {

// EmitBeginPage's mark of a custom size in place of a MediaSize code.
constexpr WORD kCustomSizeMark = 0x8000;

int EmitColorComment(RenderContext* context, BYTE colorClass) {
  switch (colorClass & 0xF) {
    case 1: return EmitComment(context, "QVPC=01");
    case 2: return EmitComment(context, "QVPC=03");
    default: return 0;
  }
}

}  // namespace

int BeginPageWithOverlay(RenderContext* context, BYTE colorClass, BYTE mediaSource, BYTE mediaSize,
                         const float* customSize) {
  if (!context || !customSize || !(context->job.JobState & kOutputBegun)) return -1;
  if (IsRecordingWith(context, kStoreStartMarkers)) {
    int result = 0;
    if (!context->jobSettings.FormMode) {
      const PageSequence& pages = context->job.pages;
      PageStartPayload payload{};
      payload.colorClass = colorClass;
      payload.mediaSource = mediaSource;
      payload.mediaSize = mediaSize;
      payload.customSize[0] = customSize[0];
      payload.customSize[1] = customSize[1];
      payload.face = pages.FacePaper;
      payload.mediaSourceCode = pages.MediaSourceCode;
      payload.value = (context->job.JobState & kBlankPageStarting) ? 0 : 2;
      result = WritePageStartMarker(context, payload);
    }
    return result | OutByte(context, pclxl::kPushGS);
  }
  if (context->jobSettings.FormMode) return 0;
  return EmitPageStart(context, colorClass, mediaSource, mediaSize, customSize);
}

int BeginStoredPageWithOverlay(RenderContext* context, const PageMarkerHeader& marker, bool writeStart, BYTE colorClass,
                               int sourceOverride) {
  if (!context || !context->job.pagePipeline) return -1;
  PageStartPayload payload{};
  if (marker.kind != kMarkerPageStart || marker.length != sizeof payload ||
      ReadStoredBytes(context->outputState, &context->job.pagePipeline->store, sizeof payload, &payload) !=
          int(sizeof payload))
    return -1;
  if (!writeStart) return 0;
  PageSequence& pages = context->job.pages;
  pages.FacePaper = payload.face;
  pages.MediaSourceCode = payload.mediaSourceCode;
  if (context->jobSettings.FormMode) return 0;
  const BYTE source = sourceOverride != -1 ? BYTE(sourceOverride) : payload.mediaSource;
  return EmitPageStart(context, colorClass, source, payload.mediaSize, payload.customSize);
}

int EmitPageStart(RenderContext* context, BYTE colorClass, BYTE mediaSource, BYTE mediaSize, const float* customSize) {
  if (!context || !customSize) return -1;
  int result = EmitColorComment(context, colorClass);
  const DWORD rotation = context->job.pages.PageRotationCode;
  char text[8];
  std::snprintf(text, sizeof text, "QVDD=%02d", rotation >= 1 && rotation <= 4 ? int(rotation) : 0);
  EmitComment(context, text);
  const WORD size = mediaSize == kCustomMediaSizeCode ? kCustomSizeMark : mediaSize;
  result |= EmitBeginPage(context, mediaSource, size, customSize[0], customSize[1]);
  return result | AddPageInfoRecord(context, mediaSize == kCustomMediaSizeCode);
}

}  // namespace Qvpf
