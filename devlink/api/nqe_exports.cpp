// The 38 exports of libdevlink.so over the library instance. Each checks its
// arguments, forwards to the instance's objects and turns anything thrown
// inside into a code, so that no exception leaves the library.
#include "devlink/api/nqe_api.h"

#include <cstring>
#include <new>

#include "devlink/api/host_network_helpers.h"
#include "devlink/api/library_instance.h"
#include "devlink/api/table_row.h"

namespace devlink {
namespace {

// Runs the body; a failed allocation is kErrNoMemory, anything else thrown
// the fallback.
template <class Result, class Body>
Result guarded(Result fallback, Body body) noexcept {
  // Nothing may be thrown past this point, because callers reach the exports through a C interface
  // that has no way to catch. The fallback is chosen per export: most pass kErrNoMemory, while a
  // yes-or-no export passes 0.
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return static_cast<Result>(kErrNoMemory);
  } catch (...) {
    return fallback;
  }
}

// For exports that return void: there is no code to hand back, so whatever the body throws ends
// here.
template <class Body>
void guarded_void(Body body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

// Null for a null, unknown or closed handle.
LibraryInstance* instance_of(NQEHANDLE handle) { return handle ? live_instance(handle) : nullptr; }

// The member pointer's type carries the array size, so only a field of exactly kCommunitySize
// characters can be listed, and that same size bounds the copy in NQECommandString.
struct CommunityCommand {
  const char* command;
  char (LibraryInstance::*field)[LibraryInstance::kCommunitySize];
};

// An exchange of a time-out of at most zero or fewer than zero retries
// would end without an answer, so both are refused.
bool exchange_limits_valid(int timeout_ms, int retries) { return timeout_ms > 0 && retries >= 0; }

// Shared by both search exports. The destination goes on to find_devices unchecked, and the
// community is read from the instance at the time of the call, so a text set by NQECommandString
// applies from the next search on.
int find(NQEHANDLE handle, const char* destination, int code, int version, const NQEUsmInfo* credentials,
         int timeout_ms, int retries, int* count) {
  LibraryInstance* instance = instance_of(handle);
  if (!instance || !count || !credentials) return kErrInvalidArg;
  // A protocol of 0 means the public code has no mapping; it is refused here together with the
  // limits. A time-out of 0 fails, while 0 retries pass.
  const int protocol = map_public_protocol(code);
  if (!protocol || !exchange_limits_valid(timeout_ms, retries)) return kErrInvalidArg;
  return find_devices(instance->discovery.get(), instance->usm.get(), instance->find_community, destination, protocol,
                      version, credentials, count, timeout_ms, retries, 0);
}

// Shared by both binding exports. The options and records exports answer kErrNotBound while the
// instance's option or status object is null, so a caller binds before using them.
int bind(NQEHANDLE handle, const char* address, int code, int version, const NQEUsmInfo* credentials, int timeout_ms,
         int retries) {
  LibraryInstance* instance = instance_of(handle);
  if (!instance || !address || !credentials) return kErrInvalidArg;
  const int protocol = map_public_protocol(code);
  if (!protocol || !exchange_limits_valid(timeout_ms, retries)) return kErrInvalidArg;
  // The scope has to be a named object: it then lasts until the return and covers all of
  // init_device, where an unnamed temporary would end at this semicolon.
  const WaitBudgetScope device(&instance->budget);
  return init_device(instance, address, protocol, version, credentials, timeout_ms, retries, 0);
}

// The type of value selects the reader's overload: text, int32_t, uint32_t or bool. The answer
// comes from fields the last refresh filled, so no wait budget is opened here.
template <class Value>
int get_option(NQEHANDLE handle, const char* key, int index, Value* value) {
  LibraryInstance* instance = instance_of(handle);
  if (!instance || !key || !value) return kErrInvalidArg;
  // No reader yet is kErrNotBound. A reader that exists but has not read the key's part of the
  // device answers kErrNoData instead, which tells the caller to refresh rather than to bind.
  if (!instance->option) return kErrNotBound;
  return instance->option->get_option(key, value, index);
}

// The shared body of the counting exports; walk names the DeviceInfo method for one record type.
// The caller's count is written only after the walk succeeded, so a failure leaves it as it was.
int count_records(NQEHANDLE handle, int* count, int (DeviceInfo::*walk)(uint32_t*)) {
  LibraryInstance* instance = instance_of(handle);
  if (!instance || !count) return kErrInvalidArg;
  if (!instance->status) return kErrNotBound;
  const WaitBudgetScope device(&instance->budget);
  uint32_t records = 0;
  // Any status other than 0 ends the call here, before the unsigned total is converted to the int
  // of the public interface.
  if (int status = (instance->status.get()->*walk)(&records)) return status;
  *count = static_cast<int>(records);
  return kOk;
}

// The counterpart of count_records for one record. The copy method is const, so it cannot change
// the DeviceInfo's own members, and this path opens no wait budget.
template <class Record>
int copy_record(NQEHANDLE handle, int index, Record* record, int (DeviceInfo::*copy)(Record*, uint32_t) const) {
  LibraryInstance* instance = instance_of(handle);
  if (!instance || !record) return kErrInvalidArg;
  if (!instance->status) return kErrNotBound;
  // The cast folds negative indexes into the top of the unsigned range: -1 arrives as 4294967295,
  // so one upper bound is enough to tell a bad index from a good one.
  return (instance->status.get()->*copy)(record, static_cast<uint32_t>(index));
}

}  // namespace
}  // namespace devlink

using namespace devlink;

extern "C" {

// On success the caller owns the handle and gives it back through NQEUnInit. On a failure the
// handle variable is not written.
int NQEInit(NQEHANDLE* handle) {
  if (!handle) return kErrInvalidArg;
  return guarded(kErrNoMemory, [&] {
    LibraryInstance* instance = nullptr;
    if (const int status = init_library_instance(&instance)) return status;
    // The instance must be on the live list before its address is handed out, since instance_of
    // accepts only handles found there.
    if (!add_live_instance(instance)) {
      // An instance the list did not take still belongs to this function, and no handle to it was
      // given out, so it is freed here.
      delete instance;
      return kErrNoMemory;
    }
    *handle = instance;
    return kOk;
  });
}

// Taking the handle off the live list comes before the delete. In the other order the list would
// still hold the address of a freed object, and instance_of would accept it. Deleting a null
// pointer does nothing.
void NQEUnInit(NQEHANDLE handle) {
  guarded_void([&] {
    if (handle) delete take_live_instance(handle);
  });
}

// Stores one community text in the instance; nothing is sent. Command names are compared exactly,
// including case, and the first match ends the loop.
int NQECommandString(NQEHANDLE handle, const char* command, const char* value) {
  static constexpr CommunityCommand kCommands[] = {
      {"CmdSetCommunityGetOption", &LibraryInstance::read_community},
      {"CmdSetCommunityFind", &LibraryInstance::find_community},
      {"CmdSetCommunityWrite", &LibraryInstance::write_community},
  };
  return guarded(kErrNoMemory, [&] {
    LibraryInstance* instance = instance_of(handle);
    if (!instance || !command || !value) return kErrInvalidArg;
    for (const CommunityCommand& entry : kCommands) {
      if (strcmp(command, entry.command) != 0) continue;
      copy_bounded_text(instance->*entry.field, LibraryInstance::kCommunitySize, value);
      return kOk;
    }
    // Reached only with valid arguments and a command that is not in the table, so a caller can
    // tell an unknown command from a null argument.
    return kErrNotSupported;
  });
}

// No integer command exists: a live handle and a non-null value get kErrNotSupported, anything
// else kErrInvalidArg. The value is never read or written.
int NQECommandInteger(NQEHANDLE handle, const char*, int* value) {
  return instance_of(handle) && value ? kErrNotSupported : kErrInvalidArg;
}

int NQEFindDeviceSNMP(NQEHANDLE handle, const char* destination, int protocol, int timeout_ms, int retries,
                      int* count) {
  // A zeroed block stands in for the missing credentials, because find refuses a null pointer; the
  // version passed with it is 0.
  const NQEUsmInfo none{};
  return guarded(kErrNoMemory,
                 [&] { return find(handle, destination, protocol, 0, &none, timeout_ms, retries, count); });
}

int NQEFindDeviceSNMPEx(NQEHANDLE handle, const char* destination, int protocol, int version, const NQEUsmInfo* usm,
                        int timeout_ms, int retries, int* count) {
  // This test cannot be left to find, since the body below dereferences the pointer before find is
  // called.
  if (!usm) return kErrInvalidArg;
  // The caller's block is copied before use, and the copy wiped after it.
  return guarded(kErrNoMemory, [&] {
    NQEUsmInfo copy = *usm;
    const int status = find(handle, destination, protocol, version, &copy, timeout_ms, retries, count);
    explicit_bzero(&copy, sizeof copy);
    return status;
  });
}

int NQEFindAddFilter(NQEHANDLE handle, const char* filter) {
  LibraryInstance* instance = instance_of(handle);
  if (!instance || !filter) return kErrInvalidArg;
  instance->discovery->add_filter(filter);
  return kOk;
}

void NQEFindClearFilter(NQEHANDLE handle) {
  if (LibraryInstance* instance = instance_of(handle)) instance->discovery->clear_filters();
}

void NQEFindResetPosition(NQEHANDLE handle) {
  if (LibraryInstance* instance = instance_of(handle)) instance->discovery->reset_position();
}

// Returns 1 when the four outputs were requested and a device was delivered. The 0 covers a bad
// argument as well as no further device, so a loop ends on either.
short NQEGetDeviceNext(NQEHANDLE handle, char* address, char* model_name, unsigned char* flag, char* sys_object_id) {
  LibraryInstance* instance = instance_of(handle);
  if (!instance || !address || !model_name || !flag || !sys_object_id) return 0;
  return instance->discovery->next_device(address, model_name, flag, sys_object_id) ? 1 : 0;
}

// The binding without credentials: version 0 and a zeroed block go through the same path as
// NQEInitDeviceEx.
int NQEInitDevice(NQEHANDLE handle, const char* address, int protocol, int timeout_ms, int retries) {
  const NQEUsmInfo none{};
  return guarded(kErrNoMemory, [&] { return bind(handle, address, protocol, 0, &none, timeout_ms, retries); });
}

int NQEInitDeviceEx(NQEHANDLE handle, const char* address, int protocol, int version, const NQEUsmInfo* usm,
                    int timeout_ms, int retries) {
  if (!usm) return kErrInvalidArg;
  return guarded(kErrNoMemory, [&] {
    NQEUsmInfo copy = *usm;
    const int status = bind(handle, address, protocol, version, &copy, timeout_ms, retries);
    explicit_bzero(&copy, sizeof copy);
    return status;
  });
}

// Fills the fields that the NQEGetOptionValue exports answer from, so it runs after a binding and
// before them. A refresh that fails midway keeps what its earlier steps read; keys of the later
// parts then answer kErrNoData.
int NQERefreshOptions(NQEHANDLE handle) {
  return guarded(kErrNoMemory, [&] {
    LibraryInstance* instance = instance_of(handle);
    if (!instance) return kErrInvalidArg;
    if (!instance->option) return kErrNotBound;
    const WaitBudgetScope device(&instance->budget);
    return static_cast<int>(instance->option->refresh_options());
  });
}

short NQEIsSupportedOID(NQEHANDLE handle, const char* oid) {
  LibraryInstance* instance = instance_of(handle);
  if (!instance) return kErrInvalidArg;
  if (!instance->option) return 0;
  // A null or empty identifier only asks whether a reader exists. The test above comes first, so
  // the answer is 0 before a binding and 1 after it.
  if (!oid || !*oid) return 1;
  return instance->option->is_supported_OID(oid) ? 1 : 0;
}

// Boolean keys take no row: the index argument is ignored and 0 is passed on.
int NQEGetOptionValueBoolean(NQEHANDLE handle, const char* key, unsigned short, short* value) {
  return guarded(kErrNoMemory, [&] {
    // Checked here because get_option receives the address of the local bool, which is never null,
    // and so cannot notice a null value.
    if (!value) return kErrInvalidArg;
    bool answer = false;
    const int status = get_option(handle, key, 0, &answer);
    if (status == kOk) *value = answer ? 1 : 0;
    return status;
  });
}

// Needs no null test of its own: a null pointer stays null through the cast, and get_option
// refuses it.
int NQEGetOptionValueInteger(NQEHANDLE handle, const char* key, unsigned short index, int* value) {
  return guarded(kErrNoMemory, [&] { return get_option(handle, key, index, reinterpret_cast<int32_t*>(value)); });
}

// The reader has no unsigned keys, so with a bound reader and valid arguments each key ends in
// that overload's refusal.
int NQEGetOptionValueUInteger(NQEHANDLE handle, const char* key, unsigned short index, unsigned int* value) {
  return guarded(kErrNoMemory, [&] { return get_option(handle, key, index, reinterpret_cast<uint32_t*>(value)); });
}

// The copy is bounded by the longest option text, so a device's text never
// runs past the buffer the interface asks for.
int NQEGetOptionValueString(NQEHANDLE handle, const char* key, unsigned short index, char* buffer) {
  return guarded(kErrNoMemory, [&] {
    if (!buffer) return kErrInvalidArg;
    const char* text = nullptr;
    const int status = get_option(handle, key, index, &text);
    // The text points into the reader's own fields and is valid only until the next refresh, so it
    // is copied out before returning. On a failure the buffer is left alone.
    if (status == kOk) copy_bounded_text(buffer, NQE_OPTION_TEXT_SIZE, text);
    return status;
  });
}

short NQETransportAvailable(int code) {
  return guarded<short>(0, [&]() -> short {
    const int protocol = map_public_protocol(code);
    // The reserved protocol has a mapping of its own, so testing for 0 alone would let it through
    // to the query.
    if (!protocol || protocol == IPmcNetworkAddress::kProtocolReserved) return 0;
    bool available = false;
    // The conditional applies to the whole conjunction: the answer is 1 only when the query
    // succeeded and also reported the transport as available.
    return query_transport_available(protocol, &available) == kOk && available ? 1 : 0;
  });
}

// Generates the counting and the copying export of one record type. Name is pasted into both
// function names, while walk and copy must be DeviceInfo methods with the signatures that
// count_records and copy_record take.
#define DEVLINK_RECORD_EXPORTS(Name, Record, walk, copy)                                                 \
  int NQEGetNumberOf##Name(NQEHANDLE handle, int* count) {                                               \
    return guarded(kErrNoMemory, [&] { return count_records(handle, count, &DeviceInfo::walk); });       \
  }                                                                                                      \
  int NQEGet##Name(NQEHANDLE handle, int index, Record* record) {                                        \
    return guarded(kErrNoMemory, [&] { return copy_record(handle, index, record, &DeviceInfo::copy); }); \
  }

// This line, for example, defines NQEGetNumberOfStorageInfo and NQEGetStorageInfo. Job records are
// written out by hand below because their count takes a kind as well.
DEVLINK_RECORD_EXPORTS(StorageInfo, NQEStorageInfo, get_number_of_storage_info, get_storage_info)
DEVLINK_RECORD_EXPORTS(DeviceInfo, NQEDeviceInfo, get_number_of_device_info, get_device_info)
DEVLINK_RECORD_EXPORTS(InputTrayInfo, NQEInputTrayInfo, get_number_of_input_tray_info, get_input_tray_info)
DEVLINK_RECORD_EXPORTS(InputTrayInfoEx, NQEInputTrayInfoEx, get_number_of_input_tray_info_ex, get_input_tray_info_ex)
DEVLINK_RECORD_EXPORTS(OutputTrayInfo, NQEOutputTrayInfo, get_number_of_output_tray_info, get_output_tray_info)
DEVLINK_RECORD_EXPORTS(TonerInfo, NQETonerInfo, get_number_of_toner_info, get_toner_info)
DEVLINK_RECORD_EXPORTS(AlertInfo, NQEAlertInfo, get_number_of_alert_info, get_alert_info)

int NQEGetNumberOfJobInfo(NQEHANDLE handle, unsigned int kind, int* count) {
  return guarded(kErrNoMemory, [&] {
    LibraryInstance* instance = instance_of(handle);
    // The kind is unsigned, so one comparison bounds it on both sides: a caller's -1 arrives as
    // 4294967295 and is refused.
    if (!instance || !count || kind > kJobsMarked) return kErrInvalidArg;
    if (!instance->status) return kErrNotBound;
    const WaitBudgetScope device(&instance->budget);
    uint32_t records = 0;
    if (int status = instance->status->get_number_of_job_info(static_cast<int>(kind), &records)) return status;
    *count = static_cast<int>(records);
    return kOk;
  });
}

int NQEGetJobInfo(NQEHANDLE handle, int index, NQEJobInfo* record) {
  return guarded(kErrNoMemory, [&] { return copy_record(handle, index, record, &DeviceInfo::get_job_info); });
}

int NQEGetPrinterInfo(NQEHANDLE handle, NQEPrinterInfo* info) {
  return guarded(kErrNoMemory, [&] {
    LibraryInstance* instance = instance_of(handle);
    if (!instance || !info) return kErrInvalidArg;
    if (!instance->status) return kErrNotBound;
    // Unlike the record copies, this call runs under the wait budget, as do the character set
    // query and the job cancellation below.
    const WaitBudgetScope device(&instance->budget);
    return instance->status->get_printer_info(info);
  });
}

int NQEGetCharSet(NQEHANDLE handle, unsigned int source, int* charset) {
  return guarded(kErrNoMemory, [&] {
    LibraryInstance* instance = instance_of(handle);
    // The source is range-checked before the binding is, so a bad source gives kErrInvalidArg even
    // on an instance that is not bound.
    if (!instance || !charset || source > kCharsetMaker) return kErrInvalidArg;
    if (!instance->status) return kErrNotBound;
    const WaitBudgetScope device(&instance->budget);
    return instance->status->collect_charset(static_cast<int>(source), reinterpret_cast<int32_t*>(charset));
  });
}

int NQECancelJob(NQEHANDLE handle, const char* job_id) {
  return guarded(kErrNoMemory, [&] {
    LibraryInstance* instance = instance_of(handle);
    if (!instance || !job_id) return kErrInvalidArg;
    if (!instance->status) return kErrNotBound;
    const WaitBudgetScope device(&instance->budget);
    return instance->status->cancel_job(job_id);
  });
}

}  // extern "C"
