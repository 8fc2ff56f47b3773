// CPmsIpAddress (four bytes) and the library's CPmsUdpAddress built on it (the
// four address bytes, then the port big-endian).
#include "devlink/snmp/message/pms_ip_address.h"

#include <cstdio>

#include "devlink/snmp/base/pms_byte_string.h"
#include "devlink/snmp/base/pms_ptr.h"

namespace devlink {

// Gives fixed-size byte strings an address reading: a number, a dotted text and, for the UDP kind,
// a port. The bytes live in CPmsOctetString, whose init must have sized them before the fixed
// offsets here are used. The UDP kind keeps its address in the same first four bytes, so the
// number calls it inherits work on the address and leave the port alone.
int CPmsIpAddress::accept(IPmsValueVisitor* visitor) {
  return visitor ? visitor->visit_ip_address(this) : kErrInvalidArg;
}

int CPmsIpAddress::query_interface(uint32_t iid, void** view) {
  if (view && iid == pms_class_iid(kPmsIpAddress)) return answer(static_cast<CPmsIpAddress*>(this), view);
  return CPmsOctetString::query_interface(iid, view);
}

uint32_t CPmsIpAddress::get_uint32(int* status) const {
  put_status(status, kOk);
  const uint8_t* b = bytes();
  return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 |
         b[3];
}

int CPmsIpAddress::set_uint32(uint32_t value) {
  uint8_t* b = bytes();
  // The shifts run 24, 16, 8, 0, the reverse of get_uint32.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
  return kOk;
}

int CPmsIpAddress::write_text(CPmsByteString* out) const {
  if (!out) return kErrInvalidArg;
  const uint8_t* b = bytes();
  char text[20];
  int n = std::snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return out->assign(text, static_cast<size_t>(n));
}

int CPmsIpAddress::store_address(const long long* numbers) {
  for (int i = 0; i < 4; ++i) {
    if (numbers[i] < 0 || numbers[i] > 255) return kErrInvalidArg;
    bytes()[i] = static_cast<uint8_t>(numbers[i]);
  }
  return kOk;
}

int CPmsIpAddress::set_text(const char* text) {
  if (!text) return kErrInvalidArg;
  clear();
  long long n[4];
  if (std::sscanf(text, "%lld.%lld.%lld.%lld", &n[0], &n[1], &n[2], &n[3]) != 4) return kErrInvalidArg;
  return store_address(n);
}

int CPmsUdpAddress::accept(IPmsValueVisitor* visitor) {
  return visitor ? visitor->visit_udp_address(this) : kErrInvalidArg;
}

int CPmsUdpAddress::query_interface(uint32_t iid, void** view) {
  if (view && iid == pms_class_iid(kPmsUdpAddress)) return answer(this, view);
  return CPmsIpAddress::query_interface(iid, view);
}

uint16_t CPmsUdpAddress::get_port(int* status) const {
  put_status(status, kOk);
  // Port 8080 is held as the bytes 31 and 144: 31 * 256 + 144.
  return static_cast<uint16_t>(bytes()[4] << 8 | bytes()[5]);
}

int CPmsUdpAddress::set_port(uint16_t port) {
  bytes()[4] = static_cast<uint8_t>(port >> 8);
  bytes()[5] = static_cast<uint8_t>(port);
  return kOk;
}

int CPmsUdpAddress::write_text(CPmsByteString* out) const {
  if (!out) return kErrInvalidArg;
  const uint8_t* b = bytes();
  char text[28];
  int n = std::snprintf(text, sizeof text, "%d.%d.%d.%d/%d", b[0], b[1], b[2], b[3], get_port());
  return out->assign(text, static_cast<size_t>(n));
}

int CPmsUdpAddress::set_text(const char* text) {
  if (!text) return kErrInvalidArg;
  clear();
  long long n[5];
  if (std::sscanf(text, "%lld.%lld.%lld.%lld/%lld", &n[0], &n[1], &n[2], &n[3], &n[4]) != 5) return kErrInvalidArg;
  // store_address reads the first four numbers only. The port is checked after them, so a port out
  // of range leaves the address stored and the port 0.
  if (int status = store_address(n)) return status;
  if (n[4] < 0 || n[4] > 0xFFFF) return kErrInvalidArg;
  return set_port(static_cast<uint16_t>(n[4]));
}

}  // namespace devlink
