// The device description text parser.
#include "framework/description/dxd_tree.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "framework/base/file_query.h"
#include "framework/base/temporary_change.h"
#include "framework/base/text_convert.h"
#include "framework/description/compiled_image.h"
#include "framework/description/description_cache_file.h"
#include "framework/description/statement_keywords.h"

namespace Qvpf {

namespace {

// Builds one tree of statements from description files, text or compiled, merged in the order they
// are given. MergeFile chooses the way by the file's first bytes: ParseFile takes text apart with
// ReadStatement, a small state machine, and MergeImage walks a compiled image. Both replay their
// statements through AddStatement, OpenBlock and CloseBlock. These share the cursor m_pCurrent, so
// a block must be opened right after the statement that owns it, and the merge rules in
// AddStatement decide whether that statement is new or an earlier one.
constexpr DWORD kMinCompiledFileSize = kCompiledHeaderSize + 1;

// Statements with these keywords are told apart by keyword and value together, and a repeated one
// adds to the earlier block instead of replacing it.
constexpr const char* kFeatureConstructs[] = {
    kFeatureStatement, kOptionStatement, "*MinMaxSb:", "*MinMaxDb:", "*InhibitCharsSb:", "*InhibitCharsDb:",
};
// A statement with one of these keywords never has its value overwritten, even without a block:
// "*Tab: A" and "*Tab: B" stand side by side.
constexpr const char* kLayoutConstructs[] = {
    "*Tab:", "*Dialog:", "*PropSheet:", "*PropPage:", "*Menu:", "*Constraint:", "*MenuSeparator:",
};

template <size_t N>
bool IsOneOf(const std::string& keyword, const char* const (&table)[N]) {
  return std::any_of(std::begin(table), std::end(table), [&](const char* entry) { return keyword == entry; });
}

// Only the letters a to z are folded; every other byte compares exactly.
bool EqualsUpperCased(std::string_view text, std::string_view upper) {
  return std::equal(text.begin(), text.end(), upper.begin(), upper.end(),
                    [](char c, char u) { return (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == u; });
}

[[noreturn]] void ThrowForPath(const std::u16string& path, const char* what) {
  throw std::invalid_argument(WideToUtf8(path) + what);
}

bool IsLineEndChar(INT c) { return c == '\r' || c == '\n'; }

// The parser asks for one byte at a time; this reads ahead in blocks.
class CBufferedQvFile final : public CQvFile {
 public:
  bool Open(const std::u16string& path, DWORD mode) override {
    m_nPos = m_nLen = 0;
    return CQvFile::Open(path, mode);
  }
  INT ReadByte() override {
    if (m_nPos == m_nLen && !Fill()) return -1;
    return m_Buffer[m_nPos++];
  }
  // The file itself may be at its end while up to 8192 bytes still wait in the buffer.
  bool IsEndOfFile() override { return m_nPos == m_nLen && CQvFile::IsEndOfFile(); }

 private:
  bool Fill() {
    m_nPos = 0;
    m_nLen = Read(m_Buffer.data(), static_cast<DWORD>(m_Buffer.size()));
    return m_nLen > 0;
  }

  std::array<BYTE, 8192> m_Buffer{};
  DWORD m_nPos = 0;
  DWORD m_nLen = 0;
};

}  // namespace

// The root is the head of the outermost list and holds no statement. NewNode takes it from
// m_Nodes, so that member must be constructed before m_pRoot.
CDxdTree::CDxdTree(const std::u16string& path) : m_pRoot(NewNode()) {
  m_pCurrent = m_pRoot;
  MergeFile(path);
}

CDxdTree::~CDxdTree() = default;

// Nodes are linked by raw pointers, so m_Nodes must not move its elements when it grows.
CParseNode* CDxdTree::NewNode() { return &m_Nodes.emplace_back(); }

// Merging starts again at the outermost list and without defines, so a define holds for one file
// and its includes but not for the next file merged.
void CDxdTree::MergeFile(const std::u16string& path) {
  m_pCurrent = m_pRoot;
  m_Defines.clear();
  if (!IsBinaryFile(path)) {
    ParseFile(path);
    return;
  }
  const std::unique_ptr<CompiledImage> image = LoadCompiledDescription(path);
  MergeImage(*image, 0);
}

// The checks for depth and recursion come before the file is opened. Recursion is found by
// comparing paths as text, against the chain of files being read and not against files already
// finished, so one file may be included twice in a row.
void CDxdTree::ParseFile(const std::u16string& path) {
  if (m_IncludeStack.size() >= kMaxIncludeDepth) ThrowForPath(path, " is included too deeply");
  if (std::find(m_IncludeStack.begin(), m_IncludeStack.end(), path) != m_IncludeStack.end())
    ThrowForPath(path, " is included recursively");
  if (!OpenFile(path)) ThrowForPath(path, " is not found");
  std::vector<std::u16string> chain = m_IncludeStack;
  chain.push_back(path);
  const TemporaryChange reading(m_IncludeStack, std::move(chain));

  while (ReadStatement()) {
    const std::string& keyword = m_Tokens[0];
    const std::string& value = m_Tokens[1];
    // "*INCLUDE:" also ends in a colon, so this test has to come before IsStatementKeyword, which
    // would add it to the tree.
    if (IsIncludeKeyword()) {
      IncludeFile(GetFolder(path) + Utf8ToWide(value));
    } else if (IsDefineKeyword()) {
      // try_emplace keeps the first definition of a name; a later one has no effect.
      m_Defines.try_emplace(value, m_Tokens[2]);
    } else if (IsStatementKeyword()) {
      AddStatement(keyword, ExpandDefines(value));
    } else if (IsOpenBrace()) {
      OpenBlock();
    } else if (IsCloseBrace() && !CloseBlock()) {
      throw std::invalid_argument("too many close braces");
    }
  }
  if (m_nDepth > 0) throw std::invalid_argument("lack of close brace");
  CloseFile();
}

void CDxdTree::IncludeFile(const std::u16string& path) {
  // The includer's reader and put-back character wait until the included file ends.
  const TemporaryChange reader(m_pReader, std::unique_ptr<CQvFile>());
  // The value does not change here; the object brings the character back after OpenFile has set
  // m_nPutBack to -1.
  const TemporaryChange putBack(m_nPutBack, m_nPutBack);
  ParseFile(path);
}

// Replays the table without recursion; a zero keyword ends a list. If entry 1 has child 5, entry 2
// is put on `resume` and the walk goes on at 5; a zero keyword at entry 6 then closes the block
// and takes it back to 2. Start 0 stands for the outermost list, which begins at entry 1.
void CDxdTree::MergeImage(const CompiledImage& image, DWORD start) {
  const DWORD count = image.GetNodeCount();
  DWORD entry = start == 0 ? 1 : start;
  if (entry >= count) return;
  // Where each enclosing list goes on once the block being replayed ends. A
  // validated image ends every list inside the table and places every block
  // after its owner, so this walk ends.
  std::vector<DWORD> resume;
  for (;;) {
    const CompiledNodeEntry& node = image.GetNode(entry);
    if (node.keyword == 0) {
      if (resume.empty()) return;
      CloseBlock();
      entry = resume.back();
      resume.pop_back();
      continue;
    }
    AddStatement(image.GetText(node.keyword), image.GetText(node.value));
    if (node.child == 0) {
      ++entry;
      continue;
    }
    OpenBlock();
    resume.push_back(entry + 1);
    entry = node.child;
  }
}

// Leaves m_pCurrent on the statement a following block belongs to. For keywords outside both
// tables, "*X: 1" followed by "*X: 2" leaves one statement with value 2. If the "*X:" found
// already has a block, its value is kept: the same value drops the old block, and a different
// value makes a new statement at the end of the list.
void CDxdTree::AddStatement(const std::string& keyword, const std::string& value) {
  if (IsFeatureConstruct(keyword)) {
    if (FindSiblingByKeywordAndValue(keyword, value)) return;
  } else if (FindSiblingByKeyword(keyword)) {
    if (!m_pCurrent->m_pFirstChild && !IsLayoutConstruct(keyword)) {
      SetValue(value);
      return;
    }
    if (FindSiblingByKeywordAndValue(keyword, value)) {
      // A following block replaces the earlier one entirely.
      m_pCurrent->m_pFirstChild = nullptr;
      return;
    }
  }
  AppendSibling();
  SetKeywordAndValue(keyword, value);
}

// A compiled file is known by two leading zero bytes. A file too short to hold the header and one
// byte more is taken for text.
bool CDxdTree::IsBinaryFile(const std::u16string& path) {
  if (GetFileSizeByName(path) < kMinCompiledFileSize) return false;
  CQvFile file;
  if (!file.Open(path, CQvFile::kModeRead)) ThrowForPath(path, " is not found");
  std::array<BYTE, kCompiledHeaderSize> header{};
  return file.Read(header.data(), kCompiledHeaderSize) == kCompiledHeaderSize && header[0] == 0 && header[1] == 0;
}

// Only the head of a list knows its parent, so the cursor goes back to the head first. It ends on
// the block's owner, where the next statement joins the outer list. Without an open block nothing
// changes and the answer is false.
bool CDxdTree::CloseBlock() {
  if (m_nDepth == 0) return false;
  CParseNode* first = m_pCurrent;
  while (first->m_pPrev) first = first->m_pPrev;
  m_pCurrent = first->m_pParent;
  --m_nDepth;
  return true;
}

// An existing block is continued from its last statement, which is how a repeated feature
// statement gains further children. A new block gets an empty head node that carries the link to
// its owner.
void CDxdTree::OpenBlock() {
  if (CParseNode* block = m_pCurrent->m_pFirstChild) {
    while (block->m_pNext) block = block->m_pNext;
    m_pCurrent = block;
  } else {
    CParseNode* head = NewNode();
    head->m_pParent = m_pCurrent;
    m_pCurrent->m_pFirstChild = head;
    m_pCurrent = head;
  }
  ++m_nDepth;
}

void CDxdTree::AppendSibling() {
  CParseNode* last = m_pCurrent;
  while (last->m_pNext) last = last->m_pNext;
  CParseNode* node = NewNode();
  node->m_pPrev = last;
  last->m_pNext = node;
  m_pCurrent = node;
}

void CDxdTree::SetKeywordAndValue(const std::string& keyword, const std::string& value) {
  m_pCurrent->m_sKeyword = keyword;
  m_pCurrent->m_sValue = value;
}

void CDxdTree::SetValue(const std::string& value) { m_pCurrent->m_sValue = value; }

// Looks backwards from the cursor and then forwards, so the whole list is covered wherever the
// cursor stands, and the nearest earlier match wins over later ones. A match moves the cursor;
// without one it stays.
template <typename Match>
bool CDxdTree::FindSibling(Match match) {
  // The head node (the list's first, without a previous sibling) is never a statement.
  for (CParseNode* node = m_pCurrent; node && node->m_pPrev; node = node->m_pPrev) {
    if (!match(*node)) continue;
    m_pCurrent = node;
    return true;
  }
  for (CParseNode* node = m_pCurrent->m_pNext; node; node = node->m_pNext) {
    if (!match(*node)) continue;
    m_pCurrent = node;
    return true;
  }
  return false;
}

bool CDxdTree::FindSiblingByKeywordAndValue(const std::string& keyword, const std::string& value) {
  return FindSibling([&](const CParseNode& node) { return node.m_sKeyword == keyword && node.m_sValue == value; });
}

bool CDxdTree::FindSiblingByKeyword(const std::string& keyword) {
  return FindSibling([&](const CParseNode& node) { return node.m_sKeyword == keyword; });
}

bool CDxdTree::IsFeatureConstruct(const std::string& keyword) const { return IsOneOf(keyword, kFeatureConstructs); }

bool CDxdTree::IsLayoutConstruct(const std::string& keyword) const { return IsOneOf(keyword, kLayoutConstructs); }

bool CDxdTree::IsOpenBrace() const { return m_Tokens[0] == "{"; }

bool CDxdTree::IsCloseBrace() const { return m_Tokens[0] == "}"; }

bool CDxdTree::IsStatementKeyword() const { return !m_Tokens[0].empty() && m_Tokens[0].back() == ':'; }

// Reads up to the end of a line or a brace. False means the input was already used up; an empty
// line gives true with empty tokens. From `*Name: "A4" // x` the tokens are "*Name:" and "A4": the
// blank ends the first, the closing quote the second, and the comment is skipped up to the line
// end.
bool CDxdTree::ReadStatement() {
  for (std::string& token : m_Tokens) token.clear();
  m_nTokenCount = 0;
  m_nParenDepth = 0;
  if (IsEndOfFile()) return false;
  ReadState state = ReadState::Between;
  while (state != ReadState::Done) {
    INT c = GetChar();
    if (c < 0) break;
    if (state == ReadState::RestOfLine) {
      if (IsLineEndChar(c)) break;
      continue;
    }
    if (state != ReadState::InQuotes) {
      c = SkipComment(c);
      if (c < 0) break;
    }
    const CharClass charClass = ClassifyChar(c);
    // Inside quotes a line end is part of the value. Elsewhere the "\r" of "\r\n" ends the
    // statement and the "\n" gives an empty one, which ParseFile passes over.
    if (charClass == CharClass::LineEnd && state != ReadState::InQuotes) break;
    switch (state) {
      case ReadState::Between: state = HandleBetween(c, charClass); break;
      case ReadState::InToken: state = HandleInToken(c, charClass); break;
      case ReadState::InParens: state = HandleInParens(c, charClass); break;
      case ReadState::InQuotes: state = HandleQuoted(c, charClass); break;
      case ReadState::RestOfLine:
      case ReadState::Done: break;
    }
  }
  return true;
}

// Needs one character of look-ahead, which goes back when no comment starts. A comment yields the
// line end behind it, or a negative value at the end of the file, so the statement still ends
// there.
INT CDxdTree::SkipComment(INT c) {
  if (c != '*' && c != '/') return c;
  const INT next = GetChar();
  if ((c == '*' && next == '%') || (c == '/' && next == '/')) {
    INT skipped = GetChar();
    while (skipped >= 0 && !IsLineEndChar(skipped)) skipped = GetChar();
    return skipped;
  }
  if (next >= 0) UngetChar(next);
  return c;
}

bool CDxdTree::IsIncludeKeyword() const {
  return EqualsUpperCased(m_Tokens[0], "*INCLUDE:") || EqualsUpperCased(m_Tokens[0], "#INCLUDE");
}

bool CDxdTree::IsDefineKeyword() const { return EqualsUpperCased(m_Tokens[0], "#DEFINE"); }

// Replaces whole parts between dots, and does not expand the result again: with A defined as
// "X.Y", "A.B" becomes "X.Y.B" while "AB" stays.
std::string CDxdTree::ExpandDefines(const std::string& value) const {
  if (m_Defines.empty()) return value;
  std::string expanded;
  bool first = true;
  for (const std::string& part : SplitAtDots(value)) {
    if (!first) expanded += '.';
    first = false;
    const auto define = m_Defines.find(part);
    expanded += define == m_Defines.end() ? part : define->second;
  }
  return expanded;
}

// Empty parts are kept, so "a..b" gives "a", "" and "b", and joining them restores the dots.
std::vector<std::string> CDxdTree::SplitAtDots(const std::string& value) const {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t dot = value.find('.'); dot != std::string::npos; dot = value.find('.', start)) {
    parts.push_back(value.substr(start, dot - start));
    start = dot + 1;
  }
  parts.push_back(value.substr(start));
  return parts;
}

bool CDxdTree::OpenFile(const std::u16string& path) {
  auto reader = std::make_unique<CBufferedQvFile>();
  m_nPutBack = -1;
  if (!reader->Open(path, CQvFile::kModeRead)) return false;
  m_pReader = std::move(reader);
  return true;
}

void CDxdTree::CloseFile() { m_pReader.reset(); }

INT CDxdTree::GetChar() {
  if (m_nPutBack >= 0) {
    const INT c = m_nPutBack;
    m_nPutBack = -1;
    return c;
  }
  return m_pReader ? m_pReader->ReadByte() : -1;
}

// There is room for one character; a second is refused with -1 until GetChar has taken the first.
INT CDxdTree::UngetChar(INT c) {
  if (m_nPutBack >= 0) return -1;
  m_nPutBack = c;
  return c;
}

bool CDxdTree::IsEndOfFile() { return m_nPutBack < 0 && (!m_pReader || m_pReader->IsEndOfFile()); }

std::u16string CDxdTree::GetFolder(const std::u16string& path) const {
  const size_t slash = path.rfind(u'\\');
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

// Moving to RestOfLine after the last token keeps m_nTokenCount from being used as an index past
// the end of m_Tokens.
CDxdTree::ReadState CDxdTree::CompleteToken(ReadState next) {
  ++m_nTokenCount;
  return m_nTokenCount == m_Tokens.size() ? ReadState::RestOfLine : next;
}

CDxdTree::ReadState CDxdTree::OpenParens(INT c) {
  AppendChar(c);
  m_nParenDepth = 1;
  return ReadState::InParens;
}

CDxdTree::ReadState CDxdTree::HandleInToken(INT c, CharClass charClass) {
  switch (charClass) {
    // The quote ends this token and opens the next, so `*Name:"A4"` needs no blank between the
    // two.
    case CharClass::Quote: return CompleteToken(ReadState::InQuotes);
    case CharClass::OpenParen: return OpenParens(c);
    case CharClass::OpenBrace:
    case CharClass::CloseBrace:
      CompleteToken(ReadState::Done);
      UngetChar(c);
      return ReadState::Done;
    case CharClass::Blank: return CompleteToken(ReadState::Between);
    default: AppendChar(c); return ReadState::InToken;
  }
}

CDxdTree::ReadState CDxdTree::HandleBetween(INT c, CharClass charClass) {
  switch (charClass) {
    case CharClass::Quote: return ReadState::InQuotes;
    case CharClass::OpenParen: return OpenParens(c);
    case CharClass::OpenBrace:
    case CharClass::CloseBrace:
      // Alone, a brace is a statement of its own; after a token it is read
      // again as the next statement.
      if (m_nTokenCount == 0)
        AppendChar(c);
      else
        UngetChar(c);
      return ReadState::Done;
    case CharClass::Blank: return ReadState::Between;
    default: AppendChar(c); return ReadState::InToken;
  }
}

// A percent sign makes the next character literal: `50%%` gives "50%", and `%"` gives a quote that
// does not end the token. The flag is a member because the two characters arrive in separate
// calls.
CDxdTree::ReadState CDxdTree::HandleQuoted(INT c, CharClass charClass) {
  if (m_bEscape) {
    m_bEscape = false;
    AppendChar(c);
    return ReadState::InQuotes;
  }
  switch (charClass) {
    case CharClass::Percent: m_bEscape = true; return ReadState::InQuotes;
    case CharClass::Quote: return CompleteToken(ReadState::Between);
    default: AppendChar(c); return ReadState::InQuotes;
  }
}

// Nested parentheses stay in one token and blanks are dropped, so `f(1, (2))` becomes "f(1,(2))".
// The token is complete when the depth returns to 0.
CDxdTree::ReadState CDxdTree::HandleInParens(INT c, CharClass charClass) {
  switch (charClass) {
    case CharClass::OpenParen:
      AppendChar(c);
      ++m_nParenDepth;
      return ReadState::InParens;
    case CharClass::CloseParen:
      AppendChar(c);
      if (--m_nParenDepth == 0) return CompleteToken(ReadState::Between);
      return ReadState::InParens;
    case CharClass::Blank: return ReadState::InParens;
    default: AppendChar(c); return ReadState::InParens;
  }
}

CDxdTree::CharClass CDxdTree::ClassifyChar(INT c) const {
  switch (c) {
    case '"': return CharClass::Quote;
    case '(': return CharClass::OpenParen;
    case ')': return CharClass::CloseParen;
    case '{': return CharClass::OpenBrace;
    case '}': return CharClass::CloseBrace;
    case ' ':
    case '\t': return CharClass::Blank;
    case '\r':
    case '\n': return CharClass::LineEnd;
    case '%': return CharClass::Percent;
    default: return CharClass::Other;
  }
}

void CDxdTree::AppendChar(INT c) {
  // Zero bytes are dropped, so a token holds no null character.
  if (c == 0) return;
  m_Tokens[m_nTokenCount] += static_cast<char>(c);
}

}  // namespace Qvpf
