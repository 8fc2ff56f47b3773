// The bytes that open and close a job stream around its pages: the PJL job
// header, the PCL XL stream header line, the session and data source, the
// identity comments, and at the end the session's close and the PJL trailer
// with the job-information lines. Also the timed event comments the whole
// page pipeline leaves in the stream.
//
// All answer 0, or -1 (any non-zero) on failure; a null context is -1.
// Bytes already written stay in the output.
#pragma once

#include <win/windows.h>

namespace Qvpf {

struct RenderContext;

// Flags of EmitDiagnosticComment.
inline constexpr WORD kCommentStartMark = 0x1;  // takes the tick the later ones count from
inline constexpr WORD kCommentElapsed = 0x2;    // "[Nms]" since the start mark
inline constexpr WORD kCommentDateAndNames = 0x4;

// Device value 8205 held to 2.0 .. 2.1: an unknown value gives 2.1.
DWORD GetProtocolVersion(RenderContext* context);

// The PJL header, the stream header line, BeginSession and the identity
// comments, then "QVPT=01" when the device takes pass-through data. A job
// that creates an overlay form gets the stream header line alone (and the
// pass-through mark).
int BeginJobStream(RenderContext* context, WORD sendIndex);
// The "EndJob" comment, CloseDataSource and EndSession, the closing fields
// of the job information and the PJL trailer.
int EndJobStream(RenderContext* context);
// Mode 1: the PJL job header the settings bridge builds (not optional: no
// header is a failure). Mode 0: the trailer: the universal exit, the
// job-information lines and "@PJL EOJ".
int WritePjlFrame(RenderContext* context, int mode);
int WritePclXlStreamHeader(RenderContext* context);
// BeginSession at the device resolution, then OpenDataSource (written even
// after a failed BeginSession, which still fails the call), then the fax
// cover page the application's side made, in every stream of the job.
int BeginSession(RenderContext* context);
int EmitIdentityComments(RenderContext* context);
// One Comment operator between double quotes: with its flags the date and
// time, the document and port names and the elapsed time, then the text.
// Without a text nothing is written (the start mark is still taken).
int EmitDiagnosticComment(RenderContext* context, LPCWSTR text, WORD flags);

}  // namespace Qvpf
