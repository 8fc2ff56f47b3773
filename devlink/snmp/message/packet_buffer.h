// PacketBuffer: the byte block in which every datagram of the community
// exchange passes between sockets, sessions and codec. A message always runs
// from the cursor to the end of the block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace devlink {

class PacketBuffer {
 public:
  // How the block was allocated, which says how it is freed.
  enum Ownership : int {
    kNotOwned = 0,
    kLibraryBlock = 1,  // allocate()
    kPlainBlock = 2,    // std::malloc / std::realloc
  };

  PacketBuffer() = default;
  ~PacketBuffer() { free(); }
  PacketBuffer(const PacketBuffer&) = delete;
  PacketBuffer& operator=(const PacketBuffer&) = delete;

  // Frees the block held so far and holds data, cursor at its start.
  void attach(uint8_t* data, size_t length, int ownership);
  // Hands the block to the caller without freeing it.
  uint8_t* detach(size_t* length);
  void free();
  uint8_t* base() const { return base_; }
  size_t length() const { return length_; }
  // false when memory runs out; the buffer then holds no block.
  bool allocate(size_t size);
  uint8_t* cursor() const { return cursor_; }
  // Offsets beyond the block put the cursor at its end.
  void set_cursor(size_t offset);
  size_t remaining() const { return length_ - static_cast<size_t>(cursor_ - base_); }

 private:
  uint8_t* base_ = nullptr;
  uint8_t* cursor_ = nullptr;
  size_t length_ = 0;
  int ownership_ = kLibraryBlock;
};

}  // namespace devlink
