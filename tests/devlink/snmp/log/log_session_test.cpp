/*
 * Checks log sessions, the root session "All" and the interfaces they offer against an in-memory
 * output. Settings made on the root reach sessions that exist already and those created later. A
 * session drops messages whose level is not in its mask and hands the rest, formatted into
 * fixed-width columns, to its outputs. Masks start at zero, so a test attaches an output and sets
 * a mask before it expects lines. Outputs are local objects attached by pointer, which is why the
 * fixture resets the manager after each test.
 */
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include "devlink/snmp/log/log_category.h"
#include "devlink/snmp/log/log_manager.h"
#include "devlink/support/snmp_test_support.h"

namespace devlink_test {
namespace {

// Each test starts from the delivered state and leaves it behind.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { manager()->reset(); }
  // The outputs a test declares are gone once its body ends, so this reset must drop the pointers
  // to them before anything logs again.
  void TearDown() override { manager()->reset(); }
  static LogManager* manager() { return get_log_manager(); }
  static ILogSession* root() { return manager()->get_session("All"); }
};

// The message part of a line: what follows the prefix and level tag.
std::string message_of(const std::string& line) { return line.size() > 70 ? line.substr(70) : ""; }

// "yyyy/mm/dd hh:mm:ss:mmm"
bool is_timestamp(const std::string& text) {
  // A 9 stands for any digit and other characters for themselves. This checks the shape alone:
  // month 99 would pass.
  const std::string shape = "9999/99/99 99:99:99:999";
  if (text.size() != shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    // The cast matters because std::isdigit is undefined for negative char values.
    if (shape[i] == '9' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i]) return false;
  }
  return true;
}

// log_v with a format that may be nullptr.
int log_through(ILogSession* session, uint32_t level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // log_v uses up the argument list, so it is started and ended around this single call.
  int status = session->log_v(level, format, args);
  va_end(args);
  return status;
}

TEST_F(LogTest, AsDeliveredNothingIsWritten) {
  CapturingOutput output;
  ILogSession* session = manager()->get_session("snmp", &output);
  EXPECT_EQ(session->level_mask(), 0u);
  for (uint32_t level : {kLogError, kLogWarn, kLogInfo, kLogDebug, kLogTrace, kLogAll}) {
    // A message dropped by the mask still returns 0, so callers cannot tell from the status
    // whether it was written.
    EXPECT_EQ(session->log(level, "%s", "dropped"), 0);
  }
  EXPECT_EQ(snmp_log.get_logger()->log(kLogError, "x"), 0);
  EXPECT_EQ(log_module("NQE", kLogError, "%s", "pGetData->get_data()"), 0);
  { TraceScope trace(socket_log, "NPmcSocketAPI::set_api"); }
  EXPECT_TRUE(output.lines.empty());
  EXPECT_EQ(root()->level_mask(), 0u);
}

TEST_F(LogTest, RootSettingsReachEarlierAndLaterSessions) {
  CapturingOutput output;
  // One session is created before the root is configured and the other after it, to cover both
  // ways in which settings arrive.
  ILogSession* earlier = manager()->get_session("socket");
  root()->add_output(&output);
  root()->set_level_mask(kLogError | kLogWarn);
  ILogSession* later = manager()->get_session("NQE");
  for (ILogSession* session : {earlier, later}) {
    for (uint32_t level : {kLogError, kLogWarn, kLogInfo, kLogDebug, kLogTrace}) {
      session->log(level, "%s level %u", session->name(), level);
    }
  }
  std::vector<std::string> messages;
  // Level tags are padded to five characters, so the message starts at a fixed offset: 23 + 2 + 8
  // + 2 + 8 + 2 + 16 + 2 for the columns and 7 for the tag and its separator make 70.
  for (const auto& line : output.lines) messages.push_back(message_of(line));
  EXPECT_EQ(messages, (std::vector<std::string>{"socket level 1", "socket level 2", "NQE level 1", "NQE level 2"}));
  // The root passes its settings on but does not write itself: logging to it fails and adds no
  // line, even with an output and a mask in place.
  EXPECT_EQ(root()->log(kLogError, "root"), kErrNotFound);
  EXPECT_EQ(output.lines.size(), 4u);
}

TEST_F(LogTest, LineFormat) {
  CapturingOutput output;
  root()->add_output(&output);
  root()->set_level_mask(kLogAll);
  { TraceScope trace(socket_log, "NPmcSocketAPI::set_api"); }
  // The trace scope writes one line when it is entered and another when the block ends.
  ASSERT_EQ(output.lines.size(), 2u);
  char ids[32];
  std::snprintf(ids, sizeof ids, "%8d, %8ld", static_cast<int>(getpid()), static_cast<long>(syscall(SYS_gettid)));
  EXPECT_TRUE(is_timestamp(output.lines[0].substr(0, 23))) << output.lines[0];
  EXPECT_EQ(output.lines[0].substr(23),
            std::string(", ") + ids + ", socket          , Trace, [NPmcSocketAPI::set_api] enter.");
  // The expected ending is 30 characters long: 24 for the bracketed name and 6 for " exit.".
  EXPECT_EQ(output.lines[1].substr(output.lines[1].size() - 30), "[NPmcSocketAPI::set_api] exit.");

  output.lines.clear();
  root()->set_prefix_flags(0);
  // An indent of 2 puts eight spaces before the message, four for each step.
  root()->set_indent(2);
  // The category column holds 16 characters, so this name is cut to "a category name " with its
  // trailing space.
  ILogSession* session = manager()->get_session("a category name longer than sixteen");
  // Two level bits at once match no single tag, so the tag is left out along with its separator.
  session->log(kLogError | kLogWarn, "no tag");
  session->log(kLogWarn, "%s", "tagged");
  // A null format is replaced by a fixed text and not treated as an error.
  log_through(session, kLogInfo, nullptr);
  ASSERT_EQ(output.lines.size(), 3u);
  const std::string prefix =
      std::string(23, ' ') + ", " + std::string(8, ' ') + ", " + std::string(8, ' ') + ", a category name , ";
  EXPECT_EQ(output.lines[0], prefix + "        no tag");
  EXPECT_EQ(output.lines[1], prefix + "Warn ,         tagged");
  EXPECT_EQ(output.lines[2], prefix + "Info ,         (client was about to output null message...)");

  output.lines.clear();
  // The session was created earlier and still follows these later changes to the root. The time
  // column stays blank because its flag is not set.
  root()->set_prefix_flags(kLogPrefixProcess | kLogPrefixThread);
  root()->set_radix(16);
  root()->set_indent(0);
  session->log(kLogDebug, "%s", std::string(3000, 'm').c_str());
  ASSERT_EQ(output.lines.size(), 1u);
  char hex_ids[32];
  std::snprintf(hex_ids, sizeof hex_ids, "%08X, %08lX", static_cast<unsigned>(getpid()),
                static_cast<unsigned long>(syscall(SYS_gettid)));
  // The ids start at 25, after the 23 time characters and a separator, and span 8 + 2 + 8
  // characters. In radix 16 they are padded with zeros instead of spaces.
  EXPECT_EQ(output.lines[0].substr(25, 18), hex_ids);
  // A line is cut at 1024 characters, prefix included, so most of the 3000 are lost without an
  // error.
  EXPECT_EQ(output.lines[0].size(), 1024u);
  EXPECT_EQ(output.lines[0].substr(63, 10), "Debug, mmm");
}

TEST_F(LogTest, SessionSettings) {
  ILogSession* session = manager()->get_session("snmp");
  // A refused radix leaves the old value in place.
  EXPECT_EQ(session->set_radix(8), kErrInvalidArg);
  EXPECT_EQ(session->radix(), 10);
  EXPECT_EQ(session->set_radix(16), 0);
  EXPECT_EQ(session->radix(), 16);
  EXPECT_EQ(session->prefix_flags(), 7u);
  EXPECT_EQ(session->reserved(), kErrNotFound);
  EXPECT_EQ(session->unsupported(), kErrNotSupported);
  CapturingOutput output;
  EXPECT_EQ(session->add_output(&output), 0);
  CapturingOutput same_name;
  // Both outputs carry the same name. The second is accepted with 0 but does not receive the line,
  // so one name stands for one output within a session.
  EXPECT_EQ(session->add_output(&same_name), 0);
  EXPECT_EQ(session->add_output(nullptr), kErrInvalidArg);
  session->set_level_mask(kLogError);
  session->log(kLogError, "once");
  EXPECT_EQ(output.lines.size(), 1u);
  EXPECT_TRUE(same_name.lines.empty());
  void* view = nullptr;
  ASSERT_EQ(session->query_interface(kIidLogSessionControl, &view), 0);
  // Resetting through the control interface restores radix and mask and also drops the attached
  // outputs.
  static_cast<ILogSessionControl*>(view)->reset();
  EXPECT_EQ(session->radix(), 10);
  EXPECT_EQ(session->level_mask(), 0u);
  // The mask is set again so that the missing line can be put down to the dropped output and not
  // to a zero mask.
  session->set_level_mask(kLogError);
  session->log(kLogError, "no output any more");
  EXPECT_EQ(output.lines.size(), 1u);
}

TEST_F(LogTest, NullSessionAndInterfaces) {
  int status = 0;
  ILogSession* null_session = manager()->get_session(nullptr, &status);
  EXPECT_EQ(status, kErrInvalidArg);
  EXPECT_STREQ(null_session->name(), "null_session");
  EXPECT_EQ(null_session->radix(), 10);
  EXPECT_EQ(null_session->log(kLogError, "x"), 0);

  ILogSession* session = manager()->get_session("snmp");
  void* view = nullptr;
  // An ordinary session offers no hub; the root does, and so does the null session.
  EXPECT_EQ(session->query_interface(kIidLogSessionHub, &view), kErrUnknownInterface);
  EXPECT_EQ(session->query_interface(nullptr, &view), kErrInvalidArg);
  EXPECT_EQ(session->query_interface(kIidLogBase, nullptr), kErrInvalidArg);
  EXPECT_EQ(session->query_base(kIidLogSession, &view), 0);
  EXPECT_EQ(view, static_cast<void*>(session));
  EXPECT_EQ(root()->query_interface(kIidLogSessionHub, &view), 0);
  void* category = nullptr;
  EXPECT_EQ(root()->query_interface(kIidLogCategory, &category), 0);
  // Hub and category are two interfaces of one root object, seen here at the same address.
  EXPECT_EQ(view, category);
  EXPECT_EQ(null_session->query_interface(kIidLogSessionHub, &view), 0);
  EXPECT_EQ(null_session->query_interface(kIidLogSessionControl, &view), kErrUnknownInterface);

  EXPECT_EQ(manager()->find_category("All", &status), category);
  EXPECT_EQ(status, 0);
  // "snmp" is known as a session but is no category, which gives kErrSystem; a name unknown
  // altogether gives kErrNotFound.
  EXPECT_EQ(manager()->find_category("snmp", &status), nullptr);
  EXPECT_EQ(status, kErrSystem);
  EXPECT_EQ(manager()->find_category("nothing", &status), nullptr);
  EXPECT_EQ(status, kErrNotFound);
  // A null name reports an error and still returns an object, so callers must look at the status
  // as well as the pointer.
  EXPECT_NE(manager()->find_category(nullptr, &status), nullptr);
  EXPECT_EQ(status, kErrInvalidArg);
}

TEST_F(LogTest, HubAttachesAndDetaches) {
  void* view = nullptr;
  ASSERT_EQ(root()->query_interface(kIidLogSessionHub, &view), 0);
  auto* hub = static_cast<ILogSessionHub*>(view);
  ILogSession* session = manager()->get_session("snmp");
  // Detaching hands the session back; a second attempt finds nothing and returns nullptr.
  EXPECT_EQ(hub->detach_session(session), session);
  EXPECT_EQ(hub->detach_session(session), nullptr);
  root()->set_level_mask(kLogAll);
  EXPECT_EQ(session->level_mask(), 0u);
  // Attaching brings the session up to the root's present mask at once, with no further call on
  // the root. Attaching it twice is accepted.
  EXPECT_EQ(hub->attach_session(session), 0);
  EXPECT_EQ(session->level_mask(), kLogAll);
  EXPECT_EQ(hub->attach_session(session), 0);
}

TEST_F(LogTest, CategoriesFollowAReset) {
  ILogSession* before = snmp_log.get_logger();
  EXPECT_EQ(before, snmp_log.get_logger());
  manager()->reset();
  CapturingOutput output;
  root()->add_output(&output);
  root()->set_level_mask(kLogError);
  // The logger is fetched anew after the reset instead of using the pointer taken before it, so
  // the line must go through the newly configured root.
  snmp_log.get_logger()->log(kLogError, "after reset");
  log_module("NQE", kLogError, "%s", "pGetData->get_data()");
  ASSERT_EQ(output.lines.size(), 2u);
  EXPECT_EQ(message_of(output.lines[0]), "after reset");
  EXPECT_NE(output.lines[1].find("NQE             , Error, pGetData->get_data()"), std::string::npos);
}

}  // namespace
}  // namespace devlink_test
