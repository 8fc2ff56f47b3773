// BerDecoder.
#include "devlink/snmp/message/ber_decoder.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string>

#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/log/log_category.h"
#include "devlink/snmp/message/ber_tags.h"
#include "devlink/snmp/message/pms_oid.h"
#include "devlink/snmp/message/pms_value_factory.h"
#include "devlink/snmp/message/scratch_block.h"

namespace devlink {

namespace {

// Reads a BER message into a packet, creating the target, PDU, varbinds and values the packet
// lacks and reusing those it has. decode_message bounds one reader to the message; the target's
// accept leads back to visit_community_target for version and community, and decode_pdu goes on
// from where that stopped. Values work the same way: accept picks the visit method that consumes
// the element. All steps share the reader, so they must run in wire order. A failure ends the
// decoding and can leave the packet partly filled.
constexpr int32_t kGenericEnterpriseTrap = 6;
// Ends in the arc 0, which an enterprise trap also carries before its last arc, so both kinds of
// trap name have the zero next to last that BerEncoder::encode_trap_fields requires.
constexpr char kStandardTrapPrefix[] = "1.3.6.1.6.3.1.1.5.0";

struct PduTag {
  uint8_t tag;
  int type;
};
// Both trap tags map to kPduTrap; after the lookup only the message version decides whether the
// trap is read.
constexpr PduTag kPduTags[] = {
    {0xA0, kPduGetRequest},     {0xA1, kPduGetNextRequest}, {0xA2, kPduResponse},
    {0xA3, kPduSetRequest},     {0xA4, kPduTrap},           {0xA7, kPduTrap},
    {0xA5, kPduGetBulkRequest}, {0xA6, kPduInformRequest},  {0xA8, kPduReport},
};

// A tag not listed here is refused by decode_varbind before a value is created for it.
constexpr uint8_t kValueTags[] = {0x02, 0x04, 0x05, 0x06, 0x40, 0x41, 0x42, 0x43, 0x44, 0x46, 0x80, 0x81, 0x82};

// Looked up for every varbind: one entry a tag.
constexpr auto kIsValueTag = [] {
  std::array<bool, 256> known{};
  for (uint8_t tag : kValueTags) known[tag] = true;
  return known;
}();

bool is_value_tag(uint8_t tag) { return kIsValueTag[tag]; }

int fail(const char* message) {
  snmp_log.get_logger()->log(kLogError, "%s", message);
  return kErrMalformed;
}

// Whether the bytes before the last `kept` ones all repeat `fill`: the
// redundant leading bytes of a longer encoding, which leave the value whole.
bool only_fill_before(const uint8_t* bytes, size_t count, size_t kept, uint8_t fill) {
  // Written as a sum because count - kept would wrap around when there are fewer bytes than kept.
  for (size_t i = 0; i + kept < count; ++i) {
    if (bytes[i] != fill) return false;
  }
  return true;
}

// Big-endian, sign-extended from the first byte. Longer contents are read
// when their extra leading bytes only repeat the sign (signed) or are zero
// (unsigned), and so are five bytes with a leading zero; a value that would
// lose bits is refused.
int integer_content(const uint8_t* bytes, size_t count, IntegerRule rule, uint32_t* value) {
  if (count > 4) {
    // The fill must match the top bit of the first byte kept: FF 80 00 00 00 passes as signed,
    // since 80 has its top bit set.
    const uint8_t sign = (bytes[count - 4] & 0x80) && rule == IntegerRule::kSigned ? 0xFF : 0x00;
    // 00 80 00 00 00 would fail the signed fill test, as its kept part starts with 80; this case
    // lets it through as 0x80000000.
    const bool five_with_zero = count == 5 && bytes[0] == 0;
    if (!five_with_zero && !only_fill_before(bytes, count, 4, sign)) return kErrMalformed;
    bytes += count - 4;
    count = 4;
  }
  // Starting from all ones extends the sign of short contents: FE alone gives 0xFFFFFFFE, which is
  // -2. Four bytes push the start value out completely, and empty content gives 0.
  uint32_t result = count > 0 && (bytes[0] & 0x80) ? 0xFFFFFFFFu : 0;
  for (size_t i = 0; i < count; ++i) result = result << 8 | bytes[i];
  *value = result;
  return kOk;
}

// The dotted form of every one-byte arc: a dot and up to three digits. Most
// arcs of a device's answer are such, and copying four bytes beats
// formatting them.
struct alignas(8) ArcText {
  char text[4];
  uint8_t length;
};
constexpr auto kArcTexts = [] {
  std::array<ArcText, 0x80> texts{};
  for (uint8_t arc = 0; arc < 0x80; ++arc) {
    ArcText& entry = texts[arc];
    entry.text[entry.length++] = '.';
    if (arc >= 100) entry.text[entry.length++] = static_cast<char>('0' + arc / 100);
    // For 127 this digit is 12 % 10 = 2, after the 1 from the hundreds; with the dot the entry is
    // four characters long.
    if (arc >= 10) entry.text[entry.length++] = static_cast<char>('0' + arc / 10 % 10);
    entry.text[entry.length++] = static_cast<char>('0' + arc % 10);
  }
  return texts;
}();

// Each content byte adds at most four characters ("127."), the first one
// five ("2.47."); the slack lets a one-byte arc be copied as four bytes
// whatever its length.
size_t oid_text_room(size_t content_length) { return 4 * content_length + 8; }

// The dotted text of an OID's content, written to text, which has
// oid_text_room of the content's length.
int oid_content_text(const uint8_t* content, size_t length, char* text, size_t* text_length) {
  char* out = text;
  char* const limit = text + oid_text_room(length);
  size_t i = 0;
  // A sub-identifier of at most five bytes and 32 bits.
  auto read_subid = [&](uint32_t* subid) {
    // Five groups of seven bits make 35 bits, so 64 are needed to notice a value beyond 32.
    uint64_t value = 0;
    for (size_t bytes = 1;; ++bytes) {
      // Reached when the content ends on a byte whose top bit promises another.
      if (i >= length) return kErrMalformed;
      const uint8_t byte = content[i++];
      value = value << 7 | (byte & 0x7F);
      // 8F FF FF FF 7F is accepted as 4294967295, while 90 80 80 80 00 is one more and refused. A
      // sixth byte is refused even if the leading ones add nothing to the value.
      if (bytes > 5 || value > 0xFFFFFFFFu) return fail("decode error. oid format is wrong.");
      if (!(byte & 0x80)) break;
    }
    *subid = static_cast<uint32_t>(value);
    return kOk;
  };
  auto append_arc = [&](uint32_t arc) {
    *out++ = '.';
    out = std::to_chars(out, limit, arc).ptr;
  };
  if (length > 0) {
    uint32_t subid = 0;
    if (int status = read_subid(&subid)) return status;
    // The first sub-identifier packs two arcs as 40 * first + second, and only under 2 may the
    // second exceed 39: 43 gives 1.3 and 180 gives 2.100.
    const uint32_t first = subid < 40 ? 0 : subid < 80 ? 1 : 2;
    out = std::to_chars(out, limit, first).ptr;
    append_arc(subid - 40 * first);
  }
  while (i < length) {
    if (content[i] < 0x80) {
      const ArcText& arc = kArcTexts[content[i++]];
      // All four bytes are copied, but out moves only by the real length, so the next arc
      // overwrites the surplus: arc 5 advances by two.
      std::memcpy(out, arc.text, sizeof arc.text);
      out += arc.length;
      continue;
    }
    uint32_t subid = 0;
    if (int status = read_subid(&subid)) return status;
    append_arc(subid);
  }
  *text_length = static_cast<size_t>(out - text);
  return kOk;
}

// The number of elements from the reader's position to its end, counted by
// their headers alone, up to the first that does not fit.
size_t count_elements(BerReader reader) {
  // The reader is a copy, so counting does not move the decoder's own position.
  size_t count = 0;
  size_t length = 0;
  while (reader.left() > 0) {
    reader.read_byte();
    // Not reported here: the count only sizes a reserve, and decoding the list meets the same
    // element and fails on it. Each element counted takes at least two received bytes, so a false
    // length cannot inflate the count.
    if (reader.read_length(&length) != kOk || !reader.take(length)) break;
    ++count;
  }
  return count;
}

}  // namespace

int BerDecoder::read_long_element(uint8_t tag, const uint8_t** content, size_t* length) {
  // Starts again at the tag, so it relies on take_short leaving the reader unmoved when it returns
  // null. exhausted is asked after the read, to tell a real tag from a read at the end.
  if (reader_->read_byte() != tag || reader_->exhausted()) return kErrMalformed;
  if (int status = reader_->read_length(length)) return status;
  *content = reader_->take(*length);
  return *content ? kOk : kErrMalformed;
}

int BerDecoder::read_integer(uint8_t tag, uint32_t* value, IntegerRule rule) {
  const uint8_t* content = nullptr;
  size_t length = 0;
  if (int status = read_element(tag, &content, &length)) return status;
  return integer_content(content, length, rule, value);
}

int BerDecoder::decode_message(IPmsSnmpPacket* packet) {
  if (!packet || !buffer_) return kErrInvalidArg;
  // The message starts at the buffer's cursor, which need not be its base; reader positions are
  // offsets from the base.
  const size_t start = static_cast<size_t>(buffer_->cursor() - buffer_->base());
  reader_.emplace(buffer_->base(), start, buffer_->length());
  size_t length = 0;
  if (reader_->read_byte() != kTagSequence || reader_->exhausted()) return kErrMalformed;
  if (int status = reader_->read_length(&length)) return status;
  // Both terms fit 64 bits: the length has at most 4 bytes.
  const uint64_t total = static_cast<uint64_t>(reader_->position() - start) + length;
  const uint64_t remaining = buffer_->remaining();
  // A header 30 82 01 00 takes 4 bytes and announces 256, so total is 260. With 270 remaining, the
  // end moves back by ten, and the exact length checks further down then measure against the
  // message, not the buffer.
  if (total < remaining) {
    snmp_log.get_logger()->log(kLogInfo, "%s", "received packet is redundancy. be cut down.");
    reader_->set_end(start + static_cast<size_t>(total));
  } else if (total > remaining) {
    return fail("decode error: lack of received packet. can't go on decoding any more.");
  }
  // A target already in the packet is kept; the security kind matters only when one must be made,
  // and -1 means none was set.
  if (!packet->get_target()) {
    if (security_kind_ == -1) {
      snmp_log.get_logger()->log(kLogError, "%s", "decode error: unknown translate type.");
      return kErrInvalidArg;
    }
    int status = kOk;
    IPmsSnmpTarget* target = create_target_by_kind(security_kind_, &status);
    if (!target) return status;
    packet->set_target(target);
  }
  if (!packet->get_pdu()) {
    int status = kOk;
    IPmsPdu* pdu = create_pdu(&status);
    if (!pdu) return status;
    packet->set_pdu(pdu);
  }
  // The target goes first: it sets version_, which decode_pdu needs for traps, and leaves the
  // reader at the PDU's tag.
  if (int status = packet->get_target()->accept(this)) return status;
  return decode_pdu(packet->get_pdu());
}

int BerDecoder::visit_community_target(IPmsCommunityTarget* target) {
  uint32_t version = 0;
  if (int status = read_integer(kTagInteger, &version)) return status;
  if (version != kSnmpVersion1 && version != kSnmpVersion2c) return fail("decode error: unsupported snmp version.");
  version_ = static_cast<int>(version);
  target->set_version(version_);
  const uint8_t* content = nullptr;
  size_t length = 0;
  if (int status = read_element(kTagOctetString, &content, &length)) return status;
  return guard_alloc([&] {
    // The content has no zero byte after it in the buffer, so a string copy supplies one for
    // c_str.
    const std::string community(reinterpret_cast<const char*>(content), length);
    return target->set_community(community.c_str());
  });
}

int BerDecoder::decode_pdu(IPmsPdu* pdu) {
  const uint8_t tag = reader_->read_byte();
  const PduTag* known = nullptr;
  for (const PduTag& entry : kPduTags) {
    if (entry.tag == tag && !reader_->exhausted()) known = &entry;
  }
  if (!known) return fail("decode error: unknown pdu type.");
  pdu->set_type(known->type);
  size_t length = 0;
  if (int status = reader_->read_length(&length)) return status;
  // Equality, not just an upper bound: the PDU is the last element of the message and nothing may
  // follow it.
  if (length != reader_->left()) return fail("decode error: pdu length is wrong.");
  if (known->type != kPduTrap) {
    if (int status = decode_request_fields(pdu)) return status;
  } else if (version_ == kSnmpVersion1) {
    if (int status = decode_trap_fields(pdu)) return status;
  } else {
    // Only the version 1 trap layout is read here.
    return kErrNotSupported;
  }
  // The varbind list is left as it was, so a reused packet still shows its earlier varbinds in
  // header-only mode.
  if (header_only_) return kOk;
  if (int status = ensure_varbinds(pdu)) return status;
  if (int status = decode_varbind_list(pdu->get_varbinds())) return status;
  // Marking waits until the list is decoded, because the error index refers to its varbinds.
  // Without an error, or for a trap, which has no error fields, all are marked 0, so reused
  // varbinds do not keep an old mark.
  if (pdu->get_type() != kPduTrap && pdu->get_error_status() != 0) {
    pdu->get_varbinds()->mark_error(pdu->get_error_status(), pdu->get_error_index());
  } else {
    pdu->get_varbinds()->mark_all(0);
  }
  return kOk;
}

int BerDecoder::decode_request_fields(IPmsPdu* pdu) {
  uint32_t request_id = 0;
  uint32_t error_status = 0;
  uint32_t error_index = 0;
  if (int status = read_integer(kTagInteger, &request_id)) return status;
  if (int status = read_integer(kTagInteger, &error_status)) return status;
  // The cast brings the sign back, so FF is refused as -1.
  if (static_cast<int32_t>(error_status) < 0 || static_cast<int32_t>(error_status) > kErrorStatusHighest) {
    return fail("decode error: error_status's value is wrong.");
  }
  if (int status = read_integer(kTagInteger, &error_index)) return status;
  // Stored only after all three numbers are read and the status is in range, so a failure above
  // leaves the PDU's earlier ones.
  pdu->set_request_id(static_cast<int32_t>(request_id));
  pdu->set_error_status(static_cast<int32_t>(error_status));
  pdu->set_error_index(static_cast<int32_t>(error_index));
  return kOk;
}

int BerDecoder::decode_trap_fields(IPmsPdu* pdu) {
  int status = kOk;
  if (!pdu->get_trap_oid()) {
    IPmsOid* oid = create_oid(&status);
    if (!oid) return status;
    pdu->set_trap_oid(oid);
  }
  IPmsOid* trap_oid = pdu->get_trap_oid();
  // The trap OID first receives the enterprise and is turned into the trap's name once the trap
  // numbers are known.
  if ((status = visit_oid(trap_oid)) != kOk) return status;
  // The PDU gets no agent address; it is decoded into a temporary only to check it and move the
  // reader past it.
  PmsPtr<IPmsValue> agent_address(create_value_by_asn_type(kPmsIpAddress, &status));
  if (!agent_address) return status;
  if ((status = agent_address->accept(this)) != kOk) return status;
  uint32_t generic = 0;
  uint32_t specific = 0;
  if ((status = read_integer(kTagInteger, &generic)) != kOk) return status;
  if ((status = read_integer(kTagInteger, &specific)) != kOk) return status;
  const int32_t generic_trap = static_cast<int32_t>(generic);
  if (generic_trap == kGenericEnterpriseTrap) {
    // With enterprise E and specific trap 5 the name becomes E.0.5.
    status = trap_oid->append_subid(0);
    if (status == kOk) status = trap_oid->append_subid(specific);
  } else if (generic_trap >= 0 && generic_trap < kGenericEnterpriseTrap) {
    // The enterprise is overwritten and the specific number unused: generic trap 2 becomes
    // 1.3.6.1.6.3.1.1.5.0.3.
    status = trap_oid->set_text(kStandardTrapPrefix);
    if (status == kOk) status = trap_oid->append_subid(generic + 1);
  } else {
    // Negative numbers end here too.
    return fail("decode error: generic trap No. > 6. ");
  }
  if (status != kOk) return status;
  if (!pdu->get_time_stamp()) {
    IPmsValue* time_stamp = create_value_by_asn_type(kPmsTimeTicks, &status);
    if (!time_stamp) return status;
    pdu->set_time_stamp(time_stamp);
  }
  return pdu->get_time_stamp()->accept(this);
}

int BerDecoder::decode_varbind_list(IPmsVarBindList* list) {
  if (reader_->read_byte() != kTagSequence || reader_->exhausted()) return kErrMalformed;
  size_t length = 0;
  if (int status = reader_->read_length(&length)) return status;
  if (length != reader_->left()) return fail("decode error: length of var bind list is wrong.");
  if (int status = list->reserve(count_elements(*reader_))) return status;
  // Counts the varbinds decoded so far. Existing ones are refilled in place and any beyond the
  // final position are removed: a list of five that receives three loses its last two.
  size_t position = 0;
  for (; reader_->left() > 0; ++position) {
    IPmsVarBind* varbind = list->at(position);
    // Null inside the list is an empty slot and refused; null past its end means a new varbind
    // must be appended.
    if (position < list->count() && !varbind) return kErrInvalidArg;
    if (!varbind) {
      int status = kOk;
      PmsPtr<IPmsVarBind> created(create_varbind(&status));
      if (!created) return status;
      // created still owns the varbind here, so it is released if push_back fails; after success
      // release() leaves it to the list.
      if ((status = list->push_back(created.get())) != kOk) return status;
      varbind = created.release();
    }
    if (int status = decode_varbind(varbind)) return status;
  }
  while (list->count() > position) list->remove_at(position);
  return kOk;
}

int BerDecoder::decode_varbind(IPmsVarBind* varbind) {
  if (reader_->read_byte() != kTagSequence || reader_->exhausted()) return kErrMalformed;
  size_t length = 0;
  if (int status = reader_->read_length(&length)) return status;
  if (length > reader_->left()) return kErrMalformed;
  const size_t outer_end = reader_->end();
  const size_t varbind_end = reader_->position() + length;
  // Narrowed so that neither name nor value can run into the next varbind. Only success restores
  // the outer end, since any failure abandons the whole message.
  reader_->set_end(varbind_end);
  int status = kOk;
  IPmsOid* name = varbind->get_name();
  if (!name) {
    name = create_oid(&status);
    if (!name) return status;
    varbind->set_name(name);
  }
  if ((status = visit_oid(name)) != kOk) return status;
  // Only peeked at, because the visit method reached through accept reads the tag itself.
  const uint8_t tag = reader_->peek_byte();
  if (reader_->left() == 0 || !is_value_tag(tag)) return fail("decode error: unknown asn type.");
  IPmsValue* value = varbind->get_value();
  // A value of the same type is refilled; another type needs a new object, as the visit methods
  // take the expected tag from the value.
  if (!value || value->get_type() != tag) {
    value = create_value_by_asn_type(tag, &status);
    if (!value) return status;
    varbind->set_value(value);
  }
  if ((status = value->accept(this)) != kOk) return status;
  // Catches bytes left over after the value: a varbind of length 14 whose name and value take 12
  // is refused.
  if (reader_->position() != varbind_end) return fail("decode error: length of var bind is wrong.");
  reader_->set_end(outer_end);
  return kOk;
}

// The arcs are gathered as dotted text and given to the OID at once, in a
// block on the stack unless the OID is long.
int BerDecoder::visit_oid(IPmsOid* oid) {
  const uint8_t* content = nullptr;
  size_t length = 0;
  if (int status = read_element(kTagObjectId, &content, &length)) return status;
  // Content of up to 254 bytes needs at most 4 * 254 + 8 = 1024 characters, the size of local.
  const size_t room = oid_text_room(length);
  char local[1024];
  char* const begin = scratch_block(local, oid_text_, room);
  if (!begin) return kErrNoMemory;
  size_t text_length = 0;
  if (int status = oid_content_text(content, length, begin, &text_length)) return status;
  // The text has no zero byte at its end, so its length goes with it.
  return oid->set_bytes(begin, text_length);
}

int BerDecoder::visit_octets(IPmsValue* value) {
  const uint8_t* content = nullptr;
  size_t length = 0;
  if (int status = read_element(static_cast<uint8_t>(value->get_type()), &content, &length)) return status;
  const int status = value->set_bytes(content, length);
  // The bytes came from the message, so contents the value rejects count as malformed input, not
  // as a caller's mistake.
  return status == kErrInvalidArg ? kErrMalformed : status;
}

int BerDecoder::visit_integer(IPmsValue* value) {
  uint32_t number = 0;
  if (int status = read_integer(kTagInteger, &number)) return status;
  return value->set_int32(static_cast<int32_t>(number));
}

int BerDecoder::visit_unsigned(IPmsValue* value) {
  uint32_t number = 0;
  if (int status = read_integer(static_cast<uint8_t>(value->get_type()), &number, IntegerRule::kUnsigned)) {
    return status;
  }
  return value->set_uint32(number);
}

int BerDecoder::visit_null(IPmsValue* value) {
  const uint8_t* content = nullptr;
  size_t length = 0;
  if (int status = read_element(static_cast<uint8_t>(value->get_type()), &content, &length)) return status;
  // Exceptions come through here as well, which is why the tag is the value's own type; either way
  // the content must be empty.
  return length == 0 ? kOk : kErrMalformed;
}

// The last four bytes are the low half, those before them the high half.
int BerDecoder::visit_counter64(IPmsValue* value) {
  const uint8_t* content = nullptr;
  size_t length = 0;
  if (int status = read_element(static_cast<uint8_t>(value->get_type()), &content, &length)) return status;
  // Values from 2^63 up normally arrive as nine bytes, with a leading zero that keeps them
  // non-negative; further zeros also pass.
  if (!only_fill_before(content, length, 8, 0x00)) return fail("decode error: counter64 format is wrong.");
  if (length > 8) {
    content += length - 8;
    length = 8;
  }
  uint64_t number = 0;
  // 01 00 00 gives 65536, and empty content gives 0.
  for (size_t i = 0; i < length; ++i) number = number << 8 | content[i];
  value->set_high32(static_cast<uint32_t>(number >> 32));
  return value->set_low32(static_cast<uint32_t>(number));
}

}  // namespace devlink
