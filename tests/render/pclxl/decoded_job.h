// The operators a job wrote, as the independent reader reads them: one line
// per operator, "Name Attr=form(values) ... data=FB[n]", offsets left out.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/pclxl/pclxl_reader.h"
#include "host/pclxl/pclxl_text.h"
#include "job_output_fixture.h"
#include "render/pclxl/drawing_clip.h"

namespace qvtest {

inline std::vector<std::string> DecodeOperators(const std::vector<unsigned char>& stream) {
  static const std::string kHeader = ") HP-PCL XL;2;1;test\r\n";
  std::vector<uint8_t> bytes(kHeader.begin(), kHeader.end());
  bytes.insert(bytes.end(), stream.begin(), stream.end());
  const auto result = qvhost::pclxl::ReadJob(bytes);
  EXPECT_TRUE(result.ok) << result.error;
  std::vector<std::string> lines;
  for (const auto& record : result.records) {
    if (record.kind != qvhost::pclxl::RecordKind::kOperator) continue;
    const std::string line = qvhost::pclxl::FormatRecord(record);
    lines.push_back(line.substr(line.find(' ') + 1));
  }
  return lines;
}

// A job whose context starts a page: the graphics state is unknown.
class PclxlJob : public JobOutput {
 public:
  PclxlJob() {
    Qvpf::InvalidateGraphicsStateCache(context());
    Qvpf::ResetDrawingClip(context());
  }
  std::vector<std::string> Operators() { return DecodeOperators(Finish()); }
};

}  // namespace qvtest
