// A C application calling every export of libdevlink.so with a handle the
// library never gave out and with one already ended: each call answers a
// bad argument, and under valgrind no call reads or writes memory it must
// not.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The client is built into the folder of this test program.
std::string ClientPath() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "devlink_bad_handles").string();
}

struct ClientRun {
  int exit_code = -1;
  std::string out;
};

ClientRun RunClient(const std::string& command) {
  ClientRun run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char block[4096];
  for (size_t got; (got = fread(block, 1, sizeof block, pipe)) > 0;) run.out.append(block, got);
  const int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(DevlinkHandlesTest, EveryExportAnswersABadArgumentForUnknownAndClosedHandles) {
  const ClientRun run = RunClient(ClientPath());
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.out, "0 wrong answers\n");
}

TEST(DevlinkHandlesTest, RunsCleanUnderValgrind) {
  // The sanitizers' run (which watches memory itself) and valgrind exclude
  // each other.
  if (getenv("ASAN_OPTIONS")) GTEST_SKIP() << "the sanitizers watch this run";
  if (system("valgrind --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "valgrind is not installed";
  const ClientRun run =
      RunClient(std::string("valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite ") +
                ClientPath());
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.out, "0 wrong answers\n");
}

}  // namespace
