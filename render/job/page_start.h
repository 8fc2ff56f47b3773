// The opening of every physical page: the colour and rotation comments and
// BeginPage with the face's media source and size.
#pragma once

#include <win/windows.h>

namespace Qvpf {

struct RenderContext;

// The custom media size code.
inline constexpr BYTE kCustomMediaSizeCode = 0x51;  // 'Q'

// A live page start; refused before the job's output began or without the
// custom size.
int BeginPageWithOverlay(RenderContext* context, BYTE colorClass, BYTE mediaSource, BYTE mediaSize,
                         const float* customSize);
// "QVPC=nn", "QVDD=nn" and BeginPage; custom sizes in millimetres.
int EmitPageStart(RenderContext* context, BYTE colorClass, BYTE mediaSource, BYTE mediaSize, const float* customSize);

}  // namespace Qvpf
