// Log outputs to standard output.
#include "devlink/snmp/log/log_output.h"

#include <cstdio>
#include <new>

#include "devlink/snmp/base/pms_ptr.h"

namespace devlink {

// Writes log lines to stdout, or discards them in the shared null output. The factory picks
// between the two, so its caller gets a usable object even when the name is null or the allocation
// fails.
int StdoutLogOutput::query_interface(const char* iid, void** view) {
  return answer_log_query(
      iid, view, {{kIidLogBase, static_cast<ILogBase*>(this)}, {kIidLogOutput, static_cast<ILogOutput*>(this)}});
}

int StdoutLogOutput::write_line(const char* line) {
  std::fputs(line ? line : "", stdout);
  std::fputc('\n', stdout);
  // Output to a pipe or file is buffered in blocks; flushing lets each line appear at once.
  std::fflush(stdout);
  return kOk;
}

NullStandardOutput* NullStandardOutput::instance() {
  static NullStandardOutput output;
  return &output;
}

int NullStandardOutput::query_interface(const char* iid, void** view) {
  return answer_log_query(
      iid, view, {{kIidLogBase, static_cast<ILogBase*>(this)}, {kIidLogOutput, static_cast<ILogOutput*>(this)}});
}

ILogOutput* StdoutOutputFactory::create(const char* instance_name, ILogOptionSet*) {
  if (!instance_name) return NullStandardOutput::instance();
  ILogOutput* output = nullptr;
  guard_alloc([&] {
    output = new StdoutLogOutput(instance_name);
    return kOk;
  });
  return output ? output : NullStandardOutput::instance();
}

}  // namespace devlink
