// A reader bound to one statement of the device description: its child
// statements by keyword, their values as text, and values that are resource
// references resolved into the strings they name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/description/dd_node_ref.h"

namespace Qvpf {

class CDeviceDescription_PlugIn;
class CResourceHandler;

class CDDAttribute {
 public:
  CDDAttribute();
  virtual ~CDDAttribute();
  CDDAttribute(const CDDAttribute&) = delete;
  CDDAttribute& operator=(const CDDAttribute&) = delete;

  // Binds the reader to a statement (null: the outermost statements) with a
  // new resource handler over the description's folder.
  void Attach(CDeviceDescription_PlugIn* description, const DDNodeRef* node);

  // Binds `child` to the first statement with the keyword under this one.
  // E_FAIL for a null keyword or no description; else the description's code
  // (E_INVALIDARG when missing).
  virtual HRESULT GetChild(LPCSTR keyword, CDDAttribute& child);
  // The value of the first statement with the keyword; left alone on failure.
  virtual HRESULT GetString(LPCSTR keyword, std::string& value);
  // Appends the value text of every statement with the keyword, as written.
  virtual HRESULT GetValueList(LPCSTR keyword, std::vector<std::string>& values);
  // As GetResourceStringList, each string as UTF-8.
  virtual HRESULT GetStringList(LPCSTR keyword, std::vector<std::string>& values);
  // Appends, for every value of the keyword that is a resource reference,
  // the string it names; other values and strings that do not load are skipped.
  virtual HRESULT GetResourceStringList(LPCSTR keyword, std::vector<std::u16string>& values);

 private:
  // Null for the outermost statements.
  const DDNodeRef* Node() const { return m_bOutermost ? nullptr : &m_Node; }

  CDeviceDescription_PlugIn* m_pDescription = nullptr;
  DDNodeRef m_Node;
  bool m_bOutermost = true;
  std::unique_ptr<CResourceHandler> m_pResources;
};

}  // namespace Qvpf
