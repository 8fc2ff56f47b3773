// IPmsSnmpPacket: a PDU together with its target, the unit the sessions send
// and receive. The packet owns both.
#pragma once

#include "devlink/snmp/base/pms_list.h"
#include "devlink/snmp/message/pms_pdu.h"
#include "devlink/snmp/message/pms_snmp_target.h"

namespace devlink {

class IPmsSnmpPacket {
 public:
  virtual void release() = 0;
  virtual IPmsSnmpPacket* clone(int* status = nullptr) const = 0;
  virtual bool equals(const IPmsSnmpPacket* other) const = 0;
  virtual void set_target(IPmsSnmpTarget* target) = 0;
  virtual void set_pdu(IPmsPdu* pdu) = 0;
  virtual IPmsSnmpTarget* take_target() = 0;
  virtual IPmsPdu* take_pdu() = 0;
  virtual IPmsSnmpTarget* get_target() const = 0;
  virtual IPmsPdu* get_pdu() const = 0;

 protected:
  ~IPmsSnmpPacket() = default;
};

IPmsSnmpPacket* create_packet(int* status = nullptr);

using IPmsSnmpPacketList = IPmsList<IPmsSnmpPacket>;
inline IPmsSnmpPacketList* create_packet_list(int* status = nullptr) { return create_list<IPmsSnmpPacket>(status); }

}  // namespace devlink
