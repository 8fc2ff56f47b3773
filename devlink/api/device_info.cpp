// DeviceInfo.
#include "devlink/api/device_info.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <string.h>

#include "devlink/api/nqe_dev_comm_option.h"
#include "devlink/api/table_row.h"
#include "devlink/snmp/base/pms_list.h"

namespace devlink {
namespace {

// Reads a printer's status tables over SNMP and hands them out as fixed-size records. init stores
// the address, port and credentials from which the later requests are built. A count call clears
// its table's vector, walks the table's columns and stores a record for each row it keeps; the
// copy calls only index into that vector, so a count has to come first and a new count replaces
// what they see. The column arrays and the code that reads a row share one order and must change
// together.
template <class Record>
int copy_record(const std::vector<Record>& records, Record* out, uint32_t index) {
  if (!out) return kErrInvalidArg;
  if (index >= records.size()) return kErrIndexRange;
  *out = records[index];
  return kOk;
}

// Storage and device types arrive as object identifiers, not integers, so each map pairs a root
// with the ranges of codes accepted below it. The device map has two roots, the host-resources one
// and the maker's own, whose ranges do not overlap.
constexpr CodeRange kStorageTypes[] = {{1, 8}};
constexpr CodeMap kStorageTypeMap[] = {{"1.3.6.1.2.1.25.2.1", kStorageTypes}};
constexpr CodeRange kHostDeviceTypes[] = {{1, 6}, {10, 21}};
constexpr CodeRange kMakerDeviceTypes[] = {{101, 109}, {151, 154}, {201, 207}};
constexpr CodeMap kDeviceTypeMap[] = {{"1.3.6.1.2.1.25.3.1", kHostDeviceTypes},
                                      {"1.3.6.1.4.1.253.8.52.2", kMakerDeviceTypes}};

// The order is that of the reads in collect_storage, not of the column numbers: the description,
// column 3, stands last because it is read last.
constexpr const char* kStorageColumns[] = {"1.3.6.1.2.1.25.2.3.1.2", "1.3.6.1.2.1.25.2.3.1.4", "1.3.6.1.2.1.25.2.3.1.5",
                                           "1.3.6.1.2.1.25.2.3.1.3"};
constexpr const char* kDeviceColumns[] = {"1.3.6.1.2.1.25.3.2.1.2", "1.3.6.1.2.1.25.3.2.1.5", "1.3.6.1.2.1.25.3.2.1.3"};
constexpr const char* kInputTrayColumns[] = {
    "1.3.6.1.2.1.43.8.2.1.2",  "1.3.6.1.2.1.43.8.2.1.3",  "1.3.6.1.2.1.43.8.2.1.4",  "1.3.6.1.2.1.43.8.2.1.5",
    "1.3.6.1.2.1.43.8.2.1.6",  "1.3.6.1.2.1.43.8.2.1.7",  "1.3.6.1.2.1.43.8.2.1.8",  "1.3.6.1.2.1.43.8.2.1.9",
    "1.3.6.1.2.1.43.8.2.1.10", "1.3.6.1.2.1.43.8.2.1.11", "1.3.6.1.2.1.43.8.2.1.12", "1.3.6.1.2.1.43.8.2.1.13",
    "1.3.6.1.2.1.43.8.2.1.18", "1.3.6.1.2.1.43.8.2.1.21", "1.3.6.1.2.1.43.8.2.1.22"};
constexpr const char* kMakerTrayColumns[] = {"1.3.6.1.4.1.297.2.9999.43.8.2.1.2"};
constexpr const char* kOutputTrayColumns[] = {"1.3.6.1.2.1.43.9.2.1.2", "1.3.6.1.2.1.43.9.2.1.6",
                                              "1.3.6.1.2.1.43.9.2.1.7", "1.3.6.1.2.1.43.9.2.1.12"};
// The supply type stands first, since it decides whether collect_supplies keeps the row.
constexpr const char* kSupplyColumns[] = {"1.3.6.1.2.1.43.11.1.1.5", "1.3.6.1.2.1.43.11.1.1.7",
                                          "1.3.6.1.2.1.43.11.1.1.8", "1.3.6.1.2.1.43.11.1.1.9",
                                          "1.3.6.1.2.1.43.11.1.1.6"};
constexpr const char* kAlertColumns[] = {"1.3.6.1.2.1.43.18.1.1.2", "1.3.6.1.2.1.43.18.1.1.4",
                                         "1.3.6.1.2.1.43.18.1.1.5", "1.3.6.1.2.1.43.18.1.1.6",
                                         "1.3.6.1.2.1.43.18.1.1.7", "1.3.6.1.2.1.43.18.1.1.8"};
constexpr const char* kPrinterColumns[] = {"1.3.6.1.2.1.25.3.5.1.1", "1.3.6.1.2.1.25.3.5.1.2"};

constexpr int32_t kSupplyToner = 3;

// Takes the fifteen fields in the order of kInputTrayColumns: ten numbers from columns 2 to 11,
// then five texts from columns 12, 13, 18, 21 and 22. Both tray collectors use it, so a column
// added to that array needs its read here at the same position.
void store_tray(TableRow& row, NQEInputTrayInfo* tray) {
  int32_t* numbers[] = {&tray->type,
                        &tray->dim_unit,
                        &tray->media_dim_feed_dir_declared,
                        &tray->media_dim_x_feed_dir_declared,
                        &tray->media_dim_feed_dir_chosen,
                        &tray->media_dim_x_feed_dir_chosen,
                        &tray->capacity_unit,
                        &tray->max_capacity,
                        &tray->current_level,
                        &tray->status};
  for (int32_t* number : numbers) *number = row.next_field();
  row.next_text(tray->media_name, sizeof tray->media_name);
  row.next_text(tray->name, sizeof tray->name);
  row.next_text(tray->description, sizeof tray->description);
  row.next_text(tray->media_type, sizeof tray->media_type);
  row.next_text(tray->media_color, sizeof tray->media_color);
}

}  // namespace

// The environment is read once, at construction, so a later change of the variable does not reach
// an existing collector. init leaves the write community alone, so it survives a new binding.
DeviceInfo::DeviceInfo() {
  const char* setting = getenv(kDefaultWriteCommunityVariable);
  copy_bounded_text(write_community_, sizeof write_community_, setting && *setting ? setting : "private");
}

// explicit_bzero is used because a plain memset of an object about to die may be optimised away.
DeviceInfo::~DeviceInfo() { explicit_bzero(&texts_, sizeof texts_); }

int DeviceInfo::init(const char* address, int protocol, int timeout_ms, int retries, int max_message_size,
                     const INQEPluginUSM& usm) {
  // The checks, the protocol's included, come before the first change to a member, so a refused
  // call leaves an earlier binding as it was. The longest address accepted is 63 characters, which
  // leaves room for the terminator.
  if (!address) return kErrInvalidArg;
  // A cut address would name another host.
  if (strlen(address) >= sizeof address_) return kErrInvalidArg;
  // The UDP port is a library setting read at each binding, the same for IPv4 and IPv6, while the
  // IPX port is fixed. A port set with set_port_for_test is overwritten here, so it has to be set
  // after init.
  switch (protocol) {
    case IPmcNetworkAddress::kProtocolUdpIpv4:
    case IPmcNetworkAddress::kProtocolUdpIpv6: port_ = CNQEDevCommOption::snmp_udp_port(); break;
    case IPmcNetworkAddress::kProtocolIpx: port_ = kSnmpPortIpx; break;
    default: return kErrInvalidArg;
  }
  // The zero fill supplies the terminator that the memcpy leaves out, and removes the tail of a
  // longer earlier address.
  memset(address_, 0, sizeof address_);
  memcpy(address_, address, strlen(address));
  protocol_ = protocol;
  timeout_ms_ = timeout_ms;
  retries_ = retries;
  max_message_size_ = max_message_size;
  version_ = usm.get_version();
  // The whole block is wiped first, so that shorter new texts leave no remains of the old pass
  // phrases behind them.
  explicit_bzero(&texts_, sizeof texts_);
  const UsmCredentials given = credentials_of(usm);
  copy_bounded_text(texts_.user_name, sizeof texts_.user_name, given.user_name);
  copy_bounded_text(texts_.auth_pass_phrase, sizeof texts_.auth_pass_phrase, given.auth_pass_phrase);
  copy_bounded_text(texts_.priv_pass_phrase, sizeof texts_.priv_pass_phrase, given.priv_pass_phrase);
  copy_bounded_text(texts_.context_name, sizeof texts_.context_name, given.context_name);
  // The level and protocols come from given, but the texts are the collector's own copies, so the
  // credentials do not depend on usm after this call.
  credentials_ = {texts_.user_name,        given.security_level,    given.auth_protocol, given.priv_protocol,
                  texts_.auth_pass_phrase, texts_.priv_pass_phrase, texts_.context_name};
  return kOk;
}

// The flag records that a community was set, even an empty one; until then make_request passes
// null for reads. init does not reset it.
void DeviceInfo::set_read_community(const char* community) {
  copy_bounded_text(read_community_, sizeof read_community_, community);
  read_community_set_ = true;
}

void DeviceInfo::set_write_community(const char* community) {
  copy_bounded_text(write_community_, sizeof write_community_, community);
}

// Built anew for each request, so changes of port or credentials take effect with the next one. A
// negative message size becomes 0, since a cast of -1 to size_t would give the largest size there
// is.
DeviceBinding DeviceInfo::binding() const {
  const size_t size = max_message_size_ > 0 ? static_cast<size_t>(max_message_size_) : 0;
  return {address_, protocol_, port_, version_, credentials_, timeout_ms_, retries_, size};
}

// Prepares a request that already exists for another walk of the same device, as
// collect_input_trays_ex does between its two walks. Unlike make_request, it passes no community.
int DeviceInfo::init_request(GetDataRequest* request) const { return init_device_request(request, binding()); }

int DeviceInfo::make_request(PmsPtr<GetDataRequest>* request, bool write) const {
  const char* community = write ? write_community_ : read_community_set_ ? read_community_ : nullptr;
  return make_device_request(binding(), community, request);
}

// The request lives only for this walk; the rows outlive it through the caller's pointer.
int DeviceInfo::walk_table(std::span<const char* const> columns, PmsPtr<IPmsPduList>* rows) const {
  PmsPtr<GetDataRequest> request;
  if (int status = make_request(&request)) return status;
  return walk_columns(request.get(), columns, rows);
}

// The common walk: one record per row, kept when store answers true.
template <class Record, class Store>
int DeviceInfo::collect(std::vector<Record>* records, std::span<const char* const> columns, Store store) {
  // Cleared before the walk, so a failed walk leaves no records and the copy calls then answer
  // kErrIndexRange instead of serving old data.
  records->clear();
  PmsPtr<IPmsPduList> rows;
  if (int status = walk_table(columns, &rows)) return status;
  // The iterator is not held by a PmsPtr and must be released by hand, so the loop must not return
  // early.
  PmsListIterator* it = rows->begin();
  for (IPmsPdu* pdu = rows->element_at(it); pdu; rows->advance(it), pdu = rows->element_at(it)) {
    // Value initialisation zeroes the record, so a field that store does not fill reads as 0 or
    // empty text.
    Record record{};
    TableRow row(pdu);
    if (store(row, &record)) records->push_back(record);
  }
  rows->release_iterator(it);
  return kOk;
}

int DeviceInfo::collect_storage() {
  return collect(&storage_, kStorageColumns, [](TableRow& row, NQEStorageInfo* record) {
    record->type = row.next_code(kStorageTypeMap);
    record->allocation_units = row.next_field();
    record->size = row.next_field();
    row.next_text(record->description, sizeof record->description);
    return true;
  });
}

int DeviceInfo::collect_devices() {
  return collect(&devices_, kDeviceColumns, [](TableRow& row, NQEDeviceInfo* record) {
    record->type = row.next_code(kDeviceTypeMap);
    record->status = row.next_field();
    row.next_text(record->description, sizeof record->description);
    return true;
  });
}

int DeviceInfo::collect_input_trays() {
  return collect(&input_trays_, kInputTrayColumns, [](TableRow& row, NQEInputTrayInfo* record) {
    store_tray(row, record);
    return true;
  });
}

int DeviceInfo::collect_output_trays() {
  return collect(&output_trays_, kOutputTrayColumns, [](TableRow& row, NQEOutputTrayInfo* record) {
    record->type = row.next_field();
    record->status = row.next_field();
    row.next_text(record->name, sizeof record->name);
    row.next_text(record->description, sizeof record->description);
    return true;
  });
}

// The count and the indexes cover toner rows only. With supply types 3, 4, 3 the walk sees three
// rows but keeps two, so index 1 is the device's third row.
int DeviceInfo::collect_supplies() {
  return collect(&toners_, kSupplyColumns, [](TableRow& row, NQETonerInfo* record) {
    const bool toner = row.next_field() == kSupplyToner;
    record->supply_unit = row.next_field();
    record->max_capacity = row.next_field();
    record->level = row.next_field();
    row.next_text(record->description, sizeof record->description);
    return toner;
  });
}

// Column 3 of the alert table is not walked, so the second number read is column 4, the group.
int DeviceInfo::collect_alerts() {
  return collect(&alerts_, kAlertColumns, [](TableRow& row, NQEAlertInfo* record) {
    int32_t* numbers[] = {&record->severity_level, &record->group, &record->group_index, &record->location,
                          &record->code};
    for (int32_t* number : numbers) *number = row.next_field();
    row.next_text(record->description, sizeof record->description);
    return true;
  });
}

// Collects into a local vector, as the collector keeps only one status and one set of error
// octets.
int DeviceInfo::collect_printer_status() {
  std::vector<NQEPrinterInfo> rows;
  if (int status = collect(&rows, kPrinterColumns, [](TableRow& row, NQEPrinterInfo* record) {
        record->status = row.next_field();
        char octets[256];
        row.next_text(octets, sizeof octets);
        memcpy(record->error_octets, octets, sizeof record->error_octets);
        return true;
      })) {
    return status;
  }
  // A device without printer rows is no error: the members keep the zeros that get_printer_info
  // has just put there.
  if (rows.empty()) return kOk;
  // With several printer rows the last one wins: statuses 3 and then 4 give 4.
  printer_status_ = rows.back().status;
  memcpy(printer_error_, rows.back().error_octets, sizeof printer_error_);
  return kOk;
}

// The extended trays: the Printer MIB walk, then the maker's tray codes
// joined to the trays by their row index; a tray without a maker code, or
// a maker walk that fails, gives -1.
int DeviceInfo::collect_input_trays_ex() {
  // Two walks go through one request. The first fills the trays and must succeed; the second only
  // adds the maker's codes.
  input_trays_ex_.clear();
  PmsPtr<GetDataRequest> request;
  if (int status = make_request(&request)) return status;
  PmsPtr<IPmsPduList> rows;
  if (int status = walk_columns(request.get(), kInputTrayColumns, &rows)) return status;
  // Runs parallel to input_trays_ex_: each row adds one entry to both, so position i means the
  // same tray in the join below.
  std::vector<std::string> indexes;
  int status = kOk;
  for (PmsListCursor<IPmsPdu> cursor(rows.get(), &status); IPmsPdu* pdu = cursor.current(); cursor.advance()) {
    NQEInputTrayInfoEx record{};
    TableRow row(pdu);
    // Taken before store_tray reads the row's fields, with the first walked column as the prefix
    // to remove.
    indexes.push_back(row.index_text(kInputTrayColumns[0]));
    store_tray(row, &record.tray);
    input_trays_ex_.push_back(record);
  }
  if (status) return status;
  // The request still holds the first walk's columns, so it is initialised again before the maker
  // column is added.
  if ((status = init_request(request.get()))) return status;
  if ((status = request->add_oid_string(kMakerTrayColumns[0], false))) {
    return log_request_failure("pGetData->add_oid_string()", status);
  }
  // The first list can go now, because the records and index texts taken from it are copies.
  rows.reset(create_pdu_list(&status));
  if (!rows) return status;
  std::map<std::string, int32_t> codes;
  // A failure here is deliberately not returned: codes stays empty and the trays keep their
  // standard data.
  if (request->get_data(rows.get(), kMakerTrayColumns[0]) == kOk) {
    for (PmsListCursor<IPmsPdu> cursor(rows.get()); IPmsPdu* pdu = cursor.current(); cursor.advance()) {
      TableRow row(pdu);
      std::string index = row.index_text(kMakerTrayColumns[0]);
      // emplace keeps the first code if an index comes twice.
      codes.emplace(std::move(index), row.next_int32());
    }
  }
  for (size_t i = 0; i < input_trays_ex_.size(); ++i) {
    // For trays with indexes 1.1 and 1.2 and a single maker row 1.2 with code 5, the first tray
    // gets -1 and the second 5.
    const auto code = codes.find(indexes[i]);
    input_trays_ex_[i].maker_tray_code = code == codes.end() ? -1 : code->second;
  }
  // Unlike the other counts, which report an empty table as 0 with kOk, this one fails when there
  // are no trays, and the caller's count stays unwritten.
  return input_trays_ex_.empty() ? kErrSystem : kOk;
}

// records refers to the member that the collector fills, so its size is read only after the walk.
// On failure the caller's count is left alone.
template <class Record>
int DeviceInfo::count_rows(int (DeviceInfo::*collector)(), const std::vector<Record>& records, uint32_t* count) {
  if (!count) return kErrInvalidArg;
  if (int status = (this->*collector)()) return status;
  *count = static_cast<uint32_t>(records.size());
  return kOk;
}

// In these calls the collector and the vector must belong together. The compiler cannot check it,
// and a wrong pair would report the size of some other table's last walk.
int DeviceInfo::get_number_of_storage_info(uint32_t* count) {
  return count_rows(&DeviceInfo::collect_storage, storage_, count);
}

int DeviceInfo::get_number_of_device_info(uint32_t* count) {
  return count_rows(&DeviceInfo::collect_devices, devices_, count);
}

int DeviceInfo::get_number_of_input_tray_info(uint32_t* count) {
  return count_rows(&DeviceInfo::collect_input_trays, input_trays_, count);
}

int DeviceInfo::get_number_of_input_tray_info_ex(uint32_t* count) {
  return count_rows(&DeviceInfo::collect_input_trays_ex, input_trays_ex_, count);
}

int DeviceInfo::get_number_of_output_tray_info(uint32_t* count) {
  return count_rows(&DeviceInfo::collect_output_trays, output_trays_, count);
}

int DeviceInfo::get_number_of_toner_info(uint32_t* count) {
  return count_rows(&DeviceInfo::collect_supplies, toners_, count);
}

int DeviceInfo::get_number_of_alert_info(uint32_t* count) {
  return count_rows(&DeviceInfo::collect_alerts, alerts_, count);
}

int DeviceInfo::get_storage_info(NQEStorageInfo* record, uint32_t index) const {
  return copy_record(storage_, record, index);
}
int DeviceInfo::get_device_info(NQEDeviceInfo* record, uint32_t index) const {
  return copy_record(devices_, record, index);
}
int DeviceInfo::get_input_tray_info(NQEInputTrayInfo* record, uint32_t index) const {
  return copy_record(input_trays_, record, index);
}
int DeviceInfo::get_input_tray_info_ex(NQEInputTrayInfoEx* record, uint32_t index) const {
  return copy_record(input_trays_ex_, record, index);
}
int DeviceInfo::get_output_tray_info(NQEOutputTrayInfo* record, uint32_t index) const {
  return copy_record(output_trays_, record, index);
}
int DeviceInfo::get_toner_info(NQETonerInfo* record, uint32_t index) const {
  return copy_record(toners_, record, index);
}
int DeviceInfo::get_alert_info(NQEAlertInfo* record, uint32_t index) const {
  return copy_record(alerts_, record, index);
}

// Needs no count call first, as it runs its own walk. The caller's record is written only on
// success.
int DeviceInfo::get_printer_info(NQEPrinterInfo* info) {
  if (!info) return kErrInvalidArg;
  // Zeroed first, so that a walk without rows reports 0 and not the previous reading.
  printer_status_ = 0;
  memset(printer_error_, 0, sizeof printer_error_);
  if (int status = collect_printer_status()) return status;
  info->status = printer_status_;
  memcpy(info->error_octets, printer_error_, sizeof info->error_octets);
  return kOk;
}

}  // namespace devlink
