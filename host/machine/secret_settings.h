// Which settings the host's commands never show: passwords and the values the
// description marks for protection ("*Security: Encrypt").
#pragma once

#include <string>

namespace Qvpf {
class CDeviceModelMgr;
}

namespace qvhost {

bool IsSecretSetting(Qvpf::CDeviceModelMgr& manager, const std::string& feature);

}  // namespace qvhost
