// Log outputs to a file: FileOutput appends lines to a text file and starts
// it afresh at its size limit, keeping one ".bak" copy; NullFileOutput is
// its null form; FileOutputFactory makes them for kind "file".
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "devlink/snmp/log/log_interfaces.h"

namespace devlink {

class FileOutput final : public ILogFileOutput {
 public:
  static constexpr uint64_t kDefaultSizeLimit = 0x400000;

  explicit FileOutput(std::string instance_name) : instance_name_(std::move(instance_name)) {}
  ~FileOutput();
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

  int query_interface(const char* iid, void** view) override;
  int query_base(const char* iid, void** view) override { return query_interface(iid, view); }
  int unsupported() override { return kErrNotSupported; }
  void destroy() override { delete this; }
  const char* kind() const override { return "file"; }
  const char* instance_name() const override { return instance_name_.c_str(); }
  // Opens the file on the first line (kErrLibraryMissing when it cannot be
  // opened); kErrNoData for a line longer than the limit on its own.
  int write_line(const char* line) override;
  bool set_size_limit(uint64_t bytes) override;
  int set_path(const char* path) override;

 private:
  // Opens the path without following a link at its end.
  bool open_file(bool truncate);
  void rotate();

  std::mutex lock_;
  std::string instance_name_;
  std::string path_;
  int fd_ = -1;
  uint64_t size_limit_ = kDefaultSizeLimit;
  uint64_t size_ = 0;
};

class NullFileOutput final : public ILogFileOutput {
 public:
  static NullFileOutput* instance();

  int query_interface(const char* iid, void** view) override;
  int query_base(const char* iid, void** view) override { return query_interface(iid, view); }
  int unsupported() override { return kErrNotSupported; }
  void destroy() override {}
  const char* kind() const override { return "null_file"; }
  const char* instance_name() const override { return "null_file"; }
  int write_line(const char*) override { return kOk; }
  bool set_size_limit(uint64_t) override { return true; }
  int set_path(const char*) override { return kOk; }
};

class FileOutputFactory final : public ILogOutputFactory {
 public:
  static constexpr char kPathKey[] = "ExtentionName";

  // With options, the value of kPathKey is the file's path.
  ILogOutput* create(const char* instance_name, ILogOptionSet* options) override;
  const char* kind() const override { return "file"; }
};

}  // namespace devlink
