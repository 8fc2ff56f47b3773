// Global and local memory blocks with their handles and locks.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <win/winbase.h>

namespace {

struct Block {
  void* data = nullptr;
  SIZE_T size = 0;
  bool moveable = false;
  DWORD locks = 0;
  ~Block() { std::free(data); }
};

// Blocks by handle. A fixed block's handle is its data address; a moveable
// block's handle is the address of its record, so the two never collide.
struct Blocks {
  std::mutex lock;
  std::unordered_map<HGLOBAL, std::unique_ptr<Block>> by_handle;
};

Blocks& Table() {
  static Blocks* blocks = new Blocks;  // blocks may be freed by static destructors
  return *blocks;
}

void* AllocateData(SIZE_T bytes, bool zero) {
  const SIZE_T n = bytes ? bytes : 1;
  return zero ? std::calloc(1, n) : std::malloc(n);
}

// The block of a handle, with the table locked by the caller; null (and
// ERROR_INVALID_HANDLE) for anything else.
Block* Find(Blocks& t, HGLOBAL handle) {
  auto it = t.by_handle.find(handle);
  if (it != t.by_handle.end()) return it->second.get();
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  auto block = std::make_unique<Block>();
  block->data = AllocateData(bytes, flags & GMEM_ZEROINIT);
  if (!block->data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  block->size = bytes;
  block->moveable = flags & GMEM_MOVEABLE;
  HGLOBAL handle = block->moveable ? static_cast<HGLOBAL>(block.get()) : block->data;
  Blocks& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  t.by_handle.emplace(handle, std::move(block));
  return handle;
}

LPVOID GlobalLock(HGLOBAL memory) {
  Blocks& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* block = Find(t, memory);
  if (!block) return nullptr;
  if (block->moveable) ++block->locks;
  return block->data;
}

BOOL GlobalUnlock(HGLOBAL memory) {
  Blocks& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* block = Find(t, memory);
  if (!block) return FALSE;
  if (!block->moveable) return TRUE;
  if (!block->locks) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--block->locks) return TRUE;
  SetLastError(ERROR_SUCCESS);
  return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  if (!memory) return nullptr;
  std::unique_ptr<Block> freed;  // released outside the lock
  Blocks& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.by_handle.find(memory);
  if (it == t.by_handle.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return memory;
  }
  freed = std::move(it->second);
  t.by_handle.erase(it);
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL memory) {
  Blocks& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* block = Find(t, memory);
  return block ? block->size : 0;
}

HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags) {
  Blocks& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.by_handle.find(memory);
  if (it == t.by_handle.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  Block& block = *it->second;
  if (!block.moveable && !(flags & GMEM_MOVEABLE)) {  // a fixed block may not move: shrink in place only
    if (bytes > block.size) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    block.size = bytes;
    return memory;
  }
  void* data = std::realloc(block.data, bytes ? bytes : 1);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if ((flags & GMEM_ZEROINIT) && bytes > block.size)
    std::memset(static_cast<char*>(data) + block.size, 0, bytes - block.size);
  block.data = data;
  block.size = bytes;
  if (block.moveable) return memory;
  auto owned = std::move(it->second);
  t.by_handle.erase(it);
  t.by_handle.emplace(data, std::move(owned));
  return data;
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) { return GlobalAlloc(flags, bytes); }

HLOCAL LocalFree(HLOCAL memory) { return GlobalFree(memory); }
