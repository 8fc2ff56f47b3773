/*
 * Checks the value objects of an SNMP library, from integers and counters to addresses, octet
 * strings and OIDs, against literal texts, bytes and index arcs. Values come from value_of with a
 * kind and an optional text; a test then stores contents in one form and reads them back in
 * another. Small helpers turn results into strings, so that a status or missing data can be
 * compared like any other result. Operations that a kind lacks are expected to report a status,
 * and the later tests cover factories, interface queries, visitor dispatch and growing storage.
 */
#include <gtest/gtest.h>

#include "devlink/snmp/message/pms_value_base.h"
#include "devlink/support/snmp_test_support.h"

namespace devlink_test {
namespace {

// Null data becomes a text that is not hex, so a value that gives no bytes is told apart from one
// that holds an empty block.
std::string bytes_of(const IPmsValue* value) {
  size_t length = 0;
  const uint8_t* data = value->get_bytes(&length);
  return data ? to_hex(data, length) : "<none>";
}

// Writes into a fresh OID, so the result holds just the arcs of this value. A failure comes back
// as the word status and its number, which puts the code into the message of a failed comparison.
std::string index_of(const IPmsValue* value, bool implied) {
  PmsPtr<IPmsOid> oid(create_oid());
  int status = value->write_to_oid(oid.get(), implied);
  return status == 0 ? oid_string(oid.get()) : "status " + std::to_string(status);
}

TEST(PmsValue, DecimalTextsWrapModulo32Bits) {
  EXPECT_EQ(value_of(kPmsCounter32, "4294967295")->get_uint32(), 0xFFFFFFFFu);
  // -1 modulo 2^32 is 4294967295. The sign is accepted on input, and the text read back is the
  // unsigned form.
  auto counter = value_of(kPmsCounter32, "-1");
  EXPECT_EQ(counter->get_uint32(), 0xFFFFFFFFu);
  EXPECT_EQ(text_of(counter.get()), "4294967295");
  // Reading stops at the first character that is not a digit, so 12abc gives 12. Without a leading
  // digit the result is 0 and not an error.
  EXPECT_EQ(value_of(kPmsInteger, "12abc")->get_int32(), 12);
  EXPECT_EQ(value_of(kPmsInteger, "abc")->get_int32(), 0);
  EXPECT_EQ(value_of(kPmsInteger, "  -17")->get_int32(), -17);
  EXPECT_EQ(text_of(value_of(kPmsInteger, "-17").get()), "-17");
  // A missing text is an error, although a text without digits is not.
  EXPECT_EQ(value_of(kPmsGauge32, nullptr)->set_text(nullptr), kErrInvalidArg);
}

TEST(PmsValue, Counter64TextIsTheWholeNumber) {
  auto counter = value_of(kPmsCounter64, nullptr);
  counter->set_low32(5);
  EXPECT_EQ(text_of(counter.get()), "5");
  // High 1 and low 0 make 1 * 2^32 = 4294967296, so the text has to come from both halves joined.
  counter->set_high32(1);
  counter->set_low32(0);
  EXPECT_EQ(text_of(counter.get()), "4294967296");
  EXPECT_EQ(counter->set_text("18446744073709551615"), 0);
  EXPECT_EQ(counter->get_high32(), 0xFFFFFFFFu);
  EXPECT_EQ(counter->get_low32(), 0xFFFFFFFFu);
  // This kind is stricter than the 32-bit ones: trailing characters are refused, and so is 2^64 =
  // 18446744073709551616, one past the largest value, which does not wrap. An empty text still
  // counts as 0.
  EXPECT_EQ(counter->set_text("12x"), kErrInvalidArg);
  EXPECT_EQ(counter->set_text("18446744073709551616"), kErrInvalidArg);
  EXPECT_EQ(counter->set_text(""), 0);
  EXPECT_EQ(text_of(counter.get()), "0");
  counter->set_uint32(7);
  EXPECT_EQ(counter->get_high32(), 0u);
  EXPECT_EQ(counter->get_uint32(), 7u);
}

TEST(PmsValue, AddressTextsAreReadFieldByField) {
  auto ip = value_of(kPmsIpAddress, nullptr);
  EXPECT_EQ(text_of(ip.get()), "0.0.0.0");
  // 256 does not fit a byte. The 10 in front of it is already stored when the call fails, so after
  // a refusal the old contents cannot be relied on.
  EXPECT_EQ(ip->set_text("10.0.0.256"), kErrInvalidArg);
  EXPECT_EQ(bytes_of(ip.get()), "0a 00 00 00");
  EXPECT_EQ(ip->set_text("10.0.0"), kErrInvalidArg);
  // 4294967306 is 2^32 + 10. A field that wrapped at 32 bits would look like 10 and be accepted.
  EXPECT_EQ(ip->set_text("4294967306.0.0.1"), kErrInvalidArg);
  EXPECT_EQ(ip->set_text("192.168.1.10"), 0);
  // The first field is the highest byte: 192, 168, 1, 10 are c0, a8, 01, 0a.
  EXPECT_EQ(ip->get_uint32(), 0xC0A8010Au);
  ip->set_uint32(0x7F000001);
  EXPECT_EQ(text_of(ip.get()), "127.0.0.1");

  auto ipv6 = value_of(kPmsIpv6Address, nullptr);
  // The short form with two colons is refused, so eight groups have to be spelled out. The text
  // written back drops leading zeros within a group but keeps every zero group.
  EXPECT_EQ(ipv6->set_text("fe80::1"), kErrInvalidArg);
  EXPECT_EQ(ipv6->set_text("fe80:0:0:0:0:0:0:1"), 0);
  EXPECT_EQ(bytes_of(ipv6.get()), "fe 80 00 00 00 00 00 00 00 00 00 00 00 00 00 01");
  EXPECT_EQ(text_of(ipv6.get()), "fe80:0:0:0:0:0:0:1");

  auto udp = value_of(kPmsUdpAddress, nullptr);
  EXPECT_EQ(text_of(udp.get()), "0.0.0.0/0");
  EXPECT_EQ(udp->set_text("192.168.0.1/161"), 0);
  // The port follows the four address bytes, high byte first: 161 is 00 a1. Two bytes end at
  // 65535, which is why 65536 is refused below.
  EXPECT_EQ(bytes_of(udp.get()), "c0 a8 00 01 00 a1");
  EXPECT_EQ(udp->get_port(), 161);
  EXPECT_EQ(udp->get_uint32(), 0xC0A80001u);
  EXPECT_EQ(text_of(udp.get()), "192.168.0.1/161");
  EXPECT_EQ(udp->set_text("192.168.0.1/65536"), kErrInvalidArg);
  udp->set_uint32(0x0A000001);
  udp->set_port(7);
  EXPECT_EQ(text_of(udp.get()), "10.0.0.1/7");

  auto ipx = value_of(kPmsIpxAddress, nullptr);
  // All fields of this text are hexadecimal, the port included. Eight digits, twelve digits and a
  // port of two bytes make 4 + 6 + 2 = 12 bytes.
  EXPECT_EQ(ipx->set_text("0000000a:00000000000b/8f0f"), 0);
  EXPECT_EQ(bytes_of(ipx.get()), "00 00 00 0a 00 00 00 00 00 0b 8f 0f");
  EXPECT_EQ(ipx->get_port(), 0x8F0F);
  int status = 0;
  std::unique_ptr<CPmsByteString> text(ipx->to_text(&status));
  EXPECT_STREQ(text->c_str(), "0000000a:00000000000b/8f0f");
  // The length of this text counts the terminating zero, hence the one on top of strlen.
  EXPECT_EQ(text->length(), std::strlen("0000000a:00000000000b/8f0f") + 1);
  // 10000 in hexadecimal is 65536, one past a port of two bytes. The text after it fails for want
  // of the colon.
  EXPECT_EQ(ipx->set_text("0000000a:00000000000b/10000"), kErrInvalidArg);
  EXPECT_EQ(ipx->set_text("0000000a00000000000b/1"), kErrInvalidArg);
}

TEST(PmsValue, FixedSizeKindsTakeExactlyTheirBytes) {
  const struct {
    int kind;
    size_t size;
  } kinds[] = {{kPmsIpAddress, 4}, {kPmsIpv6Address, 16}, {kPmsUdpAddress, 6}, {kPmsIpxAddress, 12}};
  // Element n - 1 holds n, so reading the last element of a kind as kind.size shows that the copy
  // reached the end of the block.
  const uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (const auto& kind : kinds) {
    auto value = value_of(kind.kind, nullptr);
    EXPECT_EQ(value->length(), kind.size);
    EXPECT_EQ(value->set_bytes(bytes, kind.size - 1), kErrInvalidArg);
    EXPECT_EQ(value->set_bytes(bytes, kind.size), 0);
    EXPECT_EQ(value->element_at(kind.size - 1), kind.size);
    // Clearing a fixed-size kind zeroes its bytes and keeps its length, so element 0 can still be
    // read.
    value->clear();
    EXPECT_EQ(value->length(), kind.size);
    EXPECT_EQ(value->element_at(0), 0u);
  }
  auto octets = value_of(kPmsOctetString, nullptr);
  EXPECT_EQ(octets->set_bytes(bytes, 3), 0);
  EXPECT_EQ(octets->length(), 3u);
  // A null pointer empties the string whatever count comes with it, and the call succeeds.
  EXPECT_EQ(octets->set_bytes(nullptr, 3), 0);
  EXPECT_EQ(octets->length(), 0u);
  int status = 0;
  // 0xFFFFFFFF lies outside the range of a byte, so it cannot be mistaken for an element.
  EXPECT_EQ(octets->element_at(0, &status), 0xFFFFFFFFu);
  EXPECT_EQ(status, kErrInvalidArg);
}

TEST(PmsValue, IndexFormsByKind) {
  // The index column has a length arc in front, the implied column does without it: ab is 2.97.98
  // or 97.98. Numbers take one arc both ways, and -1 becomes the unsigned arc 4294967295. UDP and
  // IPX addresses begin with a further arc, 1 and 5, which stays in the implied form as well.
  const struct {
    int kind;
    const char* text;
    const char* index;
    const char* implied;
  } cases[] = {
      {kPmsInteger, "-1", "4294967295", "4294967295"},
      {kPmsGauge32, "7", "7", "7"},
      {kPmsOctetString, "ab", "2.97.98", "97.98"},
      {kPmsOpaque, "a", "1.97", "97"},
      {kPmsIpAddress, "10.1.2.3", "4.10.1.2.3", "10.1.2.3"},
      {kPmsUdpAddress, "192.168.0.1/161", "1.6.192.168.0.1.0.161", "1.192.168.0.1.0.161"},
      {kPmsIpxAddress, "0000000a:00000000000b/1", "5.12.0.0.0.10.0.0.0.0.0.11.0.1", "5.0.0.0.10.0.0.0.0.0.11.0.1"},
      {kPmsObjectId, "1.3.6", "3.1.3.6", "1.3.6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto value = value_of(c.kind, c.text);
    for (bool implied : {false, true}) {
      const std::string index = index_of(value.get(), implied);
      EXPECT_EQ(index, implied ? c.implied : c.index);
      auto oid = oid_of(index.c_str());
      // index_length has to foretell the arcs that write_to_oid produces, for ab 3 with the length
      // arc and 2 without.
      EXPECT_EQ(value->index_length(implied), oid->length());
      auto back = value_of(c.kind, nullptr);
      // A last argument of -1 sets no limit on the arcs that are read.
      EXPECT_EQ(back->read_from_oid(oid.get(), implied, -1), 0);
      EXPECT_TRUE(back->equals(value.get())) << text_of(back.get());
    }
  }
  for (int kind : {kPmsCounter64, kPmsNull, kPmsNoSuchObject}) {
    auto value = value_of(kind, nullptr);
    auto oid = oid_of("1.3");
    EXPECT_EQ(value->write_to_oid(oid.get(), false), kErrNotSupported);
    // A refused write leaves the OID as it was.
    EXPECT_EQ(oid_string(oid.get()), "1.3");
    EXPECT_EQ(value->read_from_oid(oid.get(), false, -1), kErrNotSupported);
  }
}

TEST(PmsValue, BadIndexFormsAreRefused) {
  // Running out of arcs and a wrong form have different codes. For octet strings, a length of 3
  // with two arcs left gives kErrNoData, while 4, more than the whole OID has, is a bad form. Arcs
  // above 255 cannot be bytes, and the address kinds insist on their own leading arc and length,
  // such as 1 and 6 for UDP.
  const struct {
    int kind;
    const char* oid;
    bool implied;
    int status;
  } cases[] = {
      {kPmsOctetString, "4.97.98", false, kErrBadIndexForm},
      {kPmsOctetString, "3.97.98", false, kErrNoData},
      {kPmsOctetString, "2.97.300", false, kErrBadIndexForm},
      {kPmsIpAddress, "5.1.2.3.4", false, kErrBadIndexForm},
      {kPmsIpAddress, "1.2.3.256", true, kErrBadIndexForm},
      {kPmsIpAddress, "1.2.3", true, kErrNoData},
      {kPmsUdpAddress, "2.6.1.2.3.4.0.1", false, kErrBadIndexForm},
      {kPmsUdpAddress, "1.5.1.2.3.4.0.1", false, kErrBadIndexForm},
      {kPmsIpxAddress, "1.0.0.0.1.0.0.0.0.0.1.0.1", true, kErrBadIndexForm},
      {kPmsObjectId, "5.1.3.6", false, kErrBadIndexForm},
      {kPmsInteger, "", false, kErrNotBound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.oid);
    auto value = value_of(c.kind, nullptr);
    PmsPtr<IPmsOid> oid(create_oid());
    oid->set_text(c.oid);
    EXPECT_EQ(value->read_from_oid(oid.get(), c.implied, -1), c.status);
  }
  auto octets = value_of(kPmsOctetString, nullptr);
  auto oid = oid_of("97.98.99");
  // With an implied length the last argument caps the arcs: 2 out of three give ab. A cap beyond
  // the end takes what is there without an error.
  EXPECT_EQ(octets->read_from_oid(oid.get(), true, 2), 0);
  EXPECT_EQ(text_of(octets.get()), "ab");
  EXPECT_EQ(octets->read_from_oid(oid.get(), true, 9), 0);
  EXPECT_EQ(text_of(octets.get()), "abc");
}

// Every kind copies, clones and compares by contents, and keeps its contents
// through its text and its bytes.
TEST(PmsValue, EveryKindRoundTripsThroughCopiesTextAndBytes) {
  const struct {
    int kind;
    const char* text;
  } cases[] = {
      {kPmsInteger, "-2147483648"},      {kPmsOctetString, "printer"},
      {kPmsObjectId, "1.3.6.1.4.1.253"}, {kPmsIpAddress, "10.20.30.40"},
      {kPmsCounter32, "4000000000"},     {kPmsGauge32, "42"},
      {kPmsTimeTicks, "123456"},         {kPmsOpaque, "op"},
      {kPmsCounter64, "12345678901234"}, {kPmsIpv6Address, "2001:db8:0:0:0:0:0:1"},
      {kPmsUdpAddress, "10.0.0.1/162"},  {kPmsIpxAddress, "0000000a:00000000000b/8f0f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto value = value_of(c.kind, c.text);
    EXPECT_EQ(value->get_type(), c.kind);
    // The odd starting value shows that clone writes the status also when it succeeds.
    int status = -99;
    PmsPtr<IPmsValue> copy(value->clone(&status));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(copy->equals(value.get()));
    auto from_text = value_of(c.kind, text_of(value.get()).c_str());
    EXPECT_TRUE(from_text->equals(value.get()));
    // Numeric kinds refuse the byte form both ways. Whatever to_bytes returned is passed on, so
    // kErrNotSupported has to come before any complaint about the argument.
    const bool numeric = c.kind == kPmsInteger || c.kind == kPmsGauge32 || c.kind == kPmsCounter32 ||
                         c.kind == kPmsTimeTicks || c.kind == kPmsCounter64;
    std::unique_ptr<CPmsByteString> bytes(value->to_bytes(&status));
    EXPECT_EQ(status, numeric ? kErrNotSupported : 0);
    auto from_bytes = value_of(c.kind, nullptr);
    EXPECT_EQ(from_bytes->set_bytes_from(bytes.get()), numeric ? kErrNotSupported : 0);
    if (!numeric) {
      EXPECT_TRUE(from_bytes->equals(value.get()));
    }
    // The copy already equals the value, so it is cleared first; otherwise a copy_from that did
    // nothing would pass.
    copy->clear();
    EXPECT_EQ(copy->copy_from(value.get()), 0);
    EXPECT_TRUE(copy->equals(value.get()));
    // The partner has to differ from the kind of the row, so an integer is paired with a gauge and
    // the others with an integer. Copying between kinds is refused and not converted.
    auto other_kind = value_of(c.kind == kPmsInteger ? kPmsGauge32 : kPmsInteger, nullptr);
    EXPECT_FALSE(value->equals(other_kind.get()));
    EXPECT_EQ(copy->copy_from(other_kind.get()), kErrInvalidArg);
    EXPECT_EQ(copy->copy_from(nullptr), kErrInvalidArg);
  }
}

TEST(PmsValue, OperationsOutsideAKindAreNotSupported) {
  auto gauge = value_of(kPmsGauge32, "5");
  int status = 0;
  // -1 and 0xFFFF could also be real contents of other kinds, so a caller has to look at the
  // status to recognise a refusal.
  EXPECT_EQ(gauge->get_int32(&status), -1);
  EXPECT_EQ(status, kErrNotSupported);
  EXPECT_EQ(gauge->get_port(&status), 0xFFFF);
  EXPECT_EQ(status, kErrNotSupported);
  EXPECT_EQ(gauge->set_int32(1), kErrNotSupported);
  EXPECT_EQ(gauge->get_bytes(nullptr, &status), nullptr);
  auto null_value = value_of(kPmsNull, nullptr);
  EXPECT_EQ(null_value->set_text("x"), kErrNotSupported);
  // Even without a text form the caller receives an object, an empty one, and has to delete it.
  std::unique_ptr<CPmsByteString> text(null_value->to_text(&status));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->length(), 0u);
  EXPECT_EQ(status, kErrNotSupported);
  auto octets = value_of(kPmsOctetString, "x");
  // Octet strings do have bytes, so a null length pointer is a wrong argument here and not an
  // unsupported operation.
  EXPECT_EQ(octets->get_bytes(nullptr, &status), nullptr);
  EXPECT_EQ(status, kErrInvalidArg);
  EXPECT_EQ(octets->write_text(nullptr), kErrInvalidArg);
  EXPECT_EQ(octets->set_text_from(nullptr), kErrInvalidArg);
}

TEST(PmsValue, FactoriesCheckKindAndText) {
  int status = 0;
  EXPECT_EQ(create_value_by_asn_type(0x47, &status), nullptr);
  EXPECT_EQ(status, kErrInvalidArg);
  PmsPtr<IPmsValue> no_such_instance(create_value_by_asn_type(kPmsNoSuchInstance, &status));
  ASSERT_TRUE(no_such_instance);
  EXPECT_EQ(no_such_instance->get_type(), kPmsNoSuchInstance);
  std::unique_ptr<CPmsByteString> text(no_such_instance->to_text(&status));
  EXPECT_EQ(status, kErrNotSupported);
  EXPECT_EQ(text->length(), 0u);

  PmsPtr<IPmsValue> integer(create_integer_value(-5, kPmsInteger, &status));
  EXPECT_EQ(integer->get_int32(), -5);
  // Gauge32 is a known kind that this factory does not make, hence a different status from the
  // unknown tag above.
  EXPECT_EQ(create_integer_value(1, kPmsGauge32, &status), nullptr);
  EXPECT_EQ(status, kErrNotSupported);
  EXPECT_EQ(create_value_from_text(nullptr, kPmsInteger, &status), nullptr);
  EXPECT_EQ(status, kErrInvalidArg);
  // A text that the kind cannot read yields null and no half-filled value, so there is nothing to
  // release.
  EXPECT_EQ(create_value_from_text("1.3.x", kPmsObjectId, &status), nullptr);
  EXPECT_EQ(status, kErrInvalidArg);
  EXPECT_EQ(create_value_from_text("1.2.3", kPmsIpAddress, &status), nullptr);
  EXPECT_EQ(status, kErrInvalidArg);
  PmsPtr<IPmsValue> oid(create_value_from_text("1.3.6", kPmsObjectId, &status));
  EXPECT_EQ(status, 0);
  EXPECT_NE(oid->as_oid(), nullptr);
}

TEST(PmsValue, QueryInterfaceAnswersTheIdsOfTheClassChain) {
  // Related kinds share some ids and keep others apart: Counter32 and TimeTicks both answer
  // 0xF0000042, but each refuses the other's own id, 0xF0000043 and 0xF0000041.
  const struct {
    int kind;
    std::vector<uint32_t> answered;
    std::vector<uint32_t> refused;
  } cases[] = {
      {kPmsCounter32, {0xF0000041, 0xF0000042}, {0xF0000043, 0xF0000002}},
      {kPmsTimeTicks, {0xF0000043, 0xF0000042}, {0xF0000041}},
      {kPmsUdpAddress, {0xF000FF02, 0xF0000040, 0xF0000004}, {0xF0000044, 0xF000FF03}},
      {kPmsIpxAddress, {0xF000FF03, 0xF0000004}, {0xF0000040}},
      {kPmsOpaque, {0xF0000044, 0xF0000004}, {0xF0000040}},
      {kPmsObjectId, {6, 0xF0000006}, {0xF0000004}},
      {kPmsEndOfMibView, {0xF000FF01}, {0xF0000082}},
  };
  for (const auto& c : cases) {
    auto value = value_of(c.kind, nullptr);
    void* view = nullptr;
    for (uint32_t id : c.answered) EXPECT_EQ(value->query_interface(id, &view), 0) << std::hex << id;
    for (uint32_t id : {kIidPmsValue, kIidPmsValueBase}) EXPECT_EQ(value->query_interface(id, &view), 0);
    for (uint32_t id : c.refused) {
      // Pointing view at itself makes it certainly not null, so the check below proves that a
      // refused query clears it.
      view = &view;
      EXPECT_EQ(value->query_interface(id, &view), kErrUnknownInterface) << std::hex << id;
      EXPECT_EQ(view, nullptr);
    }
  }
  auto oid = value_of(kPmsObjectId, "1.3");
  void* view = nullptr;
  // An object with several interfaces can have a different address for each, so the void pointer
  // may be cast only to the interface that was asked for.
  ASSERT_EQ(oid->query_interface(kIidPmsOid, &view), 0);
  EXPECT_EQ(static_cast<IPmsOid*>(view), oid->as_oid());
  ASSERT_EQ(oid->query_interface(kIidPmsValue, &view), 0);
  EXPECT_EQ(static_cast<IPmsValue*>(view), oid.get());
}

// Returns a different number from each method, so the result of accept alone tells which one was
// called. This relies on accept handing that result back unchanged.
class RecordingVisitor final : public IPmsValueVisitor {
 public:
  int visit_oid(IPmsOid*) override { return 0; }
  int visit_octets(IPmsValue*) override { return 1; }
  int visit_integer(IPmsValue*) override { return 2; }
  int visit_null(IPmsValue*) override { return 3; }
  int visit_counter(IPmsValue*) override { return 4; }
  int visit_unsigned(IPmsValue*) override { return 5; }
  int visit_time(IPmsValue*) override { return 6; }
  int visit_counter64(IPmsValue*) override { return 7; }
  int visit_ip_address(IPmsValue*) override { return 8; }
  int visit_ipv6_address(IPmsValue*) override { return 9; }
  int visit_udp_address(IPmsValue*) override { return 10; }
  int visit_ipx_address(IPmsValue*) override { return 11; }
  int visit_exception(IPmsValue*) override { return 12; }
};

TEST(PmsValue, AcceptCallsTheFamilyOfTheKind) {
  // Kinds can share a method: OctetString and Opaque both lead to 1, and both exception kinds
  // listed lead to 12.
  const std::pair<int, int> families[] = {
      {kPmsObjectId, 0},    {kPmsOctetString, 1}, {kPmsOpaque, 1},      {kPmsInteger, 2},       {kPmsNull, 3},
      {kPmsCounter32, 4},   {kPmsGauge32, 5},     {kPmsTimeTicks, 6},   {kPmsCounter64, 7},     {kPmsIpAddress, 8},
      {kPmsIpv6Address, 9}, {kPmsUdpAddress, 10}, {kPmsIpxAddress, 11}, {kPmsNoSuchObject, 12}, {kPmsEndOfMibView, 12},
  };
  RecordingVisitor visitor;
  for (auto [kind, family] : families) EXPECT_EQ(value_of(kind, nullptr)->accept(&visitor), family) << kind;
}

// OID texts and octet strings keep short contents inside the object and
// move to a block of their own past it; both ways, and back, they hold
// exactly what was put in, also when the source is their own contents.
TEST(PmsValue, ContentsGrowPastTheObjectsOwnRoomAndBack) {
  for (size_t arcs : {4u, 30u, 200u}) {
    std::string text = "1.3";
    // With the two arcs of 1.3 the OIDs have 6, 32 and 202 arcs, and twice as many after the
    // append.
    for (size_t i = 0; i < arcs; ++i) text += "." + std::to_string(1000 + i);
    PmsPtr<IPmsOid> oid = oid_of(text.c_str());
    EXPECT_EQ(oid_string(oid.get()), text);
    // Source and destination are the same object, so the arcs still to be read must survive a move
    // to a larger block.
    ASSERT_EQ(oid->append_oid(oid.get()), 0);
    EXPECT_EQ(oid_string(oid.get()), text + "." + text);
    ASSERT_EQ(oid->set_text("1.3.6"), 0);
    EXPECT_EQ(oid_string(oid.get()), "1.3.6");
    PmsPtr<IPmsOid> same = oid_of("1.3.6");
    EXPECT_EQ(oid->compare(same.get()), kOidEqual);
  }
  for (size_t count : {5u, 32u, 33u, 700u}) {
    std::string bytes(count, '\0');
    // Multiples of 7 cut to a byte repeat only after 256 positions, so a shifted copy shows.
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i * 7);
    PmsPtr<IPmsValue> octets = value_of(kPmsOctetString, "");
    ASSERT_EQ(octets->set_bytes(bytes.data(), bytes.size()), 0);
    size_t length = 0;
    const uint8_t* held = octets->get_bytes(&length);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(held), length), bytes);
    // From its own contents, shorter.
    ASSERT_EQ(octets->set_bytes(held + count / 2, count - count / 2), 0);
    held = octets->get_bytes(&length);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(held), length), bytes.substr(count / 2));
    PmsPtr<IPmsValue> copy(octets->clone());
    EXPECT_TRUE(copy->equals(octets.get()));
  }
}

}  // namespace
}  // namespace devlink_test
