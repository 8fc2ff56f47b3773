// LogManager: the process-wide owner of the log sessions (one per category
// name, the root "All" among them), of the outputs by instance name and of
// the output factories ("stdout", then "file").
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "devlink/snmp/log/log_root_category.h"
#include "devlink/snmp/log/null_log_session.h"

namespace devlink {

class LogManager {
 public:
  LogManager();
  ~LogManager();
  LogManager(const LogManager&) = delete;
  LogManager& operator=(const LogManager&) = delete;

  // The session of the category, created and attached to the root when
  // missing; never nullptr (the null session on failure).
  ILogSession* get_session(const char* name, ILogOutput* output, int* status = nullptr);
  ILogSession* get_session(const char* name, int* status = nullptr) { return get_session(name, nullptr, status); }
  // The hub of an existing session (only the root has one).
  ILogSessionHub* find_category(const char* name, int* status = nullptr);
  // The output of the instance name, made by the factory of the kind when
  // missing; the kind's null output when the name is taken by another kind.
  ILogOutput* get_output(const char* kind, const char* instance_name);
  ILogOutput* find_output(const char* instance_name, int* status = nullptr);
  int register_output_factory(ILogOutputFactory* factory);
  // Destroys every output and session and resets the root.
  void reset();

  // Changes with every reset, so holders of a session know to ask again.
  uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

 private:
  ILogSession* find_session(const char* name) const;
  ILogOutputFactory* find_factory(const char* kind) const;
  void destroy_all();

  std::recursive_mutex lock_;
  std::vector<ILogSession*> sessions_;
  std::vector<ILogOutput*> outputs_;
  std::vector<ILogOutputFactory*> factories_;
  LogRootCategory root_;
  NullLogSession null_session_;
  std::atomic<uint64_t> generation_{0};
};

// The manager, built on first use and destroyed when the library unloads.
LogManager* get_log_manager(int* status = nullptr);

}  // namespace devlink
