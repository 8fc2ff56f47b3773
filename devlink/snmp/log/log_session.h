// LogSession: the log session of one category. It formats each line its
// level mask lets through and hands it to each of its outputs.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "devlink/snmp/log/log_interfaces.h"

namespace devlink {

// Holds the settings and outputs of one session and serves two interfaces from one object, logging
// and control. The single-number settings are atomics that the getters read without the lock,
// while the output list and indent text are guarded by it. Derived classes reach the lock, the
// outputs and the radix through the protected members.
class LogSession : public ILogSession, public ILogSessionControl {
 public:
  // Excludes the zero byte, so a line buffer needs kMaxLine + 1 bytes.
  static constexpr size_t kMaxLine = 1024;

  explicit LogSession(std::string name) : name_(std::move(name)) {}
  virtual ~LogSession() = default;

  int query_interface(const char* iid, void** view) override;
  int query_base(const char* iid, void** view) override { return query_interface(iid, view); }
  int unsupported() override { return kErrNotSupported; }
  // The session must come from new and must not be used afterwards; a class with another lifetime
  // overrides this.
  void destroy() override { delete this; }
  void reset() override;

  const char* name() const override { return name_.c_str(); }
  int add_output(ILogOutput* output) override;
  int set_level_mask(uint32_t mask) override;
  uint32_t level_mask() const override { return level_mask_.load(std::memory_order_relaxed); }
  int set_indent(int depth) override;
  int indent() const override { return indent_.load(std::memory_order_relaxed); }
  int set_prefix_flags(uint32_t flags) override;
  uint32_t prefix_flags() const override { return prefix_flags_.load(std::memory_order_relaxed); }
  int set_radix(int radix) override;
  int radix() const override { return radix_.load(std::memory_order_relaxed); }
  int reserved() override { return kErrNotFound; }
  int log(uint32_t level, const char* format, ...) override __attribute__((format(printf, 3, 4)));
  int log_v(uint32_t level, const char* format, va_list args) override;

 protected:
  std::recursive_mutex& lock() { return lock_; }
  const std::vector<ILogOutput*>& outputs() const { return outputs_; }
  void store_radix(int radix) { radix_.store(radix, std::memory_order_relaxed); }

 private:
  // Builds the line into out (kMaxLine characters and a zero byte).
  void format_line(char* out, uint32_t level, const char* format, va_list args) const;

  // Recursive, so that a derived class can hold it through lock() and still call members that take
  // it, such as set_indent.
  std::recursive_mutex lock_;
  // Not owned: the pointers are dropped without a release, so an output must outlive its use here.
  std::vector<ILogOutput*> outputs_;
  std::string name_;
  // Zero lets no level through: a new session is silent until a mask is set.
  std::atomic<uint32_t> level_mask_{0};
  std::atomic<int> indent_{0};
  std::string indent_text_;
  std::atomic<uint32_t> prefix_flags_{kLogPrefixTime | kLogPrefixProcess | kLogPrefixThread};
  std::atomic<int> radix_{10};
};

}  // namespace devlink
