// The logging entry points of every devlink layer.
#include "devlink/snmp/log/log_category.h"

#include "devlink/snmp/log/log_manager.h"

namespace devlink {

// Connects the library's code to the sessions of the log manager. A LogCategory caches its session
// with the manager's generation and asks again when the two numbers differ, while log_module does
// the lookup at each call.
ILogSession* LogCategory::get_logger() {
  LogManager* manager = get_log_manager();
  // Read before the session is requested: if a reset comes in between, the older number is stored
  // and the next call asks again.
  const uint64_t generation = manager->generation();
  ILogSession* session = session_.load(std::memory_order_acquire);
  if (session && generation_.load(std::memory_order_acquire) == generation) return session;
  std::lock_guard guard(lock_);
  session = session_.load(std::memory_order_acquire);
  if (!session || generation_.load(std::memory_order_acquire) != generation) {
    session = manager->get_session(name_);
    session_.store(session, std::memory_order_release);
    generation_.store(generation, std::memory_order_release);
  }
  return session;
}

int log_module(const char* category, uint32_t level, const char* format, ...) {
  ILogSession* session = get_log_manager()->get_session(category);
  va_list args;
  va_start(args, format);
  int status = session->log_v(level, format, args);
  va_end(args);
  return status;
}

TraceScope::TraceScope(LogCategory& category, const char* name) : category_(category), name_(name) {
  category_.get_logger()->log(kLogTrace, "[%s] enter.", name_);
}

void TraceScope::leave() {
  if (left_) return;
  // An early leave keeps the destructor from writing a second exit line.
  left_ = true;
  category_.get_logger()->log(kLogTrace, "[%s] exit.", name_);
}

}  // namespace devlink
