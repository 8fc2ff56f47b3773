// The repeat-drawing pass of the page marks as the drawing calls see it:
// the page-mark escapes switch it on and off, each drawing body asks
// whether it draws into the pass and whether it draws a second time.
#pragma once

#include "render/context/render_context.h"

namespace Qvpf {

inline bool RepeatModeActive(const JobSettings& settings) { return settings.RepeatModeOne || settings.RepeatModeTwo; }

// Whether drawing calls now go into the repeat pass.
inline BOOL NeedsRepeatDrawing(const RenderContext* context) {
  if (!context) return FALSE;
  const EscapeState& escapes = context->escapes;
  if (escapes.RepeatDrawingOn) return RepeatModeActive(context->jobSettings) ? TRUE : FALSE;
  return escapes.SecondPass ? TRUE : FALSE;
}

// The job's repeat mode value while the pass runs with a repeat mode; 0
// otherwise.
inline DWORD GetRepeatDrawingMode(const RenderContext* context) {
  if (!context || !context->escapes.RepeatDrawingOn || !RepeatModeActive(context->jobSettings)) return 0;
  return context->jobSettings.RepeatValue;
}

// A drawing of the pass is drawn twice, in a stipple of its colour and
// then the colour into it, so that what lies under it shows through.
inline bool DrawsRepeatPassTwice(const RenderContext* context) {
  return NeedsRepeatDrawing(context) && GetRepeatDrawingMode(context) != 0;
}

}  // namespace Qvpf
