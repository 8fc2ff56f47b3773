// Whether the accounting component, an outside in-process COM server, is
// installed.
#include "framework/model/com_class_available.h"

#include <win/credentialtool.h>
#include <win/objbase.h>

#include "framework/base/com_ref.h"

namespace Qvpf {

bool IsComClassAvailable() {
  if (FAILED(CoInitialize(nullptr))) return false;
  void* object = nullptr;
  const bool available = SUCCEEDED(CoCreateInstance(CLSID_CredentialPromptTool, nullptr, CLSCTX_INPROC_SERVER,
                                                    IID_ICredentialPromptTool, &object)) &&
                         object;
  ComRef<IUnknown>(static_cast<IUnknown*>(object)).reset();
  CoUninitialize();
  return available;
}

}  // namespace Qvpf
