// How every part of the driver finds a resource or loads a string: by a
// module list (names separated by ",", blanks around them ignored, tried in
// order) and an id, over the process's one table of resource modules. The
// description names the modules: the options of its outermost feature
// "RESDLL" give them in "*Name:", and "*DefaultStringDLL:" and
// "*DefaultLayoutDLL:" pick the option that holds the default strings and
// layouts.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

class CDeviceDescription_PlugIn;
class CDXDAccess;
class CResourceAccess;

class IResourceHandler {
 public:
  virtual ~IResourceHandler() = default;

  // The first module of the list that loads and, for an id other than 0,
  // holds a resource of that integer id and type; null when none does.
  virtual HMODULE FindResource(const std::u16string& modules, UINT id, LPCWSTR type) = 0;
  // Sets the folder of every module loaded from now on, for the whole process.
  virtual void SetFolder(const std::u16string& folder) = 0;
  // String `id` of the description's default string modules; false when the
  // description names none or none of them holds a non-empty string `id`.
  virtual bool GetString(CDeviceDescription_PlugIn* description, UINT id, std::u16string& text) = 0;
  // String `id` of the first module of the list that holds it non-empty,
  // cut to 8,191 characters; false, leaving `text` alone, when none does.
  virtual bool LoadString(const std::u16string& modules, UINT id, std::u16string& text) = 0;
};

class CResourceHandler : public IResourceHandler {
 public:
  // Every handler sets the process's module folder, the folder of the
  // description files (callers pass the description's GetFolder).
  explicit CResourceHandler(const std::u16string& folder);
  ~CResourceHandler() override = default;

  HMODULE FindResource(const std::u16string& modules, UINT id, LPCWSTR type) override;
  void SetFolder(const std::u16string& folder) override;
  // The default module list is looked up on the first call and kept.
  bool GetString(CDeviceDescription_PlugIn* description, UINT id, std::u16string& text) override;
  bool LoadString(const std::u16string& modules, UINT id, std::u16string& text) override;

 private:
  CResourceAccess* m_pAccess;   // the process's table, not owned
  std::u16string m_sStringDll;  // empty until first needed
};

// The module list of the default "String" or "Layout" option of "RESDLL":
// resolved from the description on the first successful call of the process
// and answered unchanged from then on. False for another kind and while the
// description does not name one (the next call tries again).
bool GetDefaultResourceDllName(CDXDAccess& access, const std::string& kind, std::u16string& modules);
// The same over a description.
bool LookupDefaultResourceDll(CDeviceDescription_PlugIn* description, const std::string& kind, std::u16string& modules);

}  // namespace Qvpf
