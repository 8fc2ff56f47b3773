// The local host's IPv4 and IPv6 address texts, from host tables of win/testing.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/testing.h>

#include "framework/base/host_address.h"

namespace {

// Gives each test the computer name QVHOST, the name under which the IPv4 and IPv6 helpers file
// their address lists, and calls Reset afterwards. The two names have to agree: the calls under
// test take no host name, so the computer name set here is their link to the table.
class HostAddress : public ::testing::Test {
 protected:
  void SetUp() override { qvtest::SetComputerName(u"QVHOST"); }
  void TearDown() override { qvtest::Reset(); }
};

// Gathers everything one call hands back, so a single EXPECT_EQ compares return value, status and
// text together through the defaulted equality.
struct Result {
  DWORD result;
  WORD status;
  std::string text;
  bool operator==(const Result&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Result.
// A failed IPv4 lookup then prints as 0/7/'' instead of raw bytes.
void PrintTo(const Result& r, std::ostream* os) { *os << r.result << "/" << r.status << "/'" << r.text << "'"; }

Result IPv4(const std::vector<std::string>& addresses) {
  qvtest::SetHostAddresses("QVHOST", addresses);
  char text[16] = "junk";
  WORD status = 0xFFFF;
  const DWORD result = Qvpf::GetLocalIPv4Address(text, sizeof text, &status);
  return {result, status, text};
}

// Works as IPv4 does, with room for 32 hexadecimal digits and a NUL.
Result IPv6(const std::vector<std::string>& addresses) {
  qvtest::SetHostAddresses("QVHOST", addresses);
  char text[33] = "junk";
  WORD status = 0xFFFF;
  const DWORD result = Qvpf::GetLocalIPv6Address(text, sizeof text, &status);
  return {result, status, text};
}

TEST_F(HostAddress, IPv4PrefersARoutableAddressThenTheFirstLinkLocalOne) {
  EXPECT_EQ(IPv4({"169.254.1.1", "127.0.0.1"}), (Result{1, 0, "169.254.1.1"}));
  EXPECT_EQ(IPv4({"127.0.0.1"}), (Result{0, 10, ""}));
  EXPECT_EQ(IPv4({"169.254.1.1", "169.254.2.2", "10.0.0.5"}), (Result{1, 0, "10.0.0.5"}));
  EXPECT_EQ(IPv4({"127.0.0.1", "192.168.1.20", "10.0.0.5"}), (Result{1, 0, "192.168.1.20"}));
  EXPECT_EQ(IPv4({"169.254.9.9", "169.254.1.1"}), (Result{1, 0, "169.254.9.9"}));
  EXPECT_EQ(IPv4({"169.10.0.1"}), (Result{1, 0, "169.10.0.1"}));  // only 169.254 is link-local
  EXPECT_EQ(IPv4({"255.255.255.255"}), (Result{1, 0, "255.255.255.255"}));
  EXPECT_EQ(IPv4({"2001:db8::1"}), (Result{0, 7, ""}));  // no IPv4 address resolves
  EXPECT_EQ(IPv4({}), (Result{0, 7, ""}));
}

// The text has no colons, and the groups left out by "::" are filled with zeros. For 2001:db8::1
// that makes 8 digits, 23 zeros and the final 1, 32 in all. Upper-case input comes out in lower
// case.
TEST_F(HostAddress, IPv6IsThirtyTwoLowerCaseDigits) {
  EXPECT_EQ(IPv6({"2001:db8::1"}), (Result{1, 0, "20010db8" + std::string(23, '0') + "1"}));
  EXPECT_EQ(IPv6({"10.0.0.5", "::1", "2001:DB8:ABCD::FE"}),
            (Result{1, 0, "20010db8abcd" + std::string(18, '0') + "fe"}));
}

// A routable address wins even after a link-local one. The failures differ: 10 when the IPv6
// addresses present are all unusable, 9 when there are only IPv4 ones, 113 when there are none at
// all.
TEST_F(HostAddress, IPv6LinkLocalAndReservedRules) {
  const std::string link_local = "fe80" + std::string(24, '0') + "1234";
  EXPECT_EQ(IPv6({"fe80::1234", "::1"}), (Result{1, 0, link_local}));
  EXPECT_EQ(IPv6({"fe80::1234", "fe80::5678"}), (Result{1, 0, link_local}));  // later link-local ones are passed over
  EXPECT_EQ(IPv6({"fe80::1", "fe80::1234"}), (Result{1, 0, link_local}));     // reserved, then a usable one
  EXPECT_EQ(IPv6({"fe80::1234", "2001:db8::7"}), (Result{1, 0, "20010db8" + std::string(23, '0') + "7"}));
  EXPECT_EQ(IPv6({"fe80::1", "fe80::ffff:ffff:fffd"}), (Result{0, 10, ""}));
  EXPECT_EQ(IPv6({"::1"}), (Result{0, 10, ""}));
  EXPECT_EQ(IPv6({"10.0.0.5"}), (Result{0, 9, ""}));
  EXPECT_EQ(IPv6({}), (Result{0, 113, ""}));
}

TEST_F(HostAddress, UnknownHostName) {
  qvtest::SetComputerName(u"NOWHERE");
  qvtest::SetHostAddresses("NOWHERE", {});
  char text[33] = "junk";
  WORD status = 0;
  EXPECT_EQ(Qvpf::GetLocalIPv4Address(text, sizeof text, &status), 0u);
  EXPECT_EQ(status, 7);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(Qvpf::GetLocalIPv6Address(text, sizeof text, &status), 0u);
  EXPECT_EQ(status, 113);
}

TEST_F(HostAddress, ShortBuffersAreRefused) {
  qvtest::SetHostAddresses("QVHOST", {"10.0.0.5", "2001:db8::1"});
  char text[33] = "junk";
  EXPECT_EQ(Qvpf::GetLocalIPv4Address(text, 15, nullptr), 0u);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(Qvpf::GetLocalIPv6Address(text, 32, nullptr), 0u);
  EXPECT_EQ(Qvpf::GetLocalIPv4Address(nullptr, 16, nullptr), 0u);
  EXPECT_EQ(Qvpf::GetLocalIPv4Address(text, 16, nullptr), 1u);  // no status wanted
  EXPECT_STREQ(text, "10.0.0.5");
}

}  // namespace
