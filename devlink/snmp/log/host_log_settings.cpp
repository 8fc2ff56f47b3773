// The log settings a host gives devlink through its environment, the one way to
// switch logging on from outside the library.
#include "devlink/snmp/log/host_log_settings.h"

#include <cstdlib>

#include "devlink/snmp/log/log_interfaces.h"
#include "devlink/snmp/log/log_manager.h"

namespace devlink {

namespace {

uint32_t host_level_mask() {
  const char* text = std::getenv(kLogLevelsVariable);
  if (!text || !*text) return kLogError;
  char* end = nullptr;
  const unsigned long mask = std::strtoul(text, &end, 10);
  return *end == '\0' && mask >= 1 && mask <= kLogAll ? static_cast<uint32_t>(mask) : kLogError;
}

}  // namespace

void apply_host_log_settings(LogManager* manager) {
  const char* path = std::getenv(kLogFileVariable);
  if (!path || !*path) return;
  void* view = nullptr;
  ILogOutput* output = manager->get_output("file", kLogFileVariable);
  if (!output || output->query_interface(kIidLogFileOutput, &view) != kOk) return;
  if (static_cast<ILogFileOutput*>(view)->set_path(path) != kOk) return;
  ILogSession* root = manager->get_session("All");
  if (root->add_output(output) != kOk) return;
  root->set_level_mask(host_level_mask());
}

}  // namespace devlink
