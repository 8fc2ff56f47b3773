// The log devlink writes to a file that this host names in devlink's
// environment.
#include "host/devices/devlink_log.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace qvhost {

namespace {

// devlink's settings and the text of its line for refused answers
// (devlink/snmp/log/host_log_settings.h, devlink/snmp/session).
constexpr char kFileVariable[] = "DEVLINK_LOG_FILE";
constexpr std::string_view kRefusedLine = " and were refused (malformed or not ours).";
constexpr std::string_view kNotAskedLine = " was not asked: it left the tries of its wait budget unanswered.";

std::string read_from(const std::string& path, off_t at) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  std::string text;
  struct stat info {};
  // A file that shrank was started afresh at its size limit.
  if (fstat(fd, &info) == 0 && info.st_size < at) at = 0;
  if (lseek(fd, at, SEEK_SET) == at) {
    char block[4096];
    for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) text.append(block, static_cast<size_t>(got));
  }
  close(fd);
  return text;
}

}  // namespace

DevlinkLog& DevlinkLog::process() {
  static DevlinkLog log;
  return log;
}

DevlinkLog::DevlinkLog() {
  if (const char* named = getenv(kFileVariable); named && *named) {
    path_ = named;
    return;
  }
  const char* folder = getenv("TMPDIR");
  std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/qvhost-devlink-XXXXXX";
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return;
  close(fd);
  path_ = pattern;
  own_ = true;
  setenv(kFileVariable, path_.c_str(), 1);
}

DevlinkLog::~DevlinkLog() {
  if (own_) unlink(path_.c_str());
}

off_t DevlinkLog::mark() const {
  struct stat info {};
  return !path_.empty() && stat(path_.c_str(), &info) == 0 ? info.st_size : 0;
}

DevlinkLog::Said DevlinkLog::said_since(off_t mark) const {
  const std::string lines = path_.empty() ? std::string() : read_from(path_, mark);
  if (lines.find(kNotAskedLine) != std::string::npos) return Said::kNotAsked;
  return lines.find(kRefusedLine) != std::string::npos ? Said::kRefused : Said::kNothing;
}

}  // namespace qvhost
