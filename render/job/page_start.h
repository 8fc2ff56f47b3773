// The opening of every physical page: the colour and rotation comments and
// BeginPage with the face's media source and size.
#pragma once

#include <win/windows.h>

namespace Qvpf {

struct RenderContext;
struct PageMarkerHeader;

// JobState: a blank page of the pipeline is being started.
inline constexpr DWORD kBlankPageStarting = 0x10;

// The custom media size code.
inline constexpr BYTE kCustomMediaSizeCode = 0x51;  // 'Q'

// A live page start, or its page-start marker while the face is recorded
// (then followed by PushGS); refused before the job's output began or
// without the custom size.
int BeginPageWithOverlay(RenderContext* context, BYTE colorClass, BYTE mediaSource, BYTE mediaSize,
                         const float* customSize);
// The page start of a recorded face from its page-start marker, with the
// colour class the face reached; a source override of -1 keeps the
// recorded media source. Without `writeStart` the marker is only read.
int BeginStoredPageWithOverlay(RenderContext* context, const PageMarkerHeader& marker, bool writeStart, BYTE colorClass,
                               int sourceOverride);
// "QVPC=nn", "QVDD=nn" and BeginPage; custom sizes in millimetres.
int EmitPageStart(RenderContext* context, BYTE colorClass, BYTE mediaSource, BYTE mediaSize, const float* customSize);

}  // namespace Qvpf
