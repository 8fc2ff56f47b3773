// CPmsIpv6Address.
#include "devlink/snmp/message/pms_ipv6_address.h"

#include <cstdio>

#include "devlink/snmp/base/pms_byte_string.h"
#include "devlink/snmp/base/pms_ptr.h"

namespace devlink {

// Converts sixteen bytes to and from eight hexadecimal groups, each group being two bytes with the
// high one first. Storage, copying and the index form come from CPmsOctetString, whose init must
// have sized the bytes.
int CPmsIpv6Address::accept(IPmsValueVisitor* visitor) {
  return visitor ? visitor->visit_ipv6_address(this) : kErrInvalidArg;
}

int CPmsIpv6Address::query_interface(uint32_t iid, void** view) {
  if (view && iid == pms_class_iid(kPmsIpv6Address)) return answer(this, view);
  return CPmsOctetString::query_interface(iid, view);
}

int CPmsIpv6Address::write_text(CPmsByteString* out) const {
  if (!out) return kErrInvalidArg;
  unsigned g[8];
  for (int i = 0; i < 8; ++i) g[i] = static_cast<unsigned>(bytes()[2 * i] << 8 | bytes()[2 * i + 1]);
  // Eight groups of four digits and seven colons need 40 bytes with the zero byte.
  char text[48];
  int n = std::snprintf(text, sizeof text, "%x:%x:%x:%x:%x:%x:%x:%x", g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]);
  return out->assign(text, static_cast<size_t>(n));
}

int CPmsIpv6Address::set_text(const char* text) {
  if (!text) return kErrInvalidArg;
  // A refused text leaves the address all zero.
  clear();
  unsigned long g[8];
  // All eight groups have to be present, so a shortened form such as "::1" is refused.
  if (std::sscanf(text, "%lx:%lx:%lx:%lx:%lx:%lx:%lx:%lx", &g[0], &g[1], &g[2], &g[3], &g[4], &g[5], &g[6], &g[7]) !=
      8) {
    return kErrInvalidArg;
  }
  for (int i = 0; i < 8; ++i) {
    // Group 2001 becomes the bytes 0x20 and 0x01.
    bytes()[2 * i] = static_cast<uint8_t>(g[i] >> 8);
    bytes()[2 * i + 1] = static_cast<uint8_t>(g[i]);
  }
  return kOk;
}

}  // namespace devlink
