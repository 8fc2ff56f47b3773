#include "render/job/page_start.h"

#include <cstdio>

#include "render/context/render_context.h"
#include "render/job/job_info_comment.h"
#include "render/pclxl/page_operators.h"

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
  if (context->jobSettings.FormMode) return 0;
  return EmitPageStart(context, colorClass, mediaSource, mediaSize, customSize);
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
