// A small UDP peer on loopback whose answers a test scripts: each request
// that arrives is handed to the script, and whatever it returns is sent
// back to the sender, from the agent's own port or from a second one. It
// stands in for devices that misbehave in ways real agents do not (tooBig,
// foreign answers, silence).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace devlink_test {

using Datagram = std::vector<uint8_t>;

struct ScriptedReply {
  Datagram bytes;
  bool from_other_port = false;  // sent from a second socket of the same host
};

class ScriptedAgent {
 public:
  using Script = std::function<std::vector<ScriptedReply>(const Datagram& request)>;

  // ipv6 false: 127.0.0.1, true: [::1]; port 0 picks a free one.
  ScriptedAgent(bool ipv6, Script script);
  ~ScriptedAgent();
  ScriptedAgent(const ScriptedAgent&) = delete;
  ScriptedAgent& operator=(const ScriptedAgent&) = delete;

  bool ok() const { return fd_ >= 0 && other_fd_ >= 0; }
  uint16_t port() const { return port_; }
  const char* host() const { return ipv6_ ? "::1" : "127.0.0.1"; }
  // Every request received so far, in order.
  std::vector<Datagram> requests() const;
  // The source port of each of them.
  std::vector<uint16_t> sender_ports() const;

 private:
  void serve();

  bool ipv6_;
  Script script_;
  int fd_ = -1;
  int other_fd_ = -1;
  int wake_[2] = {-1, -1};
  uint16_t port_ = 0;
  mutable std::mutex lock_;
  std::vector<Datagram> requests_;
  std::vector<uint16_t> sender_ports_;
  std::thread thread_;
};

// A script that relays each request to the agent at 127.0.0.1:port and
// returns its answer (none when it gives none within a second): with a
// script around it, a real agent behind a misbehaving network.
ScriptedAgent::Script relay_to(uint16_t port);

}  // namespace devlink_test
