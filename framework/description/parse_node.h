// One statement of a description text as the parser builds it: a keyword
// (with its trailing colon), a value and an optional block of statements.
#pragma once

#include <string>

namespace Qvpf {

// Every list of siblings starts with an empty head node, so a statement's
// block is reached as GetChild() (the head) and then GetNext() along it.
// The first node of a list owns every node after it, and every node owns
// its block; the parent link is set only on a list's head.
class CParseNode {
 public:
  CParseNode() = default;
  virtual ~CParseNode();
  CParseNode(const CParseNode&) = delete;
  CParseNode& operator=(const CParseNode&) = delete;

  virtual CParseNode* GetChild() const { return m_pFirstChild; }
  virtual CParseNode* GetNext() const { return m_pNext; }
  virtual const std::string& GetKeyword() const { return m_sKeyword; }
  virtual const std::string& GetValue() const { return m_sValue; }

 private:
  friend class CDxdTree;

  // Hands the nodes this one owns to the caller and forgets them, so that
  // deep blocks and long lists are destroyed without recursion.
  template <typename Sink>
  void ReleaseOwned(Sink& sink);

  CParseNode* m_pParent = nullptr;
  CParseNode* m_pFirstChild = nullptr;
  CParseNode* m_pPrev = nullptr;
  CParseNode* m_pNext = nullptr;
  std::string m_sValue;
  std::string m_sKeyword;
};

}  // namespace Qvpf
