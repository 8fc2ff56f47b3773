// The model's value cache: its own copies, kept for good.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <win/prcomoem.h>

#include "framework/model/data_cache.h"

namespace {

TEST(DataCache, KeepsItsOwnCopyOfTheFirstValueOfAKey) {
  Qvpf::CDataCache cache;
  DWORD type = 99;
  const void* data = &type;
  DWORD size = 99;
  // A miss leaves all three outputs untouched, which is why they are preset to 99, the address of
  // type and 99.
  EXPECT_FALSE(cache.Lookup("k", &type, &data, &size));
  EXPECT_EQ(type, 99u);
  EXPECT_EQ(data, &type);
  EXPECT_EQ(size, 99u);

  std::string value = "first";
  // The 6 bytes are the five letters and the terminating NUL; changing value afterwards shows that
  // the cache does not point into the caller's string.
  cache.Store("k", kADT_ASCII, value.c_str(), 6);
  value = "later";
  ASSERT_TRUE(cache.Lookup("k", &type, &data, &size));
  EXPECT_EQ(type, static_cast<DWORD>(kADT_ASCII));
  EXPECT_STREQ(static_cast<const char*>(data), "first");
  EXPECT_EQ(size, 6u);

  // A second value would free data callers already hold: the first stays.
  cache.Store("k", kADT_BINARY, "other", 5);
  const void* again = nullptr;
  ASSERT_TRUE(cache.Lookup("k", nullptr, &again, nullptr));
  EXPECT_EQ(again, data);
  EXPECT_STREQ(static_cast<const char*>(again), "first");

  // Null data makes no entry even with a size of 4, while zero bytes do make one, with a pointer
  // that is not null.
  cache.Store("null", kADT_ASCII, nullptr, 4);
  EXPECT_FALSE(cache.Lookup("null", nullptr, nullptr, nullptr));
  cache.Store("empty", kADT_BINARY, "", 0);
  ASSERT_TRUE(cache.Lookup("empty", nullptr, &data, &size));
  EXPECT_NE(data, nullptr);
  EXPECT_EQ(size, 0u);
}

}  // namespace
