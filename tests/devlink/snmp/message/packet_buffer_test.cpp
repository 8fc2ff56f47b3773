/*
 * Exercises how PacketBuffer frees its block by the ownership it was given, and how its cursor is
 * held inside the block.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "devlink/snmp/message/packet_buffer.h"

namespace devlink_test {
namespace {

using devlink::PacketBuffer;

TEST(PacketBuffer, OwnershipDecidesWhatIsFreed) {
  PacketBuffer buffer;
  EXPECT_EQ(buffer.base(), nullptr);
  ASSERT_TRUE(buffer.allocate(64));
  EXPECT_EQ(buffer.length(), 64u);
  EXPECT_EQ(buffer.cursor(), buffer.base());

  // A detached block belongs to the caller: free() must not touch it.
  size_t length = 0;
  uint8_t* block = buffer.detach(&length);
  EXPECT_EQ(length, 64u);
  buffer.free();
  delete[] block;

  uint8_t on_stack[8] = {};
  buffer.attach(on_stack, sizeof on_stack, PacketBuffer::kNotOwned);
  buffer.free();
  buffer.attach(on_stack, sizeof on_stack, PacketBuffer::kNotOwned);

  // The kind given to attach() tells how the block was obtained: malloc here, where the detached
  // block above went back through delete[].
  auto* plain = static_cast<uint8_t*>(std::malloc(16));
  buffer.attach(plain, 16, PacketBuffer::kPlainBlock);
  EXPECT_EQ(buffer.remaining(), 16u);
}

TEST(PacketBuffer, CursorStaysInsideTheBlock) {
  PacketBuffer buffer;
  ASSERT_TRUE(buffer.allocate(10));
  buffer.set_cursor(4);
  EXPECT_EQ(buffer.remaining(), 6u);
  buffer.set_cursor(10);
  EXPECT_EQ(buffer.remaining(), 0u);
  // Position 50 in a 10-byte block is pulled back to base() + 10, so remaining() gives 0 instead
  // of wrapping around.
  buffer.set_cursor(50);
  EXPECT_EQ(buffer.remaining(), 0u);
  EXPECT_EQ(buffer.cursor(), buffer.base() + 10);
}

}  // namespace
}  // namespace devlink_test
