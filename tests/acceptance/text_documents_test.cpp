// Documents as a user prints them: a text file in the encoding a Windows
// program reads it in prints its accented letters, a line far longer than
// the page prints whole, and a picture cut short says so.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
using ::testing::Not;

// Each test gets a machine root of its own, and SetUp installs into it before any test body
// prints. Documents, jobs and rendered pages all lie under that root, so their names only have to
// differ within one test.
class TextDocuments : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RunQvhost(root_.path(), {"install"}).exit_code, 0); }

  std::string Path(const std::string& name) const { return root_.path() + "/" + name; }
  // The unnamed stream is destroyed at the end of its statement, so the file is flushed and closed
  // before its path goes to another program.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  ProgramRun Print(const std::string& document, const std::string& job) {
    return RunQvhost(root_.path(), {"print", "--output", Path(job), document});
  }

  qvtest::TempMachineRoot root_;
};

// What tesseract reads on a rendered page; empty without tesseract.
std::string ReadPage(const std::string& png) {
  std::string text;
  // The page is read as one uniform block of text (--psm 6) and written to standard output. The
  // path stands in single quotes, so it must not contain one itself.
  FILE* ocr = popen(("tesseract '" + png + "' - --psm 6 2>/dev/null").c_str(), "r");
  if (!ocr) return text;
  std::array<char, 4096> buffer{};
  // The buffer has no terminating zero, so exactly the n bytes read are appended; a count of 0
  // ends the loop.
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), ocr)) > 0;) text.append(buffer.data(), n);
  pclose(ocr);
  return text;
}

// "Le café de René", in the machine's ANSI code page (Latin-1's letters)
// and as UTF-16 of either byte order with its mark.
std::string Utf16(const std::u16string& text, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
    // The braces build a string of exactly two characters, which keeps a zero byte: U+00E9 becomes
    // 00 E9 in big-endian order and E9 00 in little-endian order.
    bytes += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

TEST_F(TextDocuments, LatinOneAndUtf16TextPrintTheirAccentedLetters) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  // Without tesseract ReadPage returns an empty string, which would fail the checks below, so the
  // test is skipped instead.
  if (system("command -v tesseract >/dev/null 2>&1") != 0) GTEST_SKIP() << "tesseract is not installed";
  const std::u16string text = u"Le caf\u00e9 de Ren\u00e9 est d\u00e9j\u00e0 pr\u00eat.\n";
  const struct {
    const char* name;
    std::string bytes;
  } kFiles[] = {
      {"latin1.txt", "Le caf\xE9 de Ren\xE9 est d\xE9j\xE0 pr\xEAt.\n"},
      {"utf16le.txt", Utf16(text, false)},
      {"utf16be.txt", Utf16(text, true)},
  };
  for (const auto& file : kFiles) {
    SCOPED_TRACE(file.name);
    const ProgramRun print = Print(Write(file.name, file.bytes), std::string(file.name) + ".pxl");
    ASSERT_EQ(print.exit_code, 0) << print.err;
    const qvtest::InterpreterRun rendered =
        qvtest::RenderJob(Path(std::string(file.name) + ".pxl"), Path(std::string(file.name) + "-pages"));
    ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
    ASSERT_EQ(rendered.pages.size(), 1u);
    const std::string read = ReadPage(rendered.pages[0]);
    EXPECT_THAT(read, HasSubstr("caf\u00e9"));
    EXPECT_THAT(read, HasSubstr("Ren\u00e9"));
    EXPECT_THAT(read, Not(HasSubstr("\uFFFD")));
  }
}

TEST_F(TextDocuments, ALineOfTwoHundredThousandCharactersPrintsWhole) {
  std::string line;
  while (line.size() < 200000) line += "abcdefghijklmnopqrstuvwxyz";
  // The loop adds whole alphabets and stops at 7693 of them, 200018 characters; the surplus 18 are
  // cut here.
  line.resize(200000);
  const ProgramRun print = Print(Write("long.txt", line + "\n"), "long.pxl");
  ASSERT_EQ(print.exit_code, 0) << print.err;
  const ProgramRun decode = RunQvhost(root_.path(), {"decode", Path("long.pxl")});
  ASSERT_EQ(decode.exit_code, 0) << decode.err;
  // Every character drawn once, over lines as wide as the page.
  size_t drawn = 0, lines = 0;
  const std::regex text(R"( Text TextData=uint16_array\(([^)]*)\))");
  // Each match is one text operator, and its characters are the commas in its array plus one:
  // "5,6,7" has two commas and counts as three.
  for (std::sregex_iterator it(decode.out.begin(), decode.out.end(), text), end; it != end; ++it, ++lines)
    drawn += static_cast<size_t>(std::count((*it)[1].first, (*it)[1].second, ',')) + 1;
  EXPECT_EQ(drawn, 200000u);
  // More than 1000 operators for 200000 characters means fewer than 200 in each on average, so the
  // line was broken up.
  EXPECT_GT(lines, 1000u);
}

TEST_F(TextDocuments, APictureCutShortSaysSo) {
  std::ifstream fixture(std::string(QV_SOURCE_DIR) + "/tests/fixtures/print/rgba.png", std::ios::binary);
  std::string png((std::istreambuf_iterator<char>(fixture)), std::istreambuf_iterator<char>());
  // A fixture that can't be opened reads as an empty string; stopping here keeps that from passing
  // for a picture cut short.
  ASSERT_GT(png.size(), 40u);
  png.resize(png.size() / 2);
  const ProgramRun print = Print(Write("cut.png", png), "cut.pxl");
  EXPECT_EQ(print.exit_code, 1);
  EXPECT_THAT(print.err, HasSubstr("(cut.png): the PNG file is cut short"));
  EXPECT_THAT(print.err, Not(HasSubstr("driver")));
}

}  // namespace
