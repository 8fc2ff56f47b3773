/*
 * Exercises the file and console log outputs: how they are looked up by name, how a file is kept
 * within its size limit, and what a caller gets when an output cannot be made or opened. A line
 * goes from a session, or straight from the test, into write_line, and the test then reads the
 * bytes back from disk. The fixture resets the process-wide log manager around each test and gives
 * it a temporary directory of its own. Failure shows up as a status code or as one of the shared
 * null outputs.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "devlink/snmp/log/file_log_output.h"
#include "devlink/snmp/log/host_log_settings.h"
#include "devlink/snmp/log/log_output.h"
#include "devlink/support/snmp_test_support.h"

namespace devlink_test {
namespace {

namespace fs = std::filesystem;

// Opens in binary so that the "\r\n" line ends survive for exact comparison. A file that cannot be
// opened reads as an empty string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LogOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    get_log_manager()->reset();
    // mkdtemp replaces the X characters in place, so the template must be a writable string, and
    // the finished name is read back from the same string.
    std::string pattern = (fs::temp_directory_path() / "devlink-log-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The reset comes before the directory is deleted, so the manager drops this test's settings
    // while the path they name still exists.
    get_log_manager()->reset();
    fs::remove_all(dir_);
  }
  // The name is just the key in the manager; the path is the same devlink.log whatever the name.
  // The output belongs to the manager, so callers do not destroy it.
  FileOutput* file_output(const char* name, uint64_t limit) {
    auto* output = static_cast<FileOutput*>(get_log_manager()->get_output("file", name));
    EXPECT_STREQ(output->kind(), "file");
    output->set_path((dir_ / "devlink.log").c_str());
    output->set_size_limit(limit);
    return output;
  }
  fs::path log_path() const { return dir_ / "devlink.log"; }
  fs::path dir_;
};

TEST_F(LogOutputTest, ManagerKeepsOneOutputPerInstanceName) {
  LogManager* manager = get_log_manager();
  ILogOutput* file = manager->get_output("file", "trace");
  EXPECT_EQ(manager->get_output("file", "trace"), file);
  ILogOutput* console = manager->get_output("stdout", "console");
  EXPECT_STREQ(console->kind(), "stdout");
  // The first kind asked for owns the name: "console" exists as a stdout output, so asking for it
  // as a file yields the null file output. An unknown kind is the one case here that yields
  // nullptr.
  EXPECT_EQ(manager->get_output("file", "console"), NullFileOutput::instance());
  EXPECT_EQ(manager->get_output("nothing", "unused"), nullptr);
  int status = -1;
  // An unknown name is no error for find_output: status becomes 0 and the null standard output
  // comes back. A null name gives the same object, but with kErrInvalidArg.
  EXPECT_EQ(manager->find_output("unused", &status), NullStandardOutput::instance());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(manager->find_output("trace"), file);
  EXPECT_EQ(manager->find_output(nullptr, &status), NullStandardOutput::instance());
  EXPECT_EQ(status, kErrInvalidArg);
  EXPECT_EQ(manager->get_output(nullptr, "x"), NullStandardOutput::instance());
  EXPECT_EQ(manager->get_output("file", nullptr), NullFileOutput::instance());
  void* view = nullptr;
  EXPECT_EQ(file->query_interface(kIidLogFileOutput, &view), 0);
  EXPECT_EQ(console->query_interface(kIidLogFileOutput, &view), kErrUnknownInterface);
  // The null file output answers for the file interface too, so a caller can query it just like a
  // real one.
  EXPECT_EQ(NullFileOutput::instance()->query_interface(kIidLogFileOutput, &view), 0);
}

TEST_F(LogOutputTest, FileOutputWithoutPathCannotOpen) {
  ILogOutput* output = get_log_manager()->get_output("file", "nowhere");
  EXPECT_EQ(output->write_line("line"), kErrLibraryMissing);
  // The second call shows that a failed open gives the same answer again when it is retried.
  EXPECT_EQ(output->write_line("line"), kErrLibraryMissing);
  auto* file = static_cast<FileOutput*>(output);
  EXPECT_EQ(file->set_path(nullptr), kErrInvalidArg);
}

TEST_F(LogOutputTest, LimitCountsTheLineEnd) {
  FileOutput* output = file_output("limit", 100);
  // 98 characters plus "\r\n" make exactly 100 bytes, so a line that reaches the limit still fits.
  EXPECT_EQ(output->write_line(std::string(98, 'a').c_str()), 0);
  EXPECT_EQ(fs::file_size(log_path()), 100u);
  // 99 characters plus "\r\n" make 101 bytes, too many even for an empty file. The line is
  // refused, and the existing file is neither rotated nor changed.
  EXPECT_EQ(output->write_line(std::string(99, 'b').c_str()), kErrNoData);
  EXPECT_EQ(read_file(log_path()), std::string(98, 'a') + "\r\n");
}

TEST_F(LogOutputTest, RotatesIntoOneBackup) {
  // The unnamed streams close at the end of their statements, so both files are complete on disk
  // before the output opens anything.
  std::ofstream(dir_ / "devlink.log.bak") << "older backup";
  std::ofstream(log_path(), std::ios::binary) << std::string(60, 'o');
  FileOutput* output = file_output("rotate", 100);
  const std::string line(40, 'n');
  // The file already holds 60 bytes and the line needs 42; 102 is over 100, so the old file
  // becomes the backup, replacing the older one, and the line starts a new file.
  EXPECT_EQ(output->write_line(line.c_str()), 0);
  EXPECT_EQ(read_file(dir_ / "devlink.log.bak"), std::string(60, 'o'));
  EXPECT_EQ(read_file(log_path()), line + "\r\n");
  // 42 bytes plus 3 for "x" and its line end give 45: the next line is appended without another
  // rotation.
  EXPECT_EQ(output->write_line("x"), 0);
  EXPECT_EQ(fs::file_size(log_path()), 45u);
  struct stat info {};
  ASSERT_EQ(stat(log_path().c_str(), &info), 0);
  // The file made by the rotation must give no permission bits to group or others.
  EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST_F(LogOutputTest, DoesNotFollowALinkAtThePath) {
  const fs::path victim = dir_ / "victim";
  std::ofstream(victim) << "keep";
  fs::create_symlink(victim, log_path());
  FileOutput* output = file_output("link", 1000);
  EXPECT_EQ(output->write_line("injected"), kErrLibraryMissing);
  EXPECT_EQ(read_file(victim), "keep");
}

// With the root switched on, every category writes its lines into the file,
// which starts afresh at its limit.
TEST_F(LogOutputTest, RootSwitchedOnWritesAndRotatesTheFile) {
  FileOutput* output = file_output("devlink", 400);
  ILogSession* root = get_log_manager()->get_session("All");
  root->add_output(output);
  root->set_level_mask(kLogAll);
  // Clearing the flags blanks the time, process and thread columns but keeps their widths, so the
  // expected lines are fixed text.
  root->set_prefix_flags(0);
  // 78 bytes a line: five fit the limit, the sixth starts the file afresh.
  for (int i = 0; i < 6; ++i) snmp_log.get_logger()->log(kLogError, "line %d", i);
  const std::string prefix =
      std::string(23, ' ') + ", " + std::string(8, ' ') + ", " + std::string(8, ' ') + ", snmp            , Error, ";
  // Guards the sum the limit of 400 rests on: five lines take 390 bytes and a sixth would make
  // 468.
  ASSERT_EQ(prefix.size() + 6 + 2, 78u);
  EXPECT_EQ(read_file(log_path()), prefix + "line 5\r\n");
  std::string backup;
  for (int i = 0; i < 5; ++i) backup += prefix + "line " + std::to_string(i) + "\r\n";
  EXPECT_EQ(read_file(dir_ / "devlink.log.bak"), backup);
}

// An option set with one key, matched by exact spelling. It keeps the two pointers without
// copying, so both strings must outlive it; value() returns the same text whichever key was asked
// about.
class KeyedOptions final : public ILogOptionSet {
 public:
  KeyedOptions(const char* key, const char* value) : key_(key), value_(value) {}
  bool has_key(const char* key) override { return std::strcmp(key, key_) == 0; }
  const char* value() override { return value_; }

 private:
  const char* key_;
  const char* value_;
};

TEST_F(LogOutputTest, FactoriesMakeNullOutputsOnFailure) {
  FileOutputFactory files;
  // The string needs a name of its own because the options keep just a pointer into it.
  const std::string path = log_path().string();
  KeyedOptions with_path("ExtentionName", path.c_str());
  ILogOutput* output = files.create("opt", &with_path);
  ASSERT_STREQ(output->kind(), "file");
  EXPECT_EQ(output->write_line("via options"), 0);
  EXPECT_EQ(read_file(log_path()), "via options\r\n");
  // Outputs made directly by a factory are not registered with the manager, so the test destroys
  // them itself.
  output->destroy();
  KeyedOptions other_key("Path", "x");
  EXPECT_EQ(files.create("opt", &other_key), NullFileOutput::instance());
  EXPECT_EQ(files.create(nullptr, nullptr), NullFileOutput::instance());
  StdoutOutputFactory console;
  EXPECT_EQ(console.create(nullptr, nullptr), NullStandardOutput::instance());
  ILogOutput* out = console.create("console", nullptr);
  testing::internal::CaptureStdout();
  EXPECT_EQ(out->write_line("to the console"), 0);
  // The console output ends a line with "\n", where the file output writes "\r\n".
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "to the console\n");
  out->destroy();
}

// A host switches logging on through its environment: the file it names
// takes the lines of every category at the levels of its mask.
TEST_F(LogOutputTest, HostSettingsSendTheLinesOfTheirLevelsToTheHostsFile) {
  struct Case {
    const char* levels;  // nullptr: not set
    std::vector<const char*> written;
  };
  // "5" is 1 + 4, error and info without the warn bit between them, so the value is a mask and not
  // a threshold. "0", "32" and "x" have the same effect as no value: errors alone.
  const Case cases[] = {
      {nullptr, {"error"}}, {"5", {"error", "info"}}, {"0", {"error"}}, {"32", {"error"}}, {"x", {"error"}}};
  const std::pair<uint32_t, const char*> lines[] = {{kLogError, "error"}, {kLogWarn, "warn"}, {kLogInfo, "info"}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.levels ? test.levels : "(not set)");
    // The output appends to an existing file, so lines left by the previous case would be found
    // again.
    fs::remove(log_path());
    setenv(kLogFileVariable, log_path().c_str(), 1);
    if (test.levels) setenv(kLogLevelsVariable, test.levels, 1);
    LogManager manager;
    apply_host_log_settings(&manager);
    // Clearing the variables before logging keeps them out of the next case, and shows that the
    // settings were taken when they were applied.
    unsetenv(kLogFileVariable);
    unsetenv(kLogLevelsVariable);
    for (const char* category : {"snmp", "NQE"}) {
      for (const auto& [level, text] : lines) manager.get_session(category)->log(level, "%s %s", category, text);
    }
    const std::string written = read_file(log_path());
    for (const char* category : {"snmp", "NQE"}) {
      for (const auto& [level, text] : lines) {
        const bool expected =
            std::find(test.written.begin(), test.written.end(), std::string(text)) != test.written.end();
        // Searches from the separator before the message to the line end, because the columns in
        // front hold a time and ids that change from run to run.
        const std::string line = std::string(", ") + category + " " + text + "\r\n";
        EXPECT_EQ(written.find(line) != std::string::npos, expected) << category << " " << text << ":\n" << written;
      }
    }
  }
  // Without a file named, nothing changes.
  LogManager manager;
  apply_host_log_settings(&manager);
  EXPECT_EQ(manager.get_session("All")->level_mask(), 0u);
}

}  // namespace
}  // namespace devlink_test
