// The font substitution table of a freshly installed sample printer, changed
// by an outside program through the private data escape 4608 (`qvhost
// escape`) and committed: the printer data the render plug-in reads holds
// the pairs as UTF-16 texts, the next client lists them, and text printed
// afterwards (the sample's DEVMODE has TrueType as device fonts, setting 17 =
// 3) goes in the resident font the table names, with no font downloaded.
// This machine has no "Arial": an application's Arial text is drawn with
// the installed "Nimbus Sans", the face the render plug-in then looks up,
// so the client pairs both. The commit opens the printer itself (flag bit
// 0): printer data is written through a handle with full access.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <win/windows.h>
#include <win/winspool.h>

#include "host/machine/sample_printer.h"
#include "support/data_escape_args.h"
#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::EscapeBlock;
using qvtest::ProgramRun;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

using FontPairs = std::map<std::u16string, std::u16string>;

std::string Pairs(const std::vector<std::string>& texts) {
  std::string data;
  for (const std::string& text : texts) data.append(text).push_back('\0');
  data.push_back('\0');
  return data;
}

const std::string kCreate = EscapeBlock(0, 1000);
const std::string kOpen = EscapeBlock(0, 1001);
const std::string kCommit = EscapeBlock(0, 1002, 1);
std::string MergePairs(const std::vector<std::string>& texts) { return EscapeBlock(3, 3, 0, Pairs(texts)); }

// The printer data as the render plug-in reads it: the stated size, and
// the pairs up to the empty name that closes them.
struct StoredTable {
  DWORD statedSize = 0;
  std::vector<BYTE> bytes;
  FontPairs pairs;
  bool closed = false;
};

StoredTable ReadStoredTable() {
  StoredTable table;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(qvhost::kSamplePrinterName, &printer, nullptr)) return table;
  DWORD type = 0;
  DWORD needed = 0;
  GetPrinterDataExW(printer, u"PrinterDriverData", u"FontSubTableSize", &type,
                    reinterpret_cast<BYTE*>(&table.statedSize), sizeof table.statedSize, &needed);
  GetPrinterDataExW(printer, u"PrinterDriverData", u"FontSubTable", &type, nullptr, 0, &needed);
  table.bytes.resize(needed);
  if (needed == 0 ||
      GetPrinterDataExW(printer, u"PrinterDriverData", u"FontSubTable", &type, table.bytes.data(), needed, &needed) !=
          ERROR_SUCCESS ||
      type != REG_BINARY)
    table.bytes.clear();
  ClosePrinter(printer);
  std::vector<std::u16string> texts(1);
  for (size_t at = 0; at + 1 < table.bytes.size(); at += 2) {
    const auto unit = static_cast<char16_t>(table.bytes[at] | (table.bytes[at + 1] << 8));
    if (unit != 0) {
      texts.back().push_back(unit);
      continue;
    }
    if (texts.back().empty() && texts.size() % 2 == 1) {
      table.closed = at + 2 == table.bytes.size();
      break;
    }
    texts.emplace_back();
  }
  for (size_t i = 0; i + 1 < texts.size(); i += 2) table.pairs[texts[i]] = texts[i + 1];
  return table;
}

class FontSubstituteEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun install = qvtest::RunQvhost(root_.path(), {"install"});
    ASSERT_EQ(install.exit_code, 0) << install.err;
    // The user's default DEVMODE the escape opens is the one `qvhost
    // options` stores.
    const ProgramRun stored = qvtest::RunQvhost(root_.path(), {"options", "-o", "Orientation=Portrait"});
    ASSERT_EQ(stored.exit_code, 0) << stored.err;
    std::ofstream(Path("arial.txt")) << "Substituted text\n";
  }
  std::vector<qvtest::EscapeAnswer> Escape(std::vector<std::string> escapes) const {
    escapes.insert(escapes.begin(), "escape");
    const ProgramRun run = qvtest::RunQvhost(root_.path(), escapes);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return qvtest::EscapeAnswers(run.out);
  }
  // The PCL XL operators of a job of the text in Arial.
  std::string PrintArial(const std::string& name) const {
    const ProgramRun print =
        qvtest::RunQvhost(root_.path(), {"print", "--face", "Arial", "--output", Path(name), Path("arial.txt")});
    EXPECT_EQ(print.exit_code, 0) << print.err;
    const ProgramRun decoded = qvtest::RunQvhost(root_.path(), {"decode", Path(name)});
    EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
    return decoded.out;
  }
  std::string Path(const std::string& name) const { return root_.path() + "/" + name; }

  qvtest::TempMachineRoot root_;
};

TEST_F(FontSubstituteEndToEnd, ACommittedPairReachesThePrinterDataAndThePrintedJob) {
  ASSERT_THAT(qvtest::EscapeResults(
                  Escape({kCreate, kOpen, MergePairs({"Arial", "Helvetica", "Nimbus Sans", "Helvetica"}), kCommit})),
              ElementsAre(1, 1, 1, 1));
  const StoredTable stored = ReadStoredTable();
  ASSERT_FALSE(stored.bytes.empty()) << "no \"FontSubTable\"";
  EXPECT_TRUE(stored.closed) << "pairs closed by one empty text at the end";
  EXPECT_EQ(stored.statedSize, stored.bytes.size());
  EXPECT_EQ(stored.pairs, (FontPairs{{u"Arial", u"Helvetica"}, {u"Nimbus Sans", u"Helvetica"}}));

  // The next client lists the pair by the device font's display name.
  const std::vector<qvtest::EscapeAnswer> listed =
      Escape({kCreate, kOpen, EscapeBlock(1, 3), EscapeBlock(2, 3, 0, std::string(512, '\x55'))});
  ASSERT_EQ(listed.size(), 4u);
  ASSERT_EQ(listed[3].result, 1);
  EXPECT_EQ(listed[3].data.substr(0, listed[2].size), Pairs({"Arial", "Helvetica", "Nimbus Sans", "Helvetica"}));

  const std::string job = PrintArial("helvetica.pxl");
  EXPECT_THAT(job, HasSubstr("SetFont FontName=ubyte_array(\"Helvetica       \")"));
  EXPECT_THAT(job, Not(HasSubstr("BeginFontHeader"))) << "no font downloaded";
  // The interpreter draws the line in its own Helvetica.
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const qvtest::InterpreterRun rendered = qvtest::RenderJob(Path("helvetica.pxl"), Path("gpcl6"));
  ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
  ASSERT_EQ(rendered.pages.size(), 1u);
  const qvtest::RgbPicture page = qvtest::ReadPng(rendered.pages[0]);
  ASSERT_GT(page.width, 0u);
  EXPECT_TRUE(qvtest::HasInk(page, 0, 0, page.width, page.height / 4)) << "the text line near the top";
}

// A face paired with another resident font prints in that one: the job
// follows the committed table, not the device data's own defaults.
TEST_F(FontSubstituteEndToEnd, TheCommittedTableDecidesTheResidentFont) {
  ASSERT_THAT(qvtest::EscapeResults(Escape({kCreate, kOpen, MergePairs({"Nimbus Sans", "Times Roman"}), kCommit})),
              ElementsAre(1, 1, 1, 1));
  EXPECT_EQ(ReadStoredTable().pairs.at(u"Nimbus Sans"), u"Times Rm") << "stored by its resident name";
  const std::string job = PrintArial("times.pxl");
  EXPECT_THAT(job, HasSubstr("SetFont FontName=ubyte_array(\"Times        Rmn\")"));
  EXPECT_THAT(job, Not(HasSubstr("BeginFontHeader")));
}

// Pairs that run past the block's size are refused and a commit after them
// writes the table as it was read.
TEST_F(FontSubstituteEndToEnd, PairsRunningPastTheSizeAreRefusedAndNothingIsLost) {
  ASSERT_THAT(qvtest::EscapeResults(Escape({kCreate, kOpen, MergePairs({"Arial", "Courier"}), kCommit})),
              ElementsAre(1, 1, 1, 1));
  const FontPairs before = ReadStoredTable().pairs;
  ASSERT_EQ(before.at(u"Arial"), u"Courier");
  const std::string cut = EscapeBlock(3, 3, 0, std::string("Arial\0Times Roman", 17));
  ASSERT_THAT(qvtest::EscapeResults(Escape({kCreate, kOpen, cut, kCommit})), ElementsAre(1, 1, -10, 1));
  EXPECT_EQ(ReadStoredTable().pairs, before) << "the stored choices survive a second client's opening and commit";
}

}  // namespace
