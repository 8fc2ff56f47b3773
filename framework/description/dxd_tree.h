// The device description text parser: reads description files (following
// their includes and defines) and layers further files onto one tree of
// statements by the merge rules, ready to be compiled.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/base/qv_file.h"
#include "framework/description/parse_node.h"

namespace Qvpf {

class CompiledImage;

// Parse errors are thrown as std::invalid_argument carrying the message
// text ("too many close braces", "lack of close brace", "<path> is not
// found", and for a file that would include itself "<path> is included
// recursively" or past kMaxIncludeDepth "<path> is included too deeply");
// the tree catches nothing, its callers catch at their boundary.
class CDxdTree {
 public:
  // Parses the first description file (text or compiled).
  explicit CDxdTree(const std::u16string& path);
  virtual ~CDxdTree();
  CDxdTree(const CDxdTree&) = delete;
  CDxdTree& operator=(const CDxdTree&) = delete;

  // Layers one more file onto the tree. Defines start empty for each merged
  // file; they carry into and out of included files.
  void MergeFile(const std::u16string& path);

  // The head node of the outermost list: GetNext() gives the outermost statements.
  virtual CParseNode* GetRoot() const { return m_pRoot; }
  // Reads one text file, its includes among it, at the current node.
  virtual void ParseFile(const std::u16string& path);
  // Replays the list starting at entry `start` (0: the outermost list) and
  // every block below it through the merge rules.
  virtual void MergeImage(const CompiledImage& image, DWORD start);
  // Places one statement in the current list by the merge rules.
  virtual void AddStatement(const std::string& keyword, const std::string& value);
  // A file of 45 bytes or more whose first two bytes are zero.
  virtual bool IsBinaryFile(const std::u16string& path);
  // Blocks open.
  virtual DWORD GetDepth() const { return m_nDepth; }

  // Deepest chain of files including one another that is read.
  static constexpr size_t kMaxIncludeDepth = 32;

 protected:
  enum class CharClass { Quote, OpenParen, CloseParen, OpenBrace, CloseBrace, Blank, LineEnd, Percent, Other };
  enum class ReadState { Between, InToken, InParens, InQuotes, RestOfLine, Done };

  // Leaves the block being filled: its owner becomes current. False when no block is open.
  virtual bool CloseBlock();
  // Following statements go into the current node's block, joining one it already has.
  virtual void OpenBlock();
  // A new empty node after the last of the current list, made current.
  virtual void AppendSibling();
  virtual void SetKeywordAndValue(const std::string& keyword, const std::string& value);
  virtual void SetValue(const std::string& value);
  // Searches the current list; a node found becomes current.
  virtual bool FindSiblingByKeywordAndValue(const std::string& keyword, const std::string& value);
  virtual bool FindSiblingByKeyword(const std::string& keyword);
  // Keywords merged by name across blocks and files.
  virtual bool IsFeatureConstruct(const std::string& keyword) const;
  // Keywords that repeat with different values.
  virtual bool IsLayoutConstruct(const std::string& keyword) const;
  // Tests of the keyword token of the statement just read.
  virtual bool IsOpenBrace() const;
  virtual bool IsCloseBrace() const;
  virtual bool IsStatementKeyword() const;
  virtual bool IsIncludeKeyword() const;
  virtual bool IsDefineKeyword() const;
  // Fills the three tokens from the next statement; false only when the
  // file has no more input.
  virtual bool ReadStatement();
  // Given a character read outside quotes: skips a comment that starts with
  // it and answers the line end (or -1) that ends the comment; otherwise
  // answers the character itself.
  virtual INT SkipComment(INT c);
  // Replaces each dot-separated part that is a defined name, once.
  virtual std::string ExpandDefines(const std::string& value) const;
  virtual std::vector<std::string> SplitAtDots(const std::string& value) const;
  virtual bool OpenFile(const std::u16string& path);
  virtual void CloseFile();
  // The put-back character first, else the next byte; -1 past the end.
  virtual INT GetChar();
  // Refused (-1) while a character is already put back.
  virtual INT UngetChar(INT c);
  virtual bool IsEndOfFile();
  // Up to and including the last ""; empty without one.
  virtual std::u16string GetFolder(const std::u16string& path) const;
  // One character in each reading state; each answers the state that follows.
  virtual ReadState HandleInToken(INT c, CharClass charClass);
  virtual ReadState HandleBetween(INT c, CharClass charClass);
  virtual ReadState HandleQuoted(INT c, CharClass charClass);
  virtual ReadState HandleInParens(INT c, CharClass charClass);
  virtual CharClass ClassifyChar(INT c) const;
  // Adds a byte to the token being filled; a zero byte adds nothing.
  virtual void AppendChar(INT c);

 private:
  // Marks the token being filled complete; past the third token the rest
  // of the line is ignored.
  ReadState CompleteToken(ReadState next);
  ReadState OpenParens(INT c);
  // Reads an included file at the current node, the includer's reader set aside.
  void IncludeFile(const std::u16string& path);
  // Walks the searches of AddStatement: backward from the current node
  // (itself included), then forward from its next sibling.
  template <typename Match>
  bool FindSibling(Match match);
  // A node owned by the tree until the tree ends.
  CParseNode* NewNode();

  std::array<std::string, 3> m_Tokens;  // keyword, value, third token
  DWORD m_nTokenCount = 0;
  DWORD m_nParenDepth = 0;
  INT m_nPutBack = -1;
  std::unique_ptr<CQvFile> m_pReader;
  std::map<std::string, std::string> m_Defines;
  // Every node made, a replaced block's among them; a deque keeps their addresses.
  std::deque<CParseNode> m_Nodes;
  CParseNode* m_pRoot = nullptr;
  DWORD m_nDepth = 0;
  CParseNode* m_pCurrent = nullptr;
  bool m_bEscape = false;
  // Files being read, outermost first: a file already among them is refused
  // instead of being included again without end.
  std::vector<std::u16string> m_IncludeStack;
};

}  // namespace Qvpf
