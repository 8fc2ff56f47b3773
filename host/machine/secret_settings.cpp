// Which settings the host's commands never show.
#include "host/machine/secret_settings.h"

#include <algorithm>
#include <vector>

#include "framework/model/device_model_mgr.h"

namespace qvhost {

// Looks for "Password" anywhere in the feature's name, in that exact case, before asking the
// model; for other names "Encrypt" may stand anywhere in the attribute's list.
bool IsSecretSetting(Qvpf::CDeviceModelMgr& manager, const std::string& feature) {
  if (feature.find("Password") != std::string::npos) return true;
  std::vector<std::string> security;
  return SUCCEEDED(manager.GetFeatureAttributeList(feature, "*Security:", security)) &&
         std::find(security.begin(), security.end(), "Encrypt") != security.end();
}

}  // namespace qvhost
