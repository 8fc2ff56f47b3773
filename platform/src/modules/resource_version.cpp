// Version resources: the VS_VERSION_INFO block of a resource file. A block is
// a tree of nodes, each {WORD length, WORD value length, WORD type, key,
// padding, value, padding, children}, every node starting on a DWORD boundary
// of the block.
#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <win/resourceapi.h>

#include "base/case_fold.h"
#include "base/fail.h"
#include "files/file_status.h"
#include "modules/resource_bytes.h"
#include "modules/resource_module.h"

namespace {

constexpr WORD kVersionType = 16;  // RT_VERSION
constexpr size_t kNodeHeaderSize = 6;
constexpr WORD kTextValue = 1;
// Version blocks are four levels deep (root, StringFileInfo, table, string);
// a deeper tree is not a version block.
constexpr int kMaxDepth = 8;

struct VersionNode {
  size_t end = 0;  // one past the node's last byte
  std::u16string key;
  size_t value_at = 0;
  WORD value_length = 0;  // characters for text, bytes otherwise
  size_t children_at = 0;
};

using qvplat::AlignToDword;
using qvplat::WordAt;

// The node at `at`, which must lie before `limit`.
std::optional<VersionNode> ReadNode(const BYTE* block, size_t at, size_t limit) {
  if (limit < at + kNodeHeaderSize) return std::nullopt;
  const WORD length = WordAt(block, at);
  if (length < kNodeHeaderSize || limit - at < length) return std::nullopt;
  VersionNode node;
  node.end = at + length;
  node.value_length = WordAt(block, at + 2);
  const bool text = WordAt(block, at + 4) == kTextValue;
  size_t p = at + kNodeHeaderSize;
  for (;;) {
    if (node.end < p + 2) return std::nullopt;
    const WORD c = WordAt(block, p);
    p += 2;
    if (c == 0) break;
    node.key.push_back(static_cast<char16_t>(c));
  }
  node.value_at = AlignToDword(p);
  const size_t value_bytes = text ? node.value_length * size_t{2} : node.value_length;
  if (node.value_at > node.end || node.end - node.value_at < value_bytes) return std::nullopt;
  node.children_at = AlignToDword(node.value_at + value_bytes);
  return node;
}

// Calls visit(child) for each child until it answers false; false when a
// child is not well formed.
template <typename Visit>
bool ForEachChild(const BYTE* block, const VersionNode& node, Visit visit) {
  for (size_t at = node.children_at; at < node.end;) {
    const auto child = ReadNode(block, at, node.end);
    if (!child) return false;
    if (!visit(*child)) return true;
    at = AlignToDword(child->end);
  }
  return true;
}

bool IsWellFormed(const BYTE* block, const VersionNode& node, int depth) {
  if (depth > kMaxDepth) return false;
  bool children_ok = true;
  const bool listed = ForEachChild(block, node, [&](const VersionNode& child) {
    children_ok = IsWellFormed(block, child, depth + 1);
    return children_ok;
  });
  return listed && children_ok;
}

// The file's version block, checked so that any walk of it stays inside it.
std::optional<std::vector<BYTE>> ReadVersionBlock(LPCWSTR file_name) {
  const auto path = qvplat::MapPathOrSetError(file_name);
  if (!path) return std::nullopt;
  DWORD error = ERROR_SUCCESS;
  const auto resources = qvplat::ReadResourceFile(*path, &error);
  const qvplat::ResourceEntry* entry =
      resources ? resources->Find(qvplat::ResourceId::Ordinal(kVersionType),
                                  qvplat::ResourceId::Ordinal(VS_VERSION_INFO), std::nullopt, &error)
                : nullptr;
  if (!entry) {
    SetLastError(error);
    return std::nullopt;
  }
  const std::span<const BYTE> data = resources->DataOf(*entry);
  const auto root = ReadNode(data.data(), 0, data.size());
  if (!root || !IsWellFormed(data.data(), *root, 1)) {
    SetLastError(ERROR_BAD_FORMAT);
    return std::nullopt;
  }
  return std::vector<BYTE>(data.begin(), data.begin() + root->end);
}

}  // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR file_name, LPDWORD handle) {
  if (handle) *handle = 0;
  const auto block = ReadVersionBlock(file_name);
  return block ? static_cast<DWORD>(block->size()) : 0;
}

BOOL GetFileVersionInfoW(LPCWSTR file_name, DWORD, DWORD length, LPVOID data) {
  if (!data) return qvplat::FailWith(ERROR_INVALID_PARAMETER);
  const auto block = ReadVersionBlock(file_name);
  if (!block) return FALSE;
  if (length < block->size()) return qvplat::FailWith(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(data, block->data(), block->size());
  return TRUE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR sub_block, LPVOID* buffer, PUINT length) {
  if (!block || !sub_block || !buffer || !length) return qvplat::FailWith(ERROR_INVALID_PARAMETER);
  const auto* bytes = static_cast<const BYTE*>(block);
  // The block's own length bounds the walk: it was checked when it was read.
  auto node = ReadNode(bytes, 0, WordAt(bytes, 0));
  const std::u16string_view path(sub_block);
  for (size_t at = 0; node && at < path.size();) {
    const size_t end = std::min(path.find(u'\\', at), path.size());
    const std::u16string_view key = path.substr(at, end - at);
    at = end + 1;
    if (key.empty()) continue;
    std::optional<VersionNode> found;
    const bool listed = ForEachChild(bytes, *node, [&](const VersionNode& child) {
      if (qvplat::EqualsNoCase(child.key, key)) found = child;
      return !found;
    });
    node = listed ? found : std::nullopt;
  }
  if (!node || (node->value_length == 0 && path.find_first_not_of(u'\\') == std::u16string_view::npos))
    return qvplat::FailWith(ERROR_RESOURCE_TYPE_NOT_FOUND);
  *buffer = const_cast<BYTE*>(bytes + node->value_at);
  *length = node->value_length;
  return TRUE;
}
