// Faces that cannot be written as they are drawn: in automatic colour the
// page start must say whether the face is black and white or colour,
// which is known only once it is drawn; collated copies and a reversed
// page order need the whole job first. Such faces are recorded in the page
// store, their page start, page transforms and ends as markers between
// their bytes, and written later by a replay that copies the bytes and
// turns each marker into output for the face's place.
//
// All take the render context, answer 0, or -1 on failure or refusal, and
// refuse a null context.
#pragma once

#include <win/windows.h>

#include "render/context/job_records.h"
#include "render/context/pclxl_context.h"
#include "render/pclxl/graphics_state.h"

namespace Qvpf {

struct RenderContext;

// PageStoreState bits.
inline constexpr DWORD kStoreOpen = 0x8000;
inline constexpr DWORD kStoreRecording = 0x0001;
inline constexpr DWORD kStoreHeld = 0x0002;
inline constexpr DWORD kStoreStartMarkers = 0x0004;
inline constexpr DWORD kStoreEndMarkers = 0x0008;
inline constexpr DWORD kStoreSectionMarkers = 0x0010;
inline constexpr DWORD kStoreTransformMarkers = 0x0020;
inline constexpr DWORD kStoreTransformFlags = 0x01C0;
inline constexpr DWORD kStoreCellBorderTransform = 0x0080;
inline constexpr DWORD kStoreMarkerBits = 0x003E;

// The room of the store for the faces of one colour-detection face and of
// a held job.
inline constexpr WORD kDetectionRoom = 1;
inline constexpr WORD kHeldRoom = 80;
// A face argument that names no face.
inline constexpr WORD kNoFace = 0x8000;

enum StoreMarkerKind : WORD {
  kMarkerPageStart = 0,
  kMarkerPageEnd = 1,
  kMarkerSection = 2,
  kMarkerTransform = 3,
  kMarkerClip = 4,
};

// Replay flags.
inline constexpr DWORD kReplayPageStart = 0x01;
inline constexpr DWORD kReplayPageEnd = 0x02;
inline constexpr DWORD kReplayRecompute = 0x08;
inline constexpr DWORD kReplayClips = 0x10;

#pragma pack(push, 1)
struct PageStartPayload {
  BYTE colorClass;
  BYTE mediaSource;
  BYTE mediaSize;
  BYTE reserved;
  float customSize[2];  // millimetres
  FacePaperInfo face;
  WORD mediaSourceCode;
  WORD reserved2;
  DWORD value;  // 2 for a face start, 0 for a blank page
};
static_assert(sizeof(PageStartPayload) == 52);

struct TransformPayload {
  PageTransform matrix;
  DWORD flags[3];  // the transform flags 0x40, 0x80 and 0x100
  DWORD cellBorderActive;
  LayoutPaper layout;
  DWORD landscape;
};
static_assert(sizeof(TransformPayload) == 76);

struct StoredFaceEntry {
  LayoutPaper layout;
  DWORD value;  // the layout's landscape flag when the face began
  FaceColorSummary summary;
  DWORD pageColorMode;
};
static_assert(sizeof(StoredFaceEntry) == 116);
#pragma pack(pop)

int OpenFaceStore(RenderContext* context, WORD first, WORD room);
int BeginStoredFace(RenderContext* context, WORD face, DWORD colorMode, DWORD bits);
int EndStoredFace(RenderContext* context, WORD face);
int EndStoredFaceIfRecording(RenderContext* context, WORD face);
// Closes the store and deletes its file; 0 when it is not open.
int ClosePageStore(RenderContext* context);
int StoreFaceLayout(RenderContext* context, const LayoutPaper& layout, DWORD value, WORD face);
int LoadFaceLayout(RenderContext* context, LayoutPaper& layout, DWORD& value, WORD face);
// The faces the store holds.
WORD StoredFaceCount(RenderContext* context);
// True while the current face is recorded with the given marker bits.
bool IsRecordingWith(RenderContext* context, DWORD bits);

// A transform marker while the face is recorded with transform markers,
// else the transform applied at once.
int SetPageTransform(RenderContext* context, const PageTransform& matrix);
// The page end of a face: EndPage, or PopGS and a page-end marker.
int EndPageMarker(RenderContext* context);
int SectionMarker(RenderContext* context);
// The page-start marker of a recorded face.
int WritePageStartMarker(RenderContext* context, const PageStartPayload& payload);
int WriteJobBytes(RenderContext* context, DWORD count, const void* bytes);

// The colour class of one or two stored faces (kNoFace for none): 1 black
// and white, 2 colour, 3 fixed by the job.
int FaceColorClass(RenderContext* context, BYTE& colorClass, WORD faceA, WORD faceB, bool fixed);
// Writes one stored face; a source override of -1 keeps the recorded one.
int ReplayStoredFace(RenderContext* context, WORD face, DWORD flags, BYTE colorClass, const PageTransform* placement,
                     int sourceOverride);
int ReplayFace(RenderContext* context, WORD face, DWORD flags, const PageTransform* placement, WORD other, bool fixed,
               int sourceOverride);
// Writes the colour-detection face with the class it reached and closes
// the store.
int FlushDetectedFace(RenderContext* context);
// Every held face in order, or reversed.
int ReplayHeldFaces(RenderContext* context);
// The held job once per collated copy, with its covers.
int ReplayStoredJob(RenderContext* context);

}  // namespace Qvpf
