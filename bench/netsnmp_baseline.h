// net-snmp's library making the requests devlink makes, the baseline of the
// devlink benchmarks in process: an SNMPv1 session to a loopback agent and
// the GETNEXT walk that asks for all a table's columns in one PDU per row.
#pragma once

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "tests/devlink/support/netsnmp_oracle.h"

namespace devlink_bench {

// An SNMPv1 session of the community to 127.0.0.1:port; null when it
// cannot be opened. Closed with snmp_sess_close.
inline void* open_netsnmp_session(uint16_t port, const char* community, int timeout_ms) {
  devlink_test::netsnmp_init_once();
  netsnmp_session settings;
  snmp_sess_init(&settings);
  std::string peer = "udp:127.0.0.1:" + std::to_string(port);
  settings.peername = peer.data();
  settings.version = SNMP_VERSION_1;
  settings.community = reinterpret_cast<u_char*>(const_cast<char*>(community));
  settings.community_len = strlen(community);
  settings.timeout = timeout_ms * 1000L;
  settings.retries = 0;
  return snmp_sess_open(&settings);
}

// An SNMPv3 session (authPriv, HMAC-SHA1 and AES-128) of the user to
// 127.0.0.1:port; null when it cannot be opened. The engine id is probed
// once, when the session opens.
inline void* open_netsnmp_v3_session(uint16_t port, const char* user, const char* auth_pass_phrase,
                                     const char* priv_pass_phrase, int timeout_ms) {
  devlink_test::netsnmp_init_once();
  netsnmp_session settings;
  snmp_sess_init(&settings);
  std::string peer = "udp:127.0.0.1:" + std::to_string(port);
  std::string name = user;
  settings.peername = peer.data();
  settings.version = SNMP_VERSION_3;
  settings.securityName = name.data();
  settings.securityNameLen = name.size();
  settings.securityLevel = SNMP_SEC_LEVEL_AUTHPRIV;
  settings.securityAuthProto = usmHMACSHA1AuthProtocol;
  settings.securityAuthProtoLen = USM_AUTH_PROTO_SHA_LEN;
  settings.securityPrivProto = usmAESPrivProtocol;
  settings.securityPrivProtoLen = USM_PRIV_PROTO_AES_LEN;
  settings.securityAuthKeyLen = USM_AUTH_KU_LEN;
  settings.securityPrivKeyLen = USM_PRIV_KU_LEN;
  const auto key = [&](const char* phrase, u_char* out, size_t* length) {
    return generate_Ku(settings.securityAuthProto, static_cast<u_int>(settings.securityAuthProtoLen),
                       reinterpret_cast<const u_char*>(phrase), strlen(phrase), out, length) == SNMPERR_SUCCESS;
  };
  if (!key(auth_pass_phrase, settings.securityAuthKey, &settings.securityAuthKeyLen) ||
      !key(priv_pass_phrase, settings.securityPrivKey, &settings.securityPrivKeyLen)) {
    return nullptr;
  }
  settings.timeout = timeout_ms * 1000L;
  settings.retries = 0;
  return snmp_sess_open(&settings);
}

// The rows of the walk: every column in one PDU, named by the last row
// read, until the first column leaves its subtree.
inline size_t netsnmp_walk_rows(void* session, std::span<const char* const> columns) {
  std::vector<std::vector<oid>> next;
  for (const char* column : columns) next.push_back(devlink_test::text_to_oid(column));
  const std::vector<oid> root = next[0];
  size_t rows = 0;
  for (;;) {
    netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GETNEXT);
    for (auto& arcs : next) snmp_add_null_var(request, arcs.data(), arcs.size());
    netsnmp_pdu* response = nullptr;
    const bool answered = snmp_sess_synch_response(session, request, &response) == STAT_SUCCESS && response &&
                          response->errstat == SNMP_ERR_NOERROR && response->variables;
    const netsnmp_variable_list* first = answered ? response->variables : nullptr;
    const bool inside = first && first->name_length > root.size() && std::equal(root.begin(), root.end(), first->name);
    next.clear();
    for (const netsnmp_variable_list* v = first; inside && v; v = v->next_variable) {
      next.emplace_back(v->name, v->name + v->name_length);
    }
    if (response) snmp_free_pdu(response);
    if (!inside) return rows;
    ++rows;
  }
}

}  // namespace devlink_bench
