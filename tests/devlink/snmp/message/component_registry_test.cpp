/*
 * Tests the pointer list's ownership rules and the registry that picks the codec for SNMP
 * messages. The registry hands encode and decode calls to the selected provider, and reports
 * kErrNotBound when none is selected. Registering a provider also selects it, and the registry is
 * shared by the whole process, so the fixture selects the standard codec again after each registry
 * test. Callers keep ownership of what they pass in, whether or not a call succeeds.
 */
#include <gtest/gtest.h>

#include "devlink/snmp/base/pointer_list.h"
#include "devlink/snmp/message/trans_stream.h"
#include "devlink/support/snmp_test_support.h"

namespace devlink_test {
namespace {

// Elements that count their releases.
struct Counted {
  // Releasing counts here instead of freeing, so the elements can live on the stack and a double
  // release would show as 2.
  int released = 0;
};

// The first function takes an element in and returns the pointer to store; the second lets it go.
// Returning nullptr from the first refuses the element.
PointerList::Traits counting_traits() {
  return {[](void* element) { return element; }, [](void* element) { ++static_cast<Counted*>(element)->released; }};
}

TEST(PointerList, EraseHandsBackWhilePopAndClearRelease) {
  Counted a, b, c, d;
  {
    PointerList list(counting_traits());
    for (Counted* element : {&a, &b, &c}) EXPECT_EQ(list.push_back(element), 0);
    // The list now reads d, a, b, c.
    EXPECT_EQ(list.push_front(&d), 0);
    EXPECT_EQ(list.push_front(nullptr), kErrInvalidArg);
    EXPECT_EQ(list.count(), 4u);
    PointerList::Iterator* it = list.create_iterator();
    EXPECT_EQ(list.current(it), &d);
    // Erasing hands the element back unreleased and moves the iterator on to its successor, a.
    list.erase(it);
    EXPECT_EQ(d.released, 0);
    EXPECT_EQ(list.current(it), &a);
    list.pop_back();
    EXPECT_EQ(c.released, 1);
    list.pop_front();
    EXPECT_EQ(a.released, 1);
    // The iterator stood on a, which has just been released, so it must be rewound before it is
    // read again.
    list.rewind(it);
    EXPECT_EQ(list.current(it), &b);
    list.advance(it);
    EXPECT_EQ(list.current(it), nullptr);
    // Past the end, advancing and erasing do nothing: the count below is still 1.
    list.advance(it);
    list.erase(it);
    list.release_iterator(it);
    EXPECT_EQ(list.count(), 1u);
  }
  // Destroying the list released b, the one element left in it; d was erased earlier and stays
  // with its owner.
  EXPECT_EQ(b.released, 1);
  EXPECT_EQ(d.released, 0);

  // An element refused on the way in is reported as kErrNoMemory and is not added.
  PointerList refusing({[](void*) -> void* { return nullptr; }, [](void*) {}});
  EXPECT_EQ(refusing.push_back(&a), kErrNoMemory);
  EXPECT_EQ(refusing.count(), 0u);
}

// A codec that refuses everything, to see selection at work.
class NullCodec final : public IPmsCodecFactory {
 public:
  const char* name() const override { return "NullCodec"; }
  IPmsStreamEncoder* create_encoder(int* status) override {
    put_status(status, kErrNotSupported);
    return nullptr;
  }
  IPmsStreamDecoder* create_decoder(int* status) override {
    put_status(status, kErrNotSupported);
    return nullptr;
  }
};

class ComponentRegistryTest : public ::testing::Test {
 protected:
  // Tests here clear the selection or select another codec, and without this the change would
  // carry over into later tests.
  void TearDown() override { get_component_registry().select(TransStream::kName); }
};

TEST_F(ComponentRegistryTest, TransStreamIsSelectedAtLoad) {
  ComponentRegistry& registry = get_component_registry();
  EXPECT_STREQ(registry.selected_name(), "TransStream");
  EXPECT_EQ(registry.select("TransStream"), 0);
  // Names are matched with case, and a failed selection leaves the current one standing.
  EXPECT_EQ(registry.select("transstream"), kErrInvalidArg);
  EXPECT_STREQ(registry.selected_name(), "TransStream");
  int status = -1;
  EXPECT_EQ(registry.find(nullptr, &status), nullptr);
  EXPECT_EQ(status, 0);

  // Selecting nullptr is valid and clears the selection; the three codec calls below then fail
  // before any coding is done.
  EXPECT_EQ(registry.select(nullptr), 0);
  EXPECT_EQ(registry.selected_name(), nullptr);
  auto pdu = make_pdu(kPduGetRequest);
  auto target = community_target(kSnmpVersion1, "public");
  PacketBuffer buffer;
  int32_t error_status = 0, request_id = 0;
  EXPECT_EQ(registry.encode(pdu.get(), target.get(), &buffer, nullptr), kErrNotBound);
  EXPECT_EQ(registry.decode(&buffer, pdu.get(), target.get(), 0), kErrNotBound);
  EXPECT_EQ(registry.decode_header(&buffer, &error_status, &request_id, 0), kErrNotBound);
}

TEST_F(ComponentRegistryTest, ALaterFactoryIsSelectedAndFoundFirst) {
  // Static because the test does not unregister it, so the pointer must stay valid after the test
  // body ends.
  static NullCodec null_codec;
  ComponentRegistry& registry = get_component_registry();
  EXPECT_EQ(registry.register_provider(&null_codec), 0);
  EXPECT_STREQ(registry.selected_name(), "NullCodec");
  EXPECT_EQ(registry.find("NullCodec"), &null_codec);
  auto pdu = make_pdu(kPduGetRequest);
  auto target = community_target(kSnmpVersion1, "public");
  PacketBuffer buffer;
  // The status set by create_encoder comes back through the registry unchanged.
  EXPECT_EQ(registry.encode(pdu.get(), target.get(), &buffer, nullptr), kErrNotSupported);
  EXPECT_EQ(registry.select("TransStream"), 0);
  EXPECT_EQ(registry.encode(pdu.get(), target.get(), nullptr, nullptr), kErrInvalidArg);
}

TEST_F(ComponentRegistryTest, CallerKeepsPduAndTargetAlsoWhenEncodingFails) {
  auto pdu = make_pdu(kPduGetRequest, 1);
  add_varbind(pdu.get(), "1.3.6.1.2.1.1.5.0", kPmsNull, nullptr);
  // The third argument limits the message to 10 bytes, too few for this request.
  auto target = community_target(kSnmpVersion1, "public", 10);
  PacketBuffer buffer;
  uint32_t written = 99;
  EXPECT_EQ(get_component_registry().encode(pdu.get(), target.get(), &buffer, &written), kErrMessageTooBig);
  // On failure the count is set to 0, overwriting the 99, and the buffer's cursor is back at its
  // base.
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(buffer.length(), 10u);
  EXPECT_EQ(buffer.cursor(), buffer.base());
  // Both are still alive and unchanged.
  EXPECT_EQ(pdu->get_varbinds()->count(), 1u);
  EXPECT_STREQ(community_of(target.get()), "public");
}

TEST_F(ComponentRegistryTest, DecodeHeaderReadsOnlyIdAndStatus) {
  auto pdu = make_pdu(kPduResponse, 4242);
  pdu->set_error_status(5);
  add_varbind(pdu.get(), "1.3.6.1.2.1.1.5.0", kPmsOctetString, "x");
  auto target = community_target(kSnmpVersion2c, "public");
  Bytes message = encode(pdu.get(), target.get());
  ASSERT_FALSE(message.empty());
  PacketBuffer buffer;
  attach_copy(&buffer, message);
  int32_t error_status = -1, request_id = -1;
  EXPECT_EQ(get_component_registry().decode_header(&buffer, &error_status, &request_id, kSecurityCommunity), 0);
  EXPECT_EQ(request_id, 4242);
  EXPECT_EQ(error_status, 5);

  // Changes the outer sequence tag, 0x30, so the message fails at its first byte.
  message[0] = 0x31;
  PacketBuffer broken;
  attach_copy(&broken, message);
  // Set back to -1 so that values left from the successful call cannot hide a write made by the
  // failing one.
  error_status = request_id = -1;
  EXPECT_EQ(get_component_registry().decode_header(&broken, &error_status, &request_id, kSecurityCommunity),
            kErrMalformed);
  EXPECT_EQ(request_id, -1);
  EXPECT_EQ(error_status, -1);
  EXPECT_EQ(get_component_registry().decode_header(&broken, nullptr, &request_id, 0), kErrInvalidArg);
}

}  // namespace
}  // namespace devlink_test
