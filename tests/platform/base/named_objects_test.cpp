// Named mutexes: found by name while a handle to them is open.
#include <gtest/gtest.h>

#include <win/windows.h>

namespace {

TEST(NamedMutex, SecondCreationFindsTheOpenOneUntilItsLastHandleCloses) {
  // CreateMutexW returns a handle whether it creates or finds the mutex, so it is the last error,
  // read straight after the call, that tells which.
  HANDLE first = CreateMutexW(nullptr, TRUE, u"Local\\Named mutex test");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

  HANDLE second = CreateMutexW(nullptr, FALSE, u"Local\\Named mutex test");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_NE(second, first);

  // Closing the creator's handle does not free the name, because `second` still refers to the
  // mutex.
  EXPECT_TRUE(CloseHandle(first));
  HANDLE third = CreateMutexW(nullptr, FALSE, u"Local\\Named mutex test");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "one handle is still open";
  EXPECT_TRUE(CloseHandle(second));
  EXPECT_TRUE(CloseHandle(third));

  HANDLE fresh = CreateMutexW(nullptr, FALSE, u"Local\\Named mutex test");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "the name is free once every handle closed";
  EXPECT_TRUE(CloseHandle(fresh));
}

TEST(NamedMutex, NamesAreDistinctAndUnnamedOnesNeverMeet) {
  HANDLE a = CreateMutexW(nullptr, FALSE, u"Local\\Mutex a");
  // Differing in case alone, the names have to give two mutexes; the error read next is that of
  // this second call.
  HANDLE b = CreateMutexW(nullptr, FALSE, u"Local\\mutex A");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "names are compared exactly";
  HANDLE u1 = CreateMutexW(nullptr, FALSE, nullptr);
  // An empty name counts as no name, just like null.
  HANDLE u2 = CreateMutexW(nullptr, FALSE, u"");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  for (HANDLE h : {a, b, u1, u2}) {
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(CloseHandle(h));
  }
}

}  // namespace
