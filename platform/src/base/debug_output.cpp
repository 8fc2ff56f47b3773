// Debug output. No debugger attaches here: the text goes to the standard
// error stream only when QV_DEBUG_OUTPUT asks for it, so that a program's
// error stream holds its own messages and no module's chatter.
#include <win/debugapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <win/winnls.h>

namespace {

// Read at each call, so that a test can switch it within a process.
bool DebugOutputAsked() {
  const char* value = std::getenv("QV_DEBUG_OUTPUT");
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

}  // namespace

void OutputDebugStringW(LPCWSTR text) {
  if (!text || !DebugOutputAsked()) return;
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return;
  std::string narrow(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), bytes, nullptr, nullptr);
  std::fwrite(narrow.data(), 1, static_cast<size_t>(bytes - 1), stderr);
  std::fflush(stderr);
}
