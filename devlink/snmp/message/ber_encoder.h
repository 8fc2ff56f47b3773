// BerEncoder: writes one SNMPv1 or SNMPv2c message of a packet (PDU and
// community target) into a packet buffer of the target's maximum message
// size, backwards, so each length is known when its header is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "devlink/snmp/base/status_codes.h"
#include "devlink/snmp/message/ber_writer.h"
#include "devlink/snmp/message/pms_codec.h"
#include "devlink/snmp/message/pms_value.h"

namespace devlink {

class BerEncoder final : public IPmsStreamEncoder, public IPmsTargetVisitor, public IPmsValueVisitor {
 public:
  void release() override { delete this; }
  void set_packet_buffer(PacketBuffer* buffer) override { buffer_ = buffer; }
  int encode_message(IPmsSnmpPacket* packet) override;
  uint32_t varbinds_written() const override { return varbinds_written_; }

  // The message header: community, then version (they come out reversed).
  int visit_community_target(IPmsCommunityTarget* target) override;
  int visit_v3_target(IPmsV3Target*) override { return kErrNotSupported; }

  int visit_oid(IPmsOid* oid) override;
  int visit_octets(IPmsValue* value) override;
  int visit_integer(IPmsValue* value) override;
  int visit_null(IPmsValue* value) override { return put_empty(value); }
  int visit_counter(IPmsValue* value) override { return visit_unsigned(value); }
  int visit_unsigned(IPmsValue* value) override;
  int visit_time(IPmsValue* value) override { return visit_unsigned(value); }
  int visit_counter64(IPmsValue* value) override;
  int visit_ip_address(IPmsValue* value) override { return visit_octets(value); }
  int visit_ipv6_address(IPmsValue* value) override { return visit_octets(value); }
  int visit_udp_address(IPmsValue*) override { return kErrNotSupported; }
  int visit_ipx_address(IPmsValue*) override { return kErrNotSupported; }
  int visit_exception(IPmsValue* value) override { return put_empty(value); }

 private:
  int encode_pdu(IPmsPdu* pdu);
  uint32_t count_fitting(IPmsPdu* pdu, IPmsSnmpTarget* target, size_t limit);
  int encode_varbind_list(IPmsVarBindList* list);
  int encode_varbind(IPmsVarBind* varbind);
  void encode_request_fields(const IPmsPdu* pdu);
  int encode_trap_fields(const IPmsPdu* pdu);

  // Each element writer leaves its whole size in last_size_.
  void put_signed(uint8_t tag, int32_t value);
  void put_unsigned(uint8_t tag, uint64_t value);
  void put_octets(uint8_t tag, const uint8_t* bytes, size_t count);
  int put_empty(IPmsValue* value);
  int put_oid_text(const char* text, size_t length, size_t count);

  PacketBuffer* buffer_ = nullptr;
  int version_ = -1;
  uint32_t varbinds_written_ = 0;
  std::optional<BerWriter> writer_;
  size_t last_size_ = 0;
  std::vector<uint8_t> oid_bytes_;  // the content of an OID too long for the stack
};

}  // namespace devlink
