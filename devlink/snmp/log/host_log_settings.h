// The log settings a host gives devlink through its environment, the one
// way to switch logging on from outside the library: DEVLINK_LOG_FILE names
// a file that takes the lines of every category, at the levels of the mask
// in DEVLINK_LOG_LEVELS (1 Error, 2 Warn, 4 Info, 8 Debug, 16 Trace; Error
// alone when it is not set or no mask). Without DEVLINK_LOG_FILE logging
// stays off.
#pragma once

namespace devlink {

class LogManager;

inline constexpr char kLogFileVariable[] = "DEVLINK_LOG_FILE";
inline constexpr char kLogLevelsVariable[] = "DEVLINK_LOG_LEVELS";

// Adds the host's file output to the manager's root and sets the root's
// mask; nothing when the host names no file.
void apply_host_log_settings(LogManager* manager);

}  // namespace devlink
