// A job-owner helper that records its calls and answers texts made from
// its arguments. The owner "fill" fills the whole buffer without a NUL.
#include <cstring>

#include "fake_call_log.h"

using WORD = unsigned short;

namespace {

// Takes *size as the capacity of the buffer and leaves it unchanged, so the caller does not learn
// the length of the text from it.
int Answer(const char* text, char* buffer, WORD* size) {
  if (std::strcmp(text, "OWNER:fill") == 0) {
    std::memset(buffer, 'F', *size);
    return 1;
  }
  // A text that is too long is cut to *size - 1 characters and still gets its NUL, unlike the
  // answer for "fill".
  std::snprintf(buffer, *size, "%s", text);
  return 1;
}

__attribute__((constructor)) void Loaded() { fake_module::Log("load"); }
__attribute__((destructor)) void Unloaded() { fake_module::Log("unload"); }

}  // namespace

extern "C" {

int DHGetVJCLStringOfJobOwnerStringFromUserHostName(WORD kind, WORD mode, WORD reserved, char* buffer, WORD* size,
                                                    WORD* result) {
  fake_module::Logf("FromUserHostName %u %u %u size %u", kind, mode, reserved, *size);
  *result = 0;
  return Answer("OWNER:login", buffer, size);
}

int DHGetVJCLStringOfJobOwnerFromInputW(WORD kind, const char16_t* owner, WORD mode, WORD reserved, char* buffer,
                                        WORD* size, WORD* result) {
  // The prefix takes 6 of the 64 bytes and the NUL one, so at most 57 units of the owner are kept.
  char narrow[64] = "OWNER:";
  size_t at = std::strlen(narrow);
  // Each UTF-16 unit is reduced to its low byte, so only plain ASCII owners come through readable.
  for (; *owner && at + 1 < sizeof narrow; ++owner) narrow[at++] = static_cast<char>(*owner);
  narrow[at] = '\0';
  fake_module::Logf("FromInputW %u %s %u %u size %u", kind, narrow, mode, reserved, *size);
  *result = 0;
  return Answer(narrow, buffer, size);
}

int DHGetVJCLStringOfHostAddress(char* buffer, WORD* size, WORD reserved) {
  fake_module::Logf("HostAddress size %u %u", *size, reserved);
  return Answer("HOST:10.0.0.5", buffer, size);
}
}
