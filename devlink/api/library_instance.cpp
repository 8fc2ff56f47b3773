// LibraryInstance.
#include "devlink/api/library_instance.h"

#include <mutex>
#include <new>
#include <unordered_set>

#include "devlink/api/table_row.h"

namespace devlink {

// Makes, binds and ends the instances behind the exported handles, and keeps the process-wide set
// of live handles. init_library_instance builds an instance with its discovery context and
// credential object, which init_device needs when it binds the instance to a device. The set is
// shared by all threads under one mutex and looks a handle up by its address alone, without
// reading through it.
LibraryInstance::~LibraryInstance() {
  // init_device hands usm to both the option object and the collector, so it is released after
  // them. Left to the members' own reverse order, usm would go first.
  option.reset();
  discovery.reset();
  status.reset();
  usm.reset();
}

namespace {

struct LiveInstances {
  std::mutex lock;
  std::unordered_set<const void*> handles;
};

LiveInstances& live_instances() {
  static LiveInstances live;
  return live;
}

}  // namespace

bool add_live_instance(LibraryInstance* instance) {
  LiveInstances& live = live_instances();
  const std::lock_guard<std::mutex> hold(live.lock);
  try {
    live.handles.insert(instance);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

LibraryInstance* live_instance(const void* handle) {
  LiveInstances& live = live_instances();
  const std::lock_guard<std::mutex> hold(live.lock);
  return live.handles.count(handle) ? static_cast<LibraryInstance*>(const_cast<void*>(handle)) : nullptr;
}

LibraryInstance* take_live_instance(const void* handle) {
  LiveInstances& live = live_instances();
  const std::lock_guard<std::mutex> hold(live.lock);
  // Lookup and removal share one lock, so of two callers with the same handle only one gets the
  // instance to destroy.
  return live.handles.erase(handle) ? static_cast<LibraryInstance*>(const_cast<void*>(handle)) : nullptr;
}

int init_library_instance(LibraryInstance** out) {
  if (!out) return kErrInvalidArg;
  // Owns the instance until release(), so each early return destroys what was built and leaves
  // *out unwritten.
  std::unique_ptr<LibraryInstance> instance(new (std::nothrow) LibraryInstance);
  if (!instance) return kErrNoMemory;
  instance->discovery.reset(new (std::nothrow) DiscoveryContext);
  if (!instance->discovery) return kErrNoMemory;
  int status = kOk;
  instance->usm.reset(create_plugin_usm(&status));
  if (!instance->usm) return status;
  *out = instance.release();
  return kOk;
}

int init_device(LibraryInstance* instance, const char* address, int protocol, int version,
                const NQEUsmInfo* credentials, int timeout_ms, int retries, size_t max_message_size) {
  // With 3 retries this is 2 * (3 + 1) = 8 unanswered tries.
  instance->budget.rearm(wait_budget_tries(retries));
  instance->option.reset(new (std::nothrow) CNQEKisyuQRNWTOption);
  if (!instance->option) return kErrNoMemory;
  // Must come before Init, which reads the version and credentials out of usm.
  instance->usm->set_credentials(version, credentials);
  if (instance->read_community[0]) instance->option->SetCommunityStr(instance->read_community);
  if (int status = instance->option->Init(static_cast<IPmcNetworkAddress::EProtocol>(protocol), address,
                                          instance->usm.get(), static_cast<uint32_t>(timeout_ms),
                                          static_cast<uint32_t>(retries), static_cast<uint32_t>(max_message_size))) {
    return status;
  }
  instance->status.reset(new (std::nothrow) DeviceInfo);
  if (!instance->status) return kErrNoMemory;
  DeviceInfo& collector = *instance->status;
  if (instance->read_community[0]) collector.set_read_community(instance->read_community);
  if (instance->write_community[0]) collector.set_write_community(instance->write_community);
  return collector.init(address, protocol, timeout_ms, retries, static_cast<int>(max_message_size), *instance->usm);
}

int map_public_protocol(int code) {
  struct Mapping {
    int code;
    int protocol;
  };
  static constexpr Mapping kMappings[] = {
      {1, IPmcNetworkAddress::kProtocolUdpIpv4},
      {2, IPmcNetworkAddress::kProtocolIpx},
      {3, IPmcNetworkAddress::kProtocolReserved},
      {5, IPmcNetworkAddress::kProtocolUdpIpv6},
  };
  for (const Mapping& mapping : kMappings) {
    if (mapping.code == code) return mapping.protocol;
  }
  // Codes missing from the table, such as 4, end here.
  return 0;
}

}  // namespace devlink
