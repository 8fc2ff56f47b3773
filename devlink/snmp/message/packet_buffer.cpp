// PacketBuffer.
#include "devlink/snmp/message/packet_buffer.h"

#include <cstdlib>
#include <new>

namespace devlink {

// Manages one block at a time and remembers how to free it. Both attach() and allocate() drop the
// held block first, so attach() must not be given that same block.
void PacketBuffer::attach(uint8_t* data, size_t length, int ownership) {
  free();
  base_ = cursor_ = data;
  length_ = data ? length : 0;
  ownership_ = ownership;
}

uint8_t* PacketBuffer::detach(size_t* length) {
  uint8_t* data = base_;
  if (length) *length = length_;
  base_ = cursor_ = nullptr;
  length_ = 0;
  return data;
}

void PacketBuffer::free() {
  if (ownership_ == kLibraryBlock) {
    delete[] base_;
  } else if (ownership_ == kPlainBlock) {
    std::free(base_);
  }
  base_ = cursor_ = nullptr;
  length_ = 0;
}

bool PacketBuffer::allocate(size_t size) {
  free();
  // Size 0 still gets a real one-byte block, while length_ stays 0.
  uint8_t* block = new (std::nothrow) uint8_t[size > 0 ? size : 1];
  if (!block) return false;
  attach(block, size, kLibraryBlock);
  return true;
}

// Clamped so remaining() cannot underflow: offset 500 in a 484-byte block leaves 0.
void PacketBuffer::set_cursor(size_t offset) { cursor_ = base_ + (offset < length_ ? offset : length_); }

}  // namespace devlink
