// The statement language of description files: tokens, quotes and escapes,
// parentheses, comments, braces, defines, includes and the parse errors.
#include <gtest/gtest.h>

#include <stdexcept>

#include "description_test_support.h"
#include "framework/description/dxd_tree.h"

namespace {

using qvtest::DescriptionFiles;
using qvtest::DescriptionFixture;
using qvtest::DumpTree;
using qvtest::ParseText;

// One row of the table below. The name becomes the suffix of the test's name, so it has to be
// unique and made of letters, digits or underscores. The text is a std::string and not a char
// pointer, because one row holds a zero byte and passes its length explicitly.
struct TextCase {
  const char* name;
  std::string text;
  std::string tree;
};

// The dump writes a statement as [keyword|value] and its block in braces right after it. An empty
// block still shows as {}, which keeps it distinct from a statement that has no block.
class StatementLanguage : public testing::TestWithParam<TextCase> {};

// The whole dump is compared, so a surplus or misplaced statement fails a row just as a wrong
// value does.
TEST_P(StatementLanguage, ReadsTheTree) { EXPECT_EQ(ParseText(GetParam().text), GetParam().tree); }

// Two rows worth tracing before the tokenizer is changed. LIST(x (y z), w) loses its blanks at
// both depths and becomes LIST(x(yz),w), while the same blank outside parentheses would end the
// value. With the defines A to B and B to C, the value A becomes B and stays there, since a
// replacement is not looked up again.
const TextCase kTextCases[] = {
    {"QuotedValueKeepsBlanks", "*A: \"two words\"\n", "[*A:|two words]"},
    {"UnquotedValueStopsAtBlank", "*A: two words\n", "[*A:|two]"},
    {"TabIsBlank", "*A:\tvalue\n", "[*A:|value]"},
    {"PercentEscapesInQuotes", "*A: \"100%% %\"q%\" end\"\n", "[*A:|100% \"q\" end]"},
    {"PercentBeforeOtherCharacter", "*A: \"a%bc\"\n", "[*A:|abc]"},
    {"PercentOutsideQuotesIsOrdinary", "*A: 50%\n", "[*A:|50%]"},
    {"ParenthesesDropBlanks", "*A: (a, b, c)\n", "[*A:|(a,b,c)]"},
    {"NestedParentheses", "*A: LIST(x (y z), w)\n", "[*A:|LIST(x(yz),w)]"},
    {"WordAfterParenthesisIsThirdToken", "*A: (a, b)tail\n", "[*A:|(a,b)]"},
    {"UnbalancedParenthesisKeptAsRead", "*A: (a b\n*B: c\n", "[*A:|(ab][*B:|c]"},
    {"EmptyValue", "*A:\n", "[*A:|]"},
    {"KeywordWithoutStar", "Name: v\n", "[Name:|v]"},
    {"FirstTokenWithoutColonIgnored", "*A v\n*B: w\n", "[*B:|w]"},
    {"QuotedKeyword", "\"*A:\" v\n", "[*A:|v]"},
    {"QuoteInsideTokenStartsThirdToken", "*A: ab\"c d\"\n", "[*A:|ab]"},
    {"RestOfLineAfterThirdTokenIgnored", "*A: v w \"x\n*B: y\n", "[*A:|v][*B:|y]"},
    {"BraceOnStatementLine", "*A: v {\n*B: w\n}\n", "[*A:|v]{[*B:|w]}"},
    {"StatementAfterCloseBrace", "*A: v\n{\n*B: w\n} *C: z\n", "[*A:|v]{[*B:|w]}[*C:|z]"},
    {"BraceGluedToValue", "*A: v{\n*B: w}", "[*A:|v]{[*B:|w]}"},
    {"FileEndsWithBraceAfterValue", "*A: v\n{\n*B: w}", "[*A:|v]{[*B:|w]}"},
    {"TwoBracePairsFormOneBlock", "*A: v\n{\n*B: 1\n}\n{\n*C: 2\n}\n", "[*A:|v]{[*B:|1][*C:|2]}"},
    {"EmptyBlock", "*A: v\n{\n}\n", "[*A:|v]{}"},
    {"QuotedLineBreakKept", "*A: \"x\r\ny\"\n", "[*A:|x\r\ny]"},
    {"OpenQuoteRunsToEndOfFile", "*A: \"abc\n*B: d\n", "[*A:|abc\n*B: d\n]"},
    {"EscapedClosingQuoteGoesOn", "*A: \"ab%\"\n*B: c\"\n*C: e\n", "[*A:|ab\"\n*B: c][*C:|e]"},
    {"StarPercentComment", "*A: v *% note\n", "[*A:|v]"},
    {"SlashSlashComment", "*A: v // note\n", "[*A:|v]"},
    {"CommentLine", "*% a whole line\n*A: v\n", "[*A:|v]"},
    // In quotes the percent of "*%" escapes the next character instead.
    {"CommentMarkersInQuotes", "*A: \"x *% y // z *%%\"\n", "[*A:|x * y // z *%]"},
    {"SlashSlashCutsUnquotedValue", "*A: ab//cd\n", "[*A:|ab]"},
    {"CommentInsideParentheses", "*A: (a, //b)\n*B: c\n", "[*A:|(a,][*B:|c]"},
    {"SingleSlashAndStarAreOrdinary", "*A: a/b*c\n", "[*A:|a/b*c]"},
    {"StarAtEndOfFile", "*A: a*", "[*A:|a*]"},
    {"CarriageReturnEndsLine", "*A: 1\r*B: 2\r\n*C: 3", "[*A:|1][*B:|2][*C:|3]"},
    {"ByteOrderMarkIsPartOfKeyword", "\xEF\xBB\xBF*A: v\n", "[\xEF\xBB\xBF*A:|v]"},
    {"ZeroByteAppendsNothing", std::string("*A: a\0b\n", 8), "[*A:|ab]"},
    {"HighBytesKept", "*A: \"\xC3\xA9t\xC3\xA9\"\n", "[*A:|\xC3\xA9t\xC3\xA9]"},
    {"DefineReplacesWholeDotParts", "#DEFINE N R\n*A: N.N.x\n*B: Nx.N\n", "[*A:|R.R.x][*B:|Nx.R]"},
    {"DefineDirectiveInAnyCase", "#define N R\n*A: N\n", "[*A:|R]"},
    {"FirstDefineWins", "#DEFINE N R1\n#DEFINE N R2\n*A: N\n", "[*A:|R1]"},
    {"DefineNotRepeatedOnReplacement", "#DEFINE A B\n#DEFINE B C\n*X: A\n", "[*X:|B]"},
    {"DefineKeepsEmptyParts", "#DEFINE N R\n*A: .N..N.\n", "[*A:|.R..R.]"},
    {"DefineWithoutReplacement", "#DEFINE N\n*A: N.x\n", "[*A:|.x]"},
    {"DefineDoesNotTouchKeyword", "#DEFINE *A: *B:\n*A: v\n", "[*A:|v]"},
    {"EmptyFile", "", ""},
};

// The row's name replaces the index gtest would use, so a failing case can be found and filtered
// by name.
INSTANTIATE_TEST_SUITE_P(Cases, StatementLanguage, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// The dump leaves this block out, so the test has to reach it through the root itself.
TEST(DxdTreeText, BlockBeforeFirstStatementIsKeptOnTheRootButNotListed) {
  const DescriptionFiles files;
  const Qvpf::CDxdTree tree(files.Write("a.dxd", "{\n*Hidden: 1\n}\n*A: v\n"));
  EXPECT_EQ(DumpTree(tree), "[*A:|v]");
  // Stops the test here if the root has no block, since the next line follows the pointer.
  ASSERT_NE(tree.GetRoot()->GetChild(), nullptr);
  // GetChild gives a node that stands ahead of the block's statements, so the first statement is
  // its GetNext.
  EXPECT_EQ(tree.GetRoot()->GetChild()->GetNext()->GetKeyword(), "*Hidden:");
}

// Statements of the included files appear in the same flat list as those of the includer, and the
// include statement itself leaves no node behind.
TEST(DxdTreeText, IncludesAreReadBesideTheIncluderWithSharedDefines) {
  const Qvpf::CDxdTree tree(DescriptionFixture("include_main.dxd"));
  // A define made in an included file is known to its includer afterwards.
  EXPECT_EQ(DumpTree(tree), "[*Part:|included][*Model:|QV.X100][*More:|also][*After:|X100.S2]");
}

// A close brace in an included file ends a block that the includer opened, so brace depth carries
// over from one file to the next. The opposite case, an included file that ends with a block still
// open, is an error and is checked further down.
TEST(DxdTreeText, IncludedFileMayCloseTheIncludersBlock) {
  const Qvpf::CDxdTree tree(DescriptionFixture("opens_block.dxd"));
  EXPECT_EQ(DumpTree(tree), "[*Opened:|here]{[*Inside:|yes]}[*After:|outside]");
}

// The constructor reads the file, so that is where the error has to come from. An exception of
// another type is not caught here and fails the calling test.
void ExpectParseError(const std::u16string& path, const std::string& message) {
  try {
    Qvpf::CDxdTree tree(path);
    // Reached when the constructor returned normally. The failure is not fatal, so the caller's
    // remaining checks still run.
    ADD_FAILURE() << "no error, expected \"" << message << "\"";
  } catch (const std::invalid_argument& error) {
    EXPECT_EQ(std::string(error.what()), message);
  }
}

// Copies each UTF-16 unit into one char. That equals UTF-8 as long as the fixture path is plain
// ASCII.
std::string FixtureUtf8(const std::string& name) {
  const std::u16string wide = DescriptionFixture(name);
  return std::string(wide.begin(), wide.end());
}

TEST(DxdTreeText, ErrorsCarryTheirExactMessages) {
  ExpectParseError(DescriptionFixture("too_many_braces.dxd"), "too many close braces");
  ExpectParseError(DescriptionFixture("lack_of_brace.dxd"), "lack of close brace");
  // The included file ends while the includer's block is open.
  ExpectParseError(DescriptionFixture("include_in_block.dxd"), "lack of close brace");
}

TEST(DxdTreeText, MissingFilesAreNamedInUtf8) {
  const DescriptionFiles files;
  ExpectParseError(files.PathOf("missing.dxd"), "C:\\desc\\missing.dxd is not found");
  // The include gives a bare file name, and the message shows it resolved to the folder of
  // inc.dxd.
  ExpectParseError(files.Write("inc.dxd", "*INCLUDE: absent.dxd\n"), "C:\\desc\\absent.dxd is not found");
  // Each U+00E9 of the path has to come out as the two bytes C3 A9.
  ExpectParseError(u"C:\\desc\\\u00e9t\u00e9.dxd", "C:\\desc\\\xC3\xA9t\xC3\xA9.dxd is not found");
  // With an empty path just the fixed tail of the message is left, including its leading blank.
  ExpectParseError(u"", " is not found");
}

// The file named is the one that is met again while it is still being read. For cycle_a.dxd that
// is the starting file, not the one whose include led back to it.
TEST(DxdTreeText, IncludeCycleIsRefusedNamingTheFile) {
  ExpectParseError(DescriptionFixture("self_include.dxd"),
                   FixtureUtf8("self_include.dxd") + " is included recursively");
  ExpectParseError(DescriptionFixture("cycle_a.dxd"), FixtureUtf8("cycle_a.dxd") + " is included recursively");
}

// A chain of files each including the next, `files` long.
std::u16string WriteIncludeChain(const DescriptionFiles& files, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    std::string text = "*Level" + std::to_string(i) + ": x\n";
    // The last file gets no include, so the chain ends without a missing file and depth is the
    // sole thing under test.
    if (i + 1 < length) text += "*INCLUDE: chain" + std::to_string(i + 1) + ".dxd\n";
    files.Write("chain" + std::to_string(i) + ".dxd", text);
  }
  return files.PathOf("chain0.dxd");
}

// The starting file counts towards the depth. With a limit of 32 the files chain0 to chain31 are
// read, and one more file makes chain32 the refused one. The literals 31 and 32 below have to
// change together with kMaxIncludeDepth.
TEST(DxdTreeText, IncludeDepthIsCapped) {
  const DescriptionFiles files;
  const Qvpf::CDxdTree deepest(WriteIncludeChain(files, Qvpf::CDxdTree::kMaxIncludeDepth));
  EXPECT_NE(DumpTree(deepest).find("[*Level31:|x]"), std::string::npos);

  const DescriptionFiles more;
  ExpectParseError(WriteIncludeChain(more, Qvpf::CDxdTree::kMaxIncludeDepth + 1),
                   "C:\\desc\\chain32.dxd is included too deeply");
}

// The error is raised while both outer.dxd and part.dxd are being read. If either stayed on record
// as being read, the second attempt would report a recursive include instead of the brace error.
TEST(DxdTreeText, FailedMergeLeavesNoFileBeingRead) {
  const DescriptionFiles files;
  Qvpf::CDxdTree tree(files.Write("a.dxd", "*A: 1\n"));
  files.Write("outer.dxd", "*INCLUDE: part.dxd\n");
  files.Write("part.dxd", "}\n");
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      tree.MergeFile(files.PathOf("outer.dxd"));
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(std::string(error.what()), "too many close braces");
    }
  }
  // With part.dxd replaced, the same tree accepts the merge and still holds the statement it had
  // before the failures.
  files.Write("part.dxd", "*B: 2\n");
  tree.MergeFile(files.PathOf("outer.dxd"));
  EXPECT_EQ(DumpTree(tree), "[*A:|1][*B:|2]");
}

}  // namespace
