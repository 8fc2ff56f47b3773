// The numbers of the SNMP message as it goes on the wire: the BER tags the
// codec writes and reads besides each value kind's own tag, and the error
// statuses of a PDU that the library acts on.
#pragma once

#include <cstdint>

namespace devlink {

inline constexpr uint8_t kTagInteger = 0x02;
inline constexpr uint8_t kTagOctetString = 0x04;
inline constexpr uint8_t kTagObjectId = 0x06;
inline constexpr uint8_t kTagSequence = 0x30;
inline constexpr uint8_t kTagIpAddress = 0x40;
// A PDU's tag is this plus its type.
inline constexpr uint8_t kTagPduBase = 0xA0;

// The top bit of a length byte announces the long form; the rest of the
// byte counts the length bytes that follow (0: the indefinite form).
inline constexpr uint8_t kLengthLongForm = 0x80;

inline constexpr int32_t kErrorStatusNoError = 0;
inline constexpr int32_t kErrorStatusTooBig = 1;
// The highest error status an SNMPv2c agent may answer (inconsistentName).
inline constexpr int32_t kErrorStatusHighest = 18;

}  // namespace devlink
