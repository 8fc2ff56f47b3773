// Datagram sockets over the loopback of this machine: binding, the bound
// address read back, a datagram each way over IPv4 and IPv6, time-outs, and
// the conversions the sessions rely on.
#include <gtest/gtest.h>
#include <win/winsock2.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "devlink/snmp/transport/datagram_socket.h"
#include "devlink/snmp/transport/pmc_network_helpers.h"
#include "devlink/support/snmp_test_support.h"

namespace devlink_test {
namespace {

using Clock = std::chrono::steady_clock;

// Port 0 lets the system pick a free port, which keeps tests from colliding. A failure is recorded
// but does not stop the caller, who gets a null pointer and has to test it before use.
DataGramSocketPtr open_socket(int protocol, uint16_t port = 0) {
  DataGramSocket* socket = nullptr;
  EXPECT_EQ(create_datagram_socket(protocol, port, &socket), 0) << protocol;
  return DataGramSocketPtr(socket);
}

// Setting the address succeeds for text that is no address as well, which is how a later test gets
// an unusable destination as far as send.
PmcAddressPtr address_of(const char* host, int protocol, uint16_t port) {
  int status = 0;
  PmcAddressPtr address(create_network_address(&status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(address->set(host, protocol, port), 0);
  return address;
}

TEST(DataGramSocketTest, OnlyTheThreeTransportsHaveSockets) {
  for (int protocol : {0, 3, 5, -1}) {
    // The pointer starts as a non-null dummy, so the null check proves that a refused call clears
    // the output.
    DataGramSocket* socket = reinterpret_cast<DataGramSocket*>(1);
    EXPECT_EQ(create_datagram_socket(protocol, 0, &socket), kErrInvalidArg) << protocol;
    EXPECT_EQ(socket, nullptr);
  }
  EXPECT_EQ(create_datagram_socket(IPmcNetworkAddress::kProtocolUdpIpv4, 0, nullptr), kErrInvalidArg);
  // This kernel has no IPX.
  DataGramSocket* ipx = nullptr;
  // IPX passes the argument check, unlike the numbers above, so its failure comes from creating
  // the socket and has another code.
  EXPECT_EQ(create_datagram_socket(IPmcNetworkAddress::kProtocolIpx, 0, &ipx), kErrSocketCreate);
  EXPECT_EQ(ipx, nullptr);
}

// One set of parameters per address family: wildcard is the host text that a freshly bound socket
// reports, and loopback is where it can be reached.
struct Family {
  int protocol;
  const char* loopback;
  const char* wildcard;
};

class DataGramSocketFamilyTest : public testing::TestWithParam<Family> {};

TEST_P(DataGramSocketFamilyTest, BoundSocketReportsTheAssignedPort) {
  DataGramSocketPtr socket = open_socket(GetParam().protocol);
  ASSERT_TRUE(socket);
  const IPmcNetworkAddress* local = socket->local_address();
  EXPECT_STREQ(local->host_text(), GetParam().wildcard);
  EXPECT_EQ(local->protocol(), GetParam().protocol);
  // The socket was opened with port 0, so another value here means that the port was read back
  // after binding.
  EXPECT_NE(local->port(), 0);

  // A port in use cannot be bound a second time.
  DataGramSocket* again = nullptr;
  EXPECT_EQ(create_datagram_socket(GetParam().protocol, local->port(), &again), kErrSocketBind);
  EXPECT_EQ(again, nullptr);
}

TEST_P(DataGramSocketFamilyTest, DatagramArrivesWithItsSender) {
  DataGramSocketPtr sender = open_socket(GetParam().protocol);
  DataGramSocketPtr receiver = open_socket(GetParam().protocol);
  ASSERT_TRUE(sender && receiver);
  // The receiver reports the wildcard as its host, so only its port is of use and the loopback
  // text supplies the host.
  PmcAddressPtr to = address_of(GetParam().loopback, GetParam().protocol, receiver->local_address()->port());
  const std::vector<uint8_t> payload = {0x30, 0x02, 0x05, 0x00, 0xff};

  ASSERT_EQ(sender->send(payload.data(), payload.size(), to.get()), 0);
  std::vector<uint8_t> buffer(2048);
  size_t received = 0;
  IPmcNetworkAddress* from = nullptr;
  ASSERT_EQ(receiver->receive(buffer.data(), buffer.size(), 1000, &received, &from), 0);
  // Each successful receive hands over a new address object that the caller must free. The reset
  // further down frees this one when it takes the second.
  PmcAddressPtr owned(from);

  // Only the first received bytes count. The buffer is far longer than the five bytes sent, so
  // this compares the length together with the content.
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + received), payload);
  EXPECT_STREQ(from->host_text(), GetParam().loopback);
  EXPECT_EQ(from->protocol(), GetParam().protocol);
  EXPECT_EQ(from->port(), sender->local_address()->port());

  // A zero-length datagram is one too; -1 waits until something is queued.
  ASSERT_EQ(sender->send(payload.data(), 0, to.get()), 0);
  // A wait of -1 has no limit, so the datagram must already be on its way; the ASSERT on the send
  // ends the test if it is not.
  ASSERT_EQ(receiver->receive(buffer.data(), buffer.size(), -1, &received, &from), 0);
  owned.reset(from);
  EXPECT_EQ(received, 0u);
}

TEST_P(DataGramSocketFamilyTest, ReceiveTimesOutWhenNothingComes) {
  DataGramSocketPtr socket = open_socket(GetParam().protocol);
  ASSERT_TRUE(socket);
  std::vector<uint8_t> buffer(64);
  size_t received = 0;
  IPmcNetworkAddress* from = nullptr;
  EXPECT_EQ(socket->receive(buffer.data(), buffer.size(), 0, &received, &from), kErrSocketTimeout);
  const auto start = Clock::now();
  EXPECT_EQ(socket->receive(buffer.data(), buffer.size(), 250, &received, &from), kErrSocketTimeout);
  // Only the lower bound is checked, because a busy machine may wake the thread late. The steady
  // clock keeps a change of the system time out of the measurement.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250));
  // A time-out creates no sender address, so there is nothing to free.
  EXPECT_EQ(from, nullptr);
  // The buffer, the byte count and the sender are all required. Nothing is queued and the wait is
  // 0, so the code also shows that the arguments are judged before a time-out is reported.
  EXPECT_EQ(socket->receive(nullptr, 64, 0, &received, &from), kErrInvalidArg);
  EXPECT_EQ(socket->receive(buffer.data(), 64, 0, nullptr, &from), kErrInvalidArg);
  EXPECT_EQ(socket->receive(buffer.data(), 64, 0, &received, nullptr), kErrInvalidArg);
}

TEST_P(DataGramSocketFamilyTest, DatagramLargerThanTheBufferIsAnError) {
  DataGramSocketPtr sender = open_socket(GetParam().protocol);
  DataGramSocketPtr receiver = open_socket(GetParam().protocol);
  ASSERT_TRUE(sender && receiver);
  PmcAddressPtr to = address_of(GetParam().loopback, GetParam().protocol, receiver->local_address()->port());
  const std::vector<uint8_t> payload(100, 0x41);
  ASSERT_EQ(sender->send(payload.data(), payload.size(), to.get()), 0);

  std::vector<uint8_t> buffer(16);
  size_t received = 0;
  IPmcNetworkAddress* from = nullptr;
  // 100 bytes meet a buffer of 16. The caller gets an error and no sender address, not the first
  // 16 bytes passed off as a whole message.
  EXPECT_EQ(receiver->receive(buffer.data(), buffer.size(), 1000, &received, &from), kErrSocketReceive);
  EXPECT_EQ(from, nullptr);
}

TEST_P(DataGramSocketFamilyTest, SendRefusesWhatIsNoAddressWithoutALogLine) {
  DataGramSocketPtr socket = open_socket(GetParam().protocol);
  ASSERT_TRUE(socket);
  LogCapture log;
  // The family is right and only the text is unusable, so the refusal below comes from converting
  // the host.
  PmcAddressPtr nowhere = address_of("not-an-address", GetParam().protocol, 161);
  const uint8_t byte = 0;
  EXPECT_EQ(socket->send(&byte, 1, nowhere.get()), kErrInvalidArg);
  EXPECT_EQ(socket->send(nullptr, 1, nowhere.get()), kErrInvalidArg);
  EXPECT_EQ(socket->send(&byte, 1, nullptr), kErrInvalidArg);
  // The refusals must happen before the step that logs a failed send, so that a caller's bad
  // argument does not look like a network failure in the log.
  EXPECT_FALSE(log.has_message("fail send()"));
}

// Each TEST_P runs once per family. The last argument turns the protocol into the end of the test
// name, which has to differ between the parameters.
INSTANTIATE_TEST_SUITE_P(Loopback, DataGramSocketFamilyTest,
                         testing::Values(Family{IPmcNetworkAddress::kProtocolUdpIpv4, "127.0.0.1", "0.0.0.0"},
                                         Family{IPmcNetworkAddress::kProtocolUdpIpv6, "::1", "::"}),
                         [](const testing::TestParamInfo<Family>& info) {
                           return info.param.protocol == IPmcNetworkAddress::kProtocolUdpIpv4 ? "ipv4" : "ipv6";
                         });

TEST(DataGramSocketTest, LimitedBroadcastAddressConverts) {
  DataGramSocketPtr socket = open_socket(IPmcNetworkAddress::kProtocolUdpIpv4);
  ASSERT_TRUE(socket);
  ASSERT_EQ(socket->set_broadcast(true), 0);
  PmcAddressPtr everyone = address_of("255.255.255.255", IPmcNetworkAddress::kProtocolUdpIpv4, 9);
  const uint8_t byte = 0;
  // Whether the host routes it is the network's business; the text is an address.
  EXPECT_NE(socket->send(&byte, 1, everyone.get()), kErrInvalidArg);
  EXPECT_EQ(socket->set_broadcast(false), 0);
}

TEST(DataGramSocketTest, BroadcastIsAnIpv4Matter) {
  DataGramSocketPtr socket = open_socket(IPmcNetworkAddress::kProtocolUdpIpv6);
  ASSERT_TRUE(socket);
  // IPv6 has no broadcast, yet the call reports success, so callers can switch it on without
  // looking at the family first.
  EXPECT_EQ(socket->set_broadcast(true), 0);
}

TEST(DataGramSocketTest, MulticastGroupsMustBeAddresses) {
  DataGramSocketPtr v4 = open_socket(IPmcNetworkAddress::kProtocolUdpIpv4);
  DataGramSocketPtr v6 = open_socket(IPmcNetworkAddress::kProtocolUdpIpv6);
  ASSERT_TRUE(v4 && v6);
  // The families report a bad group differently: IPv4 gives a system error, while IPv6 text is
  // refused as an invalid argument, here because a second :: leaves the number of zero groups
  // open.
  EXPECT_EQ(v4->join_multicast("not.a.group"), kErrSystem);
  EXPECT_EQ(v6->join_multicast("ff02::1::2"), kErrInvalidArg);
  EXPECT_EQ(v6->join_multicast(nullptr), kErrInvalidArg);
}

// The parser is more lenient than the usual rules in two ways that the cases pin down. A group
// keeps its low 16 bits, so 12345 becomes 2345, and groups after the eighth are dropped, so the 9
// leaves no trace. Too few groups are refused unless a :: fills the gap.
TEST(ParseIpv6GroupTextTest, TextFormsGiveTheSixteenBytes) {
  struct Case {
    const char* text;
    const char* bytes;  // hex, empty: refused
  };
  const Case cases[] = {
      {"::1", "00000000000000000000000000000001"},
      {"ff02::1", "ff020000000000000000000000000001"},
      {"ff02::", "ff020000000000000000000000000000"},
      {"::", "00000000000000000000000000000000"},
      {"1:2:3:4:5:6:7:8", "00010002000300040005000600070008"},
      {"FE80::a:B", "fe8000000000000000000000000a000b"},
      {"12345::1", "23450000000000000000000000000001"},
      {"1:2:3:4:5:6:7:8:9", "00010002000300040005000600070008"},
      {"1:2:3", ""},
      {"ff02::1::2", ""},
      {"g::1", ""},
      {"", ""},
      // Written out, the zero groups would not fit a full address text.
      {"123456789:123456789:123456789:123456789::", ""},
  };
  for (const Case& c : cases) {
    uint8_t bytes[16] = {};
    const int status = parse_ipv6_group_text(c.text, bytes);
    if (*c.bytes == '\0') {
      EXPECT_EQ(status, kErrInvalidArg) << c.text;
      continue;
    }
    ASSERT_EQ(status, 0) << c.text;
    // The expected text goes through hex and back, so both sides have the same format and letter
    // case.
    EXPECT_EQ(to_hex(bytes, 16), to_hex(hex(c.bytes))) << c.text;
  }
  uint8_t bytes[16];
  EXPECT_EQ(parse_ipv6_group_text(nullptr, bytes), kErrInvalidArg);
}

TEST(DataGramSocketTest, ProtocolsAndFamiliesCorrespond) {
  const int pairs[][2] = {{IPmcNetworkAddress::kProtocolUdpIpv4, AF_INET},
                          {IPmcNetworkAddress::kProtocolIpx, AF_IPX},
                          {IPmcNetworkAddress::kProtocolUdpIpv6, AF_INET6},
                          {IPmcNetworkAddress::kProtocolNone, AF_UNSPEC}};
  for (const auto& pair : pairs) {
    EXPECT_EQ(protocol_to_family(pair[0]), pair[1]);
    EXPECT_EQ(family_to_protocol(pair[1]), pair[0]);
  }
  // This direction cannot be reversed: the reserved protocol gives AF_UNSPEC, but AF_UNSPEC leads
  // back to kProtocolNone.
  EXPECT_EQ(protocol_to_family(IPmcNetworkAddress::kProtocolReserved), AF_UNSPEC);
  EXPECT_EQ(family_to_protocol(10), IPmcNetworkAddress::kProtocolNone);
}

}  // namespace
}  // namespace devlink_test
