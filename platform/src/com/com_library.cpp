// The COM library: initialisation, class registration and creation.
#include <mutex>
#include <new>
#include <vector>

#include <win/credentialtool.h>
#include <win/objbase.h>
#include <win/testing.h>

#include "base/machine_settings.h"
#include "com/com_classes.h"
#include "modules/com_object.h"
#include "modules/credential_tool_server.h"
#include "ui/file_dialog.h"
#include "xml/xml_classes.h"

namespace {

struct ComClass {
  CLSID clsid;
  IID iid;
};

struct ClassTable {
  std::mutex lock;
  std::vector<ComClass> classes;  // one entry per interface of a class
};

ClassTable& Classes() {
  static ClassTable* table = new ClassTable;  // objects may be released during static destruction
  return *table;
}

thread_local unsigned t_initializations = 0;

// The object a registered class hands out: it answers IUnknown and the
// interfaces its class was registered with.
class RegisteredObject final : public qvplat::ComObject<IUnknown> {
 public:
  explicit RegisteredObject(std::vector<IID> interfaces) : ComObject(std::move(interfaces)) {}
};

// The interfaces of a registered class; empty when it is not registered.
std::vector<IID> InterfacesOf(REFCLSID clsid) {
  ClassTable& table = Classes();
  std::lock_guard<std::mutex> guard(table.lock);
  std::vector<IID> interfaces;
  for (const ComClass& entry : table.classes)
    if (entry.clsid == clsid) interfaces.push_back(entry.iid);
  return interfaces;
}

}  // namespace

HRESULT CoInitialize(LPVOID) { return ++t_initializations == 1 ? S_OK : S_FALSE; }

void CoUninitialize() {
  if (t_initializations > 0) --t_initializations;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (t_initializations == 0) return CO_E_NOTINITIALIZED;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (context & CLSCTX_INPROC_SERVER) {
    const HRESULT built_in = qvplat::CreateXmlObject(clsid, iid, object);
    if (built_in != REGDB_E_CLASSNOTREG) return built_in;
    const HRESULT dialog = qvplat::ui::CreateFileDialogObject(clsid, iid, object);
    if (dialog != REGDB_E_CLASSNOTREG) return dialog;
  }
  const std::vector<IID> interfaces = (context & CLSCTX_INPROC_SERVER) ? InterfacesOf(clsid) : std::vector<IID>{};
  // The credential tool's class is served by its registered program.
  if (interfaces.empty() && (context & CLSCTX_INPROC_SERVER) && clsid == CLSID_CredentialPromptTool)
    return qvplat::CreateCredentialToolObject(iid, object);
  if (interfaces.empty()) return REGDB_E_CLASSNOTREG;
  auto* created = new (std::nothrow) RegisteredObject(interfaces);
  if (!created) return E_OUTOFMEMORY;
  const HRESULT result = created->QueryInterface(iid, object);
  created->Release();
  return result;
}

namespace qvtest {

void RegisterComClass(const CLSID& clsid, const IID& iid) {
  ClassTable& table = Classes();
  std::lock_guard<std::mutex> guard(table.lock);
  table.classes.push_back({clsid, iid});
}

}  // namespace qvtest

namespace qvplat {

void ResetComClasses() {
  ClassTable& table = Classes();
  std::lock_guard<std::mutex> guard(table.lock);
  table.classes.clear();
}

namespace {

const bool reset_with_the_test_settings = (OnTestSettingsReset(ResetComClasses), true);

}  // namespace

}  // namespace qvplat
