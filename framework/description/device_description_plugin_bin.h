// The device description answered directly from a compiled image. One
// description is shared by every thread of the process: every query that
// walks the image holds the description's lock.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/description/compiled_image.h"
#include "framework/description/critical_section2.h"
#include "framework/description/device_description_plugin.h"

namespace Qvpf {

class CDeviceDescription_PlugIn_bin : public CDeviceDescription_PlugIn {
 public:
  explicit CDeviceDescription_PlugIn_bin(std::unique_ptr<CompiledImage> image);
  ~CDeviceDescription_PlugIn_bin() override;

  // The image the queries read, for tools that show the whole description.
  const CompiledImage& GetImage() const { return *m_pImage; }

  HRESULT FindChildren(const DDNodeRef* parent, LPCSTR keyword, std::vector<DDNodeRef>& children) override;
  HRESULT CollectValues(const DDNodeRef* parent, std::list<std::string>& values, LPCSTR keyword, bool prefix) override;
  // Memoised per list, keyword and flag: asking twice gives the same array.
  // E_FAIL for a null keyword; otherwise S_OK, with a shared empty array
  // when nothing matches.
  HRESULT GetValues(const DDNodeRef* parent, LPCSTR** values, DWORD* count, LPCSTR keyword, bool prefix) override;
  // 1 for a null node (the outermost list), 0 for a node without a block.
  DWORD GetChildIndex(const DDNodeRef* node) override;
  // S_OK; E_INVALIDARG when missing or for an empty keyword; E_FAIL for a
  // null argument. "*Feature:" is looked up among the outermost statements
  // whatever the parent, and a missing feature is E_FAIL.
  HRESULT FindConstruct(const DDNodeRef* parent, DDNodeRef* found, LPCSTR keyword, LPCSTR name) override;
  // S_OK; E_INVALIDARG when missing or for an empty keyword; E_FAIL for a
  // null keyword or out pointer.
  HRESULT FindNode(const DDNodeRef* parent, DDNodeRef* found, LPCSTR keyword, DWORD n) override;
  LPCSTR GetValueAt(DWORD index) override;
  // As GetNodeValue, without the lock.
  LPCSTR GetNodeText(const DDNodeRef* node) override;
  // Sets nothing for a null node or one that names no statement.
  HRESULT GetNodeValue(const DDNodeRef* node, LPCSTR* text, DWORD* length) override;
  // E_INVALIDARG for a null text pointer or a null or empty keyword, else FindNode's result.
  HRESULT GetKeywordValue(const DDNodeRef* parent, LPCSTR* text, DWORD* length, LPCSTR keyword, DWORD n) override;
  // Answered from the outermost feature statements marked when the
  // description was made, without the lock.
  bool IsFeatureStatement(DWORD index) override;

  // Count of matching statements; with `values`, a new null-terminated array
  // of their values in list order. 0 for a null or empty keyword.
  virtual DWORD GetChildValues(const DDNodeRef* parent, std::unique_ptr<LPCSTR[]>* values, LPCSTR keyword, bool prefix);
  // The first outermost statement; false when there is none.
  virtual bool GetFirstNode(DDNodeRef* node);
  // The first statement of the node's block (of the outermost list for a
  // null node); false without one.
  virtual bool GetFirstChild(const DDNodeRef* node, DDNodeRef* child);

 private:
  struct CachedValues {
    std::unique_ptr<LPCSTR[]> values;
    DWORD count = 0;
  };

  // Calls visit(entry index, entry) for each statement of the list that
  // starts at `first` until visit answers false.
  template <typename Visit>
  void ForEachInList(DWORD first, Visit visit) const;
  bool IsStatement(DWORD index) const;
  // The first string index whose text is `text`; 0 when no statement can
  // hold it. Statements compare by these numbers instead of their texts.
  WORD TextClass(LPCSTR text) const;
  bool HasText(WORD stringIndex, WORD textClass) const { return m_TextClasses[stringIndex] == textClass; }

  std::unique_ptr<CompiledImage> m_pImage;
  // Entry i is true for an outermost "*Feature:" statement; the image never
  // changes, so neither does this.
  std::vector<bool> m_OutermostFeatures;
  // By string index, the first index of the same text: a cache file may
  // hold a text twice, and both must match as the text does.
  std::vector<WORD> m_TextClasses;
  std::unordered_map<std::string_view, WORD> m_TextIndex;
  std::map<std::string, CachedValues> m_ValueArrays;
  // Names are views of the image's texts, so a look-up makes no string.
  std::unordered_map<std::string_view, DWORD> m_FeatureIndex;
  bool m_bFeatureIndexBuilt = false;
  CCriticalSection2 m_Lock;
};

}  // namespace Qvpf
