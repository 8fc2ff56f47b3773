// NullLogSession: the session handed out when no real one can be; it
// accepts everything and writes nothing.
#pragma once

#include "devlink/snmp/log/log_interfaces.h"

namespace devlink {

// Gives callers a session they can configure and log to without a special case. Setters, log calls
// and attach_session report success and keep nothing, and the getters return constants, so a value
// just set is not read back. With no state of its own, it needs no lock.
class NullLogSession final : public ILogSession, public ILogSessionHub {
 public:
  int query_interface(const char* iid, void** view) override;
  int query_base(const char* iid, void** view) override { return query_interface(iid, view); }
  int unsupported() override { return kOk; }
  // Unlike LogSession, it does not delete itself, so it need not come from new.
  void destroy() override {}

  const char* name() const override { return "null_session"; }
  int add_output(ILogOutput*) override { return kOk; }
  int set_level_mask(uint32_t) override { return kOk; }
  uint32_t level_mask() const override { return 0; }
  int set_indent(int) override { return kOk; }
  int indent() const override { return 0; }
  int set_prefix_flags(uint32_t) override { return kOk; }
  uint32_t prefix_flags() const override { return 0; }
  int set_radix(int) override { return kOk; }
  int radix() const override { return 10; }
  int reserved() override { return kOk; }
  int log(uint32_t, const char*, ...) override { return kOk; }
  int log_v(uint32_t, const char*, va_list) override { return kOk; }

  int attach_session(ILogSession*) override { return kOk; }
  // Null for any argument, since attach_session keeps nothing to give back.
  ILogSession* detach_session(ILogSession*) override { return nullptr; }
};

}  // namespace devlink
