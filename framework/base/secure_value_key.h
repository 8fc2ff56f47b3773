// The key of the protected-value scrambling, a configuration value of the
// installation: config/secure_value_key.txt, taken in when the framework is
// built. Every component that reads or writes protected values uses this one
// key, and it never changes between versions that share stored values.
//
// Protected values are obfuscated, not encrypted: anyone with the driver can
// undo them. Never log, dump or show the key or a decoded value.
#pragma once

#include <array>

#include <win/windows.h>

namespace Qvpf {

using SecureValueKeyBytes = std::array<BYTE, 4>;

const SecureValueKeyBytes& SecureValueKey();

}  // namespace Qvpf
