/*
 * Checks how SNMPv1 and SNMPv2c messages are turned into bytes and read back. Encoding tests build
 * a PDU and a target, which supplies version, community and size limit, and compare the result
 * with bytes written out by hand. Decoding tests put a message together from tagged pieces, often
 * with one piece damaged, and look at the status, the PDU and the log. Round trips join both
 * directions, and the last test cuts valid messages at each byte.
 */
#include <gtest/gtest.h>

#include "ber_builder.h"
#include "devlink/snmp/message/pms_counter64.h"

namespace devlink_test {
namespace {

// Looks at the end alone, since the lengths in front change with the contents. The size is
// compared first because stepping back from the end by more than the message holds would leave its
// range.
bool ends_with(const Bytes& message, const Bytes& tail) {
  return message.size() >= tail.size() &&
         std::equal(tail.begin(), tail.end(), message.end() - static_cast<long>(tail.size()));
}

// A message of one varbind named 1.3 holding value; empty when refused.
Bytes encode_value(IPmsValue* value, int* status = nullptr) {
  auto pdu = make_pdu(kPduResponse);
  pdu->add_varbind(oid_of("1.3").release(), value);
  auto target = community_target(kSnmpVersion2c, "public");
  return encode(pdu.get(), target.get(), status);
}

TEST(SnmpMessageCodec, WritesTheExactMessage) {
  auto pdu = make_pdu(kPduGetRequest, 1);
  add_varbind(pdu.get(), "1.3.6.1.2.1.1.5.0", kPmsNull, nullptr);
  auto target = community_target(kSnmpVersion1, "public");
  // The outer length 0x26 is 38: 3 bytes of version, 8 of community and 27 of PDU. The PDU content
  // of 0x19 = 25 bytes is three integers of 3 bytes and a varbind list of 16. In the name, the
  // first two arcs share a byte: 1 * 40 + 3 = 43 = 0x2b.
  EXPECT_EQ(
      to_hex(encode(pdu.get(), target.get())),
      "30 26 02 01 00 04 06 70 75 62 6c 69 63 a0 19 02 01 01 02 01 00 02 01 00 30 0e 30 0c 06 08 2b 06 01 02 01 01 "
      "05 00 05 00");
}

TEST(SnmpMessageCodec, ValueEncodings) {
  // Setting the halves directly keeps the 32-bit boundary visible in the rows: high 1 and low 0 is
  // 2^32, which takes five bytes.
  auto counter64 = [](uint32_t high, uint32_t low) {
    auto value = value_of(kPmsCounter64, nullptr);
    value->set_high32(high);
    value->set_low32(low);
    return value;
  };
  // 300 is 0x012c and does not fit the one-byte length form, so the length is written as 82 01 2c.
  const std::string long_text(300, 'x');
  // Arcs of five bytes each, more than an OID of usual length holds.
  std::string long_oid = "1.3";
  // An arc is written in groups of seven bits, with the top bit set on all bytes but the last. The
  // 32 bits of 4294967295 split into 4 + 4 * 7, giving 8f ff ff ff 7f. The content is 1 + 200 * 5
  // = 1001 bytes, hence the length 82 03 e9.
  std::string long_oid_content = "2b";
  for (int i = 0; i < 200; ++i) {
    long_oid += ".4294967295";
    long_oid_content += " 8f ff ff ff 7f";
  }
  struct Case {
    PmsPtr<IPmsValue> value;
    std::string tail;
  };
  // Numbers take the fewest bytes that keep their sign: 127 is 7f, but 128 needs a leading zero
  // because 80 alone means -128. The unsigned kinds follow the same rule, so 2147483648 takes five
  // bytes. For 2.999.3 the first two arcs join to 2 * 40 + 999 = 1079 = 8 * 128 + 55, written 88
  // 37.
  Case cases[] = {
      {value_of(kPmsInteger, "-1"), "02 01 ff"},
      {value_of(kPmsInteger, "128"), "02 02 00 80"},
      {value_of(kPmsInteger, "-129"), "02 02 ff 7f"},
      {value_of(kPmsInteger, "127"), "02 01 7f"},
      {value_of(kPmsInteger, "-128"), "02 01 80"},
      {value_of(kPmsInteger, "2147483647"), "02 04 7f ff ff ff"},
      {value_of(kPmsGauge32, "0"), "42 01 00"},
      {value_of(kPmsGauge32, "2147483648"), "42 05 00 80 00 00 00"},
      {value_of(kPmsInteger, "0"), "02 01 00"},
      {value_of(kPmsInteger, "-2147483648"), "02 04 80 00 00 00"},
      {value_of(kPmsGauge32, "4294967295"), "42 05 00 ff ff ff ff"},
      {value_of(kPmsCounter32, "127"), "41 01 7f"},
      {value_of(kPmsTimeTicks, "128"), "43 02 00 80"},
      {counter64(1, 0), "46 05 01 00 00 00 00"},
      {counter64(0, 5), "46 01 05"},
      {counter64(0xFFFFFFFF, 0xFFFFFFFF), "46 09 00 ff ff ff ff ff ff ff ff"},
      {value_of(kPmsObjectId, "1.3.6.1"), "06 03 2b 06 01"},
      {value_of(kPmsObjectId, ""), "06 00"},
      {value_of(kPmsObjectId, "2.999.3"), "06 03 88 37 03"},
      {value_of(kPmsObjectId, "1.3.4294967295"), "06 06 2b 8f ff ff ff 7f"},
      {value_of(kPmsIpAddress, "10.1.2.3"), "40 04 0a 01 02 03"},
      {value_of(kPmsOctetString, ""), "04 00"},
      {value_of(kPmsOpaque, "ab"), "44 02 61 62"},
      {value_of(kPmsNull, nullptr), "05 00"},
      {value_of(kPmsNoSuchObject, nullptr), "80 00"},
      {value_of(kPmsEndOfMibView, nullptr), "82 00"},
      {value_of(kPmsIpv6Address, "fe80:0:0:0:0:0:0:1"), "48 10 fe 80 00 00 00 00 00 00 00 00 00 00 00 00 00 01"},
      {value_of(kPmsOctetString, long_text.c_str()),
       "04 82 01 2c " + to_hex(Bytes(long_text.begin(), long_text.end()))},
      {value_of(kPmsObjectId, long_oid.c_str()), "06 82 03 e9 " + long_oid_content},
  };
  for (Case& c : cases) {
    int status = -1;
    // The release gives the value away, so c.value is null from here on and a row can be encoded
    // just once.
    Bytes message = encode_value(c.value.release(), &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(ends_with(message, hex(c.tail))) << c.tail << " in " << to_hex(message);
  }
  int status = 0;
  // Both kinds exist as values but have no encoding in a message, so the refusal concerns the kind
  // and not its contents.
  encode_value(value_of(kPmsUdpAddress, nullptr).release(), &status);
  EXPECT_EQ(status, kErrNotSupported);
  encode_value(value_of(kPmsIpxAddress, nullptr).release(), &status);
  EXPECT_EQ(status, kErrNotSupported);
}

// Contents of every length the writer copies in fixed-size moves, and past
// them, each byte distinct so that a misplaced one shows.
TEST(SnmpMessageCodec, ContentsOfEveryShortLengthAreWrittenWhole) {
  for (size_t count = 0; count <= 20; ++count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += static_cast<char>('a' + i);
    // Lengths below 128 are a single byte, so the header is the tag and the count.
    Bytes expected = {0x04, static_cast<uint8_t>(count)};
    expected.insert(expected.end(), text.begin(), text.end());
    int status = -1;
    Bytes message = encode_value(value_of(kPmsOctetString, text.c_str()).release(), &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(ends_with(message, expected)) << count << ": " << to_hex(message);
  }
}

TEST(SnmpMessageCodec, OneArcOidIsRefused) {
  LogCapture log;
  int status = 0;
  // The encoding joins the first two arcs into one number, so a single arc cannot be written. An
  // OID without arcs can: it becomes 06 00.
  encode_value(value_of(kPmsObjectId, "7").release(), &status);
  EXPECT_EQ(status, kErrInvalidArg);
  EXPECT_TRUE(log.has_message("encode error:oid size is 1."));
}

TEST(SnmpMessageCodec, RefusesTargetsAndPacketsItCannotWrite) {
  auto pdu = make_pdu(kPduGetRequest);
  PmsPtr<CPmsV3Target> v3(create_v3_target());
  v3->set_max_message_size(484);
  int status = 0;
  // The target is refused for what it is, although it has a message size set.
  encode(pdu.get(), v3.get(), &status);
  EXPECT_EQ(status, kErrNotSupported);
  // Neither a PDU nor a target has been put into this packet, which is an argument error and not
  // an unsupported operation.
  PmsPtr<IPmsSnmpPacket> packet(create_packet());
  PacketBuffer buffer;
  EXPECT_EQ(get_component_registry().encode_packet(packet.get(), &buffer, nullptr), kErrInvalidArg);
  // A PDU without varbinds gets an empty list.
  auto target = community_target(kSnmpVersion1, "public");
  Bytes message = encode(pdu.get(), target.get(), &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(ends_with(message, hex("30 00")));
  // The empty list is placed in the PDU itself and not just in the message, so encoding can change
  // the PDU it is given.
  ASSERT_NE(pdu->get_varbinds(), nullptr);
}

// The count of varbinds that fit leaves room for the headers and fields, so
// fragments of that many varbinds fit.
TEST(SnmpMessageCodec, ReportsHowManyVarbindsFitWithTheHeaders) {
  auto pdu = make_pdu(kPduGetRequest, 1);
  for (int i = 0; i < 5; ++i) add_varbind(pdu.get(), "1.3.6.1.2.1.1.5.0", kPmsNull, nullptr);
  auto target = community_target(kSnmpVersion1, "public");
  // Both numbers follow from the exact message of the first test: its varbind is 30 0c and 12
  // bytes, 14 in all, and the remaining 26 of its 40 bytes are headers and fields.
  constexpr size_t kVarbind = 14;
  constexpr size_t kHeaders = 26;
  ASSERT_EQ(encode(pdu.get(), target.get()).size(), 5 * kVarbind + kHeaders);
  // The expected count is (limit - 26) / 14, rounded down. A limit of 38 leaves 12 bytes and fits
  // none, 53 fits one and 54 fits two. The status stays kErrMessageTooBig until all five fit at
  // 96, so the count matters when encoding fails.
  const struct {
    size_t limit;
    int status;
    uint32_t fit;
  } cases[] = {
      {2 * kVarbind + 10, kErrMessageTooBig, 0},           {kVarbind + kHeaders, kErrMessageTooBig, 1},
      {2 * kVarbind + kHeaders - 1, kErrMessageTooBig, 1}, {2 * kVarbind + kHeaders, kErrMessageTooBig, 2},
      {5 * kVarbind + kHeaders - 1, kErrMessageTooBig, 4}, {5 * kVarbind + kHeaders, 0, 5},
  };
  for (const auto& c : cases) {
    // 99 is not an expected count, so a result that was never written would show.
    uint32_t written = 99;
    int status = 0;
    target->set_max_message_size(c.limit);
    encode(pdu.get(), target.get(), &status, &written);
    EXPECT_EQ(status, c.status) << c.limit;
    EXPECT_EQ(written, c.fit) << c.limit;
  }
  // The same holds where lengths take more bytes: each fragment of the
  // reported count encodes within the limit.
  auto big = make_pdu(kPduGetRequest, 1);
  // Each varbind now takes 216 bytes: 203 for the text with its tag and length, 10 for the name
  // and 3 for the header around both. At a limit of 600 two fit with 432 bytes, and three would
  // need 648 before any message headers.
  const std::string text(200, 'x');
  for (int i = 0; i < 12; ++i) add_varbind(big.get(), "1.3.6.1.2.1.1.5.0", kPmsOctetString, text.c_str());
  for (size_t limit : {600u, 1000u, 1400u}) {
    uint32_t written = 0;
    int status = 0;
    target->set_max_message_size(limit);
    encode(big.get(), target.get(), &status, &written);
    ASSERT_EQ(status, kErrMessageTooBig);
    auto fragment = make_pdu(kPduGetRequest, 1);
    for (uint32_t i = 0; i < written; ++i)
      add_varbind(fragment.get(), "1.3.6.1.2.1.1.5.0", kPmsOctetString, text.c_str());
    EXPECT_LE(encode(fragment.get(), target.get(), &status).size(), limit);
    EXPECT_EQ(status, 0) << limit;
    // One varbind more has to exceed the limit, so the reported count is the largest that fits and
    // not merely a low estimate.
    add_varbind(fragment.get(), "1.3.6.1.2.1.1.5.0", kPmsOctetString, text.c_str());
    encode(fragment.get(), target.get(), &status);
    EXPECT_EQ(status, kErrMessageTooBig) << limit;
  }
}

// Every PDU type with every value kind the wire carries comes back equal.
TEST(SnmpMessageCodec, RoundTripsEveryPduTypeAndValueKind) {
  const int types[] = {kPduGetRequest,     kPduGetNextRequest, kPduResponse, kPduSetRequest,
                       kPduGetBulkRequest, kPduInformRequest,  kPduReport};
  for (int version : {kSnmpVersion1, kSnmpVersion2c}) {
    for (int type : types) {
      SCOPED_TRACE(testing::Message() << "version " << version << " type " << type);
      // The negative request id checks that this field keeps its sign in both directions.
      auto pdu = make_pdu(type, -123456789);
      // In a GetBulk request this position carries the maximum of repetitions and not an index, so
      // 25 has to pass even though the PDU has just 14 varbinds.
      pdu->set_error_index(type == kPduGetBulkRequest ? 25 : 0);
      add_varbind(pdu.get(), "1.3.6.1.2.1.1.1.0", kPmsOctetString, "Printer Controller vA.B.C");
      add_varbind(pdu.get(), "1.3.6.1.2.1.1.2.0", kPmsObjectId, "1.3.6.1.4.1.297.1.11.93.1.38.22.3");
      add_varbind(pdu.get(), "1.3.6.1.2.1.25.2.2.0", kPmsInteger, "-2147483648");
      add_varbind(pdu.get(), "1.3.6.1.2.1.4.20.1.1.10.0.0.1", kPmsIpAddress, "10.0.0.1");
      add_varbind(pdu.get(), "1.3.6.1.2.1.2.2.1.10.1", kPmsCounter32, "4294967295");
      add_varbind(pdu.get(), "1.3.6.1.2.1.2.2.1.5.1", kPmsGauge32, "100000000");
      add_varbind(pdu.get(), "1.3.6.1.2.1.1.3.0", kPmsTimeTicks, "8640000");
      add_varbind(pdu.get(), "1.3.6.1.4.1.253.1", kPmsOpaque, "\x9f\x78");
      // Value kinds are not tied to the version: Counter64 here and the exceptions below are also
      // written and read in the SNMPv1 pass.
      add_varbind(pdu.get(), "1.3.6.1.2.1.31.1.1.1.6.1", kPmsCounter64, "18446744073709551615");
      add_varbind(pdu.get(), "1.3.6.1.2.1.1.5.0", kPmsNull, nullptr);
      add_varbind(pdu.get(), "1.3.6.1.2.1.1.6.0", kPmsNoSuchObject, nullptr);
      add_varbind(pdu.get(), "1.3.6.1.2.1.1.7.0", kPmsNoSuchInstance, nullptr);
      add_varbind(pdu.get(), "1.3.6.1.2.1.1.8.0", kPmsEndOfMibView, nullptr);
      add_varbind(pdu.get(), "2.999.4294967295", kPmsOctetString, "");
      auto target = community_target(version, "secret community");
      int status = -1;
      Bytes bytes = encode(pdu.get(), target.get(), &status);
      ASSERT_EQ(status, 0);
      Decoded decoded = decode(bytes);
      ASSERT_EQ(decoded.status, 0);
      EXPECT_TRUE(decoded.pdu()->equals(pdu.get()));
      EXPECT_STREQ(community_of(decoded.target()), "secret community");
      EXPECT_EQ(decoded.target()->get_version(), version);
      // Re-encoding what was read gives the same bytes.
      decoded.target()->set_max_message_size(1472);
      EXPECT_EQ(encode(decoded.pdu(), decoded.target()), bytes);
    }
  }
}

// Names and values longer than the codec's working room on the stack.
TEST(SnmpMessageCodec, LongOidsRoundTrip) {
  std::string name = "1.3.6.1.4.1";
  // The arcs alternate between one encoded byte and five, 75 of each, which makes 75 * 6 = 450
  // bytes after the 5 of the prefix. The same OID serves as name and as value, so both paths meet
  // the long content.
  for (int i = 0; i < 150; ++i) name += i % 2 ? ".4294967295" : ".127";
  auto pdu = make_pdu(kPduResponse, 7);
  add_varbind(pdu.get(), name.c_str(), kPmsObjectId, name.c_str());
  auto target = community_target(kSnmpVersion2c, "public");
  int status = -1;
  Bytes bytes = encode(pdu.get(), target.get(), &status);
  ASSERT_EQ(status, 0);
  Decoded decoded = decode(bytes);
  ASSERT_EQ(decoded.status, 0);
  const IPmsVarBind* varbind = decoded.pdu()->get_varbinds()->at(0);
  EXPECT_EQ(oid_string(varbind->get_name()), name);
  EXPECT_EQ(text_of(varbind->get_value()), name);
}

TEST(SnmpMessageCodec, ErrorStatusMarksTheFailingVarbind) {
  Bytes three =
      cat({varbind(kSysName, tlv(0x05, {})), varbind(kSysName, tlv(0x05, {})), varbind(kSysName, tlv(0x05, {}))});
  // The arguments after the varbinds are request id 9, error status 2 and error index 2. The index
  // counts from 1, so the status goes to at(1), and the two other varbinds read 100.
  Decoded decoded = decode(message(0, request_pdu(0xA2, three, 9, 2, 2)));
  ASSERT_EQ(decoded.status, 0);
  std::vector<int> marks;
  for (size_t i = 0; i < 3; ++i) marks.push_back(decoded.pdu()->get_varbinds()->at(i)->get_status());
  EXPECT_EQ(marks, (std::vector<int>{100, 2, 100}));
  EXPECT_EQ(decoded.pdu()->get_error_status(), 2);
  EXPECT_EQ(decoded.pdu()->get_error_index(), 2);
}

TEST(SnmpMessageCodec, DecodingReusesTheVarbindsOfThePdu) {
  Bytes three = cat({varbind(kSysName, integer(1)), varbind(kSysName, integer(2)), varbind(kSysName, integer(3))});
  Bytes answer = message(0, request_pdu(0xA2, three));
  // Starting with five varbinds makes the decoder drop two, starting with one makes it add two.
  // Both ways the first varbind and its value have to remain the same objects, where the old value
  // and the incoming one are integers.
  for (size_t before : {5u, 1u}) {
    auto pdu = make_pdu(kPduGetRequest);
    for (size_t i = 0; i < before; ++i) add_varbind(pdu.get(), "1.3.6.1.2.1.1.5.0", kPmsInteger, "0");
    IPmsVarBind* first = pdu->get_varbinds()->at(0);
    IPmsValue* first_value = first->get_value();
    auto target = community_target(kSnmpVersion1, "public");
    PacketBuffer buffer;
    attach_copy(&buffer, answer);
    ASSERT_EQ(get_component_registry().decode(&buffer, pdu.get(), target.get(), kSecurityCommunity), 0);
    ASSERT_EQ(pdu->get_varbinds()->count(), 3u);
    EXPECT_EQ(pdu->get_varbinds()->at(0), first);
    EXPECT_EQ(pdu->get_varbinds()->at(0)->get_value(), first_value);
    EXPECT_EQ(pdu->get_varbinds()->at(2)->get_value()->get_int32(), 3);
    // The PDU started as a GetRequest; its type is replaced by the one that the tag 0xA2 stands
    // for.
    EXPECT_EQ(pdu->get_type(), kPduResponse);
  }
}

TEST(SnmpMessageCodec, DatagramLongerThanItsMessageIsCut) {
  LogCapture log(kLogInfo);
  Bytes plain = message(1, request_pdu(0xA2, varbind(kSysName, octets("name"))));
  // The two extra bytes lie behind the end given by the outer length. They are no error: decoding
  // succeeds with the same PDU, and a log entry tells of the cut.
  Bytes padded = cat({plain, {0xAA, 0xBB}});
  Decoded a = decode(plain);
  Decoded b = decode(padded);
  ASSERT_EQ(a.status, 0);
  ASSERT_EQ(b.status, 0);
  EXPECT_TRUE(a.pdu()->equals(b.pdu()));
  EXPECT_TRUE(log.has_message("received packet is redundancy. be cut down."));
}

TEST(SnmpMessageCodec, LengthForms) {
  const std::string community(128, 'c');
  Bytes body = cat({integer(1), octets(community), request_pdu(0xA2, {})});
  // The one-byte length form ends at 127, so 128 is written as 81 80. Checking the builder's
  // bytes, behind the 3 of the version, makes sure that the decoder really meets the longer form.
  ASSERT_EQ(to_hex(Bytes(body.begin() + 3, body.begin() + 6)), "04 81 80");
  Decoded decoded = decode(tlv(0x30, body));
  ASSERT_EQ(decoded.status, 0);
  EXPECT_EQ(std::string(community_of(decoded.target())), community);
  // A longer form than needed is still a definite length.
  Bytes small = cat({integer(1), octets("public"), request_pdu(0xA2, {})});
  // 84 announces four length bytes, three of them zero here. The decoder has to accept these
  // leading zeros.
  EXPECT_EQ(decode(raw_tlv(0x30, {0x84, 0, 0, 0, static_cast<uint8_t>(small.size())}, small)).status, 0);
}

TEST(SnmpMessageCodec, TrapFieldsAreMappedToTheTrapOid) {
  // The PDU takes over both values, hence the releases. The agent address is left unset and
  // appears as four zero bytes in the expected messages.
  auto trap = [](const char* trap_oid) {
    auto pdu = make_pdu(kPduTrap);
    pdu->set_trap_oid(value_of(kPmsObjectId, trap_oid).release());
    pdu->set_time_stamp(value_of(kPmsTimeTicks, "100").release());
    return pdu;
  };
  auto v1 = community_target(kSnmpVersion1, "public");
  auto enterprise = trap("1.3.6.1.4.1.99.0.7");
  // An SNMPv1 trap has no field for a trap OID, so it is split up. From 1.3.6.1.4.1.99.0.7 come
  // the enterprise 1.3.6.1.4.1.99, the generic number 6 and the specific number 7, and the 0
  // between them is dropped. The time 100 is 0x64.
  EXPECT_TRUE(ends_with(encode(enterprise.get(), v1.get()),
                        hex("a4 19 06 06 2b 06 01 04 01 63 40 04 00 00 00 00 02 01 06 02 01 07 43 01 64 30 00")));
  // Under the standard prefix the last arc becomes the generic number less one, as generic numbers
  // start at 0: arc 3 gives 2, and the specific number is 0.
  auto standard = trap("1.3.6.1.6.3.1.1.5.0.3");
  EXPECT_TRUE(ends_with(encode(standard.get(), v1.get()),
                        hex("a4 1b 06 08 2b 06 01 06 03 01 01 05 40 04 00 00 00 00 02 01 02 02 01 00 43 01 64 30 00")));
  int status = 0;
  // Without a 0 before its last arc the OID cannot be split into enterprise and specific number.
  encode(trap("1.3.6.1.4.1.99.7").get(), v1.get(), &status);
  EXPECT_EQ(status, kErrInvalidArg);
  // The trap OID is good here, so the refusal is due to the missing time stamp.
  auto no_time = make_pdu(kPduTrap);
  no_time->set_trap_oid(value_of(kPmsObjectId, "1.3.6.1.4.1.99.0.7").release());
  encode(no_time.get(), v1.get(), &status);
  EXPECT_EQ(status, kErrInvalidArg);
  auto v2c = community_target(kSnmpVersion2c, "public");
  // The same trap was written with the SNMPv1 target above, so it is the version that makes it
  // unsupported.
  encode(enterprise.get(), v2c.get(), &status);
  EXPECT_EQ(status, kErrNotSupported);

  for (const auto& [sent, received] : {std::pair{"1.3.6.1.4.1.99.0.7", "1.3.6.1.4.1.99.0.7"},
                                       std::pair{"1.3.6.1.6.3.1.1.5.0.3", "1.3.6.1.6.3.1.1.5.0.3"}}) {
    // Decoding has to put back the 0 that encoding dropped, otherwise the trap OID would not come
    // back as it was sent.
    Decoded decoded = decode(encode(trap(sent).get(), v1.get()));
    ASSERT_EQ(decoded.status, 0);
    EXPECT_EQ(oid_string(decoded.pdu()->get_trap_oid()), received);
    EXPECT_EQ(decoded.pdu()->get_time_stamp()->get_uint32(), 100u);
  }
  const Bytes enterprise_oid = tlv(0x06, {0x2b, 6, 1, 4, 1, 99});
  // Generic number 0 alone decides the result, with 0 + 1 as the last arc. The enterprise and the
  // specific number 5 leave no trace in the trap OID.
  Decoded cold_start = decode(message(0, trap_pdu(enterprise_oid, 0, 5, 300, varbind(kSysName, octets("x")))));
  ASSERT_EQ(cold_start.status, 0);
  EXPECT_EQ(oid_string(cold_start.pdu()->get_trap_oid()), "1.3.6.1.6.3.1.1.5.0.1");
  EXPECT_EQ(cold_start.pdu()->get_varbinds()->count(), 1u);
}

// One datagram with the status it must end in. A null in logged means that the row makes no demand
// on the log.
struct Malformed {
  const char* what;
  Bytes bytes;
  int status;
  const char* logged;
};

std::vector<Malformed> malformed_messages() {
  const Bytes null_value = tlv(0x05, {});
  const Bytes good_varbind = varbind(kSysName, null_value);
  // These helpers keep the rest of the message well formed and damage one spot, so a refusal can
  // be put down to that spot. with_value pairs the value with a good name, with_name pairs the
  // name with a null value.
  auto response = [](const Bytes& varbinds) { return message(1, request_pdu(0xA2, varbinds)); };
  auto with_value = [&](const Bytes& value) { return response(varbind(kSysName, value)); };
  auto with_name = [&](const Bytes& name) { return response(varbind(name, null_value)); };
  // Contents without their outer header, so that a row can wrap them in a wrong tag or length.
  const Bytes body = cat({integer(1), octets("public"), request_pdu(0xA2, good_varbind)});
  const Bytes pdu_content = cat({integer(1), integer(0), integer(0), tlv(0x30, good_varbind)});
  const Bytes enterprise = tlv(0x06, {0x2b, 6, 1, 4, 1, 99});
  // Several numbers lie just past a limit. The arc 90 80 80 80 00 is 16 * 2^28 = 2^32, the gauge
  // ending in 01 00 00 00 00 is 2^32 too, and the integer ff 7f ff ff ff is -2147483649. A
  // nine-byte counter64 is refused when its first byte is 1, since only a leading zero keeps it
  // within 64 bits. The IPv6 tag can be encoded but is refused on reading. The last two rows are
  // traps refused for the version, hence their different status.
  return {
      {"empty datagram", {}, kErrMalformed, nullptr},
      {"message tag", tlv(0x31, body), kErrMalformed, nullptr},
      {"indefinite length", cat({{0x30, 0x80}, body, {0, 0}}), kErrMalformed, nullptr},
      {"length beyond 32 bits", raw_tlv(0x30, {0x85, 1, 0, 0, 0, static_cast<uint8_t>(body.size())}, body),
       kErrMalformed, nullptr},
      {"length past the datagram", raw_tlv(0x30, {0x84, 0xFF, 0xFF, 0xFF, 0xFF}, body), kErrMalformed,
       "decode error: lack of received packet. can't go on decoding any more."},
      {"message one byte short", cat({{0x30, static_cast<uint8_t>(body.size() + 1)}, body}), kErrMalformed,
       "decode error: lack of received packet."},
      {"version 2", message(2, request_pdu(0xA2, good_varbind)), kErrMalformed,
       "decode error: unsupported snmp version."},
      {"version as text", tlv(0x30, cat({octets("1"), octets("public"), request_pdu(0xA2, good_varbind)})),
       kErrMalformed, nullptr},
      {"community as integer", tlv(0x30, cat({integer(1), integer(5), request_pdu(0xA2, good_varbind)})), kErrMalformed,
       nullptr},
      {"unknown pdu tag", message(1, request_pdu(0xA9, good_varbind)), kErrMalformed,
       "decode error: unknown pdu type."},
      {"pdu length short", message(1, raw_tlv(0xA2, length_bytes(pdu_content.size() - 1), pdu_content)), kErrMalformed,
       "decode error: pdu length is wrong."},
      {"error status 19", message(1, request_pdu(0xA2, good_varbind, 1, 19)), kErrMalformed,
       "decode error: error_status's value is wrong."},
      {"error status -1", message(1, request_pdu(0xA2, good_varbind, 1, -1)), kErrMalformed,
       "decode error: error_status's value is wrong."},
      {"request id beyond 32 bits",
       message(1, tlv(0xA2, cat({tlv(0x02, {1, 0, 0, 0, 0, 1}), integer(0), integer(0), tlv(0x30, good_varbind)}))),
       kErrMalformed, nullptr},
      {"varbind list length short",
       message(1, tlv(0xA2, cat({integer(1), integer(0), integer(0), raw_tlv(0x30, {13}, good_varbind)}))),
       kErrMalformed, "decode error: length of var bind list is wrong."},
      {"varbind list tag", message(1, tlv(0xA2, cat({integer(1), integer(0), integer(0), tlv(0x31, good_varbind)}))),
       kErrMalformed, nullptr},
      {"name runs past its varbind", response(raw_tlv(0x30, {4}, cat({kSysName, null_value}))), kErrMalformed, nullptr},
      {"value runs past its varbind", response(raw_tlv(0x30, {11}, cat({kSysName, null_value}))), kErrMalformed,
       nullptr},
      {"varbind length of four bytes past the pdu", response(raw_tlv(0x30, {0x84, 0x7F, 0xFF, 0xFF, 0xFF}, {})),
       kErrMalformed, nullptr},
      {"varbind not consumed", response(tlv(0x30, cat({kSysName, null_value, null_value}))), kErrMalformed,
       "decode error: length of var bind is wrong."},
      {"varbind without value", response(tlv(0x30, kSysName)), kErrMalformed, "decode error: unknown asn type."},
      {"sub-identifier beyond 32 bits", with_name(tlv(0x06, {0x2b, 6, 0x90, 0x80, 0x80, 0x80, 0x00})), kErrMalformed,
       "decode error. oid format is wrong."},
      {"sub-identifier of six bytes", with_name(tlv(0x06, {0x2b, 6, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01})),
       kErrMalformed, "decode error. oid format is wrong."},
      {"sub-identifier past the oid", with_name(tlv(0x06, {0x2b, 0x86})), kErrMalformed, nullptr},
      {"integer beyond 32 bits", with_value(tlv(0x02, {1, 0, 0, 0, 0, 1})), kErrMalformed, nullptr},
      {"integer below 32 bits", with_value(tlv(0x02, {0xFF, 0x7F, 0xFF, 0xFF, 0xFF})), kErrMalformed, nullptr},
      {"integer of five bytes", with_value(tlv(0x02, {1, 0, 0, 0, 0})), kErrMalformed, nullptr},
      {"gauge beyond 32 bits", with_value(tlv(0x42, {0, 0, 0, 1, 0, 0, 0, 0})), kErrMalformed, nullptr},
      {"negative gauge of five bytes", with_value(tlv(0x42, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF})), kErrMalformed, nullptr},
      {"counter64 of ten bytes", with_value(tlv(0x46, Bytes(10, 1))), kErrMalformed,
       "decode error: counter64 format is wrong."},
      {"counter64 beyond 64 bits", with_value(tlv(0x46, cat({{0, 1}, Bytes(8, 0)}))), kErrMalformed,
       "decode error: counter64 format is wrong."},
      {"counter64 of nine bytes", with_value(tlv(0x46, Bytes(9, 1))), kErrMalformed,
       "decode error: counter64 format is wrong."},
      {"null with content", with_value(tlv(0x05, {0})), kErrMalformed, nullptr},
      {"exception with content", with_value(tlv(0x81, {0})), kErrMalformed, nullptr},
      {"unknown value tag", with_value(tlv(0x47, {0})), kErrMalformed, "decode error: unknown asn type."},
      {"ipv6 value tag", with_value(tlv(0x48, Bytes(16, 0))), kErrMalformed, "decode error: unknown asn type."},
      {"ip address of five bytes", with_value(tlv(0x40, {1, 2, 3, 4, 5})), kErrMalformed, nullptr},
      {"octet string past its varbind", response(raw_tlv(0x30, {12}, cat({kSysName, raw_tlv(0x04, {5}, {0x61})}))),
       kErrMalformed, nullptr},
      {"generic trap 7", message(0, trap_pdu(enterprise, 7, 0, 1)), kErrMalformed,
       "decode error: generic trap No. > 6. "},
      {"generic trap -1", message(0, trap_pdu(enterprise, -1, 0, 1)), kErrMalformed,
       "decode error: generic trap No. > 6. "},
      {"trap agent address of two bytes",
       message(0,
               tlv(0xA4, cat({enterprise, tlv(0x40, {1, 2}), integer(6), integer(1), tlv(0x43, {1}), tlv(0x30, {})}))),
       kErrMalformed, nullptr},
      {"trap in SNMPv2c", message(1, trap_pdu(enterprise, 6, 1, 1)), kErrNotSupported, nullptr},
      {"SNMPv2 trap in SNMPv2c", message(1, request_pdu(0xA7, good_varbind)), kErrNotSupported, nullptr},
  };
}

TEST(SnmpMessageCodec, MalformedMessagesAreRefused) {
  for (const Malformed& m : malformed_messages()) {
    SCOPED_TRACE(m.what);
    // A capture of its own for each row keeps an earlier row's log entry from satisfying this one.
    LogCapture log;
    Decoded decoded = decode(m.bytes);
    EXPECT_EQ(decoded.status, m.status) << to_hex(m.bytes);
    if (m.logged) {
      EXPECT_TRUE(log.has_message(m.logged));
    }
  }
}

TEST(SnmpMessageCodec, DecodingNeedsAKnownTargetKind) {
  LogCapture log;
  // The message is well formed, so the refusals below come from the target kind and not from the
  // bytes.
  Bytes good = message(1, request_pdu(0xA2, varbind(kSysName, tlv(0x05, {}))));
  EXPECT_EQ(decode(good, -1).status, kErrInvalidArg);
  EXPECT_TRUE(log.has_message("decode error: unknown translate type."));
  EXPECT_EQ(decode(good, kSecurityUsm).status, kErrInvalidArg);
  // A packet that holds an SNMPv3 target cannot pass this codec.
  PmsPtr<IPmsSnmpPacket> packet(create_packet());
  packet->set_target(create_v3_target());
  PacketBuffer buffer;
  attach_copy(&buffer, good);
  // The kind asked for matches the message, but the target already held by the packet does not,
  // which gives kErrNotSupported and not kErrInvalidArg.
  EXPECT_EQ(get_component_registry().decode_packet(&buffer, packet.get(), kSecurityCommunity), kErrNotSupported);
}

// Every prefix of a valid message is refused, whole or with its outer length
// made to fit the prefix; each runs in a block of exactly its size.
TEST(SnmpMessageCodec, TruncationAtEveryByteIsRefused) {
  // The values are of different kinds, so that the cuts fall inside the decoding of texts, OIDs,
  // numbers, addresses and exceptions.
  auto pdu = make_pdu(kPduResponse, 77);
  add_varbind(pdu.get(), "1.3.6.1.2.1.1.1.0", kPmsOctetString, "Printer");
  add_varbind(pdu.get(), "1.3.6.1.2.1.1.2.0", kPmsObjectId, "1.3.6.1.4.1.297.1.11");
  add_varbind(pdu.get(), "1.3.6.1.2.1.1.3.0", kPmsTimeTicks, "4000000000");
  add_varbind(pdu.get(), "1.3.6.1.2.1.1.4.0", kPmsCounter64, "1234567890123");
  add_varbind(pdu.get(), "1.3.6.1.2.1.1.5.0", kPmsIpAddress, "10.0.0.1");
  add_varbind(pdu.get(), "1.3.6.1.2.1.1.6.0", kPmsInteger, "-5");
  add_varbind(pdu.get(), "1.3.6.1.2.1.1.7.0", kPmsEndOfMibView, nullptr);
  auto v2c = community_target(kSnmpVersion2c, "public");
  const Bytes enterprise = tlv(0x06, {0x2b, 6, 1, 4, 1, 99});
  const Bytes messages[] = {encode(pdu.get(), v2c.get()),
                            message(0, trap_pdu(enterprise, 6, 3, 77, varbind(kSysName, octets("x"))))};
  for (const Bytes& whole : messages) {
    // The whole message has to decode first, otherwise the refusals below would prove nothing
    // about the cut.
    ASSERT_EQ(decode(whole).status, 0);
    // The outer header is the tag and one length byte, plus the extra bytes counted in the low
    // seven bits of a long form: 81 makes 2 + 1 = 3.
    const size_t header = whole[1] < 0x80 ? 2 : 2 + (whole[1] & 0x7F);
    for (size_t n = 0; n < whole.size(); ++n) {
      Bytes prefix(whole.begin(), whole.begin() + static_cast<long>(n));
      // The outer length still promises the whole message, so a prefix counts as malformed
      // wherever the cut falls.
      EXPECT_EQ(decode(prefix).status, kErrMalformed) << n;
      PacketBuffer buffer;
      attach_copy(&buffer, prefix);
      int32_t error_status = 0, request_id = 0;
      // Reading just the header has to fail as well, even for prefixes that already contain the
      // complete error status and request id.
      EXPECT_NE(get_component_registry().decode_header(&buffer, &error_status, &request_id, kSecurityCommunity), 0);
      // A shorter prefix has no content yet that could be given a new length.
      if (n < header) continue;
      Bytes refitted =
          tlv(0x30, Bytes(whole.begin() + static_cast<long>(header), whole.begin() + static_cast<long>(n)));
      // The outer length now agrees with the content, so an inner length or a missing field has to
      // reveal the cut. The test accepts any error status here.
      EXPECT_NE(decode(refitted).status, 0) << "content cut at " << n;
    }
  }
}

}  // namespace
}  // namespace devlink_test
