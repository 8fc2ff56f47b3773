// Winsock start-up and name lookup with the Windows families and layouts,
// answered from the host table of win/testing.h.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>
#include <win/ws2tcpip.h>

namespace {

// Gives each test a started Winsock and a host whose addresses alternate between IPv4 and IPv6,
// link-local ones among them. The mixture shows whether a lookup keeps the table's order or groups
// and sorts the families. Reset at the end drops names that a test adds, so they do not reach the
// next one.
class NameLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data{};
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    qvtest::SetComputerName(u"QVHOST");
    qvtest::SetHostAddresses("QVHOST", {"169.254.1.1", "fe80::1234", "10.0.0.5", "2001:db8::1"});
  }
  void TearDown() override {
    EXPECT_EQ(WSACleanup(), 0);
    qvtest::Reset();
  }
};

std::vector<std::string> Lookup(const char* name, int family, int flags = 0) {
  ADDRINFOA hints{};
  hints.ai_family = family;
  hints.ai_flags = flags;
  addrinfo* list = nullptr;
  std::vector<std::string> out;
  const int error = getaddrinfo(name, nullptr, &hints, &list);
  // A failed call leaves no list to free.
  if (error) return {"error " + std::to_string(error)};
  for (const addrinfo* entry = list; entry; entry = entry->ai_next) {
    char text[NI_MAXHOST];
    EXPECT_EQ(
        getnameinfo(entry->ai_addr, static_cast<int>(entry->ai_addrlen), text, NI_MAXHOST, nullptr, 0, NI_NUMERICHOST),
        0);
    out.push_back(std::to_string(entry->ai_family) + " " + text);
  }
  freeaddrinfo(list);
  return out;
}

// Uses no fixture because the start-up count must be zero on entry. Each successful start is
// paired with a cleanup, so the extra cleanup after the loop has nothing to undo and must fail.
TEST(Winsock, StartUpGrantsUpTo22AndCountsCleanups) {
  struct Case {
    WORD requested;
    int result;
    WORD granted;
  };
  // A request above 2.2 is lowered to 2.2, 1.1 is granted as asked, and 1.0 is refused.
  for (const Case& c : {Case{MAKEWORD(2, 2), 0, MAKEWORD(2, 2)}, Case{MAKEWORD(3, 0), 0, MAKEWORD(2, 2)},
                        Case{MAKEWORD(1, 1), 0, MAKEWORD(1, 1)}, Case{MAKEWORD(1, 0), WSAVERNOTSUPPORTED, 0}}) {
    WSADATA data{};
    EXPECT_EQ(WSAStartup(c.requested, &data), c.result);
    // A refused start is not counted, so it gets no cleanup.
    if (c.result) continue;
    EXPECT_EQ(data.wVersion, c.granted);
    EXPECT_EQ(data.wHighVersion, MAKEWORD(2, 2));
    EXPECT_EQ(WSACleanup(), 0);
  }
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  char name[64];
  EXPECT_EQ(gethostname(name, static_cast<int>(sizeof name)), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  addrinfo* list = nullptr;
  // The error is the return value here, whereas gethostname reports it through WSAGetLastError.
  EXPECT_EQ(getaddrinfo("localhost", nullptr, nullptr, &list), WSANOTINITIALISED);
  EXPECT_EQ(list, nullptr);
}

TEST_F(NameLookup, HostNameIsTheComputerName) {
  // Exactly six letters and the NUL, the smallest buffer that works.
  char name[7];
  ASSERT_EQ(gethostname(name, static_cast<int>(sizeof name)), 0);
  EXPECT_STREQ(name, "QVHOST");
  EXPECT_EQ(gethostname(name, 6), SOCKET_ERROR);  // no room for the NUL
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
}

TEST_F(NameLookup, GetHostByNameListsTheIPv4AddressesInOrder) {
  const hostent* host = gethostbyname("qvhost");  // names are compared without regard to case
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->h_addrtype, AF_INET);
  EXPECT_EQ(host->h_length, 4);
  std::vector<std::string> texts;
  // The address list ends with a null pointer, and its entries are four raw bytes in network
  // order. Both the host entry and the text of inet_ntoa are storage that later calls reuse, so
  // each address is copied into a string at once.
  for (char** entry = host->h_addr_list; *entry; ++entry) {
    in_addr address;
    std::memcpy(&address, *entry, 4);
    texts.push_back(inet_ntoa(address));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"169.254.1.1", "10.0.0.5"}));

  // A known name without IPv4 addresses gives WSANO_DATA, while a name set to an empty list counts
  // as not found.
  qvtest::SetHostAddresses("v6only", {"2001:db8::2"});
  EXPECT_EQ(gethostbyname("v6only"), nullptr);
  EXPECT_EQ(WSAGetLastError(), WSANO_DATA);
  qvtest::SetHostAddresses("gone", {});
  EXPECT_EQ(gethostbyname("gone"), nullptr);
  EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
  // Dotted text needs no table entry: c0 a8 07 09 are 192, 168, 7 and 9.
  ASSERT_NE(host = gethostbyname("192.168.7.9"), nullptr);
  EXPECT_EQ(std::memcmp(host->h_addr_list[0], "\xc0\xa8\x07\x09", 4), 0);
}

TEST_F(NameLookup, DottedTextConversions) {
  struct Case {
    const char* text;
    ULONG address;  // network order as stored in memory
  };
  for (const Case& c : {Case{"10.0.0.5", 0x0500000A}, Case{"127.1", 0x0100007F}, Case{"0x7f.0.0.1", 0x0100007F},
                        Case{"255.255.255.255", INADDR_NONE}, Case{"1.2.3.4.5", INADDR_NONE}, Case{"host", INADDR_NONE},
                        Case{"", INADDR_NONE}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(inet_addr(c.text), c.address);
  }
  in_addr address;
  address.S_un.S_addr = 0x0100007F;
  EXPECT_STREQ(inet_ntoa(address), "127.0.0.1");
}

// Families are the Windows numbers, 2 for IPv4 and 23 for IPv6. A hint filters the table without
// reordering it.
TEST_F(NameLookup, GetAddrInfoGivesWindowsFamiliesInTableOrder) {
  EXPECT_EQ(Lookup("QVHOST", AF_UNSPEC, AI_PASSIVE),
            (std::vector<std::string>{"2 169.254.1.1", "23 fe80::1234", "2 10.0.0.5", "23 2001:db8::1"}));
  EXPECT_EQ(Lookup("QVHOST", AF_INET6), (std::vector<std::string>{"23 fe80::1234", "23 2001:db8::1"}));
  EXPECT_EQ(Lookup("QVHOST", AF_INET), (std::vector<std::string>{"2 169.254.1.1", "2 10.0.0.5"}));
  // The scope after '%' must survive the trip through the address structure and back to text.
  EXPECT_EQ(Lookup("fe80::1%7", AF_INET6, AI_PASSIVE | AI_NUMERICHOST), (std::vector<std::string>{"23 fe80::1%7"}));
  // With AI_NUMERICHOST the table is not consulted, so even a known name fails with 11001,
  // WSAHOST_NOT_FOUND. A numeric address of the other family fails the same way.
  EXPECT_EQ(Lookup("QVHOST", AF_INET6, AI_NUMERICHOST), (std::vector<std::string>{"error 11001"}));
  EXPECT_EQ(Lookup("10.0.0.5", AF_INET6, AI_NUMERICHOST), (std::vector<std::string>{"error 11001"}));
  EXPECT_EQ(Lookup("QVHOST", 10), (std::vector<std::string>{"error 10047"}));  // the POSIX AF_INET6 is no family here
  EXPECT_EQ(Lookup("QVHOST", AF_INET, 0x100), (std::vector<std::string>{"error 10022"}));
  EXPECT_EQ(Lookup(nullptr, AF_INET, AI_PASSIVE),
            (std::vector<std::string>{"error 11001"}));  // neither name nor service
  EXPECT_EQ(Lookup("localhost", AF_INET), (std::vector<std::string>{"2 127.0.0.1"}));
}

TEST_F(NameLookup, AddressStructuresHaveTheWindowsLayout) {
  ADDRINFOA hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* list = nullptr;
  ASSERT_EQ(getaddrinfo("2001:db8::1", "8080", &hints, &list), 0);
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->ai_canonname, "2001:db8::1");
  // Family 2, port 2, flow information 4, address 16 and scope 4 make 28 bytes.
  ASSERT_EQ(list->ai_addrlen, 28u);
  // Read byte by byte to pin the layout itself: the family has its low byte first, the port its
  // high byte first, so 8080, or 0x1F90, is 1F then 90.
  const BYTE* bytes = reinterpret_cast<const BYTE*>(list->ai_addr);
  EXPECT_EQ(bytes[0] | (bytes[1] << 8), 23);                    // sin6_family
  EXPECT_EQ((bytes[2] << 8) | bytes[3], 8080);                  // sin6_port, network order
  EXPECT_EQ(std::memcmp(bytes + 8, "\x20\x01\x0d\xb8", 4), 0);  // sin6_addr at 8
  char host[NI_MAXHOST], service[NI_MAXSERV];
  ASSERT_EQ(getnameinfo(list->ai_addr, 28, host, sizeof host, service, sizeof service, NI_NUMERICHOST | NI_NUMERICSERV),
            0);
  EXPECT_STREQ(host, "2001:db8::1");
  EXPECT_STREQ(service, "8080");
  // The text needs 12 characters with its NUL, so 5 are too few.
  EXPECT_EQ(getnameinfo(list->ai_addr, 28, host, 5, nullptr, 0, NI_NUMERICHOST), EAI_FAIL);
  // 16 bytes would hold an IPv4 address but not this family's 28.
  EXPECT_EQ(getnameinfo(list->ai_addr, 16, host, sizeof host, nullptr, 0, NI_NUMERICHOST), EAI_FAMILY);
  freeaddrinfo(list);
  // The service is given as a name, not a number, and is refused although the host is known.
  EXPECT_EQ(getaddrinfo("QVHOST", "http", nullptr, &list), EAI_SERVICE);
}

TEST_F(NameLookup, GetNameInfoFindsTableNames) {
  addrinfo* list = nullptr;
  ADDRINFOA hints{};
  hints.ai_family = AF_INET;
  ASSERT_EQ(getaddrinfo("10.0.0.5", nullptr, &hints, &list), 0);
  char host[NI_MAXHOST];
  // NI_NAMEREQD makes a missing name an error, so numeric text cannot stand in for the table's
  // name.
  ASSERT_EQ(getnameinfo(list->ai_addr, static_cast<int>(list->ai_addrlen), host, sizeof host, nullptr, 0, NI_NAMEREQD),
            0);
  EXPECT_STREQ(host, "QVHOST");
  freeaddrinfo(list);
}

TEST_F(NameLookup, PassiveWildcardWithoutName) {
  // Without a service the passive flag alone is not enough; the call below adds a port and
  // succeeds.
  EXPECT_EQ(Lookup(nullptr, AF_UNSPEC, AI_PASSIVE), (std::vector<std::string>{"error 11001"}));
  ADDRINFOA hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* list = nullptr;
  ASSERT_EQ(getaddrinfo(nullptr, "515", &hints, &list), 0);
  std::vector<int> families;
  for (const addrinfo* entry = list; entry; entry = entry->ai_next) families.push_back(entry->ai_family);
  // The wildcard addresses come with IPv6 first, whatever the host table holds.
  EXPECT_EQ(families, (std::vector<int>{AF_INET6, AF_INET}));
  freeaddrinfo(list);
}

TEST_F(NameLookup, WideFormsAnswerAsTheNarrowOnes) {
  ADDRINFOW hints{};
  hints.ai_family = AF_INET6;
  hints.ai_flags = AI_CANONNAME;
  addrinfoW* list = nullptr;
  ASSERT_EQ(GetAddrInfoW(u"qvhost", nullptr, &hints, &list), 0);
  ASSERT_NE(list, nullptr);
  // The canonical name repeats the spelling asked for, not the table's "QVHOST".
  EXPECT_EQ(std::u16string(list->ai_canonname), u"qvhost");
  WCHAR host[NI_MAXHOST];
  // The wide call takes the buffer size in characters, so the constant is passed and not sizeof.
  ASSERT_EQ(
      GetNameInfoW(list->ai_addr, static_cast<int>(list->ai_addrlen), host, NI_MAXHOST, nullptr, 0, NI_NUMERICHOST), 0);
  EXPECT_EQ(std::u16string(host), u"fe80::1234");
  // The table has two IPv6 addresses for this host, so exactly one more entry must follow.
  ASSERT_NE(list->ai_next, nullptr);
  EXPECT_EQ(list->ai_next->ai_next, nullptr);
  FreeAddrInfoW(list);
}

}  // namespace
