// Winsock sockets with the Windows constants at the API, checked by
// exchanging datagrams over the loopback addresses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <win/windows.h>
#include <win/ws2tcpip.h>
#include <win/wsipx.h>

namespace {

// Checks Winsock's numbers, error codes and data transfer with real sockets on the loopback
// addresses. The fixture brackets each of its tests with WSAStartup and WSACleanup, and opened_
// collects the sockets that TearDown closes. Bound builds on Open and hands back the address the
// system chose, which the tests pass on to sendto. Readable waits with a time limit before a
// receive, so a lost datagram fails the test instead of blocking it. The WinsockConstants tests
// use no fixture and so run without a start-up.
class Sockets : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data{};
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  }
  void TearDown() override {
    // Sockets close while Winsock is still started. The clean-up then balances the start-up of
    // SetUp, which SocketsNeedAStartUp relies on if it runs later in the same process.
    for (SOCKET s : opened_) closesocket(s);
    EXPECT_EQ(WSACleanup(), 0);
  }
  SOCKET Open(int family) {
    const SOCKET s = socket(family, SOCK_DGRAM, 0);
    // A refused socket is not recorded, so TearDown closes only real handles; the caller has to
    // check the result.
    if (s != INVALID_SOCKET) opened_.push_back(s);
    return s;
  }
  // A datagram socket bound to the loopback address of the family on a
  // port the system chooses; its address in `bound`.
  SOCKET Bound(int family, sockaddr_storage& bound) {
    const SOCKET s = Open(family);
    EXPECT_NE(s, INVALID_SOCKET);
    // Zeroing also leaves the port at 0, which asks bind for a free one.
    bound = {};
    int length = 0;
    if (family == AF_INET) {
      auto* v4 = reinterpret_cast<sockaddr_in*>(&bound);
      v4->sin_family = AF_INET;
      v4->sin_addr.S_un.S_addr = htonl(INADDR_LOOPBACK);
      length = sizeof *v4;
    } else {
      auto* v6 = reinterpret_cast<sockaddr_in6*>(&bound);
      v6->sin6_family = AF_INET6;
      // The address ::1 is fifteen zero bytes and a final 1.
      v6->sin6_addr.u.Byte[15] = 1;
      length = sizeof *v6;
    }
    EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&bound), length), 0);
    // The length goes in as the room available and comes back as the size used: 16 for IPv4 and 28
    // for IPv6, not the whole of sockaddr_storage.
    int named = sizeof bound;
    EXPECT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&bound), &named), 0);
    EXPECT_EQ(named, length);
    return s;
  }
  // Returns select's own count: 1 when s can be read, 0 when the time ran out, SOCKET_ERROR on
  // failure. A wait of 0 only polls.
  int Readable(SOCKET s, long milliseconds) {
    fd_set read_set;
    FD_ZERO(&read_set);
    FD_SET(s, &read_set);
    // Splits the wait into seconds and microseconds: 2000 gives {2, 0}, 50 gives {0, 50000}.
    timeval timeout{milliseconds / 1000, (milliseconds % 1000) * 1000};
    const int ready = select(0, &read_set, nullptr, nullptr, &timeout);
    // select rewrites the set to hold just the ready sockets, so membership has to agree with the
    // count.
    EXPECT_EQ(FD_ISSET(s, &read_set) != 0, ready == 1);
    return ready;
  }

  std::vector<SOCKET> opened_;
};

TEST(WinsockConstants, AreTheWindowsValues) {
  EXPECT_EQ(AF_INET6, 23);
  EXPECT_EQ(AF_IPX, 6);
  EXPECT_EQ(SOL_SOCKET, 0xFFFF);
  EXPECT_EQ(SO_BROADCAST, 0x20);
  EXPECT_EQ(IP_ADD_MEMBERSHIP, 12);
  EXPECT_EQ(IPV6_ADD_MEMBERSHIP, 12);
  EXPECT_EQ(WSAEMSGSIZE, 10040);
  // SOCKET is unsigned, so a failed call has to be compared with this value; a test for less than
  // zero would never be true.
  EXPECT_EQ(INVALID_SOCKET, ~SOCKET{0});
  EXPECT_EQ(FD_SETSIZE, 64);
}

TEST(WinsockConstants, SocketsNeedAStartUp) {
  // No fixture here: the call has to fail because no WSAStartup is in force.
  EXPECT_EQ(socket(AF_INET, SOCK_DGRAM, 0), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

TEST_F(Sockets, DatagramRoundTripOverBothLoopbacks) {
  for (const int family : {AF_INET, AF_INET6}) {
    SCOPED_TRACE(family);
    sockaddr_storage receiver_address{}, sender_address{};
    const SOCKET receiver = Bound(family, receiver_address);
    const SOCKET sender = Bound(family, sender_address);
    const int length = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    EXPECT_EQ(reinterpret_cast<sockaddr*>(&receiver_address)->sa_family, family);
    // The size includes the final NUL, so 9 bytes travel and the received buffer can be compared
    // as a string.
    const char message[] = "datagram";
    ASSERT_EQ(sendto(sender, message, sizeof message, 0, reinterpret_cast<sockaddr*>(&receiver_address), length),
              static_cast<int>(sizeof message));
    ASSERT_EQ(Readable(receiver, 2000), 1);
    char buffer[64] = {};
    sockaddr_storage from{};
    int from_length = sizeof from;
    ASSERT_EQ(recvfrom(receiver, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &from_length),
              static_cast<int>(sizeof message));
    EXPECT_STREQ(buffer, message);
    EXPECT_EQ(from_length, length);
    EXPECT_EQ(std::memcmp(&from, &sender_address, static_cast<size_t>(length)), 0);  // family 2 or 23 and the port
  }
}

TEST_F(Sockets, OversizedDatagramFailsWithMessageSize) {
  sockaddr_storage address{};
  const SOCKET receiver = Bound(AF_INET, address);
  const SOCKET sender = Open(AF_INET);
  const std::string big(100, 'x');
  // Both datagrams are queued before the first receive, so the second receive can show what became
  // of the 90 bytes that did not fit.
  ASSERT_EQ(sendto(sender, big.data(), 100, 0, reinterpret_cast<sockaddr*>(&address), sizeof(sockaddr_in)), 100);
  ASSERT_EQ(sendto(sender, "next", 4, 0, reinterpret_cast<sockaddr*>(&address), sizeof(sockaddr_in)), 4);
  ASSERT_EQ(Readable(receiver, 2000), 1);
  char buffer[10] = {};
  // Winsock reports a datagram of 100 bytes in a buffer of 10 as an error, though it fills the
  // buffer; a plain POSIX recvfrom would return 10.
  EXPECT_EQ(recvfrom(receiver, buffer, sizeof buffer, 0, nullptr, nullptr), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);
  EXPECT_EQ(std::string(buffer, 10), std::string(10, 'x'));  // the head of the datagram
  // The rest of the oversized datagram is gone; the next one arrives whole.
  EXPECT_EQ(recv(receiver, buffer, sizeof buffer, 0), 4);
  EXPECT_EQ(std::string(buffer, 4), "next");
}

TEST_F(Sockets, SelectTimesOutAndRefusesEmptySets) {
  sockaddr_storage address{};
  const SOCKET s = Bound(AF_INET, address);
  EXPECT_EQ(Readable(s, 0), 0);
  EXPECT_EQ(Readable(s, 50), 0);
  fd_set write_set;
  FD_ZERO(&write_set);
  FD_SET(s, &write_set);
  FD_SET(s, &write_set);  // once only
  EXPECT_EQ(write_set.fd_count, 1u);
  timeval none{0, 0};
  // An idle datagram socket has room to send, so it is writable at once, even with a zero timeout.
  EXPECT_EQ(select(0, nullptr, &write_set, nullptr, &none), 1);
  fd_set empty;
  FD_ZERO(&empty);
  // With no socket in any set Winsock refuses the call, where a POSIX select would simply wait out
  // the timeout.
  EXPECT_EQ(select(0, &empty, nullptr, nullptr, &none), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  FD_CLR(s, &write_set);
  EXPECT_EQ(write_set.fd_count, 0u);
}

TEST_F(Sockets, OptionsUseTheWindowsNumbers) {
  const SOCKET s = Open(AF_INET);
  const int on = 1;
  ASSERT_EQ(setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on), 0);
  int value = 0, length = sizeof value;
  ASSERT_EQ(getsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<char*>(&value), &length), 0);
  // The option is a truth value, so any number but zero will do.
  EXPECT_NE(value, 0);
  ASSERT_EQ(getsockopt(s, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&value), &length), 0);
  EXPECT_EQ(value, SOCK_DGRAM);
  EXPECT_EQ(setsockopt(s, SOL_SOCKET, 6, reinterpret_cast<const char*>(&on), sizeof on),
            SOCKET_ERROR);  // Linux's number
  EXPECT_EQ(WSAGetLastError(), WSAENOPROTOOPT);
  ip_mreq request{};
  // The interface address stays zero, which leaves the choice of interface to the system.
  request.imr_multiaddr.S_un.S_addr = inet_addr("239.255.0.1");
  EXPECT_EQ(setsockopt(s, IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&request), sizeof request), 0);
  ULONG non_blocking = 1;
  // Must come before the recv below: nothing is ever sent to this socket, so a blocking receive
  // would hang the test.
  EXPECT_EQ(ioctlsocket(s, FIONBIO, &non_blocking), 0);
  char buffer[4];
  EXPECT_EQ(recv(s, buffer, sizeof buffer, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
}

TEST_F(Sockets, UnsupportedFamiliesAndHandlesAreRefused) {
  EXPECT_EQ(socket(AF_IPX, SOCK_DGRAM, NSPROTO_IPX), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);
  EXPECT_EQ(socket(10, SOCK_DGRAM, 0), INVALID_SOCKET);  // Linux's AF_INET6
  EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);
  EXPECT_EQ(closesocket(0), SOCKET_ERROR);  // standard input is no socket
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  EXPECT_EQ(closesocket(INVALID_SOCKET), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

// A non-blocking stream connect to a loopback port that listens or is only
// bound (and so refuses): Winsock answers "would block", then select
// names a success in the write set alone and a failure in the except set alone.
TEST_F(Sockets, NonBlockingConnectEndsInTheWriteOrTheExceptSet) {
  const struct {
    bool listening;
    bool writable, failed;
  } cases[] = {{true, true, false}, {false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listening ? "listening" : "refusing");
    // Open makes datagram sockets only, so the stream sockets are made here and added to opened_
    // by hand.
    const SOCKET server = socket(AF_INET, SOCK_STREAM, 0);
    const SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_NE(server, INVALID_SOCKET);
    ASSERT_NE(client, INVALID_SOCKET);
    opened_.insert(opened_.end(), {server, client});
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.S_un.S_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), length), 0);
    // Replaces port 0 in the address with the port that bind chose, which connect needs below.
    ASSERT_EQ(getsockname(server, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // Without listen the port is still held by the bound socket, so no other program can accept
    // there and the refusal is certain.
    if (c.listening) {
      ASSERT_EQ(listen(server, 1), 0);
    }
    ULONG non_blocking = 1;
    ASSERT_EQ(ioctlsocket(client, FIONBIO, &non_blocking), 0);

    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), length), SOCKET_ERROR);
    // A POSIX connect would say "in progress" here; Winsock callers wait for WSAEWOULDBLOCK.
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    fd_set read_set, write_set, except_set;
    FD_ZERO(&read_set);
    FD_ZERO(&write_set);
    FD_ZERO(&except_set);
    FD_SET(client, &read_set);
    FD_SET(client, &write_set);
    FD_SET(client, &except_set);
    timeval timeout{5, 0};
    // The count adds up all three sets, so 1 means that the socket is left in exactly one of them.
    EXPECT_EQ(select(0, &read_set, &write_set, &except_set, &timeout), 1);
    EXPECT_FALSE(FD_ISSET(client, &read_set));
    EXPECT_EQ(FD_ISSET(client, &write_set) != 0, c.writable);
    EXPECT_EQ(FD_ISSET(client, &except_set) != 0, c.failed);
  }
}

TEST_F(Sockets, ByteOrderAndServices) {
  // The expected values hold on a little-endian host, where the conversion swaps the bytes.
  EXPECT_EQ(htons(0x1234), 0x3412);
  EXPECT_EQ(ntohl(0x01020304u), 0x04030201u);
  const servent* snmp = getservbyname("snmp", "udp");
  ASSERT_NE(snmp, nullptr);
  // s_port is an int that holds the port in network order, so it is cut to 16 bits before the
  // swap: 161 is 0x00A1 and is stored as 0xA100.
  EXPECT_EQ(ntohs(static_cast<u_short>(snmp->s_port)), 161);
  EXPECT_STREQ(snmp->s_proto, "udp");
  EXPECT_EQ(getservbyname("no-such-service", "udp"), nullptr);
  EXPECT_EQ(WSAGetLastError(), WSANO_DATA);
}

}  // namespace
