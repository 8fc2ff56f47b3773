// How the logical pages the application draws become the faces of the
// sheets the printer is given, on the straight path: one logical page per
// face, simplex or duplex, each face opened with its paper source and size
// and ended with its page end, and the counters the job end and the job
// information read.
//
// All answer 0, or -1 on failure or refusal; a null context is -1.
#pragma once

#include <win/windows.h>

#include "render/context/job_records.h"

namespace Qvpf {

struct RenderContext;

// At the job's first output: counters, the face's paper and source, the
// rotation.
int PrepareJobPages(RenderContext* context);
// Opens a face: colour mode, paper change, sheet counting, page start.
int BeginPhysicalPage(RenderContext* context);
// The media source and size of the face, then its page start.
int StartFace(RenderContext* context);
// Places the logical page on the face: in portrait its origin moves to
// the printable area's corner.
int BeginLogicalPage(RenderContext* context);
// Ends a logical page (opening the device page first when nothing was
// drawn, so a blank page still prints) and the face it filled.
int EndLogicalPage(RenderContext* context);
// Sets the logical page's image-rotation switch from the paper-and-tray
// test of the face's paper, source and the job's edge codes.
int QueryImageRotation(RenderContext* context);
int EndPhysicalPage(RenderContext* context);
// Forgets the printer's graphics state at a face start (and sets the
// pipeline's first-page flags when forced or under an overlay form).
int ResetPageGraphics(RenderContext* context, BOOL force);
// Passes over the back face of a duplex sheet: counted, nothing written.
int SkipBackFace(RenderContext* context);
// "QVSR=nn" from the two side switches.
int EmitSideMarker(RenderContext* context);
// The MediaSource byte of a paper source's device-data record; the source
// becomes MediaSourceCode even when its record is missing (a failure).
int SelectMediaSource(RenderContext* context, WORD source, BYTE* mediaSource);
// The MediaSize code of the face's paper, or the custom code with its size
// in millimetres.
int SelectMediaSize(RenderContext* context, const FacePaperInfo& paper, BYTE* mediaSize, float custom[2]);

}  // namespace Qvpf
