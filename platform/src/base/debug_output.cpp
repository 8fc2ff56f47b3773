// Debug output, written to the process's error stream.
#include <win/debugapi.h>

#include <cstdio>
#include <string>

#include <win/winnls.h>

void OutputDebugStringW(LPCWSTR text) {
  if (!text) return;
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return;
  std::string narrow(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), bytes, nullptr, nullptr);
  std::fwrite(narrow.data(), 1, static_cast<size_t>(bytes - 1), stderr);
  std::fflush(stderr);
}
