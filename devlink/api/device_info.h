// DeviceInfo: the status collector of a bound device. Each table walk runs
// through its own GetDataRequest, turns each row into a fixed-size record
// and keeps the records of the table's last walk until the caller copies
// them. The collector belongs to one library instance and is used on one
// thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "devlink/api/get_data_request.h"
#include "devlink/api/nqe_records.h"
#include "devlink/snmp/session/nqe_plugin_usm.h"

namespace devlink {

inline constexpr uint16_t kSnmpPortUdp = 161;
inline constexpr uint16_t kSnmpPortIpx = 36879;

// Kinds of job of get_number_of_job_info.
enum JobKind : int { kJobsAll = 0, kJobsOther = 1, kJobsMarked = 2 };
// Sources of collect_charset.
enum CharsetSource : int { kCharsetPrinterMib = 0, kCharsetMaker = 1 };

class DeviceInfo {
 public:
  DeviceInfo() = default;
  DeviceInfo(const DeviceInfo&) = delete;
  DeviceInfo& operator=(const DeviceInfo&) = delete;
  virtual ~DeviceInfo() = default;

  // Takes the address, chooses the port of the protocol (kErrInvalidArg
  // for a protocol without one) and takes the credentials: the version,
  // level and protocols by value, the texts as the object's own.
  int init(const char* address, int protocol, int timeout_ms, int retries, int max_message_size,
           const INQEPluginUSM& usm);
  void set_read_community(const char* community);
  void set_write_community(const char* community);
  // Test seam: the agents of the tests listen on ports of their own.
  void set_port_for_test(uint16_t port) { port_ = port; }

  // Each count walks its table afresh; the copies read that walk's records
  // (kErrIndexRange at or past the count, the record left alone).
  int get_number_of_storage_info(uint32_t* count);
  int get_number_of_device_info(uint32_t* count);
  int get_number_of_input_tray_info(uint32_t* count);
  int get_number_of_input_tray_info_ex(uint32_t* count);
  int get_number_of_output_tray_info(uint32_t* count);
  int get_number_of_toner_info(uint32_t* count);
  int get_number_of_alert_info(uint32_t* count);
  int get_storage_info(NQEStorageInfo* record, uint32_t index) const;
  int get_device_info(NQEDeviceInfo* record, uint32_t index) const;
  int get_input_tray_info(NQEInputTrayInfo* record, uint32_t index) const;
  int get_input_tray_info_ex(NQEInputTrayInfoEx* record, uint32_t index) const;
  int get_output_tray_info(NQEOutputTrayInfo* record, uint32_t index) const;
  int get_toner_info(NQETonerInfo* record, uint32_t index) const;
  int get_alert_info(NQEAlertInfo* record, uint32_t index) const;
  int get_printer_info(NQEPrinterInfo* info);

 private:
  // Makes and initialises a request for this device (logging the failed
  // step); with write the write community, else the read community if set.
  int make_request(PmsPtr<GetDataRequest>* request, bool write = false) const;
  int init_request(GetDataRequest* request) const;
  // Adds the columns and walks from the first; the failed step is logged.
  int walk(GetDataRequest* request, std::span<const char* const> columns, PmsPtr<IPmsPduList>* rows) const;
  // Steps of a whole walk: make, initialise, add, walk.
  int walk_table(std::span<const char* const> columns, PmsPtr<IPmsPduList>* rows) const;
  template <class Record, class Store>
  int collect(std::vector<Record>* records, std::span<const char* const> columns, Store store);

  // Runs the collector and, when it succeeds, counts its records.
  template <class Record>
  int count_rows(int (DeviceInfo::*collector)(), const std::vector<Record>& records, uint32_t* count);

  int collect_storage();
  int collect_devices();
  int collect_input_trays();
  int collect_input_trays_ex();
  int collect_output_trays();
  int collect_supplies();
  int collect_alerts();
  int collect_printer_status();

  int protocol_ = 0;
  char address_[64] = {};
  uint16_t port_ = 0;
  int timeout_ms_ = 0;
  int retries_ = 0;
  int max_message_size_ = 0;
  char read_community_[256] = {};
  bool read_community_set_ = false;
  char write_community_[256] = "private";
  std::vector<NQEStorageInfo> storage_;
  std::vector<NQEDeviceInfo> devices_;
  int32_t printer_status_ = 0;
  uint8_t printer_error_[4] = {};
  std::vector<NQEInputTrayInfo> input_trays_;
  std::vector<NQEInputTrayInfoEx> input_trays_ex_;
  std::vector<NQEOutputTrayInfo> output_trays_;
  std::vector<NQETonerInfo> toners_;
  std::vector<NQEAlertInfo> alerts_;
  int version_ = kSnmpVersionCodeUnset;
  UsmCredentials credentials_;
};

}  // namespace devlink
