#include "devlink/snmp/transport/npmc_socket_api.h"

#include <iterator>

#include "devlink/snmp/base/status_codes.h"
#include "devlink/snmp/binding/proc_binding.h"
#include "devlink/snmp/log/log_category.h"

namespace devlink {

namespace NPmcSocketAPI {

namespace {

using Binding = ProcBinding<Functions>;

template <auto Member>
constexpr auto slot = &assign_proc<Functions, Member>;

constexpr Binding kRequired[] = {
    {"WSAStartup", slot<&Functions::WSAStartup>},
    {"WSACleanup", slot<&Functions::WSACleanup>},
    {"WSAGetLastError", slot<&Functions::WSAGetLastError>},
    {"socket", slot<&Functions::socket>},
    {"bind", slot<&Functions::bind>},
    {"htons", slot<&Functions::htons>},
    {"ntohs", slot<&Functions::ntohs>},
    {"getsockname", slot<&Functions::getsockname>},
    {"gethostname", slot<&Functions::gethostname>},
    {"gethostbyname", slot<&Functions::gethostbyname>},
    {"getsockopt", slot<&Functions::getsockopt>},
    {"setsockopt", slot<&Functions::setsockopt>},
    {"inet_addr", slot<&Functions::inet_addr>},
    {"inet_ntoa", slot<&Functions::inet_ntoa>},
    {"sendto", slot<&Functions::sendto>},
    {"recvfrom", slot<&Functions::recvfrom>},
    {"select", slot<&Functions::select>},
    {"closesocket", slot<&Functions::closesocket>},
    {"gethostbyaddr", slot<&Functions::gethostbyaddr>},
    {"getservbyname", slot<&Functions::getservbyname>},
    {"htonl", slot<&Functions::htonl>},
    {"ntohl", slot<&Functions::ntohl>},
    {"connect", slot<&Functions::connect>},
    {"listen", slot<&Functions::listen>},
    {"ioctlsocket", slot<&Functions::ioctlsocket>},
    {"recv", slot<&Functions::recv>},
    {"send", slot<&Functions::send>},
    {"accept", slot<&Functions::accept>},
    {"__WSAFDIsSet", slot<&Functions::WSAFDIsSet>},
};
static_assert(std::size(kRequired) == 29);

constexpr Binding kWinsock2[] = {
    {"getaddrinfo", slot<&Functions::getaddrinfo>},
    {"getnameinfo", slot<&Functions::getnameinfo>},
    {"freeaddrinfo", slot<&Functions::freeaddrinfo>},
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

// Binds a table into functions; the name of the first missing entry, or null.
const Binding* bind_table(HMODULE module, const Binding* begin, const Binding* end, Functions& functions) {
  for (const Binding* entry = begin; entry != end; ++entry) {
    FARPROC proc = GetProcAddress(module, entry->name);
    if (!proc) return entry;
    entry->assign(functions, proc);
  }
  return nullptr;
}

// Loads under the lock unless another caller has: 0 or the failure.
int load_once() {
  State& s = state();
  return s.library.load(s.library_names, set_api);
}

int start(WORD version, const char* text) {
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
  Functions bound;
  if (const Binding* missing = bind_table(module, std::begin(kRequired), std::end(kRequired), bound)) {
    log_missing(missing->name);
    return kErrSystem;
  }
  bool winsock2 = true;
  if (const Binding* missing = bind_table(module, std::begin(kWinsock2), std::end(kWinsock2), bound)) {
    const DWORD error = GetLastError();
    if (error != ERROR_MOD_NOT_FOUND && error != ERROR_PROC_NOT_FOUND) {
      log_missing(missing->name);
      return kErrSystem;
    }
    winsock2 = false;  // a Winsock 1.1 library
    bound.getaddrinfo = nullptr;
    bound.getnameinfo = nullptr;
    bound.freeaddrinfo = nullptr;
  }
  s.functions = bound;
  s.winsock2 = winsock2;
  return kOk;
}

bool load() { return load_once() == kOk && state().winsock2; }

int ensure_loaded() { return load_once(); }

int start_v11() { return start(MAKEWORD(1, 1), "1.1"); }

int start_v22() { return start(MAKEWORD(2, 2), "2.2"); }

void cleanup() {
  if (state().library.loaded()) functions().WSACleanup();
}

void rebind_for_test(std::vector<std::string> library_names) {
  State& s = state();
  s.library.unload([&] {
    s.functions = Functions{};
    s.winsock2 = false;
    s.library_names = library_names.empty() ? default_library_names() : std::move(library_names);
  });
}

}  // namespace NPmcSocketAPI

}  // namespace devlink
