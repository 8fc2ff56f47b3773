/*
 * Checks storage that gives each thread its own copy of the registered globals. A global is first
 * reserved, which yields an offset; run_for_thread then fills the calling thread's copy, slot
 * turns the offset into an address there, and release_for_thread ends that copy so that the next
 * start begins anew. Reservations and registrations sit in process-wide instances, so both tests
 * draw on the same block space.
 */
#include "devlink/snmp/session/thread_globals.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <thread>

namespace devlink {
namespace {

TEST(ThreadGlobals, EachThreadStartsFromTheInitialValues) {
  const char initial[] = "0123456789abcdef";
  const long text = declare_value_global(initial, sizeof initial);
  ASSERT_GE(text, 0);
  static int built = 0;  // the registration outlives the test
  const long object = ThreadGlobals::instance().reserve(sizeof(int));
  ASSERT_GE(object, 0);
  GlobalInitList::Registration registration;
  registration.offset = static_cast<size_t>(object);
  registration.set_up = [&](void* slot) { *static_cast<int*>(slot) = ++built; };
  GlobalInitList::instance().add(registration);

  auto start = [&] {
    GlobalInitList::instance().run_for_thread();
    return static_cast<char*>(ThreadGlobals::instance().slot(static_cast<size_t>(text)));
  };
  char* mine = start();
  std::memcpy(mine, "changed", 8);
  std::thread([&] {
    char* theirs = start();
    EXPECT_NE(theirs, mine);
    EXPECT_STREQ(theirs, initial);
    GlobalInitList::instance().release_for_thread();
  }).join();
  EXPECT_STREQ(mine, "changed");
  // A second start on this thread gives the initial values again.
  GlobalInitList::instance().release_for_thread();
  EXPECT_STREQ(start(), initial);
  // The set-up ran once per start: here, on the second thread, and here again after the release.
  EXPECT_EQ(built, 3);
  GlobalInitList::instance().release_for_thread();
}

TEST(ThreadGlobals, AReservationThatReachesTheEndIsRefused) {
  ThreadGlobals& globals = ThreadGlobals::instance();
  const long first = globals.reserve(16);
  ASSERT_GE(first, 0);
  EXPECT_EQ(globals.reserve(ThreadGlobals::kBlockSize), -1);
  // Following directly on first shows that the refused reservation took no space.
  EXPECT_EQ(globals.reserve(16), first + 16);
  // An odd size still leaves the next global aligned for any object.
  ASSERT_GE(globals.reserve(3), 0);
  EXPECT_EQ(globals.reserve(sizeof(int)) % static_cast<long>(alignof(std::max_align_t)), 0);
}

}  // namespace
}  // namespace devlink
