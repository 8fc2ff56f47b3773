// The log devlink writes to a file that this host names in devlink's
// environment. Its lines say what the exports' codes cannot: a device
// whose read timed out while it did answer, with answers devlink refused,
// or one that was not asked.
#pragma once

#include <sys/types.h>

#include <string>

namespace qvhost {

class DevlinkLog {
 public:
  // The process's log, named before devlink logs its first line: the file
  // the environment already names, else a file of the process's own,
  // removed when the process ends.
  static DevlinkLog& process();

  // Where the lines of the calls made from now on begin.
  off_t mark() const;
  // What the lines written since the mark say of requests that failed:
  // answers came and were refused, or the device was not asked at all
  // because it had left its wait budget of tries unanswered.
  enum class Said { kNothing, kRefused, kNotAsked };
  Said said_since(off_t mark) const;

  DevlinkLog(const DevlinkLog&) = delete;
  DevlinkLog& operator=(const DevlinkLog&) = delete;

 private:
  DevlinkLog();
  ~DevlinkLog();

  std::string path_;  // empty when no file could be named
  bool own_ = false;
};

}  // namespace qvhost
