// ThreadGlobals and GlobalInitList.
#include "devlink/snmp/session/thread_globals.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

namespace devlink {

namespace {

// Hands out offsets in a fixed-size block and gives each thread its own zero-filled copy, made
// when a slot is first asked for. The registration list fills a thread's copy at start and, at the
// end, runs the release steps before freeing the block. An offset is therefore shared by all
// threads, while the address behind it belongs to one thread.
struct BlockFree {
  void operator()(uint8_t* block) const { delete[] block; }
};

// The calling thread's block, freed with the thread at the latest.
thread_local std::unique_ptr<uint8_t[], BlockFree> thread_block;

}  // namespace

ThreadGlobals& ThreadGlobals::instance() {
  static ThreadGlobals globals;
  return globals;
}

long ThreadGlobals::reserve(size_t size) {
  // Every global starts where any object may, as the block itself does.
  constexpr size_t kAlign = alignof(std::max_align_t);
  std::lock_guard<std::mutex> guard(lock_);
  // Subtracting from the block size, which the offset never exceeds, keeps a huge size from
  // wrapping around as a sum could.
  if (size >= kBlockSize - next_offset_) return -1;
  const size_t offset = next_offset_;
  // Rounds up to the next aligned offset: with an alignment of 16, 20 bytes reserved at 0 move the
  // next offset to 32.
  next_offset_ = std::min(kBlockSize, (next_offset_ + size + kAlign - 1) / kAlign * kAlign);
  return static_cast<long>(offset);
}

void* ThreadGlobals::slot(size_t offset) {
  if (offset >= kBlockSize) return nullptr;
  std::lock_guard<std::mutex> guard(lock_);
  if (!thread_block) thread_block.reset(new (std::nothrow) uint8_t[kBlockSize]());
  return thread_block ? thread_block.get() + offset : nullptr;
}

void ThreadGlobals::release_thread() {
  std::lock_guard<std::mutex> guard(lock_);
  thread_block.reset();
}

GlobalInitList& GlobalInitList::instance() {
  static GlobalInitList list;
  return list;
}

void GlobalInitList::add(Registration registration) {
  std::lock_guard<std::mutex> guard(lock_);
  registrations_.push_back(std::move(registration));
}

void GlobalInitList::run_for_thread() {
  // Held while the set-up steps run, so a step must not call add, which takes the same lock.
  std::lock_guard<std::mutex> guard(lock_);
  for (const Registration& registration : registrations_) {
    void* slot = ThreadGlobals::instance().slot(registration.offset);
    if (!slot) return;
    if (registration.set_up) {
      registration.set_up(slot);
    } else {
      std::memcpy(slot, registration.initial.data(), registration.initial.size());
    }
  }
}

void GlobalInitList::release_for_thread() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (const Registration& registration : registrations_) {
      if (registration.release) registration.release(ThreadGlobals::instance().slot(registration.offset));
    }
  }
  ThreadGlobals::instance().release_thread();
}

long declare_value_global(const void* initial, size_t size) {
  const long offset = ThreadGlobals::instance().reserve(size);
  if (offset < 0) return -1;
  void* slot = ThreadGlobals::instance().slot(static_cast<size_t>(offset));
  if (!slot) return -1;
  std::memcpy(slot, initial, size);
  GlobalInitList::Registration registration;
  registration.offset = static_cast<size_t>(offset);
  const auto* bytes = static_cast<const uint8_t*>(initial);
  // The list keeps its own bytes, so the caller's initial value need not outlive this call.
  registration.initial.assign(bytes, bytes + size);
  GlobalInitList::instance().add(std::move(registration));
  return offset;
}

}  // namespace devlink
