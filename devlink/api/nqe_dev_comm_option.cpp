// CNQEDevCommOption.
#include "devlink/api/nqe_dev_comm_option.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "devlink/api/table_row.h"
#include "devlink/snmp/base/pms_list.h"
#include "devlink/snmp/log/log_category.h"
#include "devlink/snmp/log/log_interfaces.h"
#include "devlink/snmp/message/pms_oid.h"

namespace devlink {
namespace {

// Reads a bound device's options over SNMP into fixed-size fields and later answers them by key
// from those fields alone. Init stores the address, port and credentials; refresh_options clears
// the old data and runs one step per group of objects, with requests made from that binding. A
// step that succeeds has its bit set in parts_read_, and the get_option overloads answer
// kErrNoData while a key's part is missing. The order of calls is therefore Init and, if wanted,
// SetCommunityStr, then refresh_options, then get_option.
constexpr uint16_t kPortUdp = 161;
constexpr uint16_t kPortIpx = 36879;

// One override for the whole process; zero means none, and port 161 is used. Init copies the port,
// so a change reaches an option object only at its next Init.
std::atomic<uint16_t> udp_port_for_test{0};

// The order here is the order in which refresh_hrdevice_table reads a row: index, description,
// status. The column lists below are tied to their steps in the same way, so a column added or
// moved needs the same change in the step.
constexpr const char* kCommDeviceColumns[] = {"1.3.6.1.2.1.25.3.2.1.1", "1.3.6.1.2.1.25.3.2.1.3",
                                              "1.3.6.1.2.1.25.3.2.1.5"};
constexpr const char* kCommInputTrayColumns[] = {
    "1.3.6.1.2.1.43.8.2.1.2",  "1.3.6.1.2.1.43.8.2.1.3", "1.3.6.1.2.1.43.8.2.1.6",  "1.3.6.1.2.1.43.8.2.1.7",
    "1.3.6.1.2.1.43.8.2.1.8",  "1.3.6.1.2.1.43.8.2.1.9", "1.3.6.1.2.1.43.8.2.1.10", "1.3.6.1.2.1.43.8.2.1.13",
    "1.3.6.1.2.1.43.8.2.1.18", "1.3.6.1.2.1.43.8.2.1.21"};
constexpr const char* kCommOutputTrayColumns[] = {"1.3.6.1.2.1.43.9.2.1.2", "1.3.6.1.2.1.43.9.2.1.7",
                                                  "1.3.6.1.2.1.43.9.2.1.24"};
constexpr const char* kMediaPathColumns[] = {"1.3.6.1.2.1.43.13.4.1.9"};
// sysName and hrMemorySize stand here without an instance, so their reads pass add_instance as
// true; the two maker objects after them are read with false.
constexpr char kSysName[] = "1.3.6.1.2.1.1.5";
constexpr char kMemorySize[] = "1.3.6.1.2.1.25.2.2";
constexpr char kUnitName[] = "1.3.6.1.4.1.253.8.64.4.2.1.7.10.19159104";
constexpr char kBookletInfo[] = "1.3.6.1.4.1.253.8.53.13.2.1.8.124.6.1";

// The maker settings of one GET, N = 1, 2, 4, 5, 6, 9 by their last number,
// and the field each goes to.
constexpr struct {
  const char* oid;
  int field;
} kMakerSettings[] = {
    {"1.3.6.1.4.1.253.8.53.13.2.1.6.1.1.1", 0}, {"1.3.6.1.4.1.253.8.53.13.2.1.6.1.1.2", 1},
    {"1.3.6.1.4.1.253.8.53.13.2.1.6.1.1.4", 3}, {"1.3.6.1.4.1.253.8.53.13.2.1.6.1.1.5", 4},
    {"1.3.6.1.4.1.253.8.53.13.2.1.6.1.1.6", 5}, {"1.3.6.1.4.1.253.8.53.13.2.1.6.1.1.9", 6},
};
// Positions in maker_settings_, which must agree with the field numbers in kMakerSettings: the
// value of the OID ending in 9 is stored at 6 and answered as EnvelopeTraySetting.
constexpr int kMakerPaperSizeGroup = 0;
constexpr int kMakerPaperSize8K = 1;
// The fields of kMakerSettings skip this position; refresh_finisher_booklet_info fills it from a
// text.
constexpr int kMakerBookletImpressions = 2;
constexpr int kMakerLimitedColor = 3;
constexpr int kMakerMinPasswordLength = 4;
constexpr int kMakerUserPrompt = 5;
constexpr int kMakerEnvelopeTray = 6;

// Positions in flags_. The table steps set them while walking rows, and kBoolKeys names the one a
// key depends on; kNoFlag marks a key decided by device units alone.
constexpr int kFlagDuplex = 0;
constexpr int kFlagManualFeed = 2;
constexpr int kFlagOffsetStacking = 3;
constexpr int kFlagOutputInstance3 = 7;
constexpr int kNoFlag = -1;

// hrDeviceIndex numbers of the option units.
constexpr int kDeviceController = 10;
constexpr int kDeviceBooklet = 124;
constexpr int kDeviceFinisherA = 134;
constexpr int kDeviceFinisherB = 162;

constexpr int32_t kInputTypeSheetFeedManual = 5;
// A tray that reports its capacity in another unit keeps capacity and level at -1, since nothing
// is converted.
constexpr int32_t kCapacityUnitSheets = 8;
constexpr int32_t kDimensionUnitMicrometres = 4;
constexpr int32_t kOffsetStackingOn = 3;
constexpr int32_t kMediaPathLongEdgeDuplex = 3;
constexpr int32_t kMediaPathShortEdgeDuplex = 4;
// No entry of kMediaSizes has this code, so it can stand for dimensions that matched nothing.
constexpr int32_t kMediaSizeUnknown = 10000;
constexpr int32_t kDirectionUnknown = 1;
constexpr int32_t kDirectionCrossFeedLonger = 2;
constexpr int32_t kDirectionFeedLonger = 3;
// In micrometres: each side may be off by up to 2 mm, the limit included.
constexpr int32_t kSizeTolerance = 2000;

// Media sizes in micrometres, short side first, scanned in this order.
constexpr struct {
  int32_t code;
  int32_t short_side;
  int32_t long_side;
} kMediaSizes[] = {
    {1, 215900, 279400},     {2, 215900, 355600},     {3, 254000, 330200},     {4, 228600, 304800},
    {5, 104775, 241300},     {6, 177800, 228600},     {7, 228600, 279400},     {8, 254000, 355600},
    {10, 152400, 228600},    {11, 254000, 381000},    {15, 431800, 558800},    {16, 558800, 863600},
    {17, 863600, 1117600},   {21, 841000, 1189000},   {22, 594000, 841000},    {23, 420000, 594000},
    {24, 297000, 420000},    {25, 210000, 297000},    {26, 148000, 210000},    {27, 105000, 148000},
    {28, 74000, 105000},     {29, 52000, 74000},      {30, 37000, 52000},      {31, 26000, 37000},
    {41, 1000000, 1414000},  {42, 707000, 1000000},   {43, 500000, 707000},    {44, 353000, 500000},
    {45, 250000, 353000},    {46, 176000, 250000},    {47, 125000, 176000},    {48, 88000, 125000},
    {49, 62000, 88000},      {50, 44000, 62000},      {51, 31000, 44000},      {61, 917000, 1297000},
    {62, 648000, 917000},    {63, 458000, 648000},    {64, 324000, 458000},    {65, 229000, 324000},
    {66, 162000, 229000},    {67, 114000, 162000},    {68, 81000, 114000},     {69, 57000, 81000},
    {70, 110000, 220000},    {81, 1030000, 1456000},  {82, 728000, 1030000},   {83, 515000, 728000},
    {84, 364000, 515000},    {85, 257000, 364000},    {86, 182000, 257000},    {87, 128000, 182000},
    {88, 91000, 128000},     {89, 64000, 91000},      {90, 45000, 64000},      {91, 32000, 45000},
    {10001, 279400, 431800}, {10002, 215900, 330200}, {10003, 100000, 148000}, {10005, 267000, 388000},
    {10006, 194000, 267000}, {10007, 140000, 215900}, {10008, 203200, 254000}, {10009, 304800, 457200},
    {10010, 304800, 482600}, {10011, 320000, 457200}, {10012, 320000, 450000}, {10013, 120000, 235000},
};
// A size added or removed stops the build until this count is changed too.
static_assert(std::size(kMediaSizes) == 68);

// A boolean key: true when its flag (if any) is set and one of its device
// units is present, or, with units_absent, none of them is; answered once
// the parts it needs were read.
struct BoolKey {
  const char* key;
  int flag;
  bool units_absent;
  // Unused places are 0, which the boolean get_option skips, so 0 cannot serve as a unit number.
  int units[3];
  int32_t needs;
};
using Part = CNQEDevCommOption::PartRead;
constexpr int32_t kUnits = Part::kReadDevices;
constexpr BoolKey kBoolKeys[] = {
    {"HardDisk", kNoFlag, false, {11}, kUnits},
    {"RamDisk", kNoFlag, false, {3}, kUnits},
    {"DuplexModule", kFlagDuplex, false, {}, Part::kReadMediaPaths},
    {"OffsetCatch", kFlagOffsetStacking, false, {}, Part::kReadOutputTrays},
    {"InTrayMSI", kFlagManualFeed, false, {}, Part::kReadInputTrays},
    {"OutTraySide", kNoFlag, false, {113}, kUnits},
    {"InTrayHCF", kNoFlag, false, {107}, kUnits},
    {"OutTrayOffsetCatch", kNoFlag, false, {132}, kUnits},
    {"OutTrayCenter2",
     kFlagOutputInstance3,
     true,
     {kDeviceFinisherA, kDeviceFinisherB},
     kUnits | Part::kReadOutputTrays},
    {"Finisher", kNoFlag, false, {kDeviceFinisherA, kDeviceFinisherB}, kUnits},
    {"FinisherStaple", kNoFlag, false, {121}, kUnits},
    {"FinisherPunch", kNoFlag, false, {122, 128, 129}, kUnits},
    {"FinisherPunchHole2", kNoFlag, false, {122}, kUnits},
    {"FinisherPunchHole3", kNoFlag, false, {128}, kUnits},
    {"FinisherPunchHole4", kNoFlag, false, {129}, kUnits},
    {"FinisherBooklet", kNoFlag, false, {kDeviceBooklet}, kUnits},
    {"InTrayEx1", kNoFlag, false, {110}, kUnits},
    {"InTrayEx3", kNoFlag, false, {111}, kUnits},
    {"InTrayEx3HCF", kNoFlag, false, {112}, kUnits},
};

// Linear search for an exact, case-sensitive match. The key must not be null, because strcmp reads
// it; both callers check that first.
template <class Entry, size_t N>
const Entry* find_key(const Entry (&table)[N], const char* key) {
  for (const Entry& entry : table) {
    if (strcmp(entry.key, key) == 0) return &entry;
  }
  return nullptr;
}

}  // namespace

CNQEDevCommOption::CNQEDevCommOption() = default;

// The object must come from new, as in init_device, and nothing may use it after this call.
// OptionDestroy ends the instance's option object this way.
void CNQEDevCommOption::destroy() { delete this; }

void CNQEDevCommOption::set_udp_port_for_test(uint16_t port) { udp_port_for_test = port; }

uint16_t CNQEDevCommOption::snmp_udp_port() { return udp_port_for_test ? udp_port_for_test.load() : kPortUdp; }

void CNQEDevCommOption::SetCommunityStr(const char* community) {
  copy_bounded_text(community_, sizeof community_, community);
  // Kept apart from the text, so that an empty community still counts as set.
  community_set_ = true;
}

// Stores the binding without sending a request. A null address or usm changes nothing, while any
// later failure has already replaced the address and protocol. Version and security settings are
// taken from usm at this moment, so credentials set afterwards need another Init.
int32_t CNQEDevCommOption::Init(IPmcNetworkAddress::EProtocol protocol, const char* address, INQEPluginUSM* usm,
                                uint32_t timeout_ms, uint32_t retries, uint32_t max_message_size) {
  if (!address || !usm) return kErrInvalidArg;
  // A failed binding replaces the device all the same, so that later
  // refreshes fail rather than read the device bound before. An address
  // too long for its field is not cut, which would name another host.
  const bool fits = strlen(address) < sizeof address_;
  // A length below the field size leaves room for the closing NUL.
  copy_bounded_text(address_, sizeof address_, fits ? address : "");
  protocol_ = protocol;
  if (!fits) return kErrInvalidArg;
  switch (protocol) {
    case IPmcNetworkAddress::kProtocolUdpIpv4:
    case IPmcNetworkAddress::kProtocolUdpIpv6: port_ = snmp_udp_port(); break;
    case IPmcNetworkAddress::kProtocolIpx: port_ = kPortIpx; break;
    // Also reached by kProtocolReserved, which map_public_protocol answers for public code 3 and
    // which has no port here.
    default: return kErrInvalidArg;
  }
  timeout_ms_ = timeout_ms;
  retries_ = retries;
  max_message_size_ = max_message_size;
  version_ = usm->get_version();
  security_level_ = usm->get_security_level();
  auth_protocol_ = usm->get_auth_protocol();
  priv_protocol_ = usm->get_priv_protocol();
  // With & all four assigns run even when an earlier one fails; && would skip the rest and leave
  // texts of the previous binding beside the new user name.
  const bool copied = user_name_.assign(usm->get_user_name()) & auth_pass_phrase_.assign(usm->get_auth_pass_phrase()) &
                      priv_pass_phrase_.assign(usm->get_priv_pass_phrase()) &
                      context_name_.assign(usm->get_context_name());
  return copied ? kOk : kErrNoMemory;
}

// Built anew for each request from what Init stored. Timeout and retries turn back into the int
// values that init_device cast to uint32_t.
DeviceBinding CNQEDevCommOption::binding() const {
  const UsmCredentials credentials{user_name_.get(),        security_level_,         auth_protocol_,     priv_protocol_,
                                   auth_pass_phrase_.get(), priv_pass_phrase_.get(), context_name_.get()};
  return {address_,
          protocol_,
          port_,
          version_,
          credentials,
          static_cast<int>(timeout_ms_),
          static_cast<int>(retries_),
          max_message_size_};
}

int CNQEDevCommOption::make_request(PmsPtr<GetDataRequest>* request) const {
  // Null marks a community that was never set, as distinct from one set to an empty text.
  return make_device_request(binding(), community_set_ ? community_ : nullptr, request);
}

// Serves a request the caller already has, where make_request creates one; both use the same
// binding and community.
int CNQEDevCommOption::prepare_request(GetDataRequest* request) const {
  if (community_set_) request->set_community(community_);
  return init_device_request(request, binding());
}

// The steps append rows at the current counts and set flags but never clear them. Without this
// reset, rows would pile up over refreshes and a removed unit would stay reported.
void CNQEDevCommOption::initialize_data() {
  memset(rom_version_text_, 0, sizeof rom_version_text_);
  memset(sys_name_, 0, sizeof sys_name_);
  memset(unit_name_, 0, sizeof unit_name_);
  memset(flags_, 0, sizeof flags_);
  memory_size_ = 0;
  parts_read_ = 0;
  reserved_ = 0;
  memset(rom_version_, 0, sizeof rom_version_);
  memset(maker_settings_, 0, sizeof maker_settings_);
  device_count_ = 0;
  memset(devices_, 0, sizeof devices_);
  input_tray_count_ = 0;
  memset(input_trays_, 0, sizeof input_trays_);
  output_tray_count_ = 0;
  memset(output_trays_, 0, sizeof output_trays_);
}

// Stops at the first failing step and answers its status. Parts read before it stay available, and
// options of the later parts answer kErrNoData. The booklet step searches the rows stored by the
// device table step, so it must stay behind it.
int32_t CNQEDevCommOption::refresh_options() {
  initialize_data();
  // Each step with the part its success reads; the device table's own
  // part is read even when the controller version then fails to parse.
  static constexpr struct {
    int32_t (CNQEDevCommOption::*step)();
    int32_t part;
  } kSteps[] = {
      {&CNQEDevCommOption::refresh_system_attributes, kReadSysName},
      {&CNQEDevCommOption::refresh_hrdevice_table, kReadVersion},
      {&CNQEDevCommOption::refresh_input_tray_table, kReadInputTrays},
      {&CNQEDevCommOption::refresh_output_tray_table, kReadOutputTrays},
      {&CNQEDevCommOption::refresh_memory_size, kReadMemory},
      {&CNQEDevCommOption::refresh_prt_media_table, kReadMediaPaths},
      {&CNQEDevCommOption::refresh_netware_attributes, kReadUnitName},
      {&CNQEDevCommOption::refresh_vhm_hrdev_detail_setting, kReadMakerSettings},
      {&CNQEDevCommOption::refresh_finisher_booklet_info, kReadBooklet},
  };
  for (const auto& entry : kSteps) {
    if (int32_t status = (this->*entry.step)()) return status;
    // Set only after success, so that get_option can tell a real zero from a value that was not
    // read.
    parts_read_ |= entry.part;
  }
  return kOk;
}

// The field must be cleared beforehand, as it is for each caller, because an object the device
// lacks counts as success here. log_read decides whether a failed read is logged; an OID that
// cannot be added is logged either way.
int32_t CNQEDevCommOption::read_text(const char* oid, bool add_instance, char* field, size_t capacity,
                                     bool log_read) const {
  PmsPtr<GetDataRequest> request;
  if (int status = make_request(&request)) return status;
  if (int status = request->add_oid_string(oid, add_instance))
    return log_request_failure("pGetData->add_oid_string()", status);
  const int status = request->get_string(field, capacity);
  // The request answers an object the device lacks (an error status, or a
  // value without text) as no data; here that is an empty text, not a
  // failed step.
  if (status == kOk || status == kErrNoData) return kOk;
  return log_read ? log_request_failure("pGetData->get_data()", status) : status;
}

// Fetches all the columns first, then calls store once for each row. A failure of the fetch or of
// the cursor comes back before any row is stored. store's result is not used, so a step that can
// fail on a row keeps its status in a captured variable, as refresh_hrdevice_table does.
template <class Store>
int32_t CNQEDevCommOption::walk_rows(std::span<const char* const> columns, Store store) {
  PmsPtr<GetDataRequest> request;
  if (int status = make_request(&request)) return status;
  PmsPtr<IPmsPduList> rows;
  if (int status = walk_columns(request.get(), columns, &rows)) return status;
  int status = kOk;
  PmsListCursor<IPmsPdu> cursor(rows.get(), &status);
  if (!cursor) return status;
  for (; IPmsPdu* pdu = cursor.current(); cursor.advance()) {
    TableRow row(pdu);
    store(row);
  }
  return kOk;
}

int32_t CNQEDevCommOption::refresh_system_attributes() {
  return read_text(kSysName, true, sys_name_, sizeof sys_name_, false);
}

int32_t CNQEDevCommOption::refresh_hrdevice_table() {
  int32_t result = kOk;
  const int32_t status = walk_rows(kCommDeviceColumns, [this, &result](TableRow& row) {
    DeviceRow device{};
    device.index = row.next_int32();
    row.next_text(device.description, sizeof device.description);
    device.status = row.next_int32();
    // The controller's description carries the ROM version. A parse failure is only remembered in
    // result, so the walk goes on and the remaining units are still stored.
    if (device.index == kDeviceController) {
      copy_bounded_text(rom_version_text_, sizeof rom_version_text_, device.description);
      result = parse_version_value();
    }
    // Rows past kMaxDeviceRows are dropped, and has_device_index will not find them. The
    // controller row is handled before this check, so its version is taken even when its row is
    // not stored.
    if (device_count_ < kMaxDeviceRows) devices_[device_count_++] = device;
  });
  if (status) return status;
  // Set here because refresh_options skips its own marking when this step fails. Without it, a
  // version that does not parse would also hide the unit keys and the raw PrinterRomVersion text.
  parts_read_ |= kReadDevices;
  return result;
}

int32_t CNQEDevCommOption::parse_version_value() {
  int numbers[3];
  // sscanf counts conversions, so 3 means that all three numbers were read; the words after the
  // last number do not affect the count. "Printer Controller v3.12.1 - Processor" gives 3, 12 and
  // 1.
  if (sscanf(rom_version_text_, "Printer Controller v%d.%d.%d - Processor", &numbers[0], &numbers[1], &numbers[2]) !=
      3) {
    log_module("NQE", kLogError, "%s", "invalid PrinterROMVersion format");
    return kErrSystem;
  }
  // Copied only once all three are known, so a failed parse never leaves a half-written version.
  for (int i = 0; i < 3; ++i) rom_version_[i] = numbers[i];
  return kOk;
}

int32_t CNQEDevCommOption::refresh_input_tray_table() {
  int32_t position = 0;
  return walk_rows(kCommInputTrayColumns, [this, &position](TableRow& row) {
    InputTrayRow tray{};
    tray.type = row.next_int32();
    const int32_t unit = row.next_int32();
    tray.feed_dimension = row.next_int32();
    tray.cross_feed_dimension = row.next_int32();
    const int32_t capacity_unit = row.next_int32();
    const int32_t maximum = row.next_int32();
    const int32_t current = row.next_int32();
    row.next_text(tray.name, sizeof tray.name);
    row.next_text(tray.description, sizeof tray.description);
    row.next_text(tray.media_type, sizeof tray.media_type);
    // The defaults must come first: the two conversions write their outputs only when the device's
    // units and values fit, and otherwise leave them alone.
    tray.media_size = kMediaSizeUnknown;
    tray.media_direction = kDirectionUnknown;
    MediaDimensionToMediumSize(unit, tray.feed_dimension, tray.cross_feed_dimension, &tray.media_size,
                               &tray.media_direction);
    tray.max_capacity = -1;
    tray.level = -1;
    ConvertMediumLevel(capacity_unit, maximum, current, &tray.max_capacity, &tray.level);
    // Stands before the row limit, so a manual feed tray beyond the stored rows still makes
    // InTrayMSI true.
    if (tray.type == kInputTypeSheetFeedManual) flags_[kFlagManualFeed] = true;
    // Counts from 1, while the index given to get_option counts from 0: index 0 answers an
    // InputTrayIndex of 1.
    tray.index = ++position;
    if (input_tray_count_ < kMaxInputTrayRows) input_trays_[input_tray_count_++] = tray;
  });
}

// Writes nothing unless the capacity is counted in sheets. A negative current level, or a maximum
// of 0 or less, gives level -1 while the maximum is still stored; this also keeps the division
// from a zero divisor. For 250 of 500 sheets the level is (25000 + 50) / 500 = 50 in integer
// division.
void CNQEDevCommOption::ConvertMediumLevel(int32_t unit, int32_t maximum, int32_t current, int32_t* out_maximum,
                                           int32_t* out_level) const {
  if (unit != kCapacityUnitSheets) return;
  *out_maximum = maximum;
  // In 64 bits: a device may report levels whose hundredfold overflows.
  *out_level =
      current < 0 || maximum <= 0 ? -1 : static_cast<int32_t>((static_cast<int64_t>(current) * 100 + 50) / maximum);
}

// Sorts the two dimensions so that a sheet matches the same entry whichever way it is fed, then
// takes the direction from the unsorted pair. Feed 297000 with cross feed 210000 gives code 25 and
// direction 3; swapped, it gives code 25 and direction 2. Without a match both outputs stay as the
// caller set them.
void CNQEDevCommOption::MediaDimensionToMediumSize(int32_t unit, int32_t feed, int32_t cross_feed, int32_t* out_size,
                                                   int32_t* out_direction) const {
  // Turning negative dimensions away also keeps the subtraction in near from overflowing.
  if (unit != kDimensionUnitMicrometres || feed < 0 || cross_feed < 0) return;
  const int32_t short_side = feed < cross_feed ? feed : cross_feed;
  const int32_t long_side = feed < cross_feed ? cross_feed : feed;
  auto near = [](int32_t a, int32_t b) { return (a > b ? a - b : b - a) <= kSizeTolerance; };
  // The first match wins, so the table order decides where entries lie close together: 32000 by
  // 45000 is within the tolerance of code 51 (31000 by 44000), which stands before code 91.
  for (const auto& size : kMediaSizes) {
    if (!near(size.short_side, short_side) || !near(size.long_side, long_side)) continue;
    *out_size = size.code;
    *out_direction = feed >= cross_feed ? kDirectionFeedLonger : kDirectionCrossFeedLonger;
    return;
  }
}

int32_t CNQEDevCommOption::refresh_output_tray_table() {
  int32_t position = 0;
  return walk_rows(kCommOutputTrayColumns, [this, &position](TableRow& row) {
    OutputTrayRow tray{};
    tray.type = row.next_int32();
    char name[64];
    row.next_text(name, sizeof name);
    PmsPtr<IPmsOid> instance;
    PmsPtr<IPmsValue> stacking;
    // Takes the instance together with the value, because the OID text is examined below.
    row.next(&instance, &stacking);
    int status = kOk;
    // A stacking value that is missing or cannot be read as an integer becomes -1, which never
    // equals kOffsetStackingOn, and does not fail the step.
    tray.offset_stacking = stacking ? stacking->get_int32(&status) : -1;
    if (status) tray.offset_stacking = -1;
    if (tray.offset_stacking == kOffsetStackingOn) flags_[kFlagOffsetStacking] = true;
    size_t length = 0;
    const char* text = instance ? oid_text(instance.get(), &length) : nullptr;
    // Tests the last character of the instance's OID text, so one ending in .1.3 sets the flag.
    // OutTrayCenter2 combines it with the absence of both finishers.
    if (text && length > 0 && text[length - 1] == '3') flags_[kFlagOutputInstance3] = true;
    tray.index = ++position;
    if (output_tray_count_ < kMaxOutputTrayRows) output_trays_[output_tray_count_++] = tray;
  });
}

int32_t CNQEDevCommOption::refresh_memory_size() {
  PmsPtr<GetDataRequest> request;
  if (int status = make_request(&request)) return status;
  if (int status = request->add_oid_string(kMemorySize, true))
    return log_request_failure("pGetData->add_oid_string()", status);
  // Any failure status ends the step here, kErrNoData included, whereas read_text turns that one
  // into success.
  if (int status = request->get_integer(&memory_size_)) return log_request_failure("pGetData->get_data()", status);
  return kOk;
}

int32_t CNQEDevCommOption::refresh_prt_media_table() {
  return walk_rows(kMediaPathColumns, [this](TableRow& row) {
    const int32_t type = row.next_int32();
    // One path of either duplex kind is enough, and the rows themselves are not stored.
    if (type == kMediaPathLongEdgeDuplex || type == kMediaPathShortEdgeDuplex) flags_[kFlagDuplex] = true;
  });
}

int32_t CNQEDevCommOption::refresh_netware_attributes() {
  return read_text(kUnitName, false, unit_name_, sizeof unit_name_, true);
}

int32_t CNQEDevCommOption::refresh_vhm_hrdev_detail_setting() {
  PmsPtr<GetDataRequest> request;
  if (int status = make_request(&request)) return status;
  // All settings go into one request in table order, which is why values[i] below belongs to
  // kMakerSettings[i].
  for (const auto& setting : kMakerSettings) {
    if (int status = request->add_oid_string(setting.oid, false))
      return log_request_failure("pGetData->add_oid_string()", status);
  }
  // A setting the device lacks reads as -1 and so keeps its field at 0.
  int32_t values[std::size(kMakerSettings)];
  std::fill(std::begin(values), std::end(values), -1);
  if (int status = request->get_integers(values, std::size(values)))
    return log_request_failure("pGetData->get_data()", status);
  for (size_t i = 0; i < std::size(values); ++i) {
    if (values[i] >= 0) maker_settings_[kMakerSettings[i].field] = values[i];
  }
  return kOk;
}

int32_t CNQEDevCommOption::refresh_finisher_booklet_info() {
  // Without the booklet unit no request is sent and the step still succeeds, so
  // FinisherBookletImpression answers 0 and not kErrNoData.
  if (!has_device_index(kDeviceBooklet, nullptr)) return kOk;
  char text[256] = {};
  if (int32_t status = read_text(kBookletInfo, false, text, sizeof text, true)) return status;
  int impressions = 0;
  // "Max Impression = 15" stores 15; an empty text or one of another form leaves the 0 set by
  // initialize_data.
  if (sscanf(text, "Max Impression = %d", &impressions) == 1) maker_settings_[kMakerBookletImpressions] = impressions;
  return kOk;
}

// Searches the stored rows and stops at the first match. status may be null, and it stays
// unwritten when the unit is absent.
bool CNQEDevCommOption::has_device_index(int index, int* status) const {
  for (int i = 0; i < device_count_; ++i) {
    if (devices_[i].index != index) continue;
    if (status) *status = devices_[i].status;
    return true;
  }
  return false;
}

// Checks null arguments, then the key, then whether its part was read, and last the index; value
// is written only on success. An entry has either a scalar reader, which ignores the index, or a
// row reader, for which the index picks a tray from 0 to input_tray_count_ - 1.
template <class T, size_t N>
int32_t CNQEDevCommOption::answer(const OptionKey<T> (&keys)[N], const char* key, int index, T* value) const {
  if (!key || !value) return kErrInvalidArg;
  const OptionKey<T>* entry = find_key(keys, key);
  if (!entry) return kErrNotSupported;
  if (!has_read(entry->needs)) return kErrNoData;
  if (entry->scalar) {
    *value = entry->scalar(*this);
    return kOk;
  }
  if (index < 0 || index >= input_tray_count_) return kErrIndexRange;
  *value = entry->row(input_trays_[index]);
  return kOk;
}

// The answered pointer leads into this object's own fields. The caller must not free it, and must
// copy the text if it is needed beyond the next refresh_options or destroy.
int32_t CNQEDevCommOption::get_option(const char* key, const char** value, int index) const {
  using Reader = const CNQEDevCommOption&;
  using Tray = const InputTrayRow&;
  static constexpr OptionKey<const char*> kKeys[] = {
      {"PrinterRomVersion", kReadDevices, [](Reader o) -> const char* { return o.rom_version_text_; }, nullptr},
      {"SysName", kReadSysName, [](Reader o) -> const char* { return o.sys_name_; }, nullptr},
      {"NetWareSAPUnitName", kReadUnitName, [](Reader o) -> const char* { return o.unit_name_; }, nullptr},
      {"InputTrayName", kReadInputTrays, nullptr, [](Tray t) -> const char* { return t.name; }},
      {"InputTrayDescription", kReadInputTrays, nullptr, [](Tray t) -> const char* { return t.description; }},
      {"InputTrayMediaType", kReadInputTrays, nullptr, [](Tray t) -> const char* { return t.media_type; }},
  };
  return answer(kKeys, key, index, value);
}

// No key has an unsigned value, so any key answers kErrNotSupported and value stays unwritten.
int32_t CNQEDevCommOption::get_option(const char* key, uint32_t* value, int) const {
  if (!key || !value) return kErrInvalidArg;
  return kErrNotSupported;
}

// Derived values are worked out at each call from the stored fields. MemorySizeInMByte drops the
// remainder of its division, so 2097151 KB answers 2047.
int32_t CNQEDevCommOption::get_option(const char* key, int32_t* value, int index) const {
  using Reader = const CNQEDevCommOption&;
  using Tray = const InputTrayRow&;
  static constexpr OptionKey<int32_t> kKeys[] = {
      {"MemorySizeInKByte", kReadMemory, [](Reader o) { return o.memory_size_; }, nullptr},
      {"MemorySizeInMByte", kReadMemory, [](Reader o) { return o.memory_size_ / 1024; }, nullptr},
      {"NumberOfInputTray", kReadInputTrays, [](Reader o) { return o.input_tray_count_; }, nullptr},
      {"InputTrayIndex", kReadInputTrays, nullptr, [](Tray t) { return t.index; }},
      {"InputTrayType", kReadInputTrays, nullptr, [](Tray t) { return t.type; }},
      {"InputTrayMaxCapacityInSheets", kReadInputTrays, nullptr, [](Tray t) { return t.max_capacity; }},
      {"InputTrayCurrentLevelInPercent", kReadInputTrays, nullptr, [](Tray t) { return t.level; }},
      {"InputTrayMediaSize", kReadInputTrays, nullptr, [](Tray t) { return t.media_size; }},
      {"InputTrayMediaDirection", kReadInputTrays, nullptr, [](Tray t) { return t.media_direction; }},
      {"InputTrayMediaDimFeedDirChosen", kReadInputTrays, nullptr, [](Tray t) { return t.feed_dimension; }},
      {"InputTrayMediaDimXFeedDirChosen", kReadInputTrays, nullptr, [](Tray t) { return t.cross_feed_dimension; }},
      {"PrinterRomVersionMajor", kReadVersion, [](Reader o) { return o.rom_version_[0]; }, nullptr},
      {"PrinterRomVersionMinor", kReadVersion, [](Reader o) { return o.rom_version_[1]; }, nullptr},
      {"PrinterRomVersionRevision", kReadVersion, [](Reader o) { return o.rom_version_[2]; }, nullptr},
      {"PaperSizeGroupSetting", kReadMakerSettings, [](Reader o) { return o.maker_settings_[kMakerPaperSizeGroup]; },
       nullptr},
      {"PaperSize8KSetting", kReadMakerSettings, [](Reader o) { return o.maker_settings_[kMakerPaperSize8K]; },
       nullptr},
      {"FinisherBookletImpression", kReadBooklet, [](Reader o) { return o.maker_settings_[kMakerBookletImpressions]; },
       nullptr},
      {"FinisherType", kReadDevices,
       [](Reader o) -> int32_t {
         // Unit 134 decides when both finishers are present; with neither of them the type is 0.
         if (o.has_device_index(kDeviceFinisherA, nullptr)) return 4;
         return o.has_device_index(kDeviceFinisherB, nullptr) ? 7 : 0;
       },
       nullptr},
      {"PrintLimitedColorSetting", kReadMakerSettings, [](Reader o) { return o.maker_settings_[kMakerLimitedColor]; },
       nullptr},
      {"UserPromptSetting", kReadMakerSettings, [](Reader o) { return o.maker_settings_[kMakerUserPrompt]; }, nullptr},
      {"MinPasswordLength", kReadMakerSettings, [](Reader o) { return o.maker_settings_[kMakerMinPasswordLength]; },
       nullptr},
      {"EnvelopeTraySetting", kReadMakerSettings, [](Reader o) { return o.maker_settings_[kMakerEnvelopeTray]; },
       nullptr},
  };
  return answer(kKeys, key, index, value);
}

// The index is ignored, since these keys describe the whole device and not one tray.
int32_t CNQEDevCommOption::get_option(const char* key, bool* value, int) const {
  if (!key || !value) return kErrInvalidArg;
  const BoolKey* entry = find_key(kBoolKeys, key);
  if (!entry) return kErrNotSupported;
  if (!has_read(entry->needs)) return kErrNoData;
  bool any_unit = false;
  bool has_units = false;
  for (int unit : entry->units) {
    has_units |= unit != 0;
    any_unit |= unit != 0 && has_device_index(unit, nullptr);
  }
  // Without units the flag alone decides, as for DuplexModule. With units, any_unit must differ
  // from units_absent: HardDisk needs unit 11 present (true against false), while OutTrayCenter2
  // needs its flag and both 134 and 162 missing (false against true).
  const bool flag = entry->flag == kNoFlag || flags_[entry->flag];
  *value = flag && (!has_units || any_unit != entry->units_absent);
  return kOk;
}

}  // namespace devlink
