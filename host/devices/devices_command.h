// qvhost devices: finds devices through devlink, or asks the given
// addresses, and prints per device its identity, status, options and jobs
// as aligned tables, or as JSON.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace qvhost {

// Arguments: [--community C | --user U --auth SHA|MD5 --priv AES|DES]
// [--timeout MS] [--retries N] [--json] [ADDRESS...]; an address is a host
// name or address with an optional port (host:port, [v6]:port). The SNMPv3
// pass phrases come from the environment (QVHOST_AUTH_PASS_PHRASE,
// QVHOST_PRIV_PASS_PHRASE), never from the command line, where every user
// of the machine could read them. 0 when every device answered.
int Devices(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qvhost
