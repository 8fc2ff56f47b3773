/*
 * Answers UDP requests on the loopback address with replies a test supplies. The constructor binds
 * two sockets and starts one thread, which records each request and its sender port under a lock,
 * passes the request to the script and sends the replies back. A reply can leave through the
 * second socket, so that it arrives from a port the client did not address. The destructor wakes
 * the thread through a pipe and joins it before closing the descriptors. relay_to supplies a
 * script that forwards requests to another local port.
 */
#include "scripted_agent.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devlink_test {
namespace {

// The port is left at zero, so the system picks a free one and getsockname reads it back. On
// failure the result is -1 and no descriptor stays open.
int bound_socket(bool ipv6, uint16_t* port) {
  int fd = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_storage address{};
  socklen_t length = 0;
  if (ipv6) {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    v6->sin6_family = AF_INET6;
    v6->sin6_addr = in6addr_loopback;
    length = sizeof(*v6);
  } else {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    v4->sin_family = AF_INET;
    v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof(*v4);
  }
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return -1;
  }
  *port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                     : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  return fd;
}

}  // namespace

ScriptedAgent::ScriptedAgent(bool ipv6, Script script) : ipv6_(ipv6), script_(std::move(script)) {
  uint16_t other_port = 0;
  fd_ = bound_socket(ipv6, &port_);
  other_fd_ = bound_socket(ipv6, &other_port);
  // Without both sockets and the pipe no thread starts, which is why the destructor tests
  // joinable().
  if (!ok() || pipe(wake_) != 0) return;
  thread_ = std::thread([this] { serve(); });
}

ScriptedAgent::~ScriptedAgent() {
  if (thread_.joinable()) {
    char stop = 0;
    (void)!write(wake_[1], &stop, 1);
    thread_.join();
  }
  for (int fd : {fd_, other_fd_, wake_[0], wake_[1]}) {
    if (fd >= 0) close(fd);
  }
}

std::vector<Datagram> ScriptedAgent::requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

std::vector<uint16_t> ScriptedAgent::sender_ports() const {
  std::lock_guard<std::mutex> guard(lock_);
  return sender_ports_;
}

void ScriptedAgent::serve() {
  for (;;) {
    pollfd waits[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // A stop wins over a waiting request, which then goes unanswered.
    if (poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN)) return;
    Datagram request(65536);
    sockaddr_storage sender{};
    socklen_t length = sizeof(sender);
    ssize_t size = recvfrom(fd_, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&sender), &length);
    if (size < 0) continue;
    request.resize(static_cast<size_t>(size));
    {
      std::lock_guard<std::mutex> guard(lock_);
      requests_.push_back(request);
      // sin_port and sin6_port share their place.
      sender_ports_.push_back(ntohs(reinterpret_cast<const sockaddr_in*>(&sender)->sin_port));
    }
    // The script runs outside the lock, so it may call requests() without a deadlock.
    for (const ScriptedReply& reply : script_(request)) {
      sendto(reply.from_other_port ? other_fd_ : fd_, reply.bytes.data(), reply.bytes.size(), 0,
             reinterpret_cast<sockaddr*>(&sender), length);
    }
  }
}

ScriptedAgent::Script relay_to(uint16_t port) {
  return [port](const Datagram& request) -> std::vector<ScriptedReply> {
    uint16_t own = 0;
    // Each request gets its own socket, so a late answer to an earlier one cannot be mistaken for
    // this one's. After 1000 ms without an answer the list stays empty.
    const int fd = bound_socket(false, &own);
    if (fd < 0) return {};
    sockaddr_in agent{};
    agent.sin_family = AF_INET;
    agent.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    agent.sin_port = htons(port);
    std::vector<ScriptedReply> replies;
    pollfd ready{fd, POLLIN, 0};
    if (sendto(fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&agent), sizeof agent) >= 0 &&
        poll(&ready, 1, 1000) == 1) {
      Datagram answer(65536);
      const ssize_t got = recv(fd, answer.data(), answer.size(), 0);
      if (got > 0) replies.push_back({Datagram(answer.begin(), answer.begin() + got)});
    }
    close(fd);
    return replies;
  };
}

}  // namespace devlink_test
