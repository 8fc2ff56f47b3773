// Device discovery: one GET of sysObjectID sent as a broadcast (IPv4, IPX)
// or a multicast (IPv6), or to the one address the caller names, and per
// library instance the responders of a supported model that pass the
// caller's filters, handed out newest first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "devlink/api/get_data_request.h"
#include "devlink/snmp/message/pms_snmp_packet.h"
#include "devlink/snmp/session/nqe_plugin_usm.h"

namespace devlink {

// The discovery request: a get-data request whose OIDs always name the
// scalar instance and whose GET goes out as a broadcast.
class FindDeviceRequest final : public GetDataRequest {
 public:
  void release() override { delete this; }
  // The flag is not used: the instance sub-identifier 0 is always added.
  int add_oid_string(const char* oid, bool add_instance) override;
  // Sends the PDU as a GET to the target's address and hands over one
  // packet per responder. Blocks for the target's time-out and retries.
  int send_broad_cast(IPmsSnmpPacketList** answers);
};

FindDeviceRequest* pmc_create_find_device_snmp(int* status = nullptr);

// A model the library supports: a sysObjectID prefix and its display name.
// A table ends with a row whose prefix is null.
struct ModelRow {
  const char* prefix;
  const char* name;
};
extern const ModelRow kModelTable[];

struct DiscoveredDevice {
  char sys_object_id[64] = {};
  char model_name[64] = {};
  char address[64] = {};
  DiscoveredDevice* next = nullptr;
};

class DiscoveryContext {
 public:
  static constexpr size_t kFilterSlots = 50;
  static constexpr size_t kTextSize = 64;

  DiscoveryContext() = default;
  DiscoveryContext(const DiscoveryContext&) = delete;
  DiscoveryContext& operator=(const DiscoveryContext&) = delete;
  virtual ~DiscoveryContext();

  // Replaces the request and drops the results of the last search.
  int create_request(int protocol, const char* destination, const INQEPluginUSM& usm, int timeout_ms, int retries,
                     size_t max_message_size);
  // The search: the responders of the table's models that pass the filters.
  int run_discovery(const ModelRow* models, int* count);
  void set_community(const char* community);
  // Dropped when every slot is taken.
  void add_filter(const char* filter);
  void clear_filters();
  void reset_position();
  // The next result's texts (kTextSize bytes each); false at the end.
  bool next_device(char* address, char* model_name, uint8_t* flag, char* sys_object_id);

 private:
  struct ResultList {
    int32_t count = 0;
    int32_t cursor = 0;
    DiscoveredDevice* first = nullptr;
  };

  void discard_results();
  bool passes_filters(const char* sys_object_id) const;
  int keep_answer(const IPmsSnmpPacket& packet);

  PmsPtr<FindDeviceRequest> request_;
  ResultList* results_ = nullptr;
  char filters_[kFilterSlots][kTextSize] = {};
  const ModelRow* models_ = nullptr;
  char community_[256] = {};
};

// The whole search of one library instance (maximum message size 0: the
// transport's largest).
int find_devices(DiscoveryContext* context, INQEPluginUSM* usm, const char* instance_community, const char* destination,
                 int protocol, int version, const NQEUsmInfo* credentials, int* count, int timeout_ms, int retries,
                 size_t max_message_size);

}  // namespace devlink
