// BerEncoder.
#include "devlink/snmp/message/ber_encoder.h"

#include <bit>
#include <cstring>

#include "devlink/snmp/log/log_category.h"
#include "devlink/snmp/message/ber_tags.h"
#include "devlink/snmp/message/pms_decimal.h"
#include "devlink/snmp/message/pms_oid.h"
#include "devlink/snmp/message/pms_value_factory.h"
#include "devlink/snmp/message/scratch_block.h"

namespace devlink {

namespace {

constexpr char kStandardTraps[] = "1.3.6.1.6.3.1.1.5";

// The arc that starts at text and ends before end or the next dot, valued as
// read_decimal values it; *after is where it ended.
uint32_t leading_arc(const char* text, const char* end, const char** after) {
  uint32_t value = 0;
  bool digits_only = true;
  const char* p = text;
  for (; p < end && *p != '.'; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - '0';
    digits_only &= digit <= 9;
    value = value * 10u + digit;
  }
  *after = p;
  return digits_only ? value : read_decimal(text);
}

// The bytes of a definite length field.
size_t length_size(size_t length) {
  size_t count = 1;
  if (length >= 0x80) {
    for (; length != 0; length >>= 8) ++count;
  }
  return count;
}

// The low bytes of value, big-endian, filling out.
template <size_t N>
void big_endian(uint64_t value, uint8_t (&out)[N]) {
  for (size_t i = N; i > 0; --i, value >>= 8) out[i - 1] = static_cast<uint8_t>(value);
}

}  // namespace

int BerEncoder::encode_message(IPmsSnmpPacket* packet) {
  IPmsSnmpTarget* target = packet ? packet->get_target() : nullptr;
  IPmsPdu* pdu = packet ? packet->get_pdu() : nullptr;
  if (!target || !pdu || !buffer_) return kErrInvalidArg;
  version_ = target->get_version();
  if (!buffer_->allocate(target->get_max_message_size())) return kErrNoMemory;
  writer_.emplace(buffer_->base(), buffer_->length());
  int status = encode_pdu(pdu);
  if (status == kOk) status = target->accept(this);
  if (status == kOk) {
    writer_->put_header(kTagSequence, writer_->written());
    if (!writer_->overflowed()) {
      buffer_->set_cursor(writer_->position());
      return kOk;
    }
    status = kErrMessageTooBig;
  }
  if (status == kErrMessageTooBig) varbinds_written_ = count_fitting(pdu, target, buffer_->length());
  return status;
}

// A split sends the number of varbinds that fit as each fragment, so the
// count must leave room for the message's headers and fields, or every
// fragment would be too big again and split once more. Measured by writing
// into a block of no bytes, which only counts.
uint32_t BerEncoder::count_fitting(IPmsPdu* pdu, IPmsSnmpTarget* target, size_t limit) {
  writer_.emplace(nullptr, 0);
  if (target->accept(this)) return 0;
  const size_t prefix = writer_->written();
  writer_.emplace(nullptr, 0);
  if (pdu->get_type() != kPduTrap) {
    encode_request_fields(pdu);
  } else if (encode_trap_fields(pdu)) {
    return 0;
  }
  const size_t fields = writer_->written();
  auto element = [](size_t content) { return content + 1 + length_size(content); };
  writer_.emplace(nullptr, 0);
  IPmsVarBindList* list = pdu->get_varbinds();
  uint32_t fit = 0;
  for (size_t i = list->count(); i > 0; --i) {
    if (encode_varbind(list->at(i - 1))) break;
    if (element(element(element(writer_->written()) + fields) + prefix) > limit) break;
    ++fit;
  }
  return fit;
}

int BerEncoder::visit_community_target(IPmsCommunityTarget* target) {
  const char* community = target->get_community();
  put_octets(kTagOctetString, reinterpret_cast<const uint8_t*>(community ? community : ""),
             community ? std::strlen(community) : 0);
  put_signed(kTagInteger, version_);
  return kOk;
}

int BerEncoder::encode_pdu(IPmsPdu* pdu) {
  const size_t before = writer_->written();
  if (int status = ensure_varbinds(pdu)) return status;
  if (int status = encode_varbind_list(pdu->get_varbinds())) return status;
  if (pdu->get_type() != kPduTrap) {
    encode_request_fields(pdu);
  } else if (version_ == kSnmpVersion1) {
    if (int status = encode_trap_fields(pdu)) return status;
  } else {
    return kErrNotSupported;
  }
  writer_->put_header(static_cast<uint8_t>(kTagPduBase + pdu->get_type()), writer_->written() - before);
  return writer_->overflowed() ? kErrMessageTooBig : kOk;
}

int BerEncoder::encode_varbind_list(IPmsVarBindList* list) {
  const size_t before = writer_->written();
  for (size_t i = list->count(); i > 0; --i) {
    if (int status = encode_varbind(list->at(i - 1))) return status;
    if (writer_->overflowed()) return kErrMessageTooBig;
    ++varbinds_written_;
  }
  writer_->put_header(kTagSequence, writer_->written() - before);
  return writer_->overflowed() ? kErrMessageTooBig : kOk;
}

int BerEncoder::encode_varbind(IPmsVarBind* varbind) {
  IPmsValue* value = varbind ? varbind->get_value() : nullptr;
  IPmsOid* name = varbind ? varbind->get_name() : nullptr;
  if (!value || !name) return kErrInvalidArg;
  if (int status = value->accept(this)) return status;
  const size_t value_size = last_size_;
  if (int status = visit_oid(name)) return status;
  writer_->put_header(kTagSequence, value_size + last_size_);
  return kOk;
}

void BerEncoder::encode_request_fields(const IPmsPdu* pdu) {
  put_signed(kTagInteger, static_cast<int32_t>(pdu->get_error_index()));
  put_signed(kTagInteger, pdu->get_error_status());
  put_signed(kTagInteger, pdu->get_request_id());
}

// Inside the library a trap is named by its enterprise, the arc 0 and the
// specific trap; the standard traps by 1.3.6.1.6.3.1.1.5.0 and the generic
// trap plus 1.
int BerEncoder::encode_trap_fields(const IPmsPdu* pdu) {
  IPmsValue* time_stamp = pdu->get_time_stamp();
  IPmsOid* trap_oid = pdu->get_trap_oid();
  if (!time_stamp || !trap_oid) return kErrInvalidArg;
  const size_t arcs = trap_oid->length();
  if (arcs < 2 || trap_oid->element_at(arcs - 2) != 0) return kErrInvalidArg;
  const uint32_t last = trap_oid->element_at(arcs - 1);
  size_t length = 0;
  const char* text = oid_text(trap_oid, &length);
  // The enterprise is the text before the last two arcs.
  size_t enterprise_length = length;
  for (int dots = 0; dots < 2 && enterprise_length > 0;) {
    if (text[--enterprise_length] == '.') ++dots;
  }
  const bool standard =
      enterprise_length == sizeof kStandardTraps - 1 && std::memcmp(text, kStandardTraps, enterprise_length) == 0;
  const int32_t generic = standard ? static_cast<int32_t>(last - 1) : 6;
  const int32_t specific = standard ? 0 : static_cast<int32_t>(last);
  if (int status = time_stamp->accept(this)) return status;
  put_signed(kTagInteger, specific);
  put_signed(kTagInteger, generic);
  const uint8_t agent_address[4] = {0, 0, 0, 0};
  put_octets(kTagIpAddress, agent_address, sizeof agent_address);
  return put_oid_text(text, enterprise_length, arcs - 2);
}

// The fewest bytes of two's complement: those beyond the leading bits that
// only repeat the sign.
void BerEncoder::put_signed(uint8_t tag, int32_t value) {
  const size_t count = 4 - static_cast<size_t>(__builtin_clrsb(value)) / 8;
  uint8_t bytes[4];
  big_endian(static_cast<uint32_t>(value), bytes);
  put_octets(tag, bytes + sizeof bytes - count, count);
}

// The fewest bytes of a non-negative number: its significant bits and a
// leading zero bit.
void BerEncoder::put_unsigned(uint8_t tag, uint64_t value) {
  const size_t bits = 64 - static_cast<size_t>(std::countl_zero(value));
  const size_t count = bits / 8 + 1;
  uint8_t bytes[9];
  big_endian(value, bytes);
  put_octets(tag, bytes + sizeof bytes - count, count);
}

void BerEncoder::put_octets(uint8_t tag, const uint8_t* bytes, size_t count) {
  writer_->put_bytes(bytes, count);
  last_size_ = writer_->put_header(tag, count);
}

int BerEncoder::put_empty(IPmsValue* value) {
  last_size_ = writer_->put_header(static_cast<uint8_t>(value->get_type()), 0);
  return kOk;
}

int BerEncoder::visit_octets(IPmsValue* value) {
  size_t count = 0;
  const uint8_t* bytes = value->get_bytes(&count);
  put_octets(static_cast<uint8_t>(value->get_type()), bytes, bytes ? count : 0);
  return kOk;
}

int BerEncoder::visit_integer(IPmsValue* value) {
  put_signed(kTagInteger, value->get_int32());
  return kOk;
}

int BerEncoder::visit_unsigned(IPmsValue* value) {
  put_unsigned(static_cast<uint8_t>(value->get_type()), value->get_uint32());
  return kOk;
}

int BerEncoder::visit_counter64(IPmsValue* value) {
  const uint64_t number = static_cast<uint64_t>(value->get_high32()) << 32 | value->get_low32();
  put_unsigned(static_cast<uint8_t>(value->get_type()), number);
  return kOk;
}

int BerEncoder::visit_oid(IPmsOid* oid) {
  size_t length = 0;
  const char* text = oid_text(oid, &length);
  return put_oid_text(text, length, oid->length());
}

// Walks the dotted text from its end, so the sub-identifiers come out in the
// order the backward writer needs without being collected first. They go to
// a block of their own, at most five bytes an arc, and on to the message at
// once: a byte at a time through the writer costs its bounds check each.
int BerEncoder::put_oid_text(const char* text, size_t length, size_t count) {
  if (count == 1) {
    snmp_log.get_logger()->log(kLogError, "%s", "encode error:oid size is 1.");
    return kErrInvalidArg;
  }
  const size_t room = 5 * count;
  uint8_t local[640];
  uint8_t* const block = scratch_block(local, oid_bytes_, room);
  if (!block) return kErrNoMemory;
  uint8_t* const block_end = block + room;
  uint8_t* out = block_end;
  auto put_subid = [&out](uint32_t subid) {
    *--out = static_cast<uint8_t>(subid & 0x7F);
    for (subid >>= 7; subid != 0; subid >>= 7) *--out = static_cast<uint8_t>(0x80 | (subid & 0x7F));
  };
  // One backward pass per arc: digits summed from the last one give the
  // same value modulo 2^32 as reading forward; an arc with any other
  // character is read the forward way.
  const char* end = text + length;
  for (size_t arc = count; arc > 2; --arc) {
    const char* start = end;
    uint32_t value = 0;
    uint32_t scale = 1;
    bool digits_only = true;
    for (; start != text && start[-1] != '.'; --start) {
      const unsigned digit = static_cast<unsigned char>(start[-1]) - '0';
      digits_only &= digit <= 9;
      value += digit * scale;
      scale *= 10;
    }
    put_subid(digits_only ? value : read_decimal(start));
    end = start != text ? start - 1 : text;
  }
  if (count >= 2) {
    const char* after = nullptr;
    const uint32_t first = leading_arc(text, text + length, &after);
    const uint32_t second = after < text + length ? leading_arc(after + 1, text + length, &after) : 0;
    put_subid(40u * first + second);
  }
  const size_t size = static_cast<size_t>(block_end - out);
  writer_->put_bytes(out, size);
  last_size_ = writer_->put_header(kTagObjectId, size);
  return kOk;
}

}  // namespace devlink
