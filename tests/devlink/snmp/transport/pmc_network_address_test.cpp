// Address texts: their kind and canonical form under both socket-library
// variants, and the address object built on them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devlink/snmp/base/status_codes.h"
#include "devlink/snmp/transport/pmc_host_network.h"
#include "devlink/snmp/transport/pmc_network_helpers.h"
#include "platform/net/system_interfaces.h"

namespace devlink {
namespace {

// One text with the status and protocol expected from each variant. Unreadable text gives
// kErrSystem under Ws2 and kErrNoData under Ws1, so the two need separate columns.
struct KindCase {
  const char* text;
  int ws2_status, ws2_kind;
  int ws1_status, ws1_kind;
};

TEST(HostText, KindUnderEitherSocketLibrary) {
  constexpr int kNone = IPmcNetworkAddress::kProtocolNone;
  constexpr int kIpv4 = IPmcNetworkAddress::kProtocolUdpIpv4;
  constexpr int kIpx = IPmcNetworkAddress::kProtocolIpx;
  constexpr int kIpv6 = IPmcNetworkAddress::kProtocolUdpIpv6;
  const KindCase cases[] = {
      {"192.168.1.10", 0, kIpv4, 0, kIpv4},
      {"::1", 0, kIpv6, kErrNoData, kNone},
      {"fe80::1", 0, kIpv6, kErrNoData, kNone},
      {"0000000a:00000000000b", 0, kIpx, 0, kIpx},
      {"00000001:0080c7123456", 0, kIpx, 0, kIpx},
      {"0000000a:00000000000", kErrSystem, kNone, kErrNoData, kNone},  // one digit short
      {"0000000a:00000000000bc", kErrSystem, kNone, kErrNoData, kNone},
      {"printer.example", kErrSystem, kNone, kErrNoData, kNone},  // names are never resolved here
      {"localhost", kErrSystem, kNone, kErrNoData, kNone},
      {"256.1.1.1", kErrSystem, kNone, kErrNoData, kNone},
      {"1.2.3.4x", kErrSystem, kNone, kErrNoData, kNone},
      {"1.2.3", kErrSystem, kNone, kErrNoData, kNone},
      {"", kErrSystem, kNone, kErrNoData, kNone},
  };
  CPmcHostNetworkWs2 ws2;
  CPmcHostNetworkWs1 ws1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Both variants write to this one variable, so a failing call must store kNone itself. For
    // "::1" the Ws2 call leaves kIpv6 behind, and the Ws1 check passes only if that value is
    // overwritten.
    int kind = -1;
    EXPECT_EQ(ws2.address_kind(c.text, &kind), c.ws2_status);
    EXPECT_EQ(kind, c.ws2_kind);
    EXPECT_EQ(ws1.address_kind(c.text, &kind), c.ws1_status);
    EXPECT_EQ(kind, c.ws1_kind);
    // Where the C library reads the text, it names the same family.
    const std::string pton = qvtest::PtonCanonical(c.text);
    // The oracle's text begins with the family digit, "4" or "6", and is empty for text inet_pton
    // rejects. IPX texts and names are therefore not compared here.
    if (!pton.empty()) {
      EXPECT_EQ(pton[0] == '4' ? kIpv4 : kIpv6, c.ws2_kind);
    }
  }
  int kind = 0;
  EXPECT_EQ(ws2.address_kind(nullptr, &kind), kErrInvalidArg);
  EXPECT_EQ(ws1.address_kind("1.2.3.4", nullptr), kErrInvalidArg);
}

// Returns the canonical text as a copy, since the object holding it dies with this function. A
// call that yields no object gives the empty string, and the reason is left in status.
std::string Numeric(IPmcHostNetwork& host, const char* text, int* status) {
  std::unique_ptr<CPmsByteString> out;
  *status = host.numeric_text(text, &out);
  return out ? out->c_str() : "";
}

TEST(HostText, CanonicalForm) {
  CPmcHostNetworkWs2 ws2;
  CPmcHostNetworkWs1 ws1;
  int status = 0;
  EXPECT_EQ(Numeric(ws2, "192.168.001.010", &status), "192.168.1.10");
  EXPECT_EQ(Numeric(ws1, "010.001.002.003", &status), "10.1.2.3");
  EXPECT_EQ(status, kOk);
  EXPECT_EQ(Numeric(ws1, "::1", &status), "");
  EXPECT_EQ(status, kErrNoData);
  EXPECT_EQ(Numeric(ws2, "printer.example", &status), "");
  EXPECT_EQ(status, kErrSystem);
  // IPX text comes back exactly as written, capitals included. The lowering of hexadecimal digits
  // belongs to the address object, not to numeric_text.
  for (const char* ipx : {"0000000A:00000000000B", "00000001:0080c7123456"}) {
    EXPECT_EQ(Numeric(ws2, ipx, &status), ipx);
    EXPECT_EQ(Numeric(ws1, ipx, &status), ipx);
  }
  // IPv6 texts take the compressed form the C library writes.
  for (const char* text : {"FE80:0:0:0:0:0:0:1", "2001:db8:0:0:1:0:0:1", "0:0:0:0:0:0:0:1", "::ffff:10.0.0.1",
                           "2001:0db8:0000:0000:0000:ff00:0042:8329"}) {
    SCOPED_TRACE(text);
    // The prefix matches the oracle's format: "FE80:0:0:0:0:0:0:1" becomes "fe80::1", which is
    // compared as "6 fe80::1".
    EXPECT_EQ("6 " + Numeric(ws2, text, &status), qvtest::PtonCanonical(text));
  }
  bool same = false;
  EXPECT_EQ(same_address("192.168.001.010", "192.168.1.10", &same), kOk);
  EXPECT_TRUE(same);
  EXPECT_EQ(same_address("fe80::1", "FE80:0::1", &same), kOk);
  EXPECT_TRUE(same);
  EXPECT_EQ(same_address("10.0.0.5", "10.0.0.6", &same), kOk);
  EXPECT_FALSE(same);
  // A text that is no address makes the comparison fail with an error instead of counting as
  // merely different, and the result stays false.
  EXPECT_EQ(same_address("10.0.0.5", "printer.example", &same), kErrSystem);
  EXPECT_FALSE(same);
}

// Builds an address that the test expects to be valid. The status starts at -99, so a factory that
// never sets it cannot pass for kOk.
PmcAddressPtr Address(const char* text, uint16_t port) {
  int status = -99;
  PmcAddressPtr address(create_network_address_from_text(text, port, &status));
  EXPECT_EQ(status, kOk) << text;
  return address;
}

TEST(NetworkAddress, TextSettersLowerTheHexadecimalCapitalsOnly) {
  auto address = Address("FE80::1", 161);
  EXPECT_STREQ(address->host_text(), "fe80::1");
  EXPECT_EQ(address->protocol(), IPmcNetworkAddress::kProtocolUdpIpv6);
  // Zero for protocol and port means keep the present value: the address stays IPv6 on port 161
  // although its text is no longer an address. Only A to F are lowered, so "XYZ" keeps its
  // capitals.
  EXPECT_EQ(address->set("ABCDEF XYZ", 0, 0), kOk);  // the text's kind is not examined
  EXPECT_STREQ(address->host_text(), "abcdef XYZ");
  EXPECT_EQ(address->protocol(), IPmcNetworkAddress::kProtocolUdpIpv6);
  EXPECT_EQ(address->port(), 161);
  EXPECT_EQ(address->set(nullptr, 1, 1), kErrInvalidArg);
}

// An address that has a protocol accepts only text of that protocol, and a refused text leaves the
// old one in place. An address without a protocol takes it from the first text set, as the empty
// one does with "::1".
TEST(NetworkAddress, SetTextKeepsTheProtocol) {
  auto ipv4 = Address("10.0.0.5", 0);
  EXPECT_EQ(ipv4->set_text("::1"), kErrInvalidArg);
  EXPECT_STREQ(ipv4->host_text(), "10.0.0.5");
  EXPECT_EQ(ipv4->set_text("printer.example"), kErrSystem);
  EXPECT_STREQ(ipv4->host_text(), "10.0.0.5");
  PmcAddressPtr empty(create_network_address());
  // A new address has no host, and host_text() reports that as null, not as empty text.
  EXPECT_EQ(empty->host_text(), nullptr);
  EXPECT_EQ(empty->set_text("::1"), kOk);
  EXPECT_EQ(empty->protocol(), IPmcNetworkAddress::kProtocolUdpIpv6);
  EXPECT_FALSE(empty->equals(nullptr));
  int status = 0;
  EXPECT_EQ(create_network_address_from_text("printer.example", 161, &status), nullptr);
  EXPECT_EQ(status, kErrSystem);
}

TEST(NetworkAddress, EqualityIgnoresAZeroPortOnTheOtherSideOnly) {
  auto with_port = Address("10.0.0.5", 161);
  auto without_port = Address("010.0.0.5", 0);
  EXPECT_TRUE(with_port->equals(without_port.get()));
  EXPECT_FALSE(without_port->equals(with_port.get()));
  auto other_port = Address("10.0.0.5", 162);
  EXPECT_FALSE(with_port->equals(other_port.get()));
  // The IPv4-mapped form names the same host, but its protocol is IPv6, so the two are unequal.
  auto ipv6 = Address("::ffff:10.0.0.5", 161);
  EXPECT_FALSE(with_port->equals(ipv6.get()));
  // The same text, and texts of one host written alike but for case.
  EXPECT_TRUE(with_port->equals(Address("10.0.0.5", 161).get()));
  EXPECT_TRUE(Address("FE80::1", 161)->equals(Address("fe80::0:1", 161).get()));
  EXPECT_FALSE(Address("fe80::1", 161)->equals(Address("fe80::2", 161).get()));
}

TEST(NetworkAddress, CloneGetAndNormalize) {
  auto address = Address("192.168.001.010", 161);
  IPmcNetworkAddress* raw = nullptr;
  ASSERT_EQ(address->clone(&raw), kOk);
  PmcAddressPtr copy(raw);
  // clone copies the text as it was written, zeros included. Normalizing the copy leaves the
  // original alone, as the get() check further down shows.
  EXPECT_STREQ(copy->host_text(), "192.168.001.010");
  EXPECT_EQ(copy->protocol(), IPmcNetworkAddress::kProtocolUdpIpv4);
  EXPECT_EQ(copy->port(), 161);
  EXPECT_TRUE(copy->is_numeric());
  EXPECT_EQ(copy->normalize(), kOk);
  EXPECT_STREQ(copy->host_text(), "192.168.1.10");
  EXPECT_EQ(copy->port(), 161);
  std::unique_ptr<CPmsByteString> host;
  int protocol = 0;
  // Single outputs may be null when the caller does not want them, but a call with all three null
  // is refused. The host is handed out as a new object that the caller owns, so it differs from
  // the address's own.
  EXPECT_EQ(address->get(&host, &protocol, nullptr), kOk);
  EXPECT_STREQ(host->c_str(), "192.168.001.010");
  EXPECT_NE(host.get(), address->host_text_object());
  EXPECT_EQ(address->get(nullptr, nullptr, nullptr), kErrInvalidArg);
  PmcAddressPtr empty(create_network_address());
  EXPECT_EQ(empty->clone(&raw), kErrInvalidArg);
  EXPECT_EQ(empty->normalize(), kErrInvalidArg);
  EXPECT_FALSE(empty->is_numeric());
  // set() does not check the text, so a name can end up in the address. is_numeric() then answers
  // false, and the failing normalize() leaves the name unchanged.
  EXPECT_EQ(address->set("printer.example", 0, 0), kOk);
  EXPECT_FALSE(address->is_numeric());
  EXPECT_EQ(address->normalize(), kErrSystem);
  EXPECT_STREQ(address->host_text(), "printer.example");
}

// host_of stands in log lines and prefix tests where the address or its host
// may be missing; every such case reads as the empty text, never a null.
TEST(NetworkAddress, HostOfAnswersTextForEveryAddress) {
  PmcAddressPtr empty(create_network_address());
  PmcAddressPtr ipv4 = Address("10.0.0.1", 161);
  PmcAddressPtr ipx = Address("0000000A:00000000000B", 0);
  const struct {
    const char* what;
    const IPmcNetworkAddress* address;
    const char* host;
  } cases[] = {
      {"no address", nullptr, ""},
      {"address without host", empty.get(), ""},
      {"numeric host", ipv4.get(), "10.0.0.1"},
      {"ipx host, stored in lower case", ipx.get(), "0000000a:00000000000b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The null check comes first and is fatal, so the text comparison below works on a real
    // string.
    ASSERT_NE(host_of(c.address), nullptr);
    EXPECT_STREQ(host_of(c.address), c.host);
  }
}

}  // namespace
}  // namespace devlink
