// The job walk, job cancel and character sets of the status collector.
#include <cstdio>
#include <cstring>

#include "devlink/api/device_info.h"
#include "devlink/api/table_row.h"
#include "devlink/snmp/base/pms_byte_string.h"
#include "devlink/snmp/message/pms_value_factory.h"

namespace devlink {
namespace {

// Walks the device's job tables, resolves the text references in each row, reads the character
// sets those texts depend on, and cancels jobs. get_number_of_job_info makes sure the maker
// character set is known, then fills jobs_ with the jobs of one kind, and get_job_info copies from
// there. A job row holds only numbers for three of its texts, so store_job sends a further GET for
// each. Job identifiers travel inside row indexes: one helper decodes them for the records, its
// inverse encodes them for cancel_job.
constexpr char kJobStateColumn[] = "1.3.6.1.4.1.253.8.59.6.1.1.4";
// The values of these three columns are not texts but numbers, which become part of the name of
// the text object to fetch. The third column's row index also carries the job identifier.
constexpr char kJobTextLookup1[] = "1.3.6.1.4.1.253.8.59.6.1.1.5";
constexpr char kJobTextLookup2[] = "1.3.6.1.4.1.253.8.59.6.1.1.6";
constexpr char kJobTextLookup3[] = "1.3.6.1.4.1.253.8.59.10.1.1.7";
// In the order of the job record's fields.
constexpr const char* kJobColumns[] = {kJobStateColumn,
                                       "1.3.6.1.4.1.253.8.59.6.1.1.9",
                                       "1.3.6.1.4.1.253.8.59.6.1.1.10",
                                       "1.3.6.1.4.1.253.8.59.16.1.1.5",
                                       "1.3.6.1.4.1.253.8.59.16.1.1.6",
                                       kJobTextLookup1,
                                       kJobTextLookup2,
                                       kJobTextLookup3,
                                       "1.3.6.1.4.1.253.8.59.6.1.1.3",
                                       "1.3.6.1.4.1.253.8.59.10.1.1.10",
                                       "1.3.6.1.4.1.253.8.59.16.1.1.4",
                                       "1.3.6.1.4.1.253.8.59.16.1.1.7"};
constexpr char kMakerTextColumn[] = "1.3.6.1.4.1.253.8.51.5.1.1.4";
constexpr char kJobCancelColumn[] = "1.3.6.1.4.1.253.8.76.3.2.1.1";
constexpr int32_t kJobCancelValue = 1414;
constexpr char kJobIndexHead[] = "101";
constexpr int32_t kMarkedJobValue = 17;
constexpr size_t kJobIdBytes = 8;

// A job state arrives as an object identifier under this root, with codes 1 to 12 accepted.
constexpr CodeRange kJobStates[] = {{1, 12}};
constexpr CodeMap kJobStateMap[] = {{"1.3.6.1.4.1.253.8.58.2", kJobStates}};

// The walked column and the column fetched per row for a character set.
struct CharsetColumns {
  // A row of the walked column gives an index and a number; the fetched column at index.number
  // holds the character set. In the Printer MIB these are the current localization and the
  // character set of that localization.
  const char* walked;
  const char* fetched;
};
// Indexed by CharsetSource, so the entries must stay in the order of its values, 0 and 1.
constexpr CharsetColumns kCharsetColumns[] = {
    {"1.3.6.1.2.1.43.5.1.1.2", "1.3.6.1.2.1.43.7.1.1.4"},
    {"1.3.6.1.4.1.253.8.51.3.1.1.1", "1.3.6.1.4.1.253.8.51.4.1.1.7"},
};

// The first sub-identifier of name after column, the row's first index.
int first_index_after(const IPmsOid* name, const char* column, uint32_t* index) {
  // The prefix length serves as the position of the first index. For 1.3.6.1.2.1.43.5.1.1.2 it is
  // 11, so in the name 1.3.6.1.2.1.43.5.1.1.2.1 element 11, counted from 0, is the final 1.
  int status = kOk;
  PmsPtr<IPmsOid> prefix(create_oid_from_text(column, &status));
  if (!prefix) return status;
  // A row whose varbind left its column has no index of that column.
  if (!name || name->compare(prefix.get()) != kOidDescendant) return kErrBadIndexForm;
  *index = name->element_at(prefix->length(), &status);
  return status;
}

// The part of name after column and its ".", the row's whole index.
int index_text_after(const IPmsOid* name, const char* column, std::string* index) {
  const char* text = oid_text(name);
  const size_t length = strlen(column);
  // The test for the dot keeps a column ending in .7 from matching a name that continues with .70.
  if (strncmp(text, column, length) != 0 || text[length] != '.') return kErrBadIndexForm;
  return guard_alloc([&] {
    index->assign(text + length + 1);
    return kOk;
  });
}

// kJobsOther and kJobsMarked split the jobs in two by value_a; kJobsAll falls through and takes
// both.
bool kind_matches(int kind, const NQEJobInfo& job) {
  if (kind == kJobsOther) return job.value_a != kMarkedJobValue;
  if (kind == kJobsMarked) return job.value_a == kMarkedJobValue;
  return true;
}

}  // namespace

NQEJobTime job_time_of(const IPmsValue* value) {
  NQEJobTime time{};
  uint8_t octets[7] = {};
  size_t length = 0;
  int status = kOk;
  const uint8_t* bytes = value ? value->get_bytes(&length, &status) : nullptr;
  // The copy is limited to the seven octets used, so the fractions and time zone of a longer value
  // are dropped. A null or unreadable value leaves them all 0.
  if (bytes && status == kOk) memcpy(octets, bytes, length < sizeof octets ? length : sizeof octets);
  // The year is two octets, high one first: 7 and 232 give 7 * 256 + 232 = 2024.
  time.year = static_cast<uint16_t>(octets[0] * 256 + octets[1]);
  int16_t* fields[] = {&time.month, &time.day, &time.hour, &time.minutes, &time.seconds};
  for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = static_cast<int8_t>(octets[2 + i]);
  return time;
}

int job_id_from_index(const char* index, char (&job_id)[256]) {
  int status = kOk;
  PmsPtr<IPmsOid> oid(create_oid_from_text(index, &status));
  if (!oid) return status;
  // Drops the leading 101 and the length, leaving the bytes: 101.3.65.66.67 becomes 65.66.67,
  // which reads as "ABC".
  if ((status = oid->erase(0, 2))) return status;
  PmsPtr<IPmsValue> octets(create_value_by_asn_type(kPmsOctetString, &status));
  if (!octets) return status;
  if ((status = octets->read_from_oid(oid.get(), true, kJobIdBytes))) return status;
  copy_value_text(octets.get(), job_id, sizeof job_id);
  return kOk;
}

// The inverse of job_id_from_index: "ABC" gives 101.3.65.66.67. The suffix is written only once
// every step has succeeded.
int job_index_from_id(const char* job_id, std::string* suffix) {
  if (!job_id || !suffix) return kErrInvalidArg;
  int status = kOk;
  PmsPtr<IPmsValue> octets(create_value_by_asn_type(kPmsOctetString, &status));
  if (!octets) return status;
  if ((status = octets->set_bytes(job_id, strlen(job_id)))) return status;
  PmsPtr<IPmsOid> bytes(create_oid(&status));
  if (!bytes) return status;
  if ((status = octets->write_to_oid(bytes.get(), false))) return status;
  PmsPtr<IPmsOid> index(create_oid_from_text(kJobIndexHead, &status));
  if (!index) return status;
  if ((status = index->append_oid(bytes.get()))) return status;
  return guard_alloc([&] {
    suffix->assign(oid_text(index.get()));
    return kOk;
  });
}

// The object's name ends in the maker character set, so maker_charset_ must be read before this is
// called. Index 2, number 40 and character set 106 ask for the column followed by .2.40.106.
int DeviceInfo::get_maker_text(uint32_t index, int32_t number, char (&text)[256]) const {
  char name[128];
  snprintf(name, sizeof name, "%s.%u.%d.%d", kMakerTextColumn, index, number, maker_charset_);
  PmsPtr<GetDataRequest> request;
  if (int status = make_request(&request)) return status;
  if (int status = request->add_oid_string(name, false))
    return log_request_failure("pGetData->add_oid_string()", status);
  return request->get_string(text, sizeof text);
}

int DeviceInfo::get_indexed_integer(const char* column, uint32_t index, int32_t number, int32_t* out) const {
  char name[128];
  snprintf(name, sizeof name, "%s.%u.%d", column, index, number);
  PmsPtr<GetDataRequest> request;
  if (int status = make_request(&request)) return status;
  if (int status = request->add_oid_string(name, false))
    return log_request_failure("pGetData->add_oid_string()", status);
  return request->get_integer(out);
}

// Reads the row strictly in the order of kJobColumns, and the lookups run in the middle because
// their columns stand there. Each job costs three more requests, and the first one that fails ends
// the job with its status.
int DeviceInfo::store_job(IPmsPdu* pdu, NQEJobInfo* job) const {
  TableRow row(pdu);
  job->state = row.next_code(kJobStateMap);
  job->value_a = row.next_int32();
  job->value_b = row.next_int32();
  job->value_c = row.next_uint32();
  job->value_d = row.next_uint32();
  struct Lookup {
    const char* column;
    // A reference to the record's own array, so get_maker_text writes straight into the job.
    char (&text)[256];
  };
  const Lookup lookups[] = {
      {kJobTextLookup1, job->maker_text_1}, {kJobTextLookup2, job->maker_text_2}, {kJobTextLookup3, job->maker_text_3}};
  for (const Lookup& lookup : lookups) {
    PmsPtr<IPmsOid> name;
    PmsPtr<IPmsValue> value;
    row.next(&name, &value);
    uint32_t index = 0;
    if (int status = first_index_after(name.get(), lookup.column, &index)) return status;
    int status = kOk;
    const int32_t number = value ? value->get_int32(&status) : -1;
    if ((status = get_maker_text(index, number, lookup.text))) return status;
    // Only the third lookup goes on, to take the job identifier from the row's whole index.
    if (lookup.column != kJobTextLookup3) continue;
    std::string index_text;
    if ((status = index_text_after(name.get(), lookup.column, &index_text))) return status;
    if ((status = job_id_from_index(index_text.c_str(), job->job_id))) return status;
  }
  row.next_text(job->job_text, sizeof job->job_text);
  for (NQEJobTime* time : {&job->time_1, &job->time_2, &job->time_3}) {
    PmsPtr<IPmsOid> name;
    PmsPtr<IPmsValue> value;
    row.next(&name, &value);
    *time = job_time_of(value.get());
  }
  return kOk;
}

int DeviceInfo::collect_jobs(int kind) {
  PmsPtr<IPmsPduList> rows;
  if (int status = walk_table(kJobColumns, &rows)) return status;
  PmsListIterator* it = rows->begin();
  int status = kOk;
  // One failed row ends the loop and fails the walk. The status is tested in the condition, not by
  // a return, so that the iterator is still released.
  for (IPmsPdu* pdu = rows->element_at(it); pdu && status == kOk; rows->advance(it), pdu = rows->element_at(it)) {
    NQEJobInfo job{};
    status = store_job(pdu, &job);
    // The kind is checked after store_job, because it depends on value_a from the row; jobs that
    // are filtered out have cost their lookups too.
    if (status == kOk && kind_matches(kind, job))
      status = guard_alloc([&] {
        jobs_.push_back(job);
        return kOk;
      });
  }
  rows->release_iterator(it);
  return status;
}

int DeviceInfo::get_number_of_job_info(int kind, uint32_t* count) {
  if (!count || kind < kJobsAll || kind > kJobsMarked) return kErrInvalidArg;
  int32_t charset = 0;
  // 0 stands for a character set not read yet; once known, it is reused by later counts. The local
  // only satisfies the out parameter, as the lookups use the member.
  if (maker_charset_ == 0) {
    if (int status = collect_charset(kCharsetMaker, &charset)) return status;
  }
  jobs_.clear();
  if (int status = collect_jobs(kind)) return status;
  *count = static_cast<uint32_t>(jobs_.size());
  return kOk;
}

// The index counts the jobs of the kind last asked for, not the rows of the device's table.
int DeviceInfo::get_job_info(NQEJobInfo* record, uint32_t index) const {
  if (!record) return kErrInvalidArg;
  if (index >= jobs_.size()) return kErrIndexRange;
  *record = jobs_[index];
  return kOk;
}

int DeviceInfo::collect_charset(int source, int32_t* out) {
  if (!out || (source != kCharsetPrinterMib && source != kCharsetMaker)) return kErrInvalidArg;
  const CharsetColumns& columns = kCharsetColumns[source];
  // A reference, so the loop below updates the member itself; with several rows the last one
  // stays.
  int32_t& field = source == kCharsetMaker ? maker_charset_ : printer_charset_;
  const char* const walked[] = {columns.walked};
  PmsPtr<IPmsPduList> rows;
  if (int status = walk_table(walked, &rows)) return status;
  PmsListIterator* it = rows->begin();
  int status = kOk;
  for (IPmsPdu* pdu = rows->element_at(it); pdu && status == kOk; rows->advance(it), pdu = rows->element_at(it)) {
    PmsPtr<IPmsOid> name;
    PmsPtr<IPmsValue> value;
    TableRow(pdu).next(&name, &value);
    uint32_t index = 0;
    int32_t number = value ? value->get_int32(&status) : -1;
    int32_t charset = 0;
    if (status == kOk) status = first_index_after(name.get(), columns.walked, &index);
    if (status == kOk) status = get_indexed_integer(columns.fetched, index, number, &charset);
    if (status == kOk) field = charset;
  }
  rows->release_iterator(it);
  // When the walk finds no rows, this hands out the member's earlier value, 0 if none was ever
  // read.
  if (status == kOk) *out = field;
  return status;
}

int DeviceInfo::cancel_job(const char* job_id) {
  if (!job_id) return kErrInvalidArg;
  std::string suffix;
  if (int status = job_index_from_id(job_id, &suffix)) return status;
  PmsPtr<GetDataRequest> request;
  // The second argument selects the write community, as this request goes out as a SET.
  if (int status = make_request(&request, true)) return status;
  // The suffix picks the job's row: for the job "ABC" it is 101.3.65.66.67.
  if (int status = request->add_oid_value(kJobCancelColumn, suffix.c_str(), kJobCancelValue)) {
    return log_request_failure("pGetData->add_oid_string()", status);
  }
  int status = request->set_data();
  return status ? log_request_failure("pGetData->set_data()", status) : kOk;
}

}  // namespace devlink
