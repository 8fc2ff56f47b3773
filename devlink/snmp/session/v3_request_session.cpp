// v3RequestSession.
#include "devlink/snmp/session/v3_request_session.h"

#include <arpa/inet.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <charconv>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "devlink/snmp/log/log_category.h"
#include "devlink/snmp/log/log_interfaces.h"
#include "devlink/snmp/message/ber_tags.h"
#include "devlink/snmp/message/pms_oid.h"
#include "devlink/snmp/message/pms_value_factory.h"
#include "devlink/snmp/session/engine_library.h"
#include "devlink/snmp/transport/pmc_network_helpers.h"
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
    if (!mkdtemp(pattern.data())) return std::string("/nonexistent/devlink-engine");
    // Made here, so that the engine does not announce on stderr that it
    // made its certificate index.
    mkdir((pattern + "/cert_indexes").c_str(), 0700);
    return pattern;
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

// The engine's calls; bound before the first exchange starts.
const EngineCalls& engine_api() { return *engine_calls(); }

std::mutex& engine_lock() {
  static std::mutex lock;
  return lock;
}

// The engine's settings: no file of the user's or the system's is read or
// written (the state switch keeps the configuration files away too), and no
// MIB module is loaded, which would only search for files and complain.
// Only lines remembered for the configuration pass reach the engine then.
void configure_engine(const char* folder) {
  for (int flag :
       {NETSNMP_DS_LIB_DONT_PERSIST_STATE, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD,
        NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, NETSNMP_DS_LIB_DONT_LOAD_HOST_FILES, NETSNMP_DS_LIB_QUICK_PRINT}) {
    engine_api().netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, flag, 1);
  }
  for (int setting : {NETSNMP_DS_LIB_CONFIGURATION_DIR, NETSNMP_DS_LIB_PERSISTENT_DIR, NETSNMP_DS_LIB_MIBDIRS}) {
    engine_api().netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, setting, folder);
  }
  engine_api().netsnmp_set_mib_directory(folder);
  static char no_mibs[] = "mibs :";
  engine_api().netsnmp_config_remember(no_mibs);
}

void stop_engine() {
  {
    std::lock_guard<std::mutex> guard(engine_lock());
    engine_api().snmp_shutdown("");
  }
  remove_private_engine_folder();
}

// The engine's calls: made under the engine's lock, with the engine
// started once a process on first use and shut down at exit. Waits for
// answers happen outside it, so that a silent device stalls no other
// thread.
class EngineLock {
 public:
  EngineLock() : guard_(engine_lock()) {
    static bool started = false;
    if (started || !engine_calls()) return;
    // The folder's name is made before the shutdown is registered, so it
    // is still there when the shutdown runs at exit.
    configure_engine(private_engine_folder());
    engine_api().init_snmp("");
    atexit(stop_engine);
    started = true;
  }
  EngineLock(const EngineLock&) = delete;
  EngineLock& operator=(const EngineLock&) = delete;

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
  if (session) engine_api().snmp_sess_error(session, &system_error, &engine_error, &text);
  log_error_numbers(step, system_error, engine_error, text);
}

int session_error(void* session) {
  int system_error = 0;
  int engine_error = 0;
  char* text = nullptr;
  engine_api().snmp_sess_error(session, &system_error, &engine_error, &text);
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

// The protocols' names (RFC 3414 and 3826), which the engine compares by
// value.
constexpr oid kHmacMd5[] = {1, 3, 6, 1, 6, 3, 10, 1, 1, 2};
constexpr oid kHmacSha1[] = {1, 3, 6, 1, 6, 3, 10, 1, 1, 3};
constexpr oid kDes[] = {1, 3, 6, 1, 6, 3, 10, 1, 2, 2};
constexpr oid kAes128[] = {1, 3, 6, 1, 6, 3, 10, 1, 2, 4};
const ProtocolOid kAuthProtocols[] = {
    {1, kHmacMd5, std::size(kHmacMd5)},
    {2, kHmacSha1, std::size(kHmacSha1)},
};
const ProtocolOid kPrivProtocols[] = {
    {1, kDes, std::size(kDes)},
    {2, kAes128, std::size(kAes128)},
};

const ProtocolOid* protocol_of(const ProtocolOid* first, const ProtocolOid* last, int number) {
  for (const ProtocolOid* entry = first; entry != last; ++entry) {
    if (entry->number == number) return entry;
  }
  return nullptr;
}

// Keys derived from pass phrases. A derivation hashes a megabyte, so each
// pass phrase's key is derived once and kept, wiped when it leaves the
// cache or the process ends.
class KeyCache {
 public:
  KeyCache() = default;
  ~KeyCache() {
    for (Entry& entry : entries_) wipe(&entry);
  }
  KeyCache(const KeyCache&) = delete;
  KeyCache& operator=(const KeyCache&) = delete;

  bool find(const ProtocolOid& hash, const char* pass_phrase, u_char* key, size_t* length) {
    std::lock_guard<std::mutex> guard(lock_);
    for (const Entry& entry : entries_) {
      if (entry.hash != &hash || entry.pass_phrase != pass_phrase) continue;
      memcpy(key, entry.key, entry.length);
      *length = entry.length;
      return true;
    }
    return false;
  }
  void add(const ProtocolOid& hash, const char* pass_phrase, const u_char* key, size_t length) {
    std::lock_guard<std::mutex> guard(lock_);
    if (entries_.size() == kEntries) {
      wipe(&entries_.front());
      entries_.erase(entries_.begin());
    }
    Entry& entry = entries_.emplace_back();
    entry.hash = &hash;
    entry.pass_phrase = pass_phrase;
    memcpy(entry.key, key, length);
    entry.length = length;
  }

 private:
  static constexpr size_t kEntries = 8;
  struct Entry {
    const ProtocolOid* hash = nullptr;
    std::string pass_phrase;
    u_char key[USM_AUTH_KU_LEN] = {};
    size_t length = 0;
  };
  static void wipe(Entry* entry) {
    explicit_bzero(entry->pass_phrase.data(), entry->pass_phrase.size());
    explicit_bzero(entry->key, sizeof entry->key);
  }

  std::mutex lock_;
  std::vector<Entry> entries_;
};

KeyCache& key_cache() {
  static KeyCache cache;
  return cache;
}

// A key derived from a pass phrase into one of the session's 64-byte key
// fields; an empty pass phrase leaves the key empty. A pass phrase the engine
// refuses (fewer than 8 characters) is a bad argument.
int derive_key(const ProtocolOid& hash, const char* pass_phrase, u_char* key, size_t* key_length) {
  *key_length = 0;
  if (!pass_phrase || !*pass_phrase) return kOk;
  if (key_cache().find(hash, pass_phrase, key, key_length)) return kOk;
  size_t length = USM_AUTH_KU_LEN;
  const int result =
      engine_api().generate_Ku(hash.arcs, static_cast<u_int>(hash.length), reinterpret_cast<const u_char*>(pass_phrase),
                               strlen(pass_phrase), key, &length);
  if (result != SNMPERR_SUCCESS) {
    snmp_log.get_logger()->log(kLogError, "%s(): unknown", "generate_Ku");
    return result == SNMPERR_GENERR ? kErrInvalidArg : map_engine_error(result);
  }
  key_cache().add(hash, pass_phrase, key, length);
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

// The wait of one request, filled by the engine's callback. Its first four
// fields are laid out as the engine's own wait record, which the engine
// writes through the callback's pointer when a time-window report uses up
// the retries.
struct EngineWait {
  EngineWait() = default;
  ~EngineWait() {
    if (answer) engine_api().snmp_free_pdu(answer);
  }
  EngineWait(const EngineWait&) = delete;
  EngineWait& operator=(const EngineWait&) = delete;

  int waiting = 1;
  int status = STAT_SUCCESS;
  int request_id = 0;
  netsnmp_pdu* answer = nullptr;
  int engine_error = 0;
  // Tries that went unanswered: each resend, and the time-out that ended it.
  int unanswered = 0;
  // Where an answer goes, translated as it arrives (null for the probe),
  // and how its translation went.
  IPmsPdu* caller_pdu = nullptr;
  IPmsSnmpTarget* caller_target = nullptr;
  bool answered = false;
  int translated = kOk;
  // The security engine id of the message that ended the wait.
  std::string engine_id;
};

void end_wait(EngineWait* wait, netsnmp_session* session, int status, int engine_error) {
  wait->waiting = 0;
  wait->status = status;
  wait->engine_error = engine_error;
  if (session) session->s_snmp_errno = engine_error;
}

// The engine's answer translated into the caller's PDU and target.
int translate_answer(const netsnmp_pdu& answer, IPmsPdu* pdu, IPmsSnmpTarget* target);

// A report is the device's refusal, except the time-window report, after
// which the engine sends the request again with the device's time. The
// engine hands over the reports of the user-based model as security errors.
int on_engine_answer(int operation, netsnmp_session* session, int, netsnmp_pdu* pdu, void* magic) {
  auto* wait = static_cast<EngineWait*>(magic);
  if (operation == NETSNMP_CALLBACK_OP_RESEND) {
    ++wait->unanswered;
    return 1;
  }
  if (operation == NETSNMP_CALLBACK_OP_TIMED_OUT) {
    ++wait->unanswered;
    end_wait(wait, session, STAT_TIMEOUT, SNMPERR_TIMEOUT);
    return 1;
  }
  const bool message = operation == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE || operation == NETSNMP_CALLBACK_OP_SEC_ERROR;
  if (!message || !pdu) {
    end_wait(wait, session, STAT_ERROR, SNMPERR_GENERR);
    return 1;
  }
  if (pdu->securityEngineID) {
    wait->engine_id.assign(reinterpret_cast<const char*>(pdu->securityEngineID), pdu->securityEngineIDLen);
  }
  if (pdu->command == SNMP_MSG_REPORT || operation == NETSNMP_CALLBACK_OP_SEC_ERROR) {
    const int report =
        pdu->command == SNMP_MSG_REPORT ? engine_api().snmpv3_get_report_type(pdu) : session->s_snmp_errno;
    if (report != SNMPERR_NOT_IN_TIME_WINDOW) end_wait(wait, session, STAT_ERROR, report);
    return 1;
  }
  wait->answered = true;
  if (wait->caller_pdu) wait->translated = translate_answer(*pdu, wait->caller_pdu, wait->caller_target);
  end_wait(wait, session, STAT_SUCCESS, 0);
  return 1;
}

// One request through the engine, which takes it over. The engine's calls
// run under its lock, the wait on the session's socket outside it.
void exchange_with_engine(void* session, netsnmp_pdu* request, EngineWait* wait,
                          snmp_callback callback = on_engine_answer) {
  WaitBudget* budget = WaitBudgetScope::current();
  {
    EngineLock engine;
    // No more tries than the device's wait budget leaves open.
    if (budget && budget->spent()) {
      engine_api().snmp_free_pdu(request);
      end_wait(wait, nullptr, STAT_TIMEOUT, SNMPERR_TIMEOUT);
      return;
    }
    netsnmp_session* settings = engine_api().snmp_sess_session(session);
    if (budget) settings->retries = budget->allowed(settings->retries + 1) - 1;
    if (engine_api().snmp_sess_async_send(session, request, callback, wait) == 0) {
      engine_api().snmp_free_pdu(request);
      end_wait(wait, nullptr, STAT_ERROR, session_error(session));
      return;
    }
  }
  netsnmp_large_fd_set readable;
  engine_api().netsnmp_large_fd_set_init(&readable, FD_SETSIZE);
  while (wait->waiting) {
    int count = 0;
    int block = 1;
    timeval timeout{};
    {
      EngineLock engine;
      NETSNMP_LARGE_FD_ZERO(&readable);
      engine_api().snmp_sess_select_info2(session, &count, &readable, &timeout, &block);
    }
    // A request still open always has a time-out; without one nothing
    // would end the wait.
    if (block) {
      end_wait(wait, nullptr, STAT_ERROR, SNMPERR_GENERR);
      break;
    }
    const int ready = engine_api().netsnmp_large_fd_set_select(count, &readable, nullptr, nullptr, &timeout);
    if (ready < 0 && errno == EINTR) continue;
    EngineLock engine;
    if (ready > 0) {
      engine_api().snmp_sess_read2(session, &readable);
    } else if (ready == 0) {
      engine_api().snmp_sess_timeout(session);
    } else {
      end_wait(wait, nullptr, STAT_ERROR, SNMPERR_GENERR);
    }
  }
  engine_api().netsnmp_large_fd_set_cleanup(&readable);
  if (budget && wait->unanswered > 0) budget->spend(wait->unanswered);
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

// The engine ids that devices' probes answered, by the engine's peer name,
// so that a device's exchanges after its first go without a probe (and
// the engine keeps the device's time with its id). Under the engine's lock.
class KnownEngines {
 public:
  std::string find(const std::string& peer) const {
    const auto known = engines_.find(peer);
    return known == engines_.end() ? std::string() : known->second;
  }
  void remember(const std::string& peer, const std::string& engine_id) {
    // A search can meet many devices; a device forgotten is probed again.
    if (engines_.size() >= kDevices) engines_.clear();
    engines_[peer] = engine_id;
  }
  void forget(const std::string& peer) { engines_.erase(peer); }

 private:
  static constexpr size_t kDevices = 256;
  std::unordered_map<std::string, std::string> engines_;
};

KnownEngines& known_engines() {
  static KnownEngines engines;
  return engines;
}

// How many times a user has been bound to the engine's user table, where a
// binding replaces the user of the same engine and name. Under the
// engine's lock.
uint64_t& users_bound() {
  // From 1, so that a session that never bound its user has 0.
  static uint64_t count = 1;
  return count;
}

// The engine session of a thread's last exchange that went well, kept for
// its next exchange with the same device, user and keys, which then opens
// no socket. `binding` names them (keys included) and is wiped.
struct IdleEngineSession {
  IdleEngineSession() = default;
  IdleEngineSession(const IdleEngineSession&) = delete;
  IdleEngineSession& operator=(const IdleEngineSession&) = delete;
  ~IdleEngineSession() { keep(nullptr, {}, 0); }

  // Under the engine's lock: the session of that binding, or null, and
  // the count of user bindings when it bound its user.
  void* take(const std::string& wanted, uint64_t* bound) {
    if (!session || wanted != binding) return nullptr;
    void* taken = session;
    session = nullptr;
    *bound = bound_users;
    return taken;
  }
  // Closes the session kept before; takes the engine's lock.
  void keep(void* kept, std::string kept_binding, uint64_t bound) {
    EngineLock engine;
    if (session) engine_api().snmp_sess_close(session);
    explicit_bzero(binding.data(), binding.size());
    session = kept;
    binding = std::move(kept_binding);
    bound_users = bound;
  }

  void* session = nullptr;
  std::string binding;
  uint64_t bound_users = 0;
};

thread_local IdleEngineSession idle_engine_session;

// One exchange's engine session and request PDU; both go with it.
class v3RequestBuilder final : public IPmsTargetVisitor {
 public:
  v3RequestBuilder() = default;
  ~v3RequestBuilder() {
    if (session_ && reusable_) {
      idle_engine_session.keep(session_, std::move(binding_), bound_users_);
      session_ = nullptr;
    }
    explicit_bzero(binding_.data(), binding_.size());
    EngineLock engine;
    if (engine_pdu_) engine_api().snmp_free_pdu(engine_pdu_);
    if (session_) engine_api().snmp_sess_close(session_);
  }
  v3RequestBuilder(const v3RequestBuilder&) = delete;
  v3RequestBuilder& operator=(const v3RequestBuilder&) = delete;

  int visit_community_target(IPmsCommunityTarget*) override { return kErrNotSupported; }
  int visit_v3_target(IPmsV3Target* target) override { return open_v3_session(*target); }
  // Under the engine's lock.
  int build_pdu(const IPmsPdu& pdu);
  // The device's engine id, asked with the engine's probe when the target
  // does not know it; takes the engine's lock for its calls.
  int discover_engine_id();
  // The discovery probe, with the session naming no device's engine; takes
  // the engine's lock.
  int start_probe(netsnmp_pdu** probe);
  // Under the engine's lock; an empty id leaves the session without one.
  int set_engine_id(const std::string& engine_id);
  // The session's user with its keys localised for the device's engine,
  // in place of any earlier one of that engine and name, so that no other
  // binding's keys answer for it. Under the engine's lock.
  int bind_user();

  void* session() const { return session_; }
  // The exchange went well: its session may serve the thread's next one.
  void keep_session() { reusable_ = !binding_.empty(); }
  // Whether the device's engine id came from an earlier exchange's probe.
  bool engine_remembered() const { return engine_remembered_; }
  // The device's engine id is probed again on its next exchange. Under
  // the engine's lock.
  void forget_engine() { known_engines().forget(peer_); }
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
  std::string peer_;
  bool engine_remembered_ = false;
  // The device, user and keys of a session with a known engine id.
  std::string binding_;
  bool reusable_ = false;
  // users_bound() when this session bound its user; 0 before.
  uint64_t bound_users_ = 0;
  netsnmp_pdu* engine_pdu_ = nullptr;
  oid name_[kMaxNameLength] = {};
  size_t name_length_ = 0;
};

// What an engine session is opened for: the device, its engine, the user
// and the keys.
std::string binding_of(const netsnmp_session& record) {
  std::string binding;
  const auto add = [&binding](const void* bytes, size_t length) {
    binding.append(reinterpret_cast<const char*>(&length), sizeof length);
    if (length > 0) binding.append(static_cast<const char*>(bytes), length);
  };
  add(record.peername, strlen(record.peername));
  add(record.securityEngineID, record.securityEngineIDLen);
  add(record.securityName, record.securityNameLen);
  add(&record.securityLevel, sizeof record.securityLevel);
  add(record.securityAuthProto, record.securityAuthProtoLen * sizeof(oid));
  add(record.securityAuthKey, record.securityAuthKeyLen);
  add(record.securityPrivProto, record.securityPrivProtoLen * sizeof(oid));
  add(record.securityPrivKey, record.securityPrivKeyLen);
  add(record.contextName, record.contextNameLen);
  return binding;
}

int v3RequestBuilder::open_v3_session(const IPmsV3Target& target) {
  if (target.get_version() != kSnmpVersion3) return kErrInvalidArg;
  netsnmp_session record;
  engine_api().snmp_sess_init(&record);
  // The keys derived into the record are wiped however the opening ends.
  WipeGuard wipe_auth(record.securityAuthKey, sizeof record.securityAuthKey);
  WipeGuard wipe_priv(record.securityPrivKey, sizeof record.securityPrivKey);
  record.version = SNMP_VERSION_3;
  record.securityModel = SNMP_SEC_MODEL_USM;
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
  peer_ = peer;
  const CPmsByteString* engine_id = target.get_engine_id();
  std::string engine;
  if (engine_id && engine_id->length() > 0) {
    engine.assign(engine_id->c_str(), engine_id->length());
  } else {
    engine = known_engines().find(peer);
    engine_remembered_ = !engine.empty();
  }
  if (!engine.empty()) {
    record.securityEngineID = reinterpret_cast<u_char*>(engine.data());
    record.securityEngineIDLen = engine.size();
  }
  if (!engine.empty()) {
    binding_ = binding_of(record);
    if ((session_ = idle_engine_session.take(binding_, &bound_users_))) {
      netsnmp_session* reused = engine_api().snmp_sess_session(session_);
      reused->retries = record.retries;
      reused->timeout = record.timeout;
      return kOk;
    }
  }
  // The engine's own probe would wait for the device under the engine's
  // lock; discover_engine_id probes without holding it.
  record.flags |= SNMP_FLAGS_DONT_PROBE;
  session_ = engine_api().snmp_sess_open(&record);
  // Opening may make the session's user.
  ++users_bound();
  if (session_) return kOk;
  int system_error = 0;
  int engine_error = 0;
  char* text = nullptr;
  engine_api().snmp_error(&record, &system_error, &engine_error, &text);
  log_error_numbers("snmp_open", system_error, engine_error, text);
  const int code = map_engine_error(engine_error);
  return code == kErrEngine ? kErrInvalidArg : code;
}

// The engine's discovery probe: an empty GET of the user "" without
// authentication, which a device answers with a report carrying its engine
// id. The engine builds it only when that user is known.
int build_probe_pdu(netsnmp_pdu** probe) {
  if (!engine_api().usm_get_user(nullptr, 0, "")) {
    struct usmUser* user = engine_api().usm_create_user();
    if (!user) return kErrNoMemory;
    user->name = strdup("");
    user->secName = strdup("");
    if (!user->name || !user->secName) {
      engine_api().usm_free_user(user);
      return kErrNoMemory;
    }
    engine_api().usm_add_user(user);
  }
  *probe = engine_api().snmp_pdu_create(SNMP_MSG_GET);
  if (!*probe) {
    snmp_log.get_logger()->log(kLogError, "%s(): unknown", "snmpv3_build_probe_pdu");
    return kErrNoMemory;
  }
  (*probe)->version = SNMP_VERSION_3;
  (*probe)->securityName = strdup("");
  (*probe)->securityNameLen = 0;
  (*probe)->securityLevel = SNMP_SEC_LEVEL_NOAUTH;
  (*probe)->securityModel = SNMP_SEC_MODEL_USM;
  return (*probe)->securityName ? kOk : kErrNoMemory;
}

// The probe names an engine id that no device has, as RFC 3414 lets a
// sender discover an engine: the device answers with a report that carries
// its own. With no engine id at all the engine would run a probe of its own
// inside the send, waiting for the device under the engine's lock.
constexpr char kNoEngine[] =
    "\x80\x00\x00\x00\x04"
    "devlink-probe";
const std::string& no_engine() {
  static const std::string id(kNoEngine, sizeof kNoEngine - 1);
  return id;
}

int v3RequestBuilder::start_probe(netsnmp_pdu** probe) {
  EngineLock engine;
  if (int status = build_probe_pdu(probe)) return status;
  netsnmp_session* session = engine_api().snmp_sess_session(session_);
  SNMP_FREE(session->securityEngineID);
  session->securityEngineID = static_cast<u_char*>(engine_api().netsnmp_memdup(no_engine().data(), no_engine().size()));
  session->securityEngineIDLen = session->securityEngineID ? no_engine().size() : 0;
  if (session->securityEngineID) return kOk;
  engine_api().snmp_free_pdu(*probe);
  *probe = nullptr;
  return kErrNoMemory;
}

int v3RequestBuilder::set_engine_id(const std::string& engine_id) {
  netsnmp_session* session = engine_api().snmp_sess_session(session_);
  SNMP_FREE(session->securityEngineID);
  session->securityEngineIDLen = 0;
  if (engine_id.empty()) return kOk;
  session->securityEngineID = static_cast<u_char*>(engine_api().netsnmp_memdup(engine_id.data(), engine_id.size()));
  if (!session->securityEngineID) return kErrNoMemory;
  session->securityEngineIDLen = engine_id.size();
  return kOk;
}

int v3RequestBuilder::discover_engine_id() {
  if (engine_api().snmp_sess_session(session_)->securityEngineIDLen > 0) return kOk;
  netsnmp_pdu* probe = nullptr;
  if (int status = start_probe(&probe)) return status;
  EngineWait wait;
  exchange_with_engine(session_, probe, &wait);
  EngineLock engine;
  const bool found = !wait.engine_id.empty() && wait.engine_id != no_engine();
  if (int status = set_engine_id(found ? wait.engine_id : std::string())) return status;
  if (found) known_engines().remember(peer_, wait.engine_id);
  if (found) return kOk;
  return wait.status == STAT_TIMEOUT ? kErrSocketTimeout : kErrSocketReceive;
}

int v3RequestBuilder::bind_user() {
  // A session kept from the thread's last exchange bound its user, and no
  // binding since has replaced it.
  if (bound_users_ == users_bound()) return kOk;
  netsnmp_session* session = engine_api().snmp_sess_session(session_);
  struct usmUser* known =
      engine_api().usm_get_user(session->securityEngineID, session->securityEngineIDLen, session->securityName);
  if (known) {
    engine_api().usm_remove_user(known);
    engine_api().usm_free_user(known);
  }
  // The engine marks the user made at the session's opening, before the
  // engine id was known; this one is made for the engine id.
  session->flags &= ~SNMP_FLAGS_USER_CREATED;
  if (engine_api().usm_create_user_from_session(session) != SNMPERR_SUCCESS) return kErrNoMemory;
  bound_users_ = ++users_bound();
  return kOk;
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
  engine_pdu_ = engine_api().snmp_pdu_create(command);
  if (!engine_pdu_) {
    log_engine_error(session_, "snmp_pdu_create");
    return kErrNoMemory;
  }
  engine_pdu_->reqid = pdu.get_request_id();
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
  uint32_t arcs[kMaxNameLength];
  name_length_ = oid_arcs(name, arcs, kMaxNameLength);
  if (name_length_ < 2) return kErrInvalidArg;
  std::copy(arcs, arcs + name_length_, name_);
  if (value->get_type() == kPmsNull) {
    return engine_api().snmp_add_null_var(engine_pdu_, name_, name_length_) ? kOk : kErrNoMemory;
  }
  const KindLetter* letter = nullptr;
  for (const KindLetter& entry : kValueLetters) {
    if (entry.kind == value->get_type()) letter = &entry;
  }
  if (!letter) return kErrNotSupported;
  CPmsByteString text;
  if (int status = value->write_text(&text)) return status;
  const int result = engine_api().snmp_add_var(engine_pdu_, name_, name_length_, letter->letter, text.c_str());
  if (result == SNMPERR_SUCCESS) return kOk;
  log_engine_error(session_, "snmp_add_var");
  return map_engine_error(result);
}

// The engine's arcs as the dotted text the library's names hold, written
// at once.
int set_arcs(const oid* arcs, size_t count, IPmsOid* name) {
  // Each arc takes at most 10 digits and its dot.
  char text[kMaxNameLength * 11 + 1];
  if (count > kMaxNameLength) return kErrMalformed;
  char* end = text;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) *end++ = '.';
    end = std::to_chars(end, text + sizeof text - 1, static_cast<uint32_t>(arcs[i])).ptr;
  }
  return name->set_bytes(text, static_cast<size_t>(end - text));
}

// The engine's answer translated into the caller's PDU and target.
class v3ResponseTranslator final : public IPmsTargetVisitor {
 public:
  explicit v3ResponseTranslator(const netsnmp_pdu* answer) : answer_(answer) {}
  ~v3ResponseTranslator() = default;
  v3ResponseTranslator(const v3ResponseTranslator&) = delete;
  v3ResponseTranslator& operator=(const v3ResponseTranslator&) = delete;

  int visit_community_target(IPmsCommunityTarget*) override { return kErrNotSupported; }
  int visit_v3_target(IPmsV3Target* target) override;
  int translate(IPmsPdu* pdu, IPmsSnmpTarget* target);

 private:
  int translate_variable(const netsnmp_variable_list& variable, IPmsVarBind* varbind);
  int translate_varbinds(IPmsPdu* pdu);

  const netsnmp_pdu* answer_;
};

int translate_answer(const netsnmp_pdu& answer, IPmsPdu* pdu, IPmsSnmpTarget* target) {
  v3ResponseTranslator translator(&answer);
  return translator.translate(pdu, target);
}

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
  if ((status = set_arcs(variable.name, variable.name_length, varbind->get_name()))) return status;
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
    case kPmsObjectId: return set_arcs(variable.val.objid, variable.val_len / sizeof(oid), value->as_oid());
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
  TraceScope trace(snmp_log, "v3RequestSession::send_sync(IPmsPdu*, IPmsSnmpTarget*)");
  return send_sync_internal(pdu, target);
}

int v3RequestSession::send_sync_internal(IPmsPdu* pdu, IPmsSnmpTarget* target) {
  TraceScope trace(snmp_log, "v3RequestSession::send_sync_internal(IPmsPdu*, IPmsSnmpTarget*)");
  if (!pdu || !target) return kErrInvalidArg;
  if (!engine_calls()) return kErrLibraryMissing;
  if (WaitBudget* budget = WaitBudgetScope::current(); budget && budget->spent()) return not_asked(target);
  pdu->set_request_id(next_request_id());
  EngineWait wait;
  v3RequestBuilder builder;
  {
    EngineLock engine;
    if (int status = target->accept(&builder)) return status;
  }
  if (int status = builder.discover_engine_id()) return status;
  {
    EngineLock engine;
    if (int status = builder.bind_user()) return status;
    if (int status = builder.build_pdu(*pdu)) return status;
  }
  // The answer is translated as it arrives, so the engine's PDU is never
  // copied.
  wait.caller_pdu = pdu;
  wait.caller_target = target;
  exchange_with_engine(builder.session(), builder.take_pdu(), &wait);
  // A device that fails an exchange with the engine id it gave earlier is
  // probed again at once when it says it has another engine id (another
  // device at its address, or a new engine) or does not answer, and on its
  // next exchange otherwise.
  if (wait.status != STAT_SUCCESS && builder.engine_remembered()) {
    {
      EngineLock engine;
      builder.forget_engine();
    }
    // The engine drops the report of an unknown id that another engine
    // sends, so silence asks again too.
    if (wait.engine_error == SNMPERR_UNKNOWN_ENG_ID || wait.status == STAT_TIMEOUT) {
      return send_sync_internal(pdu, target);
    }
  }
  int failure = kOk;
  if (wait.status != STAT_SUCCESS) {
    EngineLock engine;
    log_engine_error(builder.session(), "snmp_synch_response");
    failure = wait.status == STAT_TIMEOUT ? kErrSocketTimeout : map_engine_error(wait.engine_error);
    if (failure == kOk) failure = kErrEngine;
  }
  if (!wait.answered) return failure != kOk ? failure : kErrSocketReceive;
  if (failure == kOk) builder.keep_session();
  return failure != kOk ? failure : wait.translated;
}

// An engine that answered the discovery probe.
struct DiscoveredEngine {
  std::string address;
  std::string engine_id;
};

namespace {

struct BroadcastWait : EngineWait {
  std::vector<DiscoveredEngine> engines;
};

// The numeric text of the address a message came from; empty when the
// engine kept none.
std::string sender_of(const netsnmp_pdu& pdu) {
  if (!pdu.transport_data || pdu.transport_data_length < static_cast<int>(sizeof(sockaddr_in))) return {};
  const auto* pair = static_cast<const netsnmp_indexed_addr_pair*>(pdu.transport_data);
  char text[INET6_ADDRSTRLEN] = {};
  const sockaddr& from = pair->remote_addr.sa;
  if (from.sa_family == AF_INET) {
    inet_ntop(AF_INET, &pair->remote_addr.sin.sin_addr, text, sizeof text);
  } else if (from.sa_family == AF_INET6 &&
             pdu.transport_data_length >= static_cast<int>(sizeof(netsnmp_indexed_addr_pair))) {
    inet_ntop(AF_INET6, &pair->remote_addr.sin6.sin6_addr, text, sizeof text);
  }
  return text;
}

// Every engine that answers the probe reaches this callback once for each
// of its answers; answering 2 keeps the probe open until its time-out after
// the retries, so that all of them are heard.
int broadcast_callback(int operation, netsnmp_session* session, int, netsnmp_pdu* pdu, void* magic) {
  TraceScope trace(snmp_log, "broadcast_callback");
  auto* wait = static_cast<BroadcastWait*>(magic);
  if (operation == NETSNMP_CALLBACK_OP_RESEND) return 2;
  if (operation == NETSNMP_CALLBACK_OP_TIMED_OUT) {
    end_wait(wait, session, wait->engines.empty() ? STAT_TIMEOUT : STAT_SUCCESS,
             wait->engines.empty() ? SNMPERR_TIMEOUT : 0);
    return 1;
  }
  const bool message = operation == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE || operation == NETSNMP_CALLBACK_OP_SEC_ERROR;
  if (!message || !pdu) {
    end_wait(wait, session, STAT_ERROR, SNMPERR_GENERR);
    return 1;
  }
  const std::string sender = sender_of(*pdu);
  if (sender.empty() || !pdu->securityEngineID || pdu->securityEngineIDLen == 0) return 2;
  for (const DiscoveredEngine& known : wait->engines) {
    if (known.address == sender) return 2;
  }
  wait->engines.push_back(
      {sender, std::string(reinterpret_cast<const char*>(pdu->securityEngineID), pdu->securityEngineIDLen)});
  return 2;
}

}  // namespace

int v3RequestSession::get_engine_id_broad_cast(IPmsSnmpTarget* target, std::vector<DiscoveredEngine>* engines) {
  TraceScope trace(snmp_log, "v3RequestSession::get_engine_id_broad_cast");
  if (!target || !engines) return kErrInvalidArg;
  if (!engine_calls()) return kErrLibraryMissing;
  int status = kOk;
  v3RequestBuilder builder;
  {
    EngineLock engine;
    if ((status = target->accept(&builder))) return status;
    netsnmp_transport* transport = engine_api().snmp_sess_transport(builder.session());
    const int on = 1;
    if (!transport || setsockopt(transport->sock, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
      return kErrSocketSend;
    }
    engine_api().snmp_sess_session(builder.session())->flags |= SNMP_FLAGS_UDP_BROADCAST;
  }
  netsnmp_pdu* request = nullptr;
  if ((status = builder.start_probe(&request))) return status;
  BroadcastWait wait;
  exchange_with_engine(builder.session(), request, &wait, broadcast_callback);
  if (wait.status != STAT_SUCCESS && wait.status != STAT_TIMEOUT) {
    EngineLock engine;
    log_engine_error(builder.session(), "snmp_sess_synch_response_cb");
    const int failure = map_engine_error(wait.engine_error);
    return failure == kOk ? kErrEngine : failure;
  }
  *engines = std::move(wait.engines);
  return kOk;
}

// The engines that answer the probe at the target's address, each asked in
// turn at its own address with its engine id; engines that reject the user
// or do not answer are left out, and so is an address nobody answers at.
int v3RequestSession::send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** answers) {
  TraceScope trace(snmp_log, "v3RequestSession::send_broad_cast_sync(IPmsPdu*, IPmsSnmpTarget*, IPmsSnmpPacketList**)");
  if (!pdu || !target || !answers) return kErrInvalidArg;
  if (!v3_view(target)) return kErrInvalidArg;
  std::vector<DiscoveredEngine> engines;
  int status = get_engine_id_broad_cast(target, &engines);
  if (status) return status;
  PmsPtr<IPmsSnmpPacketList> list(create_packet_list(&status));
  if (!list) return status;
  for (const DiscoveredEngine& engine : engines) {
    PmsPtr<IPmsSnmpPacket> packet;
    status = ask_discovered_engine(pdu, target, engine, &packet);
    if (status == kOk) {
      if ((status = list->push_back(packet.get()))) return status;
      packet.release();
    } else if (status != kErrMalformed && status != kErrUserRejected && status != kErrSocketReceive &&
               status != kErrSocketTimeout) {
      return status;
    }
  }
  *answers = list.release();
  return kOk;
}

int v3RequestSession::ask_discovered_engine(const IPmsPdu* pdu, const IPmsSnmpTarget* target,
                                            const DiscoveredEngine& engine, PmsPtr<IPmsSnmpPacket>* packet) {
  int status = kOk;
  packet->reset(create_packet(&status));
  if (!*packet) return status;
  IPmsPdu* pdu_copy = pdu->clone(&status);
  if (!pdu_copy) return status;
  (*packet)->set_pdu(pdu_copy);
  IPmsSnmpTarget* target_copy = target->clone(&status);
  if (!target_copy) return status;
  (*packet)->set_target(target_copy);
  IPmsV3Target* v3 = v3_view(target_copy);
  if (!v3) return kErrInvalidArg;
  const IPmcNetworkAddress* asked = target->get_address();
  const uint16_t port = asked && asked->port() ? asked->port() : target->get_port();
  PmcAddressPtr address(create_network_address(&status));
  if (!address) return status;
  if ((status = address->set(engine.address.c_str(), asked ? asked->protocol() : IPmcNetworkAddress::kProtocolUdpIpv4,
                             port))) {
    return status;
  }
  if ((status = target_copy->set_address(address.get()))) return status;
  if ((status = v3->set_engine_id(engine.engine_id.data(), engine.engine_id.size()))) return status;
  return send_sync_internal(pdu_copy, target_copy);
}

}  // namespace devlink
