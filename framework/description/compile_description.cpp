// Compiling the statement tree into an image.
#include "framework/description/compile_description.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/description/dxd_tree.h"

namespace Qvpf {

namespace {

// The statements of a list follow its head node.
template <typename Visit>
void ForEachStatement(const CParseNode* head, Visit visit) {
  for (const CParseNode* node = head->GetNext(); node; node = node->GetNext()) visit(*node);
}

// Every keyword and value text of every statement once, in ascending order
// of unsigned bytes (std::string_view compares as memcmp does).
std::vector<std::string_view> CollectTexts(const CParseNode* root) {
  // The views borrow the nodes' strings, so the tree must stay unchanged until the pool has been
  // written.
  std::vector<std::string_view> texts;
  // A work list instead of recursion keeps deep nesting off the call stack. The order in which
  // lists are taken does not matter, as the texts are sorted afterwards.
  std::vector<const CParseNode*> lists{root};
  while (!lists.empty()) {
    const CParseNode* head = lists.back();
    lists.pop_back();
    ForEachStatement(head, [&](const CParseNode& node) {
      texts.push_back(node.GetKeyword());
      texts.push_back(node.GetValue());
      if (node.GetChild()) lists.push_back(node.GetChild());
    });
  }
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  if (texts.size() > kMaxCompiledTexts)
    throw std::invalid_argument("the description has " + std::to_string(texts.size()) +
                                " distinct texts; a compiled description holds at most " +
                                std::to_string(kMaxCompiledTexts));
  return texts;
}

// Refers to the caller's sorted list, which must outlive it and stay unchanged.
class StringIndex {
 public:
  explicit StringIndex(const std::vector<std::string_view>& texts) : m_Texts(texts) {}
  // Indexes start at 1 because a keyword index of 0 marks the end of a list. The text must have
  // been collected: an absent one would silently get the index of its successor. With "", "*A:"
  // and "False" collected, "*A:" gives 2.
  WORD operator()(std::string_view text) const {
    return static_cast<WORD>(std::lower_bound(m_Texts.begin(), m_Texts.end(), text) - m_Texts.begin() + 1);
  }

 private:
  const std::vector<std::string_view>& m_Texts;
};

// Lists breadth first: the outermost list from entry 1, then the blocks of
// its statements in their order, then the blocks found in those, each list
// closed by an end-of-list entry.
std::vector<CompiledNodeEntry> LayOutNodes(const CParseNode* root, const StringIndex& indexOf) {
  std::vector<CompiledNodeEntry> nodes(1, CompiledNodeEntry{});
  std::deque<std::pair<size_t, const CParseNode*>> pending{{0, root}};
  while (!pending.empty()) {
    // The owner is an index because push_back may move the entries. First in, first out matters:
    // image validation accepts blocks only in the order of their owners. For A holding C, then B
    // holding D, entries 1 to 3 are A, B and an end, 4 and 5 are C and an end, 6 and 7 are D and
    // an end; A's child becomes 4 and B's 6.
    const auto [owner, head] = pending.front();
    pending.pop_front();
    nodes[owner].child = static_cast<DWORD>(nodes.size());
    ForEachStatement(head, [&](const CParseNode& node) {
      const std::string& keyword = node.GetKeyword();
      const std::string& value = node.GetValue();
      nodes.push_back({indexOf(keyword), indexOf(value), DescriptionHash16(keyword), DescriptionHash16(value), 0});
      if (node.GetChild()) pending.emplace_back(nodes.size() - 1, node.GetChild());
    });
    nodes.push_back(CompiledNodeEntry{});
  }
  // Replaces the 1 stored when the outermost list was laid out: validation expects entry 0 to hold
  // the entry count, 8 in the example above.
  nodes[0].child = static_cast<DWORD>(nodes.size());
  return nodes;
}

template <typename T>
void Append(std::vector<BYTE>& bytes, const T* data, size_t count) {
  const auto* first = reinterpret_cast<const BYTE*>(data);
  bytes.insert(bytes.end(), first, first + count * sizeof(T));
}

}  // namespace

std::unique_ptr<CompiledImage> CompileDescription(const CDxdTree& tree) {
  const std::vector<std::string_view> texts = CollectTexts(tree.GetRoot());
  const std::vector<CompiledNodeEntry> nodes = LayOutNodes(tree.GetRoot(), StringIndex(texts));

  // Entry 0 holds the table's own entry count, which lines the offsets up with the 1-based text
  // indexes. For "", "*A:" and "False" the entries are 4, 0, 1 and 5, and the pool takes 11 bytes.
  std::vector<DWORD> offsets{static_cast<DWORD>(texts.size() + 1)};
  ULONGLONG poolSize = 0;
  for (const std::string_view text : texts) {
    offsets.push_back(static_cast<DWORD>(poolSize));
    poolSize += text.size() + 1;
  }
  const ULONGLONG stringTable = kCompiledHeaderSize + ULONGLONG{sizeof(CompiledNodeEntry)} * nodes.size();
  const ULONGLONG pool = stringTable + ULONGLONG{sizeof(DWORD)} * offsets.size();
  // The sums are 64-bit so that they do not wrap before this test. An offset cut to 32 bits in the
  // loop above is never used, since the test then throws.
  if (pool + poolSize > 0xFFFFFFFFull) throw std::invalid_argument("the description is too large to compile");

  CompiledImageHeader header{};
  std::memcpy(header.magic, "BDXD", sizeof header.magic);
  header.version = kCompiledVersion;
  header.headerSize = kCompiledHeaderSize;
  header.totalSize = static_cast<DWORD>(pool + poolSize);
  header.nodeCount = static_cast<DWORD>(nodes.size());
  header.stringCount = static_cast<WORD>(offsets.size());
  header.poolSize = static_cast<DWORD>(poolSize);
  header.nodeTableOffset = kCompiledHeaderSize;
  header.stringTableOffset = static_cast<DWORD>(stringTable);
  header.poolOffset = static_cast<DWORD>(pool);

  std::vector<BYTE> bytes;
  bytes.reserve(header.totalSize);
  // The parts must be appended in the order the offsets assume: header, nodes, string table, pool.
  Append(bytes, &header, 1);
  Append(bytes, nodes.data(), nodes.size());
  Append(bytes, offsets.data(), offsets.size());
  for (const std::string_view text : texts) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
  }
  // The constructor validates the bytes and, if they disagree with the header, yields an image
  // marked invalid instead of throwing.
  return std::make_unique<CompiledImage>(std::move(bytes));
}

}  // namespace Qvpf
