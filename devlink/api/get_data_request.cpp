#include "devlink/api/get_data_request.h"

#include <cstring>
#include <new>

#include "devlink/api/host_network_helpers.h"
#include "devlink/api/table_row.h"
#include "devlink/snmp/log/log_category.h"
#include "devlink/snmp/log/log_interfaces.h"
#include "devlink/snmp/message/pms_oid.h"
#include "devlink/snmp/message/pms_value_factory.h"
#include "devlink/snmp/session/request_session.h"
#include "devlink/snmp/transport/pmc_network_helpers.h"

namespace devlink {
namespace {

constexpr int32_t kErrorStatusNoSuchName = 2;
constexpr int32_t kErrorStatusNoAccess = 6;
constexpr int32_t kErrorStatusNoCreation = 11;
constexpr int32_t kErrorStatusNotWritable = 17;

size_t message_limit(int protocol) {
  const bool udp = protocol == IPmcNetworkAddress::kProtocolUdpIpv4 || protocol == IPmcNetworkAddress::kProtocolUdpIpv6;
  return udp ? kMaxMessageUdp : kMaxMessageOther;
}

// No value an agent can give: NULL of an unanswered varbind, or one of the
// SNMPv2 exceptions.
bool is_absent(const IPmsValue* value) {
  if (!value) return true;
  const int type = value->get_type();
  return type == kPmsNull || type == kPmsNoSuchObject || type == kPmsNoSuchInstance || type == kPmsEndOfMibView;
}

// Whether a follows b in the numeric order of sub-identifiers, the order in
// which an agent hands out GETNEXT successors.
bool oid_after(const IPmsOid* a, const IPmsOid* b) {
  const size_t common = a->length() < b->length() ? a->length() : b->length();
  for (size_t i = 0; i < common; ++i) {
    const uint32_t x = a->element_at(i);
    const uint32_t y = b->element_at(i);
    if (x != y) return x > y;
  }
  return a->length() > b->length();
}

// The first value of the answer, or null when the agent gave none.
const IPmsValue* first_value(const IPmsPdu* pdu) {
  if (pdu->get_error_status() != 0) return nullptr;
  const IPmsVarBindList* list = pdu->get_varbinds();
  const IPmsVarBind* varbind = list && list->count() ? list->at(0) : nullptr;
  const IPmsValue* value = varbind ? varbind->get_value() : nullptr;
  return is_absent(value) ? nullptr : value;
}

}  // namespace

UsmCredentials credentials_of(const INQEPluginUSM& usm) {
  return {usm.get_user_name(),        usm.get_security_level(),   usm.get_auth_protocol(), usm.get_priv_protocol(),
          usm.get_auth_pass_phrase(), usm.get_priv_pass_phrase(), usm.get_context_name()};
}

void GetDataRequest::set_community(const char* community) {
  copy_bounded_text(community_, sizeof community_, community);
}

IPmsSnmpTarget* GetDataRequest::target() const {
  if (version_ == kSnmpVersionCodeV3) return v3_target_.get();
  return community_target_.get();
}

int GetDataRequest::init(const char* address, int protocol, uint16_t port, int version,
                         const UsmCredentials& credentials, int timeout_ms, int retries, size_t max_message_size) {
  int status = kOk;
  address_.reset(create_network_address(&status));
  if (!address_) return status;
  if ((status = address_->set(address, protocol, port))) return status;
  const size_t limit = message_limit(address_->protocol());
  const size_t size = max_message_size == 0 || max_message_size > limit ? limit : max_message_size;
  version_ = version;
  status = version == kSnmpVersionCodeV3 ? init_v3_target(timeout_ms, retries, credentials)
                                         : init_community_target(timeout_ms, retries);
  if (status) return status;
  if ((status = target()->set_max_message_size(size))) return status;
  pdu_.reset(create_pdu(&status));
  return status;
}

int GetDataRequest::init_v3_target(int timeout_ms, int retries, const UsmCredentials& credentials) {
  int status = kOk;
  v3_target_.reset(create_v3_target(&status));
  if (!v3_target_) return status;
  CPmsV3Target& target = *v3_target_;
  const int steps[] = {
      target.set_timeout(timeout_ms),
      target.set_retries(retries),
      target.set_version(kSnmpVersion3),
      target.set_address(address_.get()),
      target.set_user_name(credentials.user_name),
      target.set_security_level(credentials.security_level),
      target.set_auth_protocol(credentials.auth_protocol),
      target.set_priv_protocol(credentials.priv_protocol),
      target.set_auth_pass_phrase(credentials.auth_pass_phrase),
      target.set_priv_pass_phrase(credentials.priv_pass_phrase),
      target.set_context_name(credentials.context_name),
  };
  for (int step : steps) {
    if (step) return step;
  }
  return kOk;
}

int GetDataRequest::init_community_target(int timeout_ms, int retries) {
  int status = kOk;
  community_target_.reset(create_community_target(&status));
  if (!community_target_) return status;
  CPmsCommunityTarget& target = *community_target_;
  const int steps[] = {
      target.set_timeout(timeout_ms),   target.set_retries(retries),        target.set_version(kSnmpVersion1),
      target.set_community(community_), target.set_address(address_.get()),
  };
  for (int step : steps) {
    if (step) return step;
  }
  return kOk;
}

int GetDataRequest::add_oid_string(const char* oid, bool add_instance) {
  if (!pdu_) return kErrNotBound;
  int status = kOk;
  PmsPtr<IPmsOid> name(create_oid_from_text(oid, &status));
  if (!name) return status;
  if (add_instance && (status = name->append_subid(0))) return status;
  if ((status = pdu_->add_varbind(name.get(), nullptr))) return status;
  name.release();
  return kOk;
}

int GetDataRequest::add_oid_value(const char* oid, const char* suffix, int32_t value) {
  if (!pdu_) return kErrNotBound;
  int status = kOk;
  PmsPtr<IPmsOid> name(create_oid_from_text(oid, &status));
  if (!name) return status;
  if ((status = name->append_text(suffix))) return status;
  PmsPtr<IPmsValue> number(create_integer_value(value, kPmsInteger, &status));
  if (!number) return status;
  if ((status = pdu_->add_varbind(name.get(), number.get()))) return status;
  name.release();
  number.release();
  return kOk;
}

int GetDataRequest::exchange(int type) {
  if (!pdu_ || !target()) return kErrNotBound;
  pdu_->set_type(type);
  int status = kOk;
  PmsPtr<SessionDispatcher> dispatcher(create_session_dispatcher(&status));
  if (!dispatcher) return status;
  return dispatcher->send_sync(pdu_.get(), target());
}

// A refused SET is never a success: the error statuses that say the object
// cannot be written give kErrNoData, every other one a general failure.
int GetDataRequest::set_data() {
  if (int status = exchange(kPduSetRequest)) return status;
  static constexpr int32_t kNoData[] = {kErrorStatusNoSuchName, kErrorStatusNoAccess, kErrorStatusNoCreation,
                                        kErrorStatusNotWritable};
  const int32_t error = pdu_->get_error_status();
  if (error == 0) return kOk;
  for (int32_t status : kNoData) {
    if (error == status) return kErrNoData;
  }
  return kErrSystem;
}

int GetDataRequest::get_integer(int32_t* value) {
  if (!value) return kErrInvalidArg;
  return get_integers(value, 1);
}

int GetDataRequest::get_integers(int32_t* values, size_t count) {
  if (!values) return kErrInvalidArg;
  if (int status = exchange(kPduGetRequest)) return status;
  if (pdu_->get_error_status() != 0) return kErrNoData;
  const IPmsVarBindList* list = pdu_->get_varbinds();
  for (size_t i = 0; i < count; ++i) {
    const IPmsVarBind* varbind = list && i < list->count() ? list->at(i) : nullptr;
    if (!varbind || is_absent(varbind->get_value())) return kErrNoData;
    int status = kOk;
    const int32_t number = varbind->get_value()->get_int32(&status);
    if (status) return status;
    values[i] = number;
  }
  return kOk;
}

int GetDataRequest::get_string(char* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return kErrInvalidArg;
  if (int status = exchange(kPduGetRequest)) return status;
  const IPmsValue* value = first_value(pdu_.get());
  if (!value) return kErrNoData;
  return copy_value_text(value, buffer, capacity);
}

int GetDataRequest::get_data(IPmsPduList* rows, const char* root) {
  if (!rows || !root) return kErrInvalidArg;
  if (!pdu_ || varbind_count(pdu_.get()) == 0) return kErrNotBound;
  int status = kOk;
  PmsPtr<IPmsOid> root_oid(create_oid_from_text(root, &status));
  if (!root_oid) return status;
  bool more = true;
  while (more) {
    PmsPtr<IPmsValue> previous(pdu_->get_varbinds()->at(0)->get_name()->clone(&status));
    if (!previous) return status;
    if ((status = walk_step(rows, root_oid.get(), previous->as_oid(), &more))) return status;
  }
  return kOk;
}

// One GETNEXT of the walk; *more stays true while the answer is a row.
int GetDataRequest::walk_step(IPmsPduList* rows, const IPmsOid* root, const IPmsOid* previous, bool* more) {
  *more = false;
  const size_t columns = varbind_count(pdu_.get());
  if (int status = exchange(kPduGetNextRequest)) return status;
  const int32_t error = pdu_->get_error_status();
  // An SNMPv1 agent answers noSuchName past the end of its view.
  if (error == kErrorStatusNoSuchName) return kOk;
  if (error != 0) return kErrNoData;
  const size_t answered = varbind_count(pdu_.get());
  if (answered == 0) return kErrNoData;
  if (answered != columns) return kErrMalformed;
  const IPmsVarBind* first = pdu_->get_varbinds()->at(0);
  const IPmsOid* name = first->get_name();
  // An agent that answers a name it was given, or one before it, would
  // keep the walk going for ever.
  if (!name || is_absent(first->get_value()) || !oid_after(name, previous)) return kOk;
  int status = kOk;
  const int relation = name->compare(root, &status);
  if (status) return status;
  if (relation != kOidDescendant && relation != kOidAncestor) return kOk;
  PmsPtr<IPmsPdu> row(pdu_->clone(&status));
  if (!row) return status;
  if ((status = rows->push_back(row.get()))) return status;
  row.release();
  *more = true;
  return kOk;
}

int GetDataRequest::get_address_kind(const char* address, int* kind) { return detect_address_kind_of(address, kind); }

GetDataRequest* pmc_create_get_data(int* status) {
  GetDataRequest* request = new (std::nothrow) GetDataRequest;
  put_status(status, request ? kOk : kErrNoMemory);
  return request;
}

int log_request_failure(const char* step, int code) {
  log_module("NQE", kLogError, "%s failed. (%d)", step, code);
  return code;
}

int init_device_request(GetDataRequest* request, const DeviceBinding& device) {
  const int status = request->init(device.address, device.protocol, device.port, device.version, device.credentials,
                                   device.timeout_ms, device.retries, device.max_message_size);
  return status ? log_request_failure("pGetData->init()", status) : kOk;
}

int make_device_request(const DeviceBinding& device, const char* community, PmsPtr<GetDataRequest>* request) {
  int status = kOk;
  request->reset(pmc_create_get_data(&status));
  if (!*request) return log_request_failure("pmc_create_get_data()", status);
  if (community) (*request)->set_community(community);
  return init_device_request(request->get(), device);
}

int walk_columns(GetDataRequest* request, std::span<const char* const> columns, PmsPtr<IPmsPduList>* rows) {
  for (const char* column : columns) {
    if (int status = request->add_oid_string(column, false))
      return log_request_failure("pGetData->add_oid_string()", status);
  }
  int status = kOk;
  rows->reset(create_pdu_list(&status));
  if (!*rows) return status;
  if ((status = request->get_data(rows->get(), columns[0]))) {
    rows->reset();
    return log_request_failure("pGetData->get_data()", status);
  }
  return kOk;
}

}  // namespace devlink
