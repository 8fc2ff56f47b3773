// The repeat-drawing pass that the user-interface plug-in's page-mark
// escapes start and stop: while it runs, drawing calls are emitted into the
// page that is open instead of opening pages of their own.
//
// Functions answering int answer 0 on success and -1 on failure, unless
// their line says otherwise.
#pragma once

#include <win/windows.h>

#include "render/context/repeat_drawing.h"

namespace Qvpf {

struct RenderContext;

// Needs the job started, its output begun and a sheet open (else -1).
// Enabling answers -1 when the job has no repeat mode and no page items
// (the pass is on all the same).
int SetRepeatDrawing(RenderContext* context, BOOL enable, BOOL secondPass);
// The page-mark counters start again with the job's output.
void ResetPageMarkCounts(RenderContext* context);

}  // namespace Qvpf
