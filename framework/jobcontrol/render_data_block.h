// The render-data block: the record list in which the user-interface side
// hands a job's print-time data to the rendering side, by private escape or
// in the job-information file. Both sides read and write these layouts, so
// they are fixed here byte for byte (little-endian, records padded to 4).
#pragma once

#include <cstddef>

#include <win/windows.h>

namespace Qvpf {

// The private escapes between the two plug-ins: "KPD" and one more letter,
// the last letter in the highest byte.
inline constexpr ULONG kEscapeKPDj = 0x4B50446A;      // the render-data block
inline constexpr ULONG kEscapeKPDl = 0x4B50446C;      // the document starts
inline constexpr ULONG kEscapeKPDm = 0x4B50446D;      // despool mode and job data, by selector
inline constexpr ULONG kEscapeKPDn = 0x4B50446E;      // the job-information file of a carrier job
inline constexpr ULONG kEscapeKPDo = 0x4B50446F;      // a watermark block of the PostScript core
inline constexpr ULONG kEscapeQVPV = 0x51565056;      // a tagged job-information blob
inline constexpr DWORD kJobInfoBlobTag = 0x51565053;  // "QVPS", ahead of the blob of QVPV

inline constexpr LONG kRenderDataStartId = -2;
inline constexpr LONG kRenderDataEndId = -1;
inline constexpr DWORD kRenderDataVersion = 0x00010000;

enum RenderDataRecordId : LONG {
  kRecordJobInfo = 0x1002,
  kRecordDeviceOptions = 0x2001,
  kRecordFaxCoverSheet = 0x2003,
  kRecordHeaderFooter = 0x2004,
  kRecordSecureMarkInfo = 0x2005,
  kRecordSecureMarkExtra = 0x2006,
  kRecordSecureMarkCount = 0x2007,
  kRecordRendererState = 0x2008,
  kRecordRendererHeaderFooter = 0x2009,
};

struct RenderDataRecordHeader {
  LONG id;
  DWORD size;  // of the data, unpadded
};
static_assert(sizeof(RenderDataRecordHeader) == 8);

// The start record with its 12 bytes of data.
struct RenderDataStart {
  RenderDataRecordHeader record;  // {-2, 12}
  DWORD version;
  DWORD count;       // records between the start and the end record
  DWORD bodyLength;  // their headers and padded data
};
static_assert(sizeof(RenderDataStart) == 20);
static_assert(offsetof(RenderDataStart, bodyLength) == 16);

inline constexpr DWORD kRenderDataStartDataSize = sizeof(RenderDataStart) - sizeof(RenderDataRecordHeader);
// Start record and end record around the body.
inline constexpr DWORD kRenderDataFrameSize = sizeof(RenderDataStart) + sizeof(RenderDataRecordHeader);

constexpr DWORD PaddedRecordSize(DWORD size) { return (size + 3u) & ~3u; }

// The header and footer information of record 0x2004 and escapes 0x5006 and
// 0x5007.
struct HeaderFooterInfo {
  LONG printed;        // non-zero when at least one item is printed
  SHORT positions[6];  // user name, user id, document, page, date, time; -1: not printed
  WCHAR userName[64];
  WCHAR userId[32];
  WCHAR documentName[261];
  SHORT pageNumber;
  WCHAR date[11];
  WCHAR time[7];
};
static_assert(sizeof(HeaderFooterInfo) == 768);
static_assert(offsetof(HeaderFooterInfo, userName) == 16);
static_assert(offsetof(HeaderFooterInfo, userId) == 144);
static_assert(offsetof(HeaderFooterInfo, documentName) == 208);
static_assert(offsetof(HeaderFooterInfo, pageNumber) == 730);
static_assert(offsetof(HeaderFooterInfo, date) == 732);
static_assert(offsetof(HeaderFooterInfo, time) == 754);

// The renderer's answer to escape 0x5001: which marks a page needs, then
// the page's printable rectangle and its physical page in device pixels,
// as 32-bit floats (left, top, right, bottom each).
struct PageMarkReply {
  LONG watermarkAtEndDoc;  // the renderer's foreground marks
  LONG watermarkOnPage;    // its background marks
  LONG headerFooter;       // the page-item mode
  float watermarkAreas[8];
};
static_assert(sizeof(PageMarkReply) == 44);
static_assert(offsetof(PageMarkReply, watermarkAreas) == 12 && sizeof(float) == 4);

}  // namespace Qvpf
