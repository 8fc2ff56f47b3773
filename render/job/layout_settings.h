// The layout settings of a job, read once at its first output into the
// context's LayoutState: half turn, duplex edge, binding margins, image
// shift, zoom, the cells per face and their order, the document's
// orientation, the alignment in the cell, the poster's tiles and the
// booklet's binding edge, shift and creep (a creep size is clamped into
// its feature's limits, a creep margin outside them refused). A value
// outside its list or range fails the job's first output.
//
// Functions answering int answer 0 on success and -1 on failure, unless
// their line says otherwise.
#pragma once

namespace Qvpf {

struct RenderContext;
struct LayoutState;

// 0, or -1 on the first value that fails its check.
int LoadLayoutSettings(LayoutState& layout, RenderContext& context);

}  // namespace Qvpf
