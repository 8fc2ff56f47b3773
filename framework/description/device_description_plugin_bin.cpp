// The device description answered directly from a compiled image.
#include "framework/description/device_description_plugin_bin.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>

#include "framework/description/statement_keywords.h"

namespace Qvpf {

namespace {

// What GetValues hands out when nothing matches.
LPCSTR g_EmptyValues[1] = {nullptr};

// With `prefix`, only the keyword's own length is compared, so "*Min" matches "*MinLength:". An
// empty prefix would match every statement.
bool MatchesKeyword(LPCSTR stored, LPCSTR keyword, bool prefix) {
  return prefix ? std::strncmp(stored, keyword, std::strlen(keyword)) == 0 : std::strcmp(stored, keyword) == 0;
}

}  // namespace

// Prepares the lookups that the queries share. An invalid image has no texts and no nodes, so the
// tables stay practically empty and later walks visit nothing.
CDeviceDescription_PlugIn_bin::CDeviceDescription_PlugIn_bin(std::unique_ptr<CompiledImage> image)
    : m_pImage(std::move(image)) {
  const WORD texts = m_pImage->IsValid() ? m_pImage->GetHeader().stringCount : 0;
  m_TextClasses.assign(std::max<WORD>(texts, 1), 0);
  m_TextIndex.reserve(texts);
  // Equal texts share the lowest index that holds them: if strings 3 and 7 were equal, try_emplace
  // would keep 3 and both would get class 3. Index 0 is skipped, which leaves class 0 free to mean
  // "no such text".
  for (WORD i = 1; i < texts; ++i) m_TextClasses[i] = m_TextIndex.try_emplace(m_pImage->GetText(i), i).first->second;
  // The outermost list starts at entry 1. The flags end with its last statement, so an index past
  // them belongs to no outermost statement.
  ForEachInList(1, [&](DWORD i, const CompiledNodeEntry& node) {
    m_OutermostFeatures.resize(i + 1);
    m_OutermostFeatures[i] = std::string_view(m_pImage->GetText(node.keyword)) == kFeatureStatement;
    return true;
  });
}

CDeviceDescription_PlugIn_bin::~CDeviceDescription_PlugIn_bin() = default;

// Calls `visit` for each statement from `first` up to the entry with keyword 0, or until `visit`
// returns false. A `first` of 0, which GetChildIndex gives for a node without a block, counts as
// an empty list.
template <typename Visit>
void CDeviceDescription_PlugIn_bin::ForEachInList(DWORD first, Visit visit) const {
  // A validated image ends every list before the end of its table.
  if (first == 0 || first >= m_pImage->GetNodeCount()) return;
  for (DWORD i = first; m_pImage->GetNode(i).keyword != 0; ++i)
    if (!visit(i, m_pImage->GetNode(i))) return;
}

// 0 means that the text occurs nowhere in the image, so callers can give up without walking a
// list.
WORD CDeviceDescription_PlugIn_bin::TextClass(LPCSTR text) const {
  const auto found = m_TextIndex.find(text);
  return found == m_TextIndex.end() ? 0 : found->second;
}

// Rejects entry 0, indexes past the table and end-of-list entries, so a reference from a caller
// can be tested before its node is read.
bool CDeviceDescription_PlugIn_bin::IsStatement(DWORD index) const {
  return index > 0 && index < m_pImage->GetNodeCount() && m_pImage->GetNode(index).keyword != 0;
}

HRESULT CDeviceDescription_PlugIn_bin::FindChildren(const DDNodeRef* parent, LPCSTR keyword,
                                                    std::vector<DDNodeRef>& children) {
  std::lock_guard guard(m_Lock);
  if (!keyword) return S_OK;
  const WORD wanted = TextClass(keyword);
  // An unknown keyword is not an error here: the result is S_OK with nothing appended, whereas
  // FindNode returns E_INVALIDARG.
  if (!wanted) return S_OK;
  ForEachInList(GetChildIndex(parent), [&](DWORD i, const CompiledNodeEntry& node) {
    if (HasText(node.keyword, wanted)) children.push_back(DDNodeRef{nullptr, i});
    return true;
  });
  return S_OK;
}

HRESULT CDeviceDescription_PlugIn_bin::CollectValues(const DDNodeRef* parent, std::list<std::string>& values,
                                                     LPCSTR keyword, bool prefix) {
  std::lock_guard guard(m_Lock);
  if (!keyword) return S_OK;
  // Compares the texts themselves, since a prefix need not be a whole text of the image and so may
  // have no class.
  ForEachInList(GetChildIndex(parent), [&](DWORD, const CompiledNodeEntry& node) {
    if (MatchesKeyword(m_pImage->GetText(node.keyword), keyword, prefix))
      values.emplace_back(m_pImage->GetText(node.value));
    return true;
  });
  return S_OK;
}

// Counts first, then fills an array of exactly that size plus the closing null. A null `values`
// asks for the count alone, and with no match `values` is left as it was. It takes no lock itself;
// GetValues calls it with the lock held.
DWORD CDeviceDescription_PlugIn_bin::GetChildValues(const DDNodeRef* parent, std::unique_ptr<LPCSTR[]>* values,
                                                    LPCSTR keyword, bool prefix) {
  if (!keyword || !*keyword) return 0;
  const DWORD first = GetChildIndex(parent);
  DWORD count = 0;
  ForEachInList(first, [&](DWORD, const CompiledNodeEntry& node) {
    count += MatchesKeyword(m_pImage->GetText(node.keyword), keyword, prefix);
    return true;
  });
  if (count == 0 || !values) return count;
  auto array = std::make_unique<LPCSTR[]>(count + 1);
  DWORD filled = 0;
  ForEachInList(first, [&](DWORD, const CompiledNodeEntry& node) {
    if (MatchesKeyword(m_pImage->GetText(node.keyword), keyword, prefix))
      array[filled++] = m_pImage->GetText(node.value);
    return true;
  });
  array[count] = nullptr;
  *values = std::move(array);
  return count;
}

HRESULT CDeviceDescription_PlugIn_bin::GetValues(const DDNodeRef* parent, LPCSTR** values, DWORD* count, LPCSTR keyword,
                                                 bool prefix) {
  if (!keyword) return E_FAIL;
  std::lock_guard guard(m_Lock);
  // The key holds the list's first entry, the keyword and the match mode: a prefix search for
  // "*Min" among the outermost statements gives "1%%*Min%%true". References without a block share
  // the number 0, which is harmless as they all yield nothing.
  std::string key = std::to_string(GetChildIndex(parent)) + "%%" + keyword;
  if (prefix) key += "%%true";
  if (const auto cached = m_ValueArrays.find(key); cached != m_ValueArrays.end()) {
    if (values) *values = cached->second.values.get();
    if (count) *count = cached->second.count;
    return S_OK;
  }
  std::unique_ptr<LPCSTR[]> array;
  const DWORD found = GetChildValues(parent, values ? &array : nullptr, keyword, prefix);
  if (count) *count = found;
  // A call for the count alone built no array, so there is nothing to cache.
  if (!values) return S_OK;
  if (found == 0) {
    *values = g_EmptyValues;
    return S_OK;
  }
  *values = array.get();
  // Moving the unique_ptr leaves the array at the same address, so the pointer just handed out
  // stays good while the cache entry exists.
  m_ValueArrays.emplace(std::move(key), CachedValues{std::move(array), found});
  return S_OK;
}

// Null stands for the outermost list at entry 1. A reference that names no statement gives 0, the
// same as a statement without a block.
DWORD CDeviceDescription_PlugIn_bin::GetChildIndex(const DDNodeRef* node) {
  if (!node) return 1;
  return IsStatement(node->index) ? m_pImage->GetNode(node->index).child : 0;
}

HRESULT CDeviceDescription_PlugIn_bin::FindConstruct(const DDNodeRef* parent, DDNodeRef* found, LPCSTR keyword,
                                                     LPCSTR name) {
  if (!found || !keyword || !name) return E_FAIL;
  if (!*keyword) return E_INVALIDARG;
  std::lock_guard guard(m_Lock);
  // Features are looked up by name in the outermost list whatever `parent` is. A miss gives E_FAIL
  // here but E_INVALIDARG for other keywords.
  if (std::string_view(keyword) == kFeatureStatement) {
    if (!m_bFeatureIndexBuilt) {
      // Built on the first feature lookup, under the lock. try_emplace keeps the first of several
      // features with the same name, as a walk from the front would.
      for (DWORD i = 0; i < m_OutermostFeatures.size(); ++i)
        if (m_OutermostFeatures[i]) m_FeatureIndex.try_emplace(m_pImage->GetText(m_pImage->GetNode(i).value), i);
      m_bFeatureIndexBuilt = true;
    }
    const auto feature = m_FeatureIndex.find(name);
    if (feature == m_FeatureIndex.end()) return E_FAIL;
    *found = DDNodeRef{nullptr, feature->second};
    return S_OK;
  }
  // Both texts must occur somewhere in the image before a walk can succeed.
  const WORD wantedKeyword = TextClass(keyword);
  const WORD wantedName = TextClass(name);
  HRESULT result = E_INVALIDARG;
  if (!wantedKeyword || !wantedName) return result;
  ForEachInList(GetChildIndex(parent), [&](DWORD i, const CompiledNodeEntry& node) {
    if (!HasText(node.keyword, wantedKeyword) || !HasText(node.value, wantedName)) return true;
    *found = DDNodeRef{nullptr, i};
    result = S_OK;
    return false;
  });
  return result;
}

HRESULT CDeviceDescription_PlugIn_bin::FindNode(const DDNodeRef* parent, DDNodeRef* found, LPCSTR keyword, DWORD n) {
  if (!found || !keyword) return E_FAIL;
  if (!*keyword) return E_INVALIDARG;
  std::lock_guard guard(m_Lock);
  const WORD wanted = TextClass(keyword);
  DWORD seen = 0;
  HRESULT result = E_INVALIDARG;
  if (!wanted) return result;
  ForEachInList(GetChildIndex(parent), [&](DWORD i, const CompiledNodeEntry& node) {
    if (!HasText(node.keyword, wanted)) return true;
    // Skips the first n matches: with n = 1 the first match sees 0 < 1 and is passed over, the
    // second sees 1 < 1 and is taken.
    if (seen++ < n) return true;
    *found = DDNodeRef{nullptr, i};
    result = S_OK;
    return false;
  });
  return result;
}

LPCSTR CDeviceDescription_PlugIn_bin::GetValueAt(DWORD index) {
  return IsStatement(index) ? m_pImage->GetText(m_pImage->GetNode(index).value) : nullptr;
}

bool CDeviceDescription_PlugIn_bin::IsFeatureStatement(DWORD index) {
  return index < m_OutermostFeatures.size() && m_OutermostFeatures[index];
}

// Null names no statement here, unlike the parent arguments, where it means the outermost list.
LPCSTR CDeviceDescription_PlugIn_bin::GetNodeText(const DDNodeRef* node) {
  return node ? GetValueAt(node->index) : nullptr;
}

HRESULT CDeviceDescription_PlugIn_bin::GetNodeValue(const DDNodeRef* node, LPCSTR* text, DWORD* length) {
  std::lock_guard guard(m_Lock);
  const LPCSTR value = GetNodeText(node);
  // A reference that names no statement still returns S_OK and leaves both outputs alone, so
  // callers should set them beforehand.
  if (!value) return S_OK;
  if (text) *text = value;
  // Counts the terminating zero: "A4" gives 3.
  if (length) *length = static_cast<DWORD>(std::strlen(value) + 1);
  return S_OK;
}

HRESULT CDeviceDescription_PlugIn_bin::GetKeywordValue(const DDNodeRef* parent, LPCSTR* text, DWORD* length,
                                                       LPCSTR keyword, DWORD n) {
  if (!text || !keyword || !*keyword) return E_INVALIDARG;
  // FindNode and GetNodeValue take the same lock again while it is held here, so m_Lock has to be
  // re-entrant.
  std::lock_guard guard(m_Lock);
  DDNodeRef node;
  const HRESULT result = FindNode(parent, &node, keyword, n);
  if (FAILED(result)) return result;
  return GetNodeValue(&node, text, length);
}

bool CDeviceDescription_PlugIn_bin::GetFirstNode(DDNodeRef* node) {
  if (!node || !IsStatement(1)) return false;
  *node = DDNodeRef{nullptr, 1};
  return true;
}

// A null node asks for the first outermost statement. False leaves `child` untouched, for a
// statement without a block as well as for a reference that names nothing.
bool CDeviceDescription_PlugIn_bin::GetFirstChild(const DDNodeRef* node, DDNodeRef* child) {
  if (!node) return GetFirstNode(child);
  const DWORD first = GetChildIndex(node);
  if (!child || !IsStatement(first)) return false;
  *child = DDNodeRef{nullptr, first};
  return true;
}

}  // namespace Qvpf
