#include "framework/jobcontrol/device_code_page.h"

#include <string>
#include <vector>

#include "framework/base/number_text.h"
#include "framework/model/device_model_mgr.h"

namespace Qvpf {

UINT GetDescriptionCodePage(IDeviceModelMgr* manager) {
  const UINT ansi = GetACP();
  if (!manager) return ansi;
  constexpr char kFeatureSet[] = "pfsst_FeatureSet";
  std::string featureSet;
  if (FAILED(manager->GetCurrentOptionA(kFeatureSet, featureSet))) return ansi;
  std::vector<std::string> values;
  if (FAILED(manager->GetOptionAttributeList(kFeatureSet, featureSet, "*CodePage:", values)) || values.empty())
    return ansi;
  DWORD codePage = 0;
  return ParseUnsignedDecimal(values.front().c_str(), codePage) ? codePage : ansi;
}

}  // namespace Qvpf
