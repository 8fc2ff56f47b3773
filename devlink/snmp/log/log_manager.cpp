// LogManager.
#include "devlink/snmp/log/log_manager.h"

#include <cstring>
#include <new>

#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/log/file_log_output.h"
#include "devlink/snmp/log/host_log_settings.h"
#include "devlink/snmp/log/log_output.h"

namespace devlink {

namespace {

// Keeps pointers to sessions, outputs and factories in three vectors and finds them by comparing
// names or kinds. A new session is first attached to root_, which gives it the root's settings and
// outputs, and only then listed. The lock of the manager is taken before that of the root.
// Sessions and outputs are destroyed by the manager; factories are only pointed to and must
// outlive it.
StdoutOutputFactory stdout_factory;
FileOutputFactory file_factory;

}  // namespace

LogManager::LogManager() {
  factories_ = {&stdout_factory, &file_factory};
  sessions_ = {&root_};
}

LogManager::~LogManager() { destroy_all(); }

// The settings get the manager as an argument, since calling this function from there would
// re-enter the initialization of host_settings.
LogManager* get_log_manager(int* status) {
  static LogManager manager;
  // The host's settings reach the manager before any thread logs a line.
  [[maybe_unused]] static const bool host_settings = (apply_host_log_settings(&manager), true);
  put_status(status, kOk);
  return &manager;
}

ILogSession* LogManager::find_session(const char* name) const {
  for (ILogSession* session : sessions_) {
    if (std::strcmp(session->name(), name) == 0) return session;
  }
  return nullptr;
}

ILogOutputFactory* LogManager::find_factory(const char* kind) const {
  for (ILogOutputFactory* factory : factories_) {
    if (std::strcmp(factory->kind(), kind) == 0) return factory;
  }
  return nullptr;
}

ILogSession* LogManager::get_session(const char* name, ILogOutput* output, int* status) {
  if (!name) {
    put_status(status, kErrInvalidArg);
    return &null_session_;
  }
  std::lock_guard guard(lock_);
  if (ILogSession* session = find_session(name)) {
    put_status(status, kOk);
    return session;
  }
  LogSession* session = nullptr;
  int result = guard_alloc([&] {
    session = new LogSession(name);
    // Makes room now, inside guard_alloc, so that the push_back after the attachment needs no
    // memory and cannot fail.
    sessions_.reserve(sessions_.size() + 1);
    return kOk;
  });
  if (result == kOk) result = root_.attach_session(session);
  if (result == kOk && output) result = session->add_output(output);
  if (result != kOk) {
    if (session) {
      // The root must forget the session before it is destroyed; detaching one that was never
      // attached does nothing.
      root_.detach_session(session);
      session->destroy();
    }
    put_status(status, result);
    return &null_session_;
  }
  sessions_.push_back(session);
  put_status(status, kOk);
  return session;
}

// A missing session gives kErrNotFound and one without a hub kErrSystem, both with nullptr; a null
// name gives the null session instead.
ILogSessionHub* LogManager::find_category(const char* name, int* status) {
  if (!name) {
    put_status(status, kErrInvalidArg);
    return &null_session_;
  }
  std::lock_guard guard(lock_);
  ILogSession* session = find_session(name);
  if (!session) {
    put_status(status, kErrNotFound);
    return nullptr;
  }
  void* hub = nullptr;
  if (session->query_interface(kIidLogSessionHub, &hub) != kOk) {
    put_status(status, kErrSystem);
    return nullptr;
  }
  put_status(status, kOk);
  return static_cast<ILogSessionHub*>(hub);
}

ILogOutput* LogManager::get_output(const char* kind, const char* instance_name) {
  if (!kind || !instance_name) {
    // Without a kind or a name nothing is registered: the caller gets the null output of the kind,
    // "stdout" by default.
    ILogOutputFactory* factory = find_factory(kind ? kind : "stdout");
    return factory ? factory->create(nullptr, nullptr) : nullptr;
  }
  std::lock_guard guard(lock_);
  ILogOutputFactory* factory = find_factory(kind);
  for (ILogOutput* output : outputs_) {
    // Instance names are unique across kinds: once "a" exists as "stdout", asking for "file" and
    // "a" gives the null file output.
    if (std::strcmp(output->instance_name(), instance_name) != 0) continue;
    if (std::strcmp(output->kind(), kind) == 0) return output;
    return factory ? factory->create(nullptr, nullptr) : nullptr;
  }
  if (!factory) return nullptr;
  ILogOutput* output = factory->create(instance_name, nullptr);
  int status = guard_alloc([&] {
    outputs_.push_back(output);
    return kOk;
  });
  if (status != kOk) {
    // An output that could not be listed would have no owner, so it is destroyed here.
    output->destroy();
    return factory->create(nullptr, nullptr);
  }
  return output;
}

ILogOutput* LogManager::find_output(const char* instance_name, int* status) {
  if (!instance_name) {
    put_status(status, kErrInvalidArg);
    return NullStandardOutput::instance();
  }
  std::lock_guard guard(lock_);
  // An unknown name also reports kOk; the caller can tell it only by the null output returned.
  put_status(status, kOk);
  for (ILogOutput* output : outputs_) {
    if (std::strcmp(output->instance_name(), instance_name) == 0) return output;
  }
  return NullStandardOutput::instance();
}

int LogManager::register_output_factory(ILogOutputFactory* factory) {
  if (!factory) return kErrInvalidArg;
  std::lock_guard guard(lock_);
  return guard_alloc([&] {
    // find_factory takes the first match, so a later factory of a kind already present is not
    // reached.
    factories_.push_back(factory);
    return kOk;
  });
}

void LogManager::destroy_all() {
  for (ILogOutput* output : outputs_) output->destroy();
  outputs_.clear();
  for (ILogSession* session : sessions_) session->destroy();
  sessions_.clear();
  // Drops the root's pointers to the sessions and outputs destroyed above. The factories stay
  // registered.
  root_.reset();
}

void LogManager::reset() {
  std::lock_guard guard(lock_);
  // Raised before anything is destroyed: a LogCategory that sees the new number calls get_session,
  // which waits on lock_ until the reset is done.
  generation_.fetch_add(1, std::memory_order_acq_rel);
  destroy_all();
  // destroy_all emptied the list, and without this entry a lookup of "All" would create an
  // ordinary session.
  sessions_.push_back(&root_);
}

}  // namespace devlink
