/*
 * Sets an error in one thread and checks that a new thread starts with ERROR_SUCCESS.
 */
#include <gtest/gtest.h>

#include <thread>

#include <win/windows.h>

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_MORE_DATA);
  DWORD seen_by_other = 1;
  std::thread([&] { seen_by_other = GetLastError(); }).join();
  EXPECT_EQ(seen_by_other, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
}
