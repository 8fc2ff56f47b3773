/*
 * Covers the two kinds of SNMP target, by community and by v3 credentials, through their common
 * interface and through the views that query_interface() gives. FakeAddress stands in for a
 * network address, so that copying, and failure to copy, can be tested without any networking.
 * Setters copy what they are given, clones carry the address and credentials along, and each kind
 * compares by its own rules. Both factories and the behaviour of unset targets are checked too.
 */
#include <gtest/gtest.h>

#include <string>

#include "devlink/support/snmp_test_support.h"

namespace devlink_test {
namespace {

// An address of host text, protocol and port, enough for the targets.
class FakeAddress final : public IPmcNetworkAddress {
 public:
  FakeAddress(std::string host, uint16_t port) : host_(std::move(host)), port_(port) {}
  void destroy() override { delete this; }
  int set_text(const char* text) override { return text ? (host_ = text, 0) : kErrInvalidArg; }
  // Zero for the protocol or the port means keep the present one; null text is refused before
  // anything is changed.
  int set(const char* text, int protocol, uint16_t port) override {
    if (!text) return kErrInvalidArg;
    host_ = text;
    if (protocol) protocol_ = protocol;
    if (port) port_ = port;
    return 0;
  }
  CPmsByteString* host_text_object() override { return nullptr; }
  int get(std::unique_ptr<CPmsByteString>*, int*, uint16_t*) const override { return kErrNotSupported; }
  int set_protocol(int protocol) override { return protocol_ = protocol, 0; }
  int set_port(uint16_t port) override { return port_ = port, 0; }
  int protocol() const override { return protocol_; }
  uint16_t port() const override { return port_; }
  // The port is left out of the comparison, so addresses differing only in it are equal.
  bool equals(const IPmcNetworkAddress* other) const override {
    return other && host_ == other->host_text() && protocol_ == other->protocol();
  }
  int clone(IPmcNetworkAddress** out) const override {
    // Lets a test make the copy fail on demand; out is not written in that case.
    if (fail_clone) return kErrNoMemory;
    *out = new FakeAddress(host_, port_);
    return 0;
  }
  bool is_numeric() const override { return true; }
  int normalize() override { return 0; }
  // An empty host is reported as null, not as empty text.
  const char* host_text() const override { return host_.empty() ? nullptr : host_.c_str(); }

  bool fail_clone = false;

 private:
  std::string host_;
  int protocol_ = kProtocolUdpIpv4;
  uint16_t port_;
};

IPmsCommunityTarget* community_view(IPmsSnmpTarget* target) {
  void* view = nullptr;
  // The pointer travels as void*, so it may only be cast to the interface that belongs to the
  // requested view. A target without that view gives null.
  return target->query_interface(kTargetViewCommunity, &view) == 0 ? static_cast<IPmsCommunityTarget*>(view) : nullptr;
}

TEST(PmsSnmpTarget, NewCommunityTargetIsUnset) {
  PmsPtr<CPmsCommunityTarget> target(create_community_target());
  // Unset fields do not share one marker: version and timeout start at -1, but retries, message
  // size and port at 0.
  EXPECT_EQ(target->get_version(), -1);
  EXPECT_EQ(target->get_timeout(), -1);
  EXPECT_EQ(target->get_retries(), 0);
  EXPECT_EQ(target->get_max_message_size(), 0u);
  EXPECT_EQ(target->get_port(), 0);
  EXPECT_EQ(target->get_address(), nullptr);
  EXPECT_EQ(target->get_community(), nullptr);
  EXPECT_EQ(target->get_security_kind(), kSecurityCommunity);
  target->set_community("public");
  target->reset();
  EXPECT_EQ(target->get_community(), nullptr);
}

TEST(PmsSnmpTarget, CommunityTargetsCompareByCommunityOnly) {
  auto a = community_target(kSnmpVersion1, "public");
  auto b = community_target(kSnmpVersion2c, "public");
  FakeAddress address("10.0.0.5", 161);
  // Version, address and port now all differ between the two, and they still compare equal because
  // the community is the same.
  b->set_address(&address);
  b->set_port(161);
  EXPECT_TRUE(a->equals(b.get()));
  community_view(b.get())->set_community("private");
  EXPECT_FALSE(a->equals(b.get()));
  // Two unset communities count as equal, but a v3 target is unequal from either side.
  community_view(a.get())->set_community(nullptr);
  community_view(b.get())->set_community(nullptr);
  EXPECT_TRUE(a->equals(b.get()));
  PmsPtr<CPmsV3Target> v3(create_v3_target());
  EXPECT_FALSE(a->equals(v3.get()));
  EXPECT_FALSE(v3->equals(a.get()));
  EXPECT_FALSE(a->equals(nullptr));
}

TEST(PmsSnmpTarget, AddressIsCopiedAndOwned) {
  auto target = community_target(kSnmpVersion1, "public");
  FakeAddress address("10.0.0.5", 161);
  EXPECT_EQ(target->set_address(&address), 0);
  ASSERT_NE(target->get_address(), nullptr);
  EXPECT_NE(target->get_address(), &address);
  EXPECT_STREQ(target->get_address()->host_text(), "10.0.0.5");
  address.fail_clone = true;
  // The old address is gone even though the new one could not be copied: after a failure the
  // target has none, so a caller cannot count on the earlier one.
  EXPECT_EQ(target->set_address(&address), kErrNoMemory);
  EXPECT_EQ(target->get_address(), nullptr);
  address.fail_clone = false;
  target->set_address(&address);
  target->set_timeout(1000);
  int status = -1;
  PmsPtr<IPmsSnmpTarget> copy(target->clone(&status));
  EXPECT_EQ(status, 0);
  EXPECT_STREQ(copy->get_address()->host_text(), "10.0.0.5");
  EXPECT_EQ(copy->get_timeout(), 1000);
  EXPECT_STREQ(community_view(copy.get())->get_community(), "public");
  EXPECT_EQ(target->set_address(nullptr), 0);
  EXPECT_EQ(target->get_address(), nullptr);
}

TEST(PmsSnmpTarget, CopyFromTheOtherClassCopiesOnlyTheCommonPart) {
  PmsPtr<CPmsV3Target> v3(create_v3_target());
  v3->set_version(kSnmpVersion3);
  v3->set_retries(2);
  auto target = community_target(kSnmpVersion1, "public");
  // The error does not mean nothing happened: the shared fields, version and retries, have already
  // been taken over when the call reports that the classes differ.
  EXPECT_EQ(target->copy_from(v3.get()), kErrInvalidArg);
  EXPECT_EQ(target->get_version(), kSnmpVersion3);
  EXPECT_EQ(target->get_retries(), 2);
  EXPECT_EQ(target->copy_from(nullptr), kErrInvalidArg);
  EXPECT_EQ(v3->copy_from(target.get()), kErrInvalidArg);
}

// A pass phrase that is replaced leaves none of its bytes behind the new
// one's end.
TEST(PmsSnmpTarget, ReplacedPassPhrasesAreWiped) {
  PmsPtr<CPmsV3Target> target(create_v3_target());
  // Runs the same steps for both pass phrases through member pointers, pairing each setter with
  // its getter.
  for (auto set : {&CPmsV3Target::set_auth_pass_phrase, &CPmsV3Target::set_priv_pass_phrase}) {
    auto get = set == &CPmsV3Target::set_auth_pass_phrase ? &CPmsV3Target::get_auth_pass_phrase
                                                          : &CPmsV3Target::get_priv_pass_phrase;
    ASSERT_EQ(((*target).*set)("a-long-secret-pass-phrase"), 0);
    const char* field = ((*target).*get)();
    ASSERT_EQ(((*target).*set)("new"), 0);
    // The same address proves the buffer is reused in place, so the bytes read below really are
    // those that held the old phrase.
    EXPECT_EQ(((*target).*get)(), field);
    // The old phrase has 25 characters plus its terminator, 26 bytes. After "new" the other 23
    // must be zero, and the length is given explicitly because a plain string read would stop at
    // the first zero.
    std::string expected(26, '\0');
    expected.replace(0, 3, "new");
    EXPECT_EQ(std::string(field, 26), expected);
  }
}

TEST(PmsSnmpTarget, V3CredentialsAndQueries) {
  PmsPtr<CPmsV3Target> v3(create_v3_target());
  EXPECT_EQ(v3->get_security_kind(), kSecurityUsm);
  const std::string name32(32, 'u');
  EXPECT_EQ(v3->set_user_name(name32.c_str()), 0);
  // 32 characters is the limit; the 33rd makes the call fail, and the earlier name is kept, not
  // cut or cleared.
  EXPECT_EQ(v3->set_user_name((name32 + "x").c_str()), kErrInvalidArg);
  EXPECT_EQ(v3->get_user_name(), name32);
  v3->set_security_level(2);
  v3->set_auth_protocol(2);
  v3->set_priv_protocol(2);
  v3->set_auth_pass_phrase("auth phrase");
  v3->set_priv_pass_phrase(nullptr);
  EXPECT_STREQ(v3->get_priv_pass_phrase(), "");
  const uint8_t engine[] = {0x80, 0, 0x1F, 0x88};
  // A length of 0 gives an empty engine id, even with a valid pointer.
  v3->set_engine_id(engine, 0);
  EXPECT_EQ(v3->get_engine_id()->length(), 0u);
  v3->set_engine_id(engine, sizeof engine);
  EXPECT_TRUE(v3->get_engine_id()->equals(engine, sizeof engine));
  PmsPtr<IPmsSnmpTarget> copy(v3->clone());
  EXPECT_TRUE(copy->equals(v3.get()));
  void* view = nullptr;
  // The identifier one above kTargetViewV3 is answered with the v3 view as well; the community
  // views below follow the same pattern and give the same pointer for both.
  ASSERT_EQ(copy->query_interface(kTargetViewV3 + 1, &view), 0);
  EXPECT_TRUE(static_cast<IPmsV3Target*>(view)->get_engine_id()->equals(engine, sizeof engine));
  // Writing through the view changes the copy itself, which is why it stops being equal.
  static_cast<IPmsV3Target*>(view)->set_context_name("other");
  EXPECT_FALSE(copy->equals(v3.get()));

  auto community = community_target(kSnmpVersion1, "public");
  // view still holds the pointer from the query above, so the null check shows that a failed query
  // clears it.
  EXPECT_EQ(community->query_interface(kTargetViewV3, &view), kErrUnknownInterface);
  EXPECT_EQ(view, nullptr);
  void* second = nullptr;
  ASSERT_EQ(community->query_interface(kTargetViewCommunity, &view), 0);
  ASSERT_EQ(community->query_interface(kTargetViewCommunity + 1, &second), 0);
  EXPECT_EQ(view, second);
  EXPECT_EQ(community->query_interface(kTargetViewTarget, &view), 0);
  EXPECT_EQ(view, static_cast<void*>(community.get()));
  EXPECT_EQ(v3->query_interface(kTargetViewCommunity, &view), kErrUnknownInterface);
}

TEST(PmsSnmpTarget, FactoryByKindAndCloneWithoutParts) {
  int status = 0;
  // This factory refuses the USM kind; the tests here make v3 targets with create_v3_target().
  EXPECT_EQ(create_target_by_kind(kSecurityUsm, &status), nullptr);
  EXPECT_EQ(status, kErrInvalidArg);
  PmsPtr<IPmsSnmpTarget> target(create_target_by_kind(kSecurityCommunity, &status));
  ASSERT_TRUE(target);
  // Nothing has been set on this target, so cloning and comparing have to cope with a missing
  // address and community.
  PmsPtr<IPmsSnmpTarget> copy(target->clone(&status));
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(copy->equals(target.get()));
  EXPECT_EQ(copy->get_address(), nullptr);
}

}  // namespace
}  // namespace devlink_test
