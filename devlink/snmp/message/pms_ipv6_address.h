// CPmsIpv6Address: the library's IPv6 address kind, sixteen bytes.
#pragma once

#include "devlink/snmp/message/pms_octet_string.h"

namespace devlink {

class CPmsIpv6Address : public CPmsOctetString {
 public:
  int accept(IPmsValueVisitor* visitor) override;
  int get_type() const override { return kPmsIpv6Address; }
  int query_interface(uint32_t iid, void** view) override;
  // Eight groups in lower-case hexadecimal, no zero group shortened.
  int write_text(CPmsByteString* out) const override;
  int set_text(const char* text) override;

 protected:
  size_t fixed_size() const override { return 16; }
};

}  // namespace devlink
