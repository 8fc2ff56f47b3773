// The spooler's information buffers: structures at the front of the
// caller's buffer, the texts and bytes they point to packed after them, as
// GetPrinterW and its kin answer. The layout is built once, so the size a
// first call answers is exactly what the second call writes.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include <win/types.h>

namespace qvplat {

class InfoPacker {
 public:
  // `fixed_size` bytes of structures, zeroed, at the front.
  explicit InfoPacker(std::size_t fixed_size);

  template <typename T>
  void Put(std::size_t offset, const T& value) {
    std::memcpy(bytes_.data() + offset, &value, sizeof(T));
  }
  // The text with its NUL; the pointer at `pointer_offset` gets its address.
  void PutText(std::size_t pointer_offset, const std::u16string& text);
  // The same, leaving the pointer null for an empty text.
  void PutTextOrNull(std::size_t pointer_offset, const std::u16string& text);
  // Each text with its NUL, then one more NUL.
  void PutMultiSz(std::size_t pointer_offset, const std::vector<std::u16string>& list);
  // Bytes at an 8-byte boundary; the pointer stays null when there are none.
  void PutBytes(std::size_t pointer_offset, const std::vector<BYTE>& bytes);
  // Bytes that no pointer names, at `align`; answers their offset.
  std::size_t Append(const void* data, std::size_t size, std::size_t align);

  std::size_t size() const { return bytes_.size(); }

  // The buffer protocol: *needed gets the size; when the buffer holds it,
  // the information is copied with its pointers made to point into the
  // buffer. ERROR_INSUFFICIENT_BUFFER when it does not fit,
  // ERROR_INVALID_PARAMETER without `needed` or for a null buffer given a size.
  DWORD CopyOut(LPBYTE buffer, DWORD capacity, LPDWORD needed) const;

 private:
  struct Fixup {
    std::size_t pointer_offset;
    std::size_t target_offset;
  };
  std::vector<BYTE> bytes_;
  std::vector<Fixup> fixups_;
};

}  // namespace qvplat
