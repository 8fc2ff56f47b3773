// The job settings block: everything the page pipeline decides per job
// (sides, N-up, poster, booklet, covers and inserted sheets, page order,
// collation by the driver, colour mode, form creation, overlays, header and
// footer items, the job kind), read once from the device settings and a few
// description capabilities. Every later decision reads the block, never the
// settings again.
//
// Functions answering int answer 0 on success and -1 on failure, unless
// their line says otherwise.
#pragma once

#include <array>

#include <win/prcomoem.h>
#include <win/windows.h>

#include "render/context/job_records.h"

namespace Qvpf {

struct RenderContext;

// Fills the block from the context's settings in the order of its fields:
// 0 when filled; -1 without a block, context or device object, for a
// version outside 2.0 .. 2.1, or for a setting whose value is outside its
// list (the fields before it stay filled). devmode: the job's DEVMODE, null
// when none was given (the driver then never collates).
int ApplyFinishingCapabilities(JobSettings* block, RenderContext* context, DWORD protocolVersion, DEVOBJ* devobj,
                               const DEVMODEW* devmode);

}  // namespace Qvpf
