#include "render/job/page_store_replay.h"

#include <algorithm>
#include <cstring>

#include "render/context/render_context.h"
#include "render/job/imposition.h"
#include "render/job/job_lifecycle.h"
#include "render/job/page_sequence.h"
#include "render/job/page_start.h"
#include "render/job/page_store.h"
#include "render/pclxl/output_state.h"
#include "render/pclxl/pclxl_codes.h"

namespace Qvpf {

namespace {

constexpr DWORD kReplayPieceSize = 1024;
constexpr DWORD kSummaryWhite = 0xFFFFFF;
constexpr DWORD kColorFaceMode = 2;

DWORD& StoreState(RenderContext& context) { return context.job.pages.PageStoreState; }
PageSequence& StorePages(RenderContext& context) { return context.job.pages; }
PageStore* StoreOf(RenderContext& context) {
  return context.job.pagePipeline ? &context.job.pagePipeline->store : nullptr;
}
bool HasJobBits(RenderContext& context, DWORD bits) { return (context.job.JobState & bits) == bits; }

bool ReadEntry(RenderContext& context, WORD face, StoredFaceEntry& entry) {
  const PageStore* store = StoreOf(context);
  return store && GetPageRecord(store, face, reinterpret_cast<BYTE*>(&entry)) == 0;
}

bool WriteEntry(RenderContext& context, WORD face, const StoredFaceEntry& entry) {
  PageStore* store = StoreOf(context);
  return store && PutPageRecord(store, face, reinterpret_cast<const BYTE*>(&entry)) == 0;
}

int AddMarker(RenderContext& context, WORD kind, WORD length, const void* payload) {
  return AddPageMarker(context.outputState, StoreOf(context), kind, length, payload);
}

// Copies the face's stream bytes up to its next marker to the output.
int CopyStoredRun(RenderContext& context, PageStore& store) {
  BYTE piece[kReplayPieceSize];
  while (store.readPosition < store.readLimit) {
    const DWORD count = std::min(store.readLimit - store.readPosition, kReplayPieceSize);
    if (ReadStoredBytes(context.outputState, &store, count, piece) != int(count)) return -1;
    if (OutBytes(context.outputState, count, piece) != int(count)) return -1;
  }
  return 0;
}

int ReplayTransformMarker(RenderContext& context, PageStore& store, const PageMarkerHeader& header,
                          const PageTransform* placement) {
  TransformPayload payload{};
  if (header.length != sizeof payload ||
      ReadStoredBytes(context.outputState, &store, sizeof payload, &payload) != int(sizeof payload))
    return -1;
  PageTransform matrix = payload.matrix;
  if (placement) MultiplyTransform(matrix, payload.matrix, *placement);
  return ApplyPageTransform(&context, matrix);
}

int ReplayMarker(RenderContext& context, PageStore& store, const PageMarkerHeader& header, DWORD flags, BYTE colorClass,
                 const PageTransform* placement, int sourceOverride) {
  switch (header.kind) {
    case kMarkerPageStart:
      return BeginStoredPageWithOverlay(&context, header, (flags & kReplayPageStart) != 0, colorClass, sourceOverride);
    case kMarkerPageEnd:
      if (header.length != 0) return -1;
      return (flags & kReplayPageEnd) ? OutByte(&context, pclxl::kEndPage) : 0;
    case kMarkerSection: return header.length == 0 ? 0 : -1;
    case kMarkerTransform: return ReplayTransformMarker(context, store, header, placement);
    case kMarkerClip:
      if (header.length != 0) return -1;
      return (flags & kReplayClips) ? OutByte(&context, pclxl::kSetClipToPage) : 0;
    default: return -1;
  }
}

FaceColorSummary FreshSummary() {
  FaceColorSummary summary{};
  std::fill(std::begin(summary.colors), std::end(summary.colors), kSummaryWhite);
  return summary;
}

}  // namespace

int OpenFaceStore(RenderContext* context, WORD first, WORD room) {
  if (!context || !HasJobBits(*context, kOutputBegun) || StoreState(*context) != 0 || !StoreOf(*context)) return -1;
  PageSequence& pages = StorePages(*context);
  pages.StoredFaceCount = 0;
  pages.FirstStoredFace = first;
  StoreState(*context) = kStoreOpen;
  if (OpenPageStore(context->outputState, StoreOf(*context), first, room) == 0) return 0;
  StoreState(*context) = 0;
  return -1;
}

int BeginStoredFace(RenderContext* context, WORD face, DWORD colorMode, DWORD bits) {
  if (!context || StoreState(*context) != kStoreOpen || bits == 0 || (bits & ~kStoreMarkerBits) != 0) return -1;
  StorePages(*context).PageColorMode = colorMode;
  StoreState(*context) = bits | kStoreOpen | kStoreRecording;
  context->drawingChecks.summary = FreshSummary();
  if (BeginStoredPage(context->outputState, StoreOf(*context), face) != 0) {
    StoreState(*context) = kStoreOpen;
    return -1;
  }
  const PageSequence& pages = StorePages(*context);
  return StoreFaceLayout(context, pages.Layout.paper, pages.Layout.landscape, face);
}

int EndStoredFace(RenderContext* context, WORD face) {
  if (!context || !(StoreState(*context) & kStoreRecording)) return -1;
  StoredFaceEntry entry{};
  int result = ReadEntry(*context, face, entry) ? 0 : -1;
  entry.summary = context->drawingChecks.summary;
  entry.pageColorMode = StorePages(*context).PageColorMode;
  if (result == 0 && !WriteEntry(*context, face, entry)) result = -1;
  result |= EndStoredPage(context->outputState, StoreOf(*context));
  StoreState(*context) &= ~DWORD(0x3F);
  if (StoreState(*context) != kStoreOpen) return -1;
  ++StorePages(*context).StoredFaceCount;
  return result;
}

int EndStoredFaceIfRecording(RenderContext* context, WORD face) {
  if (!context) return -1;
  return (StoreState(*context) & kStoreRecording) ? EndStoredFace(context, face) : 0;
}

int ClosePageStore(RenderContext* context) {
  if (!context) return -1;
  if (!(StoreState(*context) & kStoreOpen)) return 0;
  if (StoreState(*context) != kStoreOpen) return -1;
  PageSequence& pages = StorePages(*context);
  pages.FirstStoredFace = pages.StoredFaceCount = 0;
  StoreState(*context) = 0;
  return FreePageStore(context->outputState, StoreOf(*context));
}

int StoreFaceLayout(RenderContext* context, const LayoutPaper& layout, DWORD value, WORD face) {
  if (!context) return -1;
  StoredFaceEntry entry{};
  if (!ReadEntry(*context, face, entry)) return -1;
  entry.layout = layout;
  entry.value = value;
  return WriteEntry(*context, face, entry) ? 0 : -1;
}

int LoadFaceLayout(RenderContext* context, LayoutPaper& layout, DWORD& value, WORD face) {
  if (!context) return -1;
  StoredFaceEntry entry{};
  if (!ReadEntry(*context, face, entry)) return -1;
  layout = entry.layout;
  value = entry.value;
  return 0;
}

WORD StoredFaceCount(RenderContext* context) { return context ? StorePages(*context).StoredFaceCount : 0; }

bool IsRecordingWith(RenderContext* context, DWORD bits) {
  const DWORD wanted = kStoreOpen | kStoreRecording | bits;
  return context && (StoreState(*context) & wanted) == wanted;
}

int SetPageTransform(RenderContext* context, const PageTransform& matrix) {
  if (!context || !context->job.pagePipeline) return -1;
  if (!HasJobBits(*context, kJobStarted | kOutputBegun | kSheetOpen)) return 0;
  if (!IsRecordingWith(context, kStoreTransformMarkers)) return ApplyPageTransform(context, matrix);
  const DWORD state = StoreState(*context);
  const PageSequence& pages = StorePages(*context);
  TransformPayload payload{};
  payload.matrix = matrix;
  payload.flags[0] = state & 0x40;
  payload.flags[1] = state & 0x80;
  payload.flags[2] = state & 0x100;
  payload.cellBorderActive = pages.CellBorderActive;
  payload.layout = pages.Layout.paper;
  payload.landscape = pages.Layout.landscape;
  if (AddMarker(*context, kMarkerTransform, sizeof payload, &payload) != 0) return -1;
  context->job.pagePipeline->lastTransform = matrix;
  return 0;
}

int EndPageMarker(RenderContext* context) {
  if (!context || !HasJobBits(*context, kOutputBegun)) return -1;
  if (!IsRecordingWith(context, kStoreEndMarkers)) return OutByte(context, pclxl::kEndPage);
  if (OutByte(context, pclxl::kPopGS) != 0) return -1;
  return AddMarker(*context, kMarkerPageEnd, 0, nullptr);
}

int SectionMarker(RenderContext* context) {
  if (!context || !HasJobBits(*context, kOutputBegun)) return -1;
  return IsRecordingWith(context, kStoreSectionMarkers) ? AddMarker(*context, kMarkerSection, 0, nullptr) : 0;
}

int WritePageStartMarker(RenderContext* context, const PageStartPayload& payload) {
  if (!context || !IsRecordingWith(context, kStoreStartMarkers)) return -1;
  return AddMarker(*context, kMarkerPageStart, sizeof payload, &payload);
}

int WriteJobBytes(RenderContext* context, DWORD count, const void* bytes) {
  if (!context || !HasJobBits(*context, kOutputBegun)) return -1;
  return OutBytes(context->outputState, count, bytes) == int(count) ? 0 : -1;
}

int FaceColorClass(RenderContext* context, BYTE& colorClass, WORD faceA, WORD faceB, bool fixed) {
  if (!context) return -1;
  PageSequence& pages = StorePages(*context);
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
    if (!ReadEntry(*context, face, entry)) return -1;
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

int ReplayStoredFace(RenderContext* context, WORD face, DWORD flags, BYTE colorClass, const PageTransform* placement,
                     int sourceOverride) {
  if (!context || !context->job.pagePipeline) return -1;
  PageStore& store = *StoreOf(*context);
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
  store.recordState = kPageStoreIdle;
  pipeline.transformValid = saved;
  return result;
}

int ReplayFace(RenderContext* context, WORD face, DWORD flags, const PageTransform* placement, WORD other, bool fixed,
               int sourceOverride) {
  if (!context || !HasJobBits(*context, kOutputBegun)) return -1;
  if (!(StoreState(*context) & kStoreOpen)) return 0;
  if (other == face && !(face & kNoFace)) return -1;
  BYTE colorClass = 0;
  if (FaceColorClass(context, colorClass, face, other, fixed) != 0) return -1;
  return ReplayStoredFace(context, face, flags, colorClass, placement, sourceOverride);
}

int FlushDetectedFace(RenderContext* context) {
  if (!context || StoredFaceCount(context) != 0) return -1;
  const WORD face = StorePages(*context).FirstStoredFace;
  int result = EndStoredFaceIfRecording(context, face);
  if (result == 0) result = ReplayFace(context, face, kReplayPageStart, nullptr, kNoFace, false, -1);
  return result | ClosePageStore(context);
}

int ReplayHeldFaces(RenderContext* context) {
  if (!context) return -1;
  const PageSequence& pages = StorePages(*context);
  const bool fixed = context->jobSettings.JobColorMode != 0;
  const bool reverse = context->jobSettings.ReverseOrder != 0;
  const WORD first = pages.FirstStoredFace, count = pages.StoredFaceCount;
  int result = 0;
  for (WORD i = 0; i < count; ++i) {
    const auto face = WORD(reverse ? first + count - 1 - i : first + i);
    result |= ReplayFace(context, face, kReplayPageStart, nullptr, kNoFace, fixed, -1);
  }
  return result;
}

int ReplayStoredJob(RenderContext* context) {
  if (!context || !(StoreState(*context) & kStoreOpen) || !context->job.pagePipeline) return -1;
  const JobSettings& settings = context->jobSettings;
  const WORD copies = settings.DriverCollate ? std::max<WORD>(settings.Copies, 1) : 1;
  const bool reverse = settings.ReverseOrder != 0;
  PagePipeline& pipeline = *context->job.pagePipeline;
  const DWORD saved = pipeline.transformValid;
  pipeline.transformValid = 0;
  const WORD source = StorePages(*context).FaceSource;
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
    result |= ReplayHeldFaces(context);
    if (reverse && settings.CoverMode == 2) {
      result |= EmitBlankPage(context, settings.CoverTray);
    } else if (!reverse && settings.BackCoverOn) {
      result |= ResetPageGraphics(context, FALSE);
      if (settings.BackCoverTray == source) result |= EmitSectionBreak(context, settings.BackCoverTray, 2);
      result |= EmitBlankPage(context, settings.BackCoverTray);
    }
  }
  pipeline.transformValid = saved;
  return result != 0 ? -1 : 0;
}

}  // namespace Qvpf
