// LogRootCategory: the root category "All". Its settings and outputs reach
// every attached session; it writes no lines itself.
#pragma once

#include <vector>

#include "devlink/snmp/log/log_session.h"

namespace devlink {

class LogRootCategory : public LogSession, public ILogSessionHub {
 public:
  LogRootCategory() : LogSession("All") {}

  int query_interface(const char* iid, void** view) override;
  // The root lives as long as the log manager.
  void destroy() override {}
  void reset() override;

  int add_output(ILogOutput* output) override;
  int set_level_mask(uint32_t mask) override;
  int set_indent(int depth) override;
  int set_prefix_flags(uint32_t flags) override;
  // Any base is stored in the root.
  int set_radix(int radix) override;
  int reserved() override { return kErrNotFound; }
  int log(uint32_t, const char*, ...) override { return kErrNotFound; }
  int log_v(uint32_t, const char*, va_list) override { return kErrNotFound; }

  int attach_session(ILogSession* session) override;
  ILogSession* detach_session(ILogSession* session) override;

 private:
  // Applies a setting to every attached session, under the root's lock.
  template <class F>
  int propagate(F&& apply);

  std::vector<ILogSession*> attached_;
};

}  // namespace devlink
