/*
 * Pins down OIDs held as dotted text with a cached count of sub-identifiers. The tests edit one
 * OID by text, by sub-identifier, by another OID or by an encoded index value, then read it back
 * through oid_string() and, after many of the edits, recount it with expect_exact_count(). Calls
 * that take parts off the head shorten the source, so later checks in a test depend on what the
 * earlier ones left. Several refused calls are followed by a check that the OID kept its old
 * content.
 */
#include <gtest/gtest.h>

#include "devlink/support/snmp_test_support.h"

namespace devlink_test {
namespace {

// The cached count must always equal the number of sub-identifiers.
void expect_exact_count(const IPmsOid* oid) {
  const std::string text = oid_string(oid);
  // Dots plus one gives the count, so "1.3.6" has 2 dots and 3 sub-identifiers; empty text is
  // handled apart because it would otherwise count as 1.
  size_t count = text.empty() ? 0 : 1 + static_cast<size_t>(std::count(text.begin(), text.end(), '.'));
  EXPECT_EQ(oid->length(), count) << text;
}

TEST(PmsOid, SyntaxCheck) {
  for (const char* valid : {"", "0", "1.3.6.1.0", "2.999.4294967296"}) {
    PmsPtr<IPmsOid> oid(create_oid());
    // set_text() is not checked for a result here: the object takes the text and is_valid() judges
    // it, while create_oid_from_text() below refuses bad text outright with null and a status.
    oid->set_text(valid);
    EXPECT_TRUE(oid->is_valid()) << valid;
  }
  for (const char* invalid : {"1.3.6.01", "1..3", ".1.3", "1.3.", "1.3.-6", "1. 3", "+1", "1.3a"}) {
    PmsPtr<IPmsOid> oid(create_oid());
    oid->set_text(invalid);
    EXPECT_FALSE(oid->is_valid()) << invalid;
    int status = 0;
    EXPECT_EQ(create_oid_from_text(invalid, &status), nullptr);
    EXPECT_EQ(status, kErrInvalidArg);
  }
  int status = -1;
  // Null text is not an error for the factory, unlike malformed text: it yields an empty OID, and
  // status, preset to -1, must be written as 0.
  PmsPtr<IPmsOid> empty(create_oid_from_text(nullptr, &status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(empty->length(), 0u);
}

TEST(PmsOid, CompareOrdersAsTextAndKnowsAncestors) {
  const struct {
    const char* own;
    const char* other;
    int relation;
  } cases[] = {
      {"1.3.6.1", "1.3.6.1.2", kOidAncestor},
      {"1.3.6.1.2", "1.3.6.1", kOidDescendant},
      {"1.3.6.10", "1.3.6.1", kOidAfter},
      {"1.3.6.1.10", "1.3.6.1.9", kOidBefore},
      {"1.3.6.1", "1.3.6.1", kOidEqual},
      {"1.3.6.1", "1.3.6.10", kOidBefore},
      {"", "1.3", kOidBefore},
  };
  for (const auto& c : cases) {
    auto own = oid_of(c.own);
    auto other = oid_of(c.other);
    int status = -1;
    EXPECT_EQ(own->compare_text(c.other, &status), c.relation) << c.own << " " << c.other;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(own->compare(other.get()), c.relation);
  }
  int status = 0;
  EXPECT_EQ(oid_of("1.3")->compare_text(nullptr, &status), -1);
  EXPECT_EQ(status, kErrInvalidArg);
}

TEST(PmsOid, EraseAndRemovePrefix) {
  // A count reaching past the end is cut to what is there: {3, 5} on five sub-identifiers removes
  // two. A start equal to the length, as in {5, 1}, is refused and the OID stays whole.
  const struct {
    size_t start;
    size_t count;
    const char* result;
    int status;
  } erases[] = {
      {2, 1, "1.3.1.2", 0}, {3, kPmsAll, "1.3.6", 0}, {3, 5, "1.3.6", 0},
      {0, 2, "6.1.2", 0},   {0, kPmsAll, "", 0},      {5, 1, "1.3.6.1.2", kErrInvalidArg},
  };
  for (const auto& e : erases) {
    auto oid = oid_of("1.3.6.1.2");
    EXPECT_EQ(oid->erase(e.start, e.count), e.status);
    EXPECT_EQ(oid_string(oid.get()), e.result);
    expect_exact_count(oid.get());
  }
  EXPECT_EQ(oid_of("")->erase(0, 1), kErrInvalidArg);

  auto oid = oid_of("1.3.6.1.2");
  EXPECT_EQ(oid->remove_prefix_text("1.3.7"), kErrInvalidArg);
  // The OID's whole text is the beginning of "1.3.6.1.20", yet this is no prefix of it and nothing
  // may be removed.
  EXPECT_EQ(oid->remove_prefix_text("1.3.6.1.20"), kErrInvalidArg);
  EXPECT_EQ(oid->remove_prefix_text("1.3.6"), 0);
  EXPECT_EQ(oid_string(oid.get()), "1.2");
  auto prefix = oid_of("1.2");
  EXPECT_EQ(oid->remove_prefix(prefix.get()), 0);
  EXPECT_EQ(oid_string(oid.get()), "");
}

TEST(PmsOid, SubIdentifierAccess) {
  auto oid = oid_of("1.3.6");
  int status = 0;
  EXPECT_EQ(oid->element_at(2, &status), 6u);
  // 0xFFFFFFFF is also a legal sub-identifier, as set_uint32() shows below, so only the status
  // tells a failed read from a real value. A position past the end gives kErrNoData, an empty OID
  // kErrNotBound.
  EXPECT_EQ(oid->element_at(3, &status), 0xFFFFFFFFu);
  EXPECT_EQ(status, kErrNoData);
  EXPECT_EQ(oid->get_uint32(&status), 1u);
  EXPECT_EQ(oid->take_first_subid(&status), 1u);
  EXPECT_EQ(oid_string(oid.get()), "3.6");
  auto empty = oid_of("");
  EXPECT_EQ(empty->take_first_subid(&status), 0xFFFFFFFFu);
  EXPECT_EQ(status, kErrNotBound);
  EXPECT_EQ(empty->element_at(0, &status), 0xFFFFFFFFu);
  EXPECT_EQ(status, kErrNotBound);
  // Replaces the whole OID, not just its first sub-identifier: the "3.6" left above is gone.
  oid->set_uint32(4294967295u);
  EXPECT_EQ(oid_string(oid.get()), "4294967295");
  expect_exact_count(oid.get());
}

TEST(PmsOid, AppendingKeepsTheCountExact) {
  PmsPtr<IPmsOid> oid(create_oid());
  EXPECT_EQ(oid->append_subid(1), 0);
  EXPECT_EQ(oid->append_subid(3), 0);
  auto ab = value_of(kPmsOctetString, "ab");
  // With false the octets follow their own length, so "ab" becomes 2.97.98.
  EXPECT_EQ(oid->append_index(ab.get(), false), 0);
  EXPECT_EQ(oid_string(oid.get()), "1.3.2.97.98");
  EXPECT_EQ(oid->length(), 5u);
  EXPECT_EQ(oid->append_text("6.1"), 0);
  EXPECT_EQ(oid->append_text(""), 0);
  expect_exact_count(oid.get());
  auto tail = oid_of("4.1");
  EXPECT_EQ(oid->append_oid(tail.get()), 0);
  // Appending an OID to itself must read the source as it was before the call: nine
  // sub-identifiers become exactly eighteen.
  EXPECT_EQ(oid->append_oid(oid.get()), 0);
  EXPECT_EQ(oid_string(oid.get()), "1.3.2.97.98.6.1.4.1.1.3.2.97.98.6.1.4.1");
  expect_exact_count(oid.get());
  EXPECT_EQ(oid->append_oid(nullptr), kErrInvalidArg);
  EXPECT_EQ(oid->append_index(nullptr, false), kErrInvalidArg);
  EXPECT_EQ(oid->append_index_text("10.0.0.1", kPmsIpAddress, true), 0);
  EXPECT_EQ(oid->append_index_text("x", 0x47, true), kErrInvalidArg);
  EXPECT_EQ(oid->append_index_text(nullptr, kPmsIpAddress, true), kErrInvalidArg);
  EXPECT_TRUE(oid->is_valid());
  expect_exact_count(oid.get());
}

TEST(PmsOid, TakingTheHeadMovesItOut) {
  auto oid = oid_of("1.3.6.1.2.1");
  int status = -1;
  PmsPtr<IPmsOid> head(oid->take_head(4, &status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(oid_string(head.get()), "1.3.6.1");
  EXPECT_EQ(oid_string(oid.get()), "2.1");
  // Asking for more than is left is allowed: 9 is wanted, the two remaining come out as "2.1" and
  // the OID ends up empty.
  std::unique_ptr<CPmsByteString> text(oid->take_head_text(9, &status));
  EXPECT_STREQ(text->c_str(), "2.1");
  EXPECT_EQ(oid_string(oid.get()), "");

  // A value that refuses the head leaves the OID as it was.
  auto refusing = oid_of("10.0.0");
  auto ip = value_of(kPmsIpAddress, nullptr);
  EXPECT_EQ(refusing->take_head_into(ip.get(), 2), 0);
  EXPECT_EQ(oid_string(refusing.get()), "10.0.0");
  EXPECT_EQ(refusing->take_head_into(nullptr, 2), kErrInvalidArg);
}

TEST(PmsOid, IndexesComeOffTheHead) {
  // The first eight sub-identifiers form the UDP address, its port held as two octets (0 and 161);
  // 2.97.98 is "ab" behind its length, and 7 is left over, twelve in all.
  auto oid = oid_of("1.6.192.168.0.1.0.161.2.97.98.7");
  int status = -1;
  PmsPtr<IPmsValue> peeked(oid->peek_index(kPmsUdpAddress, &status, false));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(text_of(peeked.get()), "192.168.0.1/161");
  EXPECT_EQ(oid->length(), 12u);
  PmsPtr<IPmsValue> udp(oid->take_index(kPmsUdpAddress, &status, false, -1));
  EXPECT_EQ(text_of(udp.get()), "192.168.0.1/161");
  PmsPtr<IPmsValue> octets(oid->take_index(kPmsOctetString, &status, false, -1));
  EXPECT_EQ(text_of(octets.get()), "ab");
  EXPECT_EQ(oid_string(oid.get()), "7");
  // A lone 7 cannot form an IP address, so the call returns null and must not consume it.
  EXPECT_EQ(oid->take_index(kPmsIpAddress, &status, false, -1), nullptr);
  EXPECT_EQ(status, kErrBadIndexForm);
  EXPECT_EQ(oid_string(oid.get()), "7");

  auto implied = oid_of("97.98.99.100");
  auto part = value_of(kPmsOctetString, nullptr);
  // An implied index carries no length of its own, so the limit of 3 decides where it ends:
  // 97.98.99 becomes "abc" and 100 stays.
  EXPECT_EQ(implied->take_index_into(part.get(), true, 3), 0);
  EXPECT_EQ(text_of(part.get()), "abc");
  EXPECT_EQ(oid_string(implied.get()), "100");

  auto target = oid_of("9.9");
  auto ip = value_of(kPmsIpAddress, "10.0.0.1");
  // The old "9.9" is replaced, not extended, and the four address octets get their length in
  // front.
  EXPECT_EQ(target->set_from_index(ip.get(), false), 0);
  EXPECT_EQ(oid_string(target.get()), "4.10.0.0.1");
  EXPECT_EQ(target->set_from_index(nullptr, false), kErrInvalidArg);
}

TEST(PmsOid, CopiesAndBytes) {
  auto oid = oid_of("1.3.6.1");
  PmsPtr<IPmsOid> copy(oid->clone());
  EXPECT_TRUE(copy->equals(oid.get()));
  copy->append_subid(5);
  EXPECT_FALSE(copy->equals(oid.get()));
  EXPECT_EQ(copy->copy_from(oid.get()), 0);
  EXPECT_TRUE(copy->equals(oid.get()));
  expect_exact_count(copy.get());
  EXPECT_EQ(copy->set_bytes("2.5", 3), 0);
  EXPECT_EQ(oid_string(copy.get()), "2.5");
  // Refused input leaves the earlier "2.5" in place, hence the length of 2 below.
  EXPECT_EQ(copy->set_bytes(nullptr, 0), kErrInvalidArg);
  EXPECT_EQ(copy->length(), 2u);
  copy->clear();
  EXPECT_EQ(copy->length(), 0u);
}

}  // namespace
}  // namespace devlink_test
