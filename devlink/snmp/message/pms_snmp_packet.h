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

// Takes a packet's PDU and target out for a call that works on them apart,
// and puts both back into the packet when it goes, whatever the call did.
class PmsPacketLoan {
 public:
  explicit PmsPacketLoan(IPmsSnmpPacket* packet)
      : packet_(packet), pdu_(packet->take_pdu()), target_(packet->take_target()) {}
  ~PmsPacketLoan() {
    packet_->set_pdu(pdu_.release());
    packet_->set_target(target_.release());
  }
  PmsPacketLoan(const PmsPacketLoan&) = delete;
  PmsPacketLoan& operator=(const PmsPacketLoan&) = delete;

  IPmsPdu* pdu() const { return pdu_.get(); }
  IPmsSnmpTarget* target() const { return target_.get(); }

 private:
  IPmsSnmpPacket* packet_;
  PmsPtr<IPmsPdu> pdu_;
  PmsPtr<IPmsSnmpTarget> target_;
};

using IPmsSnmpPacketList = IPmsList<IPmsSnmpPacket>;
inline IPmsSnmpPacketList* create_packet_list(int* status = nullptr) { return create_list<IPmsSnmpPacket>(status); }

}  // namespace devlink
