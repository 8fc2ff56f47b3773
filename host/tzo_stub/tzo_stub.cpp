// A stand-in for the outside Tzo colour module, which is not part of this
// system: it answers every entry the driver calls, appends each call to the
// file named by QV_TZO_STUB_LOG (a path of this machine) and converts by
// inverting every byte. QV_TZO_STUB_FAIL=CreateParam makes that entry
// report an error, as a module that cannot learn the picture would.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The module's handle type as the driver declares it (a 64-bit unsigned number).
using Instance = std::uint64_t;
constexpr Instance kInstance = 0x7A6F;

void Record(const std::string& call) {
  const char* log = std::getenv("QV_TZO_STUB_LOG");
  if (log && *log) std::ofstream(log, std::ios::app) << call << "\n";
}

bool Fails(const char* entry) {
  const char* failing = std::getenv("QV_TZO_STUB_FAIL");
  return failing && std::strcmp(failing, entry) == 0;
}

std::string Size(uint16_t width, uint16_t height) { return " " + std::to_string(width) + "x" + std::to_string(height); }

// Rows of three bytes a pixel, padded to four bytes.
size_t BandBytes(uint16_t width, uint16_t height) { return (size_t(width) * 3 + 3) / 4 * 4 * height; }

}  // namespace

extern "C" {

Instance TZO_LoadTZO32(const char16_t* enginePath) {
  Record("Load");
  return enginePath && *enginePath ? kInstance : 0;
}

void TZO_FreeTZO32(Instance) { Record("Free"); }

uint16_t TZO_CreateParam_Begin32(Instance instance, unsigned char mode, int) {
  Record("Begin " + std::to_string(mode));
  return instance == kInstance ? 0 : 1;
}

uint16_t TZO_CreateParam32(Instance instance, const unsigned char* pixels, uint16_t width, uint16_t height) {
  Record("CreateParam" + Size(width, height));
  return instance == kInstance && pixels && !Fails("CreateParam") ? 0 : 1;
}

uint16_t TZO_CreateParam_End32(Instance instance) {
  Record("End");
  return instance == kInstance ? 0 : 2;
}

void TZO_DeleteParam32(Instance) { Record("DeleteParam"); }

uint16_t TZO_ColorConvert32(Instance instance, const unsigned char* source, unsigned char* destination, uint16_t width,
                            uint16_t height) {
  Record("ColorConvert" + Size(width, height));
  if (instance != kInstance || !source || !destination) return 1;
  for (size_t i = 0, n = BandBytes(width, height); i < n; ++i)
    destination[i] = static_cast<unsigned char>(255 - source[i]);
  return 0;
}

}  // extern "C"
