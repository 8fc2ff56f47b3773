// The logging entry points of every devlink layer: LogCategory holds the
// session of one category for a module, log_module looks a category up by
// name at every line, and TraceScope traces the entry and exit of an
// operation. As delivered every session's level mask is 0: nothing is
// written unless code inside the library switches the root on.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "devlink/snmp/log/log_interfaces.h"

namespace devlink {

class LogCategory {
 public:
  constexpr explicit LogCategory(const char* name) : name_(name) {}
  LogCategory(const LogCategory&) = delete;
  LogCategory& operator=(const LogCategory&) = delete;

  // The category's session, asked of the log manager once (and again after
  // the manager was reset); never nullptr.
  ILogSession* get_logger();
  const char* name() const { return name_; }

 private:
  const char* name_;
  std::atomic<ILogSession*> session_{nullptr};
  std::atomic<uint64_t> generation_{0};
  std::mutex lock_;
};

// The categories of the lower layers.
inline constinit LogCategory snmp_log{"snmp"};
inline constinit LogCategory socket_log{"socket"};

// Writes one line into the session of the category name.
int log_module(const char* category, uint32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));

// "[name] enter." on construction, "[name] exit." at leave or destruction,
// at level Trace.
class TraceScope {
 public:
  TraceScope(LogCategory& category, const char* name);
  ~TraceScope() { leave(); }
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;

  void leave();

 private:
  LogCategory& category_;
  const char* name_;
  bool left_ = false;
};

}  // namespace devlink
