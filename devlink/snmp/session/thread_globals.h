// ThreadGlobals and GlobalInitList: per-thread copies of an engine's global
// variables. Each global gets an offset in a block of 262,144 bytes that
// every thread owns a copy of, zero-filled when made; a registration says
// how a thread's copy starts (a copy of the initial value, or set-up and
// release steps of its own) each time the engine starts on that thread.
// The packaged engine keeps process-wide globals, so the SNMPv3 session
// serialises its use instead; this block serves an engine built to use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace devlink {

class ThreadGlobals {
 public:
  static constexpr size_t kBlockSize = 0x40000;

  static ThreadGlobals& instance();

  // The offset of size bytes in every thread's block, -1 when they do not
  // fit (nothing is reserved then).
  long reserve(size_t size);
  // The calling thread's copy at the offset; the thread's block is made,
  // zero-filled, on its first use. nullptr when it cannot be allocated.
  void* slot(size_t offset);
  // Frees the calling thread's block; its next use makes a fresh one.
  void release_thread();

 private:
  ThreadGlobals() = default;

  std::mutex lock_;
  size_t next_offset_ = 0;
};

class GlobalInitList {
 public:
  struct Registration {
    size_t offset = 0;
    std::vector<uint8_t> initial;             // a value global's initial bytes
    std::function<void(void* slot)> set_up;   // an object global's own steps
    std::function<void(void* slot)> release;  // may be empty
  };

  static GlobalInitList& instance();

  void add(Registration registration);
  // Sets up every registered global of the calling thread, in order.
  void run_for_thread();
  // Releases them in order, then the thread's block.
  void release_for_thread();

 private:
  GlobalInitList() = default;

  std::mutex lock_;
  std::vector<Registration> registrations_;
};

// Declares a value global: reserves its size, copies the initial value
// into the calling thread's copy and registers it. The offset, or -1.
long declare_value_global(const void* initial, size_t size);

}  // namespace devlink
