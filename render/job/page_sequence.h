// How the logical pages the application draws become the faces of the
// sheets the printer is given: the N-up cells a face holds, simplex or
// duplex, the back faces passed over or printed blank, covers and inserted
// sheets, each face opened with its paper source and size (or recorded in
// the page store until its colour is known or the whole job is in) and
// ended with its page end, and the counters the job end and the job
// information read.
//
// All answer 0, or -1 on failure or refusal; a null context is -1.
#pragma once

#include <win/windows.h>

#include "render/context/job_records.h"

namespace Qvpf {

struct RenderContext;

// At the job's first output: counters, the face's paper and source, the
// layout settings, the rotation and the colour set-up.
int PrepareJobPages(RenderContext* context);
// Opens a face: colour mode, paper change, sheet counting, page start.
int BeginPhysicalPage(RenderContext* context);
// The media source and size of the face, then its page start.
int StartFace(RenderContext* context);
// Places the logical page in its cell of the face; one page a face moves
// its origin to the printable area's corner.
int BeginLogicalPage(RenderContext* context);
// Ends a logical page (opening the device page first when nothing was
// drawn, so a blank page still prints) and the face it filled.
int EndLogicalPage(RenderContext* context);
// Sets the logical page's image-rotation switch from the paper-and-tray
// test of the face's paper, source and the job's edge codes.
int QueryImageRotation(RenderContext* context);
// Ends a face: its cell borders, its page end, and a recorded face's end
// (a colour-detection face goes out with the class it reached).
int EndPhysicalPage(RenderContext* context);
// Forgets the printer's graphics state at a face start (and sets the
// pipeline's first-page flags when forced or under an overlay form).
int ResetPageGraphics(RenderContext* context, BOOL force);
// Passes over the back face of a duplex sheet: counted, and printed blank
// when forced (always with a reversed order).
int SkipBackFace(RenderContext* context, BOOL forceBlank);
// 1 when the duplex back face must be passed over or filled: kind 0 a
// paper change, 1 the job end, 2 an inserted sheet; else 0.
int NeedsBlankBack(RenderContext* context, int kind);
// One whole blank physical page from the source ("QVCC=00"); the
// counters are not touched.
int EmitBlankPage(RenderContext* context, WORD source);
// "QVSN=00" on a device with the new-section command, else a blank back
// when NeedsBlankBack(kind) says so.
int EmitSectionBreak(RenderContext* context, WORD source, int kind);
// The paper and its source allow two-sided printing.
bool CanDuplexPaper(RenderContext* context, const FacePaperInfo& paper, WORD source);
// One device-data test of CanDuplexPaper: true when the record is missing.
bool PaperAllowsDuplex(RenderContext* context, WORD code, WORD kind);
// "QVSR=nn" from the two side switches.
int EmitSideMarker(RenderContext* context);
// The MediaSource byte of a paper source's device-data record; the source
// becomes MediaSourceCode even when its record is missing (a failure).
int SelectMediaSource(RenderContext* context, WORD source, BYTE* mediaSource);
// The MediaSize code of the face's paper, or the custom code with its size
// in millimetres.
int SelectMediaSize(RenderContext* context, const FacePaperInfo& paper, BYTE* mediaSize, float custom[2]);

}  // namespace Qvpf
