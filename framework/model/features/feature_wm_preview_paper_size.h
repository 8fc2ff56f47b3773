// "wmPreviewPaperSize": the paper of the watermark preview, one of the
// papers of "PaperSize" that are not too long to preview, never the custom
// size.
#pragma once

#include "framework/model/features/feature_paper_size_common.h"

namespace Qvpf {

class CFeature_wmPreviewPaperSize : public CFeature_PaperSize_Common {
 public:
  CFeature_wmPreviewPaperSize(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                              const DDNodeRef* node);
  ~CFeature_wmPreviewPaperSize() override = default;

  // The options of "PaperSize" without those of "@CM_PaperSize_LONGX" and
  // without "SpecifySize"; rebuilt at every call.
  HRESULT GetOptionList(LPCSTR** options, DWORD* count, DWORD flags) override;
  // As "PaperSize" answers.
  HRESULT GetOptionAttribute(LPCSTR option, LPCSTR name, DWORD* type, const void** value, DWORD* size) override;
};

}  // namespace Qvpf
