#include "devlink/snmp/session/v3_request_session.h"

// clang-format off
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
// clang-format on

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <new>
#include <string>

#include "devlink/snmp/log/log_category.h"
#include "devlink/snmp/log/log_interfaces.h"
#include "devlink/snmp/message/ber_tags.h"
#include "devlink/snmp/message/pms_oid.h"
#include "devlink/snmp/message/pms_value_factory.h"
#include "devlink/snmp/transport/transport_codes.h"

namespace devlink {

namespace {

constexpr int kErrEngine = -200;
constexpr int kErrUserRejected = -214;
constexpr int kErrorStatusOutOfRange = 100;
constexpr size_t kMaxNameLength = 128;
constexpr size_t kUserNameField = 33;

// A private folder that the engine takes as its configuration and state
// folder, made once per process with access for the user alone; the user's
// and the system's folders are never read or written.
const char* private_engine_folder() {
  static const std::string folder = [] {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/devlink-engine-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string("/nonexistent/devlink-engine");
  }();
  return folder.c_str();
}

// The engine writes no file there, only the empty folder of its certificate
// index, so both go as empty folders.
void remove_private_engine_folder() {
  const std::string folder = private_engine_folder();
  rmdir((folder + "/cert_indexes").c_str());
  rmdir(folder.c_str());
}

std::mutex& engine_lock() {
  static std::mutex lock;
  return lock;
}

// One use of the engine: started for the calling thread under the engine's
// lock, shut down and unlocked when it goes.
class EngineUse {
 public:
  EngineUse() : guard_(engine_lock()) {
    // The folder's name is made before the removal is registered, so it is
    // still there when the removal runs at exit.
    const char* folder = private_engine_folder();
    static std::once_flag cleanup;
    std::call_once(cleanup, [] { atexit(remove_private_engine_folder); });
    for (int flag :
         {NETSNMP_DS_LIB_DONT_READ_CONFIGS, NETSNMP_DS_LIB_DONT_PERSIST_STATE, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD,
          NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, NETSNMP_DS_LIB_QUICK_PRINT}) {
      netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, flag, 1);
    }
    for (int setting : {NETSNMP_DS_LIB_CONFIGURATION_DIR, NETSNMP_DS_LIB_PERSISTENT_DIR, NETSNMP_DS_LIB_MIBDIRS}) {
      netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, setting, folder);
    }
    init_snmp("");
  }
  ~EngineUse() { snmp_shutdown(""); }
  EngineUse(const EngineUse&) = delete;
  EngineUse& operator=(const EngineUse&) = delete;

 private:
  std::lock_guard<std::mutex> guard_;
};

struct ErrorRange {
  int first;
  int last;
  int code;
};

// net-snmp's SNMPERR_* numbers and the library's codes.
constexpr ErrorRange kEngineErrors[] = {
    {0, 0, kOk},
    {-66, -66, kErrLibraryMissing},
    {-64, -64, kErrMalformed},
    {-62, -62, kErrNoMemory},
    {-61, -56, kErrInvalidArg},
    {-50, -47, kErrMalformed},
    {-46, -46, kErrUserRejected},
    {-45, -45, kErrInvalidArg},
    {-44, -42, kErrUserRejected},
    {-41, -41, kErrMalformed},
    {-38, -38, kErrMalformed},
    {-37, -33, kErrUserRejected},
    {-32, -32, kErrSocketReceive},
    {-31, -31, kErrMalformed},
    {-30, -30, kErrUserRejected},
    {-29, -29, kErrMalformed},
    {-28, -27, kErrInvalidArg},
    {-25, -25, kErrSocketReceive},
    {-24, -24, kErrSocketTimeout},
    {-23, -23, kErrInvalidArg},
    {-19, -19, kErrInvalidArg},
    {-17, -17, kErrInvalidArg},
    {-14, -14, kErrInvalidArg},
    {-13, -13, kErrMalformed},
    {-12, -12, kErrSocketSend},
    {-11, -11, kErrMalformed},
    {-5, -3, kErrInvalidArg},
};

// The error line of a failed engine step: the system and engine error
// numbers and the engine's text, which names no secret. The text is freed.
void log_error_numbers(const char* step, int system_error, int engine_error, char* text) {
  if (system_error != 0 && engine_error != 0 && text && *text) {
    snmp_log.get_logger()->log(kLogError, "%s(): ErrNo = %d, SnmpErrNo = %d, %s", step, system_error, engine_error,
                               text);
  } else {
    snmp_log.get_logger()->log(kLogError, "%s(): unknown", step);
  }
  free(text);
}

void log_engine_error(void* session, const char* step) {
  int system_error = 0;
  int engine_error = 0;
  char* text = nullptr;
  if (session) snmp_sess_error(session, &system_error, &engine_error, &text);
  log_error_numbers(step, system_error, engine_error, text);
}

int session_error(void* session) {
  int system_error = 0;
  int engine_error = 0;
  char* text = nullptr;
  snmp_sess_error(session, &system_error, &engine_error, &text);
  free(text);
  return engine_error;
}

IPmsV3Target* v3_view(const IPmsSnmpTarget* target) {
  void* view = nullptr;
  if (!target || target->query_interface(kTargetViewV3, &view) != kOk) return nullptr;
  return static_cast<IPmsV3Target*>(view);
}

// Wipes a block that held a key or pass phrase, whatever the path out.
class WipeGuard {
 public:
  WipeGuard(void* block, size_t size) : block_(block), size_(size) {}
  ~WipeGuard() { explicit_bzero(block_, size_); }
  WipeGuard(const WipeGuard&) = delete;
  WipeGuard& operator=(const WipeGuard&) = delete;

 private:
  void* block_;
  size_t size_;
};

struct ProtocolOid {
  int number;
  const oid* arcs;
  size_t length;
};

const ProtocolOid kAuthProtocols[] = {
    {1, usmHMACMD5AuthProtocol, USM_AUTH_PROTO_MD5_LEN},
    {2, usmHMACSHA1AuthProtocol, USM_AUTH_PROTO_SHA_LEN},
};
const ProtocolOid kPrivProtocols[] = {
    {1, usmDESPrivProtocol, USM_PRIV_PROTO_DES_LEN},
    {2, usmAESPrivProtocol, USM_PRIV_PROTO_AES_LEN},
};

const ProtocolOid* protocol_of(const ProtocolOid* first, const ProtocolOid* last, int number) {
  for (const ProtocolOid* entry = first; entry != last; ++entry) {
    if (entry->number == number) return entry;
  }
  return nullptr;
}

// A key derived from a pass phrase into one of the session's 64-byte key
// fields; an empty pass phrase leaves the key empty. A pass phrase the engine
// refuses (fewer than 8 characters) is a bad argument.
int derive_key(const ProtocolOid& hash, const char* pass_phrase, u_char* key, size_t* key_length) {
  *key_length = 0;
  if (!pass_phrase || !*pass_phrase) return kOk;
  size_t length = USM_AUTH_KU_LEN;
  const int result = generate_Ku(hash.arcs, static_cast<u_int>(hash.length),
                                 reinterpret_cast<const u_char*>(pass_phrase), strlen(pass_phrase), key, &length);
  if (result != SNMPERR_SUCCESS) {
    snmp_log.get_logger()->log(kLogError, "%s(): unknown", "generate_Ku");
    return result == SNMPERR_GENERR ? kErrInvalidArg : map_engine_error(result);
  }
  *key_length = length;
  return kOk;
}

// The engine's security level and the keys of the target.
int derive_usm_keys(const IPmsV3Target& target, netsnmp_session* session) {
  static constexpr int kLevels[] = {SNMP_SEC_LEVEL_NOAUTH, SNMP_SEC_LEVEL_AUTHNOPRIV, SNMP_SEC_LEVEL_AUTHPRIV};
  const int level = target.get_security_level();
  if (level < 0 || level > 2) return kErrInvalidArg;
  session->securityLevel = kLevels[level];
  if (level == 0) return kOk;
  const ProtocolOid* auth =
      protocol_of(std::begin(kAuthProtocols), std::end(kAuthProtocols), target.get_auth_protocol());
  if (!auth) return kErrInvalidArg;
  session->securityAuthProto = const_cast<oid*>(auth->arcs);
  session->securityAuthProtoLen = auth->length;
  if (int status =
          derive_key(*auth, target.get_auth_pass_phrase(), session->securityAuthKey, &session->securityAuthKeyLen)) {
    return status;
  }
  if (level == 1) return kOk;
  const ProtocolOid* priv =
      protocol_of(std::begin(kPrivProtocols), std::end(kPrivProtocols), target.get_priv_protocol());
  if (!priv) return kErrInvalidArg;
  session->securityPrivProto = const_cast<oid*>(priv->arcs);
  session->securityPrivProtoLen = priv->length;
  return derive_key(*auth, target.get_priv_pass_phrase(), session->securityPrivKey, &session->securityPrivKeyLen);
}

// The engine's peer name of the target's address.
int peer_name(const IPmsSnmpTarget& target, std::string* name) {
  const IPmcNetworkAddress* address = target.get_address();
  if (!address) return kErrInvalidArg;
  const uint16_t port = address->port() ? address->port() : target.get_port();
  const std::string host = host_of(address);
  switch (address->protocol()) {
    case IPmcNetworkAddress::kProtocolUdpIpv4: *name = host; break;
    case IPmcNetworkAddress::kProtocolUdpIpv6: *name = "udp6:[" + host + "]"; break;
    // The packaged engine has no IPX transport.
    default: return kErrInvalidArg;
  }
  if (port) *name += ":" + std::to_string(port);
  return kOk;
}

// Engine answer types and the library kinds they become.
struct TypeKind {
  u_char type;
  int kind;
};
constexpr TypeKind kAnswerKinds[] = {
    {ASN_INTEGER, kPmsInteger},
    {ASN_OCTET_STR, kPmsOctetString},
    {0xC4, kPmsOctetString},
    {ASN_NULL, kPmsNull},
    {ASN_OBJECT_ID, kPmsObjectId},
    {ASN_IPADDRESS, kPmsIpAddress},
    {ASN_COUNTER, kPmsCounter32},
    {ASN_GAUGE, kPmsGauge32},
    {ASN_UINTEGER, kPmsGauge32},
    {ASN_TIMETICKS, kPmsTimeTicks},
    {ASN_OPAQUE, kPmsOpaque},
    {ASN_COUNTER64, kPmsCounter64},
    {SNMP_NOSUCHOBJECT, kPmsNoSuchObject},
    {SNMP_NOSUCHINSTANCE, kPmsNoSuchInstance},
    {SNMP_ENDOFMIBVIEW, kPmsEndOfMibView},
};

struct CommandType {
  int command;
  int type;
};
constexpr CommandType kAnswerTypes[] = {
    {SNMP_MSG_GET, kPduGetRequest}, {SNMP_MSG_GETNEXT, kPduGetNextRequest}, {SNMP_MSG_RESPONSE, kPduResponse},
    {SNMP_MSG_SET, kPduSetRequest}, {SNMP_MSG_GETBULK, kPduGetBulkRequest}, {SNMP_MSG_INFORM, kPduInformRequest},
    {SNMP_MSG_TRAP2, kPduTrap},     {SNMP_MSG_REPORT, kPduReport},
};

// Builder value letters of snmp_add_var by value kind; NULL values go
// through the null-variable call.
struct KindLetter {
  int kind;
  char letter;
};
constexpr KindLetter kValueLetters[] = {
    {kPmsObjectId, 'o'}, {kPmsOctetString, 's'}, {kPmsOpaque, 's'},    {kPmsInteger, 'i'},   {kPmsCounter32, 'c'},
    {kPmsGauge32, 'u'},  {kPmsTimeTicks, 't'},   {kPmsCounter64, 'C'}, {kPmsIpAddress, 'a'},
};

// One exchange's engine session and request PDU; both go with it.
class v3RequestBuilder final : public IPmsTargetVisitor {
 public:
  explicit v3RequestBuilder(bool probe = false) : probe_(probe) {}
  ~v3RequestBuilder() {
    if (engine_pdu_) snmp_free_pdu(engine_pdu_);
    if (session_) snmp_sess_close(session_);
  }
  v3RequestBuilder(const v3RequestBuilder&) = delete;
  v3RequestBuilder& operator=(const v3RequestBuilder&) = delete;

  int visit_community_target(IPmsCommunityTarget*) override { return kErrNotSupported; }
  int visit_v3_target(IPmsV3Target* target) override { return open_v3_session(*target); }
  int build_pdu(const IPmsPdu& pdu);

  void* session() const { return session_; }
  // Hands the request PDU to the engine, which frees it.
  netsnmp_pdu* take_pdu() {
    netsnmp_pdu* pdu = engine_pdu_;
    engine_pdu_ = nullptr;
    return pdu;
  }

 private:
  int open_v3_session(const IPmsV3Target& target);
  int add_varbind(const IPmsVarBind& varbind);

  void* session_ = nullptr;
  netsnmp_pdu* engine_pdu_ = nullptr;
  oid name_[kMaxNameLength] = {};
  size_t name_length_ = 0;
  bool probe_;
};

int v3RequestBuilder::open_v3_session(const IPmsV3Target& target) {
  if (target.get_version() != kSnmpVersion3) return kErrInvalidArg;
  netsnmp_session record;
  snmp_sess_init(&record);
  // The keys derived into the record are wiped however the opening ends.
  WipeGuard wipe_auth(record.securityAuthKey, sizeof record.securityAuthKey);
  WipeGuard wipe_priv(record.securityPrivKey, sizeof record.securityPrivKey);
  record.version = SNMP_VERSION_3;
  record.retries = target.get_retries();
  record.timeout = static_cast<long>(target.get_timeout()) * 1000;
  char user[kUserNameField] = {};
  snprintf(user, sizeof user, "%s", target.get_user_name() ? target.get_user_name() : "");
  record.securityName = user;
  record.securityNameLen = strlen(user);
  if (int status = derive_usm_keys(target, &record)) return status;
  std::string context = target.get_context_name() ? target.get_context_name() : "";
  if (!context.empty()) {
    record.contextName = context.data();
    record.contextNameLen = context.size();
  }
  std::string peer;
  if (int status = peer_name(target, &peer)) return status;
  record.peername = peer.data();
  const CPmsByteString* engine_id = target.get_engine_id();
  std::string engine;
  if (engine_id && engine_id->length() > 0) {
    engine.assign(engine_id->c_str(), engine_id->length());
    record.securityEngineID = reinterpret_cast<u_char*>(engine.data());
    record.securityEngineIDLen = engine.size();
  }
  if (probe_) record.flags |= SNMP_FLAGS_DONT_PROBE;
  session_ = snmp_sess_open(&record);
  if (session_) return kOk;
  int system_error = 0;
  int engine_error = 0;
  char* text = nullptr;
  snmp_error(&record, &system_error, &engine_error, &text);
  log_error_numbers("snmp_open", system_error, engine_error, text);
  const int code = map_engine_error(engine_error);
  return code == kErrEngine ? kErrInvalidArg : code;
}

int v3RequestBuilder::build_pdu(const IPmsPdu& pdu) {
  static constexpr CommandType kCommands[] = {
      {SNMP_MSG_GET, kPduGetRequest},
      {SNMP_MSG_GETNEXT, kPduGetNextRequest},
      {SNMP_MSG_SET, kPduSetRequest},
      {SNMP_MSG_TRAP2, kPduTrap},
  };
  int command = SNMP_MSG_GET;
  for (const CommandType& entry : kCommands) {
    if (entry.type == pdu.get_type()) command = entry.command;
  }
  engine_pdu_ = snmp_pdu_create(command);
  if (!engine_pdu_) {
    log_engine_error(session_, "snmp_pdu_create");
    return kErrNoMemory;
  }
  engine_pdu_->reqid = pdu.get_request_id();
  if (probe_) return kOk;
  const IPmsVarBindList* list = pdu.get_varbinds();
  for (size_t i = 0; list && i < list->count(); ++i) {
    const IPmsVarBind* varbind = list->at(i);
    if (!varbind) return kErrInvalidArg;
    if (int status = add_varbind(*varbind)) return status;
  }
  return kOk;
}

int v3RequestBuilder::add_varbind(const IPmsVarBind& varbind) {
  const IPmsOid* name = varbind.get_name();
  const IPmsValue* value = varbind.get_value();
  if (!name || !value) return kErrInvalidArg;
  name_length_ = kMaxNameLength;
  if (!snmp_parse_oid(oid_text(name), name_, &name_length_)) {
    log_engine_error(session_, "snmp_parse_oid");
    return kErrInvalidArg;
  }
  if (value->get_type() == kPmsNull) {
    return snmp_add_null_var(engine_pdu_, name_, name_length_) ? kOk : kErrNoMemory;
  }
  const KindLetter* letter = nullptr;
  for (const KindLetter& entry : kValueLetters) {
    if (entry.kind == value->get_type()) letter = &entry;
  }
  if (!letter) return kErrNotSupported;
  CPmsByteString text;
  if (int status = value->write_text(&text)) return status;
  const int result = snmp_add_var(engine_pdu_, name_, name_length_, letter->letter, text.c_str());
  if (result == SNMPERR_SUCCESS) return kOk;
  log_engine_error(session_, "snmp_add_var");
  return map_engine_error(result);
}

// The engine's answer translated into the caller's PDU and target.
class v3ResponseTranslator final : public IPmsTargetVisitor {
 public:
  explicit v3ResponseTranslator(netsnmp_pdu* answer) : answer_(answer) {}
  ~v3ResponseTranslator() { snmp_free_pdu(answer_); }
  v3ResponseTranslator(const v3ResponseTranslator&) = delete;
  v3ResponseTranslator& operator=(const v3ResponseTranslator&) = delete;

  int visit_community_target(IPmsCommunityTarget*) override { return kErrNotSupported; }
  int visit_v3_target(IPmsV3Target* target) override;
  int translate(IPmsPdu* pdu, IPmsSnmpTarget* target);

 private:
  int translate_variable(const netsnmp_variable_list& variable, IPmsVarBind* varbind);
  int translate_varbinds(IPmsPdu* pdu);

  netsnmp_pdu* answer_;
};

int v3ResponseTranslator::visit_v3_target(IPmsV3Target* target) {
  if (answer_->version != SNMP_VERSION_3) return kErrInvalidArg;
  const int level = answer_->securityLevel - SNMP_SEC_LEVEL_NOAUTH;
  if (level < 0 || level > 2) return kErrInvalidArg;
  const std::string user(answer_->securityName ? answer_->securityName : "", answer_->securityNameLen);
  const std::string context(answer_->contextName ? answer_->contextName : "", answer_->contextNameLen);
  const int steps[] = {
      target->set_version(kSnmpVersion3),
      target->set_user_name(user.c_str()),
      target->set_security_level(level),
      target->set_context_name(context.c_str()),
      target->set_engine_id(answer_->securityEngineID, answer_->securityEngineIDLen),
  };
  for (int step : steps) {
    if (step) return step;
  }
  return kOk;
}

int v3ResponseTranslator::translate(IPmsPdu* pdu, IPmsSnmpTarget* target) {
  if (!target) return kErrInvalidArg;
  if (int status = target->accept(this)) return status;
  if (int status = translate_varbinds(pdu)) return status;
  int type = -1;
  for (const CommandType& entry : kAnswerTypes) {
    if (entry.command == answer_->command) type = entry.type;
  }
  if (type < 0) return kErrSystem;
  pdu->set_type(type);
  pdu->set_request_id(static_cast<int32_t>(answer_->reqid));
  const long error_status = answer_->errstat;
  pdu->set_error_status(error_status >= 0 && error_status <= kErrorStatusHighest ? static_cast<int32_t>(error_status)
                                                                                 : kErrorStatusOutOfRange);
  pdu->set_error_index(answer_->errindex);
  if (pdu->get_error_status() != 0) {
    pdu->get_varbinds()->mark_error(pdu->get_error_status(), pdu->get_error_index());
  } else {
    pdu->get_varbinds()->mark_all(0);
  }
  return kOk;
}

int v3ResponseTranslator::translate_varbinds(IPmsPdu* pdu) {
  int status = ensure_varbinds(pdu);
  if (status != kOk) return status;
  IPmsVarBindList* list = pdu->get_varbinds();
  size_t position = 0;
  for (const netsnmp_variable_list* variable = answer_->variables; variable;
       variable = variable->next_variable, ++position) {
    IPmsVarBind* varbind = list->at(position);
    if (position < list->count() && !varbind) return kErrInvalidArg;
    if (!varbind) {
      PmsPtr<IPmsVarBind> created(create_varbind(&status));
      if (!created) return status;
      if ((status = list->push_back(created.get()))) return status;
      varbind = created.release();
    }
    if ((status = translate_variable(*variable, varbind))) return status;
  }
  while (list->count() > position) list->remove_at(position);
  return kOk;
}

int v3ResponseTranslator::translate_variable(const netsnmp_variable_list& variable, IPmsVarBind* varbind) {
  int status = kOk;
  if (!varbind->get_name()) {
    IPmsOid* name = create_oid(&status);
    if (!name) return status;
    varbind->set_name(name);
  }
  IPmsOid* name = varbind->get_name();
  name->clear();
  for (size_t i = 0; i < variable.name_length; ++i) {
    if ((status = name->append_subid(static_cast<uint32_t>(variable.name[i])))) return status;
  }
  int kind = -1;
  for (const TypeKind& entry : kAnswerKinds) {
    if (entry.type == variable.type) kind = entry.kind;
  }
  if (kind < 0) return kErrLibraryMissing;
  IPmsValue* value = varbind->get_value();
  if (!value || value->get_type() != kind) {
    value = create_value_by_asn_type(kind, &status);
    if (!value) return status;
    varbind->set_value(value);
  }
  switch (kind) {
    case kPmsObjectId: {
      IPmsOid* target = value->as_oid();
      target->clear();
      const size_t count = variable.val_len / sizeof(oid);
      for (size_t i = 0; i < count; ++i) {
        if ((status = target->append_subid(static_cast<uint32_t>(variable.val.objid[i])))) return status;
      }
      return kOk;
    }
    case kPmsOctetString:
    case kPmsOpaque:
    case kPmsIpAddress: return value->set_bytes(variable.val.string, variable.val_len);
    case kPmsInteger: return value->set_int32(static_cast<int32_t>(*variable.val.integer));
    case kPmsCounter32:
    case kPmsGauge32:
    case kPmsTimeTicks: return value->set_uint32(static_cast<uint32_t>(*variable.val.integer));
    case kPmsCounter64:
      value->set_high32(static_cast<uint32_t>(variable.val.counter64->high));
      return value->set_low32(static_cast<uint32_t>(variable.val.counter64->low));
    default: return kOk;
  }
}

}  // namespace

int map_engine_error(int engine_error) {
  for (const ErrorRange& range : kEngineErrors) {
    if (engine_error >= range.first && engine_error <= range.last) return range.code;
  }
  return kErrEngine;
}

int v3RequestSession::send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) {
  TraceScope trace(snmp_log, "v3RequestSession::send_sync(IPmsSnmpPacket*)");
  EngineUse engine;
  return send_sync_internal(pdu, target);
}

int v3RequestSession::send_sync(IPmsSnmpPacket* packet) {
  TraceScope trace(snmp_log, "v3RequestSession::send_sync(IPmsSnmpPacket*)");
  if (!packet) return kErrInvalidArg;
  PmsPacketLoan loan(packet);
  return send_sync(loan.pdu(), loan.target());
}

int v3RequestSession::send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** answers) {
  TraceScope trace(snmp_log, "v3RequestSession::send_broad_cast_sync(IPmsSnmpPacket*, IPmsSnmpPacketList**)");
  if (!packet) return kErrInvalidArg;
  PmsPacketLoan loan(packet);
  return send_broad_cast_sync(loan.pdu(), loan.target(), answers);
}

int v3RequestSession::send_sync_internal(IPmsPdu* pdu, IPmsSnmpTarget* target) {
  TraceScope trace(snmp_log, "v3RequestSession::send_sync_internal(IPmsPdu*, IPmsSnmpTarget*)");
  if (!pdu || !target) return kErrInvalidArg;
  pdu->set_request_id(next_request_id());
  v3RequestBuilder builder;
  if (int status = target->accept(&builder)) return status;
  if (int status = builder.build_pdu(*pdu)) return status;
  netsnmp_pdu* answer = nullptr;
  const int result = snmp_sess_synch_response(builder.session(), builder.take_pdu(), &answer);
  int failure = kOk;
  if (result != STAT_SUCCESS) {
    log_engine_error(builder.session(), "snmp_synch_response");
    failure = result == STAT_TIMEOUT ? kErrSocketTimeout : map_engine_error(session_error(builder.session()));
    if (failure == kOk) failure = kErrEngine;
  }
  if (!answer) return failure != kOk ? failure : kErrSocketReceive;
  v3ResponseTranslator translator(answer);
  const int translated = translator.translate(pdu, target);
  return failure != kOk ? failure : translated;
}

// Each engine that answers at the target's address is asked in turn; the
// engine finds the engine id of the one at the address itself, so that is
// the one asked here.
int v3RequestSession::send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** answers) {
  TraceScope trace(snmp_log, "v3RequestSession::send_broad_cast_sync(IPmsPdu*, IPmsSnmpTarget*, IPmsSnmpPacketList**)");
  if (!pdu || !target || !answers) return kErrInvalidArg;
  if (!v3_view(target)) return kErrInvalidArg;
  int status = kOk;
  PmsPtr<IPmsSnmpPacketList> list(create_packet_list(&status));
  if (!list) return status;
  PmsPtr<IPmsSnmpPacket> packet(create_packet(&status));
  if (!packet) return status;
  IPmsPdu* pdu_copy = pdu->clone(&status);
  if (!pdu_copy) return status;
  packet->set_pdu(pdu_copy);
  IPmsSnmpTarget* target_copy = target->clone(&status);
  if (!target_copy) return status;
  packet->set_target(target_copy);
  {
    EngineUse engine;
    status = send_sync_internal(pdu_copy, target_copy);
  }
  if (status == kOk) {
    if ((status = list->push_back(packet.get()))) return status;
    packet.release();
  } else if (status != kErrMalformed && status != kErrUserRejected && status != kErrSocketReceive &&
             status != kErrSocketTimeout) {
    return status;
  }
  *answers = list.release();
  return kOk;
}

}  // namespace devlink
