// A machine whose registry file lost its contents or has damaged pages: every
// command refuses it in words and leaves the file as it was, rather than
// taking the machine for a new, empty one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;
using ::testing::HasSubstr;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Damage {
  const char* name;
  void (*apply)(const std::string& db);
};

void Empty(const std::string& db) { std::ofstream(db, std::ios::binary | std::ios::trunc); }

// Pages after the first, where the keys and values live, overwritten.
void Garble(const std::string& db) {
  std::fstream file(db, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(2 * 4096);
  const std::string noise(2 * 4096, '\xA5');
  file.write(noise.data(), std::streamsize(noise.size()));
}

class DamagedRegistryTest : public testing::TestWithParam<Damage> {
 protected:
  ProgramRun Run(const std::vector<std::string>& arguments) const { return RunQvhost(root_.path(), arguments); }
  qvtest::TempMachineRoot root_;
};

TEST_P(DamagedRegistryTest, EveryCommandRefusesItAndKeepsTheFile) {
  ASSERT_EQ(Run({"install"}).exit_code, 0);
  const std::string db = root_.path() + "/registry.db";
  GetParam().apply(db);
  const std::string damaged = Bytes(db);
  const std::vector<std::vector<std::string>> commands = {
      {"jobs"}, {"printers"}, {"options"}, {"install"}, {"print", "--output", root_.path() + "/job.pxl"}};
  for (const auto& command : commands) {
    const ProgramRun run = Run(command);
    EXPECT_EQ(run.exit_code, 1) << command[0] << ": " << run.out;
    EXPECT_THAT(run.err, HasSubstr("registry.db) is damaged; it is left as it is")) << command[0];
    EXPECT_EQ(run.out, "") << command[0];
  }
  EXPECT_EQ(Bytes(db), damaged) << "the damaged file must be kept as it was";
}

INSTANTIATE_TEST_SUITE_P(Registry, DamagedRegistryTest,
                         testing::Values(Damage{"ZeroBytes", Empty}, Damage{"GarbledPages", Garble}),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace
