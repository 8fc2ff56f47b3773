// ShellExecuteW: the desktop's opener started for a file or an address.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <win/shellapi.h>
#include <win/testing.h>
#include <win/winbase.h>

#include "files/path_map.h"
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

// The machine path of a program the file names: a regular file that may be
// run, given by an absolute Windows path.
std::optional<std::string> ProgramPath(const std::u16string& file) {
  if (!qvplat::IsDriveAbsolutePath(file)) return std::nullopt;
  std::optional<std::string> path = qvplat::ToPosixPath(file);
  struct stat status {};
  if (!path || stat(path->c_str(), &status) != 0 || !S_ISREG(status.st_mode) || access(path->c_str(), X_OK) != 0)
    return std::nullopt;
  return path;
}

// The program gets the parameters as the arguments the Windows rules split
// them into, never through a shell. The call waits for it, so what the
// program does is done when the answer comes.
bool RunProgram(const std::string& path, const std::u16string& file, LPCWSTR parameters) {
  std::u16string command_line = u"\"" + file + u"\"";
  if (parameters && *parameters) command_line += u" " + std::u16string(parameters);
  int count = 0;
  LPWSTR* split = CommandLineToArgvW(command_line.c_str(), &count);
  if (!split) return false;
  std::vector<std::string> arguments{path};
  for (int i = 1; i < count; ++i) arguments.push_back(qvplat::Utf16ToUtf8(split[i]));
  LocalFree(split);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

HINSTANCE ShellExecuteW(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR, INT) {
  if (!file || !*file) return Answer(SE_ERR_FNF);
  if (operation && std::u16string(operation) != u"open") return Answer(SE_ERR_NOASSOC);
  if (const std::optional<std::string> program = ProgramPath(file))
    return Answer(RunProgram(*program, file, parameters) ? kStarted : SE_ERR_NOASSOC);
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
