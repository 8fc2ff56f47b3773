// IPmsSnmpPacket.
#include "devlink/snmp/message/pms_snmp_packet.h"

#include <new>

#include "devlink/snmp/base/pms_ptr.h"

namespace devlink {

namespace {

// Pairs a PDU with its target and owns both, though either slot may be empty. Setters take over
// what they are given, the take_ calls empty the slot, and the get_ calls lend. PmsPacketLoan
// relies on this: it takes both out and sets them back when it ends, so in between the get_ calls
// give nullptr.
class CPmsSnmpPacket final : public IPmsSnmpPacket {
 public:
  void release() override { delete this; }
  IPmsSnmpPacket* clone(int* status) const override;
  bool equals(const IPmsSnmpPacket* other) const override;
  void set_target(IPmsSnmpTarget* target) override { target_.reset(target); }
  void set_pdu(IPmsPdu* pdu) override { pdu_.reset(pdu); }
  IPmsSnmpTarget* take_target() override { return target_.release(); }
  IPmsPdu* take_pdu() override { return pdu_.release(); }
  IPmsSnmpTarget* get_target() const override { return target_.get(); }
  IPmsPdu* get_pdu() const override { return pdu_.get(); }

 private:
  PmsPtr<IPmsPdu> pdu_;
  PmsPtr<IPmsSnmpTarget> target_;
};

IPmsSnmpPacket* CPmsSnmpPacket::clone(int* status) const {
  int result = kOk;
  PmsPtr<IPmsSnmpPacket> copy(create_packet(&result));
  if (copy && target_) {
    copy->set_target(target_->clone(&result));
  }
  // Skipped once the target's clone has failed, so the PDU's clone can't overwrite that failure in
  // result and the copy is dropped as a whole.
  if (copy && result == kOk && pdu_) {
    copy->set_pdu(pdu_->clone(&result));
  }
  put_status(status, result);
  return result == kOk ? copy.release() : nullptr;
}

bool CPmsSnmpPacket::equals(const IPmsSnmpPacket* other) const {
  if (!other) return false;
  return same_or_none<IPmsPdu>(pdu_.get(), other->get_pdu()) &&
         same_or_none<IPmsSnmpTarget>(target_.get(), other->get_target());
}

}  // namespace

IPmsSnmpPacket* create_packet(int* status) {
  IPmsSnmpPacket* packet = new (std::nothrow) CPmsSnmpPacket;
  put_status(status, packet ? kOk : kErrNoMemory);
  return packet;
}

}  // namespace devlink
