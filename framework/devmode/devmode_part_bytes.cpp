// How many bytes of a DEVMODE request's private parts may be touched.
#include "framework/devmode/devmode_part_bytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framework/base/unaligned.h"
#include "framework/devmode/stores/private_devmode_part.h"

namespace Qvpf {

namespace {

// The bytes from `part` to the end of the DEVMODE's driver-extra area, or
// -1 when the part does not start there.
LONGLONG RoomInExtraArea(const DEVMODEW* devmode, const void* part) {
  if (!devmode || !part) return -1;
  const auto start = reinterpret_cast<std::uintptr_t>(devmode) + devmode->dmSize;
  const auto end = start + devmode->dmDriverExtra;
  const auto at = reinterpret_cast<std::uintptr_t>(part);
  if (at < start || at >= end) return -1;
  return static_cast<LONGLONG>(end - at);
}

}  // namespace

DWORD PartSizeOf(const BYTE* part) { return part ? LoadDword(part) : 0; }

DevmodePartBytes InputPartBytes(const OEMDMPARAM& param) {
  const auto* part = static_cast<const BYTE*>(param.pOEMDMIn);
  if (!part) return {};
  const LONGLONG room = RoomInExtraArea(param.pPublicDMIn, part);
  if (room >= 0) return {part, static_cast<DWORD>(room)};
  if (param.pPublicDMIn) return {part, 0};  // not where the DEVMODE keeps it
  return {part, std::min(PartSizeOf(part), kMaxPrivateDevmodeSize)};
}

DWORD OutputPartBytes(const OEMDMPARAM& param, DWORD size) {
  DWORD bytes = std::min(param.cbBufSize, size);
  const LONGLONG room = RoomInExtraArea(param.pPublicDMOut, param.pOEMDMOut);
  if (room >= 0) bytes = std::min<DWORD>(bytes, static_cast<DWORD>(room));
  return bytes;
}

std::vector<BYTE> BoundedPartCopy(const DevmodePartBytes& in) {
  std::vector<BYTE> copy(std::max(in.bytes, kPrivateDevmodeHeaderSize));
  if (in.part && in.bytes) std::memcpy(copy.data(), in.part, in.bytes);
  const DWORD claimed = std::min(PartSizeOf(copy.data()), in.bytes);
  std::memcpy(copy.data(), &claimed, sizeof claimed);
  return copy;
}

}  // namespace Qvpf
