// Critical sections over this machine's mutexes.
#include <atomic>
#include <mutex>

#include <win/winbase.h>

namespace {

std::atomic_ref<void*> MutexSlot(LPCRITICAL_SECTION section) { return std::atomic_ref<void*>(section->Mutex); }

// The section's lock; made here when the section was never initialised, so
// that two threads racing to a zeroed static section still share one lock.
std::recursive_mutex& LockOf(LPCRITICAL_SECTION section) {
  auto slot = MutexSlot(section);
  if (void* existing = slot.load(std::memory_order_acquire)) return *static_cast<std::recursive_mutex*>(existing);
  auto* made = new std::recursive_mutex;
  void* expected = nullptr;
  if (slot.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) return *made;
  delete made;
  return *static_cast<std::recursive_mutex*>(expected);
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  *section = CRITICAL_SECTION{};
  section->Mutex = new std::recursive_mutex;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { LockOf(section).lock(); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) { return LockOf(section).try_lock() ? TRUE : FALSE; }

void LeaveCriticalSection(LPCRITICAL_SECTION section) { LockOf(section).unlock(); }

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  delete static_cast<std::recursive_mutex*>(MutexSlot(section).exchange(nullptr));
}
