// Fuzzes the SNMPv1/v2c message decoder with received datagrams. Each input
// sits in a block of exactly its size, so any read beyond it is caught. A
// message that decodes must decode again into the same packet (reusing its
// varbinds), and, written back out, must read back equal.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/message/component_registry.h"
#include "devlink/snmp/message/pms_snmp_packet.h"

using namespace devlink;

namespace {

void attach_copy(PacketBuffer* buffer, const uint8_t* data, size_t size) {
  auto* block = new uint8_t[size > 0 ? size : 1];
  if (size > 0) std::memcpy(block, data, size);
  buffer->attach(block, size, PacketBuffer::kLibraryBlock);
}

int decode_into(IPmsSnmpPacket* packet, const uint8_t* data, size_t size) {
  PacketBuffer buffer;
  attach_copy(&buffer, data, size);
  return get_component_registry().decode_packet(&buffer, packet, kSecurityCommunity);
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ComponentRegistry& registry = get_component_registry();
  {
    PacketBuffer buffer;
    attach_copy(&buffer, data, size);
    int32_t error_status = 0;
    int32_t request_id = 0;
    registry.decode_header(&buffer, &error_status, &request_id, kSecurityCommunity);
  }
  PmsPtr<IPmsSnmpPacket> packet(create_packet());
  if (decode_into(packet.get(), data, size) != kOk) return 0;

  PmsPtr<IPmsSnmpPacket> again(packet->clone());
  check(again && decode_into(again.get(), data, size) == kOk);
  check(again->equals(packet.get()));

  // A v1 trap's fields are folded into its trap OID and do not always come
  // back the same; every other PDU must survive a write and a read.
  if (packet->get_pdu()->get_type() == kPduTrap) return 0;
  packet->get_target()->set_max_message_size(4 * size + 64);
  PacketBuffer written;
  check(registry.encode_packet(packet.get(), &written, nullptr) == kOk);
  PmsPtr<IPmsSnmpPacket> reread(create_packet());
  check(decode_into(reread.get(), written.cursor(), written.remaining()) == kOk);
  check(reread->equals(packet.get()));
  return 0;
}
