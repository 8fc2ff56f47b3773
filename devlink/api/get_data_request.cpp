// GetDataRequest.
#include "devlink/api/get_data_request.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>
#include <vector>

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

// The sub-identifiers of name below column; false when name does not lie
// below it.
bool index_below(const IPmsOid* name, const IPmsOid* column, RowIndex* index) {
  index->clear();
  if (!name) return false;
  constexpr size_t kArcs = 128;
  uint32_t name_arcs[kArcs];
  size_t name_length = 0;
  size_t column_length = 0;
  const char* name_text = oid_text(name, &name_length);
  const char* column_text = oid_text(column, &column_length);
  // Most names spell their column as it is written: only the index is
  // read then. Otherwise both are read arc by arc.
  if (column_length > 0 && name_length > column_length + 1 && name_text[column_length] == '.' &&
      std::memcmp(name_text, column_text, column_length) == 0) {
    const size_t count = dotted_arcs(name_text + column_length + 1, name_length - column_length - 1, name_arcs, kArcs);
    index->assign(name_arcs, name_arcs + count);
    return count > 0;
  }
  uint32_t column_arcs[kArcs];
  const size_t names = oid_arcs(name, name_arcs, kArcs);
  const size_t columns = oid_arcs(column, column_arcs, kArcs);
  if (names <= columns || !std::equal(column_arcs, column_arcs + columns, name_arcs)) return false;
  index->assign(name_arcs + columns, name_arcs + names);
  return true;
}

int clear_value(IPmsVarBind* varbind) {
  int status = kOk;
  IPmsValue* null = create_value_by_asn_type(kPmsNull, &status);
  if (!null) return status;
  varbind->set_value(null);
  return kOk;
}

// The varbind becomes column.index with a NULL value.
int set_cell(IPmsVarBind* varbind, const IPmsOid* column, const RowIndex& index) {
  int status = kOk;
  PmsPtr<IPmsOid> name(column->clone(&status));
  if (!name) return status;
  for (uint32_t subid : index) {
    if ((status = name->append_subid(subid))) return status;
  }
  varbind->set_name(name.release());
  return clear_value(varbind);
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
  // Kept for the request's exchanges, so that a walk goes over one socket.
  if (!dispatcher_) dispatcher_.reset(create_session_dispatcher(&status));
  if (!dispatcher_) return status;
  return dispatcher_->send_sync(pdu_.get(), target());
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
  if (int status = exchange(kPduGetRequest)) return status;
  const IPmsValue* answer = first_value(pdu_.get());
  if (!answer) return kErrNoData;
  int status = kOk;
  const int32_t number = answer->get_int32(&status);
  if (status) return status;
  *value = number;
  return kOk;
}

// An object the device lacks leaves its value as it was, and an error
// status is no failure: the caller keeps what the device could answer. An
// SNMPv1 agent refuses the whole GET with noSuchName naming one object it
// lacks, so the GET goes again without that object until the rest answer.
int GetDataRequest::get_integers(int32_t* values, size_t count) {
  if (!values) return kErrInvalidArg;
  if (!pdu_) return kErrNotBound;
  const size_t asked = varbind_count(pdu_.get());
  std::vector<size_t> positions(asked);
  std::iota(positions.begin(), positions.end(), size_t{0});
  if (int status = get_without_missing(&positions)) return status;
  const IPmsVarBindList* list = pdu_->get_varbinds();
  const size_t answered = list ? list->count() : 0;
  for (size_t i = 0; pdu_->get_error_status() == 0 && i < answered && i < positions.size(); ++i) {
    const IPmsValue* value = list->at(i)->get_value();
    if (positions[i] >= count || is_absent(value)) continue;
    int status = kOk;
    const int32_t number = value->get_int32(&status);
    if (status) return status;
    values[positions[i]] = number;
  }
  return asked < count || answered < positions.size() ? kErrNoData : kOk;
}

// GET; after an SNMPv1 noSuchName the named varbind leaves the PDU and its
// position the list, and the GET goes again, at most once a varbind.
int GetDataRequest::get_without_missing(std::vector<size_t>* positions) {
  for (;;) {
    if (int status = exchange(kPduGetRequest)) return status;
    const int64_t failed = pdu_->get_error_index();
    if (pdu_->get_error_status() != kErrorStatusNoSuchName || positions->size() < 2 || failed < 1 ||
        failed > static_cast<int64_t>(positions->size()) || varbind_count(pdu_.get()) != positions->size()) {
      return kOk;
    }
    IPmsVarBindList* list = pdu_->get_varbinds();
    if (int status = list->remove_at(static_cast<size_t>(failed - 1))) return status;
    positions->erase(positions->begin() + (failed - 1));
    for (size_t i = 0; i < list->count(); ++i) {
      if (int status = clear_value(list->at(i))) return status;
    }
  }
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
  // Each answer is held to its own column, the first to the root.
  std::vector<PmsPtr<IPmsOid>> columns;
  columns.emplace_back(create_oid_from_text(root, &status));
  if (!columns.back()) return status;
  const IPmsVarBindList* added = pdu_->get_varbinds();
  for (size_t i = 1; i < added->count(); ++i) {
    columns.emplace_back(added->at(i)->get_name()->clone(&status));
    if (!columns.back()) return status;
  }
  RowIndex index;
  bool more = true;
  while (more) {
    if ((status = walk_step(rows, columns, &index, &more))) return status;
  }
  return kOk;
}

// One GETNEXT of the walk; *more stays true while the answer is a row. The
// row is the smallest index that any column answered past the last row:
// the cells of that index are the row's, a column that answered a later
// index lacks the cell, which the row then holds as NULL under its own name.
int GetDataRequest::walk_step(IPmsPduList* rows, std::span<const PmsPtr<IPmsOid>> columns, RowIndex* index,
                              bool* more) {
  *more = false;
  if (int status = exchange(kPduGetNextRequest)) return status;
  const int32_t error = pdu_->get_error_status();
  // An SNMPv1 agent answers noSuchName past the end of its view.
  if (error == kErrorStatusNoSuchName) return kOk;
  if (error != 0) return kErrNoData;
  const size_t answered = varbind_count(pdu_.get());
  if (answered == 0) return kErrNoData;
  if (answered != columns.size()) return kErrMalformed;
  IPmsVarBindList* list = pdu_->get_varbinds();
  std::vector<RowIndex> cells(columns.size());
  const RowIndex* next = nullptr;
  for (size_t i = 0; i < columns.size(); ++i) {
    const IPmsVarBind* cell = list->at(i);
    // An agent that answers a name it was given, or one before it, would
    // keep the walk going for ever: such a cell is past its column's end.
    if (is_absent(cell->get_value()) || !index_below(cell->get_name(), columns[i].get(), &cells[i]) ||
        cells[i] <= *index) {
      cells[i].clear();
      continue;
    }
    if (!next || cells[i] < *next) next = &cells[i];
  }
  if (!next) return kOk;
  *index = *next;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (cells[i] != *index) {
      if (int status = set_cell(list->at(i), columns[i].get(), *index)) return status;
    }
  }
  int status = kOk;
  PmsPtr<IPmsPdu> row(pdu_->clone(&status));
  if (!row) return status;
  if ((status = rows->push_back(row.get()))) return status;
  row.release();
  // The next request asks for the successors of this row's index in every
  // column, without the values just read.
  for (size_t i = 0; i < columns.size(); ++i) {
    if ((status = clear_value(list->at(i)))) return status;
  }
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
