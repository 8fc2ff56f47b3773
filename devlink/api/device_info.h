// DeviceInfo: the status collector of a bound device. Each table walk runs
// through its own GetDataRequest, turns each row into a fixed-size record
// and keeps the records of the table's last walk until the caller copies
// them. The collector belongs to one library instance and is used on one
// thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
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

// The write community a collector uses until the caller sets one is a
// setting of the library: the environment variable named here, "private"
// when it is unset or empty.
inline constexpr const char* kDefaultWriteCommunityVariable = "DEVLINK_DEFAULT_WRITE_COMMUNITY";

class DeviceInfo {
 public:
  DeviceInfo();
  DeviceInfo(const DeviceInfo&) = delete;
  DeviceInfo& operator=(const DeviceInfo&) = delete;
  virtual ~DeviceInfo();

  // Takes the address, chooses the port of the protocol (kErrInvalidArg
  // for a protocol without one) and copies the credentials, texts included.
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

  // Reads the maker character set when it is still unknown, then walks the
  // job tables afresh and counts the jobs of the kind.
  int get_number_of_job_info(int kind, uint32_t* count);
  int get_job_info(NQEJobInfo* record, uint32_t index) const;
  // Reads the character set of the source afresh into its field and *out.
  int collect_charset(int source, int32_t* out);
  // One SET on the job-cancel object of the job, with the write community;
  // kErrNoData when the device does not know the job.
  int cancel_job(const char* job_id);

 private:
  // Makes and initialises a request for this device (logging the failed
  // step); with write the write community, else the read community if set.
  int make_request(PmsPtr<GetDataRequest>* request, bool write = false) const;
  int init_request(GetDataRequest* request) const;
  DeviceBinding binding() const;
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
  int collect_jobs(int kind);
  int store_job(IPmsPdu* pdu, NQEJobInfo* job) const;
  // GETs of one object "column.i.n[.charset]" through a request of its own.
  int get_maker_text(uint32_t index, int32_t number, char (&text)[256]) const;
  int get_indexed_integer(const char* column, uint32_t index, int32_t number, int32_t* out) const;

  int protocol_ = 0;
  char address_[64] = {};
  uint16_t port_ = 0;
  int timeout_ms_ = 0;
  int retries_ = 0;
  int max_message_size_ = 0;
  char read_community_[256] = {};
  bool read_community_set_ = false;
  char write_community_[256] = {};
  std::vector<NQEStorageInfo> storage_;
  std::vector<NQEDeviceInfo> devices_;
  int32_t printer_status_ = 0;
  uint8_t printer_error_[4] = {};
  std::vector<NQEInputTrayInfo> input_trays_;
  std::vector<NQEInputTrayInfoEx> input_trays_ex_;
  std::vector<NQEOutputTrayInfo> output_trays_;
  std::vector<NQETonerInfo> toners_;
  std::vector<NQEAlertInfo> alerts_;
  std::vector<NQEJobInfo> jobs_;
  int32_t printer_charset_ = 0;
  int32_t maker_charset_ = 0;
  int version_ = kSnmpVersionCodeUnset;
  // The binding's own copies of the credential texts, so that a later
  // search or binding of the instance cannot change them; wiped when the
  // collector goes or is bound again.
  struct CredentialTexts {
    char user_name[64];
    char auth_pass_phrase[64];
    char priv_pass_phrase[64];
    char context_name[512];
  };
  CredentialTexts texts_ = {};
  UsmCredentials credentials_;
};

// The job identifier of a job-table index "101.<length>.<bytes...>": the
// bytes after the first two sub-identifiers (at most 8; a sub-identifier
// above 255 is kErrBadIndexForm), up to the first zero byte.
int job_id_from_index(const char* index, char (&job_id)[256]);
// The index suffix "101.<length>.<bytes...>" of a job identifier.
int job_index_from_id(const char* job_id, std::string* suffix);
// The calendar fields of a DateAndTime value; missing octets give 0.
NQEJobTime job_time_of(const IPmsValue* value);

}  // namespace devlink
