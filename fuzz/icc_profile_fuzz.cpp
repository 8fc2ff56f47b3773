// ICC profiles come from files the user names: the bytes are read as a
// profile, and a profile that loads is applied to a row of pixels. Every
// failure leaves a transform that copies; a read past the bytes is caught by
// the sanitizers.
#include <cstdint>

#include "render/pclxl/icc_transform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Qvpf;
  ColorTransform transform;
  LoadIccProfileBytes(&transform, data, size);
  BYTE pixels[3 * 64];
  for (int i = 0; i < 3 * 64; ++i) pixels[i] = BYTE(i * 37);
  ApplyIccTransform(&transform, pixels, pixels, 64);
  ReleaseIccTransform(&transform);
  return 0;
}
