#include "framework/description/parse_node.h"

#include <vector>

namespace Qvpf {

template <typename Sink>
void CParseNode::ReleaseOwned(Sink& sink) {
  if (m_pFirstChild) {
    m_pFirstChild->m_pParent = nullptr;
    sink.push_back(m_pFirstChild);
    m_pFirstChild = nullptr;
  }
  if (m_pPrev) return;
  // Followers keep their previous-sibling link, so none of them takes
  // ownership of the rest of the list again.
  for (CParseNode* node = m_pNext; node; node = node->m_pNext) sink.push_back(node);
  m_pNext = nullptr;
}

CParseNode::~CParseNode() {
  if (m_pParent) m_pParent->m_pFirstChild = nullptr;
  std::vector<CParseNode*> pending;
  ReleaseOwned(pending);
  while (!pending.empty()) {
    CParseNode* node = pending.back();
    pending.pop_back();
    node->ReleaseOwned(pending);
    delete node;
  }
}

}  // namespace Qvpf
