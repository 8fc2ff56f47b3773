// Device discovery.
#include "devlink/api/discovery_context.h"

#include <cstring>
#include <new>

#include "devlink/api/device_info.h"
#include "devlink/api/host_network_helpers.h"
#include "devlink/api/nqe_kisyu_qrnwt_option.h"
#include "devlink/api/table_row.h"
#include "devlink/snmp/message/pms_oid.h"
#include "devlink/snmp/message/pms_value_factory.h"
#include "devlink/snmp/session/request_session.h"
#include "devlink/snmp/transport/pmc_network_address.h"

namespace devlink {

namespace {

// Finds supported devices with one broadcast GET of sysObjectID. find_devices stores the
// credentials and community, then create_request builds a bound request and an empty result list,
// and run_discovery sends the GET and passes each answer to keep_answer. Answers that match a
// model row and the filters go into a linked list, which next_device reads through a cursor kept
// in that list. Filters and community stay in the context from one search to the next, while
// request and results are replaced.
constexpr char kSysObjectId[] = "1.3.6.1.2.1.1.2";

// The model row whose prefix begins the identifier, which ends there or
// goes on with ".".
const ModelRow* model_of(const ModelRow* models, const char* sys_object_id) {
  for (const ModelRow* row = models; row && row->prefix; ++row) {
    const size_t length = strlen(row->prefix);
    if (strncmp(sys_object_id, row->prefix, length) != 0) continue;
    // The strncmp match proves the text has at least length characters, so this index is in range.
    // A prefix 1.3.6.1.4.1.9 takes 1.3.6.1.4.1.9.5 but not 1.3.6.1.4.1.99, where the next
    // character is a digit.
    if (sys_object_id[length] == '\0' || sys_object_id[length] == '.') return row;
  }
  return nullptr;
}

}  // namespace

const ModelRow kModelTable[] = {
    {kSupportedModelObjectId, DEVLINK_SUPPORTED_MODEL_NAME},
    {nullptr, nullptr},
};

// Forcing the flag turns 1.3.6.1.2.1.1.2 into 1.3.6.1.2.1.1.2.0, the instance a GET has to name.
int FindDeviceRequest::add_oid_string(const char* oid, bool) { return GetDataRequest::add_oid_string(oid, true); }

int FindDeviceRequest::send_broad_cast(IPmsSnmpPacketList** answers) {
  if (!answers || !pdu() || !target()) return kErrNotBound;
  pdu()->set_type(kPduGetRequest);
  int status = kOk;
  // The dispatcher lives for this one call; the base class keeps its own for exchange().
  PmsPtr<SessionDispatcher> dispatcher(create_session_dispatcher(&status));
  if (!dispatcher) return status;
  return dispatcher->send_broad_cast_sync(pdu(), target(), answers);
}

FindDeviceRequest* pmc_create_find_device_snmp(int* status) {
  FindDeviceRequest* request = new (std::nothrow) FindDeviceRequest;
  put_status(status, request ? kOk : kErrNoMemory);
  return request;
}

DiscoveryContext::~DiscoveryContext() { discard_results(); }

void DiscoveryContext::discard_results() {
  if (!results_) return;
  while (DiscoveredDevice* device = results_->first) {
    // The head moves on before the delete, because next is stored inside the node being freed.
    results_->first = device->next;
    delete device;
  }
  delete results_;
  results_ = nullptr;
}

int DiscoveryContext::create_request(int protocol, const char* destination, const INQEPluginUSM& usm, int timeout_ms,
                                     int retries, size_t max_message_size) {
  request_.reset();
  // From here until the last step results_ is null, so after any failure below run_discovery
  // answers kErrNotBound.
  discard_results();
  int status = kOk;
  request_.reset(pmc_create_find_device_snmp(&status));
  if (!request_) return log_request_failure("pmc_create_find_device_snmp()", status);
  int kind = 0;
  if ((status = request_->get_address_kind(destination, &kind))) return status;
  if (kind != protocol) return kErrInvalidArg;
  const uint16_t port =
      protocol == IPmcNetworkAddress::kProtocolIpx ? kSnmpPortIpx : CNQEDevCommOption::snmp_udp_port();
  // This must come before init, which hands the community to the target. With an empty text the
  // request keeps its default, "public".
  if (community_[0]) request_->set_community(community_);
  status = request_->init(destination, protocol, port, usm.get_version(), credentials_of(usm), timeout_ms, retries,
                          max_message_size);
  if (status) return log_request_failure("m_pFindDeviceSnmp->init()", status);
  results_ = new (std::nothrow) ResultList;
  return results_ ? kOk : kErrNoMemory;
}

int DiscoveryContext::run_discovery(const ModelRow* models, int* count) {
  *count = 0;
  models_ = models;
  if (!request_ || !results_) return kErrNotBound;
  if (int status = request_->add_oid_string(kSysObjectId, true)) {
    return log_request_failure("m_pFindDeviceSnmp->add_oid_string()", status);
  }
  IPmsSnmpPacketList* answers = nullptr;
  if (int status = request_->send_broad_cast(&answers)) {
    return log_request_failure("m_pFindDeviceSnmp->send_broad_cast()", status);
  }
  // Takes ownership of the packet list, so the early returns below release it too.
  PmsPtr<IPmsSnmpPacketList> owned(answers);
  int status = kOk;
  PmsListCursor<IPmsSnmpPacket> cursor(answers, &status);
  if (!cursor) return status;
  for (; const IPmsSnmpPacket* packet = cursor.current(); cursor.advance()) {
    // Only a failed allocation ends the loop. *count then stays 0, though the devices kept so far
    // remain in the list.
    if ((status = keep_answer(*packet))) return status;
  }
  *count = results_->count;
  return kOk;
}

// An answer of a supported model that passes the filters becomes the newest
// result; any other answer is skipped.
int DiscoveryContext::keep_answer(const IPmsSnmpPacket& packet) {
  const IPmsPdu* pdu = packet.get_pdu();
  const IPmsVarBindList* list = pdu ? pdu->get_varbinds() : nullptr;
  const IPmsVarBind* varbind = list && list->count() ? list->at(0) : nullptr;
  const IPmsValue* value = varbind ? varbind->get_value() : nullptr;
  const IPmsSnmpTarget* target = packet.get_target();
  // An answer without a value or a sender address counts as skipped, not failed, so one odd
  // responder does not end the search.
  if (!value || !target || !target->get_address()) return kOk;
  int status = kOk;
  std::unique_ptr<CPmsByteString> text(value->to_text(&status));
  if (!text) return kOk;
  const ModelRow* row = model_of(models_, text->c_str());
  if (!row || !passes_filters(text->c_str())) return kOk;
  auto* device = new (std::nothrow) DiscoveredDevice;
  if (!device) return kErrNoMemory;
  copy_bounded_text(device->sys_object_id, sizeof device->sys_object_id, text->c_str());
  copy_bounded_text(device->model_name, sizeof device->model_name, row->name);
  copy_bounded_text(device->address, sizeof device->address, host_of(target->get_address()));
  // Inserting at the head makes the order newest first: answers A, B, C are handed out as C, B, A.
  device->next = results_->first;
  results_->first = device;
  ++results_->count;
  return kOk;
}

bool DiscoveryContext::passes_filters(const char* sys_object_id) const {
  // add_filter fills the lowest free slot and clear_filters empties them all, so an empty first
  // slot means no filter is set and every model passes.
  if (!filters_[0][0]) return true;
  for (const char(&filter)[kTextSize] : filters_) {
    // Empty slots must be skipped, since a comparison over zero characters would match everything.
    // One matching filter is enough, and the match is by plain text, with no check for a "." after
    // it.
    if (filter[0] && strncmp(sys_object_id, filter, strlen(filter)) == 0) return true;
  }
  return false;
}

void DiscoveryContext::set_community(const char* community) {
  // A null or empty text leaves the earlier community in place.
  if (community && *community) copy_bounded_text(community_, sizeof community_, community);
}

void DiscoveryContext::add_filter(const char* filter) {
  for (char(&slot)[kTextSize] : filters_) {
    if (slot[0]) continue;
    copy_bounded_text(slot, sizeof slot, filter);
    return;
  }
}

void DiscoveryContext::clear_filters() { memset(filters_, 0, sizeof filters_); }

void DiscoveryContext::reset_position() {
  if (results_) results_->cursor = 0;
}

bool DiscoveryContext::next_device(char* address, char* model_name, uint8_t* flag, char* sys_object_id) {
  if (!results_ || results_->cursor >= results_->count) return false;
  const DiscoveredDevice* device = results_->first;
  // The cursor is an index, so each call walks from the head: with cursor 2 it follows two links
  // to the third device.
  for (int32_t i = 0; device && i < results_->cursor; ++i) device = device->next;
  if (!device) return false;
  copy_bounded_text(address, kTextSize, device->address);
  copy_bounded_text(model_name, kTextSize, device->model_name);
  copy_bounded_text(sys_object_id, kTextSize, device->sys_object_id);
  *flag = 0;
  ++results_->cursor;
  return true;
}

int find_devices(DiscoveryContext* context, INQEPluginUSM* usm, const char* instance_community, const char* destination,
                 int protocol, int version, const NQEUsmInfo* credentials, int* count, int timeout_ms, int retries,
                 size_t max_message_size) {
  const bool ip = protocol == IPmcNetworkAddress::kProtocolUdpIpv4 || protocol == IPmcNetworkAddress::kProtocolIpx;
  if (!ip && protocol != IPmcNetworkAddress::kProtocolUdpIpv6) return kErrNotSupported;
  if (!destination) destination = ip ? "255.255.255.255" : "ff02::1";
  // Has to precede create_request, which reads the version and credentials back from usm.
  usm->set_credentials(version, credentials);
  if (instance_community && *instance_community) context->set_community(instance_community);
  // On failure *count is not written; only run_discovery sets it.
  if (int status = context->create_request(protocol, destination, *usm, timeout_ms, retries, max_message_size)) {
    return status;
  }
  return context->run_discovery(kModelTable, count);
}

}  // namespace devlink
