// The SNMPv3 credentials of one library instance: the SNMP version and the
// user-based-security values every binding and discovery of the instance
// hands to its requests. The pass phrases are secrets: they are wiped when
// overwritten or destroyed, never copied out and never logged.
#pragma once

#include <cstddef>

#include "devlink/snmp/base/nqe_usm_info.h"

namespace devlink {

using ::NQEUsmInfo;

inline constexpr int kSnmpVersionCodeV3 = 2;  // the version code that selects SNMPv3
inline constexpr int kSnmpVersionCodeUnset = -1;

class INQEPluginUSM {
 public:
  // Replaces every value: the defaults first, then each valid field of the
  // block (a null block counts as all zeros).
  virtual void set_credentials(int version, const NQEUsmInfo* block) = 0;
  virtual void release() = 0;
  virtual int get_version() const = 0;
  // The texts point at the object's fields and stay valid until release;
  // a later set_credentials changes what they show.
  virtual const char* get_user_name() const = 0;
  virtual int get_security_level() const = 0;
  virtual int get_auth_protocol() const = 0;
  virtual int get_priv_protocol() const = 0;
  virtual const char* get_auth_pass_phrase() const = 0;
  virtual const char* get_priv_pass_phrase() const = 0;
  virtual const char* get_context_name() const = 0;
  virtual ~INQEPluginUSM() = default;
};

// Makes the object with its defaults; null with kErrNoMemory in *status
// when memory runs out.
INQEPluginUSM* create_plugin_usm(int* status = nullptr);

// The defaults of the user name and the two pass phrases are settings of
// the library, read from the environment variables named here when an
// object is reset; unset or empty variables give empty defaults.
inline constexpr const char* kUsmDefaultUserVariable = "DEVLINK_USM_DEFAULT_USER";
inline constexpr const char* kUsmDefaultAuthPassVariable = "DEVLINK_USM_DEFAULT_AUTH_PASS";
inline constexpr const char* kUsmDefaultPrivPassVariable = "DEVLINK_USM_DEFAULT_PRIV_PASS";

}  // namespace devlink
