// The escapes of the job's device context that the private-escape filter
// does not take: the standard ones (QUERYESCSUPPORT, SETCOPYCOUNT,
// PASSTHROUGH, GETTECHNOLOGY), the application escape interface
// (0x1071 .. 0x1086) and the user-interface plug-in's document-event
// escapes (0x5001 .. 0x5044).
//
// Answers: 1 handled, 0 not supported, negative on failure (-1 general; the
// application escapes -2 unknown function, -3 refused or out of range, -4
// bad size or missing buffer, -5 bad value, -6 not allowed now). Every
// escape reads only the bytes the caller handed over and writes only into
// an output of the size it needs.
#pragma once

#include <cstring>

#include <win/winddi.h>
#include <win/windows.h>

#include "render/context/render_data_parser.h"

namespace Qvpf {

struct RenderContext;

inline constexpr ULONG kEscQueryEscSupport = 8;
inline constexpr ULONG kEscSetCopyCount = 17;
inline constexpr ULONG kEscPassThrough = 19;
inline constexpr ULONG kEscGetTechnology = 20;

// One escape as the dispatcher's handlers see it: the input and output as
// the caller gave them (null buffers have size 0).
struct EscapeCall {
  RenderContext* context;
  ULONG code;
  ULONG inSize;
  const BYTE* in;
  ULONG outSize;
  BYTE* out;
};

// Reads a value at the offset of the input; false when it does not lie
// wholly inside it.
template <typename T>
bool ReadEscapeInput(const EscapeCall& call, size_t offset, T& value) {
  if (!call.in || offset > call.inSize || sizeof value > call.inSize - offset) return false;
  std::memcpy(&value, call.in + offset, sizeof value);
  return true;
}
// Writes a value at the start of an output of at least its size; false
// otherwise.
template <typename T>
bool WriteEscapeOutput(const EscapeCall& call, const T& value) {
  if (!call.out || call.outSize < sizeof value) return false;
  std::memcpy(call.out, &value, sizeof value);
  return true;
}

LONG DispatchEscape(SURFOBJ* surface, ULONG escape, ULONG inputSize, PVOID input, ULONG outputSize, PVOID output);

// The escapes of a render-data block's records, run on the surface's
// context.
RecordEscape SurfaceRecordEscape(SURFOBJ* surface);

}  // namespace Qvpf
