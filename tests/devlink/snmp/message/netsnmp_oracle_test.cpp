// The codec against net-snmp: what net-snmp builds reads here as the same
// varbinds, and what is written here net-snmp parses back.
#include <gtest/gtest.h>

#include "ber_builder.h"
#include "devlink/support/netsnmp_oracle.h"
#include "devlink/support/snmp_test_support.h"

namespace devlink_test {
namespace {

// One value as the oracle and the test spell it: kind, then its text form.
struct Sample {
  const char* name;
  int kind;
  // nullptr for kinds that carry no value, such as null and the v2 exceptions.
  const char* text;
};

// Mostly edge values: both ends of the 32-bit integer range, the largest counter, an empty string.
// In 2.999 the first two arcs join into 2 * 40 + 999 = 1079, which takes two bytes. Other tests
// rely on the order: the first entry goes into the traps, and the second is the varbind marked as
// failed.
const Sample kEveryType[] = {
    {"1.3.6.1.2.1.1.1.0", kPmsOctetString, "Printer Controller"},
    {"1.3.6.1.2.1.1.2.0", kPmsObjectId, "1.3.6.1.4.1.297.1.11.93.1.38.22.3"},
    {"1.3.6.1.2.1.25.2.2.0", kPmsInteger, "-2147483648"},
    {"1.3.6.1.2.1.43.8.2.1.9.1.1", kPmsInteger, "2147483647"},
    {"1.3.6.1.2.1.4.20.1.1.192.168.0.1", kPmsIpAddress, "192.168.0.1"},
    {"1.3.6.1.2.1.2.2.1.10.1", kPmsCounter32, "4294967295"},
    {"1.3.6.1.2.1.2.2.1.5.1", kPmsGauge32, "128"},
    {"1.3.6.1.2.1.1.3.0", kPmsTimeTicks, "8640000"},
    {"1.3.6.1.4.1.253.8.1", kPmsOpaque, "\x01\x02\x03"},
    {"1.3.6.1.2.1.1.5.0", kPmsNull, nullptr},
    {"1.3.6.1.2.1.1.4.0", kPmsOctetString, ""},
    {"2.999.4294967295.0", kPmsInteger, "0"},
    // Arcs of one, two and three digits in one byte, and the first ones that
    // take two and three bytes.
    {"1.3.0.9.10.99.100.101.119.127.128.255.16383.16384", kPmsObjectId, "1.39.100.127.0"},
};

// SNMPv1 has neither Counter64 nor the three exception values, so these are kept apart. 4294967296
// has a high half of 1 and a low half of 0, which shows swapped halves at once.
const Sample kV2Only[] = {
    {"1.3.6.1.2.1.31.1.1.1.6.1", kPmsCounter64, "18446744073709551615"},
    {"1.3.6.1.2.1.31.1.1.1.10.1", kPmsCounter64, "4294967296"},
    {"1.3.6.1.2.1.1.6.0", kPmsNoSuchObject, nullptr},
    {"1.3.6.1.2.1.1.7.0", kPmsNoSuchInstance, nullptr},
    {"1.3.6.1.2.1.1.8.0", kPmsEndOfMibView, nullptr},
};

std::vector<Sample> samples_for(long version) {
  std::vector<Sample> out(std::begin(kEveryType), std::end(kEveryType));
  if (version != SNMP_VERSION_1) out.insert(out.end(), std::begin(kV2Only), std::end(kV2Only));
  return out;
}

std::string hex_of(const void* data, size_t size) { return to_hex(static_cast<const uint8_t*>(data), size); }

// "name|kind|value" for one net-snmp variable.
std::string describe(const netsnmp_variable_list* var) {
  // Both describe overloads must produce the same text for the same varbind, as the tests compare
  // their results directly. The kind is printed as a number, which works because the kPms
  // constants equal net-snmp's type tags.
  std::string value;
  switch (var->type) {
    case ASN_INTEGER: value = std::to_string(*var->val.integer); break;
    case ASN_COUNTER:
    case ASN_GAUGE:
    // net-snmp keeps these unsigned 32-bit values in a long. The mask gives the same text even if
    // the long was sign-extended: -1 prints as 4294967295.
    case ASN_TIMETICKS: value = std::to_string(static_cast<unsigned long>(*var->val.integer) & 0xFFFFFFFFul); break;
    case ASN_COUNTER64:
      value =
          std::to_string((static_cast<unsigned long long>(var->val.counter64->high) << 32) | var->val.counter64->low);
      break;
    // val_len counts bytes, so it is divided by the size of one arc to get the number of arcs.
    case ASN_OBJECT_ID: value = oid_to_text(var->val.objid, var->val_len / sizeof(oid)); break;
    case ASN_OCTET_STR:
    case ASN_OPAQUE:
    // Hex keeps zero bytes and unprintable ones visible in the comparison and in failure messages.
    case ASN_IPADDRESS: value = hex_of(var->val.string, var->val_len); break;
    default: break;
  }
  return oid_to_text(var->name, var->name_length) + "|" + std::to_string(var->type) + "|" + value;
}

std::string describe(const IPmsVarBind* varbind) {
  // Mirrors the net-snmp overload kind by kind. Null and the exception values fall to the default
  // and leave the text empty, as they do there.
  const IPmsValue* value = varbind->get_value();
  std::string text;
  switch (value->get_type()) {
    case kPmsInteger: text = std::to_string(value->get_int32()); break;
    case kPmsCounter32:
    case kPmsGauge32:
    case kPmsTimeTicks:
    case kPmsCounter64:
    case kPmsObjectId: text = text_of(value); break;
    case kPmsOctetString:
    case kPmsOpaque:
    case kPmsIpAddress: {
      size_t length = 0;
      const uint8_t* bytes = value->get_bytes(&length);
      text = hex_of(bytes, length);
      break;
    }
    default: break;
  }
  return oid_string(varbind->get_name()) + "|" + std::to_string(value->get_type()) + "|" + text;
}

std::vector<std::string> describe_all(const netsnmp_pdu* pdu) {
  std::vector<std::string> out;
  for (const netsnmp_variable_list* var = pdu->variables; var; var = var->next_variable) out.push_back(describe(var));
  return out;
}

std::vector<std::string> describe_all(const IPmsPdu* pdu) {
  std::vector<std::string> out;
  const IPmsVarBindList* list = pdu->get_varbinds();
  // A PDU without a varbind list counts as having no varbinds.
  for (size_t i = 0; list && i < list->count(); ++i) out.push_back(describe(list->at(i)));
  return out;
}

// Adds a sample to a net-snmp PDU through its own typed value setters.
void add_to_netsnmp(netsnmp_pdu* pdu, const Sample& sample) {
  std::vector<oid> name = text_to_oid(sample.name);
  auto value = value_of(sample.kind, sample.text);
  u_char type = static_cast<u_char>(sample.kind);
  // These locals sit outside the switch because data points into one of them, or into value, until
  // net-snmp copies the bytes in the call at the end. net-snmp expects integers as a long, hence
  // the type and the size.
  long number = 0;
  struct counter64 wide {};
  std::vector<oid> objid;
  const void* data = nullptr;
  size_t size = 0;
  switch (sample.kind) {
    case kPmsInteger:
      number = value->get_int32();
      data = &number, size = sizeof number;
      break;
    case kPmsCounter32:
    case kPmsGauge32:
    case kPmsTimeTicks:
      number = static_cast<long>(value->get_uint32());
      data = &number, size = sizeof number;
      break;
    case kPmsCounter64:
      wide.high = value->get_high32();
      wide.low = value->get_low32();
      data = &wide, size = sizeof wide;
      break;
    case kPmsObjectId:
      objid = text_to_oid(sample.text);
      // The size is given in bytes here, not in arcs.
      data = objid.data(), size = objid.size() * sizeof(oid);
      break;
    case kPmsOctetString:
    case kPmsOpaque:
    case kPmsIpAddress: data = value->get_bytes(&size); break;
    // Null and the exception values go in with a null pointer and size 0.
    default: break;
  }
  // A failed ASSERT leaves just this helper; the calling test carries on with its next sample.
  ASSERT_NE(snmp_pdu_add_variable(pdu, name.data(), name.size(), type, data, size), nullptr) << sample.name;
}

void add_to_devlink(IPmsPdu* pdu, const Sample& sample) { add_varbind(pdu, sample.name, sample.kind, sample.text); }

struct Command {
  int netsnmp;
  int devlink;
};
// Pairs each net-snmp command with its counterpart here, so both directions run over the same
// list.
const Command kCommands[] = {
    {SNMP_MSG_GET, kPduGetRequest},    {SNMP_MSG_GETNEXT, kPduGetNextRequest}, {SNMP_MSG_SET, kPduSetRequest},
    {SNMP_MSG_RESPONSE, kPduResponse}, {SNMP_MSG_GETBULK, kPduGetBulkRequest},
};

class NetSnmpOracle : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, since net-snmp has to be initialised before its
  // functions are used.
  static void SetUpTestSuite() { netsnmp_init_once(); }
};

TEST_F(NetSnmpOracle, MessagesBuiltByNetSnmpDecodeToTheSameVarbinds) {
  for (long version : {SNMP_VERSION_1, SNMP_VERSION_2c}) {
    for (const Command& command : kCommands) {
      // GETBULK came with SNMPv2, so version 1 has no such message to build.
      if (command.netsnmp == SNMP_MSG_GETBULK && version == SNMP_VERSION_1) continue;
      SCOPED_TRACE(testing::Message() << "version " << version << " command " << std::hex << command.netsnmp);
      NetSnmpPdu pdu(snmp_pdu_create(command.netsnmp));
      // Four different bytes, so an id read in the wrong byte order cannot match by accident.
      pdu->reqid = 0x12345678;
      if (command.netsnmp == SNMP_MSG_GETBULK) {
        // In net-snmp these two names are aliases for errstat and errindex, which is why the
        // comparisons of error status and index further down also hold for GETBULK, with 1 and 10.
        pdu->non_repeaters = 1;
        pdu->max_repetitions = 10;
      } else if (command.netsnmp == SNMP_MSG_RESPONSE) {
        pdu->errstat = SNMP_ERR_NOSUCHNAME;
        // Error indexes count from 1, so 2 marks the varbind at position 1.
        pdu->errindex = 2;
      }
      for (const Sample& sample : samples_for(version)) add_to_netsnmp(pdu.pdu, sample);
      Bytes bytes = netsnmp_build(pdu.pdu, version, "community");
      ASSERT_FALSE(bytes.empty());

      Decoded decoded = decode(bytes);
      ASSERT_EQ(decoded.status, 0) << to_hex(bytes);
      EXPECT_EQ(decoded.target()->get_version(), version);
      EXPECT_STREQ(community_of(decoded.target()), "community");
      EXPECT_EQ(decoded.pdu()->get_type(), command.devlink);
      EXPECT_EQ(decoded.pdu()->get_request_id(), 0x12345678);
      EXPECT_EQ(decoded.pdu()->get_error_status(), pdu->errstat);
      EXPECT_EQ(decoded.pdu()->get_error_index(), pdu->errindex);
      EXPECT_EQ(describe_all(decoded.pdu()), describe_all(pdu.pdu));
      if (command.netsnmp == SNMP_MSG_RESPONSE) {
        // The decoder passes the message's error on to the varbind it names; the first varbind
        // must stay marked as not failed.
        EXPECT_EQ(decoded.pdu()->get_varbinds()->at(1)->get_status(), SNMP_ERR_NOSUCHNAME);
        EXPECT_EQ(decoded.pdu()->get_varbinds()->at(0)->get_status(), kVarBindNotFailed);
      }
    }
  }
}

TEST_F(NetSnmpOracle, MessagesWrittenHereParseInNetSnmp) {
  for (long version : {SNMP_VERSION_1, SNMP_VERSION_2c}) {
    for (const Command& command : kCommands) {
      if (command.netsnmp == SNMP_MSG_GETBULK && version == SNMP_VERSION_1) continue;
      SCOPED_TRACE(testing::Message() << "version " << version << " command " << std::hex << command.netsnmp);
      // A negative request id checks that the sign survives the trip.
      auto pdu = make_pdu(command.devlink, -2);
      pdu->set_error_status(command.devlink == kPduResponse ? 5 : 0);
      // For GETBULK this field carries max-repetitions, so the message asks for 30, with 0
      // non-repeaters from the status field.
      pdu->set_error_index(command.devlink == kPduGetBulkRequest ? 30 : 3);
      for (const Sample& sample : samples_for(version)) add_to_devlink(pdu.get(), sample);
      auto target = community_target(static_cast<int>(version), "write community");
      Bytes bytes = encode(pdu.get(), target.get());
      ASSERT_FALSE(bytes.empty());

      NetSnmpPdu parsed(netsnmp_parse(bytes));
      ASSERT_NE(parsed.pdu, nullptr) << to_hex(bytes);
      EXPECT_EQ(parsed->version, version);
      // The community is a counted byte string in net-snmp, so it is built from its length and not
      // read up to a zero byte.
      EXPECT_EQ(std::string(reinterpret_cast<char*>(parsed->community), parsed->community_len), "write community");
      EXPECT_EQ(parsed->command, command.netsnmp);
      EXPECT_EQ(parsed->reqid, -2);
      EXPECT_EQ(parsed->errstat, pdu->get_error_status());
      EXPECT_EQ(parsed->errindex, pdu->get_error_index());
      EXPECT_EQ(describe_all(parsed.pdu), describe_all(pdu.get()));

      // The same PDU built by net-snmp is the same message, byte for byte.
      NetSnmpPdu twin(snmp_pdu_create(command.netsnmp));
      twin->reqid = -2;
      // The values come from the parsed message, already checked above against the PDU that was
      // encoded.
      twin->errstat = parsed->errstat;
      twin->errindex = parsed->errindex;
      for (const Sample& sample : samples_for(version)) add_to_netsnmp(twin.pdu, sample);
      // Compared as hex so that a mismatch prints readable bytes.
      EXPECT_EQ(to_hex(netsnmp_build(twin.pdu, version, "write community")), to_hex(bytes));
    }
  }
}

TEST_F(NetSnmpOracle, Version1TrapsBothWays) {
  const struct {
    const char* enterprise;
    long generic;
    long specific;
    // The trap OID is the enterprise, then 0, then a number: the specific code for an
    // enterprise-specific trap, as in 99.0.17, otherwise the generic code plus one. linkUp is
    // generic 3 and ends in 4; coldStart is 0 and ends in 1.
    const char* trap_oid;
  } traps[] = {
      {"1.3.6.1.4.1.99", SNMP_TRAP_ENTERPRISESPECIFIC, 17, "1.3.6.1.4.1.99.0.17"},
      {"1.3.6.1.6.3.1.1.5", SNMP_TRAP_LINKUP, 0, "1.3.6.1.6.3.1.1.5.0.4"},
      {"1.3.6.1.6.3.1.1.5", SNMP_TRAP_COLDSTART, 0, "1.3.6.1.6.3.1.1.5.0.1"},
  };
  for (const auto& t : traps) {
    SCOPED_TRACE(t.trap_oid);
    NetSnmpPdu pdu(snmp_pdu_create(SNMP_MSG_TRAP));
    std::vector<oid> enterprise = text_to_oid(t.enterprise);
    // A heap copy is needed because net-snmp frees the enterprise together with its PDU; the
    // vector's own storage must not be handed over.
    pdu->enterprise = snmp_duplicate_objid(enterprise.data(), enterprise.size());
    pdu->enterprise_length = enterprise.size();
    pdu->trap_type = t.generic;
    pdu->specific_type = t.specific;
    pdu->time = 123456;
    const uint8_t agent[4] = {192, 168, 7, 9};
    std::memcpy(pdu->agent_addr, agent, 4);
    add_to_netsnmp(pdu.pdu, kEveryType[0]);
    Bytes bytes = netsnmp_build(pdu.pdu, SNMP_VERSION_1, "public");
    ASSERT_FALSE(bytes.empty());
    Decoded decoded = decode(bytes);
    ASSERT_EQ(decoded.status, 0) << to_hex(bytes);
    EXPECT_EQ(decoded.pdu()->get_type(), kPduTrap);
    EXPECT_EQ(oid_string(decoded.pdu()->get_trap_oid()), t.trap_oid);
    EXPECT_EQ(decoded.pdu()->get_time_stamp()->get_uint32(), 123456u);
    EXPECT_EQ(describe_all(decoded.pdu()), describe_all(pdu.pdu));

    // Written here from the trap OID, net-snmp reads the same trap fields.
    auto target = community_target(kSnmpVersion1, "public");
    // The decoded PDU is encoded again as it is, so enterprise, generic and specific codes have to
    // come back out of the trap OID: a final 4 must turn into generic 3 again.
    Bytes ours = encode(decoded.pdu(), target.get());
    NetSnmpPdu parsed(netsnmp_parse(ours));
    ASSERT_NE(parsed.pdu, nullptr) << to_hex(ours);
    EXPECT_EQ(parsed->command, SNMP_MSG_TRAP);
    EXPECT_EQ(oid_to_text(parsed->enterprise, parsed->enterprise_length), t.enterprise);
    EXPECT_EQ(parsed->trap_type, t.generic);
    EXPECT_EQ(parsed->specific_type, t.specific);
    EXPECT_EQ(parsed->time, 123456);
    EXPECT_EQ(describe_all(parsed.pdu), describe_all(pdu.pdu));
  }
}

// Longer encodings than the fewest bytes, whose extra leading bytes are only
// zero or sign bytes, carry the value whole: both decoders read them alike.
TEST_F(NetSnmpOracle, RedundantLeadingBytesReadAsNetSnmpReadsThem) {
  const Bytes name = tlv(0x06, {0x2b, 6, 1, 2, 1, 1, 5, 0});
  // Wraps one value element, and optionally a request id element, in a complete response. The
  // version is 1, SNMPv2c on the wire, because some cases carry a Counter64. Passing encoded
  // elements lets a case choose bytes that the integer helper would shorten.
  auto response = [&](const Bytes& value, const Bytes& request_id = tlv(0x02, {7})) {
    return message(1, tlv(0xA2, cat({request_id, integer(0), integer(0), tlv(0x30, varbind(name, value))})));
  };
  // Must stay under 256 bytes, since the first two cases write its size into the last length byte
  // alone.
  const Bytes inner = cat({integer(1), octets("public"), request_pdu(0xA2, varbind(name, integer(5)), 7)});
  // The redundant bytes sit either in a length or in a value. FF FF FF FF FE is still -2, and
  // three zero bytes before FF FF FF FF leave a gauge at 4294967295, although both are longer than
  // the four bytes such a value needs.
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"message length in four bytes", raw_tlv(0x30, {0x84, 0, 0, 0, static_cast<uint8_t>(inner.size())}, inner)},
      {"message length in five bytes", raw_tlv(0x30, {0x85, 0, 0, 0, 0, static_cast<uint8_t>(inner.size())}, inner)},
      {"octet string length in two bytes", response(raw_tlv(0x04, {0x82, 0, 3}, {'a', 'b', 'c'}))},
      {"negative integer with sign bytes", response(tlv(0x02, {0xFF, 0xFF, 0xFF, 0xFF, 0xFE}))},
      {"smallest integer with sign bytes", response(tlv(0x02, {0xFF, 0xFF, 0x80, 0, 0, 0}))},
      {"integer with zero bytes", response(tlv(0x02, {0, 0, 0, 0, 0, 5}))},
      {"request id with zero bytes", response(integer(1), tlv(0x02, {0, 0, 0, 0, 7}))},
      {"gauge with zero bytes", response(tlv(0x42, {0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}))},
      {"counter with zero bytes", response(tlv(0x41, {0, 0, 0, 0, 0, 9}))},
      {"counter64 of nine bytes", response(tlv(0x46, cat({{0}, Bytes(8, 0xFF)})))},
      {"counter64 with zero bytes", response(tlv(0x46, {0, 0, 0, 0, 0, 0, 1}))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // net-snmp's own reading serves as the expected result, so no decoded values are written out
    // by hand. It must accept the bytes itself, or the comparison would mean nothing.
    NetSnmpPdu expected(netsnmp_parse(c.bytes));
    ASSERT_NE(expected.pdu, nullptr) << to_hex(c.bytes);
    Decoded decoded = decode(c.bytes);
    EXPECT_EQ(decoded.status, 0) << to_hex(c.bytes);
    // The failure is already recorded; skipping on avoids reading a PDU that was not decoded and
    // lets the remaining cases run.
    if (decoded.status != 0) continue;
    EXPECT_EQ(decoded.pdu()->get_request_id(), expected->reqid);
    EXPECT_EQ(describe_all(decoded.pdu()), describe_all(expected.pdu));
  }
}

}  // namespace
}  // namespace devlink_test
