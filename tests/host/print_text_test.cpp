// Text documents: decoding a file's bytes, the rules of line and page
// breaks (with a width of one unit a character), and a text file laid out
// and drawn on an A4 page of a bitmap DC in the real face.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/print/print_document.h"
#include "host/print/text_document.h"
#include "host/print/text_layout.h"
#include "platform/gdi/gdi_test_util.h"
#include "support/machine_root.h"

namespace {

using Pages = std::vector<std::vector<std::u16string>>;

// Copies every byte, NULs included, as a string_view carries its length; '\xE9' becomes the byte
// 0xE9.
std::vector<BYTE> TextBytes(std::string_view text) { return {text.begin(), text.end()}; }

// Keeps only the lines of each page, so that a result can be compared with a nested list.
Pages Lines(const std::vector<qvhost::TextPage>& pages) {
  Pages lines;
  for (const qvhost::TextPage& page : pages) lines.push_back(page.lines);
  return lines;
}

TEST(DecodeText, IllFormedBytesAndControlsBecomeReplacements) {
  // Bytes with a UTF-8 mark stay UTF-8 whatever is wrong in them, while unmarked bytes that are
  // not valid UTF-8 are read in the ANSI code page: E2 82 at the end gives one replacement when
  // marked, two ordinary characters when not. Strings holding NULs carry an explicit length, which
  // must be kept in step with the bytes. Literals are split after some escapes because a hex
  // escape takes in every hex digit that follows.
  const struct {
    const char* what;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"UTF-8", "h\xC3\xA9llo \xE2\x82\xAC", u"h\u00e9llo \u20ac"},
      {"byte-order mark", "\xEF\xBB\xBFtext", u"text"},
      {"a stray byte in marked UTF-8",
       "\xEF\xBB\xBF"
       "a\xFF"
       "b",
       u"a\uFFFDb"},
      {"a cut sequence at the end of marked UTF-8",
       "\xEF\xBB\xBF"
       "ab\xE2\x82",
       u"ab\uFFFD"},
      {"an overlong form in marked UTF-8", "\xEF\xBB\xBF\xC0\xAFx", u"\uFFFD\uFFFDx"},
      {"a surrogate's encoding in marked UTF-8", "\xEF\xBB\xBF\xED\xA0\x80!", u"\uFFFD\uFFFD\uFFFD!"},
      {"Latin-1 in the ANSI code page",
       "caf\xE9 cr\xE8me \xA3"
       "5",
       u"caf\u00e9 cr\u00e8me \u00a35"},
      {"a cut UTF-8 sequence in the ANSI code page", "ab\xE2\x82", u"ab\u00e2\u201a"},
      {"UTF-16 little-endian",
       std::string("\xFF\xFE"
                   "c\0a\0f\0\xE9\0=\0\xAC\x20",
                   14),
       u"caf\u00e9=\u20ac"},
      {"UTF-16 big-endian",
       std::string("\xFE\xFF"
                   "\0h\0\xE9\xD8\x3D\xDE\x00",
                   10),
       u"h\u00e9\U0001F600"},
      {"UTF-16 cut short, a lone surrogate",
       std::string("\xFF\xFE"
                   "\x3D\xD8x\0y",
                   7),
       u"\uFFFDx\uFFFD"},
      {"UTF-16 controls",
       std::string("\xFF\xFE"
                   "\x1B\0\n\0",
                   6),
       u"\uFFFD\n"},
      {"beyond the BMP", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"NUL and escape", std::string("a\0b\x1B[1m", 7), u"a\uFFFDb\uFFFD[1m"},
      {"C1 controls and DEL", "\xC2\x85\x7F", u"\uFFFD\uFFFD"},
      {"kept controls", "\t\r\n\f", u"\t\r\n\f"},
      {"nothing", "", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(qvhost::DecodeText(TextBytes(c.bytes)), c.text) << c.what;
}

TEST(PaginateText, LineAndPageBreaks) {
  // Counts UTF-16 units, so a character beyond the BMP is two wide. After nine digits it would
  // reach 11 of 10 units, and the pair moves whole to the next line.
  const qvhost::TextMeasure characters = [](std::u16string_view run) { return static_cast<LONG>(run.size()); };
  // Expected pages for a width of 10 and three lines a page. "the quick" takes 9 units and "brown"
  // no longer fits, so the line breaks there and the space is dropped. A break or form feed at the
  // very end opens no further line or page, but a form feed right after a line break leaves an
  // empty line behind.
  const struct {
    const char* what;
    std::u16string text;
    Pages pages;
  } cases[] = {
      {"an empty file", u"", {{}}},
      {"one line", u"abc", {{u"abc"}}},
      {"LF, CR LF and CR", u"a\nb\r\nc\rd", {{u"a", u"b", u"c"}, {u"d"}}},
      {"a last line break", u"a\n", {{u"a"}}},
      {"an empty line", u"a\n\nb", {{u"a", u"", u"b"}}},
      {"a full page", u"1\n2\n3\n4\n5\n6\n7", {{u"1", u"2", u"3"}, {u"4", u"5", u"6"}, {u"7"}}},
      {"a form feed", u"one\fpage two", {{u"one"}, {u"page two"}}},
      {"a last form feed", u"a\f", {{u"a"}}},
      {"form feed after a line break", u"a\n\fb", {{u"a", u""}, {u"b"}}},
      {"two form feeds", u"\f\f", {{u""}, {u""}}},
      {"words wrap", u"the quick brown fox jumps", {{u"the quick", u"brown fox", u"jumps"}}},
      {"a word that fits nowhere", u"abcdefghijklmnopqrstuvw", {{u"abcdefghij", u"klmnopqrst", u"uvw"}}},
      {"a word ending at the edge", u"0123456789 abc", {{u"0123456789", u"abc"}}},
      {"spaces at a break", u"a          b", {{u"a", u"b"}}},
      {"tabs every eight columns", u"\tx\nab\tc", {{u"        x", u"ab      c"}}},
      {"a wrapped line across pages", u"1\n2\naaaaaaaaaabbbbb", {{u"1", u"2", u"aaaaaaaaaa"}, {u"bbbbb"}}},
      {"a pair is not split", u"123456789\U0001F600", {{u"123456789", u"\U0001F600"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(qvhost::PaginateText(c.text, characters, 10, 3)), c.pages) << c.what;
}

// With no usable width or height, the layout still puts one character on a line and one line on a
// page, so it always moves forward. The space in "ab c" falls at a break and is dropped.
TEST(PaginateText, NoRoomStillPrintsEveryCharacter) {
  const qvhost::TextMeasure characters = [](std::u16string_view run) { return static_cast<LONG>(run.size()); };
  EXPECT_EQ(Lines(qvhost::PaginateText(u"ab c", characters, 0, 0)), (Pages{{u"a"}, {u"b"}, {u"c"}}));
  EXPECT_EQ(Lines(qvhost::PaginateText(u"ab", characters, -5, -1)), (Pages{{u"a"}, {u"b"}}));
}

// A long line costs what its wrapped lines cost: the characters measured
// grow with the line, not with its square.
TEST(PaginateText, ALongLineIsMeasuredInProportionToItsLength) {
  size_t measured = 0;
  // Adds up the length of every run it is asked to measure, which stands for the work done and,
  // unlike time, is the same on each run.
  const qvhost::TextMeasure characters = [&](std::u16string_view run) {
    measured += run.size();
    return static_cast<LONG>(run.size());
  };
  const auto measuredFor = [&](size_t length, std::u16string_view word) {
    std::u16string line;
    while (line.size() < length) line += word;
    // Reset for each line, so that the count belongs to this call alone.
    measured = 0;
    const std::vector<qvhost::TextPage> pages = qvhost::PaginateText(line, characters, 90, 60);
    size_t printed = 0;
    for (const auto& page : pages)
      for (const auto& l : page.lines) printed += l.size();
    // Spaces may vanish at breaks, so only the rest is demanded: for "word " that is four
    // characters in five, 8000 of 10000.
    EXPECT_GE(printed, length * (word.size() - 1) / word.size()) << "every word printed";
    return measured;
  };
  // One word wraps at spaces, the other gives a line without any, which must be cut inside the
  // word; both ways have to stay linear.
  for (std::u16string_view word : {u"word ", u"unbroken"}) {
    const size_t short_line = measuredFor(10000, word), long_line = measuredFor(200000, word);
    // Twenty times the length may cost 21 times the measuring, the extra being slack for the ends.
    // Work growing with the square would cost about 400 times.
    EXPECT_LE(long_line, 21 * short_line) << "a line twenty times longer";
    EXPECT_LE(long_line, 200000u * 16) << "a bounded count of measures a character";
  }
}

// A4 at the 96 dots an inch of a memory DC.
class TextDocumentTest : public ::testing::Test {
 protected:
  // The margin the checks expect on all four sides, in pixels; it must follow the document's own
  // margin.
  static constexpr LONG kWidth = 794, kHeight = 1123, kMargin = 37;

  void SetUp() override { ASSERT_TRUE(PatBlt(page_.dc(), 0, 0, kWidth, kHeight, WHITENESS)); }

  // Stops at the first pixel that is not pure white, so even a faint edge of a glyph counts. The
  // right and bottom edges are exclusive.
  bool Inked(const RECT& r) const {
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x)
        if (GetPixel(page_.dc(), x, y) != RGB(255, 255, 255)) return true;
    return false;
  }

  qvtest::DibDc page_{kWidth, -kHeight, 24};
};

TEST_F(TextDocumentTest, PagesFillToTheMarginsAndKeepEveryLine) {
  std::u16string text;
  std::vector<std::u16string> lines;
  // At 13 pixels or more a line, at most 80 lines fit between the margins, so 150 need at least
  // two pages.
  for (int i = 1; i <= 150; ++i) {
    const std::string line = "line " + std::to_string(i);
    lines.emplace_back(line.begin(), line.end());
    text += lines.back() + u"\n";
  }
  qvhost::TextDocument document(u"notes.txt", text);
  const int pages = document.Paginate(page_.dc());
  ASSERT_GE(pages, 2);
  const auto& laid_out = document.Pages();
  std::vector<std::u16string> printed;
  for (const auto& page : laid_out) printed.insert(printed.end(), page.lines.begin(), page.lines.end());
  EXPECT_EQ(printed, lines);
  // The last page is left out, as it holds whatever remains.
  for (int i = 0; i + 1 < pages; ++i) EXPECT_EQ(laid_out[i].lines.size(), laid_out[0].lines.size()) << "page " << i;
  // 10 points in the face at 96 dpi: each line at least 13 pixels high.
  EXPECT_LE(laid_out[0].lines.size() * 13, static_cast<size_t>(kHeight - 2 * kMargin));

  ASSERT_TRUE(document.DrawPage(page_.dc(), 0));
  EXPECT_TRUE(Inked({kMargin, kMargin, kMargin + 60, kMargin + 14})) << "the first line at the margins";
  // The margin checks stop one pixel short of the margin, which leaves room for a glyph that
  // reaches slightly over it.
  EXPECT_FALSE(Inked({0, 0, kMargin - 1, kHeight})) << "nothing in the left margin";
  EXPECT_FALSE(Inked({0, 0, kWidth, kMargin - 1})) << "nothing in the top margin";
  EXPECT_FALSE(Inked({0, kHeight - kMargin + 1, kWidth, kHeight})) << "nothing in the bottom margin";
  // Pages count from 0, so the page count itself is one past the last.
  EXPECT_FALSE(document.DrawPage(page_.dc(), pages));
}

TEST_F(TextDocumentTest, LongLinesWrapInsideTheMargins) {
  // Without a space to break at, this word has to be cut into pieces of a line's width.
  const std::u16string word(400, u'W');
  qvhost::TextDocument document(u"wide.txt", u"A few words, then one too long: " + word);
  ASSERT_EQ(document.Paginate(page_.dc()), 1);
  const auto& lines = document.Pages()[0].lines;
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], u"A few words, then one too long:");
  std::u16string joined;
  for (size_t i = 1; i < lines.size(); ++i) joined += lines[i];
  // The pieces joined again must give the word exactly: cutting neither loses nor adds a
  // character.
  EXPECT_EQ(joined, word);
  ASSERT_TRUE(document.DrawPage(page_.dc(), 0));
  EXPECT_FALSE(Inked({kWidth - kMargin + 1, 0, kWidth, kHeight})) << "nothing in the right margin";
}

TEST_F(TextDocumentTest, EmptyFilePrintsOneBlankPage) {
  // Empty text is laid out as one page without lines. Opening an empty file is another matter:
  // OpenPrintDocument refuses it.
  qvhost::TextDocument document(u"empty.txt", u"");
  ASSERT_EQ(document.Paginate(page_.dc()), 1);
  EXPECT_TRUE(document.DrawPage(page_.dc(), 0));
  EXPECT_FALSE(Inked({0, 0, kWidth, kHeight}));
}

TEST_F(TextDocumentTest, TextInAnyBytesOpensAsText) {
  qvtest::TempMachineRoot folder;
  // Inputs that might be taken for something else: 49 letters and one control still pass as text,
  // where 48 and two controls are refused further down, and "BMW" begins with the two letters that
  // mark a bitmap file.
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"latin1.txt", "caf\xE9 cr\xE8me\n"},
      {"one control in fifty.txt", std::string(49, 'a') + "\x07"},
      {"BMW report.txt", "BMW sold cars\n"},
      {"no-extension", "plain"},
      {"utf16.txt", std::string("\xFF\xFE"
                                "h\0i\0\n\0",
                                8)},
  };
  for (const auto& file : files) {
    const std::string path = folder.path() + "/" + file.name;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before it is opened below.
    std::ofstream(path, std::ios::binary) << file.bytes;
    std::string error;
    const std::unique_ptr<qvhost::PrintDocument> document = qvhost::OpenPrintDocument(path, error);
    ASSERT_NE(document, nullptr) << file.name << ": " << error;
    // The name is the file's own, without its folder.
    EXPECT_EQ(document->Name(), std::u16string(file.name, file.name + std::strlen(file.name)));
    ASSERT_EQ(document->Paginate(page_.dc()), 1) << file.name;
    EXPECT_TRUE(document->DrawPage(page_.dc(), 0)) << file.name;
  }
  EXPECT_TRUE(Inked({kMargin, kMargin, kWidth - kMargin, kMargin + 14}));
}

TEST(OpenPrintDocument, UnreadableFilesAreRefusedWithTheReason) {
  qvtest::TempMachineRoot folder;
  std::filesystem::create_directories(folder.path() + "/a folder");
  const struct {
    std::string path;
    const char* reason;
    std::optional<std::string> bytes = std::nullopt;  // written to the path first
  } cases[] = {
      {folder.path() + "/missing.txt", "cannot be opened: No such file or directory"},
      {folder.path() + "/a folder", "is a folder, not a document"},
      {folder.path() + "/empty.txt", "the document is empty: there is nothing to print", ""},
      {folder.path() + "/program.txt", "not a text document", std::string("MZ\x90\x00\x03\x00 text", 10)},
      {folder.path() + "/controls.txt", "not a text document", std::string(48, 'a') + "\x01\x02"},
      {folder.path() + "/nul16.txt", "not a text document",
       std::string("\xFF\xFE"
                   "a\0\0\0b\0",
                   8)},
  };
  for (const auto& c : cases) {
    // An empty string still counts as bytes to write, so empty.txt is created with nothing in it.
    // The cases without bytes write nothing: one path stays missing, the other is the folder made
    // above.
    if (c.bytes) std::ofstream(c.path, std::ios::binary) << *c.bytes;
    std::string error;
    EXPECT_EQ(qvhost::OpenPrintDocument(c.path, error), nullptr) << c.path;
    // The whole message is compared, and it leaves out the path.
    EXPECT_EQ(error, c.reason) << c.path;
  }
}

}  // namespace
