// Sessions.
#include "devlink/snmp/session/request_session.h"

#include <sys/random.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/log/log_category.h"
#include "devlink/snmp/message/ber_tags.h"
#include "devlink/snmp/message/component_registry.h"
#include "devlink/snmp/message/packet_buffer.h"
#include "devlink/snmp/session/v3_request_session.h"

namespace devlink {
namespace {

ILogSession* logger() { return snmp_log.get_logger(); }

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

uint32_t random_start() {
  uint32_t value = 0;
  if (getrandom(&value, sizeof(value), 0) != static_cast<ssize_t>(sizeof(value))) {
    value = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  return value & 0x7FFFFFFF;
}

const char* community_of(const IPmsSnmpTarget* target) {
  void* view = nullptr;
  if (target->query_interface(kTargetViewCommunity, &view) != kOk || !view) return nullptr;
  return static_cast<IPmsCommunityTarget*>(view)->get_community();
}

bool same_text(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

// A negative retry count would send nothing and a time-out of 0 would
// await nothing; either would end a request "successfully" without an answer.
bool usable_target(const IPmsSnmpTarget* target) {
  return target && target->get_address() && target->get_retries() >= 0 && target->get_timeout() > 0;
}

// A broadcast answers with whoever replied, so sending without awaiting
// (time-out 0 or less) or not sending at all (retries -1) answers an empty
// list; retry counts below -1 mean nothing.
bool usable_broadcast_target(const IPmsSnmpTarget* target) {
  return target && target->get_address() && target->get_retries() >= -1;
}

// How many fragments a request needs when only `fit` of its varbinds fit.
uint32_t fragments_for(size_t count, uint32_t fit) {
  if (fit == 0) return 0;
  if (fit >= count) return 2;  // only the headers did not fit
  return static_cast<uint32_t>((count + fit - 1) / fit);
}

// IPX answers to a broadcast on a network other than 00000000 count only
// from that network; IP broadcasts take every responder.
bool accepted_sender(const IPmcNetworkAddress* destination, const IPmcNetworkAddress* sender) {
  if (destination->protocol() != IPmcNetworkAddress::kProtocolIpx) return true;
  const char* network = host_of(destination);
  if (std::strlen(network) < 8 || std::strncmp(network, "00000000", 8) == 0) return true;
  return std::strncmp(host_of(sender), network, 8) == 0;
}

// Moves the fragments' answers into the PDU in request order; the first
// fragment that reports an error gives the PDU its status and an index
// counted over the whole request.
int merge_fragments(IPmsPdu* pdu, IPmsPduList* fragments) {
  int status = kOk;
  PmsListCursor<IPmsPdu> cursor(fragments, &status);
  if (!cursor) return status;
  pdu->set_type(cursor.current() ? cursor.current()->get_type() : kPduResponse);
  pdu->set_error_status(0);
  pdu->set_error_index(0);
  int64_t before = 0;
  for (; IPmsPdu* fragment = cursor.current(); cursor.advance()) {
    if (pdu->get_error_status() == 0 && fragment->get_error_status() != 0) {
      pdu->set_error_status(fragment->get_error_status());
      pdu->set_error_index(before + fragment->get_error_index());
    }
    while (PmsPtr<IPmsVarBind> varbind{fragment->pop_varbind()}) {
      if ((status = pdu->append_varbind(varbind.get())) != kOk) return status;
      varbind.release();
      ++before;
    }
  }
  return kOk;
}

// Whether the list already holds an answer from the sender.
int search_new_packet(IPmsSnmpPacketList* answers, const IPmcNetworkAddress* sender, bool* fresh) {
  *fresh = true;
  int status = kOk;
  PmsListCursor<IPmsSnmpPacket> cursor(answers, &status);
  if (!cursor) return status;
  for (; IPmsSnmpPacket* packet = cursor.current(); cursor.advance()) {
    const IPmcNetworkAddress* known = packet->get_target() ? packet->get_target()->get_address() : nullptr;
    if (known && known->equals(sender)) {
      *fresh = false;
      break;
    }
  }
  return kOk;
}

}  // namespace

int32_t next_request_id() {
  static std::atomic<uint32_t> counter{random_start()};
  return static_cast<int32_t>(counter.fetch_add(1, std::memory_order_relaxed));
}

// One request as it goes on the wire, with what its answers are checked
// against.
struct RequestSession::Exchange {
  PacketBuffer request;
  PmcAddressPtr destination;
  int32_t request_id = 0;
  const char* community = nullptr;
  int timeout = 0;
  int retries = 0;
};

// The local port is the system's choice: agents answer to the request's
// source port, and binding the target's port would need privileges for 161
// and make two sessions to one agent collide. One socket serves every
// exchange of the session to addresses of its kind: a late answer to an
// earlier exchange carries another request id and is dropped.
namespace {

int protocol_of(const DataGramSocket& socket) {
  const IPmcNetworkAddress* local = socket.local_address();
  return local ? local->protocol() : IPmcNetworkAddress::kProtocolNone;
}

// A thread's idle sockets, at most one per protocol, which the thread's
// next session takes instead of opening one: a caller that reads a device
// request by request then spends three system calls an exchange rather
// than nine. A late answer to an earlier exchange that waits in a socket
// answers another request and is dropped as such.
class IdleSockets {
 public:
  DataGramSocketPtr take(int protocol) {
    for (DataGramSocketPtr& socket : sockets_) {
      if (socket && protocol_of(*socket) == protocol) return std::move(socket);
    }
    return nullptr;
  }
  // Replaces the idle socket of the same protocol, which closes.
  void keep(DataGramSocketPtr socket) {
    for (DataGramSocketPtr& slot : sockets_) {
      if (!slot || protocol_of(*slot) == protocol_of(*socket)) {
        slot = std::move(socket);
        return;
      }
    }
  }

 private:
  DataGramSocketPtr sockets_[3];  // UDP over IPv4 and IPv6, IPX
};

thread_local IdleSockets idle_sockets;

}  // namespace

namespace {

thread_local WaitBudget* current_budget = nullptr;

}  // namespace

int WaitBudget::allowed(int wanted) const {
  const int left = left_.load(std::memory_order_relaxed);
  return left < 0 || left > wanted ? wanted : left;
}

bool WaitBudget::spend(int tries) {
  int left = left_.load(std::memory_order_relaxed);
  while (left > 0 && !left_.compare_exchange_weak(left, left > tries ? left - tries : 0, std::memory_order_relaxed)) {
  }
  return left < 0 || left > tries;
}

WaitBudgetScope::WaitBudgetScope(WaitBudget* budget) : outer_(current_budget) { current_budget = budget; }
WaitBudgetScope::~WaitBudgetScope() { current_budget = outer_; }
WaitBudget* WaitBudgetScope::current() { return current_budget; }

RequestSession::~RequestSession() {
  // A broadcast socket goes: it would take every device's answers.
  if (socket_ && !broadcast_) idle_sockets.keep(std::move(socket_));
}

int RequestSession::open_socket(const IPmsSnmpTarget* target) {
  const int protocol = target->get_address()->protocol();
  if (socket_ && protocol_of(*socket_) == protocol) return kOk;
  socket_.reset();
  if ((socket_ = idle_sockets.take(protocol))) return kOk;
  DataGramSocket* socket = nullptr;
  int status = create_datagram_socket(protocol, 0, &socket);
  if (status != kOk) return status;
  socket_.reset(socket);
  return kOk;
}

// The request goes to the target's address, on the target's port when the
// address carries none.
int RequestSession::prepare(IPmsPdu* pdu, IPmsSnmpTarget* target, Exchange* exchange, uint32_t* fragments) {
  IPmcNetworkAddress* destination = nullptr;
  if (int status = target->get_address()->clone(&destination)) return status;
  exchange->destination.reset(destination);
  if (destination->port() == 0) destination->set_port(target->get_port());
  exchange->community = community_of(target);
  exchange->timeout = target->get_timeout();
  exchange->retries = target->get_retries();
  exchange->request_id = next_request_id();
  pdu->set_request_id(exchange->request_id);
  uint32_t fit = 0;
  int status = get_component_registry().encode(pdu, target, &exchange->request, &fit);
  if (status == kErrMessageTooBig && fragments) *fragments = fragments_for(varbind_count(pdu), fit);
  return status;
}

// Every datagram is read into a block that holds the largest one, so that
// no answer is cut, then shrunk to what arrived.
int RequestSession::receive_datagram(int timeout_ms, PacketBuffer* datagram, PmcAddressPtr* sender) {
  auto* block = static_cast<uint8_t*>(std::malloc(kMaxDatagramBytes));
  if (!block) return kErrNoMemory;
  datagram->attach(block, kMaxDatagramBytes, PacketBuffer::kPlainBlock);
  size_t received = 0;
  IPmcNetworkAddress* from = nullptr;
  int status = socket_->receive(block, kMaxDatagramBytes, timeout_ms, &received, &from);
  sender->reset(from);
  if (status != kOk) return status;
  datagram->detach(nullptr);
  auto* shrunk = static_cast<uint8_t*>(std::realloc(block, received > 0 ? received : 1));
  datagram->attach(shrunk ? shrunk : block, received, PacketBuffer::kPlainBlock);
  return kOk;
}

int RequestSession::check_received_raw_packet(PacketBuffer* datagram, const IPmsPdu* pdu,
                                              const IPmsSnmpTarget* target) {
  int32_t error_status = 0;
  int32_t request_id = 0;
  if (get_component_registry().decode_header(datagram, &error_status, &request_id, target->get_security_kind())) {
    return kErrForeignAnswer;
  }
  if (request_id != pdu->get_request_id()) {
    logger()->log(kLogDebug,
                  "[RequestSession::check_received_raw_packet] request id not match. sended packet[%ud]:received "
                  "packet[%ud].",
                  static_cast<unsigned>(pdu->get_request_id()), static_cast<unsigned>(request_id));
    return kErrForeignAnswer;
  }
  return error_status == kErrorStatusTooBig ? kErrAnswerTooBig : kOk;
}

// Decodes the datagram into an answer of its own and hands it to the
// caller's PDU only when it is a response in the request's community, so
// that foreign or malformed traffic leaves the caller's objects alone. A
// tooBig answer passes the same checks and is then only reported.
int RequestSession::take_answer(PacketBuffer* datagram, IPmsPdu* pdu, const Exchange& exchange) {
  int status = kOk;
  PmsPtr<IPmsSnmpPacket> answer(create_packet(&status));
  if (!answer) return status;
  status = get_component_registry().decode_packet(datagram, answer.get(), kSecurityCommunity);
  if (status == kErrNoMemory) return status;
  if (status != kOk) return kErrMalformed;
  IPmsPdu* decoded = answer->get_pdu();
  if (decoded->get_type() != kPduResponse || !same_text(community_of(answer->get_target()), exchange.community)) {
    logger()->log(kLogDebug, "%s", "[RequestSession::take_answer] answer of another kind or community dropped.");
    return kErrForeignAnswer;
  }
  if (decoded->get_error_status() == kErrorStatusTooBig) return kErrAnswerTooBig;
  if ((status = pdu->copy_header(decoded)) != kOk) return status;
  pdu->set_varbinds(decoded->take_varbinds());
  return kOk;
}

// One try's wait: 0 or -210 for an answer, -203 when the time-out ended,
// -251 or -250 when the budget ran out on dropped datagrams, any other code
// when receiving failed.
int RequestSession::await_answer(const Exchange& exchange, IPmsPdu* pdu, IPmsSnmpTarget* target, int* refused) {
  int budget = exchange.timeout;
  int64_t noted = now_ms();
  int status = kErrSocketTimeout;
  while (budget > 0) {
    PacketBuffer datagram;
    PmcAddressPtr sender;
    status = receive_datagram(budget, &datagram, &sender);
    if (status == kErrSocketTimeout) {
      logger()->log(kLogError, "%s", "_send_and_receive(): receive timeout.");
      return status;
    }
    if (status != kOk) {
      logger()->log(kLogError, "_send_and_receive(): error=%d.", status);
      return status;
    }
    logger()->log(kLogDebug, "_send_and_receive(): receive from %s", host_of(target->get_address()));
    // An answer counts only from the address and port the request went to.
    status = exchange.destination->equals(sender.get()) ? check_received_raw_packet(&datagram, pdu, target)
                                                        : kErrForeignAnswer;
    if (status == kOk || status == kErrAnswerTooBig) status = take_answer(&datagram, pdu, exchange);
    if (status == kErrAnswerTooBig) {
      logger()->log(kLogDebug, "%s", "_send_and_receive(): receive packet is too big.");
      return status;
    }
    if (status != kErrForeignAnswer && status != kErrMalformed) return status;
    if (exchange.destination->equals(sender.get())) ++*refused;
    const int64_t now = now_ms();
    budget -= static_cast<int>(now - noted);
    noted = now;
  }
  return status;
}

int not_asked(const IPmsSnmpTarget* target) {
  logger()->log(kLogError, "%s was not asked: it left the tries of its wait budget unanswered.",
                host_of(target->get_address()));
  return kErrSocketTimeout;
}

int RequestSession::_send_and_receive(IPmsPdu* pdu, IPmsSnmpTarget* target, uint32_t* fragments) {
  *fragments = 0;
  if (!pdu || !target) return kErrInvalidArg;
  Exchange exchange;
  if (int status = prepare(pdu, target, &exchange, fragments)) return status;
  logger()->log(kLogInfo, "_send_and_receive(): timeout= %d, retries=%d", exchange.timeout, exchange.retries);
  int status = kErrSocketTimeout;
  int refused = 0;
  WaitBudget* budget = WaitBudgetScope::current();
  if (budget && budget->spent()) return not_asked(target);
  // The same bytes and request id on every try: a late answer to an
  // earlier try is as good as one to this try.
  for (int attempt = 0; attempt < exchange.retries + 1; ++attempt) {
    logger()->log(kLogDebug, "_send_and_receive(): try %d, destination=%s", attempt, host_of(target->get_address()));
    status = socket_->send(exchange.request.cursor(), exchange.request.remaining(), exchange.destination.get());
    if (status != kOk) return status;
    status = await_answer(exchange, pdu, target, &refused);
    if (status != kErrSocketTimeout && status != kErrForeignAnswer && status != kErrMalformed) break;
    if (budget && !budget->spend(1)) break;
  }
  // A time-out after refused answers is no silent device: say so.
  if (refused > 0 && (status == kErrSocketTimeout || status == kErrForeignAnswer || status == kErrMalformed)) {
    logger()->log(kLogError, "_send_and_receive(): %d answers came from %s and were refused (malformed or not ours).",
                  refused, host_of(target->get_address()));
  }
  if (status == kErrAnswerTooBig) *fragments = 2;
  return status;
}

int RequestSession::send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) {
  if (!pdu || !target || !target->get_address()) return kErrInvalidArg;
  if (target->get_security_kind() != kSecurityCommunity || !usable_target(target)) return kErrInvalidArg;
  if (int status = open_socket(target)) return status;
  uint32_t fragments = 0;
  int status = _send_and_receive(pdu, target, &fragments);
  if (fragments != 0) return fragment_process(pdu, target, fragments);
  return status;
}

int RequestSession::fragment_pdu(IPmsPdu* pdu, uint32_t count, IPmsPduList** fragments) {
  *fragments = nullptr;
  PmsPtr<IPmsVarBindList> all(pdu->take_varbinds());
  const size_t total = all ? all->count() : 0;
  if (total / count == 0) {
    logger()->log(kLogError, "[RequestSession::fragment_pdu] can't fragment the packet[%d] any more.",
                  pdu->get_request_id());
    pdu->set_varbinds(all.release());
    return kErrCannotSplit;
  }
  int status = kOk;
  PmsPtr<IPmsPduList> list(create_pdu_list(&status));
  if (!list) return status;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t share = total / count + (i < total % count ? 1 : 0);
    PmsPtr<IPmsPdu> fragment(create_pdu(&status));
    if (!fragment) return status;
    if ((status = fragment->copy_header(pdu)) != kOk) return status;
    IPmsVarBindList* part = all->take_front(share, &status);
    if (!part) return status;
    fragment->set_varbinds(part);
    if ((status = list->push_back(fragment.get())) != kOk) return status;
    fragment.release();
  }
  pdu->set_varbinds(all.release());
  *fragments = list.release();
  return kOk;
}

int RequestSession::fragment_process(IPmsPdu* pdu, IPmsSnmpTarget* target, uint32_t count) {
  IPmsPduList* split = nullptr;
  if (int status = fragment_pdu(pdu, count, &split)) return status;
  PmsPtr<IPmsPduList> fragments(split);
  logger()->log(kLogInfo, "[RequestSession::fragment_process] packet[%d] is fragmented to %d.", pdu->get_request_id(),
                static_cast<int>(count));
  int status = kOk;
  PmsListCursor<IPmsPdu> cursor(fragments.get(), &status);
  if (!cursor) return status;
  for (; IPmsPdu* fragment = cursor.current(); cursor.advance()) {
    uint32_t again = 0;
    status = _send_and_receive(fragment, target, &again);
    if (again != 0) status = fragment_process(fragment, target, again);
    if (status != kOk) return status;
  }
  return merge_fragments(pdu, fragments.get());
}

int ProtocolSession::send_sync(IPmsSnmpPacket* packet) {
  if (!packet) return kErrInvalidArg;
  PmsPacketLoan loan(packet);
  return send_sync(loan.pdu(), loan.target());
}

int ProtocolSession::send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** answers) {
  if (!packet) return kErrInvalidArg;
  PmsPacketLoan loan(packet);
  return send_broad_cast_sync(loan.pdu(), loan.target(), answers);
}

// Every responder is welcome, but its answer must carry this request's id
// and community; anything else is dropped without a trace in the list.
int RequestSession::add_broadcast_answer(PacketBuffer* datagram, const Exchange& exchange,
                                         const IPmcNetworkAddress* sender, IPmsSnmpPacketList* answers) {
  int status = kOk;
  PmsPtr<IPmsSnmpPacket> answer(create_packet(&status));
  if (!answer) return status;
  if ((status = get_component_registry().decode_packet(datagram, answer.get(), kSecurityCommunity)) != kOk) {
    return status;
  }
  if (answer->get_pdu()->get_request_id() != exchange.request_id ||
      !same_text(community_of(answer->get_target()), exchange.community)) {
    logger()->log(kLogDebug, "broad cast: answer of another request from %s dropped.", host_of(sender));
    return kOk;
  }
  if ((status = answer->get_target()->set_address(sender)) != kOk) return status;
  if (answers->push_back(answer.get()) == kOk) answer.release();
  return kOk;
}

int RequestSession::collect_pass(const Exchange& exchange, IPmsSnmpPacketList* answers) {
  int budget = exchange.timeout;
  int64_t noted = now_ms();
  int status = kOk;
  while (budget >= 1) {
    PacketBuffer datagram;
    PmcAddressPtr sender;
    int received = receive_datagram(budget, &datagram, &sender);
    if (received != kOk) return received;
    if (accepted_sender(exchange.destination.get(), sender.get())) {
      bool fresh = false;
      if (int failed = search_new_packet(answers, sender.get(), &fresh)) {
        logger()->log(kLogError, "%s", "[RequestSession::send_broad_cast_sync] fail search_new_packet().");
        return failed;
      }
      if (fresh) {
        logger()->log(kLogDebug, "broad cast: receive from new address:%s", host_of(sender.get()));
        status = add_broadcast_answer(&datagram, exchange, sender.get(), answers);
      }
    }
    const int64_t now = now_ms();
    budget -= static_cast<int>(now - noted);
    noted = now;
  }
  return status;
}

int RequestSession::send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** answers) {
  TraceScope trace(snmp_log, "RequestSession::send_broad_cast_sync");
  if (!pdu || !target || !answers || !target->get_address()) return kErrInvalidArg;
  *answers = nullptr;
  if (target->get_security_kind() != kSecurityCommunity || !usable_broadcast_target(target)) return kErrInvalidArg;
  Exchange exchange;
  int status = open_socket(target);
  if (status == kOk) {
    broadcast_ = true;
    status = socket_->set_broadcast(true);
  }
  if (status == kOk) status = prepare(pdu, target, &exchange, nullptr);
  PmsPtr<IPmsSnmpPacketList> list;
  if (status == kOk) list.reset(create_packet_list(&status));
  if (status != kOk) return status;
  logger()->log(kLogInfo, "broad cast: timeout= %d, retries=%d, destination=%s", exchange.timeout, exchange.retries,
                host_of(target->get_address()));
  for (int pass = 0; pass < exchange.retries + 1; ++pass) {
    logger()->log(kLogDebug, "broad cast: try %d.", pass);
    status = socket_->send(exchange.request.cursor(), exchange.request.remaining(), exchange.destination.get());
    if (status != kOk) break;
    status = collect_pass(exchange, list.get());
    if (status != kOk && status != kErrSocketTimeout) break;
  }
  if (status != kOk && status != kErrSocketTimeout) {
    logger()->log(kLogError, "broad cast: error=%d.", status);
    return status;
  }
  *answers = list.release();
  return kOk;
}

int SessionDispatcher::destroy() {
  delete this;
  return kOk;
}

int SessionDispatcher::session_for(const IPmsSnmpTarget* target, IPmsSession** session) {
  *session = nullptr;
  const int kind = target->get_security_kind();
  const int version = target->get_version();
  const bool v3 = kind == kSecurityUsm && version == kSnmpVersion3;
  const bool community = kind == kSecurityCommunity && (version == kSnmpVersion1 || version == kSnmpVersion2c);
  if (!v3 && !community) return kErrInvalidArg;
  PmsPtr<IPmsSession>& slot = v3 ? v3_session_ : community_session_;
  std::lock_guard<std::mutex> guard(lock_);
  if (!slot && v3) slot.reset(new (std::nothrow) v3RequestSession);
  if (!slot && community) slot.reset(new (std::nothrow) RequestSession);
  if (!slot) return kErrNoMemory;
  *session = slot.get();
  return kOk;
}

int SessionDispatcher::send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) {
  if (!pdu || !target) return kErrInvalidArg;
  IPmsSession* session = nullptr;
  if (int status = session_for(target, &session)) return status;
  return session->send_sync(pdu, target);
}

int SessionDispatcher::send_sync(IPmsSnmpPacket* packet) {
  if (!packet || !packet->get_target()) return kErrInvalidArg;
  IPmsSession* session = nullptr;
  if (int status = session_for(packet->get_target(), &session)) return status;
  return session->send_sync(packet);
}

int SessionDispatcher::send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** answers) {
  if (!packet || !packet->get_target()) return kErrInvalidArg;
  IPmsSession* session = nullptr;
  if (int status = session_for(packet->get_target(), &session)) return status;
  return session->send_broad_cast_sync(packet, answers);
}

int SessionDispatcher::send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** answers) {
  TraceScope trace(snmp_log, "SessionDispatcher::send_broad_cast_sync");
  if (!pdu || !target || !answers) return kErrInvalidArg;
  IPmsSession* session = nullptr;
  if (int status = session_for(target, &session)) return status;
  return session->send_broad_cast_sync(pdu, target, answers);
}

SessionDispatcher* create_session_dispatcher(int* status) {
  SessionDispatcher* dispatcher = new (std::nothrow) SessionDispatcher;
  put_status(status, dispatcher ? kOk : kErrNoMemory);
  return dispatcher;
}

}  // namespace devlink
