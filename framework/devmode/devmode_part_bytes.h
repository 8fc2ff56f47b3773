// How many bytes of a DEVMODE request's private parts may be touched. The
// core driver hands the parts as bare pointers; an input part that lies in
// the input DEVMODE's driver-extra area ends where that area ends, and an
// output part never reaches past the buffer the core driver gave.
#pragma once

#include <vector>

#include <win/prcomoem.h>
#include <win/windows.h>

namespace Qvpf {

struct DevmodePartBytes {
  const BYTE* part = nullptr;
  DWORD bytes = 0;
};

// The part's own size field.
DWORD PartSizeOf(const BYTE* part);
// The input part: within the input DEVMODE's driver-extra area when it lies
// there; else its own size, at most 64 KiB (a buffer of the core driver's).
DevmodePartBytes InputPartBytes(const OEMDMPARAM& param);
// The output part: at most cbBufSize and `size`, and within the output
// DEVMODE's driver-extra area when it lies there.
DWORD OutputPartBytes(const OEMDMPARAM& param, DWORD size);
// A copy of the part whose size field claims no more than the bytes copied
// (at least a header's room, zero-filled), for readers that go by that field.
std::vector<BYTE> BoundedPartCopy(const DevmodePartBytes& in);

}  // namespace Qvpf
