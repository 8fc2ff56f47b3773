// The test page's path samples as a user prints them: vectors in the job
// (only the gradient the complex clip holds is a picture), each sample as
// the independent interpreter renders it beside the engine's own page, and
// the whole test page the smaller for it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;
using ::testing::HasSubstr;

constexpr const char* kPathSamples[] = {"cosmetic-pens",      "geometric-pens",  "beziers",           "rectangles",
                                        "rounded-rectangles", "ellipses",        "alternate-polygon", "winding-polygon",
                                        "hatch-brushes",      "pattern-brushes", "rectangle-clip",    "complex-clip"};

class PathSamples : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RunQvhost(root_.path(), {"install"}).exit_code, 0); }

  // The job of the samples without captions, and its decode.
  std::string Print(const std::string& samples, std::vector<std::string> more = {}) {
    const std::string job = root_.path() + "/" + samples + ".pxl";
    std::vector<std::string> arguments = {"print", "--samples", samples, "--no-captions", "--output", job};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const ProgramRun print = RunQvhost(root_.path(), arguments);
    EXPECT_EQ(print.exit_code, 0) << print.err;
    return job;
  }
  std::string Decode(const std::string& job) {
    const ProgramRun decode = RunQvhost(root_.path(), {"decode", job});
    EXPECT_EQ(decode.exit_code, 0) << decode.err;
    return decode.out;
  }
  static long Count(const std::string& text, const std::string& pattern) {
    const std::regex re(pattern);
    return long(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(PathSamples, PrintAsVectorsWithOnlyTheComplexClipsGradientAsAPicture) {
  const std::string paths = Decode(Print("paths"));
  const long images = Count(paths, " BeginImage ");
  EXPECT_GT(images, 0);
  EXPECT_EQ(images, Count(Decode(Print("complex-clip")), " BeginImage "));
  for (const char* op : {" Ellipse ", " Rectangle ", " BezierRelPath | BezierPath ", " PaintPath\n", " SetClipReplace ",
                         " SetLineDash LineDashStyle="})
    EXPECT_GT(Count(paths, op), 0) << op;
}

TEST_F(PathSamples, TheWholeTestPageShrinksByItsPathSamples) {
  const std::string job = root_.path() + "/t.pxl";
  ASSERT_EQ(RunQvhost(root_.path(), {"print", "--output", job}).exit_code, 0);
  EXPECT_LE(std::filesystem::file_size(job), 3'500'000u);
}

// The page origin the job draws from: its first SetPageOrigin, else the
// page's corner.
std::string DrawingOrigin(const std::string& decoded) {
  std::smatch origin;
  if (std::regex_search(decoded, origin, std::regex(R"(SetPageOrigin PageOrigin=\w+\((-?\d+), (-?\d+)\))")))
    return origin[1].str() + "," + origin[2].str();
  return "0,0";
}

// The share of the page's pixels (in percent) that may differ. The
// interpreter smooths the printer's 16 x 16 hatch cells as it shrinks them
// onto 8 x 8 page pixels, greying the pixels beside each hatch line that
// the engine draws sharp; read sharp, the hatched bars print as drawn.
std::string ToleranceOf(std::string_view sample) { return sample == "hatch-brushes" ? "1.25" : "1"; }

TEST_F(PathSamples, EachRendersInTheInterpreterAsTheEngineDrawsIt) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  for (const char* sample : kPathSamples) {
    SCOPED_TRACE(sample);
    const std::string engine = root_.path() + "/engine-" + sample;
    const std::string job = Print(sample, {"--engine-png", engine});
    const qvtest::InterpreterRun rendered = qvtest::RenderJob(job, root_.path() + "/gpcl6-" + sample, 600);
    ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
    ASSERT_EQ(rendered.pages.size(), 1u);
    const ProgramRun compare =
        RunQvhost(root_.path(), {"compare", rendered.pages[0], engine + "/page1.png", "--at",
                                 DrawingOrigin(Decode(job)), "--tolerance", ToleranceOf(sample)});
    EXPECT_EQ(compare.exit_code, 0) << compare.out << compare.err;
    EXPECT_THAT(compare.out, HasSubstr("pixels differ"));
  }
}

}  // namespace
