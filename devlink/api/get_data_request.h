// GetDataRequest: one exchange or one table walk with a bound device. It
// hides the choice between a community target and an SNMPv3 target, the
// message-size limit of the transport and the GETNEXT walk of a table.
// A request belongs to the thread that made it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/message/pms_pdu.h"
#include "devlink/snmp/message/pms_snmp_target.h"
#include "devlink/snmp/session/nqe_plugin_usm.h"
#include "devlink/snmp/session/request_session.h"
#include "devlink/snmp/transport/pmc_network_address.h"

namespace devlink {

// The SNMPv3 values a request hands to its target; the texts are lent.
struct UsmCredentials {
  const char* user_name = "";
  int security_level = 0;
  int auth_protocol = 0;
  int priv_protocol = 0;
  const char* auth_pass_phrase = "";
  const char* priv_pass_phrase = "";
  const char* context_name = "";
};

// The credentials as the object holds them now.
UsmCredentials credentials_of(const INQEPluginUSM& usm);

// The index of a table row: the sub-identifiers after its column's OID.
using RowIndex = std::vector<uint32_t>;

// Message-size limits of the transports: UDP datagrams over IP, and the
// smallest datagram IPX carries.
inline constexpr size_t kMaxMessageUdp = 1400;
inline constexpr size_t kMaxMessageOther = 546;

class GetDataRequest {
 public:
  GetDataRequest() = default;
  GetDataRequest(const GetDataRequest&) = delete;
  GetDataRequest& operator=(const GetDataRequest&) = delete;
  virtual ~GetDataRequest() = default;

  virtual void release() { delete this; }
  // Kept over re-initialisation; at most 255 characters are taken.
  virtual void set_community(const char* community);
  // Makes a fresh address, target and PDU. Version code 2 makes an SNMPv3
  // target, every other code a community target that sends SNMPv1.
  virtual int init(const char* address, int protocol, uint16_t port, int version, const UsmCredentials& credentials,
                   int timeout_ms, int retries, size_t max_message_size);
  // Adds a varbind without value; with add_instance the scalar instance 0.
  virtual int add_oid_string(const char* oid, bool add_instance);
  // Adds oid.suffix with an INTEGER value, for a SET.
  virtual int add_oid_value(const char* oid, const char* suffix, int32_t value);
  // SET: noSuchName, noAccess, noCreation or notWritable in the answer give
  // kErrNoData, every other error status kErrSystem.
  virtual int set_data();
  // GETNEXT walk below root: one row per index, appended to rows, its
  // varbinds in column order, each named column.index; a cell the device
  // lacks is NULL. The first column is held to root, every other one to its
  // own OID. Ends with 0 when no column answers a later index inside its
  // subtree (one that leaves it, does not advance, or reports the end of
  // the agent's view), or at an SNMPv1 noSuchName.
  virtual int get_data(IPmsPduList* rows, const char* root);
  // GET: the text of the first value, cut to capacity - 1 bytes and ended
  // by a NUL; the buffer stays untouched when the value has no text.
  virtual int get_string(char* buffer, size_t capacity);
  // GET: up to count values in order; a value the device lacks, or every
  // value of an answer with an error status, leaves its entry untouched;
  // kErrNoData when fewer varbinds came back than were asked.
  virtual int get_integers(int32_t* values, size_t count);
  virtual int get_integer(int32_t* value);
  // The address kind of a text: 1 IPv4, 2 IPX, 4 IPv6, 0 other.
  virtual int get_address_kind(const char* address, int* kind);

  // The target of the exchanges, for tests and callers that adjust it.
  IPmsSnmpTarget* target() const;
  IPmsPdu* pdu() const { return pdu_.get(); }

 private:
  int init_v3_target(int timeout_ms, int retries, const UsmCredentials& credentials);
  int init_community_target(int timeout_ms, int retries);
  int exchange(int type);
  int get_without_missing(std::vector<size_t>* positions);
  int walk_step(IPmsPduList* rows, std::span<const PmsPtr<IPmsOid>> columns, RowIndex* index, bool* more);

  PmsPtr<IPmsPdu> pdu_;
  PmsPtr<SessionDispatcher> dispatcher_;
  PmsPtr<CPmsCommunityTarget> community_target_;
  PmsPtr<CPmsV3Target> v3_target_;
  PmcAddressPtr address_;
  char community_[256] = "public";
  int version_ = kSnmpVersionCodeUnset;
};

// Makes a request; null with kErrNoMemory in *status when memory runs out.
GetDataRequest* pmc_create_get_data(int* status = nullptr);

// The failure log of the request layer: one Error line of the category
// "NQE" naming the failed step; answers code.
int log_request_failure(const char* step, int code);

// A device as the collectors and the option reader bind their requests to
// it; the texts are lent.
struct DeviceBinding {
  const char* address = "";
  int protocol = 0;
  uint16_t port = 0;
  int version = kSnmpVersionCodeUnset;
  UsmCredentials credentials;
  int timeout_ms = 0;
  int retries = 0;
  size_t max_message_size = 0;
};

// GetDataRequest::init for the device, a failure logged.
int init_device_request(GetDataRequest* request, const DeviceBinding& device);
// Makes a request, applies the community when one is given and initialises
// it for the device; each failed step is logged.
int make_device_request(const DeviceBinding& device, const char* community, PmsPtr<GetDataRequest>* request);
// Adds the columns and walks from the first into a new row list; a failed
// add or walk is logged, a row list that cannot be made is not.
int walk_columns(GetDataRequest* request, std::span<const char* const> columns, PmsPtr<IPmsPduList>* rows);

}  // namespace devlink
