// The decimal reading of the SNMP value texts: leading white space, an
// optional sign, then digits accumulated modulo 2^32 up to the first other
// character. No digits read as 0; "4294967295" and "-1" both give 0xFFFFFFFF.
#pragma once

#include <cstdint>

namespace devlink {

uint32_t read_decimal(const char* text);

}  // namespace devlink
