// The credential object: which fields of a caller's block are taken, the
// defaults that stand in for the rest, and that no byte of an earlier
// secret stays in the object.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <memory>
#include <string>

#include "devlink/snmp/session/nqe_plugin_usm.h"

namespace devlink {
namespace {

// Hands the object back through its own release() rather than delete, so a test that stops at a
// failed assertion still gives it up.
struct UsmDeleter {
  void operator()(INQEPluginUSM* usm) const { usm->release(); }
};
using UsmPtr = std::unique_ptr<INQEPluginUSM, UsmDeleter>;

// Status starts at 1 so that the check for 0 proves the factory wrote it. EXPECT is used because
// gtest's ASSERT macros work only in functions returning void.
UsmPtr make_usm() {
  int status = 1;
  UsmPtr usm(create_plugin_usm(&status));
  EXPECT_EQ(status, 0);
  return usm;
}

NQEUsmInfo block_of(const char* user, int level, int auth, int priv, const char* auth_pass = "",
                    const char* priv_pass = "", const char* context = "") {
  // Zeroing the whole block first leaves zeros behind each text and makes an omitted argument an
  // empty text. The strcpy calls check no lengths, so each text must fit its field with its
  // terminator.
  NQEUsmInfo block{};
  strcpy(block.user_name, user);
  block.security_level = level;
  block.auth_protocol = auth;
  block.priv_protocol = priv;
  strcpy(block.auth_pass_phrase, auth_pass);
  strcpy(block.priv_pass_phrase, priv_pass);
  strcpy(block.context_name, context);
  return block;
}

// The library's default user and pass phrases come from its settings.
class PluginUsmTest : public testing::Test {
 protected:
  // The variables must be set before make_usm() runs, as the tests expect a new object to show
  // them already. The final 1 overwrites a value inherited from the environment.
  void SetUp() override {
    setenv(kUsmDefaultUserVariable, "defuser1", 1);
    setenv(kUsmDefaultAuthPassVariable, "defaultauthphrase001", 1);
    setenv(kUsmDefaultPrivPassVariable, "defaultprivphrase002", 1);
  }
  void TearDown() override {
    unsetenv(kUsmDefaultUserVariable);
    unsetenv(kUsmDefaultAuthPassVariable);
    unsetenv(kUsmDefaultPrivPassVariable);
  }
};

TEST_F(PluginUsmTest, ConstructionGivesTheDefaults) {
  UsmPtr usm = make_usm();
  EXPECT_EQ(usm->get_version(), -1);
  EXPECT_STREQ(usm->get_user_name(), "defuser1");
  EXPECT_EQ(usm->get_security_level(), 2);
  EXPECT_EQ(usm->get_auth_protocol(), 1);
  EXPECT_EQ(usm->get_priv_protocol(), 1);
  EXPECT_STREQ(usm->get_auth_pass_phrase(), "defaultauthphrase001");
  EXPECT_STREQ(usm->get_priv_pass_phrase(), "defaultprivphrase002");
  EXPECT_STREQ(usm->get_context_name(), "");
}

TEST_F(PluginUsmTest, WithoutSettingsTheDefaultTextsAreEmpty) {
  // Drops the variables SetUp() has just set. The fixture calls TearDown() again afterwards, which
  // does no harm because unsetting an absent variable succeeds.
  TearDown();
  UsmPtr usm = make_usm();
  EXPECT_STREQ(usm->get_user_name(), "");
  EXPECT_STREQ(usm->get_auth_pass_phrase(), "");
  EXPECT_STREQ(usm->get_priv_pass_phrase(), "");
}

struct BlockCase {
  const char* name;
  int version;
  NQEUsmInfo block;
  // What the getters must show after the call. Zero is a valid code and is taken, while an empty
  // text keeps its default: the all-zero block gives level 0 but user "defuser1". Level 7, auth 5
  // and priv -1 are out of range and leave 2, 1 and 1. A bad version leaves -1 without stopping
  // the other fields, as the case with version 3 shows.
  int want_version, want_level, want_auth, want_priv;
  const char *want_user, *want_auth_pass, *want_priv_pass, *want_context;
};

TEST_F(PluginUsmTest, SetCredentialsTakesValidFieldsOnly) {
  const BlockCase cases[] = {
      {"all-zero v3", 2, NQEUsmInfo{}, 2, 0, 0, 0, "defuser1", "defaultauthphrase001", "defaultprivphrase002", ""},
      {"version 3 is not a code", 3, block_of("u", 1, 2, 2), -1, 1, 2, 2, "u", "defaultauthphrase001",
       "defaultprivphrase002", ""},
      {"negative version", -5, NQEUsmInfo{}, -1, 0, 0, 0, "defuser1", "defaultauthphrase001", "defaultprivphrase002",
       ""},
      {"codes out of range keep defaults", 1, block_of("", 7, 5, -1), 1, 2, 1, 1, "defuser1", "defaultauthphrase001",
       "defaultprivphrase002", ""},
      {"every text given", 2, block_of("alice", 2, 2, 2, "authpass12", "privpass34", "ctx"), 2, 2, 2, 2, "alice",
       "authpass12", "privpass34", "ctx"},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case, so a kept default cannot be mistaken for a value left by the
    // case before.
    UsmPtr usm = make_usm();
    usm->set_credentials(c.version, &c.block);
    EXPECT_EQ(usm->get_version(), c.want_version);
    EXPECT_EQ(usm->get_security_level(), c.want_level);
    EXPECT_EQ(usm->get_auth_protocol(), c.want_auth);
    EXPECT_EQ(usm->get_priv_protocol(), c.want_priv);
    EXPECT_STREQ(usm->get_user_name(), c.want_user);
    EXPECT_STREQ(usm->get_auth_pass_phrase(), c.want_auth_pass);
    EXPECT_STREQ(usm->get_priv_pass_phrase(), c.want_priv_pass);
    EXPECT_STREQ(usm->get_context_name(), c.want_context);
  }
}

TEST_F(PluginUsmTest, NullBlockActsAsAllZero) {
  UsmPtr usm = make_usm();
  // The version is still taken when the block is null: it moves from -1 to 0, and the three codes
  // become 0 as with a zeroed block.
  usm->set_credentials(0, nullptr);
  EXPECT_EQ(usm->get_version(), 0);
  EXPECT_EQ(usm->get_security_level(), 0);
  EXPECT_EQ(usm->get_auth_protocol(), 0);
  EXPECT_EQ(usm->get_priv_protocol(), 0);
  EXPECT_STREQ(usm->get_user_name(), "defuser1");
}

TEST_F(PluginUsmTest, NothingOfAnEarlierCallSurvives) {
  UsmPtr usm = make_usm();
  NQEUsmInfo first = block_of("bob", 1, 2, 0, "a-much-longer-secret-phrase", "", "context-one");
  usm->set_credentials(2, &first);
  // Held across the second call on purpose, to show that the text is rewritten in place.
  const char* pass = usm->get_auth_pass_phrase();
  NQEUsmInfo second = block_of("", 0, 0, 0, "short", "", "");
  usm->set_credentials(1, &second);
  EXPECT_STREQ(usm->get_user_name(), "defuser1");
  EXPECT_STREQ(usm->get_context_name(), "");
  // The pointer lent earlier shows the new text, and nothing of the old
  // phrase is left behind its end.
  EXPECT_EQ(pass, usm->get_auth_pass_phrase());
  EXPECT_STREQ(pass, "short");
  // Five letters and 59 zeros. Comparing all 64 bytes catches a tail of the longer first phrase,
  // which a string comparison would miss because it stops at the terminator.
  std::string expected(64, '\0');
  expected.replace(0, 5, "short");
  EXPECT_EQ(std::string(pass, 64), expected);
  EXPECT_EQ(std::string(usm->get_context_name(), 512), std::string(512, '\0'));
}

TEST_F(PluginUsmTest, UnterminatedTextsAreCutToTheirField) {
  // Filling each field to its last byte leaves no terminator, so the copy has to stop at the
  // field's size by itself.
  NQEUsmInfo block{};
  memset(block.user_name, 'u', sizeof block.user_name);
  memset(block.auth_pass_phrase, 'a', sizeof block.auth_pass_phrase);
  memset(block.priv_pass_phrase, 'p', sizeof block.priv_pass_phrase);
  memset(block.context_name, 'c', sizeof block.context_name);
  UsmPtr usm = make_usm();
  usm->set_credentials(2, &block);
  // One byte of the object's field goes to the terminator: 63 letters remain of 64 bytes, and 511
  // of the context name's 512.
  EXPECT_EQ(std::string(usm->get_user_name()), std::string(63, 'u'));
  EXPECT_EQ(std::string(usm->get_auth_pass_phrase()), std::string(63, 'a'));
  EXPECT_EQ(std::string(usm->get_priv_pass_phrase()), std::string(63, 'p'));
  EXPECT_EQ(std::string(usm->get_context_name()), std::string(511, 'c'));
}

TEST_F(PluginUsmTest, LongSettingIsCutToTheField) {
  // Replaces SetUp()'s value before the object is built. The 100 letters must shrink to 63, the
  // same limit as for a caller's text.
  setenv(kUsmDefaultUserVariable, std::string(100, 'd').c_str(), 1);
  UsmPtr usm = make_usm();
  EXPECT_EQ(std::string(usm->get_user_name()), std::string(63, 'd'));
}

}  // namespace
}  // namespace devlink
