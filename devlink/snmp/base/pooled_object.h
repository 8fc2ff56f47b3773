// PooledObject: the allocation of the SNMP model's small objects. A decoded
// answer makes a varbind, an OID and a value for every variable and releases
// them together, so the blocks are kept on per-thread free lists of a few
// size classes and handed out again instead of going back to the heap.
// Larger objects, and blocks beyond what a list keeps, use the heap.
#pragma once

#include <cstddef>
#include <new>

namespace devlink {

// A block of at least size bytes, nullptr when memory runs out.
void* pool_allocate(size_t size) noexcept;
// Gives back a block of pool_allocate; any thread may give it back.
void pool_free(void* block) noexcept;

// Base of the classes whose objects come from the pool: new and delete of a
// derived class reach the pool whatever its size.
class PooledObject {
 public:
  static void* operator new(size_t size) {
    void* block = pool_allocate(size);
    if (!block) throw std::bad_alloc();
    return block;
  }
  static void* operator new(size_t size, const std::nothrow_t&) noexcept { return pool_allocate(size); }
  static void operator delete(void* block) noexcept { pool_free(block); }
  static void operator delete(void* block, const std::nothrow_t&) noexcept { pool_free(block); }
};

}  // namespace devlink
