// Faces that cannot be written as they are drawn.
#include "render/job/page_store_replay.h"

#include <algorithm>
#include <cstring>

#include "render/context/render_context.h"
#include "render/job/booklet_poster.h"
#include "render/job/imposition.h"
#include "render/job/job_lifecycle.h"
#include "render/job/page_sequence.h"
#include "render/job/page_start.h"
#include "render/job/page_store.h"
#include "render/pclxl/output_state.h"
#include "render/pclxl/pclxl_codes.h"

namespace Qvpf {

namespace {

// Records faces in the page store while they are drawn and writes them out later in a chosen
// order, placement and colour class. OpenFaceStore opens the store, BeginStoredFace and
// EndStoredFace bracket a recording, the marker functions drop records into the stream, the replay
// functions read the faces back, and ClosePageStore ends it. PageStoreState holds the open and
// recording bits plus the kinds of marker wanted, and the drawing calls consult it to choose
// between writing live and leaving a marker. A face's record carries its layout and colour mode,
// so the colour class can be settled before the face is sent.
constexpr DWORD kReplayPieceSize = 1024;
constexpr DWORD kSummaryWhite = 0xFFFFFF;
constexpr DWORD kColorFaceMode = 2;

DWORD& FaceStoreState(RenderContext& context) { return context.job.pages.PageStoreState; }
PageSequence& FaceStorePages(RenderContext& context) { return context.job.pages; }
PageStore* FaceStoreOf(RenderContext& context) {
  return context.job.pagePipeline ? &context.job.pagePipeline->store : nullptr;
}
bool HasFaceStoreJobBits(RenderContext& context, DWORD bits) { return (context.job.JobState & bits) == bits; }

// The record is copied as raw bytes, kPageRecordSize of them whatever the type, so StoredFaceEntry
// must keep exactly that size.
bool ReadStoredFaceEntry(RenderContext& context, WORD face, StoredFaceEntry& entry) {
  const PageStore* store = FaceStoreOf(context);
  return store && GetPageRecord(store, face, reinterpret_cast<BYTE*>(&entry)) == 0;
}

bool WriteStoredFaceEntry(RenderContext& context, WORD face, const StoredFaceEntry& entry) {
  PageStore* store = FaceStoreOf(context);
  return store && PutPageRecord(store, face, reinterpret_cast<const BYTE*>(&entry)) == 0;
}

int AddFaceStoreMarker(RenderContext& context, WORD kind, WORD length, const void* payload) {
  return AddPageMarker(context.outputState, FaceStoreOf(context), kind, length, payload);
}

// Copies the face's stream bytes up to its next marker to the output.
int CopyStoredRun(RenderContext& context, PageStore& store) {
  BYTE piece[kReplayPieceSize];
  while (store.readPosition < store.readLimit) {
    // A run of 2500 bytes goes out as pieces of 1024, 1024 and 452.
    const DWORD count = std::min(store.readLimit - store.readPosition, kReplayPieceSize);
    if (ReadStoredBytes(context.outputState, &store, count, piece) != int(count)) return -1;
    if (OutBytes(context.outputState, count, piece) != int(count)) return -1;
  }
  return 0;
}

// Without a placement the recorded matrix is applied as it stands; with one the two are multiplied
// first. For a rotated booklet the product is then reworked from the current layout together with
// the paper and orientation saved in the payload when the face was drawn.
int ReplayTransformMarker(RenderContext& context, PageStore& store, const PageMarkerHeader& header, bool recompute,
                          const PageTransform* placement) {
  TransformPayload payload{};
  if (header.length != sizeof payload ||
      ReadStoredBytes(context.outputState, &store, sizeof payload, &payload) != int(sizeof payload))
    return -1;
  PageTransform matrix = payload.matrix;
  if (placement) MultiplyTransform(matrix, payload.matrix, *placement);
  const LayoutState& layout = context.job.pages.Layout;
  if (recompute && placement && layout.rotatedBooklet)
    matrix = RotatedBookletTransform(layout, payload.layout, payload.landscape, payload.flags[1] != 0, matrix);
  return ApplyPageTransform(&context, matrix);
}

// Each case has to consume the whole payload or insist on length 0, since whatever stays unread
// would be copied to the output by the next CopyStoredRun as if it were page operators. That is
// why the page start is handled even when its flag is off: BeginStoredPageWithOverlay then only
// reads the marker.
int ReplayMarker(RenderContext& context, PageStore& store, const PageMarkerHeader& header, DWORD flags, BYTE colorClass,
                 const PageTransform* placement, int sourceOverride) {
  switch (header.kind) {
    case kMarkerPageStart:
      return BeginStoredPageWithOverlay(&context, header, (flags & kReplayPageStart) != 0, colorClass, sourceOverride);
    case kMarkerPageEnd:
      if (header.length != 0) return -1;
      return (flags & kReplayPageEnd) ? OutByte(OutputOf(&context), pclxl::kEndPage) : 0;
    case kMarkerSection: return header.length == 0 ? 0 : -1;
    case kMarkerTransform:
      return ReplayTransformMarker(context, store, header, (flags & kReplayRecompute) != 0, placement);
    case kMarkerClip:
      if (header.length != 0) return -1;
      return (flags & kReplayClips) ? OutByte(OutputOf(&context), pclxl::kSetClipToPage) : 0;
    default: return -1;
  }
}

// The colours start as white, 0xFFFFFF, because the 0 left by zero-filling would stand for black.
FaceColorSummary FreshFaceColorSummary() {
  FaceColorSummary summary{};
  std::fill(std::begin(summary.colors), std::end(summary.colors), kSummaryWhite);
  return summary;
}

}  // namespace

int OpenFaceStore(RenderContext* context, WORD first, WORD room) {
  if (!context || !HasFaceStoreJobBits(*context, kOutputBegun) || FaceStoreState(*context) != 0 ||
      !FaceStoreOf(*context))
    return -1;
  PageSequence& pages = FaceStorePages(*context);
  pages.StoredFaceCount = 0;
  pages.FirstStoredFace = first;
  FaceStoreState(*context) = kStoreOpen;
  if (OpenPageStore(context->outputState, FaceStoreOf(*context), first, room) == 0) return 0;
  FaceStoreState(*context) = 0;
  return -1;
}

int BeginStoredFace(RenderContext* context, WORD face, DWORD colorMode, DWORD bits) {
  // The state must be exactly kStoreOpen, which refuses a second face while one is being recorded.
  // At least one marker bit is required, and nothing outside kStoreMarkerBits may get into the
  // state.
  if (!context || FaceStoreState(*context) != kStoreOpen || bits == 0 || (bits & ~kStoreMarkerBits) != 0) return -1;
  FaceStorePages(*context).PageColorMode = colorMode;
  FaceStoreState(*context) = bits | kStoreOpen | kStoreRecording;
  context->drawingChecks.summary = FreshFaceColorSummary();
  if (BeginStoredPage(context->outputState, FaceStoreOf(*context), face) != 0) {
    FaceStoreState(*context) = kStoreOpen;
    return -1;
  }
  const PageSequence& pages = FaceStorePages(*context);
  return StoreFaceLayout(context, pages.Layout.paper, pages.Layout.landscape, face);
}

int EndStoredFace(RenderContext* context, WORD face) {
  if (!context || !(FaceStoreState(*context) & kStoreRecording)) return -1;
  // The record is read first so that the layout saved by BeginStoredFace survives; only the
  // summary and the colour mode are replaced.
  StoredFaceEntry entry{};
  int result = ReadStoredFaceEntry(*context, face, entry) ? 0 : -1;
  entry.summary = context->drawingChecks.summary;
  entry.pageColorMode = FaceStorePages(*context).PageColorMode;
  if (result == 0 && !WriteStoredFaceEntry(*context, face, entry)) result = -1;
  // Runs even when the record could not be updated, because it also switches the output back to
  // the printer.
  result |= EndStoredPage(context->outputState, FaceStoreOf(*context));
  // The low six bits are cleared; if anything besides kStoreOpen is left, the face is not counted
  // and the call fails.
  FaceStoreState(*context) &= ~DWORD(0x3F);
  if (FaceStoreState(*context) != kStoreOpen) return -1;
  ++FaceStorePages(*context).StoredFaceCount;
  return result;
}

int EndStoredFaceIfRecording(RenderContext* context, WORD face) {
  if (!context) return -1;
  return (FaceStoreState(*context) & kStoreRecording) ? EndStoredFace(context, face) : 0;
}

int ClosePageStore(RenderContext* context) {
  if (!context) return -1;
  if (!(FaceStoreState(*context) & kStoreOpen)) return 0;
  // A face still being recorded blocks the close, so it must be ended first, as FlushDetectedFace
  // does.
  if (FaceStoreState(*context) != kStoreOpen) return -1;
  PageSequence& pages = FaceStorePages(*context);
  pages.FirstStoredFace = pages.StoredFaceCount = 0;
  FaceStoreState(*context) = 0;
  return FreePageStore(context->outputState, FaceStoreOf(*context));
}

int StoreFaceLayout(RenderContext* context, const LayoutPaper& layout, DWORD value, WORD face) {
  if (!context) return -1;
  StoredFaceEntry entry{};
  if (!ReadStoredFaceEntry(*context, face, entry)) return -1;
  entry.layout = layout;
  entry.value = value;
  return WriteStoredFaceEntry(*context, face, entry) ? 0 : -1;
}

int LoadFaceLayout(RenderContext* context, LayoutPaper& layout, DWORD& value, WORD face) {
  if (!context) return -1;
  StoredFaceEntry entry{};
  if (!ReadStoredFaceEntry(*context, face, entry)) return -1;
  layout = entry.layout;
  value = entry.value;
  return 0;
}

WORD StoredFaceCount(RenderContext* context) { return context ? FaceStorePages(*context).StoredFaceCount : 0; }

bool IsRecordingWith(RenderContext* context, DWORD bits) {
  const DWORD wanted = kStoreOpen | kStoreRecording | bits;
  return context && (FaceStoreState(*context) & wanted) == wanted;
}

// Before the sheet is open the matrix is dropped and the answer is 0. A recording with transform
// markers saves the matrix with the paper and orientation of the moment, so that the replay can
// still combine it with a placement. Otherwise it is applied at once, also in a recording that
// lacks that marker bit.
int SetPageTransform(RenderContext* context, const PageTransform& matrix) {
  if (!context || !context->job.pagePipeline) return -1;
  if (!HasFaceStoreJobBits(*context, kJobStarted | kOutputBegun | kSheetOpen)) return 0;
  if (!IsRecordingWith(context, kStoreTransformMarkers)) return ApplyPageTransform(context, matrix);
  const DWORD state = FaceStoreState(*context);
  const PageSequence& pages = FaceStorePages(*context);
  TransformPayload payload{};
  payload.matrix = matrix;
  payload.flags[0] = state & 0x40;
  payload.flags[1] = state & 0x80;
  payload.flags[2] = state & 0x100;
  payload.cellBorderActive = pages.CellBorderActive;
  payload.layout = pages.Layout.paper;
  payload.landscape = pages.Layout.landscape;
  if (AddFaceStoreMarker(*context, kMarkerTransform, sizeof payload, &payload) != 0) return -1;
  context->job.pagePipeline->lastTransform = matrix;
  return 0;
}

int EndPageMarker(RenderContext* context) {
  if (!context || !HasFaceStoreJobBits(*context, kOutputBegun)) return -1;
  if (!IsRecordingWith(context, kStoreEndMarkers)) return OutByte(OutputOf(context), pclxl::kEndPage);
  // PopGS closes the PushGS that follows a recorded page start. It must be written before the
  // marker, so that on replay the graphics state is restored before EndPage.
  if (OutByte(OutputOf(context), pclxl::kPopGS) != 0) return -1;
  return AddFaceStoreMarker(*context, kMarkerPageEnd, 0, nullptr);
}

int SectionMarker(RenderContext* context) {
  if (!context || !HasFaceStoreJobBits(*context, kOutputBegun)) return -1;
  return IsRecordingWith(context, kStoreSectionMarkers) ? AddFaceStoreMarker(*context, kMarkerSection, 0, nullptr) : 0;
}

int WritePageStartMarker(RenderContext* context, const PageStartPayload& payload) {
  if (!context || !IsRecordingWith(context, kStoreStartMarkers)) return -1;
  return AddFaceStoreMarker(*context, kMarkerPageStart, sizeof payload, &payload);
}

int WriteJobBytes(RenderContext* context, DWORD count, const void* bytes) {
  if (!context || !HasFaceStoreJobBits(*context, kOutputBegun)) return -1;
  return OutBytes(context->outputState, count, bytes) == int(count) ? 0 : -1;
}

// Finds the class for up to two faces and leaves the resulting mode in PageColorMode. A single
// face brings its own mode; with two, colour wins: modes 1 and 2 give mode 2 and class 2, while 0
// and 1 give mode 1 and class 1. With `fixed` the class is 3, but the records are still read and
// the mode still updated.
int FaceColorClass(RenderContext* context, BYTE& colorClass, WORD faceA, WORD faceB, bool fixed) {
  if (!context) return -1;
  PageSequence& pages = FaceStorePages(*context);
  const bool hasA = !(faceA & kNoFace), hasB = !(faceB & kNoFace);
  if (!hasA && !hasB) {
    colorClass = fixed ? 3 : 1;
    pages.PageColorMode = 1;
    return 0;
  }
  DWORD mode = 0;
  for (const auto& [face, present] : {std::pair{faceA, hasA}, std::pair{faceB, hasB}}) {
    if (!present) continue;
    StoredFaceEntry entry{};
    if (!ReadStoredFaceEntry(*context, face, entry)) return -1;
    if (hasA && hasB) {
      mode = (mode == kColorFaceMode || entry.pageColorMode == kColorFaceMode) ? kColorFaceMode : 1;
    } else {
      mode = entry.pageColorMode;
    }
  }
  if (fixed) {
    colorClass = 3;
  } else if (mode <= 1) {
    colorClass = 1;
  } else if (mode == kColorFaceMode) {
    colorClass = 2;
  } else {
    return -1;
  }
  pages.PageColorMode = mode;
  return 0;
}

// Alternates between copying a run of stream bytes and acting on the marker behind it until the
// page end is reported. transformValid is 0 when the replay starts and is put back afterwards,
// also when a marker fails.
int ReplayStoredFace(RenderContext* context, WORD face, DWORD flags, BYTE colorClass, const PageTransform* placement,
                     int sourceOverride) {
  if (!context || !context->job.pagePipeline) return -1;
  PageStore& store = *FaceStoreOf(*context);
  if (BeginReadStoredPage(context->outputState, &store, face) != 0) return -1;
  PagePipeline& pipeline = *context->job.pagePipeline;
  const DWORD saved = pipeline.transformValid;
  pipeline.transformValid = 0;
  int result = 0;
  for (;;) {
    if (CopyStoredRun(*context, store) != 0) {
      result = -1;
      break;
    }
    PageMarkerHeader header{};
    const int read = ReadMarkerHeader(context->outputState, &store, &header);
    if (read == kStoredPageEnd) break;
    // A header that cannot be read is a damaged face, never a whole one.
    if (read != 0 || ReplayMarker(*context, store, header, flags, colorClass, placement, sourceOverride) != 0) {
      result = -1;
      break;
    }
  }
  // A replay broken off midway leaves the store in the reading state, and without this reset no
  // further face could be opened.
  store.recordState = kPageStoreIdle;
  pipeline.transformValid = saved;
  return result;
}

int ReplayFace(RenderContext* context, WORD face, DWORD flags, const PageTransform* placement, WORD other, bool fixed,
               int sourceOverride) {
  if (!context || !HasFaceStoreJobBits(*context, kOutputBegun)) return -1;
  if (!(FaceStoreState(*context) & kStoreOpen)) return 0;
  if (other == face && !(face & kNoFace)) return -1;
  BYTE colorClass = 0;
  if (FaceColorClass(context, colorClass, face, other, fixed) != 0) return -1;
  return ReplayStoredFace(context, face, flags, colorClass, placement, sourceOverride);
}

// Works only while no face has been completed: the recording is ended, the face replayed and the
// store closed, the last also when a step before it failed. The replay passes no kReplayPageEnd,
// so an end marker in the face does not close the page.
int FlushDetectedFace(RenderContext* context) {
  if (!context || StoredFaceCount(context) != 0) return -1;
  const WORD face = FaceStorePages(*context).FirstStoredFace;
  int result = EndStoredFaceIfRecording(context, face);
  if (result == 0) result = ReplayFace(context, face, kReplayPageStart, nullptr, kNoFace, false, -1);
  return result | ClosePageStore(context);
}

int ReplayHeldFaces(RenderContext* context) {
  if (!context) return -1;
  const PageSequence& pages = FaceStorePages(*context);
  const bool fixed = context->jobSettings.JobColorMode != 0;
  const bool reverse = context->jobSettings.ReverseOrder != 0;
  const WORD first = pages.FirstStoredFace, count = pages.StoredFaceCount;
  int result = 0;
  for (WORD i = 0; i < count; ++i) {
    // With first 1 and count 3 this gives faces 1, 2, 3, or 3, 2, 1 in reverse order.
    const auto face = WORD(reverse ? first + count - 1 - i : first + i);
    if (context->jobSettings.Poster) {
      result |= ReplayPosterFace(context, face);
      continue;
    }
    result |= ReplayFace(context, face, kReplayPageStart, nullptr, kNoFace, fixed, -1);
  }
  return result;
}

// Builds the whole job from the store, once per copy when the driver collates and once otherwise.
// In reverse order the back cover leads and the front cover closes each copy; in normal order it
// is the other way round. Results are gathered with |=, so a failed step does not stop the later
// ones, but the job still answers -1.
int ReplayStoredJob(RenderContext* context) {
  if (!context || !(FaceStoreState(*context) & kStoreOpen) || !context->job.pagePipeline) return -1;
  const JobSettings& settings = context->jobSettings;
  const WORD copies = settings.DriverCollate ? std::max<WORD>(settings.Copies, 1) : 1;
  const bool reverse = settings.ReverseOrder != 0;
  PagePipeline& pipeline = *context->job.pagePipeline;
  const DWORD saved = pipeline.transformValid;
  pipeline.transformValid = 0;
  const WORD source = FaceStorePages(*context).FaceSource;
  int result = 0;
  for (WORD i = 0; i < copies; ++i) {
    if (i > 0) result |= EmitSectionBreak(context, source, 1);
    if (reverse && settings.BackCoverOn) {
      result |= ResetPageGraphics(context, FALSE);
      result |= EmitBlankPage(context, settings.BackCoverTray);
      result |= EmitSectionBreak(context, settings.BackCoverTray, 2);
    } else if (!reverse && settings.CoverMode == 2) {
      result |= EmitBlankPage(context, settings.CoverTray);
      result |= EmitSectionBreak(context, settings.CoverTray, 2);
    }
    result |= settings.Booklet ? ImposeStoredBooklet(context) : ReplayHeldFaces(context);
    if (reverse && settings.CoverMode == 2) {
      result |= EmitBlankPage(context, settings.CoverTray);
    } else if (!reverse && settings.BackCoverOn) {
      result |= ResetPageGraphics(context, FALSE);
      // This break is sent only when the back cover comes from the same source as the faces.
      if (settings.BackCoverTray == source) result |= EmitSectionBreak(context, settings.BackCoverTray, 2);
      result |= EmitBlankPage(context, settings.BackCoverTray);
    }
  }
  pipeline.transformValid = saved;
  return result != 0 ? -1 : 0;
}

}  // namespace Qvpf
