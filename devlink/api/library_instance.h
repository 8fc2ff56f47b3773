// LibraryInstance: what one handle of the exported API holds: the option
// object and status collector of the bound device, the discovery context,
// the three community texts and the SNMPv3 credential object shared by
// discovery and binding. Used by one thread at a time.
#pragma once

#include <memory>

#include "devlink/api/device_info.h"
#include "devlink/api/discovery_context.h"
#include "devlink/api/nqe_kisyu_qrnwt_option.h"
#include "devlink/snmp/session/nqe_plugin_usm.h"
#include "devlink/snmp/session/request_session.h"

namespace devlink {

struct OptionDestroy {
  void operator()(CNQEDevCommOption* option) const { option->destroy(); }
};
struct UsmRelease {
  void operator()(INQEPluginUSM* usm) const { usm->release(); }
};

class LibraryInstance {
 public:
  static constexpr size_t kCommunitySize = 256;

  LibraryInstance() = default;
  LibraryInstance(const LibraryInstance&) = delete;
  LibraryInstance& operator=(const LibraryInstance&) = delete;
  // Option object, discovery context, status collector, credential object.
  virtual ~LibraryInstance();

  std::unique_ptr<CNQEKisyuQRNWTOption, OptionDestroy> option;
  std::unique_ptr<DiscoveryContext> discovery;
  char find_community[kCommunitySize] = {};
  char read_community[kCommunitySize] = {};
  char write_community[kCommunitySize] = {};
  std::unique_ptr<DeviceInfo> status;
  std::unique_ptr<INQEPluginUSM, UsmRelease> usm;
  // What the bound device's requests may still leave unanswered; armed
  // when a device is bound.
  WaitBudget budget;
};

// Unanswered tries a bound device may cost: those of two requests.
inline int wait_budget_tries(int retries) { return 2 * (retries + 1); }

// The instances the exports have handed out and not yet destroyed: a
// handle is good only while its instance is among them, so an export given
// an unknown or closed handle answers a bad argument instead of reaching
// freed memory. Safe on any thread.
// Adds the instance; false when memory runs out.
bool add_live_instance(LibraryInstance* instance);
// The live instance of the handle, null for any other handle.
LibraryInstance* live_instance(const void* handle);
// Removes the handle's instance from the live ones and answers it, so that
// the caller destroys it; null for any other handle.
LibraryInstance* take_live_instance(const void* handle);

// A new instance with its discovery context and credential object.
int init_library_instance(LibraryInstance** out);
// Binds the instance to a device: a new option object checks the model, then
// a new status collector takes the device (internal protocol codes).
int init_device(LibraryInstance* instance, const char* address, int protocol, int version,
                const NQEUsmInfo* credentials, int timeout_ms, int retries, size_t max_message_size);
// The internal protocol of a public code, 0 for a code without one.
int map_public_protocol(int code);

}  // namespace devlink
