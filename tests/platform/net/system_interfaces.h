// This machine's interfaces as getifaddrs reports them, the oracle of the
// interface tables. Kept free of the Windows socket headers, whose names the
// system headers share.
#pragma once

#include <string>
#include <vector>

namespace qvtest {

struct SystemInterface {
  std::string name;
  unsigned index = 0;
  bool loopback = false;
  std::string mac;                // "00-1A-2B-3C-4D-5E", empty without one
  std::vector<std::string> ipv4;  // numeric texts, in the system's order
  std::vector<std::string> ipv6;  // numeric texts, without scope
};

std::vector<SystemInterface> SystemInterfaces();

// The C library's reading of a numeric text: "4 <text>" or "6 <text>" with
// inet_ntop's form of what inet_pton read, "" when neither family reads it.
std::string PtonCanonical(const std::string& text);

}  // namespace qvtest
