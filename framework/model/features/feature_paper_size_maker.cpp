// The paper-size feature of the core driver the manager runs under, for the
// manager's table of feature kinds.
#include "framework/model/features/feature_paper_size_maker.h"

#include "framework/model/device_model_container.h"
#include "framework/model/features/feature_paper_size_ps.h"
#include "framework/model/features/feature_paper_size_uni.h"

namespace Qvpf {

std::unique_ptr<CFeature> MakePaperSizeFeature(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                                               const DDNodeRef* node) {
  if (models && models->IsUnidrvCore()) return std::make_unique<CFeature_PaperSize_Uni>(manager, models, keyword, node);
  return std::make_unique<CFeature_PaperSize_PS>(manager, models, keyword, node);
}

}  // namespace Qvpf
