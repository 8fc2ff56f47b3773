// BerDecoder: reads one received SNMPv1 or SNMPv2c message into a packet, or
// in header-only mode no further than its request id and error status.
// Every length is checked against the element that holds it before anything
// is read, so malformed input is refused and never read beyond.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "devlink/snmp/base/status_codes.h"
#include "devlink/snmp/message/ber_reader.h"
#include "devlink/snmp/message/pms_codec.h"
#include "devlink/snmp/message/pms_value.h"

namespace devlink {

// How the bytes of an INTEGER-like content make a 32-bit value: INTEGER and
// the header numbers are two's complement, the counters, gauges and time
// ticks non-negative.
enum class IntegerRule { kSigned, kUnsigned };

class BerDecoder final : public IPmsStreamDecoder, public IPmsTargetVisitor, public IPmsValueVisitor {
 public:
  void release() override { delete this; }
  void set_packet_buffer(PacketBuffer* buffer) override { buffer_ = buffer; }
  void set_security_kind(int kind) override { security_kind_ = kind; }
  void set_header_only(bool header_only) override { header_only_ = header_only; }
  int decode_message(IPmsSnmpPacket* packet) override;

  // The message header: version and community.
  int visit_community_target(IPmsCommunityTarget* target) override;
  int visit_v3_target(IPmsV3Target*) override { return kErrNotSupported; }

  int visit_oid(IPmsOid* oid) override;
  int visit_octets(IPmsValue* value) override;
  int visit_integer(IPmsValue* value) override;
  int visit_null(IPmsValue* value) override;
  int visit_counter(IPmsValue* value) override { return visit_unsigned(value); }
  int visit_unsigned(IPmsValue* value) override;
  int visit_time(IPmsValue* value) override { return visit_unsigned(value); }
  int visit_counter64(IPmsValue* value) override;
  int visit_ip_address(IPmsValue* value) override { return visit_octets(value); }
  int visit_ipv6_address(IPmsValue* value) override { return visit_octets(value); }
  int visit_udp_address(IPmsValue*) override { return kErrNotSupported; }
  int visit_ipx_address(IPmsValue*) override { return kErrNotSupported; }
  int visit_exception(IPmsValue* value) override { return visit_null(value); }

 private:
  int decode_pdu(IPmsPdu* pdu);
  int decode_varbind_list(IPmsVarBindList* list);
  int decode_varbind(IPmsVarBind* varbind);
  int decode_request_fields(IPmsPdu* pdu);
  int decode_trap_fields(IPmsPdu* pdu);

  // Tag, length and content of one element lying wholly before the end;
  // the common short one inline, any other by read_long_element.
  int read_element(uint8_t tag, const uint8_t** content, size_t* length) {
    if ((*content = reader_->take_short(tag, length))) return kOk;
    return read_long_element(tag, content, length);
  }
  int read_long_element(uint8_t tag, const uint8_t** content, size_t* length);
  // An INTEGER-like element as 32 bits.
  int read_integer(uint8_t tag, uint32_t* value, IntegerRule rule = IntegerRule::kSigned);

  PacketBuffer* buffer_ = nullptr;
  int version_ = -1;
  int security_kind_ = -1;
  bool header_only_ = false;
  std::optional<BerReader> reader_;
  std::string oid_text_;  // reused by every OID of one run
};

}  // namespace devlink
