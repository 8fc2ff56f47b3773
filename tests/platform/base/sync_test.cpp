// Critical sections, interlocked operations and thread-local storage.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <win/windows.h>

namespace {

// Checks mutual exclusion, atomic arithmetic and per-thread slots by letting short-lived threads
// race with the test thread or look in on it. The critical section tests probe ownership with
// TryEnterCriticalSection from a second thread, then count under the lock; the interlocked tests
// pin return values, then count with no lock at all. Both counting tests expect 8 x 10000 = 80000.
// The thread-local tests read one slot from two threads, then take its index again after TlsFree.
TEST(CriticalSection, IsReentrantAndExcludesOtherThreads) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EXPECT_TRUE(TryEnterCriticalSection(&section));  // the owner enters again
  bool other_entered = true;
  // The probe needs another thread because the owner's own try would succeed; join makes its
  // result readable here.
  std::thread([&] { other_entered = TryEnterCriticalSection(&section); }).join();
  EXPECT_FALSE(other_entered);
  LeaveCriticalSection(&section);
  std::thread([&] { other_entered = TryEnterCriticalSection(&section); }).join();
  EXPECT_FALSE(other_entered) << "still held once after one of two leaves";
  LeaveCriticalSection(&section);
  // Two enters are now matched by two leaves, so this probe gets in, and it must leave on its own
  // thread before the section is deleted.
  std::thread([&] {
    other_entered = TryEnterCriticalSection(&section);
    if (other_entered) LeaveCriticalSection(&section);
  }).join();
  EXPECT_TRUE(other_entered);
  DeleteCriticalSection(&section);
}

TEST(CriticalSection, SerialisesWritersEvenWhenNeverInitialised) {
  static CRITICAL_SECTION zeroed;  // as a static of the product before its initialiser runs
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        EnterCriticalSection(&zeroed);
        // Read and write are split, so two threads inside at once would both store the same seen +
        // 1 and the total would fall short.
        const long seen = counter;
        counter = seen + 1;
        LeaveCriticalSection(&zeroed);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 80000);
  DeleteCriticalSection(&zeroed);
}

TEST(Interlocked, AnswersNewOrOldValueAsWindowsDoes) {
  LONG v = 5;
  EXPECT_EQ(InterlockedIncrement(&v), 6);
  EXPECT_EQ(InterlockedDecrement(&v), 5);
  EXPECT_EQ(InterlockedExchange(&v, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&v, 3), 9);
  EXPECT_EQ(v, 12);
  // The new value comes before the comparand: 12 is compared with 7 here and with 12 below.
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 7), 12);  // no match: unchanged
  EXPECT_EQ(v, 12);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 12), 12);
  EXPECT_EQ(v, 1);
  // Adding one to the largest LONG wraps to the smallest.
  LONG max = 0x7FFFFFFF;
  EXPECT_EQ(InterlockedIncrement(&max), static_cast<LONG>(0x80000000));
}

TEST(Interlocked, CountsWithoutLosingUpdates) {
  LONG counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) InterlockedIncrement(&counter);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 80000);
}

TEST(ThreadLocalStorage, KeepsOneValuePerThread) {
  const DWORD slot = TlsAlloc();
  ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
  int mine = 1, theirs = 2;
  ASSERT_TRUE(TlsSetValue(slot, &mine));
  LPVOID seen_before = &mine, seen_after = nullptr;
  std::thread([&] {
    seen_before = TlsGetValue(slot);
    TlsSetValue(slot, &theirs);
    seen_after = TlsGetValue(slot);
  }).join();
  EXPECT_EQ(seen_before, nullptr);
  EXPECT_EQ(seen_after, &theirs);
  // A stored null looks like a failure, so a successful TlsGetValue clears the last error; a stale
  // code is planted to see it go.
  SetLastError(ERROR_INVALID_DATA);
  EXPECT_EQ(TlsGetValue(slot), &mine);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(TlsFree(slot));
}

TEST(ThreadLocalStorage, FreedSlotForgetsValuesAndRefusesUse) {
  const DWORD slot = TlsAlloc();
  int value = 1;
  TlsSetValue(slot, &value);
  ASSERT_TRUE(TlsFree(slot));
  EXPECT_EQ(TlsGetValue(slot), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(TlsFree(slot));
  EXPECT_FALSE(TlsSetValue(TLS_OUT_OF_INDEXES, &value));

  const DWORD again = TlsAlloc();  // the lowest free index: the same one
  ASSERT_EQ(again, slot);
  EXPECT_EQ(TlsGetValue(again), nullptr) << "a value of the slot's earlier owner";
  TlsFree(again);
}

}  // namespace
