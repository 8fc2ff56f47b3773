// v3RequestSession: the session of SNMPv3 targets. The engine (net-snmp)
// builds, secures, sends and parses the messages; this bridge turns the
// library's PDU and SNMPv3 target into an engine session and PDU and the
// engine's answer back into the PDU and target. The packaged engine keeps
// its state in process-wide globals, so each of its calls runs under one
// process-wide lock, which is free while an exchange waits for its answer;
// the engine starts once a process, loads no MIB module and reads and
// writes no configuration or state files of the user or the system.
#pragma once

#include <string>
#include <vector>

#include "devlink/snmp/session/request_session.h"

namespace devlink {

struct DiscoveredEngine;

class v3RequestSession final : public ProtocolSession {
 public:
  v3RequestSession() = default;

  using ProtocolSession::send_broad_cast_sync;
  using ProtocolSession::send_sync;
  // One exchange with the target's engine; on 0 the PDU holds the answer.
  // Blocks for the engine's time-out and retries; other threads' exchanges
  // go on meanwhile.
  int send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) override;
  // Finds the engines that answer the engine-id probe at the target's
  // address (a broadcast address among them) and asks each in turn at its
  // own address; engines that reject the user or do not answer are left out.
  int send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** answers) override;

 private:
  int send_sync_internal(IPmsPdu* pdu, IPmsSnmpTarget* target);
  // The engines that answer one broadcast probe within the target's
  // time-out and retries; none is no failure.
  int get_engine_id_broad_cast(IPmsSnmpTarget* target, std::vector<DiscoveredEngine>* engines);
  int ask_discovered_engine(const IPmsPdu* pdu, const IPmsSnmpTarget* target, const DiscoveredEngine& engine,
                            PmsPtr<IPmsSnmpPacket>* packet);
};

// The library code of an engine error number.
int map_engine_error(int engine_error);

}  // namespace devlink
