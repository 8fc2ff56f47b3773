// CNQEDevCommOption: the device option reader. refresh_options reads over
// SNMP which option units a device has and a handful of its settings into
// fixed-size fields; get_option answers option keys ("HardDisk",
// "NumberOfInputTray", "InputTrayName" ...) from those fields alone. The
// class is exported with its byte layout (the Windows one, where long is 32
// bits), so outside code may construct it in 17,056 bytes of its own. It
// is abstract: the model's reader answers is_supported_OID. An object
// takes no lock and is used on one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "devlink/api/credential_text.h"
#include "devlink/api/get_data_request.h"
#include "devlink/snmp/session/nqe_plugin_usm.h"
#include "devlink/snmp/transport/pmc_network_address.h"

namespace devlink {

class CNQEDevCommOption {
 public:
  static constexpr int kMaxDeviceRows = 50;
  static constexpr int kMaxInputTrayRows = 20;
  static constexpr int kMaxOutputTrayRows = 20;

  struct DeviceRow {
    int32_t index;  // hrDeviceIndex
    int32_t status;
    char description[64];
  };
  struct InputTrayRow {
    int32_t index;  // 1-based position in the walk
    int32_t type;
    int32_t media_size;  // 10000 when no known size matched
    int32_t media_direction;
    int32_t max_capacity;  // -1 unless counted in sheets
    int32_t level;         // percent, -1 when unknown
    int32_t feed_dimension;
    int32_t cross_feed_dimension;
    char name[64];
    char description[256];
    char media_type[256];
  };
  struct OutputTrayRow {
    int32_t index;
    int32_t type;
    int32_t offset_stacking;
  };

  // The parts of a refresh, one bit each, in the order they are read;
  // get_option answers a key once the parts it needs were read.
  enum PartRead : int32_t {
    kReadSysName = 1 << 0,
    kReadDevices = 1 << 1,
    kReadVersion = 1 << 2,
    kReadInputTrays = 1 << 3,
    kReadOutputTrays = 1 << 4,
    kReadMemory = 1 << 5,
    kReadMediaPaths = 1 << 6,
    kReadUnitName = 1 << 7,
    kReadMakerSettings = 1 << 8,
    kReadBooklet = 1 << 9,
  };

  CNQEDevCommOption();
  CNQEDevCommOption(const CNQEDevCommOption& other) = default;
  CNQEDevCommOption& operator=(const CNQEDevCommOption& other) = default;

  // The way the library frees the object: through its destructor.
  virtual void destroy();
  // At most 255 characters; every later request reads with it.
  virtual void SetCommunityStr(const char* community);
  // Clears the cache and runs the nine read steps in order, stopping at
  // the first failure with what the earlier steps stored. Blocks on the
  // device's answers or time-outs.
  virtual int32_t refresh_options();
  // Binds to the device (nothing is sent): the address must fit its
  // 63-character field; the credentials' texts are copied.
  virtual int32_t Init(IPmcNetworkAddress::EProtocol protocol, const char* address, INQEPluginUSM* usm,
                       uint32_t timeout_ms, uint32_t retries, uint32_t max_message_size);
  virtual bool is_supported_OID(const char* oid) const = 0;
  // Every overload answers kErrNoData for a key whose part of the device
  // the last refresh did not read (none before the first refresh). The
  // text keys' answer points into the object until the next refresh,
  // assignment or destruction.
  virtual int32_t get_option(const char* key, const char** value, int index) const;
  // No unsigned key exists: every key answers -5.
  virtual int32_t get_option(const char* key, uint32_t* value, int index) const;
  virtual int32_t get_option(const char* key, int32_t* value, int index) const;
  virtual int32_t get_option(const char* key, bool* value, int index) const;
  virtual ~CNQEDevCommOption() = default;

  // Test seam: the agents of the tests listen on ports of their own; a
  // port other than 0 replaces 161 in every later Init over UDP.
  static void set_udp_port_for_test(uint16_t port);
  // The SNMP port over UDP of every binding and search: 161 unless a test
  // set another.
  static uint16_t snmp_udp_port();

 protected:
  int32_t refresh_system_attributes();
  int32_t refresh_hrdevice_table();
  int32_t refresh_input_tray_table();
  int32_t refresh_output_tray_table();
  int32_t refresh_memory_size();
  int32_t refresh_prt_media_table();
  int32_t refresh_netware_attributes();
  int32_t refresh_vhm_hrdev_detail_setting();
  int32_t refresh_finisher_booklet_info();
  int32_t parse_version_value();
  bool has_device_index(int index, int* status) const;
  void initialize_data();
  void ConvertMediumLevel(int32_t unit, int32_t maximum, int32_t current, int32_t* out_maximum,
                          int32_t* out_level) const;
  void MediaDimensionToMediumSize(int32_t unit, int32_t feed, int32_t cross_feed, int32_t* out_size,
                                  int32_t* out_direction) const;

  // An option key of one value kind: answered from the object's fields,
  // or, for a row key, from the input tray row the index selects, once the
  // parts it needs were read.
  template <class T>
  struct OptionKey {
    const char* key;
    int32_t needs;
    T (*scalar)(const CNQEDevCommOption& reader);
    T (*row)(const InputTrayRow& tray);
  };
  bool has_read(int32_t parts) const { return (parts_read_ & parts) == parts; }
  template <class T, size_t N>
  int32_t answer(const OptionKey<T> (&keys)[N], const char* key, int index, T* value) const;

  // A request for the bound device with the community when one was set;
  // failed steps are logged.
  int make_request(PmsPtr<GetDataRequest>* request) const;
  // The community when one was set, then the request's init for the bound
  // device; a failed init is logged.
  int prepare_request(GetDataRequest* request) const;
  // One GET of a text into the field; a missing object leaves it empty.
  // A failed read is logged when log_read is set.
  DeviceBinding binding() const;
  int32_t read_text(const char* oid, bool add_instance, char* field, size_t capacity, bool log_read) const;
  // A walk of the columns, each row handed to store.
  template <class Store>
  int32_t walk_rows(std::span<const char* const> columns, Store store);

  int32_t protocol_ = IPmcNetworkAddress::kProtocolNone;
  char address_[64] = {};
  uint16_t port_ = 0;
  uint32_t timeout_ms_ = 0;
  uint32_t retries_ = 0;
  uint32_t max_message_size_ = 0;
  int32_t version_ = kSnmpVersionCodeUnset;
  CredentialText user_name_;
  int32_t security_level_ = 0;
  int32_t auth_protocol_ = 0;
  int32_t priv_protocol_ = 0;
  CredentialText auth_pass_phrase_;
  CredentialText priv_pass_phrase_;
  CredentialText context_name_;
  char community_[256] = {};
  bool community_set_ = false;
  char rom_version_text_[64] = {};
  char sys_name_[256] = {};
  char unit_name_[256] = {};
  bool flags_[12] = {};
  int32_t memory_size_ = 0;
  // The parts of the device the last refresh read (kRead* bits): a key
  // whose part was not read answers kErrNoData, never a cleared field.
  int32_t parts_read_ = 0;
  int32_t reserved_ = 0;
  int32_t rom_version_[3] = {};
  int32_t maker_settings_[7] = {};
  int32_t device_count_ = 0;
  DeviceRow devices_[kMaxDeviceRows] = {};
  int32_t input_tray_count_ = 0;
  InputTrayRow input_trays_[kMaxInputTrayRows] = {};
  int32_t output_tray_count_ = 0;
  OutputTrayRow output_trays_[kMaxOutputTrayRows] = {};
};
static_assert(sizeof(CNQEDevCommOption::DeviceRow) == 72);
static_assert(sizeof(CNQEDevCommOption::InputTrayRow) == 608);
static_assert(sizeof(CNQEDevCommOption::OutputTrayRow) == 12);
static_assert(sizeof(CNQEDevCommOption) == 17056);

}  // namespace devlink
