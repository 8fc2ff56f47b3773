// Jobs, job cancel and character sets of the status collector: the job
// tables of the printer recording (more than 50 jobs) served by snmpsimd,
// and served tables for the index forms and SET answers real agents keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devlink/api/api_test_support.h"

namespace devlink_test {
namespace {

constexpr size_t kRecordedJobs = 55;

// The value is created with no text and then filled by set_bytes with an explicit length, so zero
// octets survive, such as the midnight hour in 07 D8 01 01 00 1E. A C string would end there.
PmsPtr<IPmsValue> octets_of(const Bytes& bytes) {
  PmsPtr<IPmsValue> value = value_of(kPmsOctetString, nullptr);
  value->set_bytes(bytes.data(), bytes.size());
  return value;
}

// job_time_of reads the year from two octets, high one first, and each later field from one: 07 D8
// is 0x07D8 = 2008, 0C is 12. Fields without an octet stay 0, so 07 D8 05 gives just year and
// month, and octets after the seconds change nothing. Single octets are signed: FF comes out as
// month -1, while E8 in the year counts as 232 and gives 2024.
TEST(JobTimeTest, DateAndTimeOctets) {
  struct Case {
    const char* octets;
    NQEJobTime expected;
  };
  const Case cases[] = {
      {"07 D8 0C 1F 17 3B 3B 00", {2008, 12, 31, 23, 59, 59}},
      // Midnight is a time like any other: the minutes after it stay.
      {"07 D8 01 01 00 1E 00 00", {2008, 1, 1, 0, 30, 0}},
      {"07 D8 05", {2008, 5, 0, 0, 0, 0}},
      {"", {0, 0, 0, 0, 0, 0}},
      {"07 E8 05 11 00 1E 05 00 2B 02 00", {2024, 5, 17, 0, 30, 5}},
      {"07 E8 FF 11 00 1E 05", {2024, -1, 17, 0, 30, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.octets);
    PmsPtr<IPmsValue> value = octets_of(hex(c.octets));
    NQEJobTime time = job_time_of(value.get());
    EXPECT_EQ(time.year, c.expected.year);
    EXPECT_EQ(time.month, c.expected.month);
    EXPECT_EQ(time.day, c.expected.day);
    EXPECT_EQ(time.hour, c.expected.hour);
    EXPECT_EQ(time.minutes, c.expected.minutes);
    EXPECT_EQ(time.seconds, c.expected.seconds);
  }
  EXPECT_EQ(job_time_of(nullptr).year, 0);
}

// A job index is 101, a byte count, then one number per byte: 101.8.49 up to 56 spells 12345678,
// since 49 is the character 1. A number that does not fit in a byte, like 300, makes the whole
// index invalid. An empty identifier is legal and becomes length 0, but a null pointer is an
// argument error.
TEST(JobIndexTest, IdentifierAndIndexBothWays) {
  char id[256];
  ASSERT_EQ(job_id_from_index("101.8.49.50.51.52.53.54.55.56", id), 0);
  EXPECT_STREQ(id, "12345678");
  // At most eight bytes are taken, and a zero byte ends the text.
  ASSERT_EQ(job_id_from_index("101.10.49.50.51.52.53.54.55.56.57.48", id), 0);
  EXPECT_STREQ(id, "12345678");
  ASSERT_EQ(job_id_from_index("101.3.65.0.66", id), 0);
  EXPECT_STREQ(id, "A");
  EXPECT_EQ(job_id_from_index("101.3.65.300.66", id), kErrBadIndexForm);

  std::string suffix;
  ASSERT_EQ(job_index_from_id("12345678", &suffix), 0);
  EXPECT_EQ(suffix, "101.8.49.50.51.52.53.54.55.56");
  ASSERT_EQ(job_index_from_id("", &suffix), 0);
  EXPECT_EQ(suffix, "101.0");
  EXPECT_EQ(job_index_from_id(nullptr, &suffix), kErrInvalidArg);
}

// ---- the printer recording ------------------------------------------

using JobRecordingTest = RecordingTest;

// get_number_of_job_info walks the device and keeps the rows; get_job_info then copies one of them
// by position, counted from 0. The count call therefore has to come first, and position count is
// already out of range.
TEST_F(JobRecordingTest, EveryJobRowWithItsTextsTimesAndIdentifier) {
  uint32_t count = 0;
  ASSERT_EQ(info().get_number_of_job_info(kJobsAll, &count), 0);
  ASSERT_EQ(count, kRecordedJobs);
  NQEJobInfo job{};
  ASSERT_EQ(info().get_job_info(&job, 0), 0);
  // The rows come in index order: "00000002", the second job recorded.
  EXPECT_EQ(job.state, 4);
  EXPECT_EQ(job.value_a, 1);
  EXPECT_EQ(job.value_b, 2);
  EXPECT_EQ(job.value_c, 3u);
  EXPECT_EQ(job.value_d, 6u);
  EXPECT_STREQ(job.maker_text_1, "Printer 2");
  EXPECT_STREQ(job.maker_text_2, "User 2");
  EXPECT_STREQ(job.maker_text_3, "Host 2");
  EXPECT_STREQ(job.job_id, "00000002");
  EXPECT_STREQ(job.job_text, "Document 2");

  // The job of identifier 12345678 sorts last of the three first ones.
  bool found = false;
  for (uint32_t i = 0; i < count; ++i) {
    ASSERT_EQ(info().get_job_info(&job, i), 0);
    if (std::string(job.job_id) != "12345678") continue;
    found = true;
    EXPECT_STREQ(job.job_text, "Document 1");
    EXPECT_EQ(job.value_a, 17);
    EXPECT_STREQ(job.maker_text_3, "Host 1");
    EXPECT_EQ(job.time_1.year, 2024);
    EXPECT_EQ(job.time_1.month, 5);
    EXPECT_EQ(job.time_1.day, 17);
    EXPECT_EQ(job.time_1.hour, 0);
    EXPECT_EQ(job.time_1.minutes, 30);
    EXPECT_EQ(job.time_1.seconds, 5);
    EXPECT_EQ(job.time_3.minutes, 32);
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(info().get_job_info(&job, count), kErrIndexRange);
}

// The kind passed to the count call decides which rows are kept. kJobsMarked selects those whose
// value_a is 17, 11 in this recording, and kJobsOther the remaining ones, so with 55 jobs in all
// it has to report 44.
TEST_F(JobRecordingTest, JobKindsSplitOnValueA) {
  uint32_t all = 0, other = 0, marked = 0;
  ASSERT_EQ(info().get_number_of_job_info(kJobsAll, &all), 0);
  ASSERT_EQ(info().get_number_of_job_info(kJobsOther, &other), 0);
  // This call has to be the last of the three: get_job_info reads the rows of the latest count
  // call, and after kJobsAll row 0 would be a job with value_a 1.
  ASSERT_EQ(info().get_number_of_job_info(kJobsMarked, &marked), 0);
  EXPECT_EQ(marked, 11u);
  EXPECT_EQ(other + marked, all);
  NQEJobInfo job{};
  for (uint32_t i = 0; i < marked; ++i) {
    ASSERT_EQ(info().get_job_info(&job, i), 0);
    EXPECT_EQ(job.value_a, 17);
  }
  EXPECT_EQ(info().get_number_of_job_info(3, &all), kErrInvalidArg);
}

TEST_F(JobRecordingTest, CharacterSetsOfBothSources) {
  int32_t charset = 0;
  ASSERT_EQ(info().collect_charset(kCharsetPrinterMib, &charset), 0);
  EXPECT_EQ(charset, 106);  // localization 2 of device 1
  ASSERT_EQ(info().collect_charset(kCharsetMaker, &charset), 0);
  EXPECT_EQ(charset, 106);
  EXPECT_EQ(info().collect_charset(2, &charset), kErrInvalidArg);
}

TEST_F(JobRecordingTest, CancelSetsTheJobCancelCell) {
  info().set_write_community(kWriteCommunity);
  EXPECT_EQ(info().cancel_job("12345678"), 0);
  std::string peer = "udp:127.0.0.1:" + std::to_string(agent_->port());
  // Net-SNMP reads the cell back from the agent itself, so this checks that the SET took effect
  // and not merely that cancel_job returned 0. The name ends in the index form of 12345678.
  EXPECT_EQ(netsnmp_get(peer, kWriteCommunity, "1.3.6.1.4.1.253.8.76.3.2.1.1.101.8.49.50.51.52.53.54.55.56"), "1414");
}

// ---- served tables ----------------------------------------------------

std::vector<Cell> job_table(const std::string& index, int charset_rows = 1) {
  // The order of these cells matters: UnknownStateGivesZero overwrites cells[1], the state, and
  // BadIndexOrMissingTextEndsTheWalk erases a cell counted from the end, so adding a cell can
  // shift what those tests change. An x: prefix gives octets in hex.
  std::vector<Cell> cells = {
      {"1.3.6.1.4.1.253.8.59.6.1.1.3." + index, kPmsOctetString, "text"},
      {"1.3.6.1.4.1.253.8.59.6.1.1.4." + index, kPmsObjectId, "1.3.6.1.4.1.253.8.58.2.12"},
      {"1.3.6.1.4.1.253.8.59.6.1.1.5." + index, kPmsInteger, "1"},
      {"1.3.6.1.4.1.253.8.59.6.1.1.6." + index, kPmsInteger, "2"},
      {"1.3.6.1.4.1.253.8.59.6.1.1.9." + index, kPmsInteger, "1"},
      {"1.3.6.1.4.1.253.8.59.6.1.1.10." + index, kPmsInteger, "1"},
      {"1.3.6.1.4.1.253.8.59.10.1.1.7." + index, kPmsInteger, "3"},
      {"1.3.6.1.4.1.253.8.59.10.1.1.10." + index, kPmsOctetString, "x:07 D8 0C 1F 17 3B 3B 00"},
      {"1.3.6.1.4.1.253.8.59.16.1.1.4." + index, kPmsOctetString, "x:07 D8"},
      {"1.3.6.1.4.1.253.8.59.16.1.1.5." + index, kPmsGauge32, "4000000000"},
      {"1.3.6.1.4.1.253.8.59.16.1.1.6." + index, kPmsGauge32, "5"},
      {"1.3.6.1.4.1.253.8.59.16.1.1.7." + index, kPmsOctetString, ""},
  };
  // The maker texts are keyed by the first number of the job index, 101 for 101.1.65, then the
  // text number n and the character set 4, not by the whole index.
  const std::string head = index.substr(0, index.find('.'));
  for (int n = 1; n <= 3; ++n)
    cells.push_back({"1.3.6.1.4.1.253.8.51.5.1.1.4." + head + "." + std::to_string(n) + ".4", kPmsOctetString,
                     "maker " + std::to_string(n)});
  // Two linked lookups give the character set: the first cell yields 9, the second, whose name
  // ends in that 9, yields 4, and 4 is the last number of the maker text names above. Passing 0
  // breaks this chain.
  if (charset_rows) {
    cells.push_back({"1.3.6.1.4.1.253.8.51.3.1.1.1.1", kPmsInteger, "9"});
    cells.push_back({"1.3.6.1.4.1.253.8.51.4.1.1.7.1.9", kPmsInteger, "4"});
  }
  return cells;
}

TEST(JobServedTest, StateMapAndTextsOfOneRow) {
  ScriptedAgent peer(false, serve_table(job_table("101.8.49.50.51.52.53.54.55.56")));
  ASSERT_TRUE(peer.ok());
  BoundDevice jobs(peer.port());
  uint32_t count = 0;
  ASSERT_EQ(jobs.info.get_number_of_job_info(kJobsAll, &count), 0);
  ASSERT_EQ(count, 1u);
  NQEJobInfo job{};
  ASSERT_EQ(jobs.info.get_job_info(&job, 0), 0);
  EXPECT_EQ(job.state, 12);
  // 4000000000 is above the largest signed 32-bit value, 2147483647, so a signed conversion on the
  // way would show here.
  EXPECT_EQ(job.value_c, 4000000000u);
  EXPECT_STREQ(job.maker_text_1, "maker 1");
  EXPECT_STREQ(job.maker_text_3, "maker 3");
  EXPECT_STREQ(job.job_id, "12345678");
  EXPECT_EQ(job.time_1.year, 2008);
  EXPECT_EQ(job.time_1.seconds, 59);
  EXPECT_EQ(job.time_2.year, 2008);
  EXPECT_EQ(job.time_2.month, 0);
  EXPECT_EQ(job.time_3.year, 0);
}

TEST(JobServedTest, UnknownStateGivesZero) {
  std::vector<Cell> cells = job_table("101.1.65");
  // Ends in 13 where job_table has 12. The state map does not know it, and the row is still
  // delivered with state 0 and its identifier.
  cells[1].text = "1.3.6.1.4.1.253.8.58.2.13";
  ScriptedAgent peer(false, serve_table(cells));
  ASSERT_TRUE(peer.ok());
  BoundDevice jobs(peer.port());
  uint32_t count = 0;
  ASSERT_EQ(jobs.info.get_number_of_job_info(kJobsAll, &count), 0);
  NQEJobInfo job{};
  ASSERT_EQ(jobs.info.get_job_info(&job, 0), 0);
  EXPECT_EQ(job.state, 0);
  EXPECT_STREQ(job.job_id, "A");
}

TEST(JobServedTest, BadIndexOrMissingTextEndsTheWalk) {
  struct Case {
    const char* name;
    std::vector<Cell> cells;
    int result;
  };
  std::vector<Cell> missing_text = job_table("101.1.65");
  missing_text.erase(missing_text.end() - 4);  // the third maker text
  const Case cases[] = {
      {"a byte above 255", job_table("101.3.65.300.66"), kErrBadIndexForm},
      {"no maker text", missing_text, kErrNoData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedAgent peer(false, serve_table(c.cells));
    ASSERT_TRUE(peer.ok());
    BoundDevice jobs(peer.port());
    uint32_t count = 99;
    EXPECT_EQ(jobs.info.get_number_of_job_info(kJobsAll, &count), c.result);
    EXPECT_EQ(count, 99u);
  }
}

TEST(JobServedTest, MissingMakerCharsetIsLookedForAgain) {
  ScriptedAgent peer(false, serve_table(job_table("101.1.65", 0)));
  ASSERT_TRUE(peer.ok());
  BoundDevice jobs(peer.port());
  uint32_t count = 0;
  // Without the character-set table the maker texts are asked with set 0,
  // which the device does not have.
  EXPECT_EQ(jobs.info.get_number_of_job_info(kJobsAll, &count), kErrNoData);
  // The second call has to look for the character set again: a lookup that found nothing is not
  // remembered as set 0.
  EXPECT_EQ(jobs.info.get_number_of_job_info(kJobsAll, &count), kErrNoData);
  size_t charset_walks = 0;
  for (const Datagram& request : peer.requests()) {
    Decoded asked = decode(request);
    // A walk starts by asking for the bare column name, so counting exact matches counts the walks
    // and not their later steps.
    if (oid_string(asked.pdu()->get_varbinds()->at(0)->get_name()) == "1.3.6.1.4.1.253.8.51.3.1.1.1") ++charset_walks;
  }
  EXPECT_EQ(charset_walks, 2u);
}

TEST(JobServedTest, CancelSendsTheSetAndReportsAnUnknownJobOrARefusal) {
  struct Case {
    int32_t error_status;
    int result;
  };
  // The status travels in the agent's answer: 2, noSuchName in SNMP, becomes kErrNoData, and 4,
  // readOnly, becomes kErrSystem. The request sent is the same in the three cases.
  for (const Case& c : {Case{0, 0}, Case{2, kErrNoData}, Case{4, kErrSystem}}) {
    SCOPED_TRACE(c.error_status);
    ScriptedAgent peer(false,
                       in_turn({{{"1.3.6.1.4.1.253.8.76.3.2.1.1.101.8.49.50.51.52.53.54.55.56", kPmsInteger, "1414"}}},
                               c.error_status));
    ASSERT_TRUE(peer.ok());
    BoundDevice jobs(peer.port());
    EXPECT_EQ(jobs.info.cancel_job("12345678"), c.result);
    Decoded sent = decode(peer.requests().at(0));
    EXPECT_EQ(sent.pdu()->get_type(), kPduSetRequest);
    EXPECT_STREQ(community_of(sent.target()), "private");
    const IPmsVarBind* varbind = sent.pdu()->get_varbinds()->at(0);
    EXPECT_EQ(oid_string(varbind->get_name()), "1.3.6.1.4.1.253.8.76.3.2.1.1.101.8.49.50.51.52.53.54.55.56");
    EXPECT_EQ(varbind->get_value()->get_type(), kPmsInteger);
    EXPECT_EQ(text_of(varbind->get_value()), "1414");
  }
}

// The write community used until the caller sets one is a setting.
TEST(JobServedTest, TheDefaultWriteCommunityIsASetting) {
  setenv(kDefaultWriteCommunityVariable, "site-write", 1);
  ScriptedAgent peer(false,
                     in_turn({{{"1.3.6.1.4.1.253.8.76.3.2.1.1.101.8.49.50.51.52.53.54.55.56", kPmsInteger, "1414"}}}));
  ASSERT_TRUE(peer.ok());
  BoundDevice jobs(peer.port());
  // Cleared before cancel_job runs, so the value must have been taken while the device was being
  // built. Clearing it also keeps the setting out of later tests in this process.
  unsetenv(kDefaultWriteCommunityVariable);
  EXPECT_EQ(jobs.info.cancel_job("12345678"), 0);
  EXPECT_STREQ(community_of(decode(peer.requests().at(0)).target()), "site-write");
}

}  // namespace
}  // namespace devlink_test
