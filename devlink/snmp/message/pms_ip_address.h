// CPmsIpAddress (four bytes) and the library's CPmsUdpAddress built on it
// (the four address bytes, then the port big-endian).
#pragma once

#include "devlink/snmp/message/pms_octet_string.h"

namespace devlink {

class CPmsIpAddress : public CPmsOctetString {
 public:
  int accept(IPmsValueVisitor* visitor) override;
  int get_type() const override { return kPmsIpAddress; }
  int query_interface(uint32_t iid, void** view) override;
  uint32_t get_uint32(int* status = nullptr) const override;
  int set_uint32(uint32_t value) override;
  int write_text(CPmsByteString* out) const override;
  int set_text(const char* text) override;

 protected:
  size_t fixed_size() const override { return 4; }
  // Stores the dotted address numbers left to right; the first one outside
  // 0-255 stops with kErrInvalidArg.
  int store_address(const long long* numbers);
};

class CPmsUdpAddress : public CPmsIpAddress {
 public:
  int accept(IPmsValueVisitor* visitor) override;
  int get_type() const override { return kPmsUdpAddress; }
  int query_interface(uint32_t iid, void** view) override;
  uint16_t get_port(int* status = nullptr) const override;
  int set_port(uint16_t port) override;
  int write_text(CPmsByteString* out) const override;
  int set_text(const char* text) override;

 protected:
  size_t fixed_size() const override { return 6; }
  uint32_t index_domain() const override { return 1; }
};

}  // namespace devlink
