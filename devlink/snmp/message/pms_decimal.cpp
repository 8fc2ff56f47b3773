// The decimal reading of the SNMP value texts.
#include "devlink/snmp/message/pms_decimal.h"

namespace devlink {

namespace {

// Reads a leading number without ever reporting an error.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

uint32_t read_decimal(const char* text) {
  if (!text) return 0;
  const char* p = text;
  bool negative = false;
  if (*p < '0' || *p > '9') {
    while (is_space(*p)) ++p;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
  }
  uint32_t value = 0;
  // Stopping at a dot lets callers point into "1.3.6" and read one number.
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<uint32_t>(*p - '0');
  // Unsigned negation wraps, so "-5" gives 4294967291.
  return negative ? 0u - value : value;
}

}  // namespace devlink
