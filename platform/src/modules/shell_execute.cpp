// ShellExecuteW: the desktop's opener started for a file or an address.
#include <spawn.h>
#include <sys/wait.h>

#include <functional>
#include <mutex>
#include <string>

#include <win/shellapi.h>
#include <win/testing.h>

#include "text/utf.h"

extern char** environ;

namespace {

struct Opener {
  std::mutex lock;
  std::function<bool(const std::u16string&)> replacement;
};

Opener& TheOpener() {
  static Opener opener;
  return opener;
}

HINSTANCE Answer(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

constexpr INT_PTR kStarted = 42;

// The opener gets the file as one argument of its own, so no text in it can
// reach a shell. It hands the file to the program it chooses and ends.
bool StartDesktopOpener(const std::u16string& file) {
  std::string argument = qvplat::Utf16ToUtf8(file);
  char program[] = "xdg-open";
  char* argv[] = {program, argument.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

HINSTANCE ShellExecuteW(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
  if (!file || !*file) return Answer(SE_ERR_FNF);
  if (operation && std::u16string(operation) != u"open") return Answer(SE_ERR_NOASSOC);
  std::function<bool(const std::u16string&)> replacement;
  {
    std::lock_guard<std::mutex> guard(TheOpener().lock);
    replacement = TheOpener().replacement;
  }
  const bool started = replacement ? replacement(file) : StartDesktopOpener(file);
  return Answer(started ? kStarted : SE_ERR_NOASSOC);
}

namespace qvtest {

void SetShellOpener(std::function<bool(const std::u16string& file)> opener) {
  std::lock_guard<std::mutex> guard(TheOpener().lock);
  TheOpener().replacement = std::move(opener);
}

}  // namespace qvtest
