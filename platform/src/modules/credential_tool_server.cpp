// The platform's stand-in for the outside credential tool's in-process server
// (win/credentialtool.h).
#include "modules/credential_tool_server.h"

#include <fcntl.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <win/credentialtool.h>
#include <win/winreg.h>

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "files/path_map.h"
#include "modules/com_object.h"

extern char** environ;

namespace {

constexpr char16_t kServerKey[] = u"SOFTWARE\\Classes\\CLSID\\{F2A5AEC9-686E-4C95-BD6D-DD58DD40E3A7}\\LocalServer32";

// The registered program as a path of this machine, when it is an absolute
// Windows path of an executable file.
std::optional<std::string> RegisteredProgram() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kServerKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  WCHAR path[MAX_PATH] = {};
  DWORD type = 0;
  DWORD size = sizeof path - sizeof(WCHAR);
  const LSTATUS read = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  const std::u16string windows_path(path);
  if (!qvplat::IsDriveAbsolutePath(windows_path)) return std::nullopt;
  std::optional<std::string> program = qvplat::ToPosixPath(windows_path);
  if (!program || program->empty() || program->front() != '/' || access(program->c_str(), X_OK) != 0)
    return std::nullopt;
  return program;
}

// The program's output and how it ended; the output is wiped when it goes.
struct ToolRun {
  std::vector<char> output;
  int status = -1;
  bool exited = false;
  ToolRun() = default;
  ToolRun(const ToolRun&) = delete;
  ToolRun& operator=(const ToolRun&) = delete;
  ~ToolRun() { explicit_bzero(output.data(), output.size()); }
};

// Reads everything the program writes; `limit` bytes are kept and the rest
// only counted past, so the program never blocks on a full pipe.
void ReadAll(int descriptor, ToolRun& run, size_t limit) {
  char chunk[512];
  for (;;) {
    const ssize_t got = read(descriptor, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const size_t keep = std::min(static_cast<size_t>(got), limit + 1 - std::min(limit + 1, run.output.size()));
    run.output.insert(run.output.end(), chunk, chunk + keep);
  }
  explicit_bzero(chunk, sizeof chunk);
}

// Runs the program with the arguments, standard input empty and standard
// output read back; false when it could not be started.
bool RunProgram(const std::string& program, const std::vector<std::string>& arguments, ToolRun& run, size_t limit) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  // The tool gets nothing of this process's files but its standard streams.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  if (spawned == 0) ReadAll(pipe_ends[0], run, limit);
  close(pipe_ends[0]);
  if (spawned != 0) return false;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  run.exited = WIFEXITED(status);
  run.status = run.exited ? WEXITSTATUS(status) : -1;
  return true;
}

class CredentialToolObject final : public qvplat::ComObject<ICredentialPromptTool> {
 public:
  explicit CredentialToolObject(std::string program)
      : ComObject(IID_ICredentialPromptTool), m_program(std::move(program)) {}

  HRESULT STDMETHODCALLTYPE Initialize(LONG number) override {
    m_arguments.insert(m_arguments.end(), {"--initialize", std::to_string(number)});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reserved() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetInputRules(LPCSTR field, LPCSTR rules) override {
    if (!field || !rules) return E_POINTER;
    for (const char* rule = rules; *rule; rule += strlen(rule) + 1)
      m_arguments.insert(m_arguments.end(), {"--rule", field, rule});
    return S_OK;
  }
  // The answer must fit the buffer with two closing NULs; one that does not
  // is refused and the buffer left empty.
  HRESULT STDMETHODCALLTYPE ShowPrompt(HWND, LPCSTR firstField, LPSTR answer, DWORD size) override {
    if (!firstField || !answer || size < 2) return E_POINTER;
    memset(answer, 0, size);
    std::vector<std::string> arguments = m_arguments;
    arguments.insert(arguments.end(), {"--prompt", firstField});
    ToolRun run;
    if (!RunProgram(m_program, arguments, run, size) || !run.exited) return E_FAIL;
    if (run.status != 0) return run.status;
    if (run.output.size() + 2 > size) return E_FAIL;
    memcpy(answer, run.output.data(), run.output.size());
    return S_OK;
  }

 private:
  ~CredentialToolObject() override = default;

  std::string m_program;
  std::vector<std::string> m_arguments;
};

}  // namespace

namespace qvplat {

HRESULT CreateCredentialToolObject(REFIID iid, void** object) {
  std::optional<std::string> program = RegisteredProgram();
  if (!program) return REGDB_E_CLASSNOTREG;
  auto* created = new (std::nothrow) CredentialToolObject(std::move(*program));
  if (!created) return E_OUTOFMEMORY;
  const HRESULT result = created->QueryInterface(iid, object);
  created->Release();
  return result;
}

}  // namespace qvplat
