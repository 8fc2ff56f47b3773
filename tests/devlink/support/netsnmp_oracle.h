// net-snmp as the peer implementation the codec is checked against: it
// builds messages for devlink to read and parses the messages devlink
// writes. Its own configuration, MIB and state files are kept out.
#pragma once

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace devlink_test {

inline void netsnmp_init_once() {
  static const bool done = [] {
    // net-snmp makes its state folder at start-up; keep it out of /var/lib.
    static std::string state = (std::filesystem::temp_directory_path() / "devlink-netsnmp-XXXXXX").string();
    if (mkdtemp(state.data())) {
      setenv("SNMP_PERSISTENT_DIR", state.c_str(), 1);
      std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(state, ignored);
      });
    }
    setenv("SNMPCONFPATH", "/nonexistent", 1);
    setenv("MIBS", "", 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
    init_snmp("devlinktest");
    return true;
  }();
  (void)done;
}

// A session that only carries the version and community of the messages.
struct NetSnmpSession {
  NetSnmpSession(long version, const char* community) {
    netsnmp_init_once();
    snmp_sess_init(&session);
    session.version = version;
    session.community = reinterpret_cast<u_char*>(const_cast<char*>(community));
    session.community_len = std::strlen(community);
  }
  netsnmp_session session{};
};

struct NetSnmpPdu {
  explicit NetSnmpPdu(netsnmp_pdu* p = nullptr) : pdu(p) {}
  ~NetSnmpPdu() {
    if (pdu) snmp_free_pdu(pdu);
  }
  NetSnmpPdu(const NetSnmpPdu&) = delete;
  NetSnmpPdu& operator=(const NetSnmpPdu&) = delete;
  netsnmp_pdu* operator->() const { return pdu; }
  netsnmp_pdu* pdu;
};

// snmp_build's message; empty when it refuses the PDU.
inline std::vector<uint8_t> netsnmp_build(netsnmp_pdu* pdu, long version, const char* community) {
  NetSnmpSession s(version, community);
  size_t size = 4096;
  size_t offset = 0;
  auto* block = static_cast<u_char*>(std::malloc(size));
  pdu->version = version;
  // Responses carry the community of the PDU, not of the session.
  if (!pdu->community) {
    pdu->community_len = std::strlen(community);
    pdu->community = static_cast<u_char*>(std::malloc(pdu->community_len + 1));
    std::memcpy(pdu->community, community, pdu->community_len + 1);
  }
  int result = snmp_build(&block, &size, &offset, &s.session, pdu);
  std::vector<uint8_t> out;
  if (result == 0) {
    const u_char* start = (pdu->flags & UCD_MSG_FLAG_FORWARD_ENCODE) ? block : block + size - offset;
    out.assign(start, start + offset);
  }
  std::free(block);
  return out;
}

// snmp_parse's PDU; nullptr when it refuses the message.
inline netsnmp_pdu* netsnmp_parse(const std::vector<uint8_t>& bytes) {
  NetSnmpSession s(SNMP_DEFAULT_VERSION, "");
  netsnmp_pdu* pdu = static_cast<netsnmp_pdu*>(calloc(1, sizeof(netsnmp_pdu)));
  std::vector<u_char> copy(bytes.begin(), bytes.end());
  if (snmp_parse(nullptr, &s.session, pdu, copy.data(), copy.size()) != 0) {
    snmp_free_pdu(pdu);
    return nullptr;
  }
  return pdu;
}

inline std::string oid_to_text(const oid* arcs, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += (i ? "." : "") + std::to_string(arcs[i]);
  return out;
}

inline std::vector<oid> text_to_oid(const std::string& text) {
  std::vector<oid> arcs;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t dot = text.find('.', pos);
    arcs.push_back(std::stoul(text.substr(pos, dot - pos)));
    pos = dot == std::string::npos ? text.size() : dot + 1;
  }
  return arcs;
}

}  // namespace devlink_test
