// Factories of the SNMP values: each hands a new, initialised object to the
// caller and puts a status into the optional out-parameter.
#pragma once

#include <cstdint>

#include "devlink/snmp/message/pms_oid.h"
#include "devlink/snmp/message/pms_value.h"

namespace devlink {

// kErrInvalidArg for a kind the library has no class for.
IPmsValue* create_value_by_asn_type(int kind, int* status = nullptr);
// The value of the kind set to number (kErrNotSupported for kinds but INTEGER).
IPmsValue* create_integer_value(int32_t number, int kind, int* status = nullptr);
// The value of the kind parsed from text, refused when it is no valid value.
IPmsValue* create_value_from_text(const char* text, int kind, int* status = nullptr);
IPmsOid* create_oid(int* status = nullptr);
// No text gives the empty OID; a text that is no dotted OID is refused.
IPmsOid* create_oid_from_text(const char* text, int* status = nullptr);

}  // namespace devlink
