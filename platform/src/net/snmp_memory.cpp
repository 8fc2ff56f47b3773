// Memory of the SNMP utility functions.
#include <cstdlib>

#include <win/snmp.h>

LPVOID SnmpUtilMemAlloc(UINT bytes) { return std::calloc(1, bytes ? bytes : 1); }

void SnmpUtilMemFree(LPVOID block) { std::free(block); }
