// Page marks as a user prints them with `qvhost print` and reads them off
// the pages the independent interpreter renders: the page number of a
// footer, a watermark in every cell of an N-up sheet, a time stamp; the
// project's own canvas draws each job as the interpreter does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "support/machine_root.h"
#include "support/page_reader.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using ::testing::HasSubstr;

class PageMarksPrint : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun install = Run({"install"});
    ASSERT_EQ(install.exit_code, 0) << install.err;
  }
  ProgramRun Run(const std::vector<std::string>& arguments) const { return qvtest::RunQvhost(root_.path(), arguments); }
  std::string Path(const std::string& name) const { return root_.path() + "/" + name; }

  // A document of `pages` pages, each a line of its own at the top.
  std::string Document(int pages) const {
    const std::string name = "doc" + std::to_string(pages) + ".txt";
    std::ofstream out(Path(name));
    for (int page = 1; page <= pages; ++page) out << "Report line" << (page < pages ? "\f" : "\n");
    return name;
  }

  void Store(const std::vector<std::string>& settings) const {
    std::vector<std::string> options = {"options"};
    for (const std::string& setting : settings) options.insert(options.end(), {"-o", setting});
    const ProgramRun stored = Run(options);
    ASSERT_EQ(stored.exit_code, 0) << stored.err;
  }

  // Prints the document with the settings for this job and renders it.
  qvtest::InterpreterRun PrintAndRender(const std::vector<std::string>& settings, const std::string& document,
                                        const std::string& job, const std::vector<std::string>& before = {}) const {
    std::vector<std::string> print = before;
    print.push_back("print");
    for (const std::string& setting : settings) print.insert(print.end(), {"-o", setting});
    print.insert(print.end(), {"--output", Path(job), Path(document)});
    const ProgramRun printed = Run(print);
    EXPECT_EQ(printed.exit_code, 0) << printed.err;
    const qvtest::InterpreterRun rendered = qvtest::RenderJob(Path(job), Path(job + ".pages"), 150);
    EXPECT_TRUE(rendered.Succeeded()) << rendered.messages;
    return rendered;
  }

  // Every page's text, read side by side.
  static std::vector<std::string> ReadPages(const std::vector<std::string>& pages) {
    std::vector<std::future<std::string>> reading;
    for (const std::string& page : pages) reading.push_back(std::async(std::launch::async, qvtest::ReadPageText, page));
    std::vector<std::string> texts;
    for (auto& text : reading) texts.push_back(text.get());
    return texts;
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(PageMarksPrint, FootersNumberThePagesFromOne) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  QV_SKIP_WITHOUT_OCR_READER();
  const qvtest::InterpreterRun rendered =
      PrintAndRender({"HFPageNumberToPrint=On", "HFPageNumberPosition=Bottom"}, Document(3), "numbers.pxl");
  ASSERT_EQ(rendered.pages.size(), 3u);
  const std::vector<std::string> texts = ReadPages(rendered.pages);
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(qvtest::CountWord(texts[i], "Page " + std::to_string(i + 1)), 1u) << "page " << i + 1 << ":\n"
                                                                                << texts[i];
    EXPECT_EQ(qvtest::CountWord(texts[i], "Page 0"), 0u) << "page " << i + 1;
  }
}

// On top of the pages or under them, each of the four pages of a sheet
// carries the watermark in its own cell.
TEST_F(PageMarksPrint, AWatermarkPrintsInEveryCellOfAnNupSheet) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  QV_SKIP_WITHOUT_OCR_READER();
  Store({"wmType=Text", "wmText=CONFIDENTIAL", "wmAngle=0"});
  for (const char* onTop : {"On", "Off"}) {
    SCOPED_TRACE(onTop);
    const std::string job = std::string("nup") + onTop + ".pxl";
    const qvtest::InterpreterRun rendered =
        PrintAndRender({"MultipleUp=4Up", "wmName=Mark", std::string("StampOnTop=") + onTop}, Document(8), job);
    ASSERT_EQ(rendered.pages.size(), 2u);
    const std::vector<std::string> texts = ReadPages(rendered.pages);
    for (size_t i = 0; i < texts.size(); ++i)
      EXPECT_EQ(qvtest::CountWord(texts[i], "CONFIDENTIAL"), 4u) << "sheet " << i + 1 << ":\n" << texts[i];
  }
}

// A time stamp has no text of its own: it prints the date of the job's
// clock, 3 April 2024 day first in the United Kingdom.
TEST_F(PageMarksPrint, ATimeStampWithoutTextPrintsTheDateOfTheJob) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  QV_SKIP_WITHOUT_OCR_READER();
  Store({"wmType=TimeStamp", "wmText=", "wmTimeFormat=Date", "wmAngle=0"});
  const qvtest::InterpreterRun rendered =
      PrintAndRender({"wmName=Stamp"}, Document(2), "stamp.pxl", {"--clock", "2024-04-03T10:00", "--locale", "0x0809"});
  ASSERT_EQ(rendered.pages.size(), 2u);
  const std::vector<std::string> texts = ReadPages(rendered.pages);
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(qvtest::CountWord(texts[i], "03/04/2024"), 1u) << "page " << i + 1 << ":\n" << texts[i];
}

}  // namespace
