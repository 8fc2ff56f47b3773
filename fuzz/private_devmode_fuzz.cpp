// A DEVMODE reaches the driver from any application. Its driver part must be
// found only when it lies inside the bytes, and carrying it into this
// driver's part must never read or write past either part.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "framework/devmode/stores/private_devmode_part.h"

namespace {

constexpr DWORD kOutputSize = 96;

void CheckInside(const BYTE* part, const BYTE* devmode, size_t size) {
  if (!part) return;
  DWORD partSize;
  std::memcpy(&partSize, part, sizeof partSize);
  const size_t offset = static_cast<size_t>(part - devmode);
  if (offset > size || partSize < Qvpf::kPrivateDevmodeHeaderSize || partSize > size - offset) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so a read past it is caught.
  auto bytes = std::make_unique<BYTE[]>(size);
  if (size) std::memcpy(bytes.get(), data, size);
  auto* devmode = reinterpret_cast<DEVMODEW*>(bytes.get());
  for (DWORD core : {Qvpf::kUnidrvCore, Qvpf::kPostScriptCore}) {
    const BYTE* in = Qvpf::FindPrivateDevmodePart(devmode, static_cast<DWORD>(size), core);
    CheckInside(in, bytes.get(), size);
    if (!in) continue;
    DWORD inSize;
    std::memcpy(&inSize, in, sizeof inSize);
    auto out = std::make_unique<BYTE[]>(kOutputSize);
    std::memset(out.get(), 0xDD, kOutputSize);
    Qvpf::StampPrivateDevmodePart(out.get(), kOutputSize, kOutputSize, Qvpf::PrivateDevmodeStamp::kFull);
    DEVMODEW outPublic{};
    outPublic.dmSize = sizeof outPublic;
    if (Qvpf::ConvertPrivateDevmodePart(in, inSize, out.get(), kOutputSize, &outPublic, {}) != S_OK) std::abort();
  }
  // The converter takes any bytes as an input part as well.
  auto out = std::make_unique<BYTE[]>(kOutputSize);
  std::memset(out.get(), 0xA5, kOutputSize);
  Qvpf::StampPrivateDevmodePart(out.get(), kOutputSize, kOutputSize, Qvpf::PrivateDevmodeStamp::kMerge);
  if (size && Qvpf::ConvertPrivateDevmodePart(bytes.get(), static_cast<DWORD>(size), out.get(), kOutputSize, nullptr,
                                              {}) != S_OK)
    std::abort();
  return 0;
}
