// The device description as the rest of the driver reads it: statements
// named by DDNodeRef, texts handed out as pointers that live as long as the
// description. CDeviceDescription_PlugIn_bin is the one implementation.
#pragma once

#include <list>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/description/dd_node_ref.h"

namespace Qvpf {

class CDeviceDescription_PlugIn {
 public:
  CDeviceDescription_PlugIn() = default;
  virtual ~CDeviceDescription_PlugIn() = default;
  CDeviceDescription_PlugIn(const CDeviceDescription_PlugIn&) = delete;
  CDeviceDescription_PlugIn& operator=(const CDeviceDescription_PlugIn&) = delete;

  // Appends a reference to every statement of the parent's list with the keyword.
  virtual HRESULT FindChildren(const DDNodeRef* parent, LPCSTR keyword, std::vector<DDNodeRef>& children);
  // Appends the value of every statement whose keyword equals the keyword
  // or, with `prefix`, begins with it.
  virtual HRESULT CollectValues(const DDNodeRef* parent, std::list<std::string>& values, LPCSTR keyword,
                                bool prefix) = 0;
  // The matching values as a null-terminated array the description keeps.
  virtual HRESULT GetValues(const DDNodeRef* parent, LPCSTR** values, DWORD* count, LPCSTR keyword, bool prefix) = 0;
  // The first entry of the node's block; 0 without a block.
  virtual DWORD GetChildIndex(const DDNodeRef* node);
  // The statement whose keyword and value equal the two texts.
  virtual HRESULT FindConstruct(const DDNodeRef* parent, DDNodeRef* found, LPCSTR keyword, LPCSTR name) = 0;
  // The n-th (from 0) statement with the keyword.
  virtual HRESULT FindNode(const DDNodeRef* parent, DDNodeRef* found, LPCSTR keyword, DWORD n) = 0;
  virtual LPCSTR GetValueAt(DWORD index);
  virtual LPCSTR GetNodeText(const DDNodeRef* node);
  // The value text and its length with the terminating zero.
  virtual HRESULT GetNodeValue(const DDNodeRef* node, LPCSTR* text, DWORD* length) = 0;
  virtual HRESULT GetKeywordValue(const DDNodeRef* parent, LPCSTR* text, DWORD* length, LPCSTR keyword, DWORD n) = 0;
  // Splits a value such as "TYPE(a, b)" into "TYPE", "a", "b"; false for a null text.
  virtual bool SplitValueList(LPCSTR text, std::vector<std::string>& items);
  virtual void SetIdentity(DWORD identity);
  virtual DWORD GetIdentity() const;
  // Keeps the path up to and including its last "\" as the folder.
  virtual void SetFolderFromPath(const std::u16string& path);
  virtual std::u16string GetFolder() const;
  // Whether the entry is a "*Feature:" statement of the outermost list.
  virtual bool IsFeatureStatement(DWORD index);

 private:
  std::u16string m_sFolder;
  DWORD m_dwIdentity = 0;
};

}  // namespace Qvpf
