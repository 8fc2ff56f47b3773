// PooledObject.
#include "devlink/snmp/base/pooled_object.h"

#include <cstdint>
#include <cstdlib>

namespace devlink {

namespace {

// Every block starts with a header naming its class, so a block is given back
// without its size; the header keeps the object aligned for any type.
constexpr size_t kHeader = alignof(std::max_align_t);
constexpr size_t kClassStep = 32;
constexpr size_t kClassCount = 8;  // objects of up to 256 bytes
constexpr uint32_t kHeapBlock = kClassCount;
// A list keeps what a large answer gives back at once and no more.
constexpr uint32_t kListLimit = 256;

struct FreeBlock {
  FreeBlock* next;
};

// Plain data without a destructor, so that it stays usable while the thread
// ends; the drain below empties it and sends later blocks to the heap.
struct FreeLists {
  FreeBlock* head[kClassCount];
  uint32_t count[kClassCount];
  bool started;
  bool drained;
};
thread_local FreeLists lists;

void drain(FreeLists& own) {
  for (size_t kind = 0; kind < kClassCount; ++kind) {
    while (FreeBlock* block = own.head[kind]) {
      own.head[kind] = block->next;
      std::free(block);
    }
    own.count[kind] = 0;
  }
  own.drained = true;
}

struct Drainer {
  ~Drainer() { drain(lists); }
  bool armed;
};
thread_local Drainer drainer;

uint32_t& class_of(void* start) { return *static_cast<uint32_t*>(start); }

void* hand_out(void* start, uint32_t kind) {
  class_of(start) = kind;
  return static_cast<char*>(start) + kHeader;
}

}  // namespace

void* pool_allocate(size_t size) noexcept {
  const size_t kind = (size + kClassStep - 1) / kClassStep - (size > 0 ? 1 : 0);
  if (kind >= kClassCount) {
    void* start = std::malloc(kHeader + size);
    return start ? hand_out(start, kHeapBlock) : nullptr;
  }
  FreeLists& own = lists;
  if (FreeBlock* block = own.head[kind]) {
    own.head[kind] = block->next;
    --own.count[kind];
    return hand_out(block, static_cast<uint32_t>(kind));
  }
  if (!own.started) {
    own.started = true;
    drainer.armed = true;  // registers the drain at thread end
  }
  void* start = std::malloc(kHeader + (kind + 1) * kClassStep);
  return start ? hand_out(start, static_cast<uint32_t>(kind)) : nullptr;
}

void pool_free(void* block) noexcept {
  if (!block) return;
  void* start = static_cast<char*>(block) - kHeader;
  const uint32_t kind = class_of(start);
  FreeLists& own = lists;
  if (kind == kHeapBlock || own.drained || own.count[kind] >= kListLimit) {
    std::free(start);
    return;
  }
  auto* free_block = static_cast<FreeBlock*>(start);
  free_block->next = own.head[kind];
  own.head[kind] = free_block;
  ++own.count[kind];
}

}  // namespace devlink
