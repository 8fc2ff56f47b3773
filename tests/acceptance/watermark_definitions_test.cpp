// The named watermarks of a freshly installed sample printer, reached by an
// outside program holding the driver's mutex through the private data
// escape 4608 (`qvhost escape`), or as a setting (`qvhost options -o
// wmName=`, `qvhost print -o wmName=`): a predefined name selected and
// committed, or set, prints its whole watermark on every page, a user
// watermark saved and committed is found by the next client after the
// predefined ones, a full list refuses a new name, and names that do not end
// inside their block are refused. The user's default DEVMODE the escape
// opens is the one `qvhost options` stores.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/data_escape_args.h"
#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using ::testing::ElementsAre;

using Answer = qvtest::EscapeAnswer;

std::string Block(int category, int command, uint32_t flags = 0, const std::string& data = {}) {
  return qvtest::EscapeBlock(category, command, flags, data);
}

std::string Name(const std::string& name) { return name + std::string(1, '\0'); }

const std::string kCreate = Block(0, 1000);
const std::string kOpen = Block(0, 1001);
const std::string kCommit = Block(0, 1002);
const std::string kListSize = Block(1, 5);
std::string SaveWatermark(const std::string& name) { return Block(3, 6, 2, Name(name)); }
std::string ListNames(size_t room) { return Block(2, 5, 0, std::string(room, '\x55')); }

std::vector<Answer> Answers(const std::string& out) { return qvtest::EscapeAnswers(out); }

std::vector<int32_t> Results(const std::vector<Answer>& answers) { return qvtest::EscapeResults(answers); }

// The glyphs of a text in a font downloaded for it alone are numbered in
// the order of their first use: "CONFIDENTIAL" is 0, 1, 2, 3, 4, 5, 6, 2, ...
std::string FirstUseNumbers(const std::string& text) {
  std::string numbers, seen;
  for (const char letter : text) {
    size_t at = seen.find(letter);
    if (at == std::string::npos) at = (seen += letter).size() - 1;
    numbers += (numbers.empty() ? "" : ", ") + std::to_string(at);
  }
  return numbers;
}

class WatermarkDefinitions : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun install = qvtest::RunQvhost(root_.path(), {"install"});
    ASSERT_EQ(install.exit_code, 0) << install.err;
    const ProgramRun stored = qvtest::RunQvhost(root_.path(), {"options", "-o", "wmType=Text"});
    ASSERT_EQ(stored.exit_code, 0) << stored.err;
  }
  std::vector<Answer> Escape(std::vector<std::string> escapes) const {
    escapes.insert(escapes.begin(), "escape");
    const ProgramRun run = qvtest::RunQvhost(root_.path(), escapes);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return Answers(run.out);
  }
  // The names a new client of the printer lists.
  std::string ListedNames() const {
    const std::vector<Answer> answers = Escape({kCreate, kOpen, ListNames(128)});
    if (answers.size() != 3 || answers[2].result != 1) return "(refused)";
    return answers[2].data.substr(0, answers[2].data.find(std::string(2, '\0')) + 2);
  }

  ProgramRun Run(const std::vector<std::string>& arguments) const { return qvtest::RunQvhost(root_.path(), arguments); }
  void ExpectConfidentialOnEveryPage(const std::vector<std::string>& print) const;
  std::string Path(const std::string& name) const { return root_.path() + "/" + name; }

  qvtest::TempMachineRoot root_;
};

// "Confidential": the text "CONFIDENTIAL" in red (255) at density 30,
// turned by 45 degrees, in bold, printed on each of the 93 pages of
// `seq 6000` by the print command with these arguments.
void WatermarkDefinitions::ExpectConfidentialOnEveryPage(const std::vector<std::string>& print) const {
  std::ofstream doc93(Path("doc93.txt"));
  for (int i = 1; i <= 6000; ++i) doc93 << i << "\n";
  doc93.close();
  std::vector<std::string> arguments = print;
  arguments.insert(arguments.end(), {"--output", Path("c.pxl"), Path("doc93.txt")});
  const ProgramRun printed = Run(arguments);
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  const ProgramRun decoded = Run({"decode", Path("c.pxl")});
  ASSERT_EQ(decoded.exit_code, 0) << decoded.err;
  const std::vector<std::string> pages = qvtest::SplitDecodedPages(decoded.out);
  ASSERT_EQ(pages.size(), 93u);
  const std::regex turnedText("SetCharAngle CharAngle=uint16\\(45\\)\n[0-9a-f]{8} Text TextData=uint16_array\\(" +
                              FirstUseNumbers("CONFIDENTIAL") + "\\)");
  size_t marked = 0;
  for (const std::string& page : pages) marked += std::regex_search(page, turnedText);
  EXPECT_EQ(marked, 93u) << "the mark's text turned by 45 degrees on every page";
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const qvtest::InterpreterRun rendered = qvtest::RenderJob(Path("c.pxl"), Path("c.pages"), 50);
  ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
  ASSERT_EQ(rendered.pages.size(), 93u);
  for (size_t index : {size_t{0}, size_t{92}}) {
    const qvtest::RgbPicture page = qvtest::ReadPng(rendered.pages[index]);
    ASSERT_GT(page.width, 0u);
    size_t reddish = 0;
    for (uint32_t y = page.height / 3; y < page.height * 2 / 3; ++y)
      for (uint32_t x = page.width / 4; x < page.width * 3 / 4; ++x) {
        const uint8_t* pixel = page.Pixel(x, y);
        if (pixel[0] > 200 && pixel[1] < 230 && pixel[0] > pixel[1] + 30 && pixel[1] == pixel[2]) ++reddish;
      }
    EXPECT_GT(reddish, 100u) << "the light red mark on page " << index + 1;
  }
}

TEST_F(WatermarkDefinitions, ASelectedPredefinedNamePrintsItsWatermarkOnEveryPage) {
  EXPECT_THAT(Results(Escape({kCreate, kOpen, Block(3, 6, 1, Name("Confidential")), kCommit})),
              ElementsAre(1, 1, 1, 1));
  ExpectConfidentialOnEveryPage({"print"});
}

// The name alone, as `options` stores it and as `print -o` gives it to one
// job, brings the whole definition.
TEST_F(WatermarkDefinitions, APredefinedNameChosenAsASettingPrintsItsWatermarkOnEveryPage) {
  const ProgramRun stored = Run({"options", "-o", "wmName=Confidential"});
  ASSERT_EQ(stored.exit_code, 0) << stored.err;
  ExpectConfidentialOnEveryPage({"print"});
}

TEST_F(WatermarkDefinitions, APredefinedNameGivenToOneJobPrintsItsWatermarkOnEveryPage) {
  ExpectConfidentialOnEveryPage({"print", "-o", "wmName=Confidential"});
}

TEST_F(WatermarkDefinitions, ASavedUserWatermarkIsListedAfterThePredefinedOnes) {
  const std::string before = std::string("Confidential\0Draft\0\0", 20);
  EXPECT_EQ(ListedNames(), before);
  const std::vector<Answer> answers =
      Escape({kCreate, kOpen, SaveWatermark("Mine"), kListSize, ListNames(24), kCommit});
  ASSERT_EQ(answers.size(), 6u);
  EXPECT_THAT(Results(answers), ElementsAre(1, 1, 1, 1, -5, 1)) << "24 bytes are one too few";
  EXPECT_EQ(answers[3].size, 25u);
  EXPECT_EQ(ListedNames(), std::string("Confidential\0Draft\0Mine\0\0", 25)) << "committed for the next client";
}

TEST_F(WatermarkDefinitions, ASixthUserNameIsRefusedAndNothingIsWritten) {
  std::vector<std::string> escapes = {kCreate, kOpen};
  for (const char* name : {"U1", "U2", "U3", "U4", "U5", "U6"}) escapes.push_back(SaveWatermark(name));
  escapes.push_back(SaveWatermark("U3"));
  escapes.push_back(kCommit);
  const std::vector<Answer> answers = Escape(escapes);
  EXPECT_THAT(Results(answers), ElementsAre(1, 1, 1, 1, 1, 1, 1, -10, 1, 1))
      << "five user watermarks are the list's room; an existing name is saved over";
  EXPECT_EQ(ListedNames(), std::string("Confidential\0Draft\0U1\0U2\0U3\0U4\0U5\0\0", 35));
}

TEST_F(WatermarkDefinitions, SelectSaveAndDeleteAnswerByName) {
  const std::vector<Answer> answers = Escape({
      kCreate,
      kOpen,
      Block(3, 6, 1, Name("Draft")),    // select a predefined one
      Block(3, 6, 1, Name("Nowhere")),  // no such watermark
      Block(3, 6, 4, Name("Draft")),    // a predefined one is not deleted
      Block(3, 6, 2, Name("Draft")),    // nor saved over
      Block(3, 6, 2, "Mine"),           // a name without its end
      Block(3, 6, 0, Name("Mine")),     // no bit
      SaveWatermark("Mine"),
      Block(3, 6, 1, Name("Mine")),
      Block(3, 6, 4, Name("Mine")),
      Block(3, 6, 4, Name("Mine")),
      kCommit,
  });
  EXPECT_THAT(Results(answers), ElementsAre(1, 1, 1, -22, -22, -10, -10, -10, 1, 1, 1, -22, 1));
  EXPECT_EQ(ListedNames(), std::string("Confidential\0Draft\0\0", 20)) << "deleted before the commit";
}

}  // namespace
