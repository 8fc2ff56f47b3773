// Interfaces of devlink's logging: a log manager hands out one session per
// category; sessions attach to the root category "All", whose settings and
// outputs they copy. Every object answers queries by interface id, a
// lower-case UUID text compared exactly.
#pragma once

#include <cstdarg>
#include <cstdint>

namespace devlink {

inline constexpr char kIidLogBase[] = "da74598a-9178-43c9-86c6-cee9988f1b7f";
inline constexpr char kIidLogSession[] = "5fe5b960-6b6f-11d5-82ea-00e02941dfe1";
inline constexpr char kIidLogSessionControl[] = "d638c730-6b6f-11d5-82ea-00e02941dfe1";
inline constexpr char kIidLogSessionHub[] = "a1fc9560-6b6f-11d5-82ea-00e02941dfe1";
inline constexpr char kIidLogCategory[] = "34430190-6b77-11d5-82ea-00e02941dfe1";
inline constexpr char kIidLogOutput[] = "13102460-7602-11d5-82f1-00e02941dfe1";
inline constexpr char kIidLogFileOutput[] = "2fb9f6c0-7602-11d5-82f1-00e02941dfe1";

// Levels (bits of a session's level mask).
inline constexpr uint32_t kLogError = 1;
inline constexpr uint32_t kLogWarn = 2;
inline constexpr uint32_t kLogInfo = 4;
inline constexpr uint32_t kLogDebug = 8;
inline constexpr uint32_t kLogTrace = 16;
inline constexpr uint32_t kLogAll = 31;

// Prefix flags of a line.
inline constexpr uint32_t kLogPrefixTime = 1;
inline constexpr uint32_t kLogPrefixProcess = 2;
inline constexpr uint32_t kLogPrefixThread = 4;

// The operations every session and output begins with.
class ILogBase {
 public:
  // kErrInvalidArg without an id or out-parameter; kErrUnknownInterface for
  // an id the object does not answer (nothing stored).
  virtual int query_interface(const char* iid, void** view) = 0;
  virtual int query_base(const char* iid, void** view) = 0;
  virtual int unsupported() = 0;
  virtual void destroy() = 0;

 protected:
  ~ILogBase() = default;
};

class ILogOutput : public ILogBase {
 public:
  virtual const char* kind() const = 0;
  virtual const char* instance_name() const = 0;
  virtual int write_line(const char* line) = 0;

 protected:
  ~ILogOutput() = default;
};

class ILogFileOutput : public ILogOutput {
 public:
  virtual bool set_size_limit(uint64_t bytes) = 0;
  // Used the next time the file is opened.
  virtual int set_path(const char* path) = 0;

 protected:
  ~ILogFileOutput() = default;
};

class ILogSession : public ILogBase {
 public:
  virtual const char* name() const = 0;
  // Adds the output unless one of the same instance name is there.
  virtual int add_output(ILogOutput* output) = 0;
  virtual int set_level_mask(uint32_t mask) = 0;
  virtual uint32_t level_mask() const = 0;
  virtual int set_indent(int depth) = 0;
  virtual int indent() const = 0;
  virtual int set_prefix_flags(uint32_t flags) = 0;
  virtual uint32_t prefix_flags() const = 0;
  // 10 or 16: the number base of the process and thread ids.
  virtual int set_radix(int radix) = 0;
  virtual int radix() const = 0;
  virtual int reserved() = 0;
  virtual int log(uint32_t level, const char* format, ...) __attribute__((format(printf, 3, 4))) = 0;
  virtual int log_v(uint32_t level, const char* format, va_list args) = 0;

 protected:
  ~ILogSession() = default;
};

class ILogSessionControl {
 public:
  virtual void destroy() = 0;
  // No outputs and the settings of a new session.
  virtual void reset() = 0;

 protected:
  ~ILogSessionControl() = default;
};

class ILogSessionHub {
 public:
  virtual int attach_session(ILogSession* session) = 0;
  // The session when it was attached, nullptr otherwise.
  virtual ILogSession* detach_session(ILogSession* session) = 0;

 protected:
  ~ILogSessionHub() = default;
};

// What an output factory may be given: whether a key is there, and the value
// of the key found last.
class ILogOptionSet {
 public:
  virtual bool has_key(const char* key) = 0;
  virtual const char* value() = 0;

 protected:
  ~ILogOptionSet() = default;
};

class ILogOutputFactory {
 public:
  // Never nullptr: a failed creation gives the kind's null output.
  virtual ILogOutput* create(const char* instance_name, ILogOptionSet* options) = 0;
  virtual const char* kind() const = 0;

 protected:
  ~ILogOutputFactory() = default;
};

}  // namespace devlink

#include <cstring>
#include <initializer_list>
#include <utility>

#include "devlink/snmp/base/status_codes.h"

namespace devlink {

// Answers a query from a table of (interface id, view) pairs.
inline int answer_log_query(const char* iid, void** view,
                            std::initializer_list<std::pair<const char*, void*>> answers) {
  if (!iid || !view) return kErrInvalidArg;
  for (const auto& [id, object] : answers) {
    if (std::strcmp(id, iid) == 0) {
      *view = object;
      return kOk;
    }
  }
  return kErrUnknownInterface;
}

}  // namespace devlink
