// CPmsIpxAddress.
#include "devlink/snmp/message/pms_ipx_address.h"

#include <cstdio>

#include "devlink/snmp/base/pms_byte_string.h"
#include "devlink/snmp/base/pms_ptr.h"

namespace devlink {

// Reads and writes network, node and socket at fixed offsets of a twelve-byte string that
// CPmsOctetString stores and that its init must have sized. The socket is what the port calls work
// on.
int CPmsIpxAddress::accept(IPmsValueVisitor* visitor) {
  return visitor ? visitor->visit_ipx_address(this) : kErrInvalidArg;
}

int CPmsIpxAddress::query_interface(uint32_t iid, void** view) {
  if (view && iid == pms_class_iid(kPmsIpxAddress)) return answer(this, view);
  return CPmsOctetString::query_interface(iid, view);
}

uint16_t CPmsIpxAddress::get_port(int* status) const {
  put_status(status, kOk);
  return static_cast<uint16_t>(bytes()[10] << 8 | bytes()[11]);
}

int CPmsIpxAddress::set_port(uint16_t port) {
  bytes()[10] = static_cast<uint8_t>(port >> 8);
  bytes()[11] = static_cast<uint8_t>(port);
  return kOk;
}

int CPmsIpxAddress::write_text(CPmsByteString* out) const {
  if (!out) return kErrInvalidArg;
  const uint8_t* b = bytes();
  // The longest text is 8 + 1 + 12 + 1 + 4 = 26 characters.
  char text[40];
  int n = std::snprintf(text, sizeof text, "%02x%02x%02x%02x:%02x%02x%02x%02x%02x%02x/%x", b[0], b[1], b[2], b[3], b[4],
                        b[5], b[6], b[7], b[8], b[9], get_port());
  return out->assign(text, static_cast<size_t>(n) + 1);
}

int CPmsIpxAddress::set_text(const char* text) {
  if (!text) return kErrInvalidArg;
  clear();
  unsigned long f[11];
  // The width of two cuts unbroken digits into bytes, so "0000002a" yields 0, 0, 0 and 0x2a.
  if (std::sscanf(text, "%2lx%2lx%2lx%2lx:%2lx%2lx%2lx%2lx%2lx%2lx/%lx", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5],
                  &f[6], &f[7], &f[8], &f[9], &f[10]) != 11) {
    return kErrInvalidArg;
  }
  for (int i = 0; i < 10; ++i) {
    // Two characters can still exceed a byte, because "-1" converts to a huge unsigned number.
    if (f[i] > 255) return kErrInvalidArg;
    bytes()[i] = static_cast<uint8_t>(f[i]);
  }
  // Network and node are already stored when a socket above 0xFFFF is refused.
  if (f[10] > 0xFFFF) return kErrInvalidArg;
  return set_port(static_cast<uint16_t>(f[10]));
}

}  // namespace devlink
