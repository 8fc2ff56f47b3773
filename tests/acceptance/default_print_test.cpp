// The README's main job as a user runs it: a fresh sample printer prints the
// built-in test page, and an independent interpreter renders that job.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;

TEST(DefaultPrint, TheTestPageRendersInAnIndependentInterpreter) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const qvtest::TempMachineRoot root;
  ASSERT_EQ(RunQvhost(root.path(), {"install"}).exit_code, 0);
  const std::string job = root.path() + "/job.pxl";
  const ProgramRun print = RunQvhost(root.path(), {"print", "--output", job});
  ASSERT_EQ(print.exit_code, 0) << print.err;

  const qvtest::InterpreterRun rendered = qvtest::RenderJob(job, root.path() + "/pages", 100);
  ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
  ASSERT_EQ(rendered.pages.size(), 1u);
  // A4 at 100 dpi, the sample printer's default paper.
  const qvtest::RgbPicture page = qvtest::ReadPng(rendered.pages[0]);
  EXPECT_NEAR(page.width, 827u, 1u);
  EXPECT_NEAR(page.height, 1169u, 1u);
}

}  // namespace
