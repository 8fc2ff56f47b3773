// The special pages as the user's store keeps them: `qvhost options` tells
// the stored summary by its byte count and records, read by the host's own
// reader; a crafted summary (an unknown kind, a record cut by the end of the
// block, a length byte of 0) is told as such.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/sheet_fixture.h"

namespace {

std::string Hex(const std::vector<unsigned char>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char b : bytes) hex += {digits[b >> 4], digits[b & 15]};
  return hex;
}

std::vector<unsigned char> Fixture(const std::string& name) {
  std::ifstream in(std::string(QV_TEST_FIXTURES) + "/specialpages/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A front and a back cover on A4 of the sample (its "*Value:" 9), zeros to
// the whole block.
std::vector<unsigned char> TwoCovers() {
  std::vector<unsigned char> bytes = {2, 0, 0, 0};
  for (const unsigned char kind : {1, 2}) bytes.insert(bytes.end(), {kind, 14, 3, 9, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0});
  bytes.resize(8283, 0);
  return bytes;
}

class SpecialPages : public qvtest::SheetFixture {
 protected:
  void Store(const std::vector<unsigned char>& bytes) {
    const qvtest::ProgramRun set = Run({"options", "-o", "SpecialPagesSummary=" + Hex(bytes)});
    ASSERT_EQ(set.exit_code, 0) << set.err;
  }
  // The line `qvhost options` prints for the stored special pages.
  std::string SummaryLine() {
    const qvtest::ProgramRun run = Run({"options"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const size_t at = run.out.find("SpecialPagesSummary: ");
    return at == std::string::npos ? run.out : run.out.substr(at, run.out.find('\n', at) - at);
  }
};

TEST_F(SpecialPages, TheOptionsTellTheStoredRecords) {
  EXPECT_EQ(SummaryLine(), "SpecialPagesSummary: 8283 bytes, records: end at 4") << "the default: no special pages";
  Store(TwoCovers());
  EXPECT_EQ(SummaryLine(), "SpecialPagesSummary: 8283 bytes, records: cover 1 (14), cover 2 (14), end at 32");
}

TEST_F(SpecialPages, CraftedSummariesAreToldWhereTheyGoWrong) {
  const struct {
    const char* fixture;
    const char* line;
  } cases[] = {
      {"kind7.bin", "SpecialPagesSummary: 8283 bytes, records: cover 1 (14), kind 7 unknown at 18"},
      {"cut_record.bin", ", cover 1 (106), cut at 8270"},
      {"zero_length.bin", "SpecialPagesSummary: 8283 bytes, records: cover 1 (14), cover 2 (0), length below 14 at 18"},
  };
  for (const auto& c : cases) {
    Store(Fixture(c.fixture));
    const std::string line = SummaryLine(), end = c.line;
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), end.size())), end) << c.fixture << ": " << line;
  }
}

}  // namespace
