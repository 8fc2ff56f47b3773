// The spooler's information buffers.
#include "spooler/info_packer.h"

#include <limits>

#include <win/winerror.h>

#include "registry/reg_key.h"

namespace qvplat {

// Builds an information buffer whose fixed structures come first and whose strings and byte blocks
// follow, all in one vector. Until the end pointers exist only as pairs of offsets, because the
// vector may move while it grows and the caller's buffer is another address anyway. CopyOut copies
// the bytes and then writes the real pointers into the caller's copy.
InfoPacker::InfoPacker(std::size_t fixed_size) : bytes_(fixed_size, 0) {}

std::size_t InfoPacker::Append(const void* data, std::size_t size, std::size_t align) {
  // Rounds the end up to a multiple of align: with 41 bytes in use, align 2 gives offset 42 and
  // align 8 gives 48. The gap is filled with zeros.
  const std::size_t offset = (bytes_.size() + align - 1) / align * align;
  bytes_.resize(offset + size, 0);
  if (size) std::memcpy(bytes_.data() + offset, data, size);
  return offset;
}

void InfoPacker::PutText(std::size_t pointer_offset, const std::u16string& text) {
  // The extra unit is the terminating zero, so an empty text still gets a valid pointer to an
  // empty string.
  const std::size_t at = Append(text.c_str(), (text.size() + 1) * sizeof(char16_t), alignof(char16_t));
  fixups_.push_back({pointer_offset, at});
}

void InfoPacker::PutTextOrNull(std::size_t pointer_offset, const std::u16string& text) {
  // With no fixup the pointer field keeps the zero bytes it started with, which the caller sees as
  // null.
  if (!text.empty()) PutText(pointer_offset, text);
}

void InfoPacker::PutMultiSz(std::size_t pointer_offset, const std::vector<std::u16string>& list) {
  const std::u16string units = JoinMultiSz(list);
  const std::size_t at = Append(units.data(), units.size() * sizeof(char16_t), alignof(char16_t));
  fixups_.push_back({pointer_offset, at});
}

void InfoPacker::PutBytes(std::size_t pointer_offset, const std::vector<BYTE>& bytes) {
  if (bytes.empty()) return;
  fixups_.push_back({pointer_offset, Append(bytes.data(), bytes.size(), 8)});
}

DWORD InfoPacker::CopyOut(LPBYTE buffer, DWORD capacity, LPDWORD needed) const {
  // A null buffer is accepted with capacity 0, the usual way to ask for the size: needed is set
  // and, unless there is nothing to copy, the answer is ERROR_INSUFFICIENT_BUFFER.
  if (!needed || (!buffer && capacity)) return ERROR_INVALID_PARAMETER;
  if (bytes_.size() > std::numeric_limits<DWORD>::max()) return ERROR_NOT_ENOUGH_MEMORY;
  *needed = static_cast<DWORD>(bytes_.size());
  // Returns before the first byte is written, so a buffer that is too small stays unchanged.
  if (bytes_.size() > capacity) return ERROR_INSUFFICIENT_BUFFER;
  if (bytes_.empty()) return ERROR_SUCCESS;
  std::memcpy(buffer, bytes_.data(), bytes_.size());
  for (const Fixup& fixup : fixups_) {
    BYTE* target = buffer + fixup.target_offset;
    // Copied bytewise because the caller's buffer need not be aligned for pointers. Only that
    // buffer is patched, so the packer itself stays free of addresses.
    std::memcpy(buffer + fixup.pointer_offset, &target, sizeof target);
  }
  return ERROR_SUCCESS;
}

}  // namespace qvplat
