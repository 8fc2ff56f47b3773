// One statement of a description text as the parser builds it: a keyword
// (with its trailing colon), a value and an optional block of statements.
#pragma once

#include <string>

namespace Qvpf {

// Every list of siblings starts with an empty head node, so a statement's
// block is reached as GetChild() (the head) and then GetNext() along it.
// The parent link is set only on a list's head. The links own nothing: the
// tree that made the nodes keeps them all and frees them together, so deep
// blocks and long lists go without recursion.
class CParseNode {
 public:
  CParseNode() = default;
  virtual ~CParseNode() = default;
  CParseNode(const CParseNode&) = delete;
  CParseNode& operator=(const CParseNode&) = delete;

  virtual CParseNode* GetChild() const { return m_pFirstChild; }
  virtual CParseNode* GetNext() const { return m_pNext; }
  virtual const std::string& GetKeyword() const { return m_sKeyword; }
  virtual const std::string& GetValue() const { return m_sValue; }

 private:
  friend class CDxdTree;

  CParseNode* m_pParent = nullptr;
  CParseNode* m_pFirstChild = nullptr;
  CParseNode* m_pPrev = nullptr;
  CParseNode* m_pNext = nullptr;
  std::string m_sValue;
  std::string m_sKeyword;
};

}  // namespace Qvpf
