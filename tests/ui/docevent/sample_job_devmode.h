// A job DEVMODE of the Unidrv core: the public part, the core's part that
// names its length at its byte 8, and this driver's private part.
#pragma once

#include <cstring>
#include <vector>

#include <win/windows.h>

#include "framework/devmode/stores/private_devmode_part.h"

namespace qvtest {

struct SampleJobDevmode {
  static constexpr WORD kCorePart = 16;
  static constexpr DWORD kPrivatePart = 4096;
  SampleJobDevmode() : bytes(sizeof(DEVMODEW) + kCorePart + kPrivatePart) {
    get()->dmSize = sizeof(DEVMODEW);
    get()->dmDriverExtra = kCorePart + kPrivatePart;
    std::memcpy(bytes.data() + sizeof(DEVMODEW) + 8, &kCorePart, sizeof kCorePart);
    Qvpf::StampPrivateDevmodePart(bytes.data() + sizeof(DEVMODEW) + kCorePart, kPrivatePart, kPrivatePart,
                                  Qvpf::PrivateDevmodeStamp::kFull);
  }
  DEVMODEW* get() { return reinterpret_cast<DEVMODEW*>(bytes.data()); }
  std::vector<BYTE> bytes;
};

}  // namespace qvtest
