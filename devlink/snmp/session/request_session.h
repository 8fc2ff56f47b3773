// Sessions: one SNMP request carried to a device and its answer brought
// back, or a broadcast whose answers are gathered per device. The request
// objects make one SessionDispatcher per exchange; it hands community
// targets to RequestSession, which owns the datagram exchange: request ids,
// retries and time-outs, matching an answer to its request, and splitting a
// request that does not fit.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "devlink/snmp/base/pms_list.h"
#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/message/packet_buffer.h"
#include "devlink/snmp/message/pms_pdu.h"
#include "devlink/snmp/message/pms_snmp_packet.h"
#include "devlink/snmp/message/pms_snmp_target.h"
#include "devlink/snmp/transport/datagram_socket.h"

namespace devlink {

// The tries that the requests to one device may still leave unanswered
// (each costs a whole time-out), shared by the requests of every thread.
// Once they are spent, a try going unanswered ends its request, and later
// requests fail with kErrSocketTimeout without being sent, until it is
// re-armed. Unlimited until first armed.
class WaitBudget {
 public:
  void rearm(int tries) { left_.store(tries, std::memory_order_relaxed); }
  bool spent() const { return left_.load(std::memory_order_relaxed) == 0; }
  // The tries still open, or `wanted` when more are.
  int allowed(int wanted) const;
  // Counts unanswered tries; true while some are left.
  bool spend(int tries);

 private:
  std::atomic<int> left_{-1};
};

// The budget that the requests of this thread count against while the
// scope is open; scopes nest.
class WaitBudgetScope {
 public:
  explicit WaitBudgetScope(WaitBudget* budget);
  ~WaitBudgetScope();
  WaitBudgetScope(const WaitBudgetScope&) = delete;
  WaitBudgetScope& operator=(const WaitBudgetScope&) = delete;

  // Null outside every scope.
  static WaitBudget* current();

 private:
  WaitBudget* outer_;
};

// The failure of a request that a spent wait budget keeps from being sent,
// logged with the device's address: kErrSocketTimeout.
int not_asked(const IPmsSnmpTarget* target);

class IPmsSession {
 public:
  virtual void release() = 0;
  // One request and its answer; on 0 the PDU holds the answer. Blocks for
  // at most (retries + 1) x the target's time-out per exchange.
  virtual int send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) = 0;
  // The same with the packet's PDU and target, which stay in the packet.
  virtual int send_sync(IPmsSnmpPacket* packet) = 0;
  virtual int send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** answers) = 0;
  // Sends to the target's broadcast or multicast address and hands out a
  // new list with one packet per answering device (the first answer of each).
  virtual int send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** answers) = 0;
  // Destroys the dispatcher; kErrNotSupported for the community session.
  virtual int destroy() = 0;

 protected:
  ~IPmsSession() = default;
};

// What the sessions of one protocol version share: a packet is sent as its
// PDU to its target, and there is no dispatcher to destroy.
class ProtocolSession : public IPmsSession {
 public:
  ProtocolSession() = default;
  ProtocolSession(const ProtocolSession&) = delete;
  ProtocolSession& operator=(const ProtocolSession&) = delete;

  void release() override { delete this; }
  using IPmsSession::send_broad_cast_sync;
  using IPmsSession::send_sync;
  int send_sync(IPmsSnmpPacket* packet) override;
  int send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** answers) override;
  int destroy() override { return kErrNotSupported; }

 protected:
  virtual ~ProtocolSession() = default;
};

// The community session (SNMPv1 and SNMPv2c).
class RequestSession final : public ProtocolSession {
 public:
  RequestSession() = default;
  // Leaves its socket to the thread's next session unless it broadcast.
  ~RequestSession() override;

  using ProtocolSession::send_broad_cast_sync;
  using ProtocolSession::send_sync;
  int send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) override;
  int send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** answers) override;

 private:
  struct Exchange;

  int open_socket(const IPmsSnmpTarget* target);
  int prepare(IPmsPdu* pdu, IPmsSnmpTarget* target, Exchange* exchange, uint32_t* fragments);
  int receive_datagram(int timeout_ms, PacketBuffer* datagram, PmcAddressPtr* sender);
  int _send_and_receive(IPmsPdu* pdu, IPmsSnmpTarget* target, uint32_t* fragments);
  // One try's wait; *refused counts the datagrams of the device that were
  // not the answer (undecodable, or of another request).
  int await_answer(const Exchange& exchange, IPmsPdu* pdu, IPmsSnmpTarget* target, int* refused);
  int check_received_raw_packet(PacketBuffer* datagram, const IPmsPdu* pdu, const IPmsSnmpTarget* target);
  int take_answer(PacketBuffer* datagram, IPmsPdu* pdu, const Exchange& exchange);
  int fragment_pdu(IPmsPdu* pdu, uint32_t count, IPmsPduList** fragments);
  int fragment_process(IPmsPdu* pdu, IPmsSnmpTarget* target, uint32_t count);
  int collect_pass(const Exchange& exchange, IPmsSnmpPacketList* answers);
  int add_broadcast_answer(PacketBuffer* datagram, const Exchange& exchange, const IPmcNetworkAddress* sender,
                           IPmsSnmpPacketList* answers);

  DataGramSocketPtr socket_;
  bool broadcast_ = false;
};

// Picks the session of a target: RequestSession for community targets of
// SNMPv1 or SNMPv2c. Each session is made on first use and lives as long
// as the dispatcher.
class SessionDispatcher final : public IPmsSession {
 public:
  SessionDispatcher() = default;
  SessionDispatcher(const SessionDispatcher&) = delete;
  SessionDispatcher& operator=(const SessionDispatcher&) = delete;

  void release() override { delete this; }
  int send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) override;
  int send_sync(IPmsSnmpPacket* packet) override;
  int send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** answers) override;
  int send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** answers) override;
  int destroy() override;

 private:
  ~SessionDispatcher() = default;
  // The session for the target, made under the lock when missing.
  int session_for(const IPmsSnmpTarget* target, IPmsSession** session);

  std::mutex lock_;
  PmsPtr<IPmsSession> community_session_;
  PmsPtr<IPmsSession> v3_session_;
};

SessionDispatcher* create_session_dispatcher(int* status = nullptr);

// The next request id of the process: one atomic counter that starts at a
// random 31-bit value, so that ids cannot be guessed by another host.
int32_t next_request_id();

}  // namespace devlink
