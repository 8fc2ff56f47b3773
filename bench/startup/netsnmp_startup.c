/* Prepares a session of net-snmp's library and ends: the start-up of a
 * program linked against net-snmp, beside devlink_startup.c. */
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

int main(void) {
  netsnmp_session session;
  snmp_sess_init(&session);
  return session.version == SNMP_DEFAULT_VERSION ? 0 : 1;
}
