// CPmsIpxAddress: the library's IPX address kind, network (4 bytes), node
// (6 bytes) and socket (2 bytes, big-endian).
#pragma once

#include "devlink/snmp/message/pms_octet_string.h"

namespace devlink {

class CPmsIpxAddress : public CPmsOctetString {
 public:
  int accept(IPmsValueVisitor* visitor) override;
  int get_type() const override { return kPmsIpxAddress; }
  int query_interface(uint32_t iid, void** view) override;
  uint16_t get_port(int* status = nullptr) const override;
  int set_port(uint16_t port) override;
  // "nnnnnnnn:hhhhhhhhhhhh/s"; the text's byte count includes its zero byte.
  int write_text(CPmsByteString* out) const override;
  int set_text(const char* text) override;

 protected:
  size_t fixed_size() const override { return 12; }
  uint32_t index_domain() const override { return 5; }
};

}  // namespace devlink
