// Heaps, global and local memory.
#include <gtest/gtest.h>

#include <cstring>

#include <win/windows.h>

namespace {

bool AllZero(const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i]) return false;
  return true;
}

TEST(Heap, ZeroesAllocationsAndTheGrownPartOfReallocations) {
  HANDLE heap = GetProcessHeap();
  auto* p = static_cast<char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 100));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 100));
  EXPECT_EQ(HeapSize(heap, 0, p), 100u);
  // Non-zero bytes let the check at p[99] show that the old contents are carried over, while the
  // 3900 new bytes must be zero.
  std::memset(p, 0xAB, 100);
  p = static_cast<char*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, p, 4000));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(static_cast<unsigned char>(p[99]), 0xAB);
  EXPECT_TRUE(AllZero(p + 100, 3900));
  EXPECT_EQ(HeapSize(heap, 0, p), 4000u);
  EXPECT_TRUE(HeapFree(heap, 0, p));
}

TEST(Heap, RefusesBlocksOfOtherHeapsAndUnknownHandles) {
  HANDLE mine = HeapCreate(0, 0, 0);
  ASSERT_NE(mine, nullptr);
  void* block = HeapAlloc(mine, 0, 16);
  int local = 0;
  EXPECT_FALSE(HeapFree(GetProcessHeap(), 0, block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(HeapSize(mine, 0, &local), static_cast<SIZE_T>(-1));
  EXPECT_EQ(HeapReAlloc(mine, 0, &local, 32), nullptr);
  EXPECT_EQ(HeapAlloc(&local, 0, 16), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(HeapDestroy(GetProcessHeap()));
  EXPECT_TRUE(HeapFree(mine, 0, nullptr));
  EXPECT_TRUE(HeapDestroy(mine));  // frees `block` (the leak checker of the sanitizer build watches)
  // The handle is unknown once the heap is gone, so a second destruction fails instead of freeing
  // twice.
  EXPECT_FALSE(HeapDestroy(mine));
}

TEST(Heap, AFixedSizeHeapRefusesMoreThanItsMaximum) {
  HANDLE heap = HeapCreate(0, 0, 1000);
  void* a = HeapAlloc(heap, 0, 600);
  ASSERT_NE(a, nullptr);
  // 600 + 600 exceeds the maximum of 1000, and so does 1001 below; 600 + 400 just reaches it and
  // is granted.
  EXPECT_EQ(HeapAlloc(heap, 0, 600), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(HeapReAlloc(heap, 0, a, 1001), nullptr);
  EXPECT_EQ(HeapSize(heap, 0, a), 600u) << "a failed reallocation keeps the block";
  EXPECT_NE(HeapAlloc(heap, 0, 400), nullptr);
  HeapDestroy(heap);
}

TEST(GlobalMemory, FixedBlockIsItsOwnAddress) {
  HGLOBAL block = GlobalAlloc(GPTR, 64);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalLock(block), block);
  EXPECT_TRUE(AllZero(block, 64));
  EXPECT_EQ(GlobalSize(block), 64u);
  // A fixed block may shrink in place but not grow without GMEM_MOVEABLE.
  EXPECT_EQ(GlobalReAlloc(block, 16, 0), block);
  // The failed call leaves the block valid, so it can be reallocated again below.
  EXPECT_EQ(GlobalReAlloc(block, 1 << 20, 0), nullptr);
  // The flag lets the block move, so from here on `moved` replaces `block`.
  HGLOBAL moved = GlobalReAlloc(block, 1 << 20, GMEM_MOVEABLE | GMEM_ZEROINIT);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(GlobalSize(moved), static_cast<SIZE_T>(1 << 20));
  // Just 16 bytes were left after the shrink, so everything past them counts as new and has to be
  // zero, even where it lay within the first 64.
  EXPECT_TRUE(AllZero(static_cast<char*>(moved) + 16, (1 << 20) - 16));
  EXPECT_EQ(GlobalFree(moved), nullptr);
}

TEST(GlobalMemory, MoveableBlockCountsLocksAndKeepsItsHandle) {
  HGLOBAL block = GlobalAlloc(GHND, 10);
  ASSERT_NE(block, nullptr);
  auto* p = static_cast<char*>(GlobalLock(block));
  ASSERT_NE(p, nullptr);
  // A moveable block's handle is not its address; the memory is reached through GlobalLock.
  EXPECT_NE(static_cast<void*>(p), block);
  EXPECT_TRUE(AllZero(p, 10));
  std::memcpy(p, "abc", 4);
  EXPECT_EQ(GlobalLock(block), p);
  EXPECT_TRUE(GlobalUnlock(block));  // still locked once
  // FALSE from GlobalUnlock has two meanings that the error code tells apart: ERROR_SUCCESS when
  // the last lock went, ERROR_NOT_LOCKED when there was none. The seeded error proves that the
  // call itself sets success.
  SetLastError(ERROR_INVALID_DATA);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));

  EXPECT_EQ(GlobalReAlloc(block, 5000, GMEM_MOVEABLE), block);
  // The handle stays the same but the memory may have moved, so the address is asked for anew
  // instead of using p.
  EXPECT_STREQ(static_cast<char*>(GlobalLock(block)), "abc");
  GlobalUnlock(block);
  EXPECT_EQ(GlobalFree(block), nullptr);
  // GlobalFree returns null on success and the handle itself on failure.
  EXPECT_EQ(GlobalFree(block), block) << "a freed handle is no block";
  EXPECT_EQ(GlobalSize(block), 0u);
  EXPECT_EQ(GlobalLock(block), nullptr);
}

TEST(LocalMemory, AllocatesAndFrees) {
  HLOCAL block = LocalAlloc(LPTR, 32);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(AllZero(block, 32));
  EXPECT_EQ(LocalFree(block), nullptr);
  EXPECT_EQ(LocalFree(nullptr), nullptr);
}

}  // namespace
