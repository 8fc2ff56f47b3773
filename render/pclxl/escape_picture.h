// JPEG pictures an application hands over whole through a private escape,
// piece by piece: the first piece opens the image, every piece's bytes go
// out as the image's data, the piece that completes the picture ends it.
//
// Functions answering int answer 0 on success and -1 on failure, unless
// their line says otherwise.
#pragma once

#include <win/windows.h>

namespace Qvpf {

struct RenderContext;

// The escape's wire form: offsets count from the start of the escape data.
inline constexpr DWORD kEscapeJpegHeaderAt = 4;
inline constexpr DWORD kEscapeJpegHeaderBytes = 36;
inline constexpr DWORD kEscapeJpegPictureBytes = 32;
inline constexpr DWORD kEscapeJpegTargetBytes = 8;
inline constexpr DWORD kBiJpeg = 4;
// The most JPEG bytes written in one block.
inline constexpr DWORD kEscapeJpegBlockBytes = 0xFF00;

inline constexpr int kEscapeDibDone = 0;
inline constexpr int kEscapeDibFailed = -1;
inline constexpr int kEscapeDibBadHeader = -5;

// One piece of a picture. `escapeData` holds `dataSize` bytes as the
// application handed them (the size the data states of itself is not
// trusted); `header` lies inside them. The escape dispatcher has checked
// the escape, opened the page and flushed held raster data; the picture
// ends with the piece whose bytes reach the stated total.
// 0 done, -5 a bad picture header (nothing written), -1 any other failure.
int SendEscapeDib(RenderContext* context, const BYTE* escapeData, const BYTE* header, DWORD dataSize);

// The component count of the JPEG stream's frame header, read by libjpeg
// from the bytes it starts with; 0 when they hold no readable header.
int JpegComponentCount(const BYTE* data, DWORD count);

}  // namespace Qvpf
