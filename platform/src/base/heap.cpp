// The process heap and private heaps.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include <win/winbase.h>

namespace {

// A heap knows each of its blocks and their sizes, so a foreign pointer is
// refused and a destroyed heap frees everything still allocated from it.
class Heap {
 public:
  explicit Heap(SIZE_T maximum) : maximum_(maximum) {}
  ~Heap() {
    for (auto& [block, size] : blocks_) std::free(block);
  }
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  // A request for zero bytes still takes one real byte, so the caller gets a distinct pointer,
  // while the record keeps size 0 for Size and the total.
  void* Allocate(SIZE_T bytes, bool zero) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!Fits(bytes)) return nullptr;
    void* block = zero ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    if (!block) return nullptr;
    blocks_.emplace(block, bytes);
    total_ += bytes;
    return block;
  }

  // Only growth counts against the maximum: with a maximum of 100 and 60 in use, a 40-byte block
  // can grow to 80 but not to 81. On failure the old block and its record stay as they were.
  void* Reallocate(void* block, SIZE_T bytes, bool zero) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = blocks_.find(block);
    if (it == blocks_.end() || !Fits(bytes > it->second ? bytes - it->second : 0)) return nullptr;
    const SIZE_T old_size = it->second;
    void* moved = std::realloc(block, bytes ? bytes : 1);
    if (!moved) return nullptr;
    // realloc leaves the added bytes undefined, so just those are cleared: growing from 10 to 16
    // zeroes bytes 10 to 15.
    if (zero && bytes > old_size) std::memset(static_cast<char*>(moved) + old_size, 0, bytes - old_size);
    // The block may have moved, and the address is its key, so the record is made anew.
    blocks_.erase(it);
    blocks_.emplace(moved, bytes);
    total_ = total_ - old_size + bytes;
    return moved;
  }

  bool Free(void* block) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = blocks_.find(block);
    if (it == blocks_.end()) return false;
    total_ -= it->second;
    blocks_.erase(it);
    std::free(block);
    return true;
  }

  SIZE_T Size(const void* block) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = blocks_.find(const_cast<void*>(block));
    return it == blocks_.end() ? static_cast<SIZE_T>(-1) : it->second;
  }

 private:
  // Subtracts instead of adding total_ and more, whose sum could wrap past the top of SIZE_T and
  // seem to fit. A maximum of 0 means no limit.
  bool Fits(SIZE_T more) const { return !maximum_ || (more <= maximum_ && total_ <= maximum_ - more); }

  std::mutex lock_;
  std::unordered_map<void*, SIZE_T> blocks_;
  SIZE_T total_ = 0;
  const SIZE_T maximum_;
};

struct Heaps {
  std::mutex lock;
  std::unordered_set<Heap*> live;
  Heap* process = nullptr;
};

Heaps& Registry() {
  static Heaps* heaps = [] {
    auto* h = new Heaps;  // lives as long as the process, as the process heap does
    h->process = new Heap(0);
    h->live.insert(h->process);
    return h;
  }();
  return *heaps;
}

// Null (with ERROR_INVALID_HANDLE) for a handle that names no live heap.
Heap* HeapOf(HANDLE handle) {
  Heaps& r = Registry();
  std::lock_guard<std::mutex> guard(r.lock);
  // A handle is the heap's own address. It is looked up in the live set before any use, so a value
  // that names no heap is refused without being read.
  auto* heap = static_cast<Heap*>(handle);
  if (r.live.count(heap)) return heap;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

}  // namespace

HANDLE GetProcessHeap() { return Registry().process; }

HANDLE HeapCreate(DWORD, SIZE_T, SIZE_T maximum_size) {
  auto* heap = new Heap(maximum_size);
  Heaps& r = Registry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.live.insert(heap);
  return heap;
}

BOOL HeapDestroy(HANDLE handle) {
  Heaps& r = Registry();
  std::unique_lock<std::mutex> guard(r.lock);
  auto* heap = static_cast<Heap*>(handle);
  // The process heap is tested first, because the erase on the right would otherwise take it out
  // of the live set.
  if (heap == r.process || !r.live.erase(heap)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Once erased, the heap is found by no new lookup, so its blocks can be freed without holding up
  // calls on other heaps.
  guard.unlock();
  delete heap;
  return TRUE;
}

LPVOID HeapAlloc(HANDLE handle, DWORD flags, SIZE_T bytes) {
  Heap* heap = HeapOf(handle);
  if (!heap) return nullptr;
  void* block = heap->Allocate(bytes, flags & HEAP_ZERO_MEMORY);
  if (!block) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return block;
}

LPVOID HeapReAlloc(HANDLE handle, DWORD flags, LPVOID memory, SIZE_T bytes) {
  Heap* heap = HeapOf(handle);
  if (!heap) return nullptr;
  // Refusing an unknown block here lets the failure below be reported as lack of memory. Null is
  // no recorded block, so it is refused rather than allocated.
  if (heap->Size(memory) == static_cast<SIZE_T>(-1)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  void* block = heap->Reallocate(memory, bytes, flags & HEAP_ZERO_MEMORY);
  if (!block) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return block;
}

BOOL HeapFree(HANDLE handle, DWORD, LPVOID memory) {
  Heap* heap = HeapOf(handle);
  if (!heap) return FALSE;
  if (!memory) return TRUE;
  if (heap->Free(memory)) return TRUE;
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

SIZE_T HeapSize(HANDLE handle, DWORD, LPCVOID memory) {
  Heap* heap = HeapOf(handle);
  if (!heap) return static_cast<SIZE_T>(-1);
  const SIZE_T size = heap->Size(memory);
  if (size == static_cast<SIZE_T>(-1)) SetLastError(ERROR_INVALID_PARAMETER);
  return size;
}
