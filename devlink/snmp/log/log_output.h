// Log outputs to standard output: StdoutLogOutput, its null form
// NullStandardOutput, and the factory of kind "stdout".
#pragma once

#include <string>

#include "devlink/snmp/log/log_interfaces.h"

namespace devlink {

// Declares the outputs for kind "stdout" and the factory that makes them. Each StdoutLogOutput is
// a heap object with its own instance name, while one static NullStandardOutput serves every
// caller that could not get a real one. Both sit behind ILogOutput, so an owner can write to and
// destroy either without knowing which it holds.
class StdoutLogOutput final : public ILogOutput {
 public:
  explicit StdoutLogOutput(std::string instance_name) : instance_name_(std::move(instance_name)) {}

  int query_interface(const char* iid, void** view) override;
  int query_base(const char* iid, void** view) override { return query_interface(iid, view); }
  int unsupported() override { return kErrNotSupported; }
  // Requires an object made with new, as the factory does; the pointer from instance_name ends
  // with it.
  void destroy() override { delete this; }
  const char* kind() const override { return "stdout"; }
  const char* instance_name() const override { return instance_name_.c_str(); }
  // Prints the line and a line end, then flushes.
  int write_line(const char* line) override;

 private:
  std::string instance_name_;
};

class NullStandardOutput final : public ILogOutput {
 public:
  static NullStandardOutput* instance();

  int query_interface(const char* iid, void** view) override;
  int query_base(const char* iid, void** view) override { return query_interface(iid, view); }
  int unsupported() override { return kErrNotSupported; }
  // Does nothing because the object is static and shared.
  void destroy() override {}
  const char* kind() const override { return "null_standard"; }
  const char* instance_name() const override { return "null_standard"; }
  int write_line(const char*) override { return kOk; }
};

class StdoutOutputFactory final : public ILogOutputFactory {
 public:
  ILogOutput* create(const char* instance_name, ILogOptionSet* options) override;
  const char* kind() const override { return "stdout"; }
};

}  // namespace devlink
