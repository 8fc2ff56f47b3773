// LogSession.
#include "devlink/snmp/log/log_session.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "devlink/snmp/base/pms_ptr.h"

namespace devlink {

namespace {

// Turns a log call into one line of text and passes it to the session's outputs. log packs its
// arguments for log_v, which takes the lock, drops levels outside the mask, lets format_line build
// prefix and message in a stack buffer, and writes that buffer to the outputs in the order they
// were added. The append helpers share a running length that stops at kMaxLine, so a long line is
// cut, not overrun. The number settings are atomics; the output list and the indent text change
// only under the lock.
const char* level_tag(uint32_t level) {
  switch (level) {
    case kLogError: return "Error, ";
    case kLogWarn: return "Warn , ";
    case kLogInfo: return "Info , ";
    case kLogDebug: return "Debug, ";
    case kLogTrace: return "Trace, ";
    case kLogAll: return "All  , ";
    default: return "";
  }
}

// Appends printf output at used, never past kMaxLine characters.
void append(char* line, size_t& used, const char* format, ...) __attribute__((format(printf, 3, 4)));
void append(char* line, size_t& used, const char* format, ...) {
  if (used >= LogSession::kMaxLine) return;
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line + used, LogSession::kMaxLine + 1 - used, format, args);
  va_end(args);
  // vsnprintf returns the length the whole text would have had, so the sum is capped: with 1020
  // used and 10 characters to add, four are written and used becomes 1024.
  if (n > 0) used = std::min(LogSession::kMaxLine, used + static_cast<size_t>(n));
}

void append_time(char* line, size_t& used) {
  // One clock reading serves both seconds and milliseconds, so the two parts describe the same
  // moment.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  append(line, used, "%04d/%02d/%02d %02d:%02d:%02d:%03d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
         local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
}

void append_id(char* line, size_t& used, long id, int radix) {
  // Both forms fill at least eight characters, which keeps the columns aligned: 4660 becomes
  // 00001234 in hex, or four spaces and 4660 in decimal.
  if (radix == 16) {
    append(line, used, "%08lX", static_cast<unsigned long>(id));
  } else {
    append(line, used, "%8ld", id);
  }
}

}  // namespace

int LogSession::query_interface(const char* iid, void** view) {
  return answer_log_query(iid, view,
                          {{kIidLogBase, static_cast<ILogBase*>(this)},
                           {kIidLogSession, static_cast<ILogSession*>(this)},
                           {kIidLogSessionControl, static_cast<ILogSessionControl*>(this)}});
}

void LogSession::reset() {
  std::lock_guard guard(lock_);
  outputs_.clear();
  level_mask_ = 0;
  indent_ = 0;
  indent_text_.clear();
  prefix_flags_ = kLogPrefixTime | kLogPrefixProcess | kLogPrefixThread;
  radix_ = 10;
}

int LogSession::add_output(ILogOutput* output) {
  if (!output) return kErrInvalidArg;
  std::lock_guard guard(lock_);
  for (ILogOutput* present : outputs_) {
    // Outputs are told apart by instance name, not by address; a second one of the same name is
    // left out and the call still succeeds.
    if (std::strcmp(present->instance_name(), output->instance_name()) == 0) return kOk;
  }
  return guard_alloc([&] {
    outputs_.push_back(output);
    return kOk;
  });
}

int LogSession::set_level_mask(uint32_t mask) {
  level_mask_.store(mask, std::memory_order_relaxed);
  return kOk;
}

int LogSession::set_indent(int depth) {
  std::lock_guard guard(lock_);
  const int spaces = depth > 0 ? depth : 0;
  int status = guard_alloc([&] {
    indent_text_.assign(static_cast<size_t>(spaces) * 4, ' ');
    return kOk;
  });
  // The depth changes only once its text is in place, so a failed allocation leaves the old one. A
  // negative depth is stored as given but indents by nothing.
  if (status == kOk) indent_.store(depth, std::memory_order_relaxed);
  return status;
}

int LogSession::set_prefix_flags(uint32_t flags) {
  prefix_flags_.store(flags, std::memory_order_relaxed);
  return kOk;
}

int LogSession::set_radix(int radix) {
  if (radix != 10 && radix != 16) return kErrInvalidArg;
  store_radix(radix);
  return kOk;
}

int LogSession::log(uint32_t level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int status = log_v(level, format, args);
  va_end(args);
  return status;
}

void LogSession::format_line(char* line, uint32_t level, const char* format, va_list args) const {
  const uint32_t flags = prefix_flags();
  const int base = radix();
  size_t used = 0;
  line[0] = 0;
  if (flags & kLogPrefixTime) {
    append_time(line, used);
  } else {
    // Blanks as wide as the time text: ten for the day, a space and twelve for the time.
    append(line, used, "%23s", "");
  }
  append(line, used, ", ");
  if (flags & kLogPrefixProcess) {
    append_id(line, used, static_cast<long>(getpid()), base);
  } else {
    append(line, used, "%8s", "");
  }
  append(line, used, ", ");
  if (flags & kLogPrefixThread) {
    append_id(line, used, static_cast<long>(syscall(SYS_gettid)), base);
  } else {
    append(line, used, "%8s", "");
  }
  // The name is both padded and cut to 16 characters.
  append(line, used, ", %-16.16s, %s", name_.c_str(), level_tag(level));
  append(line, used, "%s", indent_text_.c_str());
  // A deep indent can fill the line by itself; the message is then left out without an error.
  if (used >= kMaxLine) return;
  if (!format) {
    append(line, used, "%s", "(client was about to output null message...)");
    return;
  }
  std::vsnprintf(line + used, kMaxLine + 1 - used, format, args);
}

int LogSession::log_v(uint32_t level, const char* format, va_list args) {
  std::lock_guard guard(lock_);
  if ((level & level_mask()) == 0) return kOk;
  char line[kMaxLine + 1];
  format_line(line, level, format, args);
  int result = kOk;
  for (ILogOutput* output : outputs_) {
    // A failing output does not keep the line from the later ones; the last failure is the one
    // returned.
    if (int status = output->write_line(line)) result = status;
  }
  return result;
}

}  // namespace devlink
