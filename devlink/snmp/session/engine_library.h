// The SNMPv3 engine (net-snmp) as a library loaded on the first SNMPv3
// exchange, so that a program that speaks only SNMPv1/v2c, or none yet,
// neither loads it nor its cryptography at start-up. The engine's calls go
// through the table of its functions, typed by its own declarations.
#pragma once

// clang-format off
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/library/large_fd_set.h>
#include <net-snmp/library/snmpusm.h>
// clang-format on

namespace devlink {

// Every engine function devlink calls.
#define DEVLINK_ENGINE_CALLS(X)   \
  X(generate_Ku)                  \
  X(init_snmp)                    \
  X(netsnmp_config_remember)      \
  X(netsnmp_ds_set_boolean)       \
  X(netsnmp_ds_set_string)        \
  X(netsnmp_large_fd_set_cleanup) \
  X(netsnmp_large_fd_set_init)    \
  X(netsnmp_large_fd_set_select)  \
  X(netsnmp_memdup)               \
  X(netsnmp_set_mib_directory)    \
  X(snmp_add_null_var)            \
  X(snmp_add_var)                 \
  X(snmp_error)                   \
  X(snmp_free_pdu)                \
  X(snmp_parse_oid)               \
  X(snmp_pdu_create)              \
  X(snmp_sess_async_send)         \
  X(snmp_sess_close)              \
  X(snmp_sess_error)              \
  X(snmp_sess_init)               \
  X(snmp_sess_open)               \
  X(snmp_sess_read2)              \
  X(snmp_sess_select_info2)       \
  X(snmp_sess_session)            \
  X(snmp_sess_timeout)            \
  X(snmp_sess_transport)          \
  X(snmp_shutdown)                \
  X(snmpv3_get_report_type)       \
  X(usm_add_user)                 \
  X(usm_create_user)              \
  X(usm_create_user_from_session) \
  X(usm_free_user)                \
  X(usm_get_user)                 \
  X(usm_remove_user)

#define DEVLINK_ENGINE_CALL(name) decltype(&::name) name = nullptr;
struct EngineCalls {
  DEVLINK_ENGINE_CALLS(DEVLINK_ENGINE_CALL)
};
#undef DEVLINK_ENGINE_CALL

// The engine's calls, the library loaded and bound on the first call from
// any thread; null when it cannot be loaded or lacks one of them, which is
// logged once.
const EngineCalls* engine_calls();

}  // namespace devlink
