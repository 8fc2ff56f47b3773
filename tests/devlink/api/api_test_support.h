// Helpers of the devlink request tests: net-snmp's walk of the same columns
// as the oracle, rows as text, and scripted peers that answer in turn or
// serve a small table with the GETNEXT order of a real agent.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devlink/api/device_info.h"
#include "devlink/snmp/message/pms_pdu.h"
#include "devlink/support/netsnmp_oracle.h"
#include "devlink/support/scripted_agent.h"
#include "devlink/support/snmp_agents.h"
#include "devlink/support/snmp_test_support.h"

namespace devlink_test {

// Each row as "name=value" per column, joined by "|".
inline std::vector<std::string> row_texts(IPmsPduList* rows) {
  std::vector<std::string> out;
  PmsListIterator* it = rows->begin();
  for (IPmsPdu* row = rows->element_at(it); row; rows->advance(it), row = rows->element_at(it)) {
    std::string text;
    const IPmsVarBindList* list = row->get_varbinds();
    for (size_t i = 0; i < list->count(); ++i) {
      text += (i ? "|" : "") + oid_string(list->at(i)->get_name()) + "=" + text_of(list->at(i)->get_value());
    }
    out.push_back(text);
  }
  rows->release_iterator(it);
  return out;
}

// net-snmp's GETNEXT walk of the columns, one PDU per row, in the same form.
inline std::vector<std::string> netsnmp_walk(uint16_t port, const std::vector<const char*>& columns) {
  netsnmp_init_once();
  netsnmp_session settings;
  snmp_sess_init(&settings);
  std::string peer = "udp:127.0.0.1:" + std::to_string(port);
  settings.peername = peer.data();
  settings.version = SNMP_VERSION_1;
  settings.community = reinterpret_cast<u_char*>(const_cast<char*>(kReadCommunity));
  settings.community_len = strlen(kReadCommunity);
  void* session = snmp_sess_open(&settings);
  std::vector<std::string> out;
  if (!session) return out;
  std::vector<std::vector<oid>> next;
  for (const char* column : columns) next.push_back(text_to_oid(column));
  const std::string root = columns[0];
  for (;;) {
    netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GETNEXT);
    for (auto& arcs : next) snmp_add_null_var(request, arcs.data(), arcs.size());
    netsnmp_pdu* response = nullptr;
    if (snmp_sess_synch_response(session, request, &response) != STAT_SUCCESS || !response ||
        response->errstat != SNMP_ERR_NOERROR) {
      if (response) snmp_free_pdu(response);
      break;
    }
    std::string text;
    next.clear();
    for (netsnmp_variable_list* v = response->variables; v; v = v->next_variable) {
      std::string name = oid_to_text(v->name, v->name_length);
      std::string value;
      if (v->type == ASN_INTEGER) value = std::to_string(*v->val.integer);
      if (v->type == ASN_OCTET_STR) value.assign(reinterpret_cast<char*>(v->val.string), v->val_len);
      if (v->type == ASN_OBJECT_ID) value = oid_to_text(v->val.objid, v->val_len / sizeof(oid));
      text += (text.empty() ? "" : "|") + name + "=" + value;
      next.emplace_back(v->name, v->name + v->name_length);
    }
    const bool inside = text.rfind(root + ".", 0) == 0;
    snmp_free_pdu(response);
    if (!inside) break;
    out.push_back(text);
  }
  snmp_sess_close(session);
  return out;
}

struct Answer {
  const char* name;
  int kind;
  const char* text;
};

// The response to a request with the given varbinds and error status.
inline Datagram answer_with(const Datagram& request, const std::vector<Answer>& varbinds, int32_t error_status = 0) {
  Decoded asked = decode(request);
  EXPECT_EQ(asked.status, 0);
  PmsPtr<IPmsPdu> answer = make_pdu(kPduResponse, asked.pdu()->get_request_id());
  answer->set_error_status(error_status);
  for (const Answer& varbind : varbinds) add_varbind(answer.get(), varbind.name, varbind.kind, varbind.text);
  PmsPtr<IPmsSnmpTarget> target = community_target(kSnmpVersion1, community_of(asked.target()), 65000);
  return encode(answer.get(), target.get());
}

// A peer that answers the n-th request with script[n] (the last one again
// once the script runs out).
inline ScriptedAgent::Script in_turn(std::vector<std::vector<Answer>> script, int32_t last_error = 0) {
  auto turn = std::make_shared<size_t>(0);
  return [script, turn, last_error](const Datagram& request) {
    const size_t n = (*turn)++;
    const bool last = n + 1 >= script.size();
    return std::vector<ScriptedReply>{
        {answer_with(request, script[last ? script.size() - 1 : n], last ? last_error : 0)}};
  };
}

// One object of a served table; octets given as hex ("x:00 80") are bytes.
struct Cell {
  std::string name;
  int kind;
  std::string text;
};

inline std::vector<uint32_t> arcs_of(const std::string& text) {
  std::vector<uint32_t> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t dot = text.find('.', at);
    if (dot == std::string::npos) dot = text.size();
    out.push_back(static_cast<uint32_t>(std::stoul(text.substr(at, dot - at))));
    at = dot + 1;
  }
  return out;
}

// A peer that answers GET and GETNEXT from the cells as an SNMPv1 agent
// does (noSuchName for a name it lacks or past its last object) and
// answers a SET with its own varbinds.
inline ScriptedAgent::Script serve_table(const std::vector<Cell>& cells) {
  auto table = std::make_shared<std::map<std::vector<uint32_t>, Cell>>();
  for (const Cell& cell : cells) (*table)[arcs_of(cell.name)] = cell;
  return [table](const Datagram& request) {
    Decoded asked = decode(request);
    PmsPtr<IPmsPdu> answer = make_pdu(kPduResponse, asked.pdu()->get_request_id());
    const IPmsVarBindList* list = asked.pdu()->get_varbinds();
    const int type = asked.pdu()->get_type();
    for (size_t i = 0; list && i < list->count(); ++i) {
      const std::string name = oid_string(list->at(i)->get_name());
      if (type == kPduSetRequest) {
        add_varbind(answer.get(), name.c_str(), kPmsInteger, text_of(list->at(i)->get_value()).c_str());
        continue;
      }
      auto found = type == kPduGetNextRequest ? table->upper_bound(arcs_of(name)) : table->find(arcs_of(name));
      if (found == table->end()) {
        answer->set_error_status(2);
        answer->set_error_index(static_cast<int64_t>(i + 1));
        add_varbind(answer.get(), name.c_str(), kPmsNull, nullptr);
        continue;
      }
      const Cell& cell = found->second;
      if (cell.kind == kPmsOctetString && cell.text.rfind("x:", 0) == 0) {
        Bytes bytes = hex(cell.text.substr(2));
        PmsPtr<IPmsValue> value = value_of(kPmsOctetString, nullptr);
        value->set_bytes(bytes.data(), bytes.size());
        PmsPtr<IPmsOid> oid = oid_of(cell.name.c_str());
        answer->add_varbind(oid.release(), value.release());
        continue;
      }
      add_varbind(answer.get(), cell.name.c_str(), cell.kind, cell.text.c_str());
    }
    PmsPtr<IPmsSnmpTarget> target = community_target(kSnmpVersion1, community_of(asked.target()), 65000);
    return std::vector<ScriptedReply>{{encode(answer.get(), target.get())}};
  };
}

struct UsmDeleter {
  void operator()(INQEPluginUSM* usm) const { usm->release(); }
};
using UsmPtr = std::unique_ptr<INQEPluginUSM, UsmDeleter>;

// A collector bound to a loopback port with the community credentials of
// an all-zero block.
class BoundDevice {
 public:
  explicit BoundDevice(uint16_t port, int timeout_ms = 1000, int retries = 1) : usm_(create_plugin_usm()) {
    usm_->set_credentials(0, nullptr);
    EXPECT_EQ(info.init("127.0.0.1", IPmcNetworkAddress::kProtocolUdpIpv4, timeout_ms, retries, 0, *usm_), 0);
    info.set_port_for_test(port);
  }
  DeviceInfo info;

 private:
  UsmPtr usm_;
};

// A collector bound to snmpsimd serving the printer recording.
class RecordingTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!SnmpAgent::installed(SnmpAgent::Kind::kSnmpsim)) GTEST_SKIP() << "snmpsimd is not installed";
    std::string error;
    agent_ = SnmpAgent::start(SnmpAgent::Kind::kSnmpsim, &error);
    ASSERT_TRUE(agent_) << error;
    device_ = std::make_unique<BoundDevice>(agent_->port());
  }
  DeviceInfo& info() { return device_->info; }

  std::unique_ptr<SnmpAgent> agent_;
  std::unique_ptr<BoundDevice> device_;
};

}  // namespace devlink_test
