/*
 * Runs snmpd or snmpsimd as a child process and asks it questions through net-snmp. start() makes
 * up to three launch() attempts, each with an object of its own: launch() creates a temporary
 * folder, writes the configuration or recordings there, forks the program with its output in
 * agent.log and polls with netsnmp_get() until IPv4 and IPv6 both answer. The folder, pid and port
 * kept in the object are what output(), stop() and the destructor work from, so a failed attempt
 * is cleaned up by destroying its object.
 */
#include "snmp_agents.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

#include "netsnmp_oracle.h"

#ifndef QV_SNMP_RECORDING
#error "QV_SNMP_RECORDING names the folder of the printer recording"
#endif

namespace devlink_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Counts for each attempt, so an agent that runs but stays silent holds start() for about 3 x 30
// s.
constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr auto kStopTimeout = std::chrono::seconds(5);
constexpr int kStartAttempts = 3;

// The agents live in /usr/sbin, which an ordinary user's PATH may lack.
std::string find_program(const char* name) {
  // An unset PATH counts as empty. The fixed folders come last, so a program found through PATH
  // wins.
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/usr/bin:/sbin:/bin";
  std::stringstream folders(path);
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An unset PATH leaves an empty first entry before the colon; without this check it would be
    // searched as the current folder.
    if (folder.empty()) continue;
    fs::path candidate = fs::path(folder) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// A UDP socket bound to the loopback address of the family and port; -1
// when the port is taken.
int bind_loopback(int family, uint16_t port) {
  int fd = socket(family, SOCK_DGRAM, 0);
  if (fd < 0) return -1;
  sockaddr_storage address{};
  socklen_t length = 0;
  if (family == AF_INET) {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof(*v4);
  } else {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    v6->sin6_addr = in6addr_loopback;
    length = sizeof(*v6);
  }
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Reads back the port the kernel chose for a bind to port 0; 0 when the socket cannot be asked.
uint16_t bound_port(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

bool write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out);
}

std::string snmpd_config(uint16_t port, SnmpAgent::Listen listen) {
  std::string p = std::to_string(port);
  std::ostringstream conf;
  // Only the IPv4 side widens; IPv6 stays at [::1], and the community lines below admit loopback
  // sources whichever address is listened on.
  const char* ipv4 = listen == SnmpAgent::Listen::kLoopback ? "127.0.0.1" : "0.0.0.0";
  // The constants go in unquoted, so a community, user name or passphrase with a space in it would
  // be split into separate words of its line.
  conf << "agentaddress udp:" << ipv4 << ":" << p << ",udp6:[::1]:" << p << "\n"
       << "rocommunity " << kReadCommunity << " 127.0.0.1\n"
       << "rocommunity6 " << kReadCommunity << " ::1\n"
       << "rwcommunity " << kWriteCommunity << " 127.0.0.1\n"
       << "rwcommunity6 " << kWriteCommunity << " ::1\n"
       << "override 1.3.6.1.2.1.1.2.0 object_id " << kPrinterObjectId << "\n"
       << "createUser " << kV3User << " SHA " << kV3AuthPass << " AES " << kV3PrivPass << "\n"
       << "rouser " << kV3User << " priv\n"
       << "sysName " << kSnmpdSysName << "\n";
  // The index picks both the OID and its text, so a test gets the expected answer for
  // kLongTextOids[i] from long_text(i).
  for (size_t i = 0; i < std::size(kLongTextOids); ++i) {
    conf << "override " << kLongTextOids[i] << " octet_str " << long_text(i) << "\n";
  }
  for (const SnmpdSetting& setting : kSnmpdMakerSettings) {
    conf << "override " << setting.oid << " integer " << setting.value << "\n";
  }
  return conf.str();
}

// Argument vector of the agent; empty when its files cannot be prepared.
std::vector<std::string> snmpd_arguments(const fs::path& folder, uint16_t port, SnmpAgent::Listen listen) {
  fs::path conf = folder / "snmpd.conf";
  if (!write_file(conf, snmpd_config(port, listen))) return {};
  // -f keeps snmpd in the foreground, so the forked pid stays the agent's; -Lo logs to standard
  // output, which spawn() sends to agent.log; -C with -c reads this configuration instead of the
  // default files.
  return {find_program("snmpd"), "-f", "-Lo", "-C", "-c", conf.string()};
}

// The public recording without the recording's missing objects and with its
// changed ones, under its community's name.
bool write_sparse_recording(const fs::path& data, const SparseRecording& recording) {
  std::ifstream in(fs::path(QV_SNMP_RECORDING) / "public.snmprec");
  std::ostringstream kept;
  for (std::string line; std::getline(in, line);) {
    // A record reads OID|tag|value, so the text before the first bar is the OID. A line without a
    // bar is taken whole.
    const std::string name = line.substr(0, line.find('|'));
    if (std::find(recording.missing.begin(), recording.missing.end(), name) != recording.missing.end()) continue;
    const auto changed = std::find_if(recording.changed.begin(), recording.changed.end(),
                                      [&](const RecordedCell& cell) { return name == cell.oid; });
    // A changed object keeps its place in the file: 1.3.6.1.2.1.25.2.2.0 with "4|lots" becomes
    // "1.3.6.1.2.1.25.2.2.0|4|lots". A changed OID that the recording does not hold is not added,
    // and one that is also listed as missing is dropped above.
    kept << (changed == recording.changed.end() ? line : name + "|" + changed->tag_and_value) << "\n";
  }
  // The loop ends with eof set only when the file was read to its end; a recording that could not
  // be opened leaves just the fail bit and so gives false.
  return in.eof() && write_file(data / (std::string(recording.community) + ".snmprec"), kept.str());
}

std::vector<std::string> snmpsim_arguments(const fs::path& folder, uint16_t port) {
  std::error_code failed;
  fs::path data = folder / "data";
  fs::path cache = folder / "cache";
  fs::create_directories(data, failed);
  fs::create_directories(cache, failed);
  // snmpsimd finds a recording by its community, so the file names must match kReadCommunity and
  // kWriteCommunity.
  for (const char* name : {"public.snmprec", "private.snmprec"}) {
    // A successful copy clears the error code, so the check concerns this copy alone. A data
    // folder that could not be created is noticed here as well, because the copy into it fails.
    fs::copy_file(fs::path(QV_SNMP_RECORDING) / name, data / name, failed);
    if (failed) return {};
  }
  for (const SparseRecording& recording : {kSparseRecording, kNoSettingRecording, kSilentSuppliesRecording,
                                           kNotGivenRecording, kNoMemorySizeRecording, kLongTextRecording}) {
    if (!write_sparse_recording(data, recording)) return {};
  }
  // As root snmpsimd drops to nobody before it builds its index in the cache.
  chmod(cache.c_str(), 0777);
  std::string p = std::to_string(port);
  std::vector<std::string> args = {find_program("snmpsimd"),
                                   "--data-dir=" + data.string(),
                                   "--cache-dir=" + cache.string(),
                                   "--agent-udpv4-endpoint=127.0.0.1:" + p,
                                   "--agent-udpv6-endpoint=[::1]:" + p,
                                   "--logging-method=stderr"};
  // Only root can change to another user, so an ordinary user's agent gets no such options.
  if (geteuid() == 0) {
    args.push_back("--process-user=nobody");
    args.push_back("--process-group=nogroup");
  }
  return args;
}

// The agent's state files stay in its folder, away from /var/lib/snmp.
std::vector<std::string> child_environment(const fs::path& folder) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    // Inherited values are left out rather than overridden, since with two entries of one name the
    // program might read the first. 20 and 13 are the lengths of the names with their equals sign,
    // so a longer name with the same beginning is kept.
    if (std::strncmp(*entry, "SNMP_PERSISTENT_DIR=", 20) != 0 && std::strncmp(*entry, "SNMPCONFPATH=", 13) != 0) {
      env.emplace_back(*entry);
    }
  }
  env.push_back("SNMP_PERSISTENT_DIR=" + (folder / "state").string());
  env.push_back("SNMPCONFPATH=" + (folder / "state").string());
  return env;
}

// The result points into the strings themselves, so texts must outlive it and stay unchanged. The
// null at the end is the terminator execve requires.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& text : texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

// Runs the program with its output in the log file; the child asks to be
// stopped when the test process ends without stopping it.
pid_t spawn(std::vector<std::string> args, std::vector<std::string> env, const fs::path& log) {
  // O_CLOEXEC closes these descriptors at execve; the dup2 copies on 0, 1 and 2 do not inherit the
  // flag and stay open for the agent.
  int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (out < 0 || in < 0) {
    if (out >= 0) close(out);
    if (in >= 0) close(in);
    return -1;
  }
  // Whatever allocates is done before the fork: in the child of a process with several threads
  // only async-signal-safe calls are allowed until execve.
  std::vector<char*> argv = pointers(args);
  std::vector<char*> envp = pointers(env);
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the test process ended before prctl took effect, no signal would come any more; the
    // changed parent pid reveals that and the child leaves. Linux ties the signal to the thread
    // that forked, so an agent should be started from a thread that outlives it.
    if (getppid() != parent) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails. _exit skips the exit handlers and stream buffers copied from
    // the test process, and launch() then sees an agent that ended at start-up.
    _exit(127);
  }
  close(out);
  close(in);
  return pid;
}

// A true result also reaps the child, so it comes once per pid. Callers must set pid_ to -1 right
// after it, or stop() could signal a number the system has given to another process.
bool exited(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

std::string value_text(const netsnmp_variable_list* var) {
  switch (var->type) {
    case ASN_OCTET_STR: return std::string(reinterpret_cast<const char*>(var->val.string), var->val_len);
    // val_len counts bytes, hence the division to get the number of arcs.
    case ASN_OBJECT_ID: return oid_to_text(var->val.objid, var->val_len / sizeof(oid));
    case ASN_INTEGER: return std::to_string(*var->val.integer);
    // Other types take net-snmp's printed form, cut to the buffer. That includes the SNMPv2c
    // exceptions such as noSuchObject, which arrive without an error status and therefore give a
    // text, not an empty string.
    default: {
      char text[512] = {};
      snprint_value(text, sizeof(text), var->name, var->name_length, var);
      return text;
    }
  }
}

}  // namespace

// Within the agent's 1,024-byte configuration lines; no space, so that the
// text is one word of the line.
std::string long_text(size_t index) {
  // The text is 900 characters for each index: for index 0 the head "long-text-1-" has 12 and 888
  // times 'a' follows. Three of them make 2,700 bytes. Indexes above 25 would run past 'z'.
  const std::string head = "long-text-" + std::to_string(index + 1) + "-";
  return head + std::string(900 - head.size(), static_cast<char>('a' + index));
}

const char* SnmpAgent::program(Kind kind) { return kind == Kind::kSnmpd ? "snmpd" : "snmpsimd"; }

bool SnmpAgent::installed(Kind kind) { return !find_program(program(kind)).empty(); }

// With port 0 each attempt draws a new port, while a port given by the caller is tried again
// unchanged. error holds the last failure and may be filled even when a later attempt succeeds.
std::unique_ptr<SnmpAgent> SnmpAgent::start(Kind kind, std::string* error, uint16_t port, Listen listen) {
  if (!installed(kind)) {
    *error = std::string(program(kind)) + " is not installed";
    return nullptr;
  }
  // The port is free when chosen but may be taken before the agent binds it.
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    // The constructor is private, which rules out make_unique. A failed agent is destroyed before
    // the next attempt, which stops its child and removes its folder.
    std::unique_ptr<SnmpAgent> agent(new SnmpAgent);
    if (agent->launch(kind, error, port, listen)) return agent;
  }
  return nullptr;
}

bool SnmpAgent::launch(Kind kind, std::string* error, uint16_t port, Listen listen) {
  std::string folder = (fs::temp_directory_path() / "devlink-agent-XXXXXX").string();
  // mkdtemp replaces the X's in place and creates the folder for its owner alone. folder_ is set
  // only after that, so the destructor has nothing to remove when it fails.
  if (!mkdtemp(folder.data())) {
    *error = "cannot create the agent's folder";
    return false;
  }
  folder_ = folder;
  // An agent that gives up root must still read its files.
  chmod(folder_.c_str(), 0755);
  std::error_code ignored;
  fs::create_directories(fs::path(folder_) / "state", ignored);
  port_ = port ? port : free_loopback_port();
  if (port_ == 0) {
    *error = "no free loopback port";
    return false;
  }
  std::vector<std::string> args =
      kind == Kind::kSnmpd ? snmpd_arguments(folder_, port_, listen) : snmpsim_arguments(folder_, port_);
  if (args.empty()) {
    *error = std::string("cannot prepare the files of ") + program(kind);
    return false;
  }
  pid_ = spawn(args, child_environment(folder_), fs::path(folder_) / "agent.log");
  if (pid_ < 0) {
    *error = std::string("cannot start ") + program(kind);
    return false;
  }
  std::string v4 = "udp:127.0.0.1:" + std::to_string(port_);
  std::string v6 = "udp6:[::1]:" + std::to_string(port_);
  for (auto deadline = Clock::now() + kStartTimeout; Clock::now() < deadline;) {
    // Asked before each poll, so an agent that could not bind its port ends the wait at once
    // instead of after 30 s.
    if (exited(pid_)) {
      pid_ = -1;
      *error = std::string(program(kind)) + " ended at start-up:\n" + output();
      return false;
    }
    // Any non-empty text counts as an answer. A silent IPv4 side costs 0.2 s per round and the
    // IPv6 request is then skipped.
    if (!netsnmp_get(v4, kReadCommunity, "1.3.6.1.2.1.1.2.0", 200000).empty() &&
        !netsnmp_get(v6, kReadCommunity, "1.3.6.1.2.1.1.2.0", 200000).empty()) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  *error = std::string(program(kind)) + " did not answer on port " + std::to_string(port_) + ":\n" + output();
  return false;
}

SnmpAgent::~SnmpAgent() {
  // The agent must be gone first, since it may still write into the folder being removed.
  stop();
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

void SnmpAgent::stop() {
  if (pid_ < 0) return;
  kill(pid_, SIGTERM);
  for (auto deadline = Clock::now() + kStopTimeout; Clock::now() < deadline;) {
    if (exited(pid_)) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // SIGKILL cannot be caught, so the blocking wait ends, and it reaps the child so that no zombie
  // remains.
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// Can be called while the agent runs, because the agent writes straight to the file. A missing or
// empty log gives an empty string.
std::string SnmpAgent::output() const {
  std::ifstream in(fs::path(folder_) / "agent.log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The kernel picks an IPv4 port and the same number is then tried on IPv6; if it is taken there,
// another is drawn, up to 20 times. Both sockets are closed on return, so the port is not
// reserved.
uint16_t free_loopback_port() {
  for (int attempt = 0; attempt < 20; ++attempt) {
    int v4 = bind_loopback(AF_INET, 0);
    if (v4 < 0) return 0;
    uint16_t port = bound_port(v4);
    int v6 = bind_loopback(AF_INET6, port);
    close(v4);
    if (v6 >= 0) {
      close(v6);
      return port;
    }
  }
  return 0;
}

std::string netsnmp_get(const std::string& peer, const char* community, const char* oid_text, long timeout_us) {
  netsnmp_init_once();
  netsnmp_session settings;
  snmp_sess_init(&settings);
  // peername is a pointer to non-const char, so the session gets a copy that lives until the
  // function returns.
  std::string name = peer;
  settings.peername = name.data();
  settings.version = SNMP_VERSION_2c;
  settings.community = reinterpret_cast<u_char*>(const_cast<char*>(community));
  settings.community_len = std::strlen(community);
  settings.timeout = timeout_us;
  // Without retries timeout_us is the whole wait, which the polling in launch() counts on.
  settings.retries = 0;
  void* session = snmp_sess_open(&settings);
  if (!session) return {};
  std::vector<oid> arcs = text_to_oid(oid_text);
  netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GET);
  snmp_add_null_var(request, arcs.data(), arcs.size());
  netsnmp_pdu* response = nullptr;
  std::string value;
  // The library frees the request, sent or not; only the response is freed here, and it stays null
  // after a timeout. A failed open, a timeout, an error status and a value of no bytes all give an
  // empty result.
  if (snmp_sess_synch_response(session, request, &response) == STAT_SUCCESS && response &&
      response->errstat == SNMP_ERR_NOERROR && response->variables) {
    value = value_text(response->variables);
  }
  if (response) snmp_free_pdu(response);
  snmp_sess_close(session);
  return value;
}

}  // namespace devlink_test
