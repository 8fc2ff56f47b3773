// A small hand BER writer for the codec tests: messages are spelled out
// element by element, so malformed ones can be made precisely.
#pragma once

#include <initializer_list>
#include <string>

#include "devlink/support/snmp_test_support.h"

namespace devlink_test {

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Lengths below 0x80 take one byte. Longer ones get a first byte with the count of length bytes
// and the high bit set: 300 becomes 82 01 2C.
inline Bytes length_bytes(size_t n) {
  if (n < 0x80) return {static_cast<uint8_t>(n)};
  Bytes digits;
  for (size_t rest = n; rest; rest >>= 8) digits.insert(digits.begin(), static_cast<uint8_t>(rest));
  digits.insert(digits.begin(), static_cast<uint8_t>(0x80 | digits.size()));
  return digits;
}

// Computes the length from the content, so elements built with it nest correctly; use raw_tlv for
// a length that is wrong or longer than needed.
inline Bytes tlv(uint8_t tag, const Bytes& content) { return cat({{tag}, length_bytes(content.size()), content}); }

// An element whose length bytes are given as they are.
inline Bytes raw_tlv(uint8_t tag, const Bytes& length, const Bytes& content) { return cat({{tag}, length, content}); }

inline Bytes integer(int32_t value) {
  Bytes bytes;
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
  // Drops leading bytes that merely repeat the sign of the next one, down to one byte. 128 stays
  // 00 80, since 80 alone would read as -128; -1 shrinks to FF.
  while (bytes.size() > 1 && ((bytes[0] == 0 && !(bytes[1] & 0x80)) || (bytes[0] == 0xFF && (bytes[1] & 0x80)))) {
    bytes.erase(bytes.begin());
  }
  return tlv(0x02, bytes);
}

inline Bytes octets(const std::string& text, uint8_t tag = 0x04) { return tlv(tag, Bytes(text.begin(), text.end())); }

// sysName.0
inline const Bytes kSysName = tlv(0x06, {0x2b, 6, 1, 2, 1, 1, 5, 0});

inline Bytes varbind(const Bytes& name, const Bytes& value) { return tlv(0x30, cat({name, value})); }

// In a GETBULK request the last two integers hold non-repeaters and max-repetitions instead.
inline Bytes request_pdu(uint8_t tag, const Bytes& varbinds, int32_t request_id = 1, int32_t error_status = 0,
                         int32_t error_index = 0) {
  return tlv(tag, cat({integer(request_id), integer(error_status), integer(error_index), tlv(0x30, varbinds)}));
}

// version is the number on the wire: 0 for SNMPv1, 1 for SNMPv2c.
inline Bytes message(int32_t version, const Bytes& pdu, const std::string& community = "public") {
  return tlv(0x30, cat({integer(version), octets(community), pdu}));
}

// enterprise must be a complete encoded element. The agent address is fixed, and ticks always
// takes two bytes: 300 becomes 01 2C.
inline Bytes trap_pdu(const Bytes& enterprise, int32_t generic, int32_t specific, uint32_t ticks,
                      const Bytes& varbinds = {}) {
  return tlv(0xA4,
             cat({enterprise, tlv(0x40, {10, 0, 0, 1}), integer(generic), integer(specific),
                  tlv(0x43, {static_cast<uint8_t>(ticks >> 8), static_cast<uint8_t>(ticks)}), tlv(0x30, varbinds)}));
}

}  // namespace devlink_test
