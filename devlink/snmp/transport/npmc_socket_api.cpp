// NPmcSocketAPI.
#include "devlink/snmp/transport/npmc_socket_api.h"

#include <iterator>

#include "devlink/snmp/base/status_codes.h"
#include "devlink/snmp/binding/proc_binding.h"
#include "devlink/snmp/log/log_category.h"

namespace devlink {

namespace NPmcSocketAPI {

namespace {

using Binding = ProcBinding<Functions>;

// All or nothing: set_api fails on the first name here that the module lacks. The text is the
// exported name, which may differ from the field, as "__WSAFDIsSet" does from WSAFDIsSet.
constexpr Binding kRequired[] = {
    {"WSAStartup", proc_slot<&Functions::WSAStartup>},
    {"WSACleanup", proc_slot<&Functions::WSACleanup>},
    {"WSAGetLastError", proc_slot<&Functions::WSAGetLastError>},
    {"socket", proc_slot<&Functions::socket>},
    {"bind", proc_slot<&Functions::bind>},
    {"htons", proc_slot<&Functions::htons>},
    {"ntohs", proc_slot<&Functions::ntohs>},
    {"getsockname", proc_slot<&Functions::getsockname>},
    {"gethostname", proc_slot<&Functions::gethostname>},
    {"gethostbyname", proc_slot<&Functions::gethostbyname>},
    {"getsockopt", proc_slot<&Functions::getsockopt>},
    {"setsockopt", proc_slot<&Functions::setsockopt>},
    {"inet_addr", proc_slot<&Functions::inet_addr>},
    {"inet_ntoa", proc_slot<&Functions::inet_ntoa>},
    {"sendto", proc_slot<&Functions::sendto>},
    {"recvfrom", proc_slot<&Functions::recvfrom>},
    {"select", proc_slot<&Functions::select>},
    {"closesocket", proc_slot<&Functions::closesocket>},
    {"gethostbyaddr", proc_slot<&Functions::gethostbyaddr>},
    {"getservbyname", proc_slot<&Functions::getservbyname>},
    {"htonl", proc_slot<&Functions::htonl>},
    {"ntohl", proc_slot<&Functions::ntohl>},
    {"connect", proc_slot<&Functions::connect>},
    {"listen", proc_slot<&Functions::listen>},
    {"ioctlsocket", proc_slot<&Functions::ioctlsocket>},
    {"recv", proc_slot<&Functions::recv>},
    {"send", proc_slot<&Functions::send>},
    {"accept", proc_slot<&Functions::accept>},
    {"__WSAFDIsSet", proc_slot<&Functions::WSAFDIsSet>},
};
// Catches an entry dropped by accident, whose slot would otherwise stay null without any error at
// load time. Change the count together with the table.
static_assert(std::size(kRequired) == 29);

// Optional as a group: when they are absent the library still loads, with winsock2 false.
constexpr Binding kWinsock2[] = {
    {"getaddrinfo", proc_slot<&Functions::getaddrinfo>},
    {"getnameinfo", proc_slot<&Functions::getnameinfo>},
    {"freeaddrinfo", proc_slot<&Functions::freeaddrinfo>},
};

std::vector<std::string> default_library_names() { return {"ws2_32.dll", "wsock32.dll"}; }

struct State {
  ApiLibrary library;
  bool winsock2 = false;
  Functions functions;
  std::vector<std::string> library_names = default_library_names();
};

State& state() {
  static State instance;
  return instance;
}

void log_missing(const char* name) {
  socket_log.get_logger()->log(kLogError, "[NPmcSocketAPI::set_api] fail GetProcAddress \"%s\": GetLastError()=%d",
                               name, static_cast<int>(GetLastError()));
}

// Loads under the lock unless another caller has: 0 or the failure.
int load_once() {
  State& s = state();
  return s.library.load(s.library_names, set_api);
}

int start(WORD version, const char* text) {
  // A failed load must return here, because the WSAStartup pointer below would still be null.
  if (const int status = load_once()) return status;
  WSADATA data{};
  if (functions().WSAStartup(version, &data) == 0) return kOk;
  socket_log.get_logger()->log(kLogError, "fail WSAStartup(%s). WSAGetLastError()=%d", text,
                               functions().WSAGetLastError());
  return kErrSystem;
}

}  // namespace

const Functions& functions() { return state().functions; }

int set_api(HMODULE module) {
  TraceScope trace(socket_log, "NPmcSocketAPI::set_api");
  State& s = state();
  // Binding fills a local table, so a failure part way leaves the process's table as it was.
  Functions bound;
  if (const Binding* missing = bind_procs(module, kRequired, bound)) {
    log_missing(missing->name);
    return kErrSystem;
  }
  bool winsock2 = true;
  if (const Binding* missing = bind_procs(module, kWinsock2, bound)) {
    // Read before any other call can overwrite the thread's last error, since the code decides
    // between an older library and a real failure.
    const DWORD error = GetLastError();
    if (error != ERROR_MOD_NOT_FOUND && error != ERROR_PROC_NOT_FOUND) {
      log_missing(missing->name);
      return kErrSystem;
    }
    winsock2 = false;  // a Winsock 1.1 library
    // One of the three may have been bound before the missing one was met. Clearing them all keeps
    // the rule that they are set together, which lets callers test getaddrinfo alone and then use
    // getnameinfo and freeaddrinfo.
    bound.getaddrinfo = nullptr;
    bound.getnameinfo = nullptr;
    bound.freeaddrinfo = nullptr;
  }
  // Table and flag are stored only after every check has passed, so winsock2 agrees with the three
  // optional pointers.
  s.functions = bound;
  s.winsock2 = winsock2;
  return kOk;
}

// False covers both a failed load and a library without the name functions; ensure_loaded() tells
// the two apart.
bool load() { return load_once() == kOk && state().winsock2; }

int ensure_loaded() { return load_once(); }

int start_v11() { return start(MAKEWORD(1, 1), "1.1"); }

int start_v22() { return start(MAKEWORD(2, 2), "2.2"); }

void cleanup() {
  // Before a load the WSACleanup pointer is null, so the check keeps the call from going through
  // it.
  if (state().library.loaded()) functions().WSACleanup();
}

void rebind_for_test(std::vector<std::string> library_names) {
  State& s = state();
  s.library.unload([&] {
    // Pointers into an unloaded library must not be called, so the table goes back to null along
    // with the flag. An empty name list restores the two default names.
    s.functions = Functions{};
    s.winsock2 = false;
    s.library_names = library_names.empty() ? default_library_names() : std::move(library_names);
  });
}

}  // namespace NPmcSocketAPI

}  // namespace devlink
