// Headers and footers a user sets with `qvhost options` print on every page
// of a PCL job: the user name and the date sharing the left top make one
// line "USER : 03/04/2024" (a day-first locale, 3 April 2024), drawn once,
// there and nowhere else; the pages are rendered by the independent
// interpreter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using ::testing::HasSubstr;
using ::testing::Not;

// "USER : 03/04/2024" as the reader prints a text's characters.
constexpr char kLine[] = "TextData=uint16_array(85, 83, 69, 82, 32, 58, 32, 48, 51, 47, 48, 52, 47, 50, 48, 50, 52)";
// The date drawn on a line of its own.
constexpr char kDateAlone[] = "TextData=uint16_array(48, 51, 47, 48, 52, 47, 50, 48, 50, 52)";

class HeaderFooterJob : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun install = Run({"install"});
    ASSERT_EQ(install.exit_code, 0) << install.err;
    std::ofstream doc93(Path("doc93.txt"));
    for (int i = 1; i <= 6000; ++i) doc93 << i << "\n";
  }
  ProgramRun Run(const std::vector<std::string>& arguments) const { return qvtest::RunQvhost(root_.path(), arguments); }
  std::string Path(const std::string& name) const { return root_.path() + "/" + name; }

  // Prints as user USER on 3 April 2024 in the United Kingdom's locale.
  ProgramRun PrintOn3April(const std::string& document, const std::string& job) const {
    return Run({"--user", "USER", "--clock", "2024-04-03T10:00", "--locale", "0x0809", "print", "--output", Path(job),
                Path(document)});
  }

  std::vector<std::string> Pages(const std::string& job) const {
    const ProgramRun decoded = Run({"decode", Path(job)});
    EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
    return qvtest::SplitDecodedPages(decoded.out);
  }

  qvtest::TempMachineRoot root_;
};

// A page's device pixels (600 dpi, from the printable area's corner at 99,
// 99 of the paper) in a picture rendered at 100 dpi.
uint32_t HeaderPixel(int pagePixels) { return static_cast<uint32_t>((pagePixels + 99) / 6); }

TEST_F(HeaderFooterJob, UserNameAndDateAtLeftTopMakeOneLineOnEveryPage) {
  const ProgramRun stored = Run({"options", "-o", "HFUserNameToPrint=On", "-o", "HFUserNamePosition=LeftTop", "-o",
                                 "HFDateToPrint=On", "-o", "HFDatePosition=LeftTop", "-o", "HFFont=Arial"});
  ASSERT_EQ(stored.exit_code, 0) << stored.err;
  const ProgramRun printed = PrintOn3April("doc93.txt", "hf.pxl");
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  const std::vector<std::string> pages = Pages("hf.pxl");
  ASSERT_EQ(pages.size(), 93u);
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_THAT(pages[i], HasSubstr(kLine)) << "page " << i + 1;
    EXPECT_THAT(pages[i], Not(HasSubstr(kDateAlone))) << "page " << i + 1;
  }

  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const qvtest::InterpreterRun rendered = qvtest::RenderJob(Path("hf.pxl"), Path("hf.pages"), 100);
  ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
  ASSERT_EQ(rendered.pages.size(), 93u);
  for (const size_t index : {size_t{0}, size_t{92}}) {
    SCOPED_TRACE(index + 1);
    const qvtest::RgbPicture page = qvtest::ReadPng(rendered.pages[index]);
    ASSERT_GT(page.width, 0u);
    // The line above the document's first line, from the left edge; the
    // rest of the header band stays white.
    EXPECT_TRUE(qvtest::HasInk(page, HeaderPixel(0), HeaderPixel(0), HeaderPixel(300), HeaderPixel(150)));
    EXPECT_TRUE(qvtest::HasInk(page, HeaderPixel(350), HeaderPixel(0), HeaderPixel(650), HeaderPixel(150)));
    EXPECT_FALSE(qvtest::HasInk(page, HeaderPixel(1000), 0, page.width, HeaderPixel(150)));
  }
}

// Without any item on, the job carries no header or footer.
TEST_F(HeaderFooterJob, NoItemOnPrintsNoHeader) {
  std::ofstream(Path("one.txt")) << "x\n";
  const ProgramRun printed = PrintOn3April("one.txt", "plain.pxl");
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  const std::vector<std::string> pages = Pages("plain.pxl");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_THAT(pages[0], Not(HasSubstr("uint16_array(85, 83, 69, 82")));
  EXPECT_THAT(pages[0], Not(HasSubstr("47, 50, 48, 50, 52)")));
}

}  // namespace
