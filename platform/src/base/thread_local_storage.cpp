// Thread-local storage slots.
#include <mutex>
#include <vector>

#include <win/winbase.h>

namespace {

// Windows guarantees at least this many slots per process.
constexpr DWORD kSlotCount = 1088;

// A slot's generation grows each time it is handed out, so a value a thread
// stored under an earlier owner of the index reads as null.
struct Slots {
  std::mutex lock;
  bool in_use[kSlotCount] = {};
  unsigned long long generation[kSlotCount] = {};
};

Slots& SlotTable() {
  static Slots slots;
  return slots;
}

struct ThreadValue {
  unsigned long long generation = 0;
  LPVOID value = nullptr;
};
thread_local std::vector<ThreadValue> thread_values;

// The slot's generation while it is allocated; 0 for a free or unknown index.
unsigned long long LiveGeneration(DWORD index) {
  if (index >= kSlotCount) return 0;
  Slots& s = SlotTable();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.in_use[index] ? s.generation[index] : 0;
}

}  // namespace

DWORD TlsAlloc() {
  Slots& s = SlotTable();
  std::lock_guard<std::mutex> guard(s.lock);
  for (DWORD i = 0; i < kSlotCount; ++i) {
    if (s.in_use[i]) continue;
    s.in_use[i] = true;
    ++s.generation[i];
    return i;
  }
  SetLastError(ERROR_NO_MORE_ITEMS);
  return TLS_OUT_OF_INDEXES;
}

LPVOID TlsGetValue(DWORD index) {
  const unsigned long long generation = LiveGeneration(index);
  if (!generation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  if (index >= thread_values.size() || thread_values[index].generation != generation) return nullptr;
  return thread_values[index].value;
}

BOOL TlsSetValue(DWORD index, LPVOID value) {
  const unsigned long long generation = LiveGeneration(index);
  if (!generation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (index >= thread_values.size()) thread_values.resize(index + 1);
  thread_values[index] = ThreadValue{generation, value};
  return TRUE;
}

BOOL TlsFree(DWORD index) {
  Slots& s = SlotTable();
  std::lock_guard<std::mutex> guard(s.lock);
  if (index >= kSlotCount || !s.in_use[index]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  s.in_use[index] = false;
  return TRUE;
}
